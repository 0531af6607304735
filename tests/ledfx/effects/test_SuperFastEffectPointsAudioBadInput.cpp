// Parameter texts of the escape, triangles, walking pixels, arrow, sine, accumulate, spiral,
// rotating cubes, audio balls, audio corners and mosaic from shows and presets may hold anything:
// counts, sizes, steps and timers at and beyond their ranges, options beyond their lists. With
// audio triggers of any strength and canvases down to one pixel, each effect draws something
// bounded or nothing, never faults, and its integers stay in their ranges.
#include "CatalogueTestUtil.h"
#include "EffectTestUtil.h"

#include "ledfx/engine/SuperFastEffectContainer.h"
#include "platform/CommaText.h"

namespace {

// One run of the bad-input test: the effect to select and the parameter text to load into it. The
// text is a comma-separated list of quoted Name=value items. It must not hold the effect id,
// because the test puts that in front itself.
struct TPointsAudioCase {
  int32_t id;
  const char *items;
};

// Ids repeat so that values below and above the ranges meet the same effect in separate runs, some
// at the limits of a 32-bit integer. Where a row spans two lines, the adjacent literals join into
// one text, so the first must end with its comma.
const TPointsAudioCase kPointsAudioCases[] = {
    {15, "\"Count=100\",\"Size=10\""},
    {15, "\"Count=-5\",\"Size=99999\""},
    {15, "\"Count=2147483647\",\"Size=-2147483648\""},
    {16, "\"Count=100\",\"Join points=true\""},
    {16, "\"Count=0\",\"Join points=maybe\""},
    {17, "\"Count=100\",\"Fade In=50\""},
    {17, "\"Count=100000\",\"Fade In=100000\""},
    {17, "\"Fade In=-1\",\"Count=-1\""},
    {19, "\"Direction=9\",\"Count=100\",\"Step=0\",\"Line width=0\",\"Center offset=-9\",\"Angle=0\""},
    {19, "\"Direction=3\",\"Count=100\",\"Step=99\",\"Line width=999\",\"Center offset=999\",\"Angle=99999\""},
    {20, "\"Direction=-1\",\"Step=0\",\"Amplitude=-100\""},
    {20, "\"Direction=2\",\"Step=2147483647\",\"Amplitude=2147483647\""},
    {21, "\"Direction=77\",\"Line width=0\",\"Stop at end=true\""},
    {21, "\"Direction=3\",\"Line width=99999\",\"Stop at end=true\""},
    {22, "\"Direction=5\",\"Direction timer=0\",\"Angle step=0\",\"Point size=0\",\"Line count=0\","
         "\"Point count=0\",\"Distance to center=-4\""},
    {22, "\"Direction=2\",\"Direction timer=999\",\"Angle step=999\",\"Point size=999\",\"Line count=999\","
         "\"Point count=999\",\"Distance to center=999\""},
    {23, "\"Direction=9\",\"Direction timer=0\",\"Angle step=0\",\"Size=0\",\"Count=0\",\"Align=true\","
         "\"Angle increase=-1\",\"Audio=true\""},
    {23, "\"Direction=2\",\"Direction timer=99\",\"Angle step=99\",\"Size=999\",\"Count=999\",\"Align=true\","
         "\"Angle increase=999\""},
    {24, "\"Bass max size=99999\",\"Mid max size=-5\",\"Treble max size=0\",\"Bass color=x\",\"Mid color=1,2\""},
    {25, "\"Style=9\",\"Max line width=0\",\"Mid=true\",\"Treble=true\""},
    {25, "\"Style=1\",\"Max line width=99999\",\"Mid=true\",\"Treble=true\""},
    {27, "\"Count X=0\",\"Count Y=99999\",\"Move=true\",\"Color 1=\""},
    {27, "\"Count X=50\",\"Count Y=50\",\"Move=true\""},
    {27, "\"Count X=-2147483648\",\"Count Y=2\",\"Color 6=999,999,999\""},
};

// Each row runs on three canvases, 24 x 3 = 72 runs of 300 frames. The colour changer and the
// audio view are shared by all runs and outlive every slot that uses them.
TEST(SuperFastEffectPointsAudioBadInput, HostileParameterTextsDrawBoundedOrNothing) {
  TSeededRandom seeded;
  TInstalledAudio audio;
  TSuperFastColorChanger global;
  for (const TPointsAudioCase &c : kPointsAudioCases)
    for (const QSize size : {QSize(1, 1), QSize(16, 8), QSize(3, 40)}) {
      SCOPED_TRACE(testing::Message() << c.id << " " << c.items << " " << size.width() << "x" << size.height());
      TSuperFastEffectContainer slot(size.width(), size.height(), &global);
      // The row {15, "Count=100","Size=10"} is loaded as "EffectId=15","Count=100","Size=10", so
      // selecting the effect and reading its values go through the same text path.
      slot.SetParametersAsString(QString(), QStringLiteral("\"EffectId=%1\",").arg(c.id) + QString::fromLatin1(c.items));
      ASSERT_NE(slot.Effect(), nullptr);
      // Without this check a slot that ended up with another effect could pass while the row's own
      // effect went untested.
      ASSERT_EQ(slot.EffectId(), c.id);
      slot.SetMasterSpeed(-40);
      // The triggers have periods 2, 3 and 5, so all eight on/off combinations come up within 30
      // frames, and the run repeats them ten times.
      for (int i = 0; i < 300; ++i) {
        // Triggers with rises from falling to far beyond the clamp.
        audio.view.Audio.Low = i % 2 == 0;
        audio.view.Audio.Mid = i % 3 == 0;
        audio.view.Audio.High = i % 5 == 0;
        // Runs from -500 to at most 2499: frame 0 gives -500, frame 1 gives 1919 - 500 = 1419.
        audio.view.Audio.DeltaLow = (i * 7919) % 3000 - 500;
        // The largest int coincides with an active Mid trigger on every 21st frame, starting at
        // frame 0.
        audio.view.Audio.DeltaMid = i % 7 == 0 ? 2147483647 : 40;
        // The smallest int is written as a subtraction because 2147483648 does not fit an int
        // literal. It meets an active High trigger on every 55th frame.
        audio.view.Audio.DeltaHigh = i % 11 == 0 ? -2147483647 - 1 : 600;
        // The cast wraps, so the band climbs from 0 to 255 and starts again at 0 on frame 256.
        audio.view.Audio.Frequencies[2] = uint8_t(i);
        global.Calculate();
        slot.Render(i % 4 == 0);
      }
      const TSuperFastEffect &e = *slot.Effect();
      ASSERT_EQ(e.Width(), size.width());
      ASSERT_EQ(e.Height(), size.height());
      for (int32_t i = 0; i < e.Parameters().Count(); ++i) {
        const TSuperFastEffectParameter *p = e.Parameters().Items(i);
        // Checked after the frames, so this covers values changed while drawing as well as those
        // read from the text. Integers with an empty range have no limits to compare with.
        if (p->ValueType == evtInteger && !p->ValueRange.isEmpty()) {
          EXPECT_GE(p->GetIntegerValue(), p->GetRangeMin()) << p->Name.toStdString();
          EXPECT_LE(p->GetIntegerValue(), p->GetRangeMax()) << p->Name.toStdString();
        }
      }
      // The written text is compared with its own re-reading, not with the row, whose out-of-range
      // values need not survive. Loading it into a second slot must give the same text again.
      const QString written = slot.GetParametersAsString(QStringLiteral("X"));
      TSuperFastEffectContainer again(size.width(), size.height(), &global);
      again.SetParametersAsString(QStringLiteral("X"), written);
      EXPECT_EQ(again.GetParametersAsString(QStringLiteral("X")), written);
    }
}

// The option lists read through the one comma-text parser give exactly their options.
TEST(SuperFastEffectPointsAudioBadInput, OptionListsReadAsTheirOptions) {
  // The comparison covers order as well as spelling: 19 and 20 offer the same four directions, but
  // 19 starts with the vertical pair and 20 with the horizontal one. "All sides" must stay one
  // option despite its space.
  const struct {
    int32_t id;
    const char *name;
    QStringList options;
  } cases[] = {
      {19, "Direction", {"Up->Down", "Down->Up", "Left->Right", "Right->Left"}},
      {20, "Direction", {"Left->Right", "Right->Left", "Up->Down", "Down->Up"}},
      {21, "Direction", {"Left->Right", "Right->Left", "Top->Bottom", "Bottom->Top"}},
      {22, "Direction", {"Clockwise", "Counterclockwise", "Timer"}},
      {23, "Direction", {"Clockwise", "Counterclockwise", "Timer"}},
      {25, "Style", {"All sides", "Down", "Up"}},
  };
  for (const auto &c : cases) {
    // No frame is rendered here, so the slot gets no colour changer.
    TSuperFastEffectContainer slot(8, 8, nullptr);
    slot.SetEffectId(c.id);
    ASSERT_NE(slot.Effect(), nullptr);
    const TSuperFastEffectParameter *p = slot.Effect()->Parameters().GetParameter(QLatin1String(c.name));
    ASSERT_NE(p, nullptr) << c.id << " " << c.name;
    EXPECT_EQ(CommaTextToList(p->ValueRange), c.options) << c.id << " " << c.name;
  }
  // The chooser names them.
  const std::pair<int32_t, const char *> names[] = {
      {15, "Escape"}, {16, "Triangles"}, {17, "Walking pixels"}, {19, "Arrow"}, {20, "Sine"}, {21, "Accumulate"},
      {22, "Spiral"}, {23, "Rotating cubes"}, {24, "Audio balls"}, {25, "Audio corners"}, {27, "Mosaic"}};
  // The same eleven ids as in the bad-input rows. Each must be found by id and have a Make entry,
  // which is checked for presence but not called.
  for (const auto &[id, name] : names) {
    const TSuperFastEffectKind *kind = FindSuperFastEffectKind(id);
    ASSERT_NE(kind, nullptr) << id;
    EXPECT_STREQ(kind->Name, name);
    EXPECT_NE(kind->Make, nullptr) << name;
  }
}

} // namespace
