#include "mainwindow/frMain.h"
#include "scenes/frSceneList.h"

#include "freeform/frFreeForm.h"

#include "engine/frSubDimmers.h"
#include "interfaces/frDMXSignal.h"
#include "scenes/frPlayback.h"

#include "ui/sLabel.h"
#include "ui/sListBox.h"
#include "ui/sPanel.h"
#include "ui/sSpeedButton.h"
#include "ui/sTrackBar.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Remembers the keys held when the group list is pressed, for its click handling.
class TGroupClickModifiers : public QObject {
public:
  TGroupClickModifiers(QObject *parent, Qt::KeyboardModifiers &target) : QObject(parent), FTarget(target) {}

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
      FTarget = static_cast<QMouseEvent *>(event)->modifiers();
    return QObject::eventFilter(watched, event);
  }

private:
  Qt::KeyboardModifiers &FTarget;
};

QMenu *addMenu(QWidget *owner, const char *name) {
  auto *menu = new QMenu(owner);
  menu->setObjectName(QString::fromLatin1(name));
  return menu;
}

void addMenuItems(QWidget *owner, QMenu *menu, std::initializer_list<const char *> names) {
  for (const char *name : names) {
    auto *action = new QAction(owner);
    action->setObjectName(QString::fromLatin1(name));
    menu->addAction(action);
  }
}

TsSpeedButton *addButton(QWidget *owner, QToolBar *bar, const char *name) {
  auto *button = new TsSpeedButton(owner);
  button->setObjectName(QString::fromLatin1(name));
  // Buttons that only get a hint from the text table show their name until their owner gives
  // them a glyph, so that none is an empty box.
  QString placeholder = QString::fromLatin1(name);
  if (placeholder.startsWith(QLatin1String("bt")))
    placeholder = placeholder.mid(2);
  button->setText(placeholder);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  bar->addWidget(button);
  return button;
}

void addButtons(QWidget *owner, QToolBar *bar, std::initializer_list<const char *> names) {
  for (const char *name : names)
    addButton(owner, bar, name);
}

template <class T> T *addControl(QWidget *parent, QBoxLayout *layout, const char *name, int stretch = 0) {
  auto *c = new T(parent);
  c->setObjectName(QString::fromLatin1(name));
  layout->addWidget(c, stretch);
  return c;
}

TsTrackBar *addFader(QWidget *parent, QBoxLayout *layout, const char *name, TTrackBarOrientation orientation) {
  auto *fader = addControl<TsTrackBar>(parent, layout, name);
  fader->SetOrientation(orientation);
  if (orientation == trVertical)
    fader->setFixedWidth(36);
  else
    fader->setFixedHeight(22);
  return fader;
}

} // namespace

