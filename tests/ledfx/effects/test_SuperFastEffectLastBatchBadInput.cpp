// Parameter texts of the pizza slice, scroll bars, waves, open/close, chars, yo-yo and vertices
// from shows and presets may hold anything: steps, widths, counts and sections at and beyond
// their ranges, options beyond their lists, an empty or very long text, fonts this computer
// lacks. On canvases down to one pixel, with the audio level and the bands coming and going and
// LED frames of every size, each effect draws something bounded or nothing and never faults.
#include "CatalogueTestUtil.h"
#include "EffectTestUtil.h"

#include "ledfx/engine/SuperFastEffectContainer.h"
#include "ledfx/engine/SuperFastFrameInfo.h"
#include "platform/CommaText.h"

namespace {

// One effect number with the parameter items that are appended after its EffectId item.
struct TLastBatchCase {
  int32_t id;
  QString items;
};

QString Quoted(const char *items) { return QString::fromLatin1(items); }

std::vector<TLastBatchCase> Cases() {
  // 5000 letters, ten digits and the 512 characters from 0x100 to 0x2FF make 5522 in all. None is
  // a comma, a double quote or a percent sign, so the text stays one item and passes through arg()
  // unchanged.
  const QString longText = QString(5000, u'x') + QStringLiteral("0123456789") +
                           [] {
                             QString s;
                             for (char16_t c = 0x100; c < 0x300; ++c)
                               s += QChar(c);
                             return s;
                           }();
  // Each item is quoted as a whole, so the commas of a colour such as 999,999,999 stay within its
  // value. The step 2147483647 is the largest int32_t, where adding even 1 to an unclamped value
  // would overflow.
  return {
      {28, Quoted("\"Style=0\",\"Precision=12\",\"Count=50\",\"Step=60\",\"Direction=2\",\"Direction timer=1\"")},
      {28, Quoted("\"Style=1\",\"Line width=99999\",\"Step=-7\",\"Direction=9\"")},
      {28, Quoted("\"Style=2\",\"Tonwell frequency=99\",\"Step=2147483647\"")},
      {28, Quoted("\"Style=2\",\"Tonwell frequency=-5\",\"Precision=0\",\"Count=0\"")},
      {28, Quoted("\"Style=7\",\"Precision=99999\"")},
      {29, Quoted("\"Direction=3\",\"Step=20\",\"Line width=1\",\"Color count=6\",\"Color 4=\"")},
      {29, Quoted("\"Direction=9\",\"Step=0\",\"Line width=0\",\"Color count=99\",\"Color 6=999,999,999\"")},
      {29, Quoted("\"Direction=2\",\"Step=99999\",\"Line width=-4\",\"Color count=-1\",\"Color 1=1,2\"")},
      {30, Quoted("\"Direction=0\",\"Sections=20\",\"Line width=50\"")},
      {30, Quoted("\"Direction=1\",\"Sections=99999\",\"Line width=99999\"")},
      {30, Quoted("\"Direction=-1\",\"Sections=0\",\"Line width=0\"")},
      {31, Quoted("\"Direction=0\",\"Audio=true\",\"Step=1\",\"Line width=50\"")},
      {31, Quoted("\"Direction=3\",\"Stop at end=true\",\"Step=0\",\"Line width=0\"")},
      {31, Quoted("\"Direction=5\",\"Step=99999\",\"Line width=99999\"")},
      {31, Quoted("\"Direction=4\",\"Step=20\",\"Line width=50\"")},
      {31, Quoted("\"Direction=77\",\"Audio=true\"")},
      {32, Quoted("\"Chars=\",\"Split=true\"")},
      {32, QStringLiteral("\"Chars=%1\",\"Split=true\",\"Distribute when split=true\",\"Random on audio=true\","
                          "\"Invert horizontal=true\",\"Invert vertical=true\",\"Interval=1\"")
               .arg(longText)},
      {32, Quoted("\"Text font=99999\",\"Text font name=No Such Font\",\"Font size=99999\",\"Interval=0\"")},
      {32, Quoted("\"Text font=-3\",\"Font size=-1\",\"Interval=99999\",\"Static=true\",\"Chars=A\"")},
      {33, Quoted("\"Style=3\",\"Step=10\"")},
      {33, Quoted("\"Style=9\",\"Step=0\"")},
      {33, Quoted("\"Style=-2\",\"Step=99999\"")},
      {34, Quoted("\"Count=10\"")},
      {34, Quoted("\"Count=0\"")},
      {34, Quoted("\"Count=99999\",\"Show trail=true\"")},
  };
}

// Each case gets a fresh container on each canvas, so no state carries over from one bad text to
// the next. The audio, the colour changer and the seeded generator are shared by all of them and
// are declared first, so they outlive every container that uses them.
TEST(SuperFastEffectLastBatchBadInput, HostileParameterTextsDrawBoundedOrNothing) {
  TSeededRandom seeded;
  TInstalledAudio audio;
  TSuperFastColorChanger global;
  const std::vector<TSuperFastFrameInfo> saved = SuperFastFrameInfoArray;
  // Frames inside, across and beyond the canvas, of one pixel and of none.
  SuperFastFrameInfoArray = {{0, 0, 8, 8}, {-5, -5, 10, 10}, {30, 30, 8, 8}, {0, 0, 1, 1}, {2, 2, 0, 0},
                             {0, 0, 1000, 3}};
  // The sizes are one pixel, a wide canvas and a narrow tall one. The LED frame at 30, 30 lies
  // outside all three, even the 40 rows high one, which is only 3 wide; the frame 1000 wide
  // crosses each from edge to edge.
  for (const TLastBatchCase &c : Cases())
    for (const QSize size : {QSize(1, 1), QSize(16, 8), QSize(3, 40)}) {
      // The items are cut to 120 characters, or a failure in the long text case would print
      // thousands.
      SCOPED_TRACE(testing::Message() << c.id << " " << c.items.left(120).toStdString() << " " << size.width() << "x"
                                      << size.height());
      TSuperFastEffectContainer slot(size.width(), size.height(), &global);
      // EffectId travels in the same text as the parameters, as it does in a stored show, so
      // choosing the effect and reading its values are tested together.
      slot.SetParametersAsString(QString(), QStringLiteral("\"EffectId=%1\",").arg(c.id) + c.items);
      ASSERT_NE(slot.Effect(), nullptr);
      // Bad values must not cost the slot its effect: the one asked for has to be in place before
      // rendering means anything.
      ASSERT_EQ(slot.EffectId(), c.id);
      // -40 is one end of the speed range.
      slot.SetMasterSpeed(-40);
      for (int i = 0; i < 300; ++i) {
        // All bands get the same level. The cast wraps at 256 (i = 7 gives 259, so 3), and as 37
        // is odd, 256 steps in a row pass through each byte value once; 300 renders therefore
        // cover silence, full level and everything between.
        audio.view.Audio.Frequencies.fill(uint8_t(i * 37));
        // The colour changer moves on once before each render, and every third render carries a
        // trigger.
        global.Calculate();
        slot.Render(i % 3 == 0);
      }
      const TSuperFastEffect &e = *slot.Effect();
      ASSERT_EQ(e.Width(), size.width());
      ASSERT_EQ(e.Height(), size.height());
      // What the effect writes after the bad input must be stable: a second container reads it and
      // has to write the same text. The comparison is with the written text, not with c.items,
      // which holds values beyond their ranges.
      const QString written = slot.GetParametersAsString(QStringLiteral("X"));
      TSuperFastEffectContainer again(size.width(), size.height(), &global);
      again.SetParametersAsString(QStringLiteral("X"), written);
      EXPECT_EQ(again.GetParametersAsString(QStringLiteral("X")), written);
    }
  SuperFastFrameInfoArray = saved;
}

// The option lists read through the one comma-text parser give exactly their options, and the
// chooser names and makes every effect of the batch.
TEST(SuperFastEffectLastBatchBadInput, OptionListsAndTheChooser) {
  // The order of the options counts, since the lists are compared position by position and a
  // stored value such as Direction=2 is a number.
  const struct {
    int32_t id;
    const char *name;
    QStringList options;
  } cases[] = {
      {28, "Direction", {"Clockwise", "Counterclockwise", "Timer"}},
      {28, "Style", {"Sine", "Adjust size", "Audio"}},
      {29, "Direction", {"Right", "Left", "Down", "Up"}},
      {30, "Direction", {"Horizontal", "Vertical"}},
      {31,
       "Direction",
       {"Open Horizontal", "Open Vertical", "Close Horizontal", "Close Vertical", "Horizontal loop", "Vertical loop"}},
      {33, "Style", {"Start left", "Start right", "Start top", "Start bottom"}},
  };
  for (const auto &c : cases) {
    TSuperFastEffectContainer slot(8, 8, nullptr);
    slot.SetEffectId(c.id);
    ASSERT_NE(slot.Effect(), nullptr);
    const TSuperFastEffectParameter *p = slot.Effect()->Parameters().GetParameter(QLatin1String(c.name));
    // Stops the test before ValueRange is read through a null pointer when a parameter has been
    // renamed.
    ASSERT_NE(p, nullptr) << c.id << " " << c.name;
    // Options of several words must come out as one entry: a range that parsed into "Open" and
    // "Horizontal" would fail here.
    EXPECT_EQ(CommaTextToList(p->ValueRange), c.options) << c.id << " " << c.name;
  }
  const std::pair<int32_t, const char *> names[] = {{28, "Pizza slice"}, {29, "Scroll bars"}, {30, "Waves"},
                                                    {31, "Open/close"},  {32, "Chars"},       {33, "YoYo"},
                                                    {34, "Vertices"}};
  for (const auto &[id, name] : names) {
    const TSuperFastEffectKind *kind = FindSuperFastEffectKind(id);
    // An unknown number gives null, so this has to hold before the name is read.
    ASSERT_NE(kind, nullptr) << id;
    EXPECT_STREQ(kind->Name, name);
    // An entry of the table may have no Make, and the harness run skips such kinds; here each
    // effect must have one.
    EXPECT_NE(kind->Make, nullptr) << name;
  }
}

} // namespace
