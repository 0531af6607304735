// The scene-list player and its decks: loading, the transitions and their curves, countdowns,
// reversals, the hand crossfader, the mixing by channel type, the master, the LED hand-over and
// the bounds on nesting, missing scenes and emptied lists.
#include <gtest/gtest.h>

#include "model/ChannelFadePriority.h"
#include "scenes/SceneTestUtil.h"
#include "scenes/classPlaybackList.h"
#include "scenes/classSceneListController.h"
#include "scenes/classSceneLists.h"

#include <functional>

namespace {
// Channel roles of the fixture show: 1..4 dimmers (fading, highest wins), 5 a switching type
// (latest wins), 6 pan, 7 a packed 8-bit colour (fading)
// (fixture Dim_2's first three channels), 8 tilt.
constexpr int CH_SWITCH = 5, CH_PAN = 6, CH_COLOR8 = 7, CH_TILT = 8;

struct TStep {
  int32_t fadeIn = 0, fadeOut = 0, stopTime = 0, fadeType = 1;
  std::vector<std::pair<int, int>> scenes;  // page, index
};

struct TPlayerFixture {
  TSceneShow show{2, 4};
  TChannelFadePriority savedTable = GlobalChannelFadePriority;
  TFakePartsFactory factory;
  TStates states{factory};
  TSceneLists lists;
  std::unique_ptr<TSceneListController> player;
  TProcessOutput out;
  std::vector<std::pair<const TState *, int32_t>> ledChanges;
  int sceneChanges = 0;

  TPlayerFixture() {
    factory.log.hasExtraFunctions = true;
    factory.log.wizardLevel = -1;  // the wizards write nothing: the scenes' manual levels only
    wpChannelType[CH_SWITCH] = CHANNEL_OTHER;
    wpChannelType[CH_PAN] = CHANNEL_PAN;
    wpChannelType[CH_COLOR8] = CHANNEL_8BITS;
    wpChannelType[CH_TILT] = CHANNEL_TILT;
    for (int t : {CHANNEL_DIMMER, CHANNEL_PAN, CHANNEL_8BITS, CHANNEL_LEDPANEL}) {
      GlobalChannelFadePriority.Fade[t] = t != CHANNEL_PAN;
      GlobalChannelFadePriority.Priority[t] = t == CHANNEL_PAN ? cpLTP : cpHTP;
    }
    GlobalChannelFadePriority.Fade[CHANNEL_OTHER] = false;
    GlobalChannelFadePriority.Priority[CHANNEL_OTHER] = cpLTP;
    TSceneListControllerSettings settings;
    settings.Playback.Devices = &show.devices;
    settings.Playback.Scenes = &states;
    settings.Factory = &factory;
    player = std::make_unique<TSceneListController>(settings);
    player->SetOnChangeLEDGenerator([this](TState *s, int32_t &fadeIn) { ledChanges.emplace_back(s, fadeIn); });
    player->SetOnChangeScenes([this] { ++sceneChanges; });
  }
  ~TPlayerFixture() { GlobalChannelFadePriority = savedTable; }

  TSceneListPtr AddList(const QString &name, const std::vector<TStep> &steps) {
    auto list = std::make_shared<TSceneList>();
    list->FName = name;
    for (const TStep &s : steps) {
      auto step = std::make_shared<TSceneListItem>();
      step->FFadeIn = s.fadeIn;
      step->FFadeOut = s.fadeOut;
      step->FStopTime = s.stopTime;
      step->SetFadeType(s.fadeType);
      for (auto [page, index] : s.scenes)
        step->AddOneScene(page, index);
      list->AddItem(step);
    }
    lists.Add(list);
    return list;
  }
  void Tick(int32_t nesting = 0) {
    out.ResetChannels();
    player->Execute(out, false, false, nesting);
  }
  int32_t Out(int c) const { return out.channels[static_cast<size_t>(c)]; }
  // Ticks until the mode leaves `mode` (at most `limit` cycles); the deck levels after each.
  std::vector<std::pair<int, int>> RunWhile(TListMode mode, int limit = 1000) {
    std::vector<std::pair<int, int>> levels;
    while (player->ListMode() == mode && int(levels.size()) < limit) {
      Tick();
      levels.emplace_back(player->DeckADimmer(), player->DeckBDimmer());
    }
    return levels;
  }
  // Starts the list and brings its first step in with a GO; deck B is then live.
  void StartLive(const QString &name) {
    player->StartSceneList(lists, name, 0);
    player->GoForward(false, 0);
    RunWhile(lmGoForward);
  }
};
}  // namespace

