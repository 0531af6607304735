// The room of the LED effect budget in the running desk: a scene list between matrix scenes lights
// every step it plays, room a stopped playback gives back reaches the scene's effects left out
// within a second, the same show on the same area runs the same effects whatever the area was
// before, and the operator is told once, in the message line, which holders are dark; and no
// change of what the effects show (a GO, a recall by any door, a playback, an area change) maps a
// lit group dark on the way.
//
// The shows: wizard groups of two RGB pars each (tests/common/MatrixWizardShows.h), each group's
// colour wizard on a plasma (or a fire) in matrix mode. A group is lit when one of its pars' six
// channels is above 0 in the ArtDmx of the last ticks. The sizes are chosen by the budget's own
// figures (LedEffectsFitting: a wizard's plasma with the last picture its holder keeps, the field
// the plasmas share and the surfaces their renders borrow): two steps fit side by side on an area
// of 800 x 800, a step of just over half of what fits on 1500 x 1500 fits alone there where two do
// not, and the playback cases take the areas on which their counts fit. The surfaces the renders
// borrow are a fixed few, so what fits is the same on every machine (tests/common/LedRoomCases.h
// holds what these cases share with the scene-list cases).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QTableWidget>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <functional>
#include <utility>
#include <vector>

#include "bindings/MIDIBackendFake.h"
#include "bindings/classAction.h"
#include "bindings/classMMMIDIController.h"
#include "common/DeskHarness.h"
#include "common/DeskRemotes.h"
#include "common/LedAreaChange.h"
#include "common/LedRoomCases.h"
#include "common/MatrixWizardShows.h"
#include "common/WaitUntil.h"
#include "engine/EnginePause.h"
#include "engine/OutputCycle.h"
#include "interfaces/ArtNetPublic.h"
#include "interfaces/NetTestUtil.h"
#include "ledfx/engine/classLedFrame.h"
#include "ledfx/engine/LedEffectBatch.h"
#include "ledfx/engine/LedEffectBudget.h"
#include "ledfx/engine/LedHandBack.h"
#include "ledfx/engine/LedRenderPool.h"
#include "ledfx/engine/LedEffectRoom.h"
#include "ledfx/engine/WizardEffectContainer.h"
#include "mainwindow/frMain.h"
#include "model/DMXPublic.h"
#include "remote/frWebServer.h"
#include "scenes/classPlaybackController.h"
#include "scenes/classSceneListController.h"
#include "scenes/classSceneLists.h"
#include "scenes/classState.h"
#include "scenes/frSceneList.h"
#include "ui/language.h"
#include "wizards/classWizard.h"
#include "wizards/classWizardController.h"
#include "wizards/classWizardParameterColor.h"

using namespace ledcases;

