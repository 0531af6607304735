// One cycle of the output pipeline: source order and solos, precedence, masters, limits,
// corrections and the final buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>
#include <vector>

#include "EngineTestUtil.h"
#include "engine/BPM.h"
#include "engine/EnginePause.h"
#include "engine/OutputPipeline.h"
#include "engine/classSubDimmers.h"
#include "model/PublishedOutput.h"

namespace {

const char *const kNames[OUTPUT_SOURCE_COUNT] = {"edit", "playback", "timeline", "cues", "cloud", "fes",
                                                 "ff1",  "ff2",      "ff3",      "ff4",  "ff5",   "ff6",
                                                 "ff7",  "ff8",      "scenelist", "input"};

struct TTestSource : IOutputSource {
  QString name;
  QStringList *order = nullptr;
  bool solo = false;
  bool active = true;
  bool fail = false;
  bool raiseBlackout = false;
  std::vector<std::pair<int, int>> levels;  // channel, level
  std::vector<bool> audioSeen;
  std::unique_ptr<TProcessOutput> own = std::make_unique<TProcessOutput>();

  bool HasSolo() const override { return solo; }
  bool IsActive() const override { return active; }
  void Render(TSourceContext &ctx) override {
    *order << name;
    audioSeen.push_back(ctx.audio);
    if (fail)
      throw std::runtime_error("effect failed");
    own->ResetChannels();
    for (auto [c, v] : levels)
      own->channels[size_t(c)] = v;
    ctx.master->MergeWith(*own, GlobalChannelFadePriority, true, ctx.blackout);
    ctx.blackoutOn = raiseBlackout;
  }
};

class OutputPipelineTest : public ::testing::Test {
protected:
  OutputPipelineTest() {
    for (int k = 0; k < OUTPUT_SOURCE_COUNT; ++k) {
      sources[size_t(k)].name = kNames[k];
      sources[size_t(k)].order = &order;
      if (k != osInputDMX)
        pipeline.SetSource(TOutputSourceKind(k), &sources[size_t(k)]);
    }
    canProcess = true;
  }
  TTestSource &S(TOutputSourceKind k) { return sources[size_t(k)]; }
  int Out(int c) const { return POMasterOutput.channels[size_t(c)]; }
  int Out3D(int c) const { return POMasterOutput3D.channels[size_t(c)]; }
  int Master(int c) const { return POMaster.channels[size_t(c)]; }