// The transition from the live step (B) to the next (A) by fade type and times: how many cycles
// it takes, the levels on the way (incoming A, outgoing B), and where it ends.
TEST(SceneListPlayer, TransitionsByFadeType) {
  struct TCase {
    int fadeType, fadeOut, fadeIn, cycles;
    std::vector<std::tuple<int, int, int>> at;  // cycle (1-based), incoming, outgoing
  };
  const TCase cases[] = {
      {1, 10, 20, 21, {{1, 0, 100}, {2, 5, 90}, {11, 50, 0}, {20, 95, 0}, {21, 100, 0}}},
      {1, 20, 10, 21, {{2, 10, 95}, {11, 100, 50}, {20, 100, 5}}},
      {2, 10, 10, 21, {{2, 0, 90}, {11, 0, 0}, {16, 50, 0}, {20, 90, 0}}},
      {3, 10, 10, 21, {{2, 10, 100}, {11, 100, 100}, {16, 100, 50}, {20, 100, 10}}},
      {1, 0, 0, 1, {{1, 100, 0}}},  // a cut: the GO completes in the next cycle
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.fadeType << " out " << c.fadeOut << " in " << c.fadeIn);
    TPlayerFixture f;
    AddScene(f.states, 0, 0, {{"Dim_1", 1, 200}});
    AddScene(f.states, 0, 1, {{"Dim_1", 2, 100}});
    const auto list = f.AddList("L", {{0, c.fadeOut, 0, 1, {{0, 0}}}, {c.fadeIn, 0, 0, c.fadeType, {{0, 1}}}});
    f.StartLive("L");
    ASSERT_EQ(f.player->DeckBSceneListItem(), list->Get(0));
    ASSERT_EQ(f.player->DeckASceneListItem(), list->Get(1));
    f.player->GoForward(false, 0);
    const auto levels = f.RunWhile(lmGoForward);
    EXPECT_EQ(int(levels.size()), c.cycles);
    for (auto [cycle, in, outgoing] : c.at)
      EXPECT_EQ(levels[size_t(cycle - 1)], std::pair(in, outgoing)) << "cycle " << cycle;
    EXPECT_EQ(f.player->ListMode(), lmNoChange);
    EXPECT_EQ(f.player->DeckASceneListItem(), list->Get(1));  // live now
    EXPECT_EQ(f.player->DeckBSceneListItem(), list->Get(0));  // the next step, wrapped round
    EXPECT_TRUE(f.player->FadeAtoB());
  }
}

// The levels reach the wire: the crossfade's intermediate levels scale the fading channels.
TEST(SceneListPlayer, CrossfadeLevelsOnTheOutput) {
  TPlayerFixture f;
  AddScene(f.states, 0, 0, {{"Dim_1", 1, 200}});
  AddScene(f.states, 0, 1, {{"Dim_1", 1, 100}});
  f.AddList("L", {{0, 4, 0, 1, {{0, 0}}}, {4, 0, 0, 1, {{0, 1}}}});
  f.StartLive("L");
  f.Tick();
  EXPECT_EQ(f.Out(1), 200);
  f.player->GoForward(false, 0);
  std::vector<int> levels;
  for (int i = 0; i < 6; ++i) {
    f.Tick();
    levels.push_back(f.Out(1));
  }
  // (100 x LA + 200 x LB) / 100 with LA rising and LB falling by 25 per cycle.
  EXPECT_EQ(levels, (std::vector<int>{200, 175, 150, 125, 100, 100}));
}

