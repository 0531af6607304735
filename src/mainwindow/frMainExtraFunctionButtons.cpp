// The main window's F1..F12 row and the scene's own extra functions: pressing and releasing the
// buttons, their menu (edit, MIDI and DMX bindings of "MQnn", copy, paste, clear), scenes and the
// wizard constructor dropped onto them, the buttons "EF+", "EF+ Spec", "EF Edit" and
// "EF Exec Scenes", and the helpers that reload and refresh every extra-function grid.
#include "mainwindow/frMain.h"
#include "remote/frCloudRemote.h"

#include "bindings/classAction.h"
#include "bindings/frInputMidiFeedbackLearn.h"
#include "bindings/frInputMidiLearn.h"
#include "model/ChannelProcessing.h"
#include "engine/EnginePause.h"
#include "engine/ShowFile.h"
#include "extrafunctions/ExtraFunctionLedPanel.h"
#include "extrafunctions/ExtraFunctionOutputSource.h"
#include "extrafunctions/classExtraFunction.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "bindings/frCues.h"
#include "extrafunctions/frExtraFunctionEditor.h"
#include "extrafunctions/frExtraFunctionExecuteScene.h"
#include "extrafunctions/frSceneExtraFunctionEditor.h"
#include "freeform/classFreeFormManager.h"
#include "freeform/frFreeForm.h"
#include "mainwindow/MainExtraFunctionButtons.h"
#include "ui/classButtonContainer.h"
#include "mainwindow/controls/classDeviceSelector.h"
#include "ui/classWizardConstructorAssignToControls.h"
#include "model/DMXPublic.h"
#include "model/DMXPublicGui.h"
#include "platform/Clock.h"
#include "platform/MessageHooks.h"
#include "extrafunctions/ShowSceneParts.h"
#include "scenes/classPlayback.h"
#include "scenes/classPlaybackController.h"
#include "scenes/classState.h"
#include "bindings/frPlayback.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "wizards/classWizard.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLoggingCategory>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

// Turns presses, menu choices and drops on the key row into calls on the function controllers. A
// press stores its button's index in wPopUpMenuExtraFunctionIndex, which the menu's handlers read
// back later; a dropped scene likewise waits in the FDragDrop fields until its own menu is
// answered. Handlers that change a function set ShowFile->Modified and then refresh the buttons.
// Clearing a cell or giving it the constructor's wizard goes through structural, which uses the
// guard that newExtraFunctionController installs to pause the output cycle.
// createExtraFunctionButtons has to run once the window's buttons and grid exist, since it skips
// those it cannot find without a message.
Q_LOGGING_CATEGORY(lcExtraFunctionButtons, "veltrano.mainwindow.extrafunctions")

// The menus and the event filters of the F1..F12 row and the scene-function buttons. A child of
// the main window, so that it goes with it.
class TExtraFunctionButtons : public QObject {
public:
  explicit TExtraFunctionButtons(TfrmMain &main) : QObject(&main), FMain(main) {}

  TfrmMain &FMain;
  QMenu *Menu = nullptr;  // pmExtraFunctions
  QAction *Edit = nullptr, *Copy = nullptr, *Paste = nullptr, *Clear1 = nullptr;
  // Index 0 is the first MIDI binding set and index 1 the second, here and in the four action
  // pairs below; extraFunctionBinding counts them as devices 1 and 2.
  QMenu *MIDI[2] = {nullptr, nullptr};
  QMenu *DMX = nullptr, *Clear = nullptr;
  QAction *Learn[2] = {nullptr, nullptr}, *Remove[2] = {nullptr, nullptr};
  QAction *Feedback[2] = {nullptr, nullptr}, *RemoveFeedback[2] = {nullptr, nullptr};
  QAction *DMXLearn = nullptr, *DMXRemove = nullptr;
  QMenu *AddScene = nullptr;  // popupAddScene
  QAction *AddSceneItem = nullptr, *ReplaceSceneItem = nullptr;
  QMenu *AddSpecial = nullptr;  // popupSceneExtraFunctionAddSpecial
  QAction *AddPlayback = nullptr, *AddCues = nullptr, *AddCloudRemote = nullptr;
  QMenu *AddFreeForm = nullptr;
  // Entry i belongs to freeForms[i], so the two arrays must keep the same order and at least these
  // eight places.
  std::array<QAction *, 8> AddFreeFormItems{};
  // In the button's own coordinates, like the move positions it is compared with.
  QPoint ConstructorPressPoint;
  // Stays true from the start of a drag until the next press or release, so one press starts at
  // most one drag.
  bool ConstructorDragging = false;
  // The button whose press started its function; only that press has a release to report.
  int32_t PressedIndex = -1;

protected:
  // Returning true stops the event before the watched widget sees it. The grid is recognised by
  // its pointer, after a test that the container still exists, and the assign button by its object
  // name.
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (FMain.wButtonContainerExtraFunction && watched == FMain.wButtonContainerExtraFunction.get())
      return gridEvent(event) || QObject::eventFilter(watched, event);
    // A button being destroyed is no longer a button: its last events pass by.
    if (auto *button = qobject_cast<QAbstractButton *>(watched);
        button && button->objectName() == QLatin1String("btWizCEFDrag"))
      return constructorButtonEvent(button, event) || QObject::eventFilter(watched, event);
    return QObject::eventFilter(watched, event);
  }