void TfrmMain::CreateControls() {
  if (findChild<QToolBar *>(QStringLiteral("tbMain")))
    return; // created once

  // Show and window commands.
  auto *tbMain = addToolBar(QString());
  tbMain->setObjectName(QStringLiteral("tbMain"));
  addButtons(this, tbMain, {"btNew", "btOpen"});
  auto *btSave = addButton(this, tbMain, "btSave");
  auto *menuSave = addMenu(this, "pmSave");
  addMenuItems(this, menuSave, {"mnuSave", "mnuSaveShowAs"});
  btSave->setMenu(menuSave);
  btSave->setPopupMode(QToolButton::MenuButtonPopup);

  auto *btOptions = addButton(this, tbMain, "btOptions");
  auto *menuOptions = addMenu(this, "pmOptions");
  addMenuItems(this, menuOptions,
             {"mnuGeneralOptions", "mnuLanguage", "mnuSkin", "mnuShowHints", "mnuInterfacesSetup",
              "mnuReconectInterfaces", "mnuReconectarMidi", "mnuOffline", "mnuTimecode", "mnuDevicePTCorr",
              "mnuInvPanOutput", "mnuInvTiltOutput", "mnuInvPanOutput2", "mnuInvTiltOutput2",
              "mnuApplyWizardColorsCorrection", "mnuJoystick", "mnuJoystickSensHi", "mnuJoystickSensMid",
              "mnuJoystickSensLow", "mnuJoystickConfigure", "mnu3DActive", "mnu3DEditor", "mnuRefresh3D",
              "mnuExecuteVisualizer", "mnuGenerateTemplateScenes", "mnuPrepareUSBDisk",
              "mnuPrepareUSBDiskTimeline", "mnuPrepareUSBDiskTimelineQ7z", "mnuMIDI", "mnuMIDI2", "mnuDMX",
              "mnuAbout"});
  connect(findChild<QAction *>(QStringLiteral("mnuLanguage")), &QAction::triggered, this,
          &TfrmMain::mnuLanguageClick);
  // The visualiser link: ticked by the setting whenever the menu opens.
  auto *mnu3DActive = findChild<QAction *>(QStringLiteral("mnu3DActive"));
  mnu3DActive->setCheckable(true);
  connect(mnu3DActive, &QAction::triggered, this, [this] {
    // The click has already flipped the tick; the setting follows the tick the menu showed.
    findChild<QAction *>(QStringLiteral("mnu3DActive"))->setChecked(wp3DActive);
    mnu3DActiveClick();
  });
  connect(menuOptions, &QMenu::aboutToShow, this, [this] {
    findChild<QAction *>(QStringLiteral("mnu3DActive"))->setChecked(wp3DActive);
  });
  auto *mnuRefresh3D = findChild<QAction *>(QStringLiteral("mnuRefresh3D"));
  mnuRefresh3D->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
  mnuRefresh3D->setShortcutContext(Qt::ApplicationShortcut);
  connect(mnuRefresh3D, &QAction::triggered, this, &TfrmMain::mnuRefresh3DClick);
  btOptions->setMenu(menuOptions);
  btOptions->setPopupMode(QToolButton::InstantPopup);

  auto *btWindow = addButton(this, tbMain, "btWindow");
  auto *menuWindow = addMenu(this, "pmWindow");
  addMenuItems(this, menuWindow,
             {"mnuSceneList", "mnuPlaybackVisible", "mnuSuperLEDVisible", "mnuDMXOutputInputWindow",
              "mnuScheduler", "mnuCUEs", "mnuTimeline", "mnuSubDimmers", "mnuFreeForm1", "mnuFreeForm2",
              "mnuFreeForm3", "mnuFreeForm4", "mnuFreeForm5", "mnuFreeForm6", "mnuFreeForm7", "mnuFreeForm8",
              "mnuFreeFormEditor", "mnu3dWindow",
              "mnuOrganizeWindows", "mnuResetWindows"});
  btWindow->setMenu(menuWindow);
  for (const char *name : {"mnuDMXOutputInputWindow", "mnuSubDimmers"})
    findChild<QAction *>(QLatin1String(name))->setCheckable(true);
  connect(findChild<QAction *>(QStringLiteral("mnuDMXOutputInputWindow")), &QAction::triggered, this,
          &TfrmMain::mnuDMXOutputInputWindowClick);
  connect(findChild<QAction *>(QStringLiteral("mnuSubDimmers")), &QAction::triggered, this,
          &TfrmMain::mnuSubDimmersClick);
  findChild<QAction *>(QStringLiteral("mnuTimeline"))->setCheckable(true);
  findChild<QAction *>(QStringLiteral("mnu3dWindow"))->setCheckable(true);
  connect(findChild<QAction *>(QStringLiteral("mnu3dWindow")), &QAction::triggered, this, &TfrmMain::mnu3dWindowClick);
  // Each panel's item shows or hides it; only the items of active panels are visible.
  for (int i = 0; i < 8; ++i) {
    auto *item = findChild<QAction *>(QStringLiteral("mnuFreeForm%1").arg(i + 1));
    item->setCheckable(true);
    item->setVisible(false);
    connect(item, &QAction::triggered, this, [this, i] { mnuFreeFormClick(i); });
  }
  findChild<QAction *>(QStringLiteral("mnuPlaybackVisible"))->setCheckable(true);
  findChild<QAction *>(QStringLiteral("mnuSceneList"))->setCheckable(true);
  connect(findChild<QAction *>(QStringLiteral("mnuSceneList")), &QAction::triggered, this, [this] {
    if (frmSceneList)
      frmSceneList->setVisible(!frmSceneList->isVisible());
  });
  connect(findChild<QAction *>(QStringLiteral("mnuPlaybackVisible")), &QAction::triggered, this, [this] {
    if (frmPlayback)
      frmPlayback->setVisible(!frmPlayback->isVisible());
  });
  connect(findChild<QAction *>(QStringLiteral("mnuTimeline")), &QAction::triggered, this,
          &TfrmMain::mnuTimelineClick);
  // Each item of a tool window is ticked while its window is visible.
  connect(menuWindow, &QMenu::aboutToShow, this, [this] {
    findChild<QAction *>(QStringLiteral("mnuDMXOutputInputWindow"))
        ->setChecked(frmDMXSignal && frmDMXSignal->isVisible());
    findChild<QAction *>(QStringLiteral("mnuSubDimmers"))->setChecked(frmSubDimmers && frmSubDimmers->isVisible());
    findChild<QAction *>(QStringLiteral("mnuTimeline"))->setChecked(TimelinesVisible());
    findChild<QAction *>(QStringLiteral("mnuPlaybackVisible"))->setChecked(frmPlayback && frmPlayback->isVisible());
    for (size_t i = 0; i < freeForms.size(); ++i)
      findChild<QAction *>(QStringLiteral("mnuFreeForm%1").arg(i + 1))
          ->setChecked(freeForms[i] && freeForms[i]->isVisible());
    findChild<QAction *>(QStringLiteral("mnuSceneList"))->setChecked(frmSceneList && frmSceneList->isVisible());
  });
  btWindow->setPopupMode(QToolButton::InstantPopup);

  connect(addButton(this, tbMain, "btInterfaces"), &QAbstractButton::clicked, this, &TfrmMain::mnuInterfacesSetupClick);
  connect(findChild<QAction *>(QStringLiteral("mnuInterfacesSetup")), &QAction::triggered, this,
          &TfrmMain::mnuInterfacesSetupClick);
  auto *pnlInterfaceStatus = addButton(this, tbMain, "pnlInterfaceStatus");
  pnlInterfaceStatus->setText(QStringLiteral("i"));
  connect(pnlInterfaceStatus, &QAbstractButton::clicked, this, &TfrmMain::pnlInterfaceStatusClick);
  addButtons(this, tbMain,
             {"btShow", "btFixReset",
              "btRelease", "btBlackout", "btFreeze", "bt3D", "btAction", "btTC", "btScheduler", "btMenu"});

  // Scenes, extra functions and the playback controls.
  addToolBarBreak();
  auto *tbScenes = addToolBar(QString());
  tbScenes->setObjectName(QStringLiteral("tbScenes"));
  addButtons(this, tbScenes,
             {"btPgPrior", "btPgNext", "btStatePrior", "btStateNext", "btSaveScene", "btPreview",
              "btEFExecScene", "btExtraFunctionEdit", "btExtraFunctionAddSpecial", "btExtraFunctionAdd",
              "btChase", "btFadeChase", "btSceneFade", "btFadeFade", "btFadeMasterDimmer",
              "btFadeMasterStrobe", "btFadeDMXInput", "btBeat", "btAutoBeat", "btPADAudio", "btPADAudio2x"});

  // Wizards and the parameter families.
  addToolBarBreak();
  auto *tbWizard = addToolBar(QString());
  tbWizard->setObjectName(QStringLiteral("tbWizard"));
  addButtons(this, tbWizard,
             {"btWizard", "btWizardPanTilt", "btWizardPanTiltE", "btWSeq", "btWizC", "btWizCCancel",
              "btWizCApply", "btWizCEFDrag", "btEf1", "btEf2"});

  // The window's panels: fixtures and groups, scenes and extra functions, pads.
  auto *central = new QWidget(this);
  central->setObjectName(QStringLiteral("pnlMain"));
  auto *columns = new QHBoxLayout(central);

  auto *fixtures = new QVBoxLayout;
  columns->addLayout(fixtures, 2);
  auto *selector = addControl<TsPanel>(central, fixtures, "DeviceSelector", 3);
  selector->setContextMenuPolicy(Qt::CustomContextMenu);
  auto *menuDevices = addMenu(this, "pmDevices");
  addMenuItems(this, menuDevices,
             {"mnuAddToGroup", "mnuRemoveGroup", "mnuUpdateGroups", "mnuOrganizeGroups", "mnuDeviceZoomOut",
              "mnuDeviceZoomIn", "mnuDeviceZoomFit", "mnuChangeImage", "mnuClearDevices", "mnuLocateDeviceInOutWindow",
              "mnuLocateDeviceMap", "mnuLockDevices", "mnuShowFixtureName"});
  connect(selector, &QWidget::customContextMenuRequested, this,
          [selector, menuDevices](const QPoint &p) { menuDevices->popup(selector->mapToGlobal(p)); });
  auto *zoom = new QToolBar(central);
  zoom->setObjectName(QStringLiteral("tbFixtures"));
  fixtures->addWidget(zoom);
  addButtons(central, zoom, {"btZoomOut", "btZoomIn", "btZoomFit", "btDeviceGroupAdd"});
  auto *menuZoom = addMenu(this, "pmDeviceZoom");
  addMenuItems(this, menuZoom, {"mnuDeviceZoomOut1", "mnuDeviceZoomIn1", "mnuDeviceZoomFit1"});
  lstGroups = addControl<TsListBox>(central, fixtures, "lstGroups", 1);
  lstGroups->setSelectionMode(QAbstractItemView::SingleSelection);
  lstGroups->viewport()->installEventFilter(new TGroupClickModifiers(lstGroups, FGroupClickModifiers));
  connect(lstGroups, &QListWidget::itemClicked, this, [this] {
    lstGroupsClick();
    FGroupClickModifiers = Qt::NoModifier;
  });

  auto *scenes = new QVBoxLayout;
  columns->addLayout(scenes, 3);
  // The current page and the pending page of the scene buttons.
  auto *pages = new QHBoxLayout;
  scenes->addLayout(pages);
  addControl<TsLabel>(central, pages, "lbStateStage");
  addControl<TsLabel>(central, pages, "lbStateStageNew");
  pages->addStretch(1);
  // The scene grid with the page-button column beside it (filled by the scene pages).
  auto *sceneRow = new QHBoxLayout;
  scenes->addLayout(sceneRow, 3);
  auto *wScenes = addControl<TsPanel>(central, sceneRow, "wButtonContainerScenes", 1);
  auto *pnlPages = addControl<QWidget>(central, sceneRow, "pnlPages");
  pnlPages->setFixedWidth(48);
  auto *menuScenes = addMenu(this, "popUpState");
  addMenuItems(this, menuScenes,
             {"mnuSaveState", "mnuClearState", "mnuClear", "mnuMoveToOtherPosition", "mnuMoveToOtherPage",
              "mnuCleanAllPage",
              "mnuApplyWizard", "mnuAddToCues", "mnuAddScene", "mnuReplaceScene", "mnuMIDIScene",
              "mnuMIDIScene2", "mnuDMXScene", "mnuMIDIRemoveScene", "mnuMIDIRemoveSceneButton",
              "mnuMIDIRemoveScene2", "mnuMIDIRemoveSceneButton2", "mnuMIDIFeedbackRemoveSceneButton",
              "mnuMIDIFeedbackRemoveSceneButton2", "mnuDMXRemoveScene", "mnuDMXRemoveSceneButton",
              "mnuMIDISceneButton", "mnuMIDISceneButton2", "mnuMIDIFeedbackSceneButton",
              "mnuMIDIFeedbackSceneButton2", "mnuDMXSceneButton"});
  wScenes->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(wScenes, &QWidget::customContextMenuRequested, this,
          [wScenes, menuScenes](const QPoint &p) { menuScenes->popup(wScenes->mapToGlobal(p)); });
  auto *wExtra = addControl<TsPanel>(central, scenes, "wButtonContainerExtraFunction", 2);
  auto *menuExtra = addMenu(this, "pmExtraFunctions");
  addMenuItems(this, menuExtra,
             {"mnuEditExtraFunction", "mnuClearExtraFunction", "mnuClearExtraFunction1", "mnuCopy", "mnuPaste",
              "mnuSceneExtraFunctionAddSpecialPlayback", "mnuSceneExtraFunctionAddSpecialCues",
              "mnuSceneExtraFunctionAddSpecialCloudRemote", "mnuSceneExtraFunctionAddSpecialFreeForm",
              "mnu1MIDI", "mnu1MIDI2", "mnu1DMX", "mnuMIDIExtraFunctionRemoveButton",
              "mnuMIDIExtraFunctionRemoveButton2", "mnuDMXExtraFunctionRemoveButton",
              "mnuMIDIExtraFunctionFeedbackRemoveButton", "mnuMIDIExtraFunctionFeedbackRemoveButton2"});
  wExtra->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(wExtra, &QWidget::customContextMenuRequested, this,
          [wExtra, menuExtra](const QPoint &p) { menuExtra->popup(wExtra->mapToGlobal(p)); });
  auto *masters = new QHBoxLayout;
  scenes->addLayout(masters);
  for (const char *name : {"fadeChase", "fadeFade", "fadeMasterDimmer", "fadeMasterStrobe"})
    addFader(central, masters, name, trVertical)->setFixedHeight(120);
  masters->addStretch(1);
  auto *status = new QHBoxLayout;
  scenes->addLayout(status);
  addControl<TsPanel>(central, status, "pnlAudio")->setFixedHeight(24);
  addControl<TsLabel>(central, status, "lbMasterBPM");
  addControl<TsPanel>(central, status, "pnlCPU")->setFixedHeight(24);

  auto *pads = new QVBoxLayout;
  columns->addLayout(pads, 2);
  addControl<TsLabel>(central, pads, "lbPad");
  // The pad view's place; the view fills it (and pops up the pad menu itself) once it exists.
  addControl<TsPanel>(central, pads, "PadView", 1);
  auto *menuPads = addMenu(this, "pmPads");
  addMenuItems(this, menuPads,
             {"mnuLoadPoints", "mnuSavePoints", "mnuPadKindPT", "mnuPadKindPTPosition", "mnuPadKindLed1",
              "mnuPadKindLed2", "mnuPSine", "mnuPRamp1", "mnuPRamp2", "mnuPOnOff", "mnuPXY",
              "mnuPXYColorIGoboI", "mnuPADUseWhite", "mnuPADUseAmbar", "mnuPADUseUV", "mnuDeletePad",
              "mnuClearPad"});
  auto *menuGrid = addMenu(this, "mnuGridMenu");
  menuPads->addMenu(menuGrid);
  addMenuItems(this, menuGrid, {"mnuGridEnabled", "mnuGridMin", "mnuGridMid", "mnuGridMax"});
  menuGrid->menuAction()->setObjectName(QStringLiteral("mnuGrid"));
  auto *padButtons = new QToolBar(central);
  padButtons->setObjectName(QStringLiteral("tbPads"));
  pads->addWidget(padButtons);
  addButtons(central, padButtons,
             {"btPad1", "btPad2", "btPad3", "btPad4", "btPad5", "btPad6", "btPad7", "btPad8", "btAddPad",
              "btPadDelete", "btPadEdit", "btPadEf", "btPlayPad", "btPadLoop", "btPadRandom",
              "btPadExecuteTrajectory", "btnPriorPad", "btnNextPad"});
  auto *padFaders = new QToolBar(central);
  padFaders->setObjectName(QStringLiteral("tbPadFaders"));
  pads->addWidget(padFaders);
  addButtons(central, padFaders,
             {"btFadePadBuffer", "btFadePadprecision", "btFadePadInterval", "btFadeLens", "btFadePadAmplitude",
              "btFadePadBasePoint", "btFadePadHeight"});
  for (const char *name : {"fadePadBuffer", "fadePadprecision", "fadePadInterval", "fadeLens", "fadePadAmplitude",
                           "fadePadBasePoint", "fadePadHeight"})
    addFader(central, pads, name, trHorizontal);

  // The parameter faders with their view, category and fine buttons (frMainParameters.cpp).
  createParametersPanel(central, columns);

  setCentralWidget(central);
}