// A stop time counts from the end of a forward transition; a GO back reaches a step without a
// countdown; a start on a step with a stop time counts from 0 up to its own stop time.
TEST(SceneListPlayer, StopTimeCountdown) {
  TPlayerFixture f;
  AddScene(f.states, 0, 0, {{"Dim_1", 1, 10}});
  AddScene(f.states, 0, 1, {{"Dim_1", 1, 20}});
  const auto list = f.AddList("L", {{0, 0, 50, 1, {{0, 0}}}, {0, 0, 50, 1, {{0, 1}}}});
  f.StartLive("L");  // a countdown from the start, then the cut into step 0
  ASSERT_EQ(f.player->ListMode(), lmCountToGoForward);
  EXPECT_EQ(f.RunWhile(lmCountToGoForward).size(), 52u);  // the GO comes by itself
  f.RunWhile(lmGoForward);
  EXPECT_EQ(f.player->DeckASceneListItem(), list->Get(1));
  EXPECT_EQ(f.player->ListMode(), lmCountToGoForward);
  f.player->GoBack();
  f.RunWhile(lmGoBack);
  EXPECT_EQ(f.player->ListMode(), lmNoChange);

  TPlayerFixture g;
  AddScene(g.states, 0, 0);
  g.AddList("L", {{0, 0, 5, 1, {{0, 0}}}});
  g.player->StartSceneList(g.lists, "L", 0);
  EXPECT_EQ(g.RunWhile(lmCountToGoForward).size(), 7u);
}

// A second GO forward ends the transition in the next cycle; a GO back reverses it and the old
// live step ends live again, with the crossfader reversal flipped.
TEST(SceneListPlayer, GoDuringATransition) {
  for (bool back : {false, true}) {
    SCOPED_TRACE(back ? "back" : "forward");
    TPlayerFixture f;
    AddScene(f.states, 0, 0, {{"Dim_1", 1, 10}});
    AddScene(f.states, 0, 1, {{"Dim_1", 1, 20}});
    const auto list = f.AddList("L", {{0, 10, 0, 1, {{0, 0}}}, {10, 10, 0, 1, {{0, 1}}}});
    f.StartLive("L");
    const bool reverse = f.player->ReverseCrossfader();
    f.player->GoForward(false, 0);
    f.Tick(3);
    f.Tick();
    f.Tick();
    if (!back) {
      f.player->GoForward(false, 0);
      f.Tick();
      EXPECT_EQ(f.player->ListMode(), lmNoChange);
      EXPECT_EQ(std::pair(f.player->DeckADimmer(), f.player->DeckBDimmer()), std::pair(100, 0));
      continue;
    }
    f.player->GoBack();
    EXPECT_EQ(f.player->ListMode(), lmGoBack);
    const auto levels = f.RunWhile(lmGoBack);
    EXPECT_EQ(levels.size(), 4u);  // three cycles back, then the end
    EXPECT_EQ(f.player->ListMode(), lmNoChange);
    EXPECT_EQ(f.player->DeckBSceneListItem(), list->Get(0));  // the old live step, live again
    EXPECT_EQ(std::pair(f.player->DeckADimmer(), f.player->DeckBDimmer()), std::pair(0, 100));
    EXPECT_NE(f.player->ReverseCrossfader(), reverse);
  }
}

