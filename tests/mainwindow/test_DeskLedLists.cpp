// Scene lists whose steps run LED effects, in the running desk: every command of a list (GO, GO
// back, a step picked, a time-code load, the list started again while it plays) lights, from its
// step's look on, the groups a fresh recall of that step's scene lights, keeps every group it keeps
// lit on the way, never stays in its transition, and tells the operator while a GO waits for its
// step's effects; what fits for two steps does not depend on the render threads; and a recall sent
// at a GO is answered without an effect made on the screen's thread.
//
// The shows: wizard groups of two RGB pars each (tests/common/LedRoomCases.h), scenes A and B with
// an effect on every group, the list "L" cutting from A to B and back. The output cycle waits for
// its renders only up to their share of the period, as in the program, and the ticks run beside
// the screen's thread as the output timer's do (the LED effects are made meanwhile).

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTcpSocket>

#include <functional>
#include <initializer_list>
#include <vector>

#include "common/DeskHarness.h"
#include "common/DeskRemotes.h"
#include "common/LedRoomCases.h"
#include "common/WaitUntil.h"
#include "interfaces/NetTestUtil.h"
#include "ledfx/engine/LedEffectBatch.h"
#include "ledfx/engine/LedEffectBudget.h"
#include "ledfx/engine/LedEffectRoom.h"
#include "ledfx/engine/LedRenderPool.h"
#include "ledfx/engine/LedWorkCanvases.h"
#include "mainwindow/MainLedHandOver.h"
#include "mainwindow/frMain.h"
#include "remote/classOS2L.h"
#include "remote/frWebServer.h"
#include "scenes/classSceneListController.h"
#include "scenes/classSceneLists.h"
#include "scenes/classState.h"
#include "scenes/frSceneList.h"
#include "ui/language.h"

using namespace ledcases;

namespace {

// Which of the first `groups` groups are lit on the wire of one tick run beside the screen's thread.
std::vector<bool> TickLit(TDeskHarness &desk, int groups) {
  desk.TickBeside();
  const std::vector<int> channels = desk.Channels(0, groups * 6);
  desk.Pool().Clear();
  std::vector<bool> lit(size_t(groups), false);
  for (int g = 0; g < groups; ++g)
    for (int c = 0; c < 6; ++c)
      lit[size_t(g)] = lit[size_t(g)] || channels[size_t(g * 6 + c)] > 0;
  return lit;
}

// The groups a scene lights when it is recalled by its button from a dark desk (the scene "Dark"
// recalled first, and what it let go freed).
std::vector<bool> FreshLook(TDeskHarness &desk, int scene, int darkScene, int groups) {
  DeskClickScene(desk.Main(), darkScene);
  Settle(desk, 500);
  DeskClickScene(desk.Main(), scene);
  Settle(desk, 800);
  return LitGroups(desk, groups);
}

// The step that plays, as the player has it.
TSceneListItemPtr LiveStep(const TSceneListController &player) {
  return player.FadeAtoB() ? player.DeckASceneListItem() : player.DeckBSceneListItem();
}

// The scene of the first item of a step (page 0).
int SceneOf(const TSceneListItemPtr &step) {
  return step && step->Count() > 0 ? step->Scenes[0].FSceneIndex : -1;
}

}  // namespace