private:
  // Decides which drags the row takes. It admits the same two kinds that dragDropExtraFunction can
  // handle, so a new kind has to be added in both places.
  static bool accepted(const QMimeData *data) { return SceneDragFromMime(data) || IsWizardConstructorDrag(data); }

  // The drop position is handed on in pixels; dragDropExtraFunction turns it into a cell and may
  // still refuse it, for instance when it falls outside the buttons.
  bool gridEvent(QEvent *event) {
    return HandleDropTargetEvent(event, accepted, [this](const QMimeData *data, const QPoint &at) {
      return FMain.dragDropExtraFunction(data, at.x(), at.y());
    });
  }

  // The constructor's assign button: a press that moves more than 5 px drags it (onto F1..F12,
  // the cues or a panel); a press that does not is its click.
  bool constructorButtonEvent(QAbstractButton *button, QEvent *event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
      // The press is passed on, so the button still goes down and can complete an ordinary click
      // if no drag follows.
      ConstructorPressPoint = static_cast<QMouseEvent *>(event)->position().toPoint();
      ConstructorDragging = false;
      return false;
    case QEvent::MouseMove: {
      auto *mouse = static_cast<QMouseEvent *>(event);
      if (!(mouse->buttons() & Qt::LeftButton) || ConstructorDragging)
        return false;
      const QPoint d = mouse->position().toPoint() - ConstructorPressPoint;
      // The distance is tested per axis, not along the diagonal: a move of (5, -5) is still a
      // click, while (6, 0) starts a drag.
      if (std::abs(d.x()) <= 5 && std::abs(d.y()) <= 5)
        return false;
      // Without an active wizard parameter there is nothing to drag. The move is passed on and the
      // press can still end as a click.
      if (!FMain.WizardConstructorHasActiveParameter || !FMain.WizardConstructorHasActiveParameter())
        return false;
      // Set before exec, which runs its own event loop until the drop: a move delivered meanwhile
      // must not start a second drag.
      ConstructorDragging = true;
      auto *drag = new QDrag(button);
      // QDrag takes ownership of the mime data, so the smart pointer has to give it up here, or it
      // would be freed twice.
      drag->setMimeData(WizardConstructorDragMimeData().release());
      drag->exec(Qt::CopyAction);
      // The drag can swallow the release the button is waiting for, which would leave it drawn as
      // pressed.
      button->setDown(false);
      return true;
    }
    case QEvent::MouseButtonRelease:
      // The end of a drag is no click.
      if (ConstructorDragging) {
        // Returning true below keeps the release from the button, so no clicked signal follows;
        // the button is therefore raised by hand.
        ConstructorDragging = false;
        button->setDown(false);
        return true;
      }
      return false;
    default:
      return false;
    }
  }
};

