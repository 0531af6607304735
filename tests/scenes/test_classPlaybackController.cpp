// The playback pool: slots handed out to scenes, levels, release, clear, solo and the master,
// and what each cycle merges into the output.
#include <gtest/gtest.h>

#include "scenes/SceneTestUtil.h"
#include "scenes/classPlaybackController.h"

namespace {
struct TPoolFixture {
  TSceneShow show{30, 1};
  TFakePartsFactory factory;
  TStates states{factory};
  TProcessOutput output;
  std::unique_ptr<TPlaybackController> pool;
  int pauses = 0;

  TPoolFixture() {
    factory.log.wizardLevel = -1;  // the wizards write nothing here
    TPlaybackControllerRefs refs;
    refs.Playback.Devices = &show.devices;
    refs.Playback.Scenes = &states;
    refs.ProcessOutput = &output;
    refs.ChannelFadePriority = &GlobalChannelFadePriority;
    refs.Factory = &factory;
    pool = std::make_unique<TPlaybackController>(refs);
    pool->RunPaused = [this](const std::function<void()> &change) {
      ++pauses;
      change();
    };
    // Scene n (page 0, index n) sets fixture Dim_(n+1) to 200.
    for (int i = 0; i < 30; ++i)
      states.LocateCreate(i / 16, i % 16)
          ->valuesManualDeviceKeyValueList.AddValue(QStringLiteral("Dim_%1").arg(i + 1), -1, true, 200);
  }
  TState *Scene(int i) { return states.Locate(i / 16, i % 16); }
  void Tick() {
    output.ResetChannelsFull();
    pool->Execute(0, false, false);
  }
  int32_t Out(int c) const { return output.channels[static_cast<size_t>(c)]; }
};
}  // namespace

TEST(PlaybackPool, TwentyThirdSceneTakenTwentyFourthIgnored) {
  TPoolFixture f;
  for (int i = 0; i < 22; ++i)
    f.pool->ChangePlaybackScene(f.Scene(i), 255);
  EXPECT_EQ(f.pool->GetLoadAsString(), "22/24");
  f.pool->ChangePlaybackScene(f.Scene(22), 255);
  EXPECT_EQ(f.pool->GetLoadAsString(), "23/24");
  f.pool->ChangePlaybackScene(f.Scene(23), 255);
  EXPECT_EQ(f.pool->GetLoadAsString(), "23/24");
  EXPECT_EQ(f.pool->GetPlaybackSceneDimmer(f.Scene(23)), 0);
  f.Tick();
  EXPECT_EQ(f.Out(23), 200);
  EXPECT_EQ(f.Out(24), -1);
}

// A scene whose load throws keeps the playback it took in the pool's lists (none is lost from
// both), and the next taking of the scene plays it on that playback.
TEST(PlaybackPool, ALoadThatThrowsLosesNoPlayback) {
  TPoolFixture f;
  f.factory.log.failingPadLoads = 1;
  EXPECT_THROW(f.pool->ChangePlaybackScene(f.Scene(0), 255), std::runtime_error);
  EXPECT_EQ(f.pool->InUseCount() + f.pool->FreeCount(), PLAYBACK_COUNT);
  f.pool->ChangePlaybackScene(f.Scene(0), 255);
  EXPECT_EQ(f.pool->GetLoadAsString(), "1/24");
  f.Tick();
  EXPECT_EQ(f.Out(1), 200);
}

// A scene already playing keeps its playback: a new level is only stored (no pause), level 0
// frees it; level 0 for a scene not playing does nothing.
TEST(PlaybackPool, LevelsOfAPlayingScene) {
  TPoolFixture f;
  f.pool->ChangePlaybackScene(f.Scene(0), 0);
  EXPECT_EQ(f.pool->GetLoadAsString(), "0/24");
  EXPECT_EQ(f.pauses, 0);
  f.pool->ChangePlaybackScene(f.Scene(0), 100);
  EXPECT_EQ(f.pauses, 1);
  for (int level : {120, 180, 1, 255})
    f.pool->ChangePlaybackScene(f.Scene(0), level);
  EXPECT_EQ(f.pauses, 1);
  EXPECT_EQ(f.pool->GetLoadAsString(), "1/24");
  EXPECT_EQ(f.pool->GetPlaybackSceneDimmer(f.Scene(0)), 255);
  f.pool->ChangePlaybackScene(f.Scene(0), 0);
  EXPECT_EQ(f.pauses, 2);
  EXPECT_EQ(f.pool->GetLoadAsString(), "0/24");
  EXPECT_EQ(f.pool->GetPlaybackSceneDimmer(f.Scene(0)), 0);
  EXPECT_EQ(f.pool->FreeCount(), 24);
}