// The list between the two scenes, played by every command an operator has: ten GOs, a GO back, a
// step picked in the grid and brought in, a time-code load, and the list started again by OS2L
// while it plays, at two steps. On an area where the steps fit beside each other (the next step is
// made ahead), and on one where a step has more effects than fit at all (each GO makes room with
// the outgoing look held): from each command's step on the wire on, its groups are those a fresh
// recall of its scene lights; no group lit before a command and lit by its step is mapped dark on
// the way; every command comes to rest (no transition left running); a GO that waits for its
// effects is shown in the list window's status and in the message line, and taken back once the
// step is on. The cycle never waits for a render, nor makes or frees an effect; no effect is made
// on the screen's thread and no window opens.
TEST(DeskLedLists, EveryCommandOfAListLightsWhatItsStepFits) {
  struct TCase {
    int side, groups, effectId;
  };
  // Fixed colours on 1500 x 1500 (made and drawn in a fraction of a plasma's time): two more
  // groups than fit there at all (0: counted from the budget).
#ifdef VELTRANO_TSAN_BUILD
  // The thread checker's build makes and draws a 1500 x 1500 step many times slower: its fifteen
  // commands take minutes there, and a command's wait runs into its deadline. It checks the list's
  // threads on the smaller area; the larger one runs in every other build.
  const std::initializer_list<TCase> cases = {TCase{800, 2, 3}};
#else
  const std::initializer_list<TCase> cases = {TCase{800, 2, 3}, TCase{1500, 0, 1}};
#endif
  for (TCase c : cases) {
    SCOPED_TRACE(c.side);
    if (c.groups == 0)
      c.groups = FittingWizards(c.side, c.effectId) + 2;
    constexpr int DARK = 2;
    TDeskHarness desk(BoundedLedDesk());
    desk.OpenShowXml(ListShow(c.groups, c.side, c.effectId, Scene(DARK, "Dark", QString())));
    TfrmMain &main = desk.Main();
    TSceneListController &player = *main.SceneListPlayer;
    const std::vector<bool> fresh[2] = {FreshLook(desk, 0, DARK, c.groups), FreshLook(desk, 1, DARK, c.groups)};
    DeskClickScene(main, DARK);
    Settle(desk, 500);
    ASSERT_GT(Count(fresh[0]), 0);
    if (c.side == 1500) {
      ASSERT_LT(Count(fresh[0]), c.groups) << "a step has more effects than fit";
    }

    TDeskRemotesOpen remotes(main, TestLoopback(31), TDeskRemotesOpen::OS2L);
    QTcpSocket dj;
    dj.connectToHost(remotes.ip, main.OS2LServer->ServerPort());
    ASSERT_TRUE(WaitUntil([&] { return dj.state() == QAbstractSocket::ConnectedState; }, std::chrono::seconds(20),
                          "the OS2L server to take the DJ program's connection", TWaitBy::RunningEvents));
    TfrmSceneList &window = ShowListWindowOnFirstList(desk);
    ASSERT_TRUE(window.lstLists->item(0));
    const TSceneListPtr list = main.SceneLists->GetByName(QStringLiteral("L"));
    ASSERT_TRUE(list);

    const TLedHandOverCounts before = TLedHandOverCounts::Now();
    const TLedSlotFigures &figures = LedSlotFigures();
    const uint64_t onScreen = figures.MadeOnScreenThread.load();
    std::vector<bool> lit(size_t(c.groups), false);
    int statusShown = 0, noticeShown = 0;
    const QString waitsStatus = lSceneListStatusGoWaitsForLed, waitsNotice = lLedGoWaitsForEffects;
    const auto noticeStands = [&] {
      const QStringList notices = main.MessageLineNotices();
      return notices.contains(waitsNotice);
    };
    // Ticks, the wire's groups kept, until done.
    const auto tickUntil = [&](const std::function<bool()> &done, const char *what) {
      return WaitUntil(
          [&] {
            lit = TickLit(desk, c.groups);
            return done();
          },
          std::chrono::seconds(60), what);
    };
    const auto command = [&](const char *what, const std::function<void()> &run, bool newStep) {
      SCOPED_TRACE(what);
      const TSceneListItemPtr liveBefore = LiveStep(player);
      const std::vector<bool> litBefore = lit;
      run();
      EXPECT_FALSE(AMessageWindowIsOpen());
      // Each tick's wire until the list is at rest with its step's effects made.
      std::vector<std::vector<bool>> wire;
      ASSERT_TRUE(WaitUntil(
          [&] {
            wire.push_back(TickLit(desk, c.groups));
            statusShown += window.lbStatus->text() == waitsStatus ? 1 : 0;
            noticeShown += noticeStands() ? 1 : 0;
            return ListAtRest(player);
          },
          std::chrono::seconds(60), "the list at rest after the command"));
      for (int t = 0; t < 5; ++t)
        wire.push_back(TickLit(desk, c.groups));
      lit = wire.back();
      const TSceneListItemPtr live = LiveStep(player);
      if (newStep) {
        EXPECT_NE(live, liveBefore) << "another step plays";
      }
      const int scene = SceneOf(live);
      ASSERT_TRUE(scene == 0 || scene == 1);
      EXPECT_EQ(lit, fresh[scene]) << "the step lights what a fresh recall of its scene lights";
      // Kept: lit before the command and by its step.
      int dark = 0;
      for (const std::vector<bool> &tick : wire)
        for (int g = 0; g < c.groups; ++g)
          dark += litBefore[size_t(g)] && lit[size_t(g)] && !tick[size_t(g)] ? 1 : 0;
      EXPECT_EQ(dark, 0) << "groups lit before the command and by its step mapped dark on the way";
      EXPECT_NE(window.lbStatus->text(), waitsStatus) << "taken back once the step is on";
      EXPECT_FALSE(noticeStands()) << "taken back once the step is on";
    };
    command("start", [&] { ClickCentre(window.btGoF); }, true);
    for (int go = 0; go < 10; ++go)
      command("GO", [&] { ClickCentre(window.btGoF); }, true);
    command("GO back", [&] { ClickCentre(window.btGoB); }, true);
    const auto otherStep = [&] { return list->IndexOf(LiveStep(player).get()) == 0 ? 1 : 0; };
    command("pick", [&] {
      PickInGrid(window, otherStep());
      ClickCentre(window.btGoF);
    }, true);
    command("time-code load", [&] {
      if (!window.btTimecode->isChecked())
        ClickCentre(window.btTimecode);
      window.OnMTCNewFrameEvent(list->Get(otherStep())->FTimeForTC);
      ASSERT_TRUE(tickUntil([&] { return player.ListMode() != lmNoChange; }, "the time code to load the step"));
    }, true);
    ClickCentre(window.btTimecode);
    // Another step than the one playing, then the one playing.
    for (int restart = 0; restart < 2; ++restart) {
      const int step = restart == 0 ? otherStep() + 1 : list->IndexOf(LiveStep(player).get()) + 1;
      command("restart by OS2L", [&] {
        const uint64_t starts = player.Starts();
        dj.write(QStringLiteral(R"({"evt":"btn","name":"SL:L:%1","state":"on"})").arg(step).toUtf8());
        dj.flush();
        ASSERT_TRUE(tickUntil([&] { return player.Starts() != starts; }, "the OS2L start to reach the list"));
      }, false);
      EXPECT_EQ(LiveStep(player), list->Get(step - 1)) << "the list plays from the step started";
    }
    if (c.side == 1500) {
      EXPECT_GT(statusShown, 0) << "a GO that waited for its effects was shown in the list window";
      EXPECT_GT(noticeShown, 0) << "a GO that waited for its effects was shown in the message line";
    }
    TLedHandOverCounts::Now().ExpectNoneSince(before);
    EXPECT_EQ(figures.MadeOnScreenThread.load() - onScreen, 0u) << "effects made on the screen's thread";
    EXPECT_TRUE(desk.Messages.messages.isEmpty()) << desk.Messages.messages.join('\n').toStdString();
    window.hide();
  }
}

