// Parameter texts of the radar, plasma, scroll, text, shapes, starfield, VU, waterfall,
// crossfader and chessboard from shows and presets may hold anything: indices beyond their
// option lists, fonts this computer lacks, empty texts, extreme sizes. Each effect draws
// something bounded or nothing, never faults, and its integers stay in their ranges.
#include "CatalogueTestUtil.h"

#include "ledfx/engine/SuperFastEffectContainer.h"
#include "ledfx/engine/SuperFastFrameInfo.h"
#include "platform/CommaText.h"

namespace {

// One slot text to try: the effect to select and the remaining items, which the test appends after
// the "EffectId" item it builds itself.
struct TCatalogueCase {
  int32_t id;
  // Quoted Name=Value items joined by commas, with no leading comma because the prefix built in
  // the test already ends in one.
  const char *items;
};

// An id may appear in several rows, since every row gets a fresh container and nothing carries
// over from the row before. Where a row spans two source lines, the adjacent literals join into
// one text, so the comma between items must stay inside the quotes.
const TCatalogueCase kCatalogueCases[] = {
    {2, "\"Style=9999\",\"Line width=99999\",\"Step=-5\""},
    {2, "\"Style=-1\",\"Split=true\",\"Background=1,2\""},
    {2, "\"Style=4\",\"Split=true\",\"Line width=180\",\"Step=10\""},
    {3, "\"Plasma color=-7\",\"Size=0\",\"Step=2147483647\",\"Dinamic=true\""},
    {3, "\"Plasma color=11\",\"Size=100000\""},
    {6, "\"Style=77\",\"Scroll color=-3\",\"Size=-1\",\"Reverse=true\""},
    {6, "\"Style=-2147483648\",\"Scroll color=2147483647\""},
    {7, "\"Text=\",\"Text font=99999\",\"Text font name=No Such Font\",\"Size=999\",\"Scale X=100000\","
        "\"Scale Y=-5\",\"Text rotation=9\",\"Direction=-4\""},
    {7, "\"Text rotation=3\",\"Scale X=300\",\"Scale Y=300\",\"Size=50\",\"Sine=10\",\"Sine static=true\","
        "\"Test date time=true\",\"Text=!DD!MM!YYYY!YY!hh!mm!ss !\",\"Position=-2147483648\",\"Static=true\""},
    {7, "\"Text font=-1\",\"Direction=1\",\"Step=0\",\"Sine step=0\",\"Sine=-99\""},
    {8, "\"Style=8\",\"Only chars=true\",\"Text=\",\"Text font=-5\",\"Count=100\",\"Align=true\""},
    {8, "\"Style=12\",\"Count=0\",\"Size=0\",\"Step=0\""},
    {8, "\"Style=3\",\"Count=100\",\"Size=50\",\"Step=20\",\"Align=true\""},
    {8, "\"Style=8\",\"Text font name=No Such Font\",\"Text font=424242\",\"Size=50\""},
    {9, "\"Count=0\""},
    {9, "\"Count=999999\""},
    {10, "\"Direction=7\",\"Bar width=0\",\"Max position=-3\",\"Hold time=-1\",\"Fall delay=0\""},
    {10, "\"Real audio=true\",\"Direction=3\",\"Bar width=1\",\"Max position=150\",\"Min color=x\""},
    {11, "\"Direction=42\",\"Count=-1\",\"Size=0\",\"Step=0\""},
    {11, "\"Direction=3\",\"Count=100\",\"Size=15\",\"Step=15\""},
    {12, "\"Direction=5\",\"Bar width=0\",\"Increase=999\",\"Step=-2\",\"Random=true\""},
    {13, "\"Change time=0\",\"Size=0\",\"Color 2=300,300,300\""},
    {13, "\"Change time=-5\",\"Size=99999\""},
};

// Runs every row on three canvas sizes: read the text, render, check size and ranges, then write
// the parameters out and read them back.
TEST(SuperFastEffectCatalogueBadInput, HostileParameterTextsDrawBoundedOrNothing) {
  TSeededRandom seeded;
  // The frame array is global, so the test works on its own list and puts this copy back at the
  // end.
  const std::vector<TSuperFastFrameInfo> saved = SuperFastFrameInfoArray;
  // Frames as a real desk may hold: empty slots, single pixels, frames beyond the canvas.
  SuperFastFrameInfoArray = {{0, 0, 0, 0}, {2, 1, 1, 1}, {0, 0, 8, 4}, {30, 30, 9, 9}, {-5, -5, 12, 12}};
  // Declared outside the loops because the containers receive its address and it must outlive
  // them. Its state runs on from one case to the next.
  TSuperFastColorChanger global;
  for (const TCatalogueCase &c : kCatalogueCases)
    for (const QSize size : {QSize(1, 1), QSize(16, 8), QSize(3, 40)}) {
      // Adds the row and canvas size to any failure message raised in this pass, as the checks
      // below don't name them.
      SCOPED_TRACE(testing::Message() << c.id << " " << c.items << " " << size.width() << "x" << size.height());
      TSuperFastEffectContainer slot(size.width(), size.height(), &global);
      // arg() binds tighter than +, so it fills only the prefix and leaves the row's items
      // untouched. Row {9, "Count=0"} becomes "EffectId=9","Count=0", each item in its own quotes.
      slot.SetParametersAsString(QString(), QStringLiteral("\"EffectId=%1\",").arg(c.id) + QString::fromLatin1(c.items));
      // Has to stop the test on failure, because the effect is dereferenced further down.
      ASSERT_NE(slot.Effect(), nullptr);
      ASSERT_EQ(slot.EffectId(), c.id);
      slot.SetMasterSpeed(-40);
      for (int i = 0; i < 40; ++i) {
        global.Calculate();
        // The flag is true for i = 0, 4, 8 up to 36, so both values are exercised within the 40
        // frames.
        slot.Render(i % 4 == 0);
      }
      const TSuperFastEffect &e = *slot.Effect();
      // Extreme sizes and scales in the text must not alter the canvas the container was created
      // with.
      ASSERT_EQ(e.Width(), size.width());
      ASSERT_EQ(e.Height(), size.height());
      for (int32_t i = 0; i < e.Parameters().Count(); ++i) {
        const TSuperFastEffectParameter *p = e.Parameters().Items(i);
        // Only integers with a range text have bounds to compare with. Checking after the frames
        // also covers values changed while rendering.
        if (p->ValueType == evtInteger && !p->ValueRange.isEmpty()) {
          EXPECT_GE(p->GetIntegerValue(), p->GetRangeMin()) << p->Name.toStdString();
          EXPECT_LE(p->GetIntegerValue(), p->GetRangeMax()) << p->Name.toStdString();
        }
      }
      // What was read writes back a text that reads back to the same.
      const QString written = slot.GetParametersAsString(QStringLiteral("X"));
      TSuperFastEffectContainer again(size.width(), size.height(), &global);
      again.SetParametersAsString(QStringLiteral("X"), written);
      // Compares two written texts, not the row's text, so values adjusted while reading don't
      // count as differences.
      EXPECT_EQ(again.GetParametersAsString(QStringLiteral("X")), written);
    }
  SuperFastFrameInfoArray = saved;
}

} // namespace