TEST(PlaybackPool, ExecuteMergesEachSceneAtItsLevelTimesTheMaster) {
  TPoolFixture f;
  f.pool->ChangePlaybackScene(f.Scene(0), 128);
  f.pool->ChangePlaybackScene(f.Scene(1), 255);
  f.Tick();
  EXPECT_EQ(f.Out(1), 200 * 128 / 255);
  EXPECT_EQ(f.Out(2), 200);
  f.pool->SetDimmerMaster(51);
  f.Tick();
  EXPECT_EQ(f.Out(1), 200 * (128 * 51 / 255) / 255);
  EXPECT_EQ(f.Out(2), 200 * 51 / 255);
  f.pool->SetDimmerMaster(0);
  f.Tick();
  EXPECT_EQ(f.Out(1), 0);
}

TEST(PlaybackPool, ReleaseAllKeepsLevelsForTheNextTaking) {
  TPoolFixture f;
  f.pool->ChangePlaybackScene(f.Scene(0), 90);
  f.pool->ChangePlaybackScene(f.Scene(1), 90);
  TPlayback *first = f.pool->InUse(0);
  f.pool->ReleaseAll();
  EXPECT_EQ(f.pool->GetLoadAsString(), "0/24");
  EXPECT_EQ(f.pool->GetPlaybackSceneDimmer(f.Scene(0)), 0);
  // Released last first onto the end of the free list; they keep scene and level.
  EXPECT_EQ(f.pool->Free(23), first);
  EXPECT_EQ(first->Dimmer(), 90);
  f.Tick();
  EXPECT_EQ(f.Out(1), -1);
  f.pool->ChangePlaybackScene(f.Scene(5), 90);
  f.Tick();
  EXPECT_EQ(f.Out(6), 200 * 90 / 255);
}

// After clearing (a new show) the in-use playbacks stay in their list without a scene: counted,
// skipped, free again only through ReleaseAll.
TEST(PlaybackPool, ClearAllPlaybacksLeavesTheListsAlone) {
  TPoolFixture f;
  f.pool->ChangePlaybackScene(f.Scene(0), 255);
  f.pool->ChangePlaybackScene(f.Scene(1), 255);
  f.pool->ClearAllPlaybacks();
  EXPECT_EQ(f.pool->GetLoadAsString(), "2/24");
  f.Tick();
  EXPECT_EQ(f.Out(1), -1);
  f.pool->ReleaseAll();
  EXPECT_EQ(f.pool->GetLoadAsString(), "0/24");
}

TEST(PlaybackPool, SoloPlaysAloneAtTheMaster) {
  TPoolFixture f;
  f.pool->ChangePlaybackScene(f.Scene(0), 255);
  EXPECT_FALSE(f.pool->SoloOn(9, 9));
  EXPECT_FALSE(f.pool->DoingSolo());
  EXPECT_TRUE(f.pool->SoloOn(0, 2));
  f.Tick();
  EXPECT_EQ(f.Out(1), -1);
  EXPECT_EQ(f.Out(3), 200);
  f.pool->SetDimmerMaster(0);
  f.Tick();
  EXPECT_EQ(f.Out(3), 0);
  f.pool->SetDimmerMaster(255);
  f.pool->SoloOff();
  f.Tick();
  EXPECT_EQ(f.Out(1), 200);
  EXPECT_EQ(f.Out(3), -1);
  EXPECT_EQ(f.pool->Solo().State(), f.Scene(2));  // solo off keeps its scene
}

TEST(PlaybackPool, ByIndexFindsTheSceneOrChangesNothing) {
  TPoolFixture f;
  f.pool->ChangePlaybackSceneByIndex(7, 7, 255);
  EXPECT_EQ(f.pool->GetLoadAsString(), "0/24");
  EXPECT_EQ(f.pauses, 0);
  f.pool->LoadPlaybackWithSceneSettings(1, 0, 255);
  EXPECT_EQ(f.pool->GetPlaybackSceneDimmer(f.Scene(16)), 255);
}

TEST(PlaybackPool, ReloadAllLoadsPlayingAndSoloAgain) {
  TPoolFixture f;
  f.pool->ChangePlaybackScene(f.Scene(0), 255);
  f.pool->SoloOn(0, 1);
  f.Scene(0)->valuesManualDeviceKeyValueList.ValueList.SetInteger(0, 7);
  f.Scene(1)->valuesManualDeviceKeyValueList.ValueList.SetInteger(0, 8);
  f.pool->ReloadAll();
  EXPECT_EQ(f.pool->InUse(0)->FPOManualValues.channels[1], 7);
  EXPECT_EQ(f.pool->Solo().FPOManualValues.channels[2], 8);
}

// A scene removed from the store is forgotten by its playbacks before it is freed, so no cycle
// runs a freed scene.
TEST(PlaybackPool, ARemovedSceneIsForgotten) {
  TPoolFixture f;
  f.states.OnSceneFreed = [&](const TState *s) { f.pool->ForgetScene(s); };
  f.pool->ChangePlaybackScene(f.Scene(0), 255);
  f.pool->SoloOn(0, 0);
  f.states.RemoveScene(0, 0);
  EXPECT_EQ(f.pool->InUse(0)->State(), nullptr);
  EXPECT_EQ(f.pool->Solo().State(), nullptr);
  f.Tick();
  EXPECT_EQ(f.Out(1), -1);
}