  TEngineStateScope state;
  std::atomic<bool> canProcess{false};
  TTestDevices devices;
  TSubDimmers subDimmers{&devices};
  TOutputPipeline pipeline{canProcess, &subDimmers, &devices};
  std::array<TTestSource, OUTPUT_SOURCE_COUNT> sources;
  QStringList order;
};

TEST_F(OutputPipelineTest, SourcesRunInSlotOrderWithTheDefaultSequence) {
  pipeline.Controls.dmxInputLevel = 100;  // the input source has no recorder; it just runs
  pipeline.ProcessDMX();
  EXPECT_EQ(order, (QStringList{"playback", "scenelist", "timeline", "cues", "edit", "ff1", "ff2", "ff3", "ff4",
                                "ff5", "ff6", "ff7", "ff8", "cloud", "fes"}));
}

TEST_F(OutputPipelineTest, NothingRunsWithoutTheProcessingFlag) {
  canProcess = false;
  POMasterOutput.channels[1] = 77;
  pipeline.ProcessDMX();
  EXPECT_TRUE(order.isEmpty());
  EXPECT_EQ(Out(1), 77);
  EXPECT_EQ(pipeline.CyclesHeld.load(), 1u);
  canProcess = true;
  pipeline.ProcessDMX();
  EXPECT_FALSE(order.isEmpty());
  EXPECT_EQ(pipeline.CyclesHeld.load(), 1u);  // only the held cycles count
}

// Which sources run under each kind of solo. A free-form solo lets the soloing panel, the
// scene list and the DMX input play.
TEST_F(OutputPipelineTest, SoloTable) {
  struct TCase {
    TOutputSourceKind soloist;
    QStringList runs;
  };
  const std::vector<TCase> cases = {
      {osPlayback, {"playback"}},
      {osCues, {"cues"}},
      {osExtraFunctions, {"fes"}},
      {osCloudRemote, {"cloud"}},
      {osFreeForm3, {"scenelist", "ff3"}},
  };
  for (const auto &tc : cases) {
    for (auto &s : sources)
      s.solo = false;
    S(tc.soloist).solo = true;
    order.clear();
    pipeline.ProcessDMX();
    QStringList sorted = order;
    QStringList expected = tc.runs;
    sorted.sort();
    expected.sort();
    EXPECT_EQ(sorted, expected) << kNames[tc.soloist];
  }
  // A free-form panel that is not active neither solos nor runs.
  for (auto &s : sources)
    s.solo = false;
  S(osFreeForm2).solo = true;
  S(osFreeForm2).active = false;
  order.clear();
  pipeline.ProcessDMX();
  EXPECT_FALSE(order.contains("ff2"));
  EXPECT_TRUE(order.contains("edit"));
  EXPECT_EQ(order.size(), 14);
}

TEST_F(OutputPipelineTest, DMXInputSourceIsBlockedByEverySoloButFreeForms) {
  pipeline.Controls.dmxInputLevel = 100;
  pipeline.Controls.wPlaybackInputArray[3] = 90;
  for (TOutputSourceKind soloist : {osPlayback, osCues, osExtraFunctions, osCloudRemote, osFreeForm1}) {
    for (auto &s : sources)
      s.solo = false;
    S(soloist).solo = true;
    pipeline.ProcessDMX();
    EXPECT_EQ(Master(3), soloist == osFreeForm1 ? 90 : -1) << kNames[soloist];
  }
}

TEST_F(OutputPipelineTest, LTPFollowsTheSlotOrderAndHTPTheLevel) {
  wpChannelType[1] = CHANNEL_PAN;     // LTP
  wpChannelType[2] = CHANNEL_DIMMER;  // HTP
  S(osEditDMX).levels = {{1, 10}, {2, 200}};
  S(osSceneList).levels = {{1, 20}, {2, 100}};
  TOutputPipeline::Sequence(osEditDMX) = 9;
  TOutputPipeline::Sequence(osSceneList) = 3;
  pipeline.ProcessDMX();
  EXPECT_EQ(Out(1), 10);  // edit DMX has the higher slot
  EXPECT_EQ(Out(2), 200);
  TOutputPipeline::Sequence(osSceneList) = 12;
  pipeline.ProcessDMX();
  EXPECT_EQ(Out(1), 20);
  EXPECT_EQ(Out(2), 200);
  // Sharing a slot: the table order decides (edit DMX before the scene list).
  TOutputPipeline::Sequence(osSceneList) = 9;
  pipeline.ProcessDMX();
  EXPECT_EQ(Out(1), 20);
  // A slot outside 0..15 never runs.
  TOutputPipeline::Sequence(osSceneList) = 16;
  order.clear();
  pipeline.ProcessDMX();
  EXPECT_FALSE(order.contains("scenelist"));
  EXPECT_EQ(Out(1), 10);
}

TEST_F(OutputPipelineTest, AFailingSourceLosesOnlyItsOwnContribution) {
  S(osEditDMX).fail = true;
  S(osCues).levels = {{5, 99}};
  S(osCues).raiseBlackout = true;
  pipeline.ProcessDMX();
  EXPECT_EQ(Out(5), 99);
  EXPECT_EQ(pipeline.SourceFailures.load(), 1u);
  EXPECT_TRUE(pipeline.DoBlackOutOn.load());
  EXPECT_FALSE(pipeline.DoBlackOutOff.load());
}

TEST_F(OutputPipelineTest, DMXInputSourceIsHTPScaledAndByteWide) {
  pipeline.Controls.dmxInputLevel = 50;
  pipeline.Controls.wPlaybackInputArray[1] = 200;  // 100
  pipeline.Controls.wPlaybackInputArray[2] = 600;  // 300 -> low byte 44
  pipeline.Controls.wPlaybackInputArray[3] = 1;    // 0: not set
  pipeline.Controls.wPlaybackInputArray[4] = 100;  // 50, under a source's 80
  S(osExtraFunctions).levels = {{4, 80}};
  pipeline.ProcessDMX();
  EXPECT_EQ(Master(1), 100);
  EXPECT_EQ(Master(2), 44);
  EXPECT_EQ(Master(3), -1);
  EXPECT_EQ(Master(4), 80);
  pipeline.Controls.dmxInputLevel = 0;  // fader down: the source does not run at all
  pipeline.ProcessDMX();
  EXPECT_EQ(Master(1), -1);
}

TEST_F(OutputPipelineTest, MasterDimmerScalesOnlyTypesThatFollowIt) {
  wpChannelType[1] = CHANNEL_DIMMER;
  wpChannelType[2] = CHANNEL_PAN;
  wpChannelType[3] = CHANNEL_DIMMER;
  PODefaultChannelValues.channels[3] = 60;
  S(osEditDMX).levels = {{1, 255}, {2, 255}};
  pipeline.Controls.masterDimmer = 50;
  pipeline.ProcessDMX();
  EXPECT_EQ(Master(1), 127);
  EXPECT_EQ(Master(2), 255);
  EXPECT_EQ(Master(3), -1);  // unset stays unset...
  EXPECT_EQ(Out(3), 60);     // ...and takes its default level (not dimmed) in the final copy
}

TEST_F(OutputPipelineTest, MasterStrobeAt12GivesSixDarkAndTwoLitCycles) {
  wpChannelType[1] = CHANNEL_DIMMER;
  wpChannelType[2] = CHANNEL_PAN;
  S(osEditDMX).levels = {{1, 255}, {2, 255}};
  pipeline.Controls.masterStrobe = 12;
  pipeline.Controls.masterStrobeOnCountMax = 1;
  QString pattern;
  for (int i = 0; i < 18; ++i) {
    pipeline.ProcessDMX();
    pattern += Out(1) == 255 ? 'L' : Out(1) == 0 ? 'D' : '?';
    EXPECT_EQ(Out(2), 255);
  }
  EXPECT_EQ(pattern, "LLDDDDDDLLDDDDDDLL");
  // Strobe off: counters stay, every cycle lit.
  pipeline.Controls.masterStrobe = 0;
  const int count = pipeline.masterStrobeCount;
  pipeline.ProcessDMX();
  EXPECT_EQ(Out(1), 255);
  EXPECT_EQ(pipeline.masterStrobeCount, count);
}

namespace {

// Limits and pan/tilt corrections that leave every channel alone until a case sets them.
struct TFinalCopyTables {
  template <typename T> using TTable = std::array<T, CHANNEL_COUNT_CONST + 1>;
  std::unique_ptr<TTable<int32_t>> lo = std::make_unique<TTable<int32_t>>();
  std::unique_ptr<TTable<int32_t>> hi = std::make_unique<TTable<int32_t>>();
  std::unique_ptr<TTable<bool>> ptChange = std::make_unique<TTable<bool>>();
  std::unique_ptr<TTable<uint8_t>> ptValue = std::make_unique<TTable<uint8_t>>();
  TFinalCopyTables() {
    lo->fill(0);
    hi->fill(255);
    ptChange->fill(false);
    ptValue->fill(127);
  }
  TPipelineTables Tables() const {
    return {lo->data(), hi->data(), ptChange->data(), ptValue->data(), nullptr, nullptr};
  }
};

} // namespace

TEST_F(OutputPipelineTest, FinalCopyAppliesDefaultsLimitsAndPanTiltCorrection) {
  TFinalCopyTables t;
  auto &[lo, hi, ptChange, ptValue] = t;
  for (int c : {1, 2, 3}) {
    (*lo)[size_t(c)] = 20;
    (*hi)[size_t(c)] = 220;
  }
  (*ptChange)[10] = true;
  (*ptValue)[10] = 10;
  (*ptChange)[11] = true;
  (*ptValue)[11] = 127;
  (*ptChange)[12] = true;
  (*ptValue)[12] = 0;
  pipeline.SetTables(t.Tables());
  wpChannelType.fill(CHANNEL_PAN);  // nothing follows the master dimmer here
  S(osEditDMX).levels = {{1, 255}, {2, 0}, {10, 5}, {11, 5}, {12, 250}};
  pipeline.ProcessDMX();
  EXPECT_EQ(Out(1), 220);
  EXPECT_EQ(Out(2), 20);
  EXPECT_EQ(Out(3), 20);  // unset, default -1: counts as 0
  EXPECT_EQ(Out(10), 122);
  EXPECT_EQ(Out3D(10), 5);
  EXPECT_EQ(Out(11), 5);
  EXPECT_EQ(Out(12), 255);  // 250 + 127 clamped
  EXPECT_EQ(Out(4), -1);    // no limit, no default: stays unset
}

// The final copy against its rules, channel by channel, over blocks of eight that mix every
// case: unset levels with and without a default, levels in and above range, no limits, limits
// narrowing, reversed or opening at 0, and pan/tilt corrections up, down and clamped, with and
// without limits on the same channel.
TEST_F(OutputPipelineTest, FinalCopyFollowsItsRulesOnEveryChannelOfABlock) {
  TFinalCopyTables t;
  auto &[lo, hi, ptChange, ptValue] = t;
  const std::pair<int32_t, int32_t> limits[] = {{0, 255}, {20, 220}, {200, 50}, {0, 100}, {30, 255}};
  const int32_t levels[] = {-1, 0, 1, 128, 255, 300, -1};
  const int32_t defaults[] = {-1, 77, 0, 255};
  const uint8_t corrections[] = {0, 10, 127, 250};
  wpChannelType.fill(CHANNEL_PAN);  // nothing follows the master dimmer here
  const auto savedDefaults = std::make_unique<TDMXArray>(PODefaultChannelValues.channels);
  std::vector<std::pair<int, int>> set;
  for (int c = 1; c <= 96; ++c) {
    const auto [l, h] = limits[c % 5];
    (*lo)[size_t(c)] = l;
    (*hi)[size_t(c)] = h;
    (*ptChange)[size_t(c)] = c % 3 == 0;
    (*ptValue)[size_t(c)] = corrections[c % 4];
    PODefaultChannelValues.channels[size_t(c)] = defaults[c % 4];
    if (const int32_t v = levels[c % 7]; v >= 0)
      set.emplace_back(c, v);
  }
  // Channels 97 .. 104: no limits and no correction, the plain block beside them.
  set.emplace_back(100, 42);
  pipeline.SetTables(t.Tables());
  S(osEditDMX).levels = set;
  pipeline.ProcessDMX();
  for (int c = 1; c <= 104; ++c) {
    int32_t v = Master(c) == -1 ? PODefaultChannelValues.channels[size_t(c)] : Master(c);
    const int32_t l = (*lo)[size_t(c)], h = (*hi)[size_t(c)];
    if (!(l == 0 && h == 255))
      v = (h - l) * std::max(v, 0) / 255 + l;
    EXPECT_EQ(Out3D(c), v) << "channel " << c;
    const int32_t out = (*ptChange)[size_t(c)] ? std::clamp(v - int32_t((*ptValue)[size_t(c)]) + 127, 0, 255) : v;
    EXPECT_EQ(Out(c), out) << "channel " << c;
  }
  EXPECT_EQ(Out(100), 42);
  PODefaultChannelValues.channels = *savedDefaults;
}

TEST_F(OutputPipelineTest, ExtendedChannelsComeFromTheExtendedBufferAboveChannelCount) {
  // The LED frames write both ranges; the ordinary range is merged back, only the range above
  // ChannelCount is copied from the extended buffer.
  struct TLEDHooks : IPipelineHooks {
    bool LEDGeneratorExists() const override { return true; }
    bool ProcessLEDFrames(TProcessOutputExt &ext, TProcessOutput &) override {
      ext.channels[1024] = 50;  // = ChannelCount: merged back (HTP, channel type OTHER)
      ext.channels[1025] = 70;
      ext.channels[2048] = 90;
      ext.channels[2049] = 99;  // beyond ChannelCountExt: never copied
      return false;
    }
  } hooks;
  pipeline.SetHooks(&hooks);
  S(osEditDMX).levels = {{1024, 80}};
  pipeline.Controls.masterDimmer = 50;  // CHANNEL_LEDPANEL follows the master: pixels dimmed
  pipeline.ProcessDMX();
  EXPECT_EQ(Out(1024), 40);  // POMaster's 80, master-dimmed (OTHER follows the master)
  EXPECT_EQ(Out(1025), 35);
  EXPECT_EQ(Out(2048), 45);
  EXPECT_EQ(Out(2049), -1);
  // The windows' copy of the cycle: the output as sent, and the 3D view's output with the
  // extended channels.
  const TOutputRead cycle;
  EXPECT_EQ(cycle->Output.channels[1024], 40);
  EXPECT_EQ(cycle->Output3D.channels[1024], 40);
  EXPECT_EQ(cycle->Output3D.channels[1025], 35);
  EXPECT_EQ(cycle->Output3D.channels[2048], 45);
}

TEST_F(OutputPipelineTest, ChannelCountsBeyondTheBuffersAreBounded) {
  ChannelCount = CHANNEL_COUNT_CONST + 5000;
  ChannelCountExt = CHANNEL_COUNT_EXT_CONST + 5000;
  S(osEditDMX).levels = {{CHANNEL_COUNT_CONST, 7}};
  pipeline.ProcessDMX();  // must neither crash nor write past the buffers
  EXPECT_EQ(Out(CHANNEL_COUNT_CONST), 7);
}

TEST_F(OutputPipelineTest, FreezeKeepsTheLastOutput) {
  S(osEditDMX).levels = {{1, 100}};
  pipeline.ProcessDMX();
  S(osEditDMX).levels = {{1, 200}};
  pipeline.Controls.freeze = true;
  order.clear();
  pipeline.ProcessDMX();
  EXPECT_TRUE(order.isEmpty());
  EXPECT_EQ(Master(1), 100);
  EXPECT_EQ(Out(1), 100);
  const TOutputRead cycle;
  EXPECT_EQ(cycle->Output.channels[1], 100) << "the windows keep the last cycle's levels";
}

TEST_F(OutputPipelineTest, AutomaticBeatCountsTheRealPeriod) {
  CLOCK_TIME = 25;
  pipeline.Controls.autoBeat = true;
  RecalcBPM(150, 0);  // the master tempo: a beat every 200 ms = every 8 cycles at 25 ms
  for (int i = 0; i < 12; ++i)
    pipeline.ProcessDMX();
  RecalcBPM(120, 1);
  const std::vector<bool> expected = {true, true, false, false, false, false, false, false, true, true, false, false};
  EXPECT_EQ(S(osEditDMX).audioSeen, expected);
}

TEST_F(OutputPipelineTest, SubDimmersApplyAfterTheSources) {
  devices.fixtures = {Fx("PIXMIX", 0, -2, {}, true), Fx("Par1", 1, 1, {CHANNEL_DIMMER, CHANNEL_PAN})};
  devices.Patch();
  subDimmers[0].SetForFixtures(true);
  subDimmers[0].FixtureList() = {"par1"};
  subDimmers.SetDimmer(0, 50);
  subDimmers.RefreshChannelArray();
  S(osEditDMX).levels = {{1, 255}, {2, 255}};
  pipeline.ProcessDMX();
  EXPECT_EQ(Out(1), 127);
  EXPECT_EQ(Out(2), 255);
}

TEST_F(OutputPipelineTest, VirtualDimmerAndCMY) {
  devices.fixtures = {Fx("PIXMIX", 0, -2, {}, true),
                      Fx("Led", 0, 1, {CHANNEL_DIMMER, CHANNEL_CYANRED, CHANNEL_MAGENTAGREEN, CHANNEL_YELLOWBLUE}),
                      Fx("Cmy", 0, 11, {CHANNEL_CYANRED, CHANNEL_MAGENTAGREEN, CHANNEL_YELLOWBLUE})};
  devices.fixtures[1].virtualDimmer = true;
  devices.fixtures[2].cmy = true;
  devices.Patch();
  S(osEditDMX).levels = {{1, 128}, {2, 255}, {3, 100}, {11, 255}, {12, 0}};
  pipeline.ProcessDMX();
  EXPECT_EQ(Out(2), 128);  // 255 × 128 / 255
  EXPECT_EQ(Out(3), 50);   // 100 × 128 / 255 = 50.2
  EXPECT_EQ(Out(4), 0);    // unset: -1 × 128 / 255 truncates to 0
  EXPECT_EQ(Out(11), 0);
  EXPECT_EQ(Out(12), 255);
  EXPECT_EQ(Out(13), 255);  // unset counts as 0
  S(osEditDMX).levels = {{1, 255}};
  pipeline.ProcessDMX();
  EXPECT_EQ(Out(4), -1);  // at full dimmer an unset colour stays unset
}

TEST_F(OutputPipelineTest, PanTiltHighlighting) {
  devices.fixtures = {Fx("PIXMIX", 0, -2, {}, true),
                      Fx("SpotSel", 0, 1, {CHANNEL_PAN, CHANNEL_DIMMER}),
                      Fx("SpotOther", 0, 3, {CHANNEL_PAN, CHANNEL_DIMMER}),
                      Fx("Par", 0, 5, {CHANNEL_DIMMER, CHANNEL_CYANRED})};
  devices.fixtures[1].selected = true;
  devices.fixtures[1].extraDimmers = {20};
  devices.fixtures[2].extraDimmers = {21};
  devices.fixtures[3].extraDimmers = {22};
  devices.Patch();
  wpChannelType[20] = wpChannelType[21] = wpChannelType[22] = CHANNEL_SPECIAL;
  pipeline.Controls.highlightPanTilt = true;
  const bool savedUse = wpWizConfigPanTiltUseColor;
  wpWizConfigPanTiltUseColor = false;
  pipeline.ProcessDMX();
  EXPECT_EQ(Out(2), 255);
  EXPECT_EQ(Out(20), 255);
  EXPECT_EQ(Out(4), 128);
  EXPECT_EQ(Out(21), 128);
  EXPECT_EQ(Out(5), 128);
  EXPECT_EQ(Out(6), 0);
  EXPECT_EQ(Out(22), 0);
  wpWizConfigPanTiltUseColor = true;
  wpWizConfigPanTiltColorSelected = 3;
  wpWizConfigPanTiltColorUnSelected = 4;
  devices.log.clear();
  pipeline.ProcessDMX();
  EXPECT_EQ(devices.log, (QStringList{"SpotSel wizard colour 3", "SpotOther wizard colour 4", "Par rgb 0,0,0"}));
  EXPECT_EQ(Out(4), 255);
  wpWizConfigPanTiltUseColor = savedUse;
}

TEST_F(OutputPipelineTest, FixtureResetAndTestMode) {
  auto reset = std::make_unique<std::array<bool, CHANNEL_COUNT_CONST + 1>>();
  auto values = std::make_unique<std::array<int32_t, CHANNEL_COUNT_CONST + 1>>();
  reset->fill(false);
  values->fill(0);
  (*reset)[7] = true;
  (*values)[7] = 33;
  TPipelineTables tables;
  tables.channelReset = reset->data();
  tables.channelResetValues = values->data();
  pipeline.SetTables(tables);
  wpChannelType.fill(CHANNEL_PAN);
  S(osEditDMX).levels = {{7, 200}, {8, 200}};
  pipeline.Controls.fixResetRunning = true;
  pipeline.Controls.channelResetType = 0;
  pipeline.Controls.channelResetValue = 11;
  pipeline.ProcessDMX();
  EXPECT_EQ(Out(7), 11);
  EXPECT_EQ(Out(8), 200);
  pipeline.Controls.channelResetType = 1;
  pipeline.ProcessDMX();
  EXPECT_EQ(Out(7), 33);
  pipeline.Controls.fixResetRunning = false;
  // Test mode: the test buffer replaces the show output in both ranges.
  POTestDMXFixtures.channels[8] = 1;
  POTestDMXFixtures.channels[1500] = 2;
  POMasterExt.channels[1500] = 9;
  pipeline.Controls.wpTestFixtures = true;
  pipeline.ProcessDMX();
  EXPECT_EQ(Out(8), 1);
  EXPECT_EQ(Out(7), -1);
  EXPECT_EQ(Out(1500), 2);
}

TEST_F(OutputPipelineTest, PreviewReplacesTheSourcesButNotThePostProcessing) {
  struct TPreview : IPipelineHooks {
    bool ProcessPreview(TProcessOutput &master) override {
      master.channels[1] = 200;
      return true;
    }
  } hooks;
  pipeline.SetHooks(&hooks);
  wpChannelType[1] = CHANNEL_DIMMER;
  pipeline.Controls.masterDimmer = 50;
  pipeline.ProcessDMX();
  EXPECT_TRUE(order.isEmpty());
  EXPECT_EQ(Out(1), 100);
}

}  // namespace