// GO after GO between two matrix scenes, with the output cycle waiting for its LED renders only up
// to their share of the period: from the first full look on, every cycle sends every group of the
// step lit, through ten GOs, a GO back, a pick of a step and a time-code load; on an area where the
// two steps fit beside each other (the next step is made ahead) and on one where only one fits
// (each GO waits for the room with the outgoing look held, and the operator is told once). The
// cycle never waits for a render, nor makes or frees an effect; no window opens at a GO.
TEST(DeskLedRoom, EveryGoOfAListLightsAllTheGroupsOfItsStep) {
  // The steps' plasmas on 800 x 800 fit beside each other. On 1500 x 1500 the groups run fixed
  // colours, made in a fraction of a plasma's time, as many as make a step that fits alone while
  // two do not (0: counted from the budget): the case holds the desk's hand-over whatever the
  // effect, at a cost of seconds.
  struct TCase {
    int side, groups, effectId;
    bool bothFit;
  };
  for (TCase c : {TCase{800, 2, 3, true}, TCase{1500, 0, 1, false}}) {
    SCOPED_TRACE(c.side);
    if (c.groups == 0)
      c.groups = FittingWizards(c.side, c.effectId) / 2 + 1;
    TDeskHarness desk(BoundedLedDesk());
    desk.OpenShowXml(ListShow(c.groups, c.side, c.effectId));
    TfrmMain &main = desk.Main();
    TSceneListController &player = *main.SceneListPlayer;
    const TToldLines told;
    // The case's sizes hold by the budget's figures.
    ASSERT_GE(FittingWizards(c.side, c.effectId), c.groups) << "a step fits alone";
    EXPECT_EQ(FittingWizards(c.side, c.effectId) >= 2 * c.groups, c.bothFit) << "two steps fit beside each other";

    TfrmSceneList &window = ShowListWindowOnFirstList(desk);
    ASSERT_TRUE(window.lstLists->item(0));
    // The first GO brings in the first step: from its full look on, nothing goes dark.
    ClickCentre(window.btGoF);
    int dark = 0;
    ASSERT_TRUE(TickLitUntil(desk, c.groups, [&] { return ListAtRest(player); }, dark, kUntilMade)) << "the first GO ended";
    ASSERT_TRUE(TickLitUntil(desk, c.groups, [&] { return Count(LitGroups(desk, c.groups, 1)) == c.groups; }, dark, 200))
        << "the first step's full look";
    dark = 0;
    const TLedHandOverCounts before = TLedHandOverCounts::Now();
    const uint64_t heldBefore = player.CyclesHeldForLedEffects();
    const auto command = [&](const char *what, const std::function<void()> &run) {
      SCOPED_TRACE(what);
      const TSceneListItemPtr liveBefore = player.FadeAtoB() ? player.DeckASceneListItem() : player.DeckBSceneListItem();
      run();
      EXPECT_FALSE(AMessageWindowIsOpen());
      // The command's step comes in (its effects made beside the screen's thread meanwhile).
      ASSERT_TRUE(TickLitUntil(desk, c.groups, [&] { return ListAtRest(player); }, dark, kUntilMade)) << "the list came to rest";
      const TSceneListItemPtr liveAfter = player.FadeAtoB() ? player.DeckASceneListItem() : player.DeckBSceneListItem();
      EXPECT_NE(liveAfter, liveBefore) << "another step plays";
      TickLitUntil(desk, c.groups, [] { return false; }, dark, 5);
    };
    for (int go = 0; go < 10; ++go)
      command("GO", [&] { ClickCentre(window.btGoF); });
    const uint64_t heldAtGos = player.CyclesHeldForLedEffects() - heldBefore;
    command("GO back", [&] { ClickCentre(window.btGoB); });
    const TSceneListPtr list = main.SceneLists->GetByName(QStringLiteral("L"));
    ASSERT_TRUE(list);
    // The step that does not play now.
    const auto otherStep = [&] {
      const TSceneListItemPtr live = player.FadeAtoB() ? player.DeckASceneListItem() : player.DeckBSceneListItem();
      return list->IndexOf(live.get()) == 0 ? 1 : 0;
    };
    command("pick", [&] {
      // Picked in the grid, then brought in by a GO.
      PickInGrid(window, otherStep());
      ClickCentre(window.btGoF);
    });
    command("time-code load", [&] {
      if (!window.btTimecode->isChecked())
        ClickCentre(window.btTimecode);
      ASSERT_TRUE(window.btTimecode->isChecked());
      // The position of the step that does not play; the window loads it on its own timer.
      window.OnMTCNewFrameEvent(list->Get(otherStep())->FTimeForTC);
      ASSERT_TRUE(TickLitUntil(desk, c.groups, [&] { return player.ListMode() != lmNoChange; }, dark, 200))
          << "the time code loaded the step";
    });
    EXPECT_EQ(dark, 0) << "groups mapped dark in the cycles after the first full look";
    TLedHandOverCounts::Now().ExpectNoneSince(before);
    // Where the steps fit side by side each GO's step was made ahead; where they do not, each GO
    // waited for the room and the operator was told so, once, in the message line.
    const QString waitsForRoom = QString(lLedStepWaitsForRoom).section(u'(', 0, 0);
    if (c.bothFit) {
      EXPECT_EQ(heldAtGos, 0u) << "a GO waited for its step's effects";
      EXPECT_EQ(told.Count(waitsForRoom), 0);
    } else {
      EXPECT_GT(heldAtGos, 0u);
      EXPECT_EQ(told.Count(waitsForRoom), 1);
    }
    const QStringList notices = main.MessageLineNotices();
    EXPECT_EQ(std::any_of(notices.begin(), notices.end(), [&](const QString &n) { return n.startsWith(waitsForRoom); }),
              !c.bothFit)
        << "the notice stands while the steps do not fit beside each other";
    EXPECT_TRUE(desk.Messages.messages.isEmpty()) << desk.Messages.messages.join('\n').toStdString();
    window.hide();
  }
}

