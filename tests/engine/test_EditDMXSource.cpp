// The edit-DMX source: hand-set levels, Program mode, scene crossfade and chase pacing.
#include <gtest/gtest.h>

#include "EngineTestUtil.h"
#include "engine/EditDMXSource.h"

namespace {

struct TTestParts : IEditDMXParts {
  int nextSceneRequests = 0;
  int wizardRuns = 0;
  int wizardLevel = -1;  // what the "wizard" writes into POEditDMX on channel 9
  void ExecuteWizards(bool, bool) override {
    ++wizardRuns;
    if (wizardLevel >= 0)
      POEditDMX.channels[9] = wizardLevel;
  }
  void RequestNextScene() override { ++nextSceneRequests; }
};

class EditDMXTest : public ::testing::Test {
protected:
  EditDMXTest() {
    master = &POMaster;
    wpChannelType[1] = CHANNEL_DIMMER;  // HTP with fade
    wpChannelType[2] = CHANNEL_DIMMER;
    wpChannelType[3] = CHANNEL_PAN;     // LTP without fade
  }
  // One cycle as the pipeline runs it: POMaster cleared, then the source.
  void Cycle(bool audio = false) {
    POMaster.ResetChannels();
    TSourceContext ctx;
    ctx.master = master;
    ctx.audio = audio;
    source.Render(ctx);
  }
  int M(int c) const { return POMaster.channels[size_t(c)]; }

