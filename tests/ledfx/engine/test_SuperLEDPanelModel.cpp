// The LED panel's state without its widgets: the automatic crossfade, preset loads into decks,
// the load-next counter, the preset-list hand-over, the scene texts by mode, and the changes of
// the decks made beside the screen's thread and swapped in whole.
#include "common/WaitUntil.h"
#include "ledfx/engine/LedEffectBatch.h"
#include "ledfx/engine/SuperFastColorChanger.h"
#include "ledfx/engine/SuperFastEffect.h"
#include "ledfx/engine/SuperFastEffectController.h"
#include "ledfx/engine/SuperLEDPanelModel.h"
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace {

struct PanelFixture {
  TSuperFastColorChanger colours;
  TRandomGenerator random{11};
  TSuperFastEffectController c{8, 4, &colours, nullptr, &random};
  TSuperLEDPanelModel model{c};

  // A preset per name whose left deck crossfader names it (its value + 1).
  void Presets(const QStringList &names) {
    for (int i = 0; i < names.size(); ++i) {
      c.MixerL().SetCrossfaderPosition(i + 1);
      ASSERT_TRUE(c.SavePreset(names[i], true));
    }
    c.MixerL().SetCrossfaderPosition(0);
  }
  int Ticks(int max) {
    int n = 0;
    while (model.CrossfaderAuto() && n < max) {
      model.Render(false, false);
      ++n;
    }
    return n;
  }
};

TEST(SuperLEDPanelModel, TheAutomaticCrossfadeSweepsInTheSetTime) {
  struct Case {
    int32_t ms;
    int32_t start;
    int ticksMin, ticksMax;
    int32_t end;
  };
  // A time of 0 ms jumps in one tick; 10,000 ms sweeps 254 steps at 1.02 a tick; 500 ms at 20.4 a tick.
  const Case cases[] = {{0, -127, 1, 1, 127}, {0, 40, 1, 1, -127}, {10000, -127, 248, 250, 127},
                        {500, 0, 7, 7, 127}, {-50, 127, 1, 1, -127}, {20000, 127, 248, 250, -127}};
  for (const Case &k : cases) {
    PanelFixture f;
    f.model.SetCrossfadeDuration(k.ms);
    EXPECT_EQ(f.model.GetCrossfadeDuration(), std::clamp(k.ms, 0, 10000));
    f.c.Mixer().SetCrossfaderPosition(k.start);
    // New content goes to the deck the master hides; the fade runs towards it.
    EXPECT_EQ(f.model.StartAutoCrossfade(), k.start > 0) << k.ms;
    const int ticks = f.Ticks(1000);
    EXPECT_GE(ticks, k.ticksMin) << k.ms << " from " << k.start;
    EXPECT_LE(ticks, k.ticksMax) << k.ms << " from " << k.start;
    EXPECT_EQ(f.model.MasterCrossfader(), k.end);
    EXPECT_FALSE(f.model.CrossfaderAuto());
  }
}

TEST(SuperLEDPanelModel, TakingTheMasterStopsTheFadeWhereItIs) {
  PanelFixture f;
  f.model.SetCrossfadeDuration(10000);
  f.c.Mixer().SetCrossfaderPosition(-127);
  f.model.StartAutoCrossfade();
  for (int i = 0; i < 10; ++i)
    f.model.Render(false, false);
  const int32_t at = f.model.MasterCrossfader();
  EXPECT_GT(at, -127);
  f.model.StopAutoCrossfade();
  for (int i = 0; i < 10; ++i)
    f.model.Render(false, false);
  EXPECT_EQ(f.model.MasterCrossfader(), at);
}

TEST(SuperLEDPanelModel, LoadsGoToTheChosenOrHiddenDeck) {
  PanelFixture f;
  f.Presets({"One", "Two"});
  // Automatic at +40: the left deck, fading down; at 0 the right deck, fading up.
  f.c.Mixer().SetCrossfaderPosition(40);
  EXPECT_TRUE(f.model.Load(QStringLiteral("two"), false, true));
  EXPECT_EQ(f.c.MixerL().CrossfaderPosition(), 2);
  EXPECT_EQ(f.model.CrossfaderDirection(), -1);
  f.Ticks(100);
  EXPECT_EQ(f.model.MasterCrossfader(), -127);
  f.c.Mixer().SetCrossfaderPosition(0);
  EXPECT_FALSE(f.model.Load(QStringLiteral("One"), true, true));
  EXPECT_EQ(f.c.MixerR().CrossfaderPosition(), 1);
  EXPECT_EQ(f.model.CrossfaderDirection(), 1);
  // A plain load at +127 leaves the master where it is.
  f.model.StopAutoCrossfade();
  f.c.Mixer().SetCrossfaderPosition(127);
  EXPECT_TRUE(f.model.Load(QStringLiteral("Two"), true, false));
  EXPECT_FALSE(f.model.CrossfaderAuto());
  f.model.Render(false, false);
  EXPECT_EQ(f.model.MasterCrossfader(), 127);
  // Nothing selected: nothing loaded.
  f.c.MixerL().SetCrossfaderPosition(-5);
  f.model.Load(QString(), true, false);
  EXPECT_EQ(f.c.MixerL().CrossfaderPosition(), -5);
}

TEST(SuperLEDPanelModel, LoadNextWrapsAndAdvancesOnAnEmptyList) {
  PanelFixture f;
  f.model.LoadNextPresetInTick(true);
  f.model.LoadNextPresetInTick(true);
  EXPECT_EQ(f.model.NextPresetIndex(), 1); // wrapped to 0 each time, then advanced
  EXPECT_EQ(f.c.MixerL().CrossfaderPosition(), 0);
  f.Presets({"A", "B", "C"});
  f.model.ResetPresetCounter();
  std::vector<int32_t> loaded;
  for (int i = 0; i < 5; ++i) {
    f.model.LoadNextPresetInTick(true);
    loaded.push_back(f.c.MixerL().CrossfaderPosition() - 1);
  }
  EXPECT_EQ(loaded, (std::vector<int32_t>{0, 1, 2, 0, 1}));
  // By name from the tick: with an automatic crossfade into the hidden deck, any letter case.
  f.c.Mixer().SetCrossfaderPosition(0);
  f.model.LoadPresetByNameInTick(QStringLiteral("c"));
  EXPECT_EQ(f.c.MixerR().CrossfaderPosition(), 3);
  EXPECT_TRUE(f.model.CrossfaderAuto());
  f.model.LoadPresetByNameInTick(QStringLiteral("nope"));
  EXPECT_EQ(f.c.MixerR().CrossfaderPosition(), 3);
}

TEST(SuperLEDPanelModel, APlayingListHandsItsPresetToTheInterfaceThread) {
  PanelFixture f;
  f.Presets({"A", "B"});
  TSuperFastPresetList &list = f.c.PresetLists().AddPresetList(QStringLiteral("Show"));
  list.AddSuperFastPreset(QStringLiteral("B"), 2);
  list.AddSuperFastPreset(QStringLiteral("A"), 2);
  const uint32_t serial = f.model.ChangeSerial();
  f.c.SetExecutePresetList(true);
  f.c.SetExecutePresetListName(QStringLiteral("Show"));
  EXPECT_NE(f.model.ChangeSerial(), serial); // the panel's button follows
  QString name;
  EXPECT_FALSE(f.model.TakePendingPreset(name));
  f.model.Render(false, false);
  // The tick loads nothing itself.
  EXPECT_EQ(f.c.MixerR().CrossfaderPosition(), 0);
  ASSERT_TRUE(f.model.TakePendingPreset(name));
  EXPECT_EQ(name, QStringLiteral("B"));
  EXPECT_FALSE(f.model.TakePendingPreset(name));
}

// Presets Alpha and Beta, and a list playing them for one cycle each.
void PlayAlphaBeta(PanelFixture &f) {
  f.Presets({"Alpha", "Beta"});
  TSuperFastPresetList &list = f.c.PresetLists().AddPresetList(QStringLiteral("Show"));
  list.AddSuperFastPreset(QStringLiteral("Alpha"), 1);
  list.AddSuperFastPreset(QStringLiteral("Beta"), 1);
  f.c.SetExecutePresetList(true);
  f.c.SetExecutePresetListName(QStringLiteral("Show"));
}

// The hand-over takes no lock: a newer name replaces one not taken yet, and a tick thread that
// keeps handing names over while the interface thread takes them never gives a torn or stale one.
TEST(SuperLEDPanelModel, PresetNamesCrossThreadsWithoutALock) {
  PanelFixture f;
  PlayAlphaBeta(f);
  QString name;
  // The first tick asks for Alpha, the next for Beta (entries of one cycle) before any is taken.
  f.model.Render(false, false);
  f.model.Render(false, false);
  ASSERT_TRUE(f.model.TakePendingPreset(name));
  EXPECT_EQ(name, QStringLiteral("Beta"));
  EXPECT_FALSE(f.model.HasPendingPreset());
  f.model.Render(false, false);
  ASSERT_TRUE(f.model.HasPendingPreset());
  f.model.ResetAll();
  EXPECT_FALSE(f.model.HasPendingPreset());

  PanelFixture g;
  PlayAlphaBeta(g);
  std::atomic<bool> done{false};
  std::thread tick([&] {
    for (int i = 0; i < 20000; ++i)
      g.model.Render(false, false);
    done = true;
  });
  int taken = 0, wrong = 0;
  WaitUntil(
      [&] {
        if (g.model.TakePendingPreset(name)) {
          ++taken;
          if (name != QStringLiteral("Alpha") && name != QStringLiteral("Beta"))
            ++wrong;
        }
        return done.load() && !g.model.HasPendingPreset();
      },
      std::chrono::seconds(30), "the ticks' end with every preset asked for taken");
  tick.join();
  EXPECT_GT(taken, 0);
  EXPECT_EQ(wrong, 0);
}

TEST(SuperLEDPanelModel, ScenesComeBackByModeOnlyWhileSynced) {
  PanelFixture f;
  f.model.SetConfigFromScene(QStringLiteral("\"CrossfadeDuration=1500\",\"MLMixerCrossfaderPosition=-9\","));
  EXPECT_EQ(f.model.GetCrossfadeDuration(), 1500);
  EXPECT_EQ(f.c.MixerL().CrossfaderPosition(), -9);
  // The crossfade entry: letters or a number that overruns the window give 500.
  for (const char *text : {"\"CrossfadeDuration=abc\",", "\"CrossfadeDuration=123456789012\","}) {
    f.model.SetCrossfadeDuration(1500);
    f.model.SetConfigFromScene(QLatin1String(text));
    EXPECT_EQ(f.model.GetCrossfadeDuration(), 500) << text;
  }
  // A deck text goes to the hidden deck with an automatic crossfade.
  f.c.Mixer().SetCrossfaderPosition(0);
  f.model.SetConfigFromSceneLeftRight(QStringLiteral("\"MixerCrossfaderPosition=66\""));
  EXPECT_EQ(f.c.MixerR().CrossfaderPosition(), 66);
  EXPECT_TRUE(f.model.CrossfaderAuto());
  // Scene SYNC up: nothing changes.
  f.model.SceneSync = false;
  f.c.PresetLists().AddPresetList(QStringLiteral("L"));
  const QString before = f.c.GetConfigForScene();
  f.model.SetConfigFromScene(QStringLiteral("\"CrossfadeDuration=900\",\"MLMixerCrossfaderPosition=50\","));
  f.model.SetConfigFromSceneLeftRight(QStringLiteral("\"MixerCrossfaderPosition=1\""));
  f.model.SetConfigFromScenePresetList(QStringLiteral("\"CrossfadeDuration=700\",\"PresetList=L\""));
  EXPECT_EQ(f.c.GetConfigForScene(), before);
  EXPECT_EQ(f.model.GetCrossfadeDuration(), 500);
  EXPECT_FALSE(f.c.ExecutePresetList());
  f.model.SceneSync = true;
  f.model.SetConfigFromScenePresetList(QStringLiteral("\"CrossfadeDuration=700\",\"PresetList=L\""));
  EXPECT_EQ(f.model.GetCrossfadeDuration(), 700);
  EXPECT_TRUE(f.c.ExecutePresetList());
  // The texts it stores.
  EXPECT_EQ(f.model.GetSuggestionForSceneSave(), 3);
  EXPECT_EQ(f.model.GetConfigForSceneMode(3), QStringLiteral("\"CrossfadeDuration=700\",\"PresetList=L\""));
  EXPECT_TRUE(f.model.GetConfigForSceneMode(0).startsWith(QLatin1String("\"CrossfadeDuration=700\",\"MLMixer")));
}

TEST(SuperLEDPanelModel, ANewShowClearsPresetsListsAndFaders) {
  PanelFixture f;
  f.Presets({"A"});
  f.c.PresetLists().AddPresetList(QStringLiteral("L"));
  f.c.MixerL().SetCrossfaderPosition(20);
  f.c.MixerR().SetMixerSpeed(-10);
  f.c.Mixer().SetCrossfaderPosition(-60);
  f.model.SetCrossfadeDuration(3000);
  f.model.LoadNextPresetInTick(true);
  f.model.ResetAll();
  EXPECT_TRUE(f.c.LEDPresetsNames().isEmpty());
  EXPECT_EQ(f.c.PresetLists().Count(), 0);
  EXPECT_EQ(f.c.MixerL().CrossfaderPosition(), 0);
  EXPECT_EQ(f.c.MixerR().MixerSpeed(), 0);
  EXPECT_EQ(f.model.MasterCrossfader(), 0);
  EXPECT_EQ(f.model.GetCrossfadeDuration(), 500);
  EXPECT_EQ(f.model.NextPresetIndex(), 0);
}

// The desk's runners of deck changes, driven by the case: what is made beside the screen's thread
// waits for MakeAll, what is swapped in waits for SwapAll.
struct THandRunners {
  std::vector<std::pair<std::function<void()>, std::function<void()>>> Making, Swaps;
  TLedDeckRunners Runners() {
    TLedDeckRunners r;
    r.Beside = [this](std::function<void()> work, std::function<void()> then) {
      Making.emplace_back(std::move(work), std::move(then));
    };
    r.Swap = [this](std::function<void()> swap, std::function<void()> after) {
      Swaps.emplace_back(std::move(swap), std::move(after));
    };
    return r;
  }
  void MakeAll() {
    auto making = std::exchange(Making, {});
    for (auto &[work, then] : making) {
      work();
      then();
    }
  }
  void SwapAll() {
    auto swaps = std::exchange(Swaps, {});
    for (auto &[swap, after] : swaps) {
      swap();
      after();
    }
  }
};

// A scene's text of mode 0: every slot on the effect, the left deck's crossfader at `left`.
QString AllDecks(int effectId, int left = 0) {
  QString text = QStringLiteral("\"CrossfadeDuration=%1\",\"MLMixerCrossfaderPosition=%2\",").arg(100 + effectId).arg(left);
  for (const char *slot : {"MLL", "MLR", "MRL", "MRR"})
    text += QStringLiteral("\"%1EffectId=%2\",").arg(QLatin1String(slot)).arg(effectId);
  return text;
}

TEST(SuperLEDPanelModel, ADeckChangeComesInWholeOnceItsEffectsAreMadeAndTheOldOnesRenderUntilThen) {
  PanelFixture f;
  THandRunners hands;
  f.model.SetDeckRunners(hands.Runners());
  const TLedSlotFigures &figures = LedSlotFigures();
  const uint64_t inCycle = figures.MadeInCycle.load();
  const int outstanding = TLedEffectBatch::Outstanding();

  // Nothing changes until the effects are made and swapped in; meanwhile the change counts.
  f.model.SetConfigFromScene(AllDecks(6, -9));
  EXPECT_EQ(TLedEffectBatch::Outstanding(), outstanding + 1);
  ASSERT_EQ(hands.Making.size(), 1u);
  hands.MakeAll();
  EXPECT_EQ(f.c.ContainerLL().EffectId(), 0);
  EXPECT_EQ(f.c.MixerL().CrossfaderPosition(), 0);
  ASSERT_EQ(hands.Swaps.size(), 1u);
  hands.SwapAll();
  for (const TSuperFastEffectContainer *slot : f.c.Containers()) {
    EXPECT_EQ(slot->EffectId(), 6);
    EXPECT_TRUE(slot->Effect());
  }
  EXPECT_EQ(f.c.MixerL().CrossfaderPosition(), -9);
  EXPECT_EQ(f.model.GetCrossfadeDuration(), 106);
  EXPECT_EQ(f.model.DeckChangesTaken(), 1u);
  EXPECT_EQ(TLedEffectBatch::Outstanding(), outstanding);

  // The same effects with the same parameters: nothing is made, the frames start again.
  TSuperFastEffect *scroll = f.c.ContainerLL().Effect();
  scroll->ChangeNow = false;
  f.model.SetConfigFromScene(AllDecks(6, -9));
  EXPECT_TRUE(hands.Making.empty());
  hands.SwapAll();
  EXPECT_EQ(f.c.ContainerLL().Effect(), scroll);
  EXPECT_TRUE(scroll->ChangeNow);

  // Another effect: the decks render the old one until the new one is swapped in.
  f.model.SetConfigFromScene(AllDecks(3));
  hands.MakeAll();
  EXPECT_EQ(f.c.ContainerLL().Effect(), scroll);
  f.model.Render(false, false);
  hands.SwapAll();
  EXPECT_EQ(f.c.ContainerLL().EffectId(), 3);
  EXPECT_NE(f.c.ContainerLL().Effect(), scroll);

  // Changes are taken in turn; a scene's whole configuration takes the place of those still
  // waiting (the preset load), not of the one being made.
  f.Presets({"A"});
  const uint64_t taken = f.model.DeckChangesTaken();
  f.model.SetConfigFromScene(AllDecks(6));
  f.model.Load(QStringLiteral("A"), true, false);
  f.model.SetConfigFromScene(AllDecks(4, 7));
  EXPECT_EQ(f.model.DeckChangesWaiting(), 2);
  for (int round = 0; round < 2; ++round) {
    hands.MakeAll();
    hands.SwapAll();
  }
  EXPECT_EQ(f.model.DeckChangesTaken() - taken, 2u);
  EXPECT_EQ(f.c.ContainerLL().EffectId(), 4);
  EXPECT_EQ(f.c.MixerL().CrossfaderPosition(), 7);

  // The decks turned off meanwhile: the change asked for before is not taken after it.
  f.model.SetConfigFromScene(AllDecks(6));
  hands.MakeAll();
  f.c.ResetAll();
  hands.SwapAll();
  EXPECT_EQ(f.c.ContainerLL().EffectId(), 0);
  EXPECT_EQ(f.model.DeckChangesWaiting(), 0);
  // A change asked for after the reset is taken, also one that makes nothing (a preset list).
  f.c.PresetLists().AddPresetList(QStringLiteral("L")).AddSuperFastPreset(QStringLiteral("A"), 5);
  f.model.SetConfigFromScenePresetList(QStringLiteral("\"CrossfadeDuration=700\",\"PresetList=L\""));
  EXPECT_FALSE(f.c.ExecutePresetList());
  EXPECT_TRUE(hands.Making.empty());
  hands.SwapAll();
  EXPECT_TRUE(f.c.ExecutePresetList());
  EXPECT_EQ(f.model.GetCrossfadeDuration(), 700);

  // The canvas resized meanwhile: the change is made again at the new size, then taken.
  f.model.SetConfigFromScene(AllDecks(6));
  hands.MakeAll();
  f.c.ResizeWithParameters(16, 8);
  hands.SwapAll();
  EXPECT_EQ(f.c.ContainerLL().EffectId(), 0);
  hands.MakeAll();
  hands.SwapAll();
  EXPECT_EQ(f.c.ContainerLL().EffectId(), 6);
  ASSERT_TRUE(f.c.ContainerLL().Effect());
  EXPECT_EQ(f.c.ContainerLL().Effect()->Width(), 16);
  EXPECT_EQ(TLedEffectBatch::Outstanding(), outstanding);
  EXPECT_EQ(figures.MadeInCycle.load(), inCycle);
}

TEST(SuperFastEffectController, RenamingAPresetRenamesItInThePresetLists) {
  PanelFixture f;
  f.Presets({"Intro", "Drop"});
  f.c.PresetLists().AddPresetList(QStringLiteral("L")).AddSuperFastPreset(QStringLiteral("intro"), 5);
  ASSERT_TRUE(f.c.RenamePreset(0, QStringLiteral("Opening")));
  EXPECT_EQ(f.c.LEDPresetsNames(), (QStringList{"Opening", "Drop"}));
  EXPECT_EQ(f.c.PresetLists().Item(0).Items[0], (TSuperFastPresetListItem{QStringLiteral("Opening"), 5}));
  EXPECT_FALSE(f.c.RenamePreset(2, QStringLiteral("X")));
}

} // namespace