// A playback holds ten plasmas; the scene recalled beside it finds no room for its ten and the
// operator is told which groups are dark, once; the playback stops, and within a second the
// scene's groups are lit on the wire. The notice is in the operator's language.
TEST(DeskLedRoom, RoomAStoppedPlaybackGivesBackLightsTheScenesEffects) {
  constexpr int EACH = 10;
  // The largest area (in steps of 10 pixels) on which ten of the groups' plasmas fit.
  int side = 1500;
  while (side > 100 && FittingPlasmaWizards(side) < EACH)
    side -= 10;
  const QString states = "<states>" + Scene(0, "Main", GroupWizards(0, EACH, 3)) +
                         Scene(1, "Played", GroupWizards(EACH, 2 * EACH, 3)) + "</states>";
  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(Devices(2 * EACH) + states, Area(side) + kStartOnEmptyButton));
  TfrmMain &main = desk.Main();
  ASSERT_EQ(FittingPlasmaWizards(side), EACH) << "ten fit on this area";

  main.PlaybackPool->ChangePlaybackSceneByIndex(0, 1, 255);
  Settle(desk, 500);
  std::vector<bool> lit = LitGroups(desk, 2 * EACH);
  EXPECT_EQ(Count(std::vector<bool>(lit.begin() + EACH, lit.end())), EACH) << "the playback's groups";

  // The scene's button, in Spanish: its ten are left out and told, naming the groups.
  wpLanguage = QStringLiteral("sp");
  pConfigLanguage();
  DeskClickScene(main, 0);
  Settle(desk, 500);
  lit = LitGroups(desk, 2 * EACH);
  EXPECT_EQ(Count(std::vector<bool>(lit.begin(), lit.begin() + EACH)), 0);
  const QString told = main.MessageLineText();
  EXPECT_TRUE(told.startsWith(QString(lLedEffectsLeftOut).section(u'(', 0, 0))) << told.toStdString();
  EXPECT_TRUE(told.startsWith(QLatin1String("Efectos LED"))) << told.toStdString();
  for (int g = 1; g <= EACH; ++g)
    EXPECT_TRUE(told.contains(QStringLiteral("grupo de wizard %1, Color: Plasma").arg(g))) << told.toStdString();
  EXPECT_FALSE(AMessageWindowIsOpen());
  wpLanguage = QStringLiteral("en");
  pConfigLanguage();

  // The same scene again: the same groups are dark, nothing is told again.
  main.ShowMessageLine(QString());
  DeskClickScene(main, 0);
  Settle(desk, 300);
  EXPECT_TRUE(main.MessageLineText().isEmpty()) << main.MessageLineText().toStdString();

  // The playback stops: within a second the scene's ten are lit.
  main.PlaybackPool->ChangePlaybackSceneByIndex(0, 1, 0);
  Settle(desk, 1000);
  lit = LitGroups(desk, 2 * EACH);
  EXPECT_EQ(Count(std::vector<bool>(lit.begin(), lit.begin() + EACH)), EACH) << "the scene's groups are lit";
  EXPECT_EQ(LedEffectRoom::Waiting(), 0);
  EXPECT_TRUE(desk.Messages.messages.isEmpty()) << desk.Messages.messages.join('\n').toStdString();
}

// Scene after scene recalled from its button, the two lighting the same groups (plasmas, fixed
// colours): with the output cycle waiting for its renders only up to their share, every group
// stays lit in every cycle (the outgoing effects show until the incoming ones exist), the incoming
// effects are made beside the screen's thread, and the cycle never waits for a render nor makes
// or frees an effect.
TEST(DeskLedRoom, ARecallKeepsEveryGroupLitUntilTheIncomingEffectsExist) {
  constexpr int GROUPS = 2;
  const QString states = "<states>" + Scene(0, "A", GroupWizards(0, GROUPS, 3)) +
                         Scene(1, "B", GroupWizards(0, GROUPS, 1)) + "</states>";
  TDeskHarness desk(BoundedLedDesk());
  desk.OpenShowXml(DeskShowXml(Devices(GROUPS) + states, Area(400) + kStartOnEmptyButton));
  TfrmMain &main = desk.Main();
  DeskClickScene(main, 0);
  int dark = 0;
  ASSERT_TRUE(TickLitUntil(desk, GROUPS, [&] { return Count(LitGroups(desk, GROUPS, 1)) == GROUPS; }, dark, kUntilMade))
      << "the first scene's look";
  dark = 0;
  const TLedHandOverCounts before = TLedHandOverCounts::Now();
  const TLedSlotFigures &figures = LedSlotFigures();
  const uint64_t made = figures.Made.load(), onScreen = figures.MadeOnScreenThread.load();
  for (int recall = 0; recall < 4; ++recall) {
    SCOPED_TRACE(recall);
    DeskClickScene(main, (recall + 1) % 2);
    ASSERT_TRUE(TickLitUntil(desk, GROUPS, [] { return TLedEffectBatch::Outstanding() == 0; }, dark, kUntilMade))
        << "the scene's effects were made";
    TickLitUntil(desk, GROUPS, [] { return false; }, dark, 5);
  }
  EXPECT_EQ(dark, 0) << "groups mapped dark on the way from one scene to the next";
  TLedHandOverCounts::Now().ExpectNoneSince(before);
  EXPECT_GE(figures.Made.load() - made, uint64_t(4 * GROUPS)) << "each recall made its scene's effects";
  EXPECT_EQ(figures.MadeOnScreenThread.load() - onScreen, 0u) << "effects made on the screen's thread";
  EXPECT_FALSE(AMessageWindowIsOpen());
}

