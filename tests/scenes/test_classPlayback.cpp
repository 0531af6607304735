// One scene played on its own: the full and fast loads, the level's zero and non-zero, the
// manual overlay over the wizards and the extra functions' nesting.
#include <gtest/gtest.h>

#include <functional>

#include "pads/classPads.h"
#include "scenes/ScenePadsConfig.h"
#include "scenes/SceneTestUtil.h"
#include "scenes/classPlayback.h"

namespace {
struct TPlaybackFixture {
  TSceneShow show;
  TFakePartsFactory factory;
  TStates states{factory};
  std::unique_ptr<TPlayback> playback;
  TPlaybackFixture() {
    TPlaybackRefs refs;
    refs.Devices = &show.devices;
    refs.Scenes = &states;
    playback = std::make_unique<TPlayback>(refs, factory);
  }
  int32_t Out(int c) const { return playback->FPOScene.channels[static_cast<size_t>(c)]; }
  int32_t Manual(int c) const { return playback->FPOManualValues.channels[static_cast<size_t>(c)]; }
  QStringList &Calls() { return factory.log.calls; }
};
}  // namespace

// The manual level wins over the wizards wherever it is set, 0 included; where the scene leaves
// a channel unset the wizard's level comes through.
TEST(Playback, ManualLevelsOverlayTheWizards) {
  TPlaybackFixture f;
  TState *scene = AddScene(f.states, 0, 0, {{"Dim_1", 1, 0}, {"Dim_1", 3, 90}});
  f.playback->SetState(scene);
  EXPECT_EQ(f.Calls(), QStringList({"extra functions", "pads", "wizards"}));
  f.playback->SetDimmer(255);
  f.playback->Execute(4, false, false);
  EXPECT_EQ(f.Out(1), 0);    // manual 0 beats the wizard's 200
  EXPECT_EQ(f.Out(2), 200);  // unset: the wizard's level
  EXPECT_EQ(f.Out(3), 90);
  EXPECT_EQ(f.Out(4), -1);
  EXPECT_EQ(f.factory.log.lastNesting, 5);  // the extra functions one deeper than the playback
}

TEST(Playback, LevelZeroRendersNothing) {
  TPlaybackFixture f;
  f.playback->SetState(AddScene(f.states, 0, 0, {{"Dim_1", 1, 50}}));
  f.playback->SetDimmer(100);
  f.playback->Execute(0, false, false);
  EXPECT_EQ(f.Out(1), 50);
  f.playback->SetDimmer(0);
  f.factory.log.lastNesting = -1;
  f.playback->Execute(0, false, false);
  for (int c = 1; c <= 8; ++c)
    EXPECT_EQ(f.Out(c), -1) << c;
  EXPECT_EQ(f.factory.log.lastNesting, -1);
}

TEST(Playback, LevelChanges) {
  TPlaybackFixture f;
  // Without a scene the level stays 0.
  f.playback->SetDimmer(200);
  EXPECT_EQ(f.playback->Dimmer(), 0);
  f.playback->SetState(AddScene(f.states, 0, 0, {{"Dim_2", 1, 77}}));
  f.Calls().clear();
  f.playback->SetDimmer(10);  // from 0: the fast reload
  EXPECT_EQ(f.Calls(), QStringList({"restart pads", "wizards"}));
  f.Calls().clear();
  f.playback->SetDimmer(10);  // the same level: nothing
  f.playback->SetDimmer(90);  // between non-zero levels: only the level
  EXPECT_TRUE(f.Calls().isEmpty());
  EXPECT_EQ(f.playback->Dimmer(), 90);
}