  TEngineStateScope state;
  TProcessOutput *master;
  TTestDevices devices;
  TTestParts parts;
  TEditDMXSource source{&devices, &parts};
};

TEST_F(EditDMXTest, HandSetLevelsOverrideTheWizards) {
  source.programButton = true;
  parts.wizardLevel = 255;
  POEditDMXManual.channels[9] = 0;
  Cycle();
  EXPECT_EQ(M(9), 0);
  POEditDMXManual.channels[9] = -1;  // not set by hand: the wizard shows
  Cycle();
  EXPECT_EQ(M(9), 255);
}

TEST_F(EditDMXTest, ProgramModeOffReachesNothingAndKeepsTheSnapshot) {
  POEditDMXManual.channels[1] = 200;
  Cycle();
  EXPECT_EQ(M(1), -1);
  EXPECT_EQ(POEditDMX.channels[1], 200);
  EXPECT_EQ(POEditDMXCopyForFade.channels[1], -1);
  source.programButton = true;
  Cycle();
  EXPECT_EQ(M(1), 200);
  EXPECT_EQ(POEditDMXCopyForFade.channels[1], 200);
}

// Fade fader at level 0: ten cycles, half = 5. Channel 1 is only in the new scene, channel 2
// only in the old one; channel 3 (LTP) is in both.
TEST_F(EditDMXTest, CrossfadeOfTenCycles) {
  source.programButton = true;
  POEditDMXManual.channels[2] = 255;
  POEditDMXManual.channels[3] = 10;
  Cycle();  // the old scene, snapshotted
  POEditDMXManual.ResetChannelsFull();
  POEditDMXManual.channels[1] = 255;
  POEditDMXManual.channels[3] = 200;
  source.sceneFadeButton = true;
  source.fadeFaderLevel = 0;
  source.SceneChanged = true;
  std::vector<int> newScene, oldScene, ltp;
  for (int step = 0; step < 10; ++step) {
    Cycle();
    EXPECT_EQ(source.FadeCurrentStep, step);
    EXPECT_EQ(source.FadeTotalSteps, 10);
    newScene.push_back(M(1));
    oldScene.push_back(M(2));
    ltp.push_back(M(3));
  }
  EXPECT_EQ(newScene, (std::vector<int>{0, 51, 102, 153, 204, 255, 255, 255, 255, 255}));
  EXPECT_EQ(oldScene, (std::vector<int>{255, 255, 255, 255, 255, 255, 204, 153, 102, 51}));
  EXPECT_EQ(ltp, (std::vector<int>{10, 10, 10, 10, 10, 10, 200, 200, 200, 200}));
  EXPECT_FALSE(source.SceneChanged.load());
  // The fade is over: the new scene alone, and it becomes the snapshot.
  Cycle();
  EXPECT_EQ(M(1), 255);
  EXPECT_EQ(M(2), -1);
  EXPECT_EQ(source.FadeTotalSteps, 0);
  EXPECT_EQ(POEditDMXCopyForFade.channels[2], -1);
}

TEST_F(EditDMXTest, WithoutTheFadeButtonTheNewSceneShowsFromTheSecondCycle) {
  source.programButton = true;
  POEditDMXManual.channels[2] = 255;
  Cycle();
  POEditDMXManual.ResetChannelsFull();
  POEditDMXManual.channels[1] = 255;
  source.fadeFaderLevel = 90;
  source.SceneChanged = true;
  Cycle();
  EXPECT_EQ(source.FadeTotalSteps, 100);
  EXPECT_EQ(M(1), 0);    // merged at level 0 under the old scene
  EXPECT_EQ(M(2), 255);
  Cycle();
  EXPECT_EQ(M(1), 255);
  EXPECT_EQ(M(2), -1);
  // Releasing the button ends a running fade at the next cycle.
  source.sceneFadeButton = true;
  source.SceneChanged = true;
  Cycle();
  Cycle();
  EXPECT_EQ(source.FadeCurrentStep, 1);
  source.sceneFadeButton = false;
  Cycle();
  EXPECT_EQ(source.FadeTotalSteps, 0);
}

TEST_F(EditDMXTest, BeatChaseStepsOncePerBeat) {
  source.chaseButton = true;
  source.chaseFaderPosition = 1;
  for (bool beat : {true, true, true, false, true, false, false, true})
    Cycle(beat);
  EXPECT_EQ(parts.nextSceneRequests, 3);
}

TEST_F(EditDMXTest, TimedChaseKeepsItsPaceAtEveryPeriod) {
  source.chaseButton = true;
  source.chaseFaderPosition = TEditDMXSource::CHASE_FADER_MAX;  // one fader step: 5 s
  for (int i = 0; i < 125; ++i)
    Cycle();
  EXPECT_EQ(parts.nextSceneRequests, 0);
  Cycle();  // the count must exceed 125 cycles of 40 ms
  EXPECT_EQ(parts.nextSceneRequests, 1);
  // At 25 ms the same 5 s take 201 cycles, not 126.
  CLOCK_TIME = 25;
  for (int i = 0; i < 200; ++i)
    Cycle();
  EXPECT_EQ(parts.nextSceneRequests, 1);
  Cycle();
  EXPECT_EQ(parts.nextSceneRequests, 2);
  // Two fader steps down: twice as long.
  CLOCK_TIME = 40;
  source.chaseFaderPosition = TEditDMXSource::CHASE_FADER_MAX - 1;
  for (int i = 0; i < 250; ++i)
    Cycle();
  EXPECT_EQ(parts.nextSceneRequests, 2);
  Cycle();
  EXPECT_EQ(parts.nextSceneRequests, 3);
}

}  // namespace

// The output reset is a request that the next cycle carries out at its start (the buffer is the
// cycle's; the user-interface thread never writes it): the whole buffer clears, the channels past
// those in use too, which an ordinary cycle leaves alone.
TEST_F(EditDMXTest, TheOutputResetIsCarriedOutByTheNextCycle) {
  const size_t past = size_t(ChannelsInUse()) + 1;
  POEditDMX.channels[past] = 77;
  Cycle();
  EXPECT_EQ(POEditDMX.channels[past], 77);
  source.ResetEditDMX = true;
  EXPECT_EQ(POEditDMX.channels[past], 77) << "the request writes nothing itself";
  Cycle();
  EXPECT_EQ(POEditDMX.channels[past], -1);
  EXPECT_FALSE(source.ResetEditDMX.load()) << "taken once";
}