// A playback lights every group with effects that take the LED memory; the scene recalled beside
// it on the first of those groups finds no room for its own: they are left out (told) and the groups
// keep the playback's look. The playback stopped, it plays on with its look held until the
// scene's effects exist, which its room lets in at once: with the output cycle waiting for its
// renders only up to their share, no group is dark in any cycle on the way, and the cycle never
// waits for a render nor makes or frees an effect.
TEST(DeskLedRoom, AStoppedPlaybackHoldsItsLookUntilTheScenesEffectsLeftOutAreLit) {
  // Fixed colours, made in a fraction of a plasma's time. The playback's effects fill the room
  // (the LED area is at most 1500 x 1500); the scene lights the first of its groups, as many as
  // fit beside the pictures the playback holds while it stops.
  constexpr int EFFECT = 1;
  int side = 1500, PLAYED = 0, SCENE = 0;
  for (; side > 100 && SCENE == 0; side -= 10) {
    PLAYED = FittingWizards(side, EFFECT);
    for (int scene = PLAYED - 1; scene >= 1 && SCENE == 0 && PLAYED <= 8; --scene)
      if (FittingWizards(side, EFFECT, (4 * PLAYED + scene - 1) / scene) >= scene)
        SCENE = scene;
  }
  side += 10;
  ASSERT_GT(SCENE, 0) << "no area holds the case's sizes";
  const QString states = "<states>" + Scene(0, "Main", GroupWizards(0, SCENE, EFFECT)) +
                         Scene(1, "Played", GroupWizards(0, PLAYED, EFFECT)) + "</states>";
  TDeskHarness desk(BoundedLedDesk());
  desk.OpenShowXml(DeskShowXml(Devices(PLAYED) + states, Area(side) + kStartOnEmptyButton));
  TfrmMain &main = desk.Main();

  main.PlaybackPool->ChangePlaybackSceneByIndex(0, 1, 255);
  int dark = 0;
  ASSERT_TRUE(TickLitUntil(desk, PLAYED, [&] { return Count(LitGroups(desk, PLAYED, 1)) == PLAYED; }, dark, kUntilMade))
      << "the playback's look";
  dark = 0;
  const TLedHandOverCounts before = TLedHandOverCounts::Now();

  // The scene's button: its effects are left out and told; the groups keep the playback's look.
  DeskClickScene(main, 0);
  ASSERT_TRUE(TickLitUntil(desk, PLAYED, [] { return TLedEffectBatch::Outstanding() == 0; }, dark, kUntilMade));
  TickLitUntil(desk, PLAYED, [] { return false; }, dark, 10);
  ASSERT_GE(LedEffectRoom::LeftOutWaiting(), 1) << "the scene's effects wait for the playback's room";
  EXPECT_TRUE(main.MessageLineText().startsWith(QString(lLedEffectsLeftOut).section(u'(', 0, 0)))
      << main.MessageLineText().toStdString();

  // The playback stops: its look holds until the scene's effects are lit, then it goes (the
  // groups the scene does not light with it).
  main.PlaybackPool->ChangePlaybackSceneByIndex(0, 1, 0);
  EXPECT_EQ(main.PlaybackPool->GetPlaybackSceneDimmer(main.wStates->Locate(0, 1)), 0) << "at 0 for the operator";
  ASSERT_TRUE(TickLitUntil(
      desk, SCENE,
      [&] {
        return main.PlaybackPool->InUseCount() == 0 && LedEffectRoom::Waiting() == 0 &&
               TLedEffectBatch::Outstanding() == 0;
      },
      dark, kUntilMade))
      << "the playback stopped and the scene's effects were made";
  TickLitUntil(desk, SCENE, [] { return false; }, dark, 10);
  EXPECT_EQ(dark, 0) << "groups mapped dark after the playback's look was lit";
  TLedHandOverCounts::Now().ExpectNoneSince(before);
  EXPECT_FALSE(AMessageWindowIsOpen());
}

// The LED effects a list's start (as OS2L and the scheduler start it), a GO, a GO back, a step
// picked in the grid and a playback raised bring in are made beside the screen's thread, never on
// it: the screen and the remotes answer at once.
TEST(DeskLedRoom, AListStartAGoBackAPickAndAPlaybackRaiseMakeNoEffectOnTheScreensThread) {
  constexpr int GROUPS = 2;
  TDeskHarness desk;
  desk.OpenShowXml(ListShow(GROUPS, 200, 3, Scene(2, "P", GroupWizards(GROUPS, 2 * GROUPS, 3)), GROUPS));
  TfrmMain &main = desk.Main();
  TfrmSceneList &window = *main.frmSceneList;
  window.resize(1200, 700);
  window.show();
  desk.ProcessEvents();
  const TLedSlotFigures &figures = LedSlotFigures();
  const uint64_t made = figures.Made.load(), onScreen = figures.MadeOnScreenThread.load();
  const auto settle = [&] { ASSERT_TRUE(DeskTickUntil(desk, [&] { return ListAtRest(*main.SceneListPlayer); })); };

  ASSERT_TRUE(window.StartSceneList(QStringLiteral("L"), 0));
  settle();
  ClickCentre(window.btGoF);
  settle();
  ClickCentre(window.btGoB);
  settle();
  PickInGrid(window, 1);
  settle();
  main.PlaybackPool->ChangePlaybackSceneByIndex(0, 2, 255);
  desk.Tick(2);
  EXPECT_EQ(Count(LitGroups(desk, 2 * GROUPS)), 2 * GROUPS) << "the list's and the playback's groups";
  EXPECT_GT(figures.Made.load() - made, 0u) << "effects were made";
  EXPECT_EQ(figures.MadeOnScreenThread.load() - onScreen, 0u) << "effects made on the screen's thread";
  window.hide();
}