namespace {

// The action belongs to the window and not to the menu, because adding an action to a menu does
// not transfer ownership. It can thus be found by name among the window's direct children, and
// clearing the menu does not free it.
QAction *newItem(TfrmMain &owner, QMenu *menu, const char *name, const QString &text = QString()) {
  auto *a = new QAction(text, &owner);
  a->setObjectName(QLatin1String(name));
  menu->addAction(a);
  return a;
}

// As with newItem, the window owns the sub-menu; addMenu merely links it into its parent menu.
QMenu *newSubMenu(TfrmMain &owner, QMenu *menu, const char *name) {
  auto *sub = new QMenu(&owner);
  sub->setObjectName(QLatin1String(name));
  menu->addMenu(sub);
  return sub;
}

// Takes the named items the window's layout put into a menu out of it and frees them, so that only
// the items made here carry those names.
void dropPlaceholders(TfrmMain &owner, QMenu *menu, std::initializer_list<const char *> names) {
  // The search covers direct children of the window, where such items live. findChildren returns a
  // list of its own, so deleting an action inside the loop does not disturb the iteration.
  for (const char *name : names)
    for (QAction *a : owner.findChildren<QAction *>(QLatin1String(name), Qt::FindDirectChildrenOnly)) {
      // A null menu is allowed: the caller passes whatever findChild returned, and the items are
      // then just freed.
      if (menu)
        menu->removeAction(a);
      delete a;
    }
}

// The search by name goes down through all children, which include tool windows parented to the
// main window. Comparing window() leaves those out, so that a button of the same name there, such
// as another "btMenu", is not taken for this one. The result is null when the window has no such
// button, and callers have to test for it.
QAbstractButton *mainButton(TfrmMain &m, const char *name) {
  for (QAbstractButton *b : m.findChildren<QAbstractButton *>(QLatin1String(name)))
    if (b->window() == &m)
      return b;
  return nullptr;
}

// A change of a cell that may be running, where the output cycle cannot see it half done.
void structural(TExtraFunctionController &c, const std::function<void()> &change) {
  // The guard wraps Edit and not the other way round, so the engine is already paused when Edit
  // begins. A controller without a guard still gets its change through Edit, but with no pause
  // around it.
  if (c.StructuralGuard())
    c.StructuralGuard()([&] { c.Edit(change); });
  else
    c.Edit(change);
}

// The cell takes the constructor's wizard: whatever it held goes.
void assignConstructorWizard(TExtraFunctionController &c, TExtraFunction &f, const TExtraFunction &wizard) {
  // The order matters: the old content and type go first, then the wizard is copied in, and the
  // fixed name is set after the copy so that it stands whatever name the source had. Reloading
  // comes last and therefore works on the final content. The source is only read, so the
  // constructor keeps its wizard and can assign it again.
  structural(c, [&] {
    f.ResetAll();
    f.SetFunctionType(tefOff);
    f.Assign(wizard);
    f.SetName(QStringLiteral("Wizard"));
    f.ReloadAll();
  });
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Creation

void TfrmMain::freeExtraFunctionButtons() {
  // Deleting the object also ends its event filters, as Qt drops a destroyed filter by itself. The
  // menus and actions are children of the window and stay alive, which is why their handlers test
  // this pointer and why it must be set to null here.
  delete FExtraFunctionButtons;
  FExtraFunctionButtons = nullptr;
}

// Publishes the pointer first, then builds the menus, connects the buttons and finally hooks the
// grid. Texts are mostly left empty here, because the menus fill them in each time they are about
// to show, in the language then in use.
void TfrmMain::createExtraFunctionButtons() {
  auto *ui = new TExtraFunctionButtons(*this);
  FExtraFunctionButtons = ui;

  // The F1..F12 menu, in its order, replacing the layout's items.
  ui->Menu = findChild<QMenu *>(QStringLiteral("pmExtraFunctions"));
  // A layout without this menu gets a new one under the same name, so later lookups by name work
  // either way.
  if (!ui->Menu) {
    ui->Menu = new QMenu(this);
    ui->Menu->setObjectName(QStringLiteral("pmExtraFunctions"));
  }
  // The list also names items of the "EF+ Spec" menu and its sub-menu, since the layout's versions
  // of those would otherwise share their names with the ones made further down.
  dropPlaceholders(*this, ui->Menu,
                   {"mnuEditExtraFunction", "mnuClearExtraFunction", "mnuClearExtraFunction1", "mnuCopy", "mnuPaste",
                    "mnuSceneExtraFunctionAddSpecialPlayback", "mnuSceneExtraFunctionAddSpecialCues",
                    "mnuSceneExtraFunctionAddSpecialCloudRemote", "mnuSceneExtraFunctionAddSpecialFreeForm",
                    "mnuMIDIExtraFunctionRemoveButton", "mnuMIDIExtraFunctionRemoveButton2",
                    "mnuDMXExtraFunctionRemoveButton", "mnuMIDIExtraFunctionFeedbackRemoveButton",
                    "mnuMIDIExtraFunctionFeedbackRemoveButton2"});
  // Clearing deletes actions the menu itself owns but merely unlinks those owned by the window, so
  // the named ones had to be freed beforehand.
  ui->Menu->clear();
  ui->Edit = newItem(*this, ui->Menu, "mnuEditExtraFunction");
  connect(ui->Edit, &QAction::triggered, this, [this] { mnuEditExtraFunctionClick(); });
  ui->Menu->addSeparator();
  // One row per MIDI device. The columns are the sub-menu, learn, remove, learn feedback and
  // remove feedback, and the loop below relies on that order.
  static const char *const midiNames[2][5] = {
      {"mnuExtraFunctionMIDI", "mnuMIDIExtraFunctionButton", "mnuMIDIExtraFunctionRemoveButton",
       "mnuMIDIExtraFunctionFeedbackButton", "mnuMIDIExtraFunctionFeedbackRemoveButton"},
      {"mnuExtraFunctionMIDI2", "mnuMIDIExtraFunctionButton2", "mnuMIDIExtraFunctionRemoveButton2",
       "mnuMIDIExtraFunctionFeedbackButton2", "mnuMIDIExtraFunctionFeedbackRemoveButton2"}};
  for (int d = 0; d < 2; ++d) {
    QMenu *sub = newSubMenu(*this, ui->Menu, midiNames[d][0]);
    ui->MIDI[d] = sub;
    ui->Learn[d] = newItem(*this, sub, midiNames[d][1]);
    ui->Remove[d] = newItem(*this, sub, midiNames[d][2]);
    sub->addSeparator();
    ui->Feedback[d] = newItem(*this, sub, midiNames[d][3]);
    ui->RemoveFeedback[d] = newItem(*this, sub, midiNames[d][4]);
    // Shifted by one because extraFunctionBinding reserves device 0 for DMX: d = 1 becomes device
    // 2. The second argument in the connections picks the operation, 0 to 3, in the order of the
    // menu's items.
    const int32_t device = d + 1;
    connect(ui->Learn[d], &QAction::triggered, this, [this, device] { extraFunctionBinding(device, 0); });
    connect(ui->Remove[d], &QAction::triggered, this, [this, device] { extraFunctionBinding(device, 1); });
    connect(ui->Feedback[d], &QAction::triggered, this, [this, device] { extraFunctionBinding(device, 2); });
    connect(ui->RemoveFeedback[d], &QAction::triggered, this, [this, device] { extraFunctionBinding(device, 3); });
  }
  // The scene menu's sub-menus carry the "mnu1..." names: these are named after the keys.
  ui->DMX = newSubMenu(*this, ui->Menu, "mnuExtraFunctionDMX");
  ui->DMXLearn = newItem(*this, ui->DMX, "mnuDMXExtraFunctionButton");
  ui->DMXRemove = newItem(*this, ui->DMX, "mnuDMXExtraFunctionRemoveButton");
  connect(ui->DMXLearn, &QAction::triggered, this, [this] { extraFunctionBinding(0, 0); });
  connect(ui->DMXRemove, &QAction::triggered, this, [this] { extraFunctionBinding(0, 1); });
  ui->Menu->addSeparator();
  ui->Copy = newItem(*this, ui->Menu, "mnuCopy");
  ui->Paste = newItem(*this, ui->Menu, "mnuPaste");
  connect(ui->Copy, &QAction::triggered, this, [this] { mnuCopyClick(); });
  connect(ui->Paste, &QAction::triggered, this, [this] { mnuPasteClick(); });
  ui->Menu->addSeparator();
  ui->Clear = newSubMenu(*this, ui->Menu, "mnuClearExtraFunction");
  ui->Clear1 = newItem(*this, ui->Clear, "mnuClearExtraFunction1");
  connect(ui->Clear1, &QAction::triggered, this, [this] { mnuClearExtraFunction1Click(); });
  // Labels and enabled states depend on the button pressed last and on the current bindings, so
  // they are worked out at each opening and not here.
  connect(ui->Menu, &QMenu::aboutToShow, this, [this] { popUpExtraFunctionPopup(); });

  // The choice after a scene was dropped on a button.
  dropPlaceholders(*this, findChild<QMenu *>(QStringLiteral("popUpState")), {"mnuAddScene", "mnuReplaceScene"});
  // A separate menu rather than part of the key menu: dragDropExtraFunction opens it, and its two
  // items act on the remembered drop and not on the last pressed button.
  ui->AddScene = new QMenu(this);
  ui->AddScene->setObjectName(QStringLiteral("popupAddScene"));
  ui->AddSceneItem = newItem(*this, ui->AddScene, "mnuAddScene");
  ui->ReplaceSceneItem = newItem(*this, ui->AddScene, "mnuReplaceScene");
  connect(ui->AddSceneItem, &QAction::triggered, this, [this] { mnuAddSceneClick(); });
  connect(ui->ReplaceSceneItem, &QAction::triggered, this, [this] { mnuReplaceSceneClick(); });

  // "EF+ Spec" and its menu.
  ui->AddSpecial = new QMenu(this);
  ui->AddSpecial->setObjectName(QStringLiteral("popupSceneExtraFunctionAddSpecial"));
  ui->AddPlayback = newItem(*this, ui->AddSpecial, "mnuSceneExtraFunctionAddSpecialPlayback");
  ui->AddCues = newItem(*this, ui->AddSpecial, "mnuSceneExtraFunctionAddSpecialCues");
  ui->AddCloudRemote = newItem(*this, ui->AddSpecial, "mnuSceneExtraFunctionAddSpecialCloudRemote");
  ui->AddFreeForm = newSubMenu(*this, ui->AddSpecial, "mnuSceneExtraFunctionAddSpecialFreeForm");
  for (int i = 0; i < 8; ++i) {
    // Object names count from 1 and panel indexes from 0: i = 0 makes the name ending in
    // "FreeForm1" and calls SceneExtraFunctionAddSpecial(0).
    const QByteArray name = "mnuSceneExtraFunctionAddSpecialFreeForm" + QByteArray::number(i + 1);
    ui->AddFreeFormItems[size_t(i)] = newItem(*this, ui->AddFreeForm, name.constData());
    connect(ui->AddFreeFormItems[size_t(i)], &QAction::triggered, this, [this, i] { SceneExtraFunctionAddSpecial(i); });
  }
  connect(ui->AddPlayback, &QAction::triggered, this, [this] { mnuSceneExtraFunctionAddSpecialPlaybackClick(); });
  connect(ui->AddCues, &QAction::triggered, this, [this] { mnuSceneExtraFunctionAddSpecialCuesClick(); });
  connect(ui->AddCloudRemote, &QAction::triggered, this,
          [this] { mnuSceneExtraFunctionAddSpecialCloudRemoteClick(); });
  connect(ui->AddSpecial, &QMenu::aboutToShow, this, [this] { popupSceneExtraFunctionAddSpecialPopup(); });


  // The scene-function buttons.
  const auto onClick = [this](const char *name, const QString &caption, void (TfrmMain::*handler)()) {
    if (QAbstractButton *b = mainButton(*this, name)) {
      b->setText(caption);
      connect(b, &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
    }
  };
  // These captions are fixed text, unlike the menu labels, which come from the language strings.
  onClick("btExtraFunctionAdd", QStringLiteral("EF+"), &TfrmMain::btExtraFunctionAddClick);
  onClick("btExtraFunctionAddSpecial", QStringLiteral("EF+ Spec"), &TfrmMain::btExtraFunctionAddSpecialClick);
  onClick("btExtraFunctionEdit", QStringLiteral("EF Edit"), &TfrmMain::btExtraFunctionEditClick);
  onClick("btEFExecScene", QStringLiteral("EF Exec Scenes"), &TfrmMain::btEFExecSceneClick);
  // The recorder window exists only after "EF Exec Scenes" was pressed, so the callback tests for
  // it at the time of the call.
  TextsLinks.ScenesExecuteTexts = [this] {
    if (frmExtraFunctionExecuteScene)
      frmExtraFunctionExecuteScene->RefreshText();
  };
  if (QAbstractButton *b = mainButton(*this, "btWizCEFDrag"))
    b->installEventFilter(ui);

  // The F1..F12 row: gestures and drops.
  if (TButtonContainer *grid = wButtonContainerExtraFunction.get()) {
    // The first coordinate alone is used as the button's index, which is right because the keys
    // form a single row. The drop handler, in contrast, also takes the row into account.
    grid->FOnButtonContainerMouseDown = [this](int x, int, int, int, TButtonShiftState shift) {
      ButtonContainerExtraFunctionMouseDown(x, shift.Buttons);
    };
    grid->FOnButtonContainerMouseUp = [this](int x, int) { ButtonContainerExtraFunctionMouseUp(x); };
    grid->setAcceptDrops(true);
    grid->installEventFilter(ui);
  }
  // Gives "EF Edit" its first state, as the scene may already hold functions by now.
  RefreshSceneExtraFunctionButton();
}

// ---------------------------------------------------------------------------------------------
// Gestures

void TfrmMain::ButtonContainerExtraFunctionMouseDown(int32_t index, Qt::MouseButtons buttons) {
  // Stored before any of the returns below, since the menu and the editor look here for their
  // button. Clearing PressedIndex next makes sure that a press which starts no function cannot
  // report the release of an earlier one.
  wPopUpMenuExtraFunctionIndex = index;
  if (FExtraFunctionButtons)
    FExtraFunctionButtons->PressedIndex = -1;
  // While "btMenu" is down, a press with any mouse button takes the menu branch, so it is tested
  // before the left button and no function starts. Outside that mode, a right press needs
  // wpRightClickForMenu as well; if that is off, it ends at the left-button test and does nothing.
  const QAbstractButton *menuButton = mainButton(*this, "btMenu");
  const bool menuMode = menuButton && menuButton->isChecked();
  if ((buttons.testFlag(Qt::RightButton) && wpRightClickForMenu) || menuMode) {
    if (WizardConstructorCanAssingTo)
      DeActivateWizardConstructorAssingTo();
    // A pending wizard assignment was given up just above, so the next left press starts a
    // function again instead of overwriting one.
    ActivateExtraFunctionFromKeyboard(index);
    return;
  }
  if (!buttons.testFlag(Qt::LeftButton))
    return;
  if (WizardConstructorCanAssingTo) {
    ButtonContainerAssignWizardConstructor(index);
    return;
  }
  if (!wExtraFunctionMainWindowController)
    return;
  // The first argument is the page. The row uses page 0 throughout, and newExtraFunctionController
  // makes controllers with a single page.
  wExtraFunctionMainWindowController->Activate(0, index);
  if (FExtraFunctionButtons)
    FExtraFunctionButtons->PressedIndex = index;
  // Group 1 is the group of the "M" codes, whose lights follow the pressed function.
  TriggerMIDIFeedback(1, 4);
}

void TfrmMain::ButtonContainerExtraFunctionMouseUp(int32_t index) {
  // A release counts towards a toggling function's presses, so only the release of a press that
  // pressed a function is reported: a menu or an assignment opened by the press would otherwise
  // switch a running function off. It goes to the function pressed, wherever the pointer is now.
  (void)index;
  TExtraFunctionButtons *ui = FExtraFunctionButtons;
  if (!ui || ui->PressedIndex < 0)
    return;
  // Copied and cleared before the call, so a second release without a new press finds nothing to
  // report.
  const int32_t pressed = ui->PressedIndex;
  ui->PressedIndex = -1;
  if (wExtraFunctionMainWindowController)
    wExtraFunctionMainWindowController->DeActivateWithTest(0, pressed);
}

// The assignment by click: it fills the cell, leaves the assign mode and opens the editor on the
// result. If the cell or the constructor's wizard is missing, it returns before touching anything,
// and the assign mode stays on for another try.
void TfrmMain::ButtonContainerAssignWizardConstructor(int32_t id) {
  TExtraFunctionController *c = wExtraFunctionMainWindowController.get();
  TExtraFunction *f = c ? c->GetExtraFunction(0, id) : nullptr;
  TExtraFunction *wizard =
      FTempExtraFunctionEditDMXWizardController ? FTempExtraFunctionEditDMXWizardController->GetExtraFunction(0, 0)
                                                : nullptr;
  if (!f || !wizard)
    return;
  assignConstructorWizard(*c, *f, *wizard);
  if (ShowFile)
    ShowFile->Modified = true;
  RefreshExtraFunctionButtons();
  DeActivateWizardConstructorAssingTo();
  // mnuEditExtraFunctionClick takes its target from this field and not from an argument, so it
  // must hold the id before the call.
  wPopUpMenuExtraFunctionIndex = id;
  mnuEditExtraFunctionClick();
}

// ---------------------------------------------------------------------------------------------
// The menu

void TfrmMain::popUpExtraFunctionPopup() {
  TExtraFunctionButtons *ui = FExtraFunctionButtons;
  if (!ui)
    return;
  // Menu mode lasts for one menu: opening it raises the button again, and the next press starts a
  // function as usual.
  if (QAbstractButton *menuButton = mainButton(*this, "btMenu"))
    menuButton->setChecked(false);
  // Keeps the index on the twelve keys: -1 becomes 0 and 12 becomes 11. The handlers of the items
  // clamp the same way, so they act on the button the menu was filled for.
  const int32_t index = std::clamp(wPopUpMenuExtraFunctionIndex, 0, 11);
  const TExtraFunction *f =
      wExtraFunctionMainWindowController ? wExtraFunctionMainWindowController->GetExtraFunction(0, index) : nullptr;
  ui->Edit->setText(lEdit);
  ui->Copy->setText(lCopyExtraFunction);
  ui->Paste->setText(lPasteExtraFunction);
  ui->Clear->setTitle(lClear);
  ui->Clear1->setText(lClear);
  ui->Edit->setEnabled(f != nullptr);
  // An empty cell can be edited, pasted over or cleared, but there is nothing in it to copy. Paste
  // needs text on the program's clipboard; whether that text is valid is found out when it is
  // pasted.
  ui->Copy->setEnabled(f && f->FFunctionType != tefOff);
  ui->Paste->setEnabled(f && !copyPasteExtraFunction.isEmpty());
  ui->Clear1->setEnabled(f != nullptr);
  // Kept in a member, and used below both for the description in the labels and to look up
  // existing bindings.
  lastAction = ExtraFunctionButtonActionCode(index);
  const QString description = ActionGetDescriptionForPopupMenu(lastAction);
  TActionsList *const sets[2] = {wpMIDIActionsList1.get(), wpMIDIActionsList2.get()};
  // The first set's shift state decides for both devices. The remove items look in that layer, so
  // a binding made in the other layer leaves them disabled until shift changes.
  const bool shift = wpMIDIActionsList1 && wpMIDIActionsList1->ShiftActive();
  ui->MIDI[0]->setTitle(lMIDIMap1);
  ui->MIDI[1]->setTitle(lMIDIMap2);
  for (int d = 0; d < 2; ++d) {
    TActionsList *set = sets[d];
    ui->Learn[d]->setText(lMIDIControlUsed + description);
    ui->Remove[d]->setText(lRemoveMIDI);
    ui->Feedback[d]->setText(lMIDIButtonFeedback + description);
    ui->RemoveFeedback[d]->setText(lRemoveMIDIFeedback);
    ui->Learn[d]->setEnabled(set != nullptr);
    ui->Feedback[d]->setEnabled(set != nullptr);
    ui->Remove[d]->setEnabled(set && set->HasActionCode(lastAction, shift));
    ui->RemoveFeedback[d]->setEnabled(set && set->ActionFeedbackList().FindByActionCode(lastAction, shift) != nullptr);
  }
  ui->DMX->setTitle(lDMXMap);
  ui->DMXLearn->setText(lDMXControlUsed + description);
  ui->DMXRemove->setText(lRemoveDMX);
  ui->DMXLearn->setEnabled(wpDMXActionsList != nullptr);
  // DMX bindings have no shift layer.
  ui->DMXRemove->setEnabled(wpDMXActionsList && wpDMXActionsList->HasActionCode(lastAction, false));
}

// Serves all the binding items. Device 0 is DMX, 1 and 2 are the MIDI sets; operation 0 learns a
// control, 1 removes it, 2 learns a feedback and 3 removes one. For example, (2, 3) removes the
// feedback from the second MIDI set. For DMX any operation but 0 removes, and its menu sends no
// other than 0 and 1.
void TfrmMain::extraFunctionBinding(int32_t device, int32_t what) {
  const QString code = ExtraFunctionButtonActionCode(std::clamp(wPopUpMenuExtraFunctionIndex, 0, 11));
  const bool shift = wpMIDIActionsList1 && wpMIDIActionsList1->ShiftActive();
  bool changed = false;
  if (device == 0) {
    if (!wpDMXActionsList)
      return;
    if (what == 0) {
      // Learning reports whether a binding was really taken, so a dismissed window neither marks
      // the show modified nor refreshes the buttons.
      changed = InputDMXGetActionChannel(*wpDMXActionsList, code);
    } else {
      wpDMXActionsList->RemoveActionCode(code, false);
      changed = true;
    }
  } else {
    TActionsList *set = device == 1 ? wpMIDIActionsList1.get() : wpMIDIActionsList2.get();
    if (!set)
      return;
    switch (what) {
    case 0:
      changed = InputMIDIActionGetValues(*set, shift, true, device, code);
      break;
    case 1:
      set->RemoveActionCode(code, shift);
      changed = true;
      break;
    case 2:
      FeedbackMIDILearn(*set, code, shift, device);
      changed = true;
      break;
    default:
      set->ActionFeedbackList().RemoveByActionCode(code, shift);
      changed = true;
      break;
    }
  }
  // Reached by all operations that found their set; the shared ending below runs just for those
  // that count as a change.
  if (!changed)
    return;
  if (ShowFile)
    ShowFile->Modified = true;
  RefreshExtraFunctionButtons();
}

void TfrmMain::mnuEditExtraFunctionClick() {
  TExtraFunctionController *c = wExtraFunctionMainWindowController.get();
  if (!c)
    return;
  // Set before the editor opens and so independent of how the edit ends.
  if (ShowFile)
    ShowFile->Modified = true;
  // The editor's lists show the keys' names.
  c->Edit([c] {
    // The index counts from 0 and the name from 1, giving "F1" to "F12". All twelve are named, not
    // just the edited one, because the editor's lists can show the others too.
    for (int i = 0; i < 12; ++i)
      if (TExtraFunction *f = c->GetExtraFunction(0, i))
        f->SetDisplayName(QStringLiteral("F%1").arg(i + 1));
  });
  TExtraFunction *f = c->GetExtraFunction(0, std::clamp(wPopUpMenuExtraFunctionIndex, 0, 11));
  ::EditExtraFunction(this, f, c, EF_EDITOR_ALL_BUT_MASTERS_SUBS);
  RefreshExtraFunctionPlayback();
  RefreshExtraFunctionButtons();
}

// Puts the function on the clipboard that mnuPasteClick reads. Nothing in the show changes, so it
// is not marked modified.
void TfrmMain::mnuCopyClick() {
  if (wExtraFunctionMainWindowController)
    wExtraFunctionMainWindowController->CopyToClipboard(0, std::clamp(wPopUpMenuExtraFunctionIndex, 0, 11));
}

// Returns true only when the function was replaced; an empty clipboard gives false in silence, a
// refused text gives false with a message.
bool TfrmMain::mnuPasteClick() {
  TExtraFunctionController *c = wExtraFunctionMainWindowController.get();
  if (!c || copyPasteExtraFunction.isEmpty())
    return false;
  const int32_t index = std::clamp(wPopUpMenuExtraFunctionIndex, 0, 11);
  QString error;
  // The clipboard text may come from any grid of the program, or be anything at all: it is
  // checked whole before the button's function changes.
  if (!c->PasteFromClipboard(0, index, &error)) {
    // The reason goes to the log with the button's code and to the user without it. Returning here
    // leaves the show's modified mark as it was.
    qCWarning(lcExtraFunctionButtons).noquote()
        << "paste on" << ExtraFunctionButtonActionCode(index) << "left the function as it was:" << error;
    pErr(lPasteExtraFunction + QStringLiteral(": ") + error);
    return false;
  }
  if (ShowFile)
    ShowFile->Modified = true;
  RefreshExtraFunctionButtons();
  return true;
}

void TfrmMain::mnuClearExtraFunction1Click() {
  TExtraFunctionController *c = wExtraFunctionMainWindowController.get();
  TExtraFunction *f = c ? c->GetExtraFunction(0, std::clamp(wPopUpMenuExtraFunctionIndex, 0, 11)) : nullptr;
  if (!f)
    return;
  // The cell may be running while it is emptied, so the reset needs the engine pause that
  // structural provides.
  structural(*c, [f] { f->ResetAll(); });
  if (ShowFile)
    ShowFile->Modified = true;
  RefreshExtraFunctionButtons();
}

// ---------------------------------------------------------------------------------------------
// Drops

bool TfrmMain::dragDropExtraFunction(const QMimeData *data, int32_t x, int32_t y) {
  // Returns true when the drop was taken. A wizard is applied at once, whereas a scene is only
  // remembered and the user is asked whether to add it or replace what is there.
  TButtonContainer *grid = wButtonContainerExtraFunction.get();
  TExtraFunctionController *c = wExtraFunctionMainWindowController.get();
  if (!grid || !c)
    return false;
  const auto scene = SceneDragFromMime(data);
  const bool constructor = !scene && IsWizardConstructorDrag(data);
  if (!scene && !constructor)
    return false;  // data from elsewhere is refused
  // A point that hits no button is refused, as are negative results, before they can be turned
  // into an index.
  int column = -1, row = -1;
  if (!grid->GetIndexByPosition(x, y, column, row) || column < 0 || row < 0)
    return false;
  // Cells are numbered row by row: with 12 columns, column 4 of row 0 is 4, and column 4 of row 1
  // would be 16. The lower bound of 1 keeps the factor positive for a grid without columns.
  const int32_t index = row * std::max(c->ColCount(), 1) + column;
  TExtraFunction *f = c->GetExtraFunction(0, index);
  if (!f)
    return false;
  if (scene) {
    // popup returns at once, so the choice arrives after this call has ended and the drag's data
    // is gone. These three fields carry the target and the scene's page and index over to
    // dropScene.
    FDragDropButtonIndex = index;
    FDragDropPageIndex = scene->first;
    FDragDropSceneIndex = scene->second;
    if (FExtraFunctionButtons) {
      FExtraFunctionButtons->AddSceneItem->setText(lAdd);
      FExtraFunctionButtons->ReplaceSceneItem->setText(lReplace);
      // A cell that holds no scene yet offers just "add", as there is nothing to replace.
      FExtraFunctionButtons->ReplaceSceneItem->setEnabled(c->GetSceneCount(0, index) > 0);
      FExtraFunctionButtons->AddScene->popup(QCursor::pos());
    }
    return true;
  }
  TExtraFunction *wizard =
      FTempExtraFunctionEditDMXWizardController ? FTempExtraFunctionEditDMXWizardController->GetExtraFunction(0, 0)
                                                : nullptr;
  if (!wizard)
    return false;
  // The same assignment as by click, but the editor does not open and the assign mode is left
  // alone.
  assignConstructorWizard(*c, *f, *wizard);
  if (ShowFile)
    ShowFile->Modified = true;
  RefreshExtraFunctionButtons();
  return true;
}

void TfrmMain::mnuAddSceneClick() { dropScene(false); }

void TfrmMain::mnuReplaceSceneClick() { dropScene(true); }

// The cell is looked up again because time has passed since the drop, and the grid may have
// changed while the menu was open.
void TfrmMain::dropScene(bool replace) {
  TExtraFunctionController *c = wExtraFunctionMainWindowController.get();
  if (!c || !c->GetExtraFunction(0, FDragDropButtonIndex))
    return;
  c->DragDropScene(0, FDragDropButtonIndex, FDragDropPageIndex, FDragDropSceneIndex, replace);
  if (ShowFile)
    ShowFile->Modified = true;
  RefreshExtraFunctionButtons();
}

// ---------------------------------------------------------------------------------------------
// The scene's own extra functions

void TfrmMain::RefreshSceneExtraFunctionButton() {
  if (QAbstractButton *edit = mainButton(*this, "btExtraFunctionEdit")) {
    // Down while the scene holds functions; the list window also adds the first one.
    const bool any = wSceneExtraFunction && wSceneExtraFunction->Count() > 0;
    edit->setCheckable(true);
    // A checkable button flips with each click, so its state is set here from the number of
    // functions. The click handlers call this last, which undoes the flip when nothing changed.
    edit->setChecked(any);
    edit->setEnabled(wSceneExtraFunction != nullptr);
  }
}

void TfrmMain::btExtraFunctionAddClick() {
  TExtraFunctionController *c = wSceneExtraFunction.get();
  if (!c)
    return;
  if (ShowFile)
    ShowFile->Modified = true;
  // With one column the cell count equals the row count, so the added row is the last cell: three
  // functions become four rows and the new one has index 3. UpdateSize applies the new size; if it
  // returns false, no editor opens.
  c->SetColCount(1);
  c->SetRowCount(c->RowCount() + 1);
  TExtraFunction *f = c->UpdateSize() ? c->GetExtraFunction(0, c->Count() - 1) : nullptr;
  if (f) {
    // With fixtures selected, the new function is a wizard on those fixtures.
    const QString selected =
        DeviceSelector && !DeviceSelector->Model().SelectedDevices().empty() ? DeviceSelector->GetSelectedAsCommaText()
                                                                             : QString();
    if (!selected.isEmpty())
      c->Edit([&] {
        // The type is set before the wizard is filled in, and all of it inside one Edit, so the
        // output does not see a wizard that lacks its fixtures.
        f->SetFunctionType(tefWizard);
        if (TWizard *w = f->FExtraFunctionWizard.GetEditingItem()) {
          w->SetExecuteFor(dsDevice);
          w->SetSelectedFixturesCommaList(selected);
        }
      });
    ::EditExtraFunction(this, f, c, EF_EDITOR_SCENE);
  }
  // A cancelled edit leaves nothing behind.
  c->RemoveOff();
  // Run on all paths past the first test, so "EF Edit" goes down with the first function added and
  // stays up if none remained.
  RefreshSceneExtraFunctionButton();
}

void TfrmMain::btExtraFunctionAddSpecialClick() {
  if (!FExtraFunctionButtons)
    return;
  QAbstractButton *b = mainButton(*this, "btExtraFunctionAddSpecial");
  // Opens under the button's lower left corner, or at the pointer if the button is missing. The
  // labels are filled by the aboutToShow handler during this call.
  FExtraFunctionButtons->AddSpecial->popup(b ? b->mapToGlobal(QPoint(0, b->height())) : QCursor::pos());
}

void TfrmMain::popupSceneExtraFunctionAddSpecialPopup() {
  TExtraFunctionButtons *ui = FExtraFunctionButtons;
  if (!ui)
    return;
  ui->AddPlayback->setText(lmnuSceneExtraFunctionAddSpecialPlayback);
  ui->AddCues->setText(lmnuSceneExtraFunctionAddSpecialCues);
  ui->AddCloudRemote->setText(lmnuSceneExtraFunctionAddSpecialCloudRemote);
  ui->AddFreeForm->setTitle(lmnuSceneExtraFunctionAddSpecialFreeForm);
  bool any = false;
  for (size_t i = 0; i < ui->AddFreeFormItems.size(); ++i) {
    const TfrmFreeForm *panel = freeForms[i].get();
    // Just panels that exist and are on screen are offered, under their own names. The other items
    // are hidden and not removed, so item i keeps standing for panel i.
    const bool shown = panel && panel->isVisible();
    ui->AddFreeFormItems[i]->setVisible(shown);
    if (shown)
      ui->AddFreeFormItems[i]->setText(panel->FreeFormName());
    any = any || shown;
  }
  // A sub-menu is hidden through its menu action; hiding the QMenu itself would not take the entry
  // out of the parent menu.
  ui->AddFreeForm->menuAction()->setVisible(any);
}

void TfrmMain::mnuSceneExtraFunctionAddSpecialPlaybackClick() {
  TExtraFunctionController *scene = wSceneExtraFunction.get();
  if (!scene || !PlaybackPool)
    return;
  if (PlaybackPool->InUseCount() == 0) {
    pErr(lErrSceneExtraFunctionAddSpecialPlayback);
  } else {
    // Playbacks without a scene are passed over. The others hand over their scene with its current
    // dimmer, and the show is marked modified only if at least one was taken.
    int added = 0;
    for (int i = 0; i < PlaybackPool->InUseCount(); ++i)
      if (const TPlayback *p = PlaybackPool->InUse(i); p && p->State())
        if (AddExecuteSceneOfPlayback(*scene, p->State(), p->Dimmer()))
          ++added;
    if (added > 0 && ShowFile)
      ShowFile->Modified = true;
  }
  RefreshSceneExtraFunctionButton();
}

// Shared by cues, cloud remote and panels. A missing source or scene is silently ignored; a source
// in which no function of a suitable kind runs brings up noneMessage. The button is refreshed in
// all cases.
void TfrmMain::copyRunningIntoScene(TExtraFunctionController *source, const QString &noneMessage, bool panel) {
  TExtraFunctionController *scene = wSceneExtraFunction.get();
  if (scene && source) {
    if (CountRunningSceneKinds(*source) == 0) {
      pErr(noneMessage);
    } else {
      TSceneCopyOptions options;
      // Both options are switched together: functions copied from a free-form panel go by
      // execution step and carry their level, while cues and cloud remote copies do neither.
      options.ByExecutionStep = panel;
      options.CarryLevel = panel;
      if (CopyRunningToScene(*source, *scene, options) > 0 && ShowFile)
        ShowFile->Modified = true;
    }
  }
  RefreshSceneExtraFunctionButton();
}

void TfrmMain::mnuSceneExtraFunctionAddSpecialCuesClick() {
  copyRunningIntoScene(CuesExtraFunctionController.get(), lErrSceneExtraFunctionAddSpecialCues, false);
}

void TfrmMain::mnuSceneExtraFunctionAddSpecialCloudRemoteClick() {
  copyRunningIntoScene(CloudRemoteExtraFunctionController.get(), lErrSceneExtraFunctionAddSpecialFreeForm, false);
}

// An index outside 0 to 7, or a panel that does not exist, becomes a null source, for which
// copyRunningIntoScene copies nothing.
void TfrmMain::SceneExtraFunctionAddSpecial(int32_t panel) {
  TfrmFreeForm *form = panel >= 0 && panel < 8 ? freeForms[size_t(panel)].get() : nullptr;
  copyRunningIntoScene(form ? &form->Controller() : nullptr, lErrSceneExtraFunctionAddSpecialFreeForm, true);
}

void TfrmMain::btExtraFunctionEditClick() {
  TExtraFunctionController *c = wSceneExtraFunction.get();
  if (!c)
    return;
  if (ShowFile)
    ShowFile->Modified = true;
  {
    // The inner block destroys the editor before the button is refreshed, so the refresh sees the
    // list as the editor left it.
    TfrmSceneExtraFunctionEditor editor(this);
    editor.EditSceneExtraFunction(*c);
  }
  RefreshSceneExtraFunctionButton();
}

void TfrmMain::btEFExecSceneClick() {
  // A recorder still open from before is dropped with its list: each press starts a new one.
  delete frmExtraFunctionExecuteScene;
  // Cleared at once because the function can return just below without making a new recorder, and
  // the text callback tests this pointer. Negative indexes mean that no scene is selected.
  frmExtraFunctionExecuteScene = nullptr;
  if (SelectedScenePage < 0 || SelectedSceneIndex < 0 || !wStates)
    return;
  // RecorderClock, when set, replaces the system clock, which lets the recorder run on another
  // time source. The clock is passed on by dereferencing, so it should outlive the recorder.
  auto *recorder = new TfrmExtraFunctionExecuteScene(RecorderClock ? *RecorderClock : SystemClock(), this);
  frmExtraFunctionExecuteScene = recorder;
  // The position is read from the configuration now and written back by OnClose. Both use
  // wpConfigNode, so the window reopens where it was closed.
  SetFormPosition(recorder, wpConfigNode);
  recorder->OnClose = [recorder] { GetFormPosition(recorder, wpConfigNode); };
  recorder->SetOnChangeScene([this](int32_t page, int32_t index) {
    if (ShowFile)
      ShowFile->Modified = true;
    // Players of the replaced scene, and the functions that play it, take the new one.
    RefreshExtraFunctionPlayback();
    ReloadAllExtraFunctions();
    // The index belongs to a page, so the page is switched before the scene is clicked. The page
    // left behind is kept in oldScenePageNew; if the scene is on the current page, neither field
    // is touched.
    if (page != wScenePage) {
      oldScenePageNew = wScenePageNew;
      wScenePageNew = page;
    }
    ClickStateId(index);
  });
  recorder->CreateListForScene(SelectedScenePage, SelectedSceneIndex, wStates.get());
}


// ---------------------------------------------------------------------------------------------
// Every grid of the program

void TfrmMain::ReloadAllExtraFunctions() {
  // Unlike the two refresh helpers below, this reaches the panels and the functions stored in
  // scenes as well, since any of them may refer to a scene that was replaced.
  ForEachExtraFunctionController([](TExtraFunctionController &c) { c.ReloadAll(); });
}

void TfrmMain::RefreshExtraFunctionPlayback() {
  // Covers the key row, the cues and the cloud remote. Controllers not created yet or already
  // freed are null and skipped.
  for (TExtraFunctionController *c : {wExtraFunctionMainWindowController.get(), CuesExtraFunctionController.get(),
                                      CloudRemoteExtraFunctionController.get()})
    if (c)
      c->RefreshPlayback();
}

// Takes all grids out of menu mode, so the next press on a button starts its function instead of
// opening its menu. The tool windows may not exist, hence the tests.
void TfrmMain::DisableEditing() {
  if (QAbstractButton *menuButton = mainButton(*this, "btMenu"))
    menuButton->setChecked(false);
  if (frmPlayback)
    frmPlayback->MenuButton().setChecked(false);
  if (frmCues && frmCues->btMenu)
    frmCues->btMenu->setChecked(false);
  if (frmCloudRemote && frmCloudRemote->btMenu)
    frmCloudRemote->btMenu->setChecked(false);
  if (FreeFormManager)
    FreeFormManager->DisableEditing();
}

void TfrmMain::RefreshExtraFunctionScenes() {
  for (TExtraFunctionController *c : {wExtraFunctionMainWindowController.get(), CuesExtraFunctionController.get(),
                                      CloudRemoteExtraFunctionController.get()})
    if (c)
      c->RefreshPlayback();
}

// Visits the window's own controllers, then the open panels, then the functions stored in the
// scenes. Missing ones are skipped, so f gets a valid reference and needs no null test. A new kind
// of grid has to be added here, or ReloadAllExtraFunctions will pass it by.
void TfrmMain::ForEachExtraFunctionController(const std::function<void(TExtraFunctionController &)> &f) {
  for (TExtraFunctionController *c :
       {wExtraFunctionMainWindowController.get(), CuesExtraFunctionController.get(),
        CloudRemoteExtraFunctionController.get(), wSceneExtraFunction.get(), FTempExtraFunctionEditDMXWizardController.get()})
    if (c)
      f(*c);
  for (const auto &panel : freeForms)
    if (panel)
      f(panel->Controller());
  if (wStates)
    for (int k = 0; k < wStates->Count(); ++k)
      if (TExtraFunctionController *stored = SceneExtraFunctions(*wStates->Get(k)))
        f(*stored);
}

// Collects plain pointers to objects the window owns; the context owns none of them. They are read
// at the moment of the call, so an object created or replaced afterwards does not reach a
// controller built from an earlier context.
TExtraFunctionContext TfrmMain::ExtraFunctionContext() const {
  TExtraFunctionContext context;
  context.POExt = &POMasterExt;
  context.Devices = Devices.get();
  context.DeviceGroups = DeviceGroup.get();
  context.Pads = Pads.get();
  context.LedFrames = LedFramesGlobal.get();
  context.MatrixWidth = static_cast<uint32_t>(LEDMaxWidth);
  context.MatrixHeight = static_cast<uint32_t>(LEDMaxHeight);
  context.WithSceneLists = true;
  context.Scenes = wStates.get();
  context.SceneLists = SceneLists.get();
  context.LiveDeviceListController = LiveDeviceListController.get();
  context.EFScripts = ExtraFunctionScripts.get();
  context.POColors = &POMaster;
  context.WizardFixturePositions = WizardFixturePositionsList.get();
  context.ColorChanger = SuperFastColorChanger.get();
  context.LedPanel = FExtraFunctionLedPanel.get();
  return context;
}

std::unique_ptr<TExtraFunctionController> TfrmMain::newExtraFunctionController(bool saveState, int rows, int columns,
                                                                               const char *name) {
  // Makes one page of the given rows and columns; the page index 0 used throughout this code
  // refers to it. The devices, scenes and other objects put in the context should exist by now.
  auto controller = std::make_unique<TExtraFunctionController>(saveState, 1, rows, columns, ExtraFunctionContext(),
                                                               FActionBufferEvent.get());
  // Cells are freed or replaced only while no tick computes.
  controller->SetStructuralGuard([this](const std::function<void()> &change) {
    // The pause lasts as long as this local object, thus exactly for the change, and ends even if
    // the change throws. OutputCycle is dereferenced when the guard runs, so it has to outlive the
    // controllers or be freed after their guards are cleared.
    TEnginePause pause(*OutputCycle);
    change();
  });
  note(QStringLiteral("create ") + QLatin1String(name));
  return controller;
}

// Takes the owning pointer by reference and leaves it null, so the loops over all controllers skip
// it from then on. Calling it again for the same pointer does nothing.
void TfrmMain::freeExtraFunctionController(std::unique_ptr<TExtraFunctionController> &controller, const char *name) {
  if (!controller)
    return;
  // Removed before the controller goes, so that nothing done during its destruction can call back
  // into the window or pause an output cycle that may no longer exist.
  controller->SetStructuralGuard(nullptr);
  controller.reset();
  note(QStringLiteral("free ") + QLatin1String(name));
}