namespace {

// The tick and the pipeline together: what a source sets reaches the interfaces in the same
// tick, and a pause of the engine keeps the last output flowing unchanged.
TEST(OutputEngine, TickComputesAndHandsTheFinalBufferOver) {
  TEngineStateScope state;
  struct TCapture : IOutputInterfaces {
    int level1 = -100;
    int calls = 0;
    void ProcessExternalInterfaces(const TDMXArrayExt &output) override {
      level1 = output[1];
      ++calls;
    }
  } interfaces;
  struct TLevelSource : IOutputSource {
    int level = 0;
    void Render(TSourceContext &ctx) override { ctx.master->channels[1] = level; }
  } source;
  TFakeClock clock(5000);
  TOutputCycle cycle(clock);
  TOutputPipeline pipeline(cycle.FCanProcessDMX, nullptr, nullptr);
  pipeline.SetSource(osCues, &source);
  cycle.SetProcessor(&pipeline);
  cycle.SetInterfaces(&interfaces);
  cycle.SetOutputBuffers(&POMasterOutput.channels, &POLocateLEDs.channels);
  doingBaseTime = false;
  wpCanProcessInterfaces = true;
  cycle.FCanProcessDMX = true;

  source.level = 42;
  cycle.BaseTime();
  EXPECT_EQ(interfaces.level1, 42);
  {
    TEnginePause pause(cycle);
    source.level = 43;
    clock.Advance(40);
    cycle.BaseTime();
    EXPECT_EQ(interfaces.calls, 2);
    EXPECT_EQ(interfaces.level1, 42);  // nothing computed, the last output sent again
    EXPECT_EQ(pipeline.CyclesHeld.load(), 1u);
  }
  clock.Advance(40);
  cycle.BaseTime();
  EXPECT_EQ(interfaces.level1, 43);
  wpCanProcessInterfaces = false;
}

}  // namespace
