// The main window's top bar: the show commands (new, open, save), the menus for options,
// windows, actions, 3D and interfaces, and the right-aligned group of status panels (load,
// scheduler, time code, interfaces) refreshed once a second; the interface commands (offline,
// reconnect) and clearing the show for the patch window.

#include "mainwindow/MainWindowLayout.h"
#include "mainwindow/frMain.h"
#include "bindings/frCues.h"

#include "mainwindow/MainClocks.h"
#include "engine/ConfigFile.h"
#include "engine/EnginePause.h"
#include "engine/OutputCycle.h"
#include "engine/ShowDefinition.h"
#include "engine/ShowFile.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "interfaces/InterfacesInfo.h"
#include "ledfx/engine/LedEffectBatch.h"
#include "ledfx/effects/SuperFastEffectScript.h"
#include "ledfx/engine/LedEffectBudget.h"
#include "ledfx/engine/LedEffectRoom.h"
#include "ledfx/engine/LedRenderPool.h"
#include "ledfx/engine/LedSharedState.h"
#include "ledfx/engine/LedWorkCanvases.h"
#include "ledfx/engine/classGIFlibrary.h"
#include "mainwindow/MessageLine.h"
#include "ui/TextOr.h"
#include "ui/UIBlinker.h"
#include "mainwindow/frNewShowModel.h"
#include "platform/MessageHooks.h"
#include "ui/language.h"
#include "model/DMXPublic.h"
#include "model/classProcessOutput.h"
#include "pads/classPads.h"
#include "pads/componentPadView.h"
#include "scenes/classState.h"
#include "bindings/frPlayback.h"
#include "scenes/frSceneList.h"
#include "mainwindow/Main3dEditor.h"
#include "vis3d/editor/fr3d.h"
#include "scenes/classSceneListController.h"
#include "ui/sSpeedButton.h"
#include "ui/sStatusPanel.h"
#include "extrafunctions/frGenerateTemplateScenes.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QVariant>
#include <QLoggingCategory>
#include <chrono>
#include <functional>
#include <initializer_list>


