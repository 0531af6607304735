// The scene pages of the main window, through the real window (desk harness): browsing pages,
// the gestures on the scene grid, the scene menu's page commands, the quick save and the holders
// of scene references that hear of a move.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTest>

#include "mainwindow/MainClocks.h"
#include "clocks/classScheduler.h"
#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "engine/ShowFile.h"
#include "mainwindow/MainScenes.h"
#include "ui/classButtonContainer.h"
#include "mainwindow/frMain.h"
#include "mainwindow/frPassword.h"
#include "model/DMXPublic.h"
#include "scenes/classState.h"
#include "bindings/frPlayback.h"
#include "ui/DMXUtils.h"
#include "ui/language.h"

namespace {

// Dimmer Dim_1 on channel 1 and scenes given as (page, index, name).
struct TSceneRow {
  // Both numbers count from 0, like the arguments of Locate(page, index): button 16 of a page is
  // index 15.
  int page, index;
  const char *name;
};

// The name goes into the XML as it stands and is filled in before the two numbers, so it must hold
// no quote, ampersand or text such as %2. An empty list gives a show with the one device and no
// scenes.
QString PagesShow(std::initializer_list<TSceneRow> scenes, const QString &rootAttributes = {}) {
  QString states;
  for (const TSceneRow &s : scenes)
    states += QStringLiteral("<state name=\"%1\" stageIndex=\"%2\" stateIndex=\"%3\"/>")
                  .arg(QLatin1String(s.name))
                  .arg(s.page)
                  .arg(s.index);
  return DeskShowXml(QStringLiteral("<devices><device name=\"Dim_1\" StartChannel=\"1\" ChannelCount=\"1\" "
                                    "DimmerAvailable=\"True\" DimmerChannel=\"1\"/></devices><states>") +
                         states + QStringLiteral("</states>"),
                     rootAttributes);
}

// An empty placeholder, as clearing a scene leaves one (shows do not store them).
void AddPlaceholder(TfrmMain &main, int page, int index) {
  // The position is set before the hand-over, because the move into AddState leaves this pointer
  // null.
  auto empty = std::make_unique<TState>(main.wStates->Factory());
  empty->pageIndex = page;
  empty->stateIndex = index;
  empty->setEmpty(true);
  main.wStates->AddState(std::move(empty));
}

// A control of the main window itself (the playback window, a child window, has page buttons of the
// same names).
template <typename T = QAbstractButton> T *Own(TfrmMain &main, const QString &name) {
  // The same object name can turn up in several windows below the main one, so window() decides
  // which widget counts.
  for (T *w : main.findChildren<T *>(name))
    if (w->window() == &main)
      return w;
  // Button() passes this null on, and the tests click its result without a check, so the names
  // given there must exist in the main window.
  return nullptr;
}
QAbstractButton *Button(TfrmMain &main, const QString &name) { return Own(main, name); }

// Records the holders' notifications in slot order.
class TRecordingHolder final : public IScenePageIndexHolder {
public:
  // The log is held by reference and shared by several holders, so it has to be declared before
  // them and outlive them. Sharing one list is what makes the order between slots visible.
  TRecordingHolder(QStringList &log, int slot) : FLog(log), FSlot(slot) {}
  void ChangeScenePageIndex(int32_t oldPage, int32_t oldIndex, int32_t newPage, int32_t newIndex) override {
    // Slot 0 hearing that page 0 index 4 became page 3 index 4 writes "0: 0,4>3,4".
    FLog << QStringLiteral("%1: %2,%3>%4,%5").arg(FSlot).arg(oldPage).arg(oldIndex).arg(newPage).arg(newIndex);
  }

private:
  QStringList &FLog;
  int FSlot;
};

// Whether the scheduler's clock runs (it holds its rules while scenes are stored).
bool SchedulerRuns(TfrmMain &main) {
  // Each link is checked first, so a desk without clocks or without a scheduler gives false
  // instead of a crash.
  return main.Clocks && main.Clocks->Scheduler && main.Clocks->Scheduler->Running();
}

// `held` is the button state after the event: a press includes its own button, a release no longer
// does, and a move passes NoButton as `button`. sendEvent delivers at once, so the effects can be
// checked on the next line.
void SendMouse(QWidget *w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

TButtonContainer *SizedGrid(TfrmMain &main) {
  TButtonContainer *grid = main.wButtonContainerScenes.get();
  // The grid only ever grows here. Take cell centres after this call, since a resize can move the
  // cells.
  grid->resize(std::max(grid->width(), 800), std::max(grid->height(), 80));
  return grid;
}

// The grid reports screen coordinates, while SendMouse and QTest expect points local to the
// widget.
QPoint CellCentre(TButtonContainer *grid, int index) {
  return grid->mapFromGlobal(grid->GetScreenCenterPosition(index, 0));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Browsing

TEST(ScenePages, PageButtonsBrowseWithinTheHundredPages) {
  TDeskHarness desk;
  desk.OpenShowXml(PagesShow({{0, 0, "A"}}));
  TfrmMain &main = desk.Main();
  // The column and bar steps stop at 0 and 99: 95 + 10 gives 99 and 7 - 10 gives 0. A digit picks
  // a page inside the checked decade, counted from 1, with 0 as the tenth: bt3x then bt0 gives 30
  // + 10 - 1 = 39, and bt1x then bt3 gives 10 + 3 - 1 = 12. The result ignores the page browsed
  // before.
  struct TCase {
    int from;
    const char *button;  // a button of the page column or of the scene bar
    const char *decade;  // decade button pressed before it, or none
    int expected;
  } cases[] = {
      {99, "btPgNext", nullptr, 99}, {0, "btPgPrior", nullptr, 0},  {98, "btPgNext", nullptr, 99},
      {95, "btPgDw10", nullptr, 99}, {7, "btPgUp10", nullptr, 0},   {90, "btPgDw10", nullptr, 99},
      {10, "btPgUp10", nullptr, 0},  {42, "btPgUp10", nullptr, 32}, {5, "bt0", "bt3x", 39},
      {5, "bt1", "bt0x", 0},         {5, "bt9", "bt9x", 98},        {50, "bt3", "bt1x", 12},
  };
  for (const TCase &c : cases) {
    // Each case sets its own start page, and each digit case names its own decade, because the
    // checked decade carries over from one case to the next.
    main.wScenePageNew = c.from;
    if (c.decade)
      Button(main, QLatin1String(c.decade))->click();
    Button(main, QLatin1String(c.button))->click();
    EXPECT_EQ(main.wScenePageNew, c.expected) << c.from << " " << c.button;
    EXPECT_EQ(main.wScenePage, 0) << "browsing commits no page";
  }
  // A decade alone changes no page; the decades stay one exclusive group.
  main.wScenePageNew = 4;
  Button(main, QStringLiteral("bt7x"))->click();
  EXPECT_EQ(main.wScenePageNew, 4);
  EXPECT_FALSE(Button(main, QStringLiteral("bt3x"))->isChecked());
  // Page index 39 is the tenth page of its decade, so its description ends in 10 and not in 0.
  EXPECT_EQ(GetScenePageDescription(39, false).right(2), QStringLiteral("10"));
}

TEST(ScenePages, TheDispatcherStepsPagesAndScenesThroughTheButtons) {
  TDeskHarness desk;
  desk.OpenShowXml(PagesShow({{0, 5, "Only"}}));
  TfrmMain &main = desk.Main();
  const auto press = [&main](const char *code) { main.OnExternalCommand(QLatin1String(code), 255, 0, 0, 0); };
  main.wScenePageNew = 99;
  // MB98 steps forward and stays on the last page; MB99 steps back and leaves the page it came
  // from in oldScenePageNew.
  press("MB98");
  EXPECT_EQ(main.wScenePageNew, 99);
  press("MB99");
  EXPECT_EQ(main.wScenePageNew, 98);
  EXPECT_EQ(main.oldScenePageNew, 99);
  // ">" with one scene reactivates it; on a page without scenes nothing changes.
  main.wScenePageNew = 0;
  main.ClickStateId(5);
  // Taken after the first click, so that only the recalls made by the codes below are counted.
  const int recalls = main.ChangeStateCount;
  press("MB89");
  // With a single scene the selected pointer is the same before and after, so only the recall
  // counter shows that the scene was fired again.
  EXPECT_EQ(main.ChangeStateCount, recalls + 1);
  EXPECT_EQ(main.wSelectedState, main.wStates->Locate(0, 5));
  main.wScenePageNew = 3;
  press("MB89");
  press("MB88");
  // Page 3 has no scenes, so neither direction finds one and the counter keeps its value.
  EXPECT_EQ(main.ChangeStateCount, recalls + 1);
  // Button 16's code fires whatever sits on the last position of the browsed page.
  press("MX16");
  // Firing a position commits the browsed page, which browsing alone does not. The code counts
  // buttons from 1, so MX16 means index 15.
  EXPECT_EQ(main.wScenePage, 3);
  EXPECT_EQ(main.wSelectedState, main.wStates->Locate(3, 15));
}

TEST(ScenePages, WithoutASelectedSceneNextAndPriorSearchFromTheEnds) {
  TDeskHarness desk;
  desk.OpenShowXml(PagesShow({{0, 3, "D"}, {0, 9, "J"}}));
  TfrmMain &main = desk.Main();
  // It sits before the first real scene, so the search forward has to pass over index 0 to end on
  // index 3.
  AddPlaceholder(main, 0, 0);
  // As after a new show: no scene selected yet.
  main.wSelectedState = nullptr;
  Button(main, QStringLiteral("btStateNext"))->click();
  EXPECT_EQ(main.wSelectedState, main.wStates->Locate(0, 3));
  // Cleared again, because the step before selected a scene and the search would start from that
  // one.
  main.wSelectedState = nullptr;
  Button(main, QStringLiteral("btStatePrior"))->click();
  EXPECT_EQ(main.wSelectedState, main.wStates->Locate(0, 9));
}

TEST(ScenePages, ThePageColumnFollowsTheSettingAndLaysOutItsButtons) {
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  auto *panel = Own<QWidget>(main, QStringLiteral("pnlPages"));
  ASSERT_NE(panel, nullptr);
  main.SetShowMenuScenePages(true);
  // isVisibleTo asks whether the panel would show if the window did, so the result does not depend
  // on the window being on screen.
  EXPECT_TRUE(panel->isVisibleTo(&main));
  EXPECT_TRUE(main.frmPlayback->PagesPanel().isVisibleTo(main.frmPlayback.get()));
  // 23 rows of 10 pixels with 6 left over, so the integer division in the layout has a remainder
  // to drop.
  panel->resize(48, 230 + 6);
  // Called directly, so that the layout does not wait for a resize event, which Qt holds back
  // while a widget is hidden.
  main.pnlPagesResize();
  // h = 236 div 23 = 10, spacer = (236 - 220) div 2 = 8.
  EXPECT_EQ(Button(main, QStringLiteral("bt0x"))->geometry(), QRect(0, 0, 48, 10));
  // Ten rows and one spacer lie above bt1: 10 * 10 + 8 = 108. The last button has 21 rows and both
  // spacers above it: 21 * 10 + 2 * 8 = 226, so its lower edge meets the panel's at 236.
  EXPECT_EQ(Button(main, QStringLiteral("bt1"))->y(), 108);
  EXPECT_EQ(Button(main, QStringLiteral("btPgDw10"))->y(), 226);
  EXPECT_EQ(Button(main, QStringLiteral("bt3x"))->text(), QStringLiteral("3+ (CS)"));
  main.SetShowMenuScenePages(false);
  EXPECT_FALSE(panel->isVisibleTo(&main));
  EXPECT_FALSE(main.frmPlayback->PagesPanel().isVisibleTo(main.frmPlayback.get()));
}

// ---------------------------------------------------------------------------------------------
// Gestures

TEST(SceneGestures, TenPixelsClickElevenArmADrag) {
  TDeskHarness desk;
  desk.OpenShowXml(PagesShow({{0, 1, "B"}}));
  TfrmMain &main = desk.Main();
  AddPlaceholder(main, 0, 2);
  TButtonContainer *grid = SizedGrid(main);
  struct TCase {
    int index;
    // The limit holds for each axis on its own: (10, -10) is about 14 pixels away from the press
    // and still a click, while 11 along one axis is not.
    QPoint move;
    bool activates;
    bool armsDrag;
  } cases[] = {
      {1, {10, -10}, true, false},  // exactly the click zone
      {1, {11, 0}, false, true},    // past it, on a real scene
      {1, {0, -11}, false, true},
      {2, {11, 0}, true, false},    // an empty placeholder does not drag
      {5, {11, 0}, true, false},    // nor a position without a scene
  };
  for (const TCase &c : cases) {
    // Starting from no selection, any selected scene after the release must come from this case.
    main.wSelectedState = nullptr;
    const QPoint at = CellCentre(grid, c.index);
    SendMouse(grid, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(main.wSceneCommand, 1);
    SendMouse(grid, QEvent::MouseMove, at + c.move, Qt::NoButton, Qt::LeftButton);
    // The press sets wSceneCommand to 1, and it stays so while the gesture can still become a
    // click. Arming a drag resets it to 0, and the release then activates nothing.
    EXPECT_EQ(main.wSceneCommand == 0, c.armsDrag) << c.index;
    if (c.armsDrag) {
      EXPECT_EQ(grid->Tag1(), 0);
      // The drag carries the index of the scene that was pressed, not of the cell under the moved
      // pointer.
      EXPECT_EQ(grid->Tag2(), c.index);
    }
    SendMouse(grid, QEvent::MouseButtonRelease, at + c.move, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(main.wSelectedState != nullptr, c.activates) << c.index << " " << c.move.x();
    EXPECT_EQ(main.wSceneCommand, 0);
  }
}

TEST(SceneGestures, RightClickAndMenuMode) {
  TDeskHarness desk;
  desk.OpenShowXml(PagesShow({{0, 0, "A"}, {0, 15, "P"}}));
  TfrmMain &main = desk.Main();
  TButtonContainer *grid = SizedGrid(main);
  auto *menu = main.findChild<QMenu *>(QStringLiteral("popUpState"));
  ASSERT_NE(menu, nullptr);
  // The setting is a global that outlives this desk, so it is put back below. Only EXPECT checks
  // stand in between, because a failing ASSERT would return before the restore.
  const bool saved = wpRightClickForMenu;
  wpRightClickForMenu = false;
  const TState *selected = main.wSelectedState;
  const int recalls = main.ChangeStateCount;
  const QPoint a = CellCentre(grid, 0);
  SendMouse(grid, QEvent::MouseButtonPress, a, Qt::RightButton, Qt::RightButton);
  SendMouse(grid, QEvent::MouseButtonRelease, a, Qt::RightButton, Qt::NoButton);
  // With the setting off a right click does nothing at all: no menu and no recall.
  EXPECT_FALSE(menu->isVisible());
  EXPECT_EQ(main.ChangeStateCount, recalls);
  wpRightClickForMenu = saved;
  // In menu mode a click opens the menu, which releases "Menu" and names button 16's code.
  Button(main, QStringLiteral("btMenu"))->setChecked(true);
  const QPoint p = CellCentre(grid, 15);
  SendMouse(grid, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
  SendMouse(grid, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
  // The menu is already open when the release has been delivered, and the test goes on running, so
  // opening it does not block the caller.
  EXPECT_TRUE(menu->isVisible());
  EXPECT_FALSE(Button(main, QStringLiteral("btMenu"))->isChecked());
  EXPECT_EQ(main.ChangeStateCount, recalls);
  EXPECT_EQ(main.wSelectedState, selected);
  EXPECT_EQ(main.lastAction, QStringLiteral("MX16"));
  // An open popup keeps grabbing the mouse, so it is closed before the desk goes away.
  menu->hide();
}

// ---------------------------------------------------------------------------------------------
// The scene menu

TEST(SceneMenu, MoveAllScenesNeedsAPageWithoutRealScenes) {
  TDeskHarness desk;
  desk.OpenShowXml(PagesShow({{0, 0, "A"}, {0, 4, "E"}, {2, 7, "Busy"}}));
  TfrmMain &main = desk.Main();
  AddPlaceholder(main, 3, 0);
  AddPlaceholder(main, 3, 9);
  QStringList log;
  // The window is given plain pointers, so each holder lives in its own allocation and keeps its
  // address while the vector grows.
  std::vector<std::unique_ptr<TRecordingHolder>> holders;
  for (int slot = 0; slot < sphCount; ++slot) {
    holders.push_back(std::make_unique<TRecordingHolder>(log, slot));
    main.SetScenePageIndexHolder(TScenePageIndexSlot(slot), holders.back().get());
  }
  auto *menu = main.findChild<QMenu *>(QStringLiteral("popUpState"));
  QAction *move = main.findChild<QAction *>(QStringLiteral("mnuMoveToOtherPage"));
  main.popUpStatePopup();
  // The move goes from the active page to the browsed one. Both are page 0 here, so there is
  // nowhere to move to.
  EXPECT_FALSE(move->isEnabled());
  EXPECT_TRUE(move->text().endsWith(QStringLiteral("...")));

  main.wScenePageNew = 2;
  main.popUpStatePopup();
  EXPECT_TRUE(move->isEnabled());
  // The item is enabled for any other page; whether that page is free is only checked when the
  // command runs. A refusal shows the error, moves nothing and tells no holder.
  move->trigger();
  EXPECT_EQ(desk.Messages.errors, QStringList{QStringLiteral("New page is not empty, try clear the page before moving.")});
  EXPECT_TRUE(log.isEmpty());
  EXPECT_EQ(main.wStates->Locate(0, 0)->StateName, QStringLiteral("A"));

  // A cleared page: the placeholder at a moved position goes, the other stays.
  main.wScenePageNew = 3;
  move->trigger();
  EXPECT_EQ(main.wStates->Locate(3, 0)->StateName, QStringLiteral("A"));
  EXPECT_EQ(main.wStates->Locate(3, 4)->StateName, QStringLiteral("E"));
  EXPECT_TRUE(main.wStates->Locate(3, 9)->FEmpty);
  EXPECT_EQ(main.wStates->Locate(0, 0), nullptr);
  // The scenes now lie on page 3, but this command leaves the active page as it was.
  EXPECT_EQ(main.wScenePage, 0);
  QStringList expected;
  // Scenes are the outer loop: every slot hears of A's move before the first one hears of E's. A
  // change that notified slot by slot would break this order.
  for (const char *move : {"0,0>3,0", "0,4>3,4"})
    for (int slot = 0; slot < sphCount; ++slot)
      expected << QStringLiteral("%1: %2").arg(slot).arg(QLatin1String(move));
  EXPECT_EQ(log, expected);
  (void)menu;
}

TEST(SceneMenu, MovingToAFreePositionReplacesThePlaceholderThere) {
  TDeskHarness desk;
  desk.OpenShowXml(PagesShow({{0, 2, "C"}, {1, 0, "Other"}}));
  TfrmMain &main = desk.Main();
  AddPlaceholder(main, 3, 5);
  QStringList log;
  TRecordingHolder timelines(log, sphTimelines);
  main.SetScenePageIndexHolder(sphTimelines, &timelines);
  QAction *item = main.findChild<QAction *>(QStringLiteral("mnuMoveToOtherPosition"));
  // This index tells the menu commands which button they were opened on; the page comes from the
  // window's page fields.
  main.wPopUpMenuStateIndex = 2;
  main.popUpStatePopup();
  EXPECT_TRUE(item->isEnabled()) << "the desk's own scene picker";

  struct TCase {
    bool chosen;
    int page, position;
    // The picker's page counts from 0 but its position from 1, with 0 for none. So (3, 6) means
    // index 5 of page 3, where the placeholder sits, and (1, 1) means index 0 of page 1, which
    // "Other" holds. The first case gives a usable target but was not confirmed.
    bool moves;
  } cases[] = {{false, 3, 6, false}, {true, 3, 0, false}, {true, 1, 1, false}, {true, 3, 6, true}};
  for (const TCase &c : cases) {
    // Stands in for the picker dialog: it gets the page the scene is on and hands the target back
    // through its two reference arguments.
    main.SelectFreePosition = [&c](int32_t from, int32_t &page, int32_t &position) {
      EXPECT_EQ(from, 0);
      page = c.page;
      position = c.position;
      return c.chosen;
    };
    // A successful move also switches pages, so every case first returns to the page that holds
    // the scene.
    main.wScenePage = main.wScenePageNew = 0;
    main.wPopUpMenuStateIndex = 2;
    main.popUpStatePopup();
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    EXPECT_EQ(main.wStates->Locate(0, 2) == nullptr, c.moves) << c.page << "," << c.position;
  }
  const TState *moved = main.wStates->Locate(3, 5);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->StateName, QStringLiteral("C"));
  // Unlike moving a whole page, moving one scene selects it and makes its new page both the active
  // and the browsed one.
  EXPECT_EQ(main.wSelectedState, moved);
  EXPECT_EQ(main.wScenePage, 3);
  EXPECT_EQ(main.wScenePageNew, 3);
  EXPECT_EQ(main.wStates->Locate(1, 0)->StateName, QStringLiteral("Other"));
  // One entry in all, so the three refused choices notified nobody.
  EXPECT_EQ(log, QStringList{QStringLiteral("%1: 0,2>3,5").arg(int(sphTimelines))});
}

TEST(SceneMenu, ClearingThePageLeavesOnePlaceholderSelected) {
  TDeskHarness desk;
  desk.OpenShowXml(PagesShow({{0, 0, "A"}, {0, 4, "E"}, {1, 4, "Other"}}));
  TfrmMain &main = desk.Main();
  // The selected scene is among those about to be cleared, so the selection has to move on to the
  // placeholder and must not keep pointing at the removed scene.
  main.ClickStateId(4);
  // No scene lies at index 6, which shows that the placeholder is left at the button the menu was
  // opened on and not where a scene used to be.
  main.wPopUpMenuStateIndex = 6;
  // The harness gives this answer to the question; with "no" the page must stay as it is.
  desk.Messages.answer = false;
  main.findChild<QAction *>(QStringLiteral("mnuCleanAllPage"))->trigger();
  EXPECT_EQ(main.wStates->Locate(0, 0)->StateName, QStringLiteral("A"));
  desk.Messages.answer = true;
  main.findChild<QAction *>(QStringLiteral("mnuCleanAllPage"))->trigger();
  EXPECT_EQ(desk.Messages.questions.last(), QStringLiteral("Are you sure you want to clear all the scenes on this page?"));
  EXPECT_EQ(main.wStates->Locate(0, 0), nullptr);
  EXPECT_EQ(main.wStates->Locate(0, 4), nullptr);
  ASSERT_NE(main.wStates->Locate(0, 6), nullptr);
  EXPECT_TRUE(main.wStates->Locate(0, 6)->FEmpty);
  EXPECT_EQ(main.wSelectedState, main.wStates->Locate(0, 6));
  EXPECT_EQ(main.wStates->Locate(1, 4)->StateName, QStringLiteral("Other"));
  // Opened on a browsed page, the command clears that page and activates its placeholder there.
  main.wScenePageNew = 1;
  main.wPopUpMenuStateIndex = 2;
  main.findChild<QAction *>(QStringLiteral("mnuCleanAllPage"))->trigger();
  EXPECT_EQ(main.wStates->Locate(1, 4), nullptr);
  EXPECT_EQ(main.wScenePage, 1);
  EXPECT_EQ(main.wSelectedState, main.wStates->Locate(1, 2));
  // Clearing page 1 leaves the placeholder from the first clearing on page 0 alone.
  EXPECT_TRUE(main.wStates->Locate(0, 6)->FEmpty);
}

// The scene menu's "Clear" opens a sub-menu with "Clear scene" and "Clear the entire page", in the
// desk's language. Opened on scene button 2 and used where the operator clicks, "Clear scene"
// clears that scene alone: an empty place is left, the scene beside it stays.
TEST(SceneMenu, ClearOpensASubMenuWhoseClearSceneClearsTheSceneUnderTheMenu) {
  struct TLanguageRow {
    const char *language;
    // Null means that the wording is not fixed here: the captions must then equal the loaded
    // language texts, and "Clear" must differ from the English one.
    const char *clear, *scene, *page;  // the English captions, as the menu gives them
  };
  const TLanguageRow rows[] = {
      {"en", "Clear", "Clear scene", "Clear the entire page"},
      {"br", nullptr, nullptr, nullptr},
      {"sp", nullptr, nullptr, nullptr},
  };
  for (const TLanguageRow &row : rows) {
    SCOPED_TRACE(row.language);
    TDeskOptions options;
    options.Config = QuietDeskConfig();
    // The language is read from the configuration, so it is swapped in before the harness is
    // built. If the text no longer matched, nothing would be replaced and the desk would come up
    // in English.
    options.Config.replace(QLatin1String("language=\"en\""),
                           QStringLiteral("language=\"%1\"").arg(QLatin1String(row.language)));
    TDeskHarness desk(options);
    desk.OpenShowXml(PagesShow({{0, 0, "A"}, {0, 1, "B"}}));
    TfrmMain &main = desk.Main();
    TButtonContainer *grid = SizedGrid(main);
    auto *menu = main.findChild<QMenu *>(QStringLiteral("popUpState"));
    ASSERT_NE(menu, nullptr);
    const bool rightClickForMenu = wpRightClickForMenu;
    wpRightClickForMenu = true;
    const QPoint at = CellCentre(grid, 1);
    QTest::mousePress(grid, Qt::RightButton, {}, at);
    QTest::mouseRelease(grid, Qt::RightButton, {}, at);
    // Restored before the next ASSERT, which could leave the test early and carry the global over
    // into others.
    wpRightClickForMenu = rightClickForMenu;
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000));

    QAction *clear = main.findChild<QAction *>(QStringLiteral("mnuClear"));
    QAction *scene = main.findChild<QAction *>(QStringLiteral("mnuClearState"));
    QAction *page = main.findChild<QAction *>(QStringLiteral("mnuCleanAllPage"));
    ASSERT_TRUE(clear && scene && page);
    ASSERT_NE(clear->menu(), nullptr);
    QMenu *sub = clear->menu();
    EXPECT_TRUE(menu->actions().contains(clear));
    EXPECT_FALSE(menu->actions().contains(scene) || menu->actions().contains(page)) << "flat in the scene menu";
    // Compares the whole list, so an extra entry or a changed order fails too.
    EXPECT_EQ(sub->actions(), (QList<QAction *>{scene, page}));
    EXPECT_EQ(clear->text(), lClear);
    EXPECT_EQ(scene->text(), lClearState);
    EXPECT_EQ(page->text(), lClearAllPage);
    if (row.clear) {
      EXPECT_EQ(clear->text(), QString::fromUtf8(row.clear));
      EXPECT_EQ(scene->text(), QString::fromUtf8(row.scene));
      EXPECT_EQ(page->text(), QString::fromUtf8(row.page));
    } else {
      EXPECT_NE(clear->text(), QStringLiteral("Clear")) << "no translation";
    }

    const QPoint clearAt = menu->actionGeometry(clear).center();
    // A menu follows the item under the pointer, so the pointer is moved there before the click.
    QTest::mouseMove(menu, clearAt);
    QTest::mouseClick(menu, Qt::LeftButton, {}, clearAt);
    ASSERT_TRUE(QTest::qWaitFor([sub] { return sub->isVisible(); }, 5000)) << "the sub-menu did not open";
    ASSERT_TRUE(scene->isEnabled());
    // actionGeometry is relative to the menu that holds the action, so the point is taken from the
    // sub-menu and sent to it.
    QTest::mouseClick(sub, Qt::LeftButton, {}, sub->actionGeometry(scene).center());
    EXPECT_TRUE(QTest::qWaitFor([menu, sub] { return !menu->isVisible() && !sub->isVisible(); }, 5000));
    const TState *cleared = main.wStates->Locate(0, 1);
    // A cleared position may hold no scene or an empty placeholder; both count as cleared.
    EXPECT_TRUE(!cleared || cleared->FEmpty);
    ASSERT_NE(main.wStates->Locate(0, 0), nullptr);
    EXPECT_EQ(main.wStates->Locate(0, 0)->StateName, QStringLiteral("A"));
  }
}

TEST(SceneMenu, ItemsFollowTheSceneUnderTheMenu) {
  TDeskHarness desk;
  desk.OpenShowXml(PagesShow({{0, 0, "A"}}));
  TfrmMain &main = desk.Main();
  main.wPopUpMenuStateIndex = 0;
  main.popUpStatePopup();
  EXPECT_TRUE(main.findChild<QAction *>(QStringLiteral("mnuClearState"))->isEnabled());
  EXPECT_TRUE(main.findChild<QAction *>(QStringLiteral("mnuAddToCues"))->isEnabled()) << "the cues window takes it";
  EXPECT_EQ(main.lastAction, QStringLiteral("MX01"));
  main.wPopUpMenuStateIndex = 3;
  main.popUpStatePopup();
  EXPECT_FALSE(main.findChild<QAction *>(QStringLiteral("mnuClearState"))->isEnabled());
  // The scene of the browsed page goes to the cues window; a full page is reported.
  QStringList added;
  bool full = false;
  // Replaces the hand-over to the cues window. False means that no position was free, and `full`
  // is captured by reference so the second trigger below can switch to that answer.
  main.AddSceneToCues = [&](int32_t page, int32_t index) {
    added << QStringLiteral("%1,%2").arg(page).arg(index);
    return !full;
  };
  // The active page has not changed, so this shows that the item looks at the browsed page.
  main.wScenePageNew = 4;
  main.popUpStatePopup();
  EXPECT_FALSE(main.findChild<QAction *>(QStringLiteral("mnuAddToCues"))->isEnabled()) << "no scene there";
  main.wScenePageNew = 0;
  main.wPopUpMenuStateIndex = 0;
  main.popUpStatePopup();
  QAction *addToCues = main.findChild<QAction *>(QStringLiteral("mnuAddToCues"));
  EXPECT_TRUE(addToCues->isEnabled());
  addToCues->trigger();
  full = true;
  addToCues->trigger();
  // The callback is asked both times; only the refused second call leads to the single error
  // checked next.
  EXPECT_EQ(added, (QStringList{"0,0", "0,0"}));
  EXPECT_EQ(desk.Messages.errors,
            QStringList{QStringLiteral("All the positions on the page are already filled, choose another CUEs page.")});
}

// ---------------------------------------------------------------------------------------------
// Quick save

TEST(SceneQuickSave, AnEmptyFirstPositionBecomesScene1AAndTheSchedulerResumes) {
  TDeskHarness desk;
  desk.NewShow();
  TfrmMain &main = desk.Main();
  ASSERT_TRUE(main.Clocks && main.Clocks->Scheduler);
  // The scheduler has to run before the save, or the check at the end could not show that it came
  // back.
  main.Clocks->SchedulerResume();
  main.wPopUpMenuStateIndex = 0;
  Button(main, QStringLiteral("btSaveScene"))->click();
  ASSERT_NE(main.wStates->Locate(0, 0), nullptr);
  EXPECT_EQ(main.wStates->Locate(0, 0)->StateName, QStringLiteral("Scene 1A"));
  EXPECT_TRUE(SchedulerRuns(main));
}

TEST(SceneQuickSave, ARefusedPasswordSavesNothingAndLeavesTheSchedulerRunning) {
  TDeskHarness desk;
  // The lock attribute holds the hash of the password, not the password itself. The show has no
  // scenes, so anything real at the first position would come from the save.
  desk.OpenShowXml(PagesShow({}, QStringLiteral("lock=\"%1\"").arg(GetHash(QStringLiteral("secret")))));
  TfrmMain &main = desk.Main();
  ASSERT_TRUE(main.Clocks && main.Clocks->Scheduler);
  main.Clocks->SchedulerResume();
  // Set up before the click, because a modal dialog keeps the click from returning until it is
  // closed.
  whenShown<TfrmPassword>([](TfrmPassword *w) { w->reject(); });
  Button(main, QStringLiteral("btSaveScene"))->click();
  const TState *first = main.wStates->Locate(0, 0);
  EXPECT_TRUE(!first || first->FEmpty);
  // The refusal leaves the save early, and the scheduler must be running again on that path as
  // well.
  EXPECT_TRUE(SchedulerRuns(main));
}

// ---------------------------------------------------------------------------------------------
// The saved show

TEST(SceneMenu, AMovedSceneIsThereAfterReopeningAndResavesIdentically) {
  TDeskHarness desk;
  desk.OpenShowXml(PagesShow({{0, 6, "Six"}}));
  TfrmMain &main = desk.Main();
  main.wScenePageNew = 3;
  // Runs the command without opening the menu; the browsed page set above is the target.
  main.mnuMoveToOtherPageClick();
  ASSERT_TRUE(desk.Save());
  const QString path = main.ShowFile->FileName;
  // Read now, because the second save writes to the same path.
  const QByteArray first = DeskReadFile(path);
  desk.OpenShow(path);
  ASSERT_NE(main.wStates->Locate(3, 6), nullptr);
  EXPECT_EQ(main.wStates->Locate(3, 6)->StateName, QStringLiteral("Six"));
  EXPECT_EQ(main.wStates->Locate(0, 6), nullptr);
  ASSERT_TRUE(desk.Save());
  // Byte equality means that loading loses nothing the save writes and that the output holds
  // nothing that varies from one save to the next.
  EXPECT_EQ(DeskReadFile(path), first);
}