namespace {
// Whether the notice of the effects left out (in Portuguese) comes into the message line: the
// desk's refresh tells it once the area's effects are made beside the screen's thread, which on a
// busy machine takes longer than the operator's glance.
bool LedRoomNoticeTold(TDeskHarness &desk) {
  return WaitUntil(
      [&] {
        desk.Tick();
        return desk.Main().MessageLineText().startsWith(QLatin1String("Efeitos de LED"));
      },
      std::chrono::seconds(60), "the effects left out told in the message line", TWaitBy::RunningEvents);
}
}  // namespace

// The same show on the same area runs the same effects, whatever the area was before: twenty
// plasmas on 1500 x 1500, where a few fit, changed to other areas and back, in Portuguese; each
// return to 1500 x 1500 names the effects left out again.
TEST(DeskLedRoom, TheSameShowOnTheSameAreaRunsTheSameEffects) {
  constexpr int GROUPS = 20;
  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(Devices(GROUPS) + "<states>" + Scene(0, "M", GroupWizards(0, GROUPS, 3)) + "</states>",
                               Area(1500)));
  TfrmMain &main = desk.Main();
  Settle(desk, 300);
  const std::vector<bool> fresh = LitGroups(desk, GROUPS);
  ASSERT_GT(Count(fresh), 0);
  ASSERT_LT(Count(fresh), GROUPS);
  // Those that fit are the show's first.
  for (int g = 0; g < GROUPS; ++g)
    EXPECT_EQ(fresh[size_t(g)], g < Count(fresh)) << g;
  EXPECT_TRUE(main.MessageLineText().contains(QStringLiteral("wizard group %1, Color: Plasma").arg(GROUPS)))
      << main.MessageLineText().toStdString();

  wpLanguage = QStringLiteral("br");
  pConfigLanguage();
  // The LED area as the patch window changes it.
  const auto changeArea = [&](int side) {
    ChangeLedAreaAsThePatchDoes(main, side);
    Settle(desk, 400);
  };
  for (int side : {800, 1500, 256, 1500, 1, 1500}) {
    SCOPED_TRACE(side);
    main.ShowMessageLine(QString());
    changeArea(side);
    if (side == 1500) {
      // The same set as the one told at the open, told again: the notice was taken back on the
      // smaller area, where every effect fit, and the operator has no other word of them.
      EXPECT_TRUE(LedRoomNoticeTold(desk));
      EXPECT_EQ(LitGroups(desk, GROUPS), fresh);
      EXPECT_TRUE(main.MessageLineText().contains(QStringLiteral("grupo de wizard %1, Cor: Plasma").arg(GROUPS)))
          << main.MessageLineText().toStdString();
    } else {
      Settle(desk, 100);
      EXPECT_EQ(LedEffectRoom::Waiting(), 0) << "every effect fits on a smaller area";
      EXPECT_TRUE(main.MessageLineText().isEmpty()) << main.MessageLineText().toStdString();
      // The notice of those left out is taken back by the desk's refresh (once a second).
      EXPECT_TRUE(WaitUntil(
          [&] {
            const QStringList notices = main.MessageLineNotices();
            return std::none_of(notices.begin(), notices.end(), [](const QString &n) { return n.contains("Plasma"); });
          },
          std::chrono::seconds(60), "the notice of the effects left out taken back", TWaitBy::RunningEvents));
    }
  }
  // Another set (the area a little larger: fewer fit) is told, in the operator's language.
  changeArea(1550);
  EXPECT_TRUE(LedRoomNoticeTold(desk));
  EXPECT_TRUE(main.MessageLineText().contains(QStringLiteral("grupo de wizard %1, Cor: Plasma").arg(GROUPS)))
      << main.MessageLineText().toStdString();
  wpLanguage = QStringLiteral("en");
  pConfigLanguage();
}