namespace {

// The option lists hold ", " and quoted items: read through the one comma-text parser they give
// exactly the options whose indices the stored values are.
TEST(SuperFastEffectCatalogueBadInput, OptionListsReadAsTheirOptions) {
  const struct {
    int32_t id;
    const char *name;
    // Listed in index order: for "Text rotation", index 3 is "270", while the 9 used in a row
    // above lies past the four options.
    QStringList options;
  } cases[] = {
      {2, "Style", {"Left<->Right", "Up<->Down", "Clockwise", "Counterclockwise", "Clockwise with moving center",
                    "Counterclockwise with moving center", "Left", "Right", "Up", "Down"}},
      {6, "Style", {"Horizontal", "Vertical", "Diagonal left", "Diagonal right", "Horizontal symetric",
                    "Vertical symetric", "Circle", "Hyperbola"}},
      {3, "Plasma color", {"RGB", "Red", "Green", "Blue", "Red/Green", "Red/Blue", "Green/Blue", "Grayscale",
                           "Psycodelic", "Zebra", "Custom"}},
      {7, "Direction", {"Top->Bottom", "Bottom->Top", "Left->Right", "Right->Left"}},
      {7, "Text rotation", {"0", "90", "180", "270"}},
      {8, "Style", {"Open Rectangle", "Filled Rectangle", "OpenCircle", "Filled Circle", "Open Diamond",
                    "Filled Diamond", "Open Star", "Filled Star", "Text", "Heart"}},
      {10, "Direction", {"Bottom->Top", "Top->Bottom", "Right->Left", "Left->Right"}},
      {11, "Direction", {"Up->Down", "Down->Up", "Left->Right", "Right->Left"}},
      {12, "Direction", {"Vertical", "Horizontal"}},
  };
  for (const auto &c : cases) {
    // No colour changer is needed, as this container is never rendered and only its parameter
    // definitions are read.
    TSuperFastEffectContainer slot(8, 8, nullptr);
    slot.SetEffectId(c.id);
    ASSERT_NE(slot.Effect(), nullptr);
    const TSuperFastEffectParameter *p = slot.Effect()->Parameters().GetParameter(QLatin1String(c.name));
    ASSERT_NE(p, nullptr) << c.id << " " << c.name;
    // Order, count and exact spelling all matter. "Clockwise with moving center" must come out as
    // the single entry at index 4 despite its spaces; splitting it would shift every later index.
    EXPECT_EQ(CommaTextToList(p->ValueRange), c.options) << c.id << " " << c.name;
  }
}

} // namespace