namespace {

const QColor kLime(0x00, 0xFF, 0x00);
const QColor kRed(0xFF, 0x00, 0x00);

QMenu *newMenu(QWidget *owner, const char *name) {
  auto *menu = new QMenu(owner);
  menu->setObjectName(QLatin1String(name));
  return menu;
}

// The item of that name (made when no earlier part of the window made it), added to the menu.
QAction *addItem(QWidget *owner, QMenu *menu, const char *name) {
  auto *item = owner->findChild<QAction *>(QLatin1String(name));
  if (!item) {
    item = new QAction(owner);
    item->setObjectName(QLatin1String(name));
  }
  menu->addAction(item);
  return item;
}

void addItems(QWidget *owner, QMenu *menu, std::initializer_list<const char *> names) {
  for (const char *name : names)
    name ? (void)addItem(owner, menu, name) : (void)menu->addSeparator();
}

template <class TButton = TsSpeedButton>
TButton *newButton(QWidget *owner, const char *name, const QString &caption = {}) {
  auto *button = new TButton(owner);
  button->setObjectName(QLatin1String(name));
  QString text = caption;
  if (text.isEmpty()) {
    text = QLatin1String(name);
    if (text.startsWith(QLatin1String("bt")))
      text = text.mid(2);
  }
  button->setText(text);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return button;
}

// A status panel: a flat coloured caption that can be clicked.
TsStatusPanel *newPanel(QWidget *owner, const char *name, const QString &caption, const QColor &color) {
  auto *panel = newButton<TsStatusPanel>(owner, name, caption);
  panel->SetColor(color);
  return panel;
}

void setPanelColor(QAbstractButton *panel, const QColor &color) {
  if (auto *status = qobject_cast<TsStatusPanel *>(panel))
    status->SetColor(color);
}

// Opens the menu below its button.
void popupBelow(QAbstractButton *button, QMenu *menu) {
  menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

} // namespace

QColor TfrmMain::PanelColor(const QAbstractButton *panel) {
  const auto *status = qobject_cast<const TsStatusPanel *>(panel);
  return status ? status->Color() : QColor();
}

void TfrmMain::createToolbarMenus() {
  auto *tbMain = findChild<QToolBar *>(QStringLiteral("tbMain"));
  if (!tbMain || pnlStatusRow)
    return;
  const auto item = [this](const char *name) { return findChild<QAction *>(QLatin1String(name)); };
  const auto cancelSequenceEditing = [this] {
    if (TextsLinks.CancelDeviceSequenceEditing)
      TextsLinks.CancelDeviceSequenceEditing();
  };

  // Show commands.
  auto *btNew = newButton(this, "btNew");
  auto *btOpen = newButton(this, "btOpen");
  auto *btSave = newButton(this, "btSave");
  tbMain->addWidget(btNew);
  tbMain->addWidget(btOpen);
  tbMain->addWidget(btSave);
  connect(btNew, &QAbstractButton::clicked, this, [this] { btNewClick(); });
  connect(btOpen, &QAbstractButton::clicked, this, [this] { btOpenClick(); });
  auto *mnuSaveShow = newMenu(this, "mnuSaveShow");
  addItems(this, mnuSaveShow, {"mnuSave", "mnuSaveShowAs"});
  item("mnuSave")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
  item("mnuSave")->setShortcutContext(Qt::ApplicationShortcut);
  addAction(item("mnuSave"));
  connect(item("mnuSave"), &QAction::triggered, this, [this] {
    if (ShowFile && ShowFile->mnuSaveClick())
      RefreshCaption();
  });
  connect(item("mnuSaveShowAs"), &QAction::triggered, this, [this] {
    if (ShowFile && ShowFile->mnuSaveShowAsClick())
      RefreshCaption();
  });
  btSave->setMenu(mnuSaveShow);
  btSave->setPopupMode(QToolButton::InstantPopup);
  connect(mnuSaveShow, &QMenu::aboutToShow, this, cancelSequenceEditing);
  connect(btSave, &QAbstractButton::clicked, this, [btSave, mnuSaveShow, cancelSequenceEditing] {
    cancelSequenceEditing();
    popupBelow(btSave, mnuSaveShow);
  });

  // Options.
  auto *btOptions = newButton(this, "btOptions");
  tbMain->addWidget(btOptions);
  auto *mnuOptions = newMenu(this, "mnuOptions");
  addItems(this, mnuOptions,
           {"mnuGeneralOptions", "mnuLanguage", "mnuSkin", nullptr, "mnuGenerateTemplateScenes", nullptr,
            "mnuShowHints", "mnuAbout"});
  // Items whose own menus come with the parts that own them (fixture selector, binding windows)
  // stay reachable here until then.
  mnuOptions->addSeparator();
  addItems(this, mnuOptions,
           {"mnuDevicePTCorr", "mnuInvPanOutput", "mnuInvTiltOutput", "mnuInvPanOutput2", "mnuInvTiltOutput2",
            "mnuApplyWizardColorsCorrection", "mnuMIDI", "mnuMIDI2", "mnuDMX"});
  btOptions->setMenu(mnuOptions);
  btOptions->setPopupMode(QToolButton::InstantPopup);
  connect(mnuOptions, &QMenu::aboutToShow, this, cancelSequenceEditing);
  connect(btOptions, &QAbstractButton::clicked, this, [btOptions, mnuOptions, cancelSequenceEditing] {
    cancelSequenceEditing();
    popupBelow(btOptions, mnuOptions);
  });
  connect(item("mnuLanguage"), &QAction::triggered, this, &TfrmMain::mnuLanguageClick);
  connect(item("mnuGeneralOptions"), &QAction::triggered, this, &TfrmMain::GeneralOptions);
  connect(item("mnuSkin"), &QAction::triggered, this, &TfrmMain::mnuSkinClick);
  connect(item("mnuGenerateTemplateScenes"), &QAction::triggered, this, [this] {
    if (!wStates || !Devices)
      return;
    const int32_t index = wSelectedState ? wSelectedState->stateIndex : 0;
    if (!TfrmGenerateTemplateScenes::Generate(*wStates, *Devices, wExtraFunctionMainWindowController.get(), this))
      return;
    if (ShowFile)
      ShowFile->Modified = true;
    RefreshStateNames();
    RefreshExtraFunctionButtons();
    ClickStateId(index, true);
    if (frmPlayback)
      frmPlayback->RefreshAll();
  });
  connect(mnuOptions, &QMenu::aboutToShow, this, [this, item] {
    // The options and skin dialogs are not part of the desk until they are given.
    item("mnuGeneralOptions")->setEnabled(bool(RunConfigDialog));
    item("mnuSkin")->setEnabled(bool(RunSkinDialog));
  });
  item("mnuGeneralOptions")->setEnabled(bool(RunConfigDialog));
  item("mnuSkin")->setEnabled(bool(RunSkinDialog));
  item("mnuShowHints")->setCheckable(true);

  // Windows.
  auto *btWindow = newButton(this, "btWindow");
  tbMain->addWidget(btWindow);
  auto *mnuWindow = newMenu(this, "mnuWindow");
  addItems(this, mnuWindow,
           {"mnuSuperLEDVisible", "mnuDMXOutputInputWindow", "mnuPlaybackVisible", "mnuCUEs", "mnuTimeline",
            "mnuSceneList", "mnuCloudRemote", "mnuSubDimmers", nullptr, "mnuFreeForm1", "mnuFreeForm2",
            "mnuFreeForm3", "mnuFreeForm4", "mnuFreeForm5", "mnuFreeForm6", "mnuFreeForm7", "mnuFreeForm8",
            "mnuFreeFormEditor", nullptr, "mnuResetWindows", "mnuOrganizeWindows"});
  btWindow->setMenu(mnuWindow);
  btWindow->setPopupMode(QToolButton::InstantPopup);
  connect(mnuWindow, &QMenu::aboutToShow, this, cancelSequenceEditing);
  connect(btWindow, &QAbstractButton::clicked, this, [btWindow, mnuWindow, cancelSequenceEditing] {
    cancelSequenceEditing();
    popupBelow(btWindow, mnuWindow);
  });
  connect(mnuWindow, &QMenu::aboutToShow, this, &TfrmMain::mnuWindowPopup);
  for (const char *name : {"mnuDMXOutputInputWindow", "mnuPlaybackVisible", "mnuCUEs", "mnuTimeline", "mnuSceneList",
                           "mnuCloudRemote", "mnuSubDimmers"})
    item(name)->setCheckable(true);
  connect(item("mnuDMXOutputInputWindow"), &QAction::triggered, this, &TfrmMain::mnuDMXOutputInputWindowClick);
  connect(item("mnuSubDimmers"), &QAction::triggered, this, &TfrmMain::mnuSubDimmersClick);
  connect(item("mnuTimeline"), &QAction::triggered, this, &TfrmMain::mnuTimelineClick);
  connect(item("mnuSceneList"), &QAction::triggered, this, [this] {
    if (frmSceneList)
      frmSceneList->setVisible(!frmSceneList->isVisible());
  });
  connect(item("mnuPlaybackVisible"), &QAction::triggered, this, [this] {
    if (frmPlayback)
      frmPlayback->setVisible(!frmPlayback->isVisible());
  });
  if (item("mnuCloudRemote")->text().isEmpty())
    item("mnuCloudRemote")->setText(TextOr(lCloudRemote, "Cloud Remote"));
  // Each free-form panel's item shows or hides it; only the items of active panels are visible.
  for (int i = 0; i < 8; ++i) {
    auto *panelItem = findChild<QAction *>(QStringLiteral("mnuFreeForm%1").arg(i + 1));
    panelItem->setCheckable(true);
    panelItem->setVisible(false);
    connect(panelItem, &QAction::triggered, this, [this, i] { mnuFreeFormClick(i); });
  }
  item("mnuResetWindows")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
  item("mnuResetWindows")->setShortcutContext(Qt::ApplicationShortcut);
  addAction(item("mnuResetWindows"));
  connect(item("mnuResetWindows"), &QAction::triggered, this, &TfrmMain::mnuResetWindowsClick);
  connect(item("mnuOrganizeWindows"), &QAction::triggered, this, &TfrmMain::mnuOrganizeWindowsClick);

  // The rest of the left part of the bar; the offline sign after it.
  // Blackout and freeze are made here with the bar's commands; they sit in the edit column.
  for (const char *name : {"btShow", "btBlackout", "btFreeze", "btMenu"}) {
    TsSpeedButton *button = newButton(this, name);
    if (qstrcmp(name, "btBlackout") != 0 && qstrcmp(name, "btFreeze") != 0)
      tbMain->addWidget(button);
  }
  pnlOffline = newPanel(this, "pnlOffline", QStringLiteral("OFFLINE"), kRed);
  pnlOffline->setProperty("toolbarAction", QVariant::fromValue<QObject *>(tbMain->addWidget(pnlOffline)));
  // Hidden at start: the program always starts online. (A widget of a tool bar is shown and
  // hidden through its action.)
  qobject_cast<QAction *>(pnlOffline->property("toolbarAction").value<QObject *>())->setVisible(false);

  // The right-hand group: from the right edge leftwards the interface status, interfaces, 3D,
  // action, fixture reset and release buttons, the time code, scheduler, load and MIDI shift
  // panels. A hidden one takes no room.
  // Between the two groups, the message line takes the room that is left.
  pnlMessageLine = new TMessageLine(tbMain);
  tbMain->addWidget(pnlMessageLine);
  pnlStatusRow = new QWidget(tbMain);
  pnlStatusRow->setObjectName(QStringLiteral("pnlStatusRow"));
  auto *row = new QHBoxLayout(pnlStatusRow);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  pnlMIDIShift = newPanel(pnlStatusRow, "pnlMIDIShift", QStringLiteral("MIDI Shift"), kRed);
  pnlCPU = newPanel(pnlStatusRow, "pnlCPU", QStringLiteral("S:0% N:0%"), kLime);
  pnlScheduler = newPanel(pnlStatusRow, "pnlScheduler", QStringLiteral("Scheduler"), kRed);
  auto *btScheduler = newButton(pnlStatusRow, "btScheduler", QStringLiteral("Scheduler"));
  btScheduler->setCheckable(true);
  auto *btTC = newButton(pnlStatusRow, "btTC");
  pnlStatusTC = newPanel(pnlStatusRow, "pnlStatusTC", QStringLiteral("tc"), kLime);
  auto *btRelease = newButton(pnlStatusRow, "btRelease");
  auto *btFixReset = newButton(pnlStatusRow, "btFixReset");
  auto *btAction = newButton(pnlStatusRow, "btAction");
  auto *bt3D = newButton(pnlStatusRow, "bt3D");
  auto *btInterfaces = newButton(pnlStatusRow, "btInterfaces");
  pnlInterfaceStatus = newPanel(pnlStatusRow, "pnlInterfaceStatus", QStringLiteral("i"), kLime);
  for (QWidget *w : std::initializer_list<QWidget *>{pnlMIDIShift, pnlCPU, pnlScheduler, btScheduler, btTC,
                                                     pnlStatusTC, btRelease, btFixReset, btAction, bt3D,
                                                     btInterfaces, pnlInterfaceStatus})
    row->addWidget(w);
  tbMain->addWidget(pnlStatusRow);
  pnlMIDIShift->hide();
  // The load, time-code and MIDI-shift panels and the offline sign only show a state.
  for (QWidget *display : std::initializer_list<QWidget *>{pnlCPU, pnlStatusTC, pnlMIDIShift, pnlOffline}) {
    display->setAttribute(Qt::WA_TransparentForMouseEvents);
    display->setFocusPolicy(Qt::NoFocus);
  }
  connect(btScheduler, &QAbstractButton::clicked, this, &TfrmMain::btSchedulerClick);
  // The scheduler's set-up (its panel and menu item) comes with the scheduler.

  // Action menu.
  auto *mnuAction = newMenu(this, "mnuAction");
  addItems(this, mnuAction,
           {"mnuActionDMX", "mnuActionMIDI", "mnuTimecode", nullptr, "mnuReconectarMidi", nullptr, "mnuScheduler"});
  if (item("mnuActionDMX")->text().isEmpty())
    item("mnuActionDMX")->setText(QStringLiteral("DMX in..."));
  if (item("mnuActionMIDI")->text().isEmpty())
    item("mnuActionMIDI")->setText(QStringLiteral("MIDI..."));
  // The DMX-input and MIDI binding windows are attached with the binding windows, the
  // scheduler's window with the show clocks.
  item("mnuReconectarMidi")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
  item("mnuReconectarMidi")->setShortcutContext(Qt::ApplicationShortcut);
  addAction(item("mnuReconectarMidi"));
  connect(item("mnuReconectarMidi"), &QAction::triggered, this, [this] { mnuReconectarMidiClick(); });
  btAction->setMenu(mnuAction);
  btAction->setPopupMode(QToolButton::InstantPopup);
  connect(mnuAction, &QMenu::aboutToShow, this, cancelSequenceEditing);
  connect(btAction, &QAbstractButton::clicked, this, [btAction, mnuAction, cancelSequenceEditing] {
    cancelSequenceEditing();
    popupBelow(btAction, mnuAction);
  });

  // 3D menu.
  auto *mnu3D = newMenu(this, "mnu3D");
  addItems(this, mnu3D, {"mnu3dWindow", "mnu3DActive", "mnuRefresh3D", nullptr, "mnu3DEditor", "mnuExecuteVisualizer"});
  item("mnu3dWindow")->setCheckable(true);
  connect(item("mnu3dWindow"), &QAction::triggered, this, &TfrmMain::mnu3dWindowClick);
  auto *mnu3DActive = item("mnu3DActive");
  mnu3DActive->setCheckable(true);
  connect(mnu3DActive, &QAction::triggered, this, [this, item] {
    // The click has already flipped the tick; the setting follows the tick the menu showed.
    item("mnu3DActive")->setChecked(wp3DActive);
    mnu3DActiveClick();
  });
  connect(mnu3D, &QMenu::aboutToShow, this, [this, item] {
    item("mnu3DActive")->setChecked(wp3DActive);
    item("mnu3dWindow")->setEnabled(window3d != nullptr);
    item("mnu3dWindow")->setChecked(window3d && window3d->isVisible());
  });
  auto *mnuRefresh3D = item("mnuRefresh3D");
  mnuRefresh3D->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
  mnuRefresh3D->setShortcutContext(Qt::ApplicationShortcut);
  addAction(mnuRefresh3D);
  connect(mnuRefresh3D, &QAction::triggered, this, &TfrmMain::mnuRefresh3DClick);
  connect(item("mnu3DEditor"), &QAction::triggered, this, [this] { RunMain3dLocationEditor(*this); });
  connect(item("mnuExecuteVisualizer"), &QAction::triggered, this, &TfrmMain::mnuExecuteVisualizerClick);
  bt3D->setMenu(mnu3D);
  bt3D->setPopupMode(QToolButton::InstantPopup);
  connect(mnu3D, &QMenu::aboutToShow, this, cancelSequenceEditing);
  connect(bt3D, &QAbstractButton::clicked, this, [bt3D, mnu3D, cancelSequenceEditing] {
    cancelSequenceEditing();
    popupBelow(bt3D, mnu3D);
  });

  // Interfaces menu: the button's face runs the set-up, its arrow opens the menu.
  auto *mnuInterfaces = newMenu(this, "mnuInterfaces");
  addItems(this, mnuInterfaces,
           {"mnuInterfacesSetup", "mnuOffline", nullptr, "mnuReconectInterfaces", nullptr, "mnuPrepareUSBDisk",
            "mnuPrepareUSBDiskTimeline", "mnuPrepareUSBDiskTimelineQ7z"});
  btInterfaces->setMenu(mnuInterfaces);
  btInterfaces->setPopupMode(QToolButton::MenuButtonPopup);
  connect(btInterfaces, &QAbstractButton::clicked, this, [this, cancelSequenceEditing] {
    cancelSequenceEditing();
    mnuInterfacesSetupClick();
  });
  connect(item("mnuInterfacesSetup"), &QAction::triggered, this, &TfrmMain::mnuInterfacesSetupClick);
  item("mnuOffline")->setCheckable(true);
  connect(mnuInterfaces, &QMenu::aboutToShow, this, [this, item] { item("mnuOffline")->setChecked(FOffline); });
  connect(item("mnuOffline"), &QAction::triggered, this, [this, item] {
    item("mnuOffline")->setChecked(FOffline);
    mnuOfflineClick();
  });
  auto *mnuReconectInterfaces = item("mnuReconectInterfaces");
  mnuReconectInterfaces->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
  mnuReconectInterfaces->setShortcutContext(Qt::ApplicationShortcut);
  addAction(mnuReconectInterfaces);
  connect(mnuReconectInterfaces, &QAction::triggered, this, &TfrmMain::mnuReconectInterfacesClick);
  connect(item("mnuPrepareUSBDisk"), &QAction::triggered, this, &TfrmMain::mnuPrepareUSBDiskClick);
  connect(item("mnuPrepareUSBDiskTimeline"), &QAction::triggered, this, &TfrmMain::mnuPrepareUSBDiskTimelineClick);
  connect(item("mnuPrepareUSBDiskTimelineQ7z"), &QAction::triggered, this, &TfrmMain::mnuPrepareUSBDiskTimelineQ7zClick);
  connect(pnlInterfaceStatus, &QAbstractButton::clicked, this, &TfrmMain::pnlInterfaceStatusClick);

  connect(tmrRefreshData, &QTimer::timeout, this, &TfrmMain::tmrRefreshDataTimer);
  RefreshInterfacesPanel();
}

void TfrmMain::btOpenClick() {
  if (!ShowFile || !ShowFile->verifyModified())
    return;
  const QString folder = wpBaseDir + QStringLiteral("shows");
  QString fileName;
  {
    const TControllersOffScope controllersOff(*this);
    fileName = ChooseShowToOpen ? ChooseShowToOpen(folder)
                                : QFileDialog::getOpenFileName(this, QString(), folder,
                                                               OpenDialogFilter.join(QStringLiteral(";;")));
  }
  if (fileName.isEmpty())
    return;
  ShowFile->Open(fileName);
  RefreshCaption();
  RefreshInterfacesPanel();
}

void TfrmMain::LoadModel() {
  if (!ShowFile || !ChooseModel)
    return;
  show();
  QString fileName, modelName;
  if (!ChooseModel(fileName, modelName) || fileName.isEmpty())
    return;
  // A file that is no show says so and leaves the new show as it is.
  QString error;
  if (!NewShowFileReadable(fileName, error)) {
    pErr(lErrInvalidFileVeltrano + u'\r' + fileName + u'\r' + error);
    return;
  }
  ShowFile->OpenModel(fileName, modelName, false);
  ShowFile->Modified = false;
  RefreshCaption();
  // A template that brings a hint of its patch opens the patch window.
  if (!wpModelHint.isEmpty())
    btShowConfigClick();
}

void TfrmMain::CleanShow() {
  if (!OutputCycle)
    return;
  for (TExtraFunctionController *c : {CuesExtraFunctionController.get(), CloudRemoteExtraFunctionController.get(),
                                      wExtraFunctionMainWindowController.get()})
    if (c)
      c->ResetAll();
  {
    TEnginePause pause(*OutputCycle);
    if (Pads)
      Pads->CreateDefaults();
    if (wStates)
      wStates->Clear();
  }
  if (PadView)
    PadView->update();
  wScenePage = 0;
  wScenePageNew = 0;
  ChangeState(0, 0, false);
  RefreshStateNames();
  if (frmPlayback)
    frmPlayback->RefreshAll();
  // The F-keys and the cues show their functions gone.
  RefreshExtraFunctionButtons();
  if (frmCues)
    frmCues->RefreshAll();
  if (ShowFile)
    ShowFile->Modified = true;
}

void TfrmMain::mnuOfflineClick() {
  FOffline = !FOffline;
  if (pnlOffline)
    if (auto *action = qobject_cast<QAction *>(pnlOffline->property("toolbarAction").value<QObject *>()))
      action->setVisible(FOffline);
  // While the interfaces are paused they stay silent; their resume applies the offline state.
  if (OutputCycle && !FInterfacesPaused)
    OutputCycle->ReleaseInterfaces(FOffline, false);
  UpdateWindowsCaptions();
}

void TfrmMain::mnuReconectInterfacesClick() {
  // Every interface and socket opened anew, beside the output and then in one short hold.
  if (!InterfacesInfo || !UDPFactory)
    return;
  TInterfacesInfo same(*UDPFactory);
  same.CopySettingsFrom(*InterfacesInfo);
  ChangeInterfaces(same, true);
}

void TfrmMain::RefreshInterfacesPanel() {
  if (!pnlStatusRow)
    return;
  const bool anyInterface = InterfacesInfo && (InterfacesInfo->Count() > 0 || InterfacesInfo->SimpleMode());
  if (pnlInterfaceStatus)
    pnlInterfaceStatus->setVisible(anyInterface);
  const bool timecode = wpMIDIInputMTC > 0;
  if (pnlStatusTC)
    pnlStatusTC->setVisible(timecode);
  if (auto *btTC = pnlStatusRow->findChild<QAbstractButton *>(QStringLiteral("btTC")))
    btTC->setVisible(timecode);
  const bool rules = SchedulerRuleCount && SchedulerRuleCount() > 0;
  const bool enabled = SchedulerEnabled && SchedulerEnabled();
  auto *btScheduler = pnlStatusRow->findChild<QAbstractButton *>(QStringLiteral("btScheduler"));
  if (btScheduler) {
    btScheduler->setVisible(rules);
    btScheduler->setChecked(rules && enabled);
  }
  if (pnlScheduler) {
    pnlScheduler->setVisible(rules);
    setPanelColor(pnlScheduler, enabled ? kLime : kRed);
  }
  if (pnlStatusRow->layout())
    pnlStatusRow->layout()->activate();
}

void TfrmMain::tmrRefreshDataTimer() {
  if (!OutputCycle)
    return;
  const TLoadDisplay load = LoadDisplay(OutputCycle->SceneLoadPercent(), OutputCycle->NetworkLoadPercent());
  // LED renders that outlast their share of the period lower the LED picture rate, never the
  // output's: the panel shows that rate while it lags, and the operator hears of it once.
  // The rate is counted on the output cycle's own clock (the time of its last tick).
  const TLedRenderPool &renders = TLedRenderPool::Instance();
  if (OutputCycle->TicksAccepted.load(std::memory_order_relaxed) > 0)
    FLedPictureRate.Update(OutputCycle->lastBaseTime.load(std::memory_order_relaxed),
                           {renders.Cycles(), renders.Collections(), renders.StaleCollections()});
  QString loadText = load.Text;
  if (FLedPictureRate.Behind())
    loadText += QString(lLedPictureRate).arg(qRound(FLedPictureRate.Rate()));
  // One pass over the text: a holder's name never takes a later value's place.
  const auto behind = [&] {
    return QString(lLedPicturesBehind)
        .arg(QString::number(qRound(FLedPictureRate.Rate())), QString::number(qRound(FLedPictureRate.CycleRate())),
             renders.Dearest().join(QStringLiteral("; ")));
  };
  if (FLedPictureRate.TakeNotice())
    ShowNotice(QLatin1String(NOTICE_LED_BEHIND), behind());
  else if (FLedPictureRate.Told() && pnlMessageLine)
    // The notice that stands says the last interval's figures, where it stands (told once, in
    // the log too; its new figures are not).
    pnlMessageLine->Refresh(QLatin1String(NOTICE_LED_BEHIND), behind());
  if (FLedPictureRate.TakeCaughtUp())
    WithdrawNotice(QLatin1String(NOTICE_LED_BEHIND));
  refreshLedNotices();
  // Shared LED state and lent drawing surfaces no effect holds any more (of another area) go.
  LedSharedState::Sweep();
  const TLedEffectBudget &budget = TLedEffectBudget::Instance();
  TLedLentSurfaces::Instance().Sweep(budget.EngineWidth(), budget.EngineHeight());
  if (pnlCPU) {
    pnlCPU->setText(loadText);
    setPanelColor(pnlCPU, load.Red ? kRed : kLime);
  }
  FRefreshBlink = !FRefreshBlink;
  bool error = false;
  if (InterfacesInfo) {
    if (InterfacesInfo->SimpleMode()) {
      error = InterfacesInfo->InterfaceSimple().Error();
    } else {
      for (int i = 0; i < InterfacesInfo->Count() && !error; ++i)
        error = (*InterfacesInfo)[i].GetError();
    }
  }
  setPanelColor(pnlInterfaceStatus, error && FRefreshBlink ? kRed : kLime);
  const bool timecodeMissing = !(TimecodeHasFrameRate && TimecodeHasFrameRate());
  setPanelColor(pnlStatusTC, timecodeMissing && FRefreshBlink ? kRed : kLime);
  TProcessOutput::LogFirstPanelSizeMiss();
}

void TfrmMain::ShowNotice(const QString &key, const QString &text) {
  if (pnlMessageLine)
    pnlMessageLine->ShowNotice(key, text);
  recordMessageLine(text);
}

void TfrmMain::WithdrawNotice(const QString &key) {
  if (pnlMessageLine)
    pnlMessageLine->Withdraw(key);
}

QStringList TfrmMain::MessageLineNotices() const { return pnlMessageLine ? pnlMessageLine->Notices() : QStringList(); }

void TfrmMain::refreshLedNotices() {
  if (!pnlMessageLine)
    return;
  // The effects left out: the notice holds while one is.
  if (LedEffectRoom::LeftOutKeys().isEmpty())
    WithdrawNotice(QLatin1String(NOTICE_LED_LEFT_OUT));
  // Each notice of these kinds holds while its key is listed; it is told once.
  QStringList keys;
  const auto tell = [&](const QString &key, const std::function<QString()> &text) {
    keys << key;
    if (!pnlMessageLine->Holds(key))
      ShowNotice(key, text());
  };
  for (const TLedScriptStop &stop : StoppedLedScripts()) {
    const bool processor = stop.Limit == ScriptRunStatus::rsProcessorTime;
    tell(QStringLiteral("ledScriptStopped:%1:%2").arg(processor ? 1 : 0).arg(stop.Script.toUpper()), [&] {
      if (!processor)
        return QString(lLedScriptStoppedBudget).arg(stop.Script);
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(ScriptLimits{}.ProcessorTime).count();
      return QString(lLedScriptStoppedTime).arg(stop.Script, QString::number(ms));
    });
  }
  for (const TGIFlib::TRefused &gif : GetGIFLibInstance()->Refusals()) {
    tell(QStringLiteral("gifRefused:") + gif.Filename, [&] {
      const QString name = QFileInfo(gif.Filename).fileName();
      switch (gif.Refusal) {
      case grTooLarge:
        return QString(lGIFNotPlayedTooLarge).arg(name, QString::number(GIF_MAX_KEPT_BYTES >> 20));
      case grBeyondLimits:
        return QString(lGIFNotPlayedLimits)
            .arg(name, QStringLiteral("%1 x %1").arg(GIF_MAX_SIDE), QString::number(GIF_MAX_FRAMES));
      default:
        return QString(lGIFNotPlayedUnreadable).arg(name);
      }
    });
  }
  for (const QString &key : pnlMessageLine->Keys())
    if ((key.startsWith(QLatin1String("ledScriptStopped:")) || key.startsWith(QLatin1String("gifRefused:"))) &&
        !keys.contains(key))
      WithdrawNotice(key);
}

void TfrmMain::btReleaseClick() {
  ReleaseWithoutSceneList();
  if (SceneListPlayer)
    SceneListPlayer->StopAll();
}

void TfrmMain::btSchedulerClick() {
  // The button's state enables or disables the scheduler; the blinking controls and the status
  // row follow.
  auto *b = findChild<QAbstractButton *>(QStringLiteral("btScheduler"));
  ++SchedulerToggleRequests;
  if (Clocks && b)
    Clocks->btSchedulerClick(b->isChecked());
  UIBlinker().RefreshAllUIControls();
  RefreshInterfacesPanel();
}