// The message line shows a text too long for it whole in its tooltip, and ends it in "...": the
// text is never cut without a sign.
TEST(DeskLedRoom, TheMessageLineNeverCutsItsText) {
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  const QString text = QString(QStringLiteral("A long notice for the operator. ")).repeated(40).trimmed();
  main.ShowMessageLine(text);
  desk.ProcessEvents();
  EXPECT_EQ(main.MessageLineText(), text);
  auto *line = main.findChild<QLabel *>(QStringLiteral("pnlMessageLine"));
  ASSERT_TRUE(line);
  EXPECT_EQ(line->toolTip(), text);
  EXPECT_TRUE(line->isVisible());
  EXPECT_LE(line->fontMetrics().horizontalAdvance(line->text()), line->contentsRect().width());
  EXPECT_TRUE(line->text().endsWith(QChar(0x2026))) << line->text().toStdString();
}

namespace {

// The first `count` channels of every ArtDmx of universe 0 the desk sent, oldest first, and when
// each was sent (steady clock, nanoseconds).
struct TSentLook {
  std::vector<int> Channels;
  int64_t SentNs;
};
std::vector<TSentLook> SentLooks(TDeskHarness &desk, int count) {
  std::vector<TSentLook> looks;
  for (const TRecordingUDPPool::TDatagram &d : desk.Pool().SentTo(QStringLiteral("127.0.0.1"), ArtUDPPort)) {
    const auto packet = ParseArtDmx(d.bytes);
    if (packet && packet->DataValid && packet->PortAddress == 0 && int(packet->Data.size()) >= count)
      looks.push_back({std::vector<int>(packet->Data.begin(), packet->Data.begin() + count), d.sentNs});
  }
  return looks;
}

int64_t SteadyNowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// The LED area changed as the patch window changes it (larger, then back), while the output runs
// on its own timer and waits for its LED renders only up to their share, as in the program: from
// the first full look on, every cycle sent has every group lit (each holder maps its effect at the
// old size until the one made for the new size exists, then that one), the holders end at the new
// size, and no cycle waited for a render, nor made or freed an effect.
TEST(DeskLedRoom, AnAreaChangeKeepsEveryGroupLitInEveryCycle) {
  constexpr int GROUPS = 6;
  ASSERT_GE(FittingPlasmaWizards(800), GROUPS) << "every group's plasma fits on the largest area";
  TDeskOptions options = BoundedLedDesk();
  options.RealOutputTimer = true;
  TDeskHarness desk(options);
  desk.OpenShowXml(
      DeskShowXml(Devices(GROUPS) + "<states>" + Scene(0, "M", GroupWizards(0, GROUPS, 3)) + "</states>", Area(512)));
  TfrmMain &main = desk.Main();
  // Whether every group's holder draws at side x side (read in a pause: the cycle maps them).
  const auto holdersAt = [&](int side) {
    TEnginePause pause(*main.OutputCycle);
    for (int g = 0; g < GROUPS; ++g) {
      const TWizard *wizard = main.WizardController->GetWizard(g);
      const IWizardEffectContainer *matrix =
          wizard && wizard->WizardParameterColor ? wizard->WizardParameterColor->Matrix() : nullptr;
      if (!matrix || matrix->Image().size() != QSize(side, side))
        return false;
    }
    return true;
  };
  // The cycles sent so far are looked at again only once more were sent.
  size_t looked = 0;
  const auto moreSent = [&] {
    const size_t sent = desk.Pool().Count();
    return std::exchange(looked, sent) != sent;
  };
  ASSERT_TRUE(WaitUntil([&] { return moreSent() && DarkGroups(desk.Channels(0, GROUPS * 6), GROUPS) == 0; },
                        std::chrono::seconds(60), "the first full look on the wire", TWaitBy::RunningEvents));
  const size_t from = SentLooks(desk, GROUPS * 6).size() - 1;
  const TLedHandOverCounts before = TLedHandOverCounts::Now();
  std::vector<std::pair<int64_t, int64_t>> changes;
  for (int side : {800, 512}) {
    SCOPED_TRACE(side);
    const int64_t start = SteadyNowNs();
    ChangeLedAreaAsThePatchDoes(main, side);
    changes.emplace_back(start, SteadyNowNs());
    ASSERT_TRUE(WaitUntil([&] { return holdersAt(side); }, std::chrono::seconds(60),
                          "every holder at the new size", TWaitBy::RunningEvents));
    // The new look on the wire for a few cycles (four universes a cycle).
    const size_t sent = desk.Pool().Count();
    ASSERT_TRUE(WaitUntil([&] { return desk.Pool().Count() >= sent + 4 * 10; }, std::chrono::seconds(60),
                          "ten cycles after the change", TWaitBy::RunningEvents));
  }
  const std::vector<TSentLook> looks = SentLooks(desk, GROUPS * 6);
  int dark = 0, darkCycles = 0, duringChanges = 0;
  for (size_t i = from; i < looks.size(); ++i) {
    const int d = DarkGroups(looks[i].Channels, GROUPS);
    dark += d;
    darkCycles += d > 0 ? 1 : 0;
    for (const auto &[start, end] : changes)
      duringChanges += looks[i].SentNs >= start && looks[i].SentNs <= end ? 1 : 0;
  }
  EXPECT_EQ(dark, 0) << "groups sent dark in " << darkCycles << " of " << looks.size() - from << " cycles ("
                     << duringChanges << " of them sent while an area change ran)";
  TLedHandOverCounts::Now().ExpectNoneSince(before);
  EXPECT_TRUE(desk.Messages.messages.isEmpty()) << desk.Messages.messages.join('\n').toStdString();
}

// A scene of twenty plasmas recalled, while a scene of fixed reds on the same groups is lit, by
// each door the operator has to a scene: its button clicked where it is drawn, the web remote,
// an OS2L scene code, a MIDI note bound to the scene. Each takes the button's way: with the output
// cycle waiting for its renders only up to their share, every group stays lit in every cycle until
// the plasmas' look is on the wire; the plasmas are made beside the screen's thread (which answers
// the remotes), and the cycle never waits for a render nor makes or frees an effect.
TEST(DeskLedRoom, ARecallByEveryDoorKeepsEveryGroupLitUntilThePlasmasExist) {
  constexpr int GROUPS = 20, SIDE = 256, NOTE = 60;
  ASSERT_GE(FittingPlasmaWizards(SIDE), 2 * GROUPS) << "the plasmas fit beside the look they replace";
  TFakeMIDIBackend midi;
  midi.SetInputNames({QStringLiteral("Pads")});
  midi.SetOutputNames({QStringLiteral("Pads")});
  TDeskOptions options = BoundedLedDesk();
  options.Config = QuietDeskConfig(QStringLiteral("MIDIInput=\"1\""));
  options.MIDIBackend = [&midi] { return std::unique_ptr<IMIDIBackend>(std::make_unique<TFakeMIDIBackendLink>(midi)); };
  TDeskHarness desk(options);
  // Scene 0 the plasmas, scene 1 fixed reds; the note bound to scene 0 in the first MIDI set.
  const QString reds = QStringLiteral("EffectId=1$|$colwizEffect_color=4294901760");
  const QString states = "<states>" + Scene(0, "Plasmas", GroupWizards(0, GROUPS, 3)) +
                         Scene(1, "Reds", GroupWizardsOf(0, GROUPS, reds)) + "</states>";
  const QString binding =
      QStringLiteral("<midiinputactions name=\"pads\"><mididmxlist><item data=\"144\" data1=\"%1\" data2=\"0\" "
                     "page=\"0\" index=\"0\" type=\"%2\" shift=\"false\" usedata2=\"false\"/></mididmxlist>"
                     "</midiinputactions>")
          .arg(NOTE)
          .arg(int(amdSceneMainMIDI));
  desk.OpenShowXml(DeskShowXml(Devices(GROUPS) + states + binding, Area(SIDE) + kStartOnEmptyButton));
  TfrmMain &main = desk.Main();
  ASSERT_TRUE(MIDIinput1) << "the MIDI device is the desk's first input";
  TDeskRemotesOpen remotes(main, TestLoopback(12), TDeskRemotesOpen::Web | TDeskRemotesOpen::OS2L);
  ASSERT_TRUE(main.webServer && main.webServer->GetActive());
  ASSERT_TRUE(main.OS2LServer->Active());
  QTcpSocket dj;
  dj.connectToHost(remotes.ip, main.OS2LServer->ServerPort());
  ASSERT_TRUE(WaitUntil([&] { return dj.state() == QAbstractSocket::ConnectedState; }, std::chrono::seconds(20),
                        "the OS2L server to take the DJ program's connection", TWaitBy::RunningEvents));

  // Ticks as the output timer does, beside the screen's thread; each tick's dark groups counted.
  std::vector<int> wire;
  int dark = 0;
  const auto tick = [&] {
    desk.TickBeside();
    wire = desk.Channels(0, GROUPS * 6);
    desk.Pool().Clear();
    dark += DarkGroups(wire, GROUPS);
  };
  // Every group lit on the last tick's wire, each red or none of them.
  const auto look = [&](bool red) {
    if (DarkGroups(wire, GROUPS) != 0)
      return false;
    for (int g = 0; g < GROUPS; ++g) {
      bool isRed = true;
      for (int c = 0; c < 6; ++c)
        isRed = isRed && wire[size_t(g * 6 + c)] == (c % 3 == 0 ? 255 : 0);
      if (isRed != red)
        return false;
    }
    return true;
  };
  struct TDoor {
    const char *name;
    std::function<void()> recall;
  };
  const TDoor doors[] = {
      {"the scene's button", [&] { DeskClickScene(main, 0); }},
      {"the web remote",
       [&] {
         EXPECT_EQ(DeskWebRemoteGet(remotes.ip, main.webServer->ServerPort(), "/services/edmx_change_scene/0/0",
                                    main.webServer->AccessKey()),
                   R"({"data":["OK"]})");
       }},
      {"OS2L",
       [&] {
         dj.write(R"({"evt":"btn","name":"1A","state":"on"})");
         dj.flush();
       }},
      {"MIDI", [&] { EXPECT_TRUE(midi.Inject(0, {{0x90, uint8_t(NOTE), 127}})); }},
  };
  const TLedSlotFigures &figures = LedSlotFigures();
  for (const TDoor &door : doors) {
    SCOPED_TRACE(door.name);
    // The reds, by their button; from their full look on, the case counts.
    DeskClickScene(main, 1);
    ASSERT_TRUE(WaitUntil(
        [&] {
          tick();
          return TLedEffectBatch::Outstanding() == 0 && look(true);
        },
        std::chrono::seconds(60), "the reds' look on the wire"));
    dark = 0;
    const TLedHandOverCounts before = TLedHandOverCounts::Now();
    const uint64_t made = figures.Made.load(), onScreen = figures.MadeOnScreenThread.load();
    const int recalls = main.ChangeStateCount;
    door.recall();
    ASSERT_TRUE(WaitUntil(
        [&] {
          tick();
          return main.ChangeStateCount > recalls && TLedEffectBatch::Outstanding() == 0 && look(false);
        },
        std::chrono::seconds(60), "the plasmas' look on the wire"));
    for (int t = 0; t < 5; ++t)
      tick();
    EXPECT_EQ(dark, 0) << "groups mapped dark on the way from the reds to the plasmas";
    TLedHandOverCounts::Now().ExpectNoneSince(before);
    EXPECT_GE(figures.Made.load() - made, uint64_t(GROUPS)) << "the recall made the plasmas";
    EXPECT_EQ(figures.MadeOnScreenThread.load() - onScreen, 0u) << "effects made on the screen's thread";
    ASSERT_TRUE(main.wSelectedState);
    EXPECT_EQ(main.wSelectedState->stateIndex, 0);
  }
  EXPECT_FALSE(AMessageWindowIsOpen());
}

// A scene of fixed colours fills the LED memory; the scene recalled after it runs a dearer effect
// (a fire) on the same groups: each group's fire takes the room its fixed colour gave back, and
// those that still find none are left out and named in the message line. A group left out draws
// nothing, as the notice says: the fixed colour's last picture it held while the fires were made
// goes, never a frozen picture of the scene before.
TEST(DeskLedRoom, ALookHeldForAnEffectLeftOutGoesAsTheNoticeSays) {
  constexpr int FIXED = 1, FIRE = 4;
  int side = 1500;
  while (side > 100 && FittingWizards(side, FIRE) >= FittingWizards(side, FIXED))
    side -= 10;
  const int groups = FittingWizards(side, FIXED);
  ASSERT_GT(groups, FittingWizards(side, FIRE)) << "no area where fewer fires fit than fixed colours";
  const QString states = "<states>" + Scene(0, "Colours", GroupWizards(0, groups, FIXED)) +
                         Scene(1, "Fires", GroupWizards(0, groups, FIRE)) + "</states>";
  TDeskHarness desk(BoundedLedDesk());
  desk.OpenShowXml(DeskShowXml(Devices(groups) + states, Area(side) + kStartOnEmptyButton));
  TfrmMain &main = desk.Main();
  DeskClickScene(main, 0);
  Settle(desk, 500);
  ASSERT_EQ(Count(LitGroups(desk, groups)), groups) << "the fixed colours";
  DeskClickScene(main, 1);
  Settle(desk, 800);
  const QStringList leftOut = LedEffectRoom::LeftOutHolders();
  ASSERT_FALSE(leftOut.isEmpty()) << "fires left out";
  EXPECT_TRUE(main.MessageLineText().startsWith(QString(lLedEffectsLeftOut).section(u'(', 0, 0)))
      << main.MessageLineText().toStdString();
  // The groups whose fire is left out, as the notice names them ("wizard group 3, Color: Fire").
  const std::vector<bool> lit = LitGroups(desk, groups);
  const QRegularExpression named(QStringLiteral("wizard group (\\d+)"));
  for (const QString &holder : leftOut) {
    const QRegularExpressionMatch group = named.match(holder);
    ASSERT_TRUE(group.hasMatch()) << holder.toStdString();
    const int g = group.captured(1).toInt() - 1;
    ASSERT_TRUE(g >= 0 && g < groups) << holder.toStdString();
    EXPECT_FALSE(lit[size_t(g)]) << holder.toStdString() << " shows a picture while its effect is left out";
  }
}
