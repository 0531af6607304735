// The main window's scene pages: browsing the 100 pages (page buttons, decades, steps of ten),
// the gestures on the scene grid (click, menu, drag), the scene menu's page commands, and the
// notification that tells every holder of scene references that a scene moved.
#include "mainwindow/frMain.h"

#include "bindings/classAction.h"
#include "bindings/frInputMidiFeedbackLearn.h"
#include "bindings/frInputMidiLearn.h"
#include "bindings/SceneLearnMenu.h"
#include "engine/ShowFile.h"
#include "timelines/PrepareUSBDisk.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "mainwindow/MainScenes.h"
#include "ui/classButtonContainer.h"
#include "platform/MessageHooks.h"
#include "scenes/classSceneLists.h"
#include "scenes/classState.h"
#include "bindings/frPlayback.h"
#include "timelines/Timeline.h"
#include "ui/DMXUtils.h"
#include "ui/ScenePagePanel.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "model/classDevices.h"
#include "wizards/classWizardController.h"
#include "wizards/classWizardParameterListController.h"
#include "extrafunctions/frWizardApplyScene.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPushButton>
#include <QStyleHints>
#include <algorithm>

namespace {

// A holder slot served by a subsystem of the main window.
class TFunctionHolder final : public IScenePageIndexHolder {
public:
  explicit TFunctionHolder(std::function<void(int32_t, int32_t, int32_t, int32_t)> f) : F(std::move(f)) {}
  void ChangeScenePageIndex(int32_t oldPage, int32_t oldIndex, int32_t newPage, int32_t newIndex) override {
    F(oldPage, oldIndex, newPage, newIndex);
  }

private:
  std::function<void(int32_t, int32_t, int32_t, int32_t)> F;
};

// The main window's own page column (the playback window, a child window, has one too).
QWidget *mainPagesPanel(TfrmMain &main) {
  for (QWidget *w : main.findChildren<QWidget *>(QStringLiteral("pnlPages")))
    if (w->window() == &main)
      return w;
  return nullptr;
}

// The store can hold an empty placeholder at a position, so finding something there is not enough:
// a null result and a scene with FEmpty set both count as free.
bool isRealScene(const TStates &states, int32_t page, int32_t index) {
  const TState *s = states.Locate(page, index);
  return s && !s->FEmpty;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Notification

void TfrmMain::SetScenePageIndexHolder(TScenePageIndexSlot slot, IScenePageIndexHolder *holder) {
  // A slot outside 0 to sphCount - 1 is ignored, because the value is used directly as an array
  // index below.
  if (slot < 0 || slot >= sphCount)
    return;
  // The slot keeps a bare pointer and owns nothing: the holder has to outlive its registration. A
  // second call for the same slot replaces the first, and null empties it.
  FScenePageIndexHolders[static_cast<size_t>(slot)] = holder;
}

// Expects the scene to be at its new place already. It takes one scene per call, so moving a whole
// page means one call for each scene moved.
void TfrmMain::OnChangeScenePageIndex(int32_t oldPage, int32_t oldIndex, int32_t newPage, int32_t newIndex) {
  for (IScenePageIndexHolder *holder : FScenePageIndexHolders)
    if (holder)
      holder->ChangeScenePageIndex(oldPage, oldIndex, newPage, newIndex);
  RefreshExtraFunctionScenes();
}

// ---------------------------------------------------------------------------------------------
// Pages

void TfrmMain::btPgUp10Click() {
  // RefreshStage redraws only when the old and the new pending page differ, so the old one has to
  // be kept before the step. On page 0 both stay 0 and nothing is redrawn.
  oldScenePageNew = wScenePageNew;
  // Steps that would pass the first page stop there: 23 gives 13, 7 gives 0.
  wScenePageNew = wScenePageNew < 10 ? 0 : wScenePageNew - 10;
  RefreshStage();
}

void TfrmMain::btPgDw10Click() {
  oldScenePageNew = wScenePageNew;
  // The upper end is held the same way: 85 gives 95, while 90 to 99 all give 99.
  wScenePageNew = wScenePageNew >= 90 ? 99 : wScenePageNew + 10;
  RefreshStage();
}

void TfrmMain::bt1Click(int32_t position) {
  QWidget *panel = mainPagesPanel(*this);
  oldScenePageNew = wScenePageNew;
  // The position counts within the decade the panel shows; without a panel, decade 0 is assumed.
  // Only the pending page changes here: the current page follows when a scene is clicked.
  wScenePageNew = ScenePagePanelPage(position, panel ? ScenePagePanelDecade(panel) : 0);
  RefreshStage();
}

void TfrmMain::SetShowMenuScenePages(bool value) {
  // Kept even when there is no panel yet, since createScenePageControls applies the stored value
  // again after building the panel.
  FShowMenuScenePages = value;
  if (QWidget *panel = mainPagesPanel(*this))
    panel->setVisible(value);
  if (frmPlayback)
    frmPlayback->SetShowPages(value);
}

void TfrmMain::pnlPagesResize() {
  if (QWidget *panel = mainPagesPanel(*this))
    LayoutScenePagePanel(panel);
}

// ---------------------------------------------------------------------------------------------
// Gestures on the scene grid

void TfrmMain::sceneGridMouseDown(int index, int x, int y, Qt::MouseButtons buttons) {
  // The pressed button is remembered for the whole gesture: moves are compared with it, and the
  // menu's commands later take it as their scene.
  wPopUpMenuStateIndex = index;
  if (buttons.testFlag(Qt::RightButton) && wpRightClickForMenu)
    wSceneCommand = 2;
  // Tested after the right button, so with both held the press counts as a left click.
  if (buttons.testFlag(Qt::LeftButton))
    wSceneCommand = 1;
  // The press point, from which sceneGridMouseMove tells a click from a drag.
  initialSceneDragX = x;
  initialSceneDragY = y;
}

void TfrmMain::sceneGridMouseMove(int index, int x, int y, Qt::MouseButtons buttons) {
  TButtonContainer *grid = wButtonContainerScenes.get();
  if (!grid || !wStates || index != wPopUpMenuStateIndex || !buttons.testFlag(Qt::LeftButton))
    return;
  // Up to 10 pixels on both axes still count as a click. Pressed at (40, 40), a move to (50, 47)
  // changes nothing, while (51, 40) goes on to arm the drag.
  if (std::abs(x - initialSceneDragX) <= 10 && std::abs(y - initialSceneDragY) <= 10)
    return;
  // The flag is set only while StartSceneDrag runs, so a move arriving during that call cannot
  // start a second drag.
  if (FSceneDragging)
    return;
  if (FSceneDragArmed) {
    // The drag proper takes over once the mouse went the system's threshold further.
    if ((QPoint(x, y) - FSceneDragArmPoint).manhattanLength() >= QApplication::startDragDistance()) {
      // Disarmed before the drag starts, so that a later move has to pass the arming step again.
      FSceneDragArmed = false;
      FSceneDragging = true;
      grid->StartSceneDrag();
      FSceneDragging = false;
    }
    return;
  }
  // A free position cannot be dragged. The command stays as the press set it, so releasing the
  // button there still acts as a click.
  if (!isRealScene(*wStates, wScenePageNew, index))
    return;
  // From here the gesture is no longer a click: sceneGridMouseUp finds 0 and neither recalls the
  // scene nor opens the menu.
  wSceneCommand = 0;
  // The two tags hold the page and index the drag starts from. The page is the browsed one, which
  // may differ from the current page.
  grid->SetTag1(wScenePageNew);
  grid->SetTag2(index);
  FSceneDragArmed = true;
  // The second distance is measured from this point, not from the press. With a system threshold
  // of 10, a drag armed at (51, 40) starts at (61, 40) or at (56, 45), as both axes are added.
  FSceneDragArmPoint = QPoint(x, y);
}

void TfrmMain::sceneGridMouseUp(int index) {
  // Taken and cleared before acting, so a release without a new press does nothing.
  const int32_t command = wSceneCommand;
  wSceneCommand = 0;
  FSceneDragArmed = false;
  auto *menuButton = findChild<QAbstractButton *>(QStringLiteral("btMenu"));
  auto *menu = findChild<QMenu *>(QStringLiteral("popUpState"));
  // The menu opens for a right click, or for a left click while the menu button is down;
  // popUpStatePopup then raises that button again.
  if (command == 2 || (command == 1 && menuButton && menuButton->isChecked())) {
    if (menu)
      menu->popup(QCursor::pos());
  } else if (command == 1) {
    // Passing false marks a choice made by hand, which the scene list may record as a timed step.
    ClickStateId(index, false);
  }
}

// ---------------------------------------------------------------------------------------------
// The scene menu

void TfrmMain::popUpStatePopup() {
  // Menu mode ends with the menu.
  if (auto *menuButton = findChild<QAbstractButton *>(QStringLiteral("btMenu")))
    menuButton->setChecked(false);
  const auto item = [this](const char *name) { return findChild<QAction *>(QLatin1String(name)); };
  if (QAction *movePage = item("mnuMoveToOtherPage")) {
    // The move goes from the current page to the browsed one, so it needs two different pages;
    // otherwise the text ends in dots instead of a target.
    const bool differ = wScenePage != wScenePageNew;
    movePage->setEnabled(differ);
    movePage->setText(lMoveScenesToPage1 + GetScenePageDescription(wScenePage, false) + lMoveScenesToPage2 +
                      (differ ? GetScenePageDescription(wScenePageNew, false) : QStringLiteral("...")));
  }
  const int32_t index = std::clamp(wPopUpMenuStateIndex, 0, 15);
  // Only the presence of an entry is asked for, so an empty placeholder enables these items as
  // well.
  const bool exists = wStates && wStates->Locate(wScenePageNew, index);
  for (const char *name : {"mnuClearState", "mnuMoveToOtherPosition", "mnuAddToCues"})
    if (QAction *a = item(name))
      a->setEnabled(exists);
  // The button's code counts from 1 with two digits: index 0 gives MX01, index 15 gives MX16. The
  // binding menu's target passes it on, so it is set before that menu is refreshed.
  lastAction = QStringLiteral("MX%1").arg(index + 1, 2, 10, QLatin1Char('0'));
  // Without a scene picker or a cues window the items stay disabled rather than doing nothing
  // when chosen.
  if (!SelectFreePosition)
    if (QAction *a = item("mnuMoveToOtherPosition"))
      a->setEnabled(false);
  if (!AddSceneToCues)
    if (QAction *a = item("mnuAddToCues"))
      a->setEnabled(false);
  // The binding items, one sub-menu per device: the scene's own bindings, and the button's code
  // on either layer of the MIDI shift (DMX bindings have no shift).
  if (auto *menu = findChild<QMenu *>(QStringLiteral("popUpState"), Qt::FindDirectChildrenOnly))
    TSceneLearnMenu::RefreshTexts(*menu, SCENE_BINDING_SUB_MENUS);
  if (FSceneLearnMenu)
    FSceneLearnMenu->Refresh();
}

void TfrmMain::connectSceneBindingItems() {
  // The items are looked up in the scene menu itself: the playback window, a child of this
  // window, holds items of the same names.
  auto *menu = findChild<QMenu *>(QStringLiteral("popUpState"), Qt::FindDirectChildrenOnly);
  if (!menu)
    return;
  // The three action lists are dereferenced here, so they must exist before the controls are
  // created.
  FSceneLearnMenu = std::make_unique<TSceneLearnMenu>(*menu, *wpMIDIActionsList1, *wpMIDIActionsList2,
                                                      *wpDMXActionsList, amdSceneMainMIDI, amdSceneMainDMX);
  // The scene of the menu is on the browsed page, where the right-click was.
  FSceneLearnMenu->SetTarget([this] {
    // Worked out at each request, not when connecting, so it follows the button and page of the
    // latest click.
    const int32_t index = std::clamp(wPopUpMenuStateIndex, 0, 15);
    return TSceneLearnTarget{static_cast<uint32_t>(wScenePageNew), static_cast<uint32_t>(index),
                             wStates && wStates->Locate(wScenePageNew, index) != nullptr, lastAction};
  });
  FSceneLearnMenu->SetOnChange([this] {
    if (ShowFile)
      ShowFile->Modified = true;
    // The key captions carry the binding marks, so a changed binding needs the buttons redrawn.
    RefreshStateNames();
  });
  FSceneLearnMenu->Connect();
}

void TfrmMain::mnuMoveToOtherPageClick() {
  if (!wStates || wScenePage == wScenePageNew)
    return;
  // The whole target page is checked before the first move, so a refusal leaves both pages
  // untouched rather than half moved.
  for (int32_t i = 0; i < 16; ++i)
    if (isRealScene(*wStates, wScenePageNew, i)) {
      pErr(lMoveScenesToPageErr);
      return;
    }
  const int32_t from = wScenePage, to = wScenePageNew;
  for (int32_t i = 0; i < 16; ++i) {
    TState *s = wStates->Locate(from, i);
    if (!s)
      continue;
    // An empty placeholder at the target would be found before the moved scene.
    RunPausedOrNow(wStates->RunPaused, [&] {
      // Repeated until the position is clear, since it may hold more than one entry. The moved
      // scene is still on the other page and cannot be caught by this loop.
      while (const TState *placeholder = wStates->Locate(to, i)) {
        // RemoveScene frees the placeholder, so a selection pointing at it has to be dropped
        // first.
        if (wSelectedState == placeholder)
          wSelectedState = nullptr;
        wStates->RemoveScene(to, i);
      }
      s->pageIndex = to;
    });
    // The index stays the same and only the page changes. The holders are told after the scene
    // carries its new page.
    OnChangeScenePageIndex(from, i, to, i);
  }
  if (ShowFile)
    ShowFile->Modified = true;
  RefreshStage();
  // Needed beside RefreshStage, which skips the redraw when the browsed page has not changed.
  RefreshStateNames();
  SceneSteps->PlaybackRefreshAll();
}

void TfrmMain::mnuMoveToOtherPositionClick() {
  if (!wStates || !SelectFreePosition)
    return;
  // The scene the menu was opened for.
  const int32_t oldPage = wScenePageNew;
  const int32_t oldIndex = std::clamp(wPopUpMenuStateIndex, 0, 15);
  TState *s = wStates->Locate(oldPage, oldIndex);
  if (!s)
    return;
  int32_t page = oldPage, position = 0;
  // The picker counts positions from 1 to 16 and pages from 0 to 99; anything else is dropped
  // before a scene is touched. Position 16 becomes index 15.
  if (!SelectFreePosition(oldPage, page, position) || position < 1 || position > 16 || page < 0 || page > 99)
    return;
  const int32_t index = position - 1;
  if (isRealScene(*wStates, page, index))
    return;
  RunPausedOrNow(wStates->RunPaused, [&] {
    // A placeholder left at the target would be found before the moved scene.
    while (TState *placeholder = wStates->Locate(page, index)) {
      // An empty scene moved to its own place passes the test above and is found here as its own
      // placeholder; without this stop it would be freed and then written to.
      if (placeholder == s)
        break;
      if (wSelectedState == placeholder)
        wSelectedState = nullptr;
      wStates->RemoveScene(page, index);
    }
    s->pageIndex = page;
    s->stateIndex = index;
  });
  if (ShowFile)
    ShowFile->Modified = true;
  // Both pages are set to the target, so the buttons show it as current and the ClickStateId below
  // recalls from it with no page change pending.
  wScenePage = wScenePageNew = page;
  RefreshStage();
  RefreshStateNames();
  SceneSteps->PlaybackRefreshAll();
  // The recall follows from the move and is no choice by hand: true keeps it from being marked as
  // a timed step in the scene list.
  ClickStateId(index, true);
  OnChangeScenePageIndex(oldPage, oldIndex, page, index);
}

void TfrmMain::mnuCleanAllPageClick() {
  if (!wStates || !fQuestion(lConfirmPageClean))
    return;
  // The page the menu was opened on, which is the page its enabling tests looked at.
  const int32_t page = wScenePageNew;
  const int32_t index = std::clamp(wPopUpMenuStateIndex, 0, 15);
  // The players let go of their scenes before the removal below frees any.
  SceneSteps->PlaybackReleaseScenes();
  // Has to run before the removal, because it reads the page from the selected scene itself.
  if (wSelectedState && wSelectedState->pageIndex == page)
    wSelectedState = nullptr;
  RunPausedOrNow(wStates->RunPaused, [&] {
    for (int32_t i = 0; i < 16; ++i)
      while (wStates->Locate(page, i))
        wStates->RemoveScene(page, i);
    // One empty scene is left at the clicked position, so the recall below has something to select
    // and loads an empty scene.
    auto empty = std::make_unique<TState>(wStates->Factory());
    empty->pageIndex = page;
    empty->stateIndex = index;
    empty->setEmpty(true);
    wStates->AddState(std::move(empty));
  });
  if (ShowFile)
    ShowFile->Modified = true;
  RefreshStateNames();
  ClickStateId(index, true);
}

void TfrmMain::mnuAddToCuesClick() {
  if (!AddSceneToCues)
    return;
  if (!AddSceneToCues(wScenePageNew, std::clamp(wPopUpMenuStateIndex, 0, 15)))
    pErr(lAddToCuesFull);
}

void TfrmMain::mnuApplyWizardClick() {
  if (!wStates || !Devices || !WizardController || !WizardParameterListController)
    return;
  const int32_t index = std::clamp(wPopUpMenuStateIndex, 0, 15);
  // A position without a scene is saved first, so that the presets have a scene to go into.
  if (!isRealScene(*wStates, wScenePageNew, index))
    mnuSaveStateClick();
  // The save may have been refused by the show lock or cancelled in its dialog, which can leave
  // just an empty placeholder; the wizard then has no scene to work on.
  if (!isRealScene(*wStates, wScenePageNew, index))
    return;
  TState *scene = wStates->Locate(wScenePageNew, index);
  if (!ApplyWizard(*scene, *Devices, *WizardController, *WizardParameterListController, this))
    return;
  if (ShowFile)
    ShowFile->Modified = true;
  // The output follows a changed scene that is the one on stage.
  if (scene == wSelectedState)
    pLoadState(*scene);
}

// ---------------------------------------------------------------------------------------------
// Controls

void TfrmMain::createScenePageControls() {
  // Frees the holders of an earlier call while their slots still point at them. The registrations
  // below replace those pointers, so no scene move may be announced in between.
  FOwnScenePageIndexHolders.clear();
  const auto own = [this](TScenePageIndexSlot slot, std::function<void(int32_t, int32_t, int32_t, int32_t)> f) {
    // The list owns the holder and the slot just points at it. Each holder is allocated on its
    // own, so a growing list does not move it.
    FOwnScenePageIndexHolders.push_back(std::make_unique<TFunctionHolder>(std::move(f)));
    SetScenePageIndexHolder(slot, FOwnScenePageIndexHolders.back().get());
  };
  own(sphScenes, [this](int32_t op, int32_t oi, int32_t np, int32_t ni) {
    // Tested at each call, not at registration, so the subsystem may be created or replaced later.
    if (wStates)
      wStates->ChangeScenePageIndex(op, oi, np, ni);
  });
  own(sphSceneLists, [this](int32_t op, int32_t oi, int32_t np, int32_t ni) {
    if (SceneLists)
      SceneLists->ChangeScenePageIndex(op, oi, np, ni);
  });
  // The execute-scene functions of the three grids follow their scenes.
  const auto ownGrid = [&](TScenePageIndexSlot slot, std::unique_ptr<TExtraFunctionController> &grid) {
    // Captures the window's own pointer by reference, not the controller behind it, so a
    // controller exchanged later is still reached.
    own(slot, [&grid](int32_t op, int32_t oi, int32_t np, int32_t ni) {
      if (grid)
        grid->ChangeScenePageIndex(op, oi, np, ni);
    });
  };
  ownGrid(sphMainExtraFunctions, wExtraFunctionMainWindowController);
  ownGrid(sphCues, CuesExtraFunctionController);
  ownGrid(sphCloudRemote, CloudRemoteExtraFunctionController);
  own(sphTimelines, [this](int32_t op, int32_t oi, int32_t np, int32_t ni) { TimelinesChangeScenePageIndex(op, oi, np, ni); });
  own(sphUsbExport, [this](int32_t op, int32_t oi, int32_t np, int32_t ni) {
    if (PrepareUSBDisk)
      PrepareUSBDisk->ChangeScenePageIndex(op, oi, np, ni);
  });

  if (TButtonContainer *grid = wButtonContainerScenes.get()) {
    // The grid has a single row, so the column alone is the scene index.
    grid->FOnButtonContainerMouseDown = [this](int x, int, int mx, int my, TButtonShiftState shift) {
      sceneGridMouseDown(x, mx, my, shift.Buttons);
    };
    grid->FOnButtonContainerMouseMove = [this](int x, int, int mx, int my, TButtonShiftState shift) {
      sceneGridMouseMove(x, mx, my, shift.Buttons);
    };
    grid->FOnButtonContainerMouseUp = [this](int x, int) { sceneGridMouseUp(x); };
  }
  connectSceneBindingItems();
  // Texts and enabling are worked out just before the menu shows, for the scene last pressed.
  if (auto *menu = findChild<QMenu *>(QStringLiteral("popUpState")))
    connect(menu, &QMenu::aboutToShow, this, &TfrmMain::popUpStatePopup);
  const auto onItem = [this](const char *name, void (TfrmMain::*handler)()) {
    if (auto *item = findChild<QAction *>(QLatin1String(name)))
      connect(item, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
  };
  onItem("mnuMoveToOtherPage", &TfrmMain::mnuMoveToOtherPageClick);
  onItem("mnuMoveToOtherPosition", &TfrmMain::mnuMoveToOtherPositionClick);
  onItem("mnuCleanAllPage", &TfrmMain::mnuCleanAllPageClick);
  onItem("mnuAddToCues", &TfrmMain::mnuAddToCuesClick);
  onItem("mnuApplyWizard", &TfrmMain::mnuApplyWizardClick);

  QWidget *panel = mainPagesPanel(*this);
  // The panel comes last, so a window without one still has its holders, gestures and menu
  // connected.
  if (!panel)
    return;
  BuildScenePagePanel(panel, {[this](int32_t position, int32_t) { bt1Click(position); },
                              [this] { btPgUp10Click(); }, [this] { btPgDw10Click(); }});
  SetShowMenuScenePages(FShowMenuScenePages);
}