// Pan moves in a straight line at the transition's progress; a fixture moved by one deck only
// jumps to it. A switching type gives the higher value of the decks that are up; type 3 scales
// a channel set on one deck by that deck's level; the master dims the fading types only.
TEST(SceneListPlayer, MixingByChannelType) {
  TPlayerFixture f;
  AddScene(f.states, 0, 0, {{"Dim_2", 2, 0}});
  AddScene(f.states, 0, 1, {{"Dim_2", 2, 200}, {"Dim_2", 4, 77}});
  f.AddList("L", {{0, 4, 0, 1, {{0, 0}}}, {4, 0, 0, 1, {{0, 1}}}});
  f.StartLive("L");
  f.player->GoForward(false, 0);
  // The incoming deck is still down in the first cycle (level 0: it does not run).
  std::vector<int> pan, tilt;
  for (int i = 0; i < 5; ++i) {
    f.Tick();
    pan.push_back(f.Out(CH_PAN));
    tilt.push_back(f.Out(CH_TILT));
  }
  EXPECT_EQ(pan, (std::vector<int>{0, 100, 150, 200, 200}));
  EXPECT_EQ(tilt, (std::vector<int>{-1, 77, 77, 77, 77}));

  TPlayerFixture m;
  AddScene(m.states, 0, 0, {{"Dim_2", 1, 200}, {"Dim_1", 1, 200}});
  AddScene(m.states, 0, 1, {{"Dim_2", 1, 100}, {"Dim_1", 2, 80}});
  const auto list = m.AddList("L", {{0, 0, 0, 3, {{0, 0}}}, {0, 0, 0, 1, {{0, 1}}}});
  m.player->PrepareThis(true, list, list->Get(0));  // fade type 3
  m.player->LoadB(list, list->Get(1));
  m.player->Fade(75);  // type 3 at 25: A 50, B 100
  m.Tick();
  EXPECT_EQ(std::pair(m.player->DeckADimmer(), m.player->DeckBDimmer()), std::pair(50, 100));
  EXPECT_EQ(m.Out(1), 100);  // set on A only: half
  EXPECT_EQ(m.Out(2), 80);
  EXPECT_EQ(m.Out(CH_SWITCH), 200);
  m.player->PrepareThis(true, list, list->Get(0));
  m.player->Fade(70);  // A 30, B 70: a switching type takes the higher value of both
  m.Tick();
  EXPECT_EQ(m.Out(CH_SWITCH), 200);
  m.player->Fade(100);  // A down: only B counts
  m.Tick();
  EXPECT_EQ(m.Out(CH_SWITCH), 100);

  TPlayerFixture d;
  AddScene(d.states, 0, 0, {{"Dim_1", 1, 200}, {"Dim_2", 1, 200}, {"Dim_2", 3, 0xFF}});
  d.AddList("L", {{0, 0, 0, 1, {{0, 0}}}});
  d.StartLive("L");
  d.player->SetDimmerMaster(50);
  d.Tick();
  EXPECT_EQ(d.Out(1), 100);
  EXPECT_EQ(d.Out(CH_SWITCH), 200);
  EXPECT_EQ(d.Out(CH_COLOR8), Dimmer8bits(0xFF, 50));
  EXPECT_NE(d.Out(CH_COLOR8), 0xFF * 50 / 100);
}

// The LED change goes once per new dominant scene, with its step's fade-in; the same first
// scene on the next step hands nothing; a dominant deck without scenes hands nothing.
TEST(SceneListPlayer, LedHandOver) {
  TPlayerFixture f;
  TState *s0 = AddScene(f.states, 0, 0, {{"Dim_1", 1, 10}});
  TState *s1 = AddScene(f.states, 0, 1, {{"Dim_1", 1, 20}});
  f.AddList("L", {{3, 2, 0, 1, {{0, 0}}}, {4, 2, 0, 1, {{0, 0}, {0, 1}}}, {6, 2, 0, 1, {{0, 1}}}});
  f.StartLive("L");
  f.Tick(0);
  ASSERT_EQ(f.ledChanges.size(), 1u);
  EXPECT_EQ(f.ledChanges[0], (std::pair<const TState *, int32_t>(s0, 3)));
  for (int step = 1; step <= 2; ++step) {
    f.player->GoForward(false, 0);
    f.RunWhile(lmGoForward);
    f.Tick();
  }
  ASSERT_EQ(f.ledChanges.size(), 2u);  // step 1's first scene is s0 again
  EXPECT_EQ(f.ledChanges[1], (std::pair<const TState *, int32_t>(s1, 6)));

  TPlayerFixture g;
  AddScene(g.states, 0, 1);
  const auto list = g.AddList("L", {{0, 0, 0, 1, {{9, 9}}}, {0, 0, 0, 1, {{0, 1}}}});
  g.player->LoadA(list, list->Get(0));  // its scene does not exist
  g.player->LoadB(list, list->Get(1));
  g.player->Fade(40);  // A 60, B 40
  g.Tick();
  EXPECT_TRUE(g.ledChanges.empty());
}