// Two steps of twenty plasma wizards on 800 x 800, the list started and its first step in: the
// budget admits the same effects whether one render thread or eight render them (the drawing
// surfaces the renders borrow are a fixed few, whatever the cores), both steps fit beside each
// other, and the surfaces made are those the budget counts.
TEST(DeskLedLists, WhatFitsForTwoStepsIsTheSameWithOneAndWithEightRenderThreads) {
  constexpr int GROUPS = 20, SIDE = 800;
  TLedRenderPool &pool = TLedRenderPool::Instance();
  const int threadsBefore = pool.Threads();
  std::vector<int> admitted;
  for (int threads : {1, 8}) {
    SCOPED_TRACE(threads);
    pool.SetThreads(threads);
    {
      TDeskHarness desk(BoundedLedDesk());
      desk.OpenShowXml(ListShow(GROUPS, SIDE));
      TfrmMain &main = desk.Main();
      TfrmSceneList &window = ShowListWindowOnFirstList(desk);
      ClickCentre(window.btGoF);
      int dark = 0;
      ASSERT_TRUE(TickLitUntil(desk, GROUPS, [&] { return ListAtRest(*main.SceneListPlayer); }, dark, kUntilMade));
      Settle(desk, 300);
      const TLedEffectBudget &budget = TLedEffectBudget::Instance();
      admitted.push_back(budget.Admitted());
      EXPECT_EQ(LedEffectRoom::Waiting(), 0) << "nothing waits for room";
      EXPECT_EQ(Count(LitGroups(desk, GROUPS)), GROUPS);
      EXPECT_LE(budget.Engine().Bytes + budget.Used().Bytes, budget.Bound().Bytes);
      EXPECT_LE(TLedLentSurfaces::Instance().CountOf(SIDE, SIDE), LedSurfaceRenders())
          << "the surfaces made are those the budget counts";
      window.hide();
    }
  }
  pool.SetThreads(threadsBefore);
  ASSERT_EQ(admitted.size(), 2u);
  EXPECT_EQ(admitted[0], admitted[1]) << "what fits depends on the render threads";
  EXPECT_GE(admitted[0], 2 * GROUPS) << "both steps fit beside each other";
}