// The fast reload writes the scene over the manual buffer without clearing it; with the reload
// flag off it leaves buffer, pads and wizards exactly as they were.
TEST(Playback, FastReload) {
  TPlaybackFixture f;
  f.playback->SetState(AddScene(f.states, 0, 0, {{"Dim_1", 1, 40}}));
  f.playback->FPOManualValues.channels[1] = 11;  // a pad moved it
  f.playback->FPOManualValues.channels[6] = 66;  // a pad wrote a channel the scene does not name
  f.playback->SetDimmer(100);
  EXPECT_EQ(f.Manual(1), 40);
  EXPECT_EQ(f.Manual(6), 66);

  f.playback->SetDimmer(0);
  f.playback->FPOManualValues.channels[1] = 12;
  f.playback->SetReloadState(false);
  f.Calls().clear();
  f.playback->SetDimmer(100);
  EXPECT_TRUE(f.Calls().isEmpty());
  EXPECT_EQ(f.Manual(1), 12);
  EXPECT_EQ(f.Manual(6), 66);

  // The full load starts the buffer afresh.
  f.playback->LoadState();
  EXPECT_EQ(f.Manual(1), 40);
  EXPECT_EQ(f.Manual(6), -1);
}

TEST(Playback, NoSceneEmptiesTheManualBufferClearOnlyForgets) {
  TPlaybackFixture f;
  TState *scene = AddScene(f.states, 0, 0, {{"Dim_1", 2, 33}});
  f.playback->SetState(scene);
  f.playback->SetDimmer(255);
  f.playback->Clear();
  EXPECT_EQ(f.playback->State(), nullptr);
  EXPECT_EQ(f.playback->Dimmer(), 0);
  EXPECT_EQ(f.Manual(2), 33);
  f.playback->SetState(nullptr);
  EXPECT_EQ(f.Manual(2), -1);
  f.playback->Execute(0, false, false);
  EXPECT_EQ(f.Out(2), -1);
}

// With the real parts, a playback copies the show's pads and applies the scene's pads
// configuration: here the effect pad that carries channel 5.
TEST(Playback, RealPartsRunTheShowsPads) {
  TSceneShow show;
  TStates states;
  TPadRefs padRefs;
  TProcessOutput mainBuffer;
  padRefs.ProcessOutput = &mainBuffer;
  padRefs.Devices = &show.devices;
  TPads mainPads(padRefs);
  mainPads.CreateDefaults();
  TPadsConfig().SetConfig(mainPads);  // the default kinds, effect pads on
  mainPads.AddChannelToEffects(5, 1);
  TPlaybackRefs refs;
  refs.Devices = &show.devices;
  refs.MainPads = &mainPads;
  TPlayback playback(refs);
  TState *scene = AddScene(states, 0, 0, {{"Dim_1", 1, 9}});
  dynamic_cast<TScenePadsConfig &>(scene->PadsConfig()).Config.GetConfig(mainPads);
  playback.SetState(scene);
  playback.SetDimmer(255);
  std::vector<int32_t> levels;
  for (int i = 0; i < 30; ++i) {
    playback.Execute(0, false, false);
    levels.push_back(playback.FPOScene.channels[5]);
  }
  EXPECT_EQ(playback.FPOScene.channels[1], 9);
  EXPECT_GE(*std::min_element(levels.begin(), levels.end()), 0);
  EXPECT_NE(levels.front(), levels.back());  // the sine moves the channel
}

namespace {

// A show of 200 dimmers for playbacks of manual scenes, with the channels in use set for the
// case and put back after it.
struct TManualScenes {
  TSceneShow show{200, 8};
  const int32_t savedCount = ChannelCount.load();
  TStates states;
  TPlaybackRefs refs;
  explicit TManualScenes(int32_t channelsInUse) {
    ChannelCount = channelsInUse;
    refs.Devices = &show.devices;
  }
  ~TManualScenes() { ChannelCount = savedCount; }
};

}  // namespace