// Decks: the first 10 references of a step; a reference to an empty slot plays nothing and
// creates no scene; the later scene of a step wins a switching channel.
TEST(SceneListPlayer, Decks) {
  TPlayerFixture f;
  std::vector<std::pair<int, int>> twelve;
  for (int i = 0; i < 12; ++i) {
    AddScene(f.states, 1, i, {{"Dim_1", 1, i}});
    twelve.emplace_back(1, i);
  }
  AddScene(f.states, 0, 0, {{"Dim_2", 1, 50}});
  AddScene(f.states, 0, 1, {{"Dim_2", 1, 70}});
  const auto list = f.AddList("L", {{0, 0, 0, 1, twelve}, {0, 0, 0, 1, {{0, 1}, {5, 5}, {0, 0}}}});
  const int scenes = f.states.Count();
  f.player->LoadA(list, list->Get(0));
  EXPECT_EQ(f.player->DeckA()->Count(), 10);
  f.player->LoadB(list, list->Get(1));
  EXPECT_EQ(f.player->DeckB()->Count(), 2);
  EXPECT_EQ(f.states.Count(), scenes);
  EXPECT_EQ(f.states.Locate(5, 5), nullptr);
  f.player->DeckB()->Execute(0, false, false);
  EXPECT_EQ(f.player->DeckB()->FPO.channels[CH_SWITCH], 50);  // (0, 0) comes after (0, 1)
}

// Starting clamps the step; LoadNow during a transition loads nothing but still tells.
TEST(SceneListPlayer, StartAndLoadNow) {
  for (auto [index, expected] : {std::pair{99, 4}, {-3, 0}, {2, 2}}) {
    TPlayerFixture f;
    AddScene(f.states, 0, 0);
    const auto list = f.AddList("Five", std::vector<TStep>(5, TStep{0, 0, 0, 1, {{0, 0}}}));
    f.player->StartSceneList(f.lists, "five", index);
    EXPECT_EQ(f.player->DeckBSceneListItem(), list->Get(expected)) << index;
    EXPECT_EQ(f.player->DeckASceneListItem(), f.player->EmptySceneListItem());
  }
  TPlayerFixture f;
  AddScene(f.states, 0, 0);
  f.player->StartSceneList(f.lists, "missing", 0);
  EXPECT_EQ(f.player->DeckASceneListItem(), nullptr);
  const auto list = f.AddList("L", std::vector<TStep>(3, TStep{10, 10, 0, 1, {{0, 0}}}));
  f.StartLive("L");
  f.player->GoForward(false, 0);
  f.Tick();
  f.Tick();
  const int before = f.sceneChanges;
  const auto onA = f.player->DeckASceneListItem();
  EXPECT_FALSE(f.player->LoadNow(list, list->Get(2)));
  EXPECT_EQ(f.sceneChanges, before + 1);
  EXPECT_EQ(f.player->DeckASceneListItem(), onA);
}