// A web recall of a scene on other groups sent at the moment of a GO: the remote is answered, the
// scene's effects and the step's are made beside the screen's thread (none on it), and both looks
// come on the wire.
TEST(DeskLedLists, ARecallAtAGoIsAnsweredWithNoEffectMadeOnTheScreensThread) {
  constexpr int GROUPS = 2, SIDE = 400, OTHER = 2;
  TDeskHarness desk(BoundedLedDesk());
  desk.OpenShowXml(ListShow(GROUPS, SIDE, 3, Scene(OTHER, "P", GroupWizards(GROUPS, 2 * GROUPS, 3)), GROUPS));
  TfrmMain &main = desk.Main();
  TDeskRemotesOpen remotes(main, TestLoopback(32), TDeskRemotesOpen::Web);
  ASSERT_TRUE(main.webServer && main.webServer->GetActive());
  TfrmSceneList &window = ShowListWindowOnFirstList(desk);
  TSceneListController &player = *main.SceneListPlayer;
  ClickCentre(window.btGoF);
  int dark = 0;
  ASSERT_TRUE(TickLitUntil(desk, GROUPS, [&] { return ListAtRest(player); }, dark, kUntilMade));
  const TLedHandOverCounts before = TLedHandOverCounts::Now();
  const TLedSlotFigures &figures = LedSlotFigures();
  const uint64_t made = figures.Made.load(), onScreen = figures.MadeOnScreenThread.load();
  const TSceneListItemPtr liveBefore = LiveStep(player);
  ClickCentre(window.btGoF);
  EXPECT_EQ(DeskWebRemoteGet(remotes.ip, main.webServer->ServerPort(), "/services/edmx_change_scene/0/2",
                             main.webServer->AccessKey()),
            R"({"data":["OK"]})");
  ASSERT_TRUE(WaitUntil(
      [&] {
        desk.TickBeside();
        return ListAtRest(player) && main.wSelectedState && main.wSelectedState->stateIndex == OTHER;
      },
      std::chrono::seconds(60), "the GO and the recall done"));
  EXPECT_NE(LiveStep(player), liveBefore);
  Settle(desk, 300);
  EXPECT_EQ(Count(LitGroups(desk, 2 * GROUPS)), 2 * GROUPS) << "the step's groups and the scene's";
  EXPECT_GE(figures.Made.load() - made, uint64_t(GROUPS)) << "the scene's effects were made";
  EXPECT_EQ(figures.MadeOnScreenThread.load() - onScreen, 0u) << "effects made on the screen's thread";
  TLedHandOverCounts::Now().ExpectNoneSince(before);
  window.hide();
}