// A scene of manual levels only keeps an index of the channels it sets: the merge out of it and
// its next reset touch those alone. Another scene, with levels anywhere else (the far end of the
// channels in use included), replaces every level of the first.
TEST(Playback, AManualSceneListsItsChannelsAndAnotherSceneReplacesThemAll) {
  TManualScenes scenes(1600);
  TStates &states = scenes.states;
  const TPlaybackRefs &refs = scenes.refs;
  TPlayback playback(refs);
  const auto expectOnly = [&](std::initializer_list<std::pair<int, int32_t>> levels, const char *what) {
    for (int32_t n = 1; n <= CHANNEL_COUNT_CONST; ++n) {
      int32_t expected = -1;
      for (const auto &[ch, v] : levels)
        if (ch == n)
          expected = v;
      ASSERT_EQ(playback.FPOScene.channels[static_cast<size_t>(n)], expected) << what << ", channel " << n;
    }
  };
  playback.SetState(AddScene(states, 0, 0, {{"Dim_1", 1, 9}, {"Dim_150", 8, 77}}));
  playback.SetDimmer(255);
  playback.Execute(0, false, false);
  EXPECT_TRUE(playback.FPOScene.Indexed());
  expectOnly({{1, 9}, {1200, 77}}, "first scene");
  TProcessOutput target;
  target.MergeWithDimmer(playback.FPOScene, GlobalChannelFadePriority, 255, false, false);
  EXPECT_EQ(target.channels[1], 9);
  EXPECT_EQ(target.channels[1200], 77);

  playback.SetState(AddScene(states, 0, 1, {{"Dim_2", 3, 50}, {"Dim_200", 8, 60}}));
  for (int cycle = 0; cycle < 2; ++cycle) {
    playback.Execute(0, false, false);
    expectOnly({{11, 50}, {1600, 60}}, "second scene");
  }
}

// A scene of manual levels alone keeps last cycle's buffer while nothing changed: after each
// change between cycles (none, another scene, a reload, level 0 and back, more channels in use,
// the matrix resized) its buffer is what a playback freshly loaded with the same scene makes.
TEST(Playback, AManualSceneBetweenChangesMatchesAFreshPlayback) {
  TManualScenes scenes(1200);
  TStates &states = scenes.states;
  const TPlaybackRefs &refs = scenes.refs;
  TPlayback playback(refs);
  TState *first = AddScene(states, 0, 0, {{"Dim_1", 1, 9}, {"Dim_100", 8, 77}});
  TState *second = AddScene(states, 0, 1, {{"Dim_2", 3, 50}, {"Dim_150", 8, 60}});
  playback.SetState(first);
  playback.SetDimmer(255);
  struct TStep {
    const char *what;
    std::function<void()> change;
  };
  const TStep steps[] = {
      {"nothing", [] {}},
      {"nothing again", [] {}},
      {"another scene", [&] { playback.SetState(second); }},
      {"the same scene reloaded", [&] { playback.LoadState(); }},
      {"level 0", [&] { playback.SetDimmer(0); }},
      {"level back", [&] { playback.SetDimmer(200); }},
      {"more channels in use", [&] { ChannelCount = 1600; }},
      {"the matrix resized", [&] { playback.MatrixResize(20, 10); }},
      {"the first scene again", [&] { playback.SetState(first); }},
      {"no scene", [&] { playback.Clear(); }},
  };
  for (const TStep &step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    playback.Execute(0, false, false);
    TPlayback fresh(refs);
    if (playback.State()) {
      fresh.SetState(playback.State());
      fresh.SetDimmer(playback.Dimmer());
    }
    fresh.Execute(0, false, false);
    ASSERT_TRUE(playback.FPOScene.channels == fresh.FPOScene.channels);
    EXPECT_EQ(playback.FPOScene.Indexed(), fresh.FPOScene.Indexed());
    // What the owner merges out of either is the same too.
    TProcessOutput a, b;
    a.MergeWithDimmer(playback.FPOScene, GlobalChannelFadePriority, 200, false, false);
    b.MergeWithDimmer(fresh.FPOScene, GlobalChannelFadePriority, 200, false, false);
    ASSERT_TRUE(a.channels == b.channels);
  }
}