// Bounds: nothing runs above nesting 10, the decks' scenes run one level deeper than the
// player; a list emptied during a transition stops the player at its end; a scene freed while
// it plays is forgotten.
TEST(SceneListPlayer, NestingEmptiedListsAndFreedScenes) {
  TPlayerFixture f;
  AddScene(f.states, 0, 0, {{"Dim_1", 1, 90}});
  const auto list = f.AddList("L", {{0, 0, 0, 1, {{0, 0}}}, {5, 0, 0, 1, {{0, 0}}}});
  f.StartLive("L");
  f.Tick(11);
  EXPECT_EQ(f.Out(1), -1);
  f.Tick(10);
  EXPECT_EQ(f.Out(1), 90);
  EXPECT_EQ(f.factory.log.lastNesting, 12);  // deck 11, playback's extra functions 12

  f.player->GoForward(false, 0);
  f.Tick();
  list->Clear();
  f.RunWhile(lmGoForward);
  EXPECT_EQ(f.player->ListMode(), lmNoChange);
  EXPECT_FALSE(f.player->DeckARunning());
  EXPECT_FALSE(f.player->DeckBRunning());
  f.Tick();
  EXPECT_EQ(f.Out(1), -1);

  TPlayerFixture g;
  AddScene(g.states, 0, 0, {{"Dim_1", 1, 90}});
  g.AddList("L", {{0, 0, 0, 1, {{0, 0}}}});
  g.StartLive("L");
  g.states.OnSceneFreed = [&](const TState *s) { g.player->ForgetScene(s); };
  g.states.RemoveScene(0, 0);
  g.Tick();
  EXPECT_EQ(g.Out(1), -1);
  EXPECT_EQ(g.player->DeckB()->Count(), 0);
}

// Times from a file: a negative fade or stop time counts as none (a cut, no countdown); times
// near the top of the integer range give a transition of that length whose levels stay 0..100.
TEST(SceneListPlayer, NegativeAndHugeTimes) {
  TPlayerFixture f;
  AddScene(f.states, 0, 0, {{"Dim_1", 1, 100}});
  AddScene(f.states, 0, 1, {{"Dim_1", 2, 100}});
  constexpr int32_t huge = 2147483647;
  f.AddList("L", {{-5, -7, -50, 1, {{0, 0}}}, {huge, 0, 0, 2, {{0, 1}}}});
  f.AddList("H", {{0, huge, 0, 1, {{0, 0}}}, {huge, 0, 0, 3, {{0, 1}}}});
  f.player->StartSceneList(f.lists, "L", 0);
  EXPECT_EQ(f.player->ListMode(), lmNoChange);  // a negative stop time starts no countdown
  f.player->GoForward(false, 0);
  EXPECT_EQ(f.RunWhile(lmGoForward).size(), 1u);  // a negative fade-in: a cut
  EXPECT_EQ(f.player->ListMode(), lmNoChange);

  for (const char *name : {"L", "H"}) {
    SCOPED_TRACE(name);
    f.player->StopAll();
    f.StartLive(name);
    f.player->GoForward(false, 0);
    const auto levels = f.RunWhile(lmGoForward, 50);
    EXPECT_EQ(levels.size(), 50u);
    EXPECT_EQ(f.player->ListMode(), lmGoForward);
    EXPECT_EQ(f.player->ForwardSteps(), huge);
    for (auto [a, b] : levels) {
      EXPECT_TRUE(a >= 0 && a <= 100 && b >= 0 && b <= 100) << a << " " << b;
    }
  }
}

// Run as the main window runs it (every command through an engine pause), the player loads the
// decks a command needs before the pause, where no tick sees them: no pause loads a scene's
// parts, and each command leaves the decks, the mode and the output as a player without pauses
// does. The commands: a start, a GO given while a loading is queued, the queued loading, GO
// back, a double click, a time-code load, the crossfader at its end, and a step of missing
// scenes.
TEST(SceneListPlayer, CommandsLoadTheirDecksBeforeTheirPause) {
  using TCommand = std::function<void(TPlayerFixture &, const TSceneListPtr &)>;
  const auto live = [](TPlayerFixture &f, const TSceneListPtr &) {
    f.StartLive("L");
    f.player->LoadQueuedStep();
  };
  struct TCase {
    const char *name;
    TCommand command;
  };
  const TCase cases[] = {
      {"start", [](TPlayerFixture &f, const TSceneListPtr &) { f.player->StartSceneList(f.lists, "L", 1); }},
      {"GO with a loading queued",
       [](TPlayerFixture &f, const TSceneListPtr &) {
         f.StartLive("L");
         f.player->GoForward(false, 0);
       }},
      {"the queued loading", live},
      {"GO back",
       [&](TPlayerFixture &f, const TSceneListPtr &list) {
         live(f, list);
         f.player->GoBack();
       }},
      {"double click",
       [&](TPlayerFixture &f, const TSceneListPtr &list) {
         live(f, list);
         f.player->LoadNow(list, list->Get(2));
       }},
      {"time code",
       [&](TPlayerFixture &f, const TSceneListPtr &list) {
         live(f, list);
         f.player->LoadNowAndGoForward(list, list->Get(3));
       }},
      {"crossfader at its end",
       [&](TPlayerFixture &f, const TSceneListPtr &list) {
         live(f, list);
         f.player->Fade(50);
         f.player->Fade(0);
       }},
      {"a step of missing scenes",
       [&](TPlayerFixture &f, const TSceneListPtr &list) {
         live(f, list);
         f.player->LoadNow(list, list->Get(4));
       }},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.name);
    TPlayerFixture paused, plain;
    for (TPlayerFixture *f : {&paused, &plain}) {
      AddScene(f->states, 0, 0, {{"Dim_1", 1, 10}});
      AddScene(f->states, 0, 1, {{"Dim_1", 1, 20}});
      AddScene(f->states, 0, 2, {{"Dim_1", 1, 30}});
      AddScene(f->states, 0, 3, {{"Dim_1", 1, 40}});
      AddScene(f->states, 1, 0, {{"Dim_1", 2, 50}});
    }
    QStringList &calls = paused.factory.log.calls;
    paused.player->RunPaused = [&calls](const std::function<void()> &change) {
      calls << "{";
      change();
      calls << "}";
    };
    const std::vector<TStep> steps = {{0, 0, 0, 1, {{0, 0}}},
                                      {0, 0, 0, 1, {{0, 1}}},
                                      {0, 0, 0, 1, {{0, 2}}},
                                      {0, 0, 0, 1, {{0, 3}, {1, 0}}},
                                      {0, 0, 0, 1, {{2, 5}, {3, 1}}}};
    const TSceneListPtr pausedList = paused.AddList("L", steps);
    const TSceneListPtr plainList = plain.AddList("L", steps);
    c.command(paused, pausedList);
    c.command(plain, plainList);

    int depth = 0;
    for (const QString &call : calls) {
      depth += call == "{" ? 1 : call == "}" ? -1 : 0;
      EXPECT_FALSE(depth > 0 && call != "{" && call != "}") << call.toStdString() << " inside a pause";
    }
    EXPECT_EQ(pausedList->IndexOf(paused.player->DeckASceneListItem().get()),
              plainList->IndexOf(plain.player->DeckASceneListItem().get()));
    EXPECT_EQ(pausedList->IndexOf(paused.player->DeckBSceneListItem().get()),
              plainList->IndexOf(plain.player->DeckBSceneListItem().get()));
    EXPECT_EQ(paused.player->ListMode(), plain.player->ListMode());
    EXPECT_EQ(paused.player->DeckADimmer(), plain.player->DeckADimmer());
    EXPECT_EQ(paused.player->DeckBDimmer(), plain.player->DeckBDimmer());
    EXPECT_EQ(paused.player->DeckA()->Count(), plain.player->DeckA()->Count());
    EXPECT_EQ(paused.player->DeckB()->Count(), plain.player->DeckB()->Count());
    for (int tick = 0; tick < 3; ++tick) {
      paused.Tick();
      plain.Tick();
      for (int ch = 1; ch <= 4; ++ch)
        EXPECT_EQ(paused.Out(ch), plain.Out(ch)) << "tick " << tick << " channel " << ch;
    }
  }
}
