#include "mainwindow/frMain.h"

#include "bindings/BindingCuesController.h"
#include "extrafunctions/frCues.h"
#include "remote/frCloudRemote.h"
#include "extrafunctions/frExtraFunctionEditor.h"
#include "scenes/frSceneChoose.h"
#include <QToolButton>
#include "bindings/BindingTargets.h"
#include "bindings/BindingsShowSection.h"
#include "bindings/MainMIDIPorts.h"
#include "bindings/SceneLearnMenu.h"
#include "bindings/classActionPopupMenu.h"
#include "bindings/classMIDIFeedbackColorTable.h"
#include "bindings/classAction.h"
#include "bindings/classMMMIDIController.h"
#include "engine/ActionBuffer.h"
#include "engine/BPM.h"
#include "model/ChannelProcessing.h"
#include "engine/ConfigFile.h"
#include "engine/DMXActionQueue.h"
#include "engine/DeviceEngineView.h"
#include "engine/EditDMXSource.h"
#include "mainwindow/MainCommands.h"
#include "mainwindow/MainKeyboard.h"
#include "mainwindow/frKeyCommand.h"
#include "mainwindow/frLanguage.h"
#include "mainwindow/frSkin.h"
#include "ui/ScreenGeometry.h"
#include "ui/UIGlobalColors.h"
#include "ui/touchOptions.h"
#include "mainwindow/MainWindowLayout.h"
#include "mainwindow/ModalStacking.h"
#include "platform/Joystick.h"
#include "mainwindow/MainLedEffects.h"
#include "mainwindow/MainPads.h"
#include "mainwindow/MainPatch.h"
#include "mainwindow/MainScenes.h"
#include "mainwindow/frPassword.h"
#include "engine/EnginePause.h"

#include <algorithm>
#include <set>
#include "mainwindow/MainParameterOrders.h"
#include "mainwindow/MainPipelineHooks.h"
#include "platform/CycleWorker.h"
#include "vis3d/3dFixtureModels.h"
#include "vis3d/editor/fr3d.h"
#include "vis3d/editor/frame3d.h"
#include "vis3d/VisualizerLink.h"
#include "mainwindow/controls/ParameterShiftController.h"
#include "mainwindow/controls/classButtonContainer.h"
#include "mainwindow/controls/classDeviceSelector.h"
#include "freeform/classFreeFormLabel.h"
#include "engine/OutputCycle.h"
#include "engine/OutputPipeline.h"
#include "engine/ShowDefinition.h"
#include "model/classMinMax.h"
#include "engine/ShowFile.h"
#include "engine/ShowSections.h"
#include "engine/classSubDimmers.h"
#include "extrafunctions/ExtraFunctionOutputSource.h"
#include "freeform/FreeFormShowSection.h"
#include "freeform/classFreeFormManager.h"
#include "freeform/frFreeForm.h"
#include "extrafunctions/ExtraFunctionsShowSection.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "bindings/classKorvaneBindings.h"
#include "bindings/classKorvaneBindingsDesk.h"
#include "bindings/classKorvaneBindingsFeedbackActions.h"
#include "bindings/drivers/ControllerFacade.h"
#include "bindings/drivers/MIDIStartCommands.h"
#include "bindings/drivers/classMIDIController.h"
#include "engine/frSubDimmers.h"
#include "interfaces/ArtNetInput.h"
#include "interfaces/InterfacesInfo.h"
#include "interfaces/frDMXSignal.h"
#include "interfaces/frHardwareSetup.h"
#include "interfaces/frInterfaceStatus.h"
#include "interfaces/frInterfacesCompare.h"
#include "ledfx/engine/LedFramesConfig.h"
#include "ledfx/engine/LEDSceneHandOver.h"
#include "scenes/SceneLEDApply.h"
#include "ledfx/engine/SuperFastColorChanger.h"
#include "ledfx/engine/ScreenCaptureFeed.h"
#include "ledfx/engine/SuperFastEffectController.h"
#include "ledfx/engine/LedScriptApi.h"
#include "ledfx/engine/LedScriptLibrary.h"
#include "ledfx/engine/classGIFlibrary.h"
#include "platform/MessageHooks.h"
#include "ledfx/engine/SuperFastEffectControllerShowSection.h"
#include "ledfx/engine/SuperFastLEDArea.h"
#include "ledfx/engine/SuperLEDPanelModel.h"
#include "extrafunctions/ExtraFunctionLedPanel.h"
#include "ledfx/panel/frameSuperLED.h"
#include "ledfx/engine/classLedFrame.h"
#include "ledfx/engine/WizardEffectContainer.h"
#include "model/DMXPublic.h"
#include "model/ChannelFadePriority.h"
#include "model/DMXPublicGui.h"
#include "model/classDeviceGroups.h"
#include "model/classDevices.h"
#include "remote/classTonwell.h"
#include "setup/ShowModels.h"
#include "clocks/MainClocks.h"
#include "mainwindow/controls/DMXMainWindowButtons.h"
#include "clocks/classMTCController.h"
#include "script/ScriptsShowSection.h"
#include "script/classScriptLibrary.h"
#include "script/scriptHelper.h"
#include "pads/PTCorr.h"
#include "pads/PadsShowSection.h"
#include "pads/classPadConfig.h"
#include "pads/classPads.h"
#include "pads/componentPadView.h"
#include "platform/Clock.h"
#include "platform/MainMessages.h"
#include "platform/classUDPFactory.h"
#include "remote/UDPCommandServer.h"
#include "scenes/SceneParts.h"
#include "scenes/SceneListsShowSection.h"
#include "scenes/ShowSceneParts.h"
#include "scenes/StatesShowSection.h"
#include "scenes/classSceneListController.h"
#include "scenes/classSceneLists.h"
#include "scenes/classSceneListConfig.h"
#include "scenes/frSceneList.h"
#include "ui/sSpeedButton.h"
#include "timelines/PrepareUSBDisk.h"
#include "timelines/TimelinesShowSection.h"
#include "timelines/frTimeline.h"
#include "scenes/classPlayback.h"
#include "scenes/classPlaybackController.h"
#include "scenes/ScenePresetUpdate.h"
#include "scenes/classPlaybackList.h"
#include "timelines/TimelineController.h"
#include "scenes/frPlayback.h"
#include "scenes/classState.h"
#include "remote/classOS2L.h"
#include "remote/classRC.h"
#include "remote/classTonwell.h"
#include "setup/ShowModels.h"
#include "remote/frWebServer.h"
#include "remote/IRemoteFacade.h"
#include "remote/OS2LCommands.h"
#include "mainwindow/MainRemote.h"
#include "ui/DMXUtils.h"
#include "ui/frWait.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/language3D.h"
#include "ui/sLabel.h"
#include "ui/sMemo.h"
#include "vis3d/3dLocationsShowSection.h"
#include "vis3d/class3dLocation.h"
#include "vis3d/classMoveheadGotoPositionXYZ.h"
#include "engine/classLiveColors.h"
#include "wizards/classLiveDeviceList.h"
#include "wizards/classWizardParameter.h"
#include "wizards/classWizardController.h"
#include "wizards/classWizardParameterListController.h"
#include "engine/classWizardPosition.h"
#include "wizards/classWizardParameterPanTilt.h"
#include "wizards/ui/WizardArea.h"
#include "wizards/ui/frWizardConfigPanTiltPositionHighlightOptions.h"
#include "ui/sTrackBar.h"
#include "wizards/ui/frameWizardMain.h"
#include "wizards/ui/frameWizardSimpleMain.h"
#include "wizards/ui/frameWizardByGroup.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFileDialog>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <QThread>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>
#include <thread>

Q_LOGGING_CATEGORY(lcMain, "veltrano.main")

namespace {
// The maker's web address and host name (window title, web fixture library).
const QString kMakerHost = QStringLiteral("www.veltrano.net");
const QString kMakerWebAddress = QStringLiteral("https://www.veltrano.net");
constexpr int LED_MATRIX_SIZE = 20;
}  // namespace

// The show file's calls into the engine and the windows.
class TMainShowFileHooks final : public TShowFileHooks {
public:
  explicit TMainShowFileHooks(TfrmMain &main) : FMain(main) {}
  void StopOutputTimer() override {
    // Panels and menu modes end before a show is read or written.
    FMain.DisableEditing();
    FMain.stopOutputTimer();
    FreeFromPreviewBlockUpdate = true;
    FReplacing = true;
  }
  void StartOutputTimer() override {
    FReplacing = false;
    FreeFromPreviewBlockUpdate = false;
    if (FMain.FOutputTimerWanted)
      FMain.startOutputTimer();
  }
  // While the document of a save is built from the show nothing is sent (the sockets stay
  // open). A hand-off that outlasts the wait does not stop the save, and sending resumes
  // afterwards however the hold went.
  void PauseInterfaces() override {
    // Panels and menu modes end before the show is written.
    FMain.DisableEditing();
    FPaused = !FMain.FInterfacesPaused && FMain.OutputCycle;
    if (FPaused)
      FHeld = FMain.OutputCycle->HoldInterfacesAfterHandOff(500);
  }
  void ResumeInterfaces() override {
    if (FPaused && !FMain.FInterfacesPaused && FMain.OutputCycle)
      FMain.OutputCycle->ReleaseInterfaces(FMain.Offline(), FHeld);
    FPaused = FHeld = false;
  }
  bool ChooseSaveFileName(const QString &folder, const QString &proposed, QString &chosen) override {
    const TControllersOffScope controllersOff(FMain);
    chosen = QFileDialog::getSaveFileName(&FMain, QString(), folder + u'/' + proposed,
                                          QStringLiteral("Veltrano (*.show);;All files (*)"));
    return !chosen.isEmpty();
  }
  void CompareInterfaces(TXMLNode interfaces) override { FMain.compareInterfaces(interfaces); }
  void ShowReplaced() override { FMain.ShowReplaced(); }
  void TakeShowValues(TShowRootValues &values) override {
    FMain.TakeSelectorShowValues(values);
    if (FMain.FLocationsSection)
      FMain.FLocationsSection->TakeActiveName();
    // The selected scene is the one the show recalls when it is opened again.
    if (FMain.wSelectedState) {
      values.ActiveStage = FMain.wSelectedState->pageIndex;
      values.ActiveState = FMain.wSelectedState->stateIndex;
    }
    FMain.TakeFreeFormShowValues(values);
    if (FMain.Clocks)
      FMain.Clocks->TakeShowValues(values);
  }
  bool AskPassword(QString &password) override { return ::AskPassword(&FMain, password); }
  // The show file is replacing the show (opening one, or making a new one): the output timer
  // stays stopped until it has finished, ShowReplaced included.
  bool Replacing() const { return FReplacing; }

private:
  TfrmMain &FMain;
  bool FReplacing = false;
  bool FPaused = false;
  bool FHeld = false;
};

// What target bindings press: the main window's scenes, the cues controller, the playback window
// and the free-form panels. The scenes and the cues are reachable (the cues through BindingCues);
// the others are logged until their windows exist.
class TMainBindingTargets final : public IBindingTargets {
public:
  explicit TMainBindingTargets(TfrmMain &main) : FMain(main) {}
  void ChangeStateExternal(int32_t page, int32_t index) override { FMain.ChangeStateExternal(page, index); }
  IBindingCues *Cues() override { return FMain.BindingCues.get(); }
  void ActivatePlayback(int32_t page, int32_t index, int32_t level, bool isMidi) override {
    if (FMain.frmPlayback)
      FMain.frmPlayback->ActivatePlayback(page, index, level, isMidi);
  }
  void FreeFormExternalDMX(int32_t panel, int32_t tag, int32_t level) override {
    FMain.FreeFormExternalDMX(panel, tag, level);
  }
  void FreeFormExternalMIDI(int32_t device, int32_t panel, int32_t tag, int32_t value) override {
    FMain.FreeFormExternalMIDI(device, panel, tag, value);
  }
  void FreeFormExternalMidiIsPressed(int32_t device, int32_t panel, int32_t tag, bool pressed) override {
    FMain.FreeFormExternalMidiIsPressed(device, panel, tag, pressed);
  }

private:
  TfrmMain &FMain;
};

TfrmMain::TfrmMain(QWidget *parent) : TfrmMain(TfrmMainOptions{}, parent) {}

TfrmMain::TfrmMain(const TfrmMainOptions &options, QWidget *parent) : QMainWindow(parent), Options(options) {
  setObjectName(QStringLiteral("frmMain"));
  setDefaultTitle();
  resize(1024, 700);
  tmrInitForm = new QTimer(this);
  tmrInitForm->setInterval(50);
  connect(tmrInitForm, &QTimer::timeout, this, &TfrmMain::tmrInitFormTimer);
  tmrRefreshData = new QTimer(this);
  tmrRefreshData->setInterval(1000);
  tmr3d = new QTimer(this);
  tmr3d->setInterval(80);
  connect(tmr3d, &QTimer::timeout, this, &TfrmMain::tmr3dTimer);
  OutputCycle = std::make_unique<TOutputCycle>(options.OutputClock ? *options.OutputClock : SystemClock());
  RecorderClock = options.OutputClock ? options.OutputClock : &SystemClock();
  // The wizard parameters' reloads from this thread pause this window's output cycle.
  TWizardParameter::SetEngineCycle(OutputCycle.get());
}

TfrmMain::~TfrmMain() {
  // A window created but never closed through CloseVeltrano (tests, an exception in the start)
  // still stops the timer before anything it reads goes away.
  if (FCreated && !FClosed) {
    stopOutputTimer();
    freeObjects();
  }
  TWizardParameter::ReleaseEngineCycle(OutputCycle.get());
  OutputCycle.reset();
}

void TfrmMain::setDefaultTitle() { setWindowTitle(QStringLiteral("Veltrano")); }

bool TfrmMain::wModified() const { return ShowFile && ShowFile->Modified; }

namespace {

// What the extra functions' scripts read of the desk beyond the show; reached from the output
// thread, so only objects that live until the output timer has stopped.
class TMainScriptHostLinks : public ISCHostLinks {
public:
  explicit TMainScriptHostLinks(TfrmMain &main) : FMain(main) {}
  uint8_t TonwellLevel(int band) const override {
    return FMain.TonwellServer ? FMain.TonwellServer->GetLevel(band) : 0;
  }
  QStringList PresetNames() const override {
    return FMain.SuperLEDPanelModel ? FMain.SuperLEDPanelModel->PresetNamesSnapshot() : QStringList();
  }

private:
  TfrmMain &FMain;
};

} // namespace

TfrmMain::TStandInPtr TfrmMain::standIn(const char *name) { return std::make_unique<TStandIn>(name, &LifecycleLog); }

void TfrmMain::freeStandIn(TStandInPtr &object) { object.reset(); }

QStringList TfrmMain::StandInNames() const {
  // Every object of the window is the real one now.
  return {};
}

// ---------------------------------------------------------------------------------------------
// Creation

void TfrmMain::FormCreate() {
  if (FCreated)
    return;
  FCreated = true;

  // Values of a fresh start, then the objects the wizard controller is built from.
  OutputCycle->FCanProcessDMX = false;
  ChannelCount = 1;
  ChannelCountExt = 1;
  wpShowDMXasPercent = false;
  wpShowPADs = false;
  wpStartMinimized = false;
  OutputCycle->lastBaseTime = -24LL * 3600 * 1000;  // the first tick is never skipped
  wpLocateLEDs = false;
  wpExtraFunctionKeysOnlyOnMainForm = false;
  wpShowModelWindowOnNewShow = true;
  // The controls of the window's design.
  CreateControls();
  createWindowManagement();
  // Modal dialogs open above the floating windows (the filter goes with the window).
  qApp->installEventFilter(new TModalAboveFloating(this));
  CreatePatchLinks();
  createDMXInputWindowLink();

  FMacros.clear();
  note(QStringLiteral("create FMacros"));
  PrepareUSBDisk = std::make_unique<TPrepareUSBDisk>();
  note(QStringLiteral("create PrepareUSBDisk"));
  PrepareUSBDiskTimeline = std::make_unique<TPrepareUSBDiskTimeline>();
  note(QStringLiteral("create PrepareUSBDiskTimeline"));
  wParameterDescriptionOrder.clear();
  note(QStringLiteral("create wParameterDescriptionOrder"));
  createParameterShiftController();
  // The show templates of the program folder, listed once: the new-show chooser and the patch
  // window's hint read this list.
  ShowModels = std::make_unique<TShowModels>();
  note(QStringLiteral("create ShowModels"));
  ExtraFunctionScripts = std::make_unique<TScripts>(SCScriptOnUses);
  note(QStringLiteral("create ExtraFunctionScripts"));
  FScriptHostLinks = std::make_unique<TMainScriptHostLinks>(*this);
  SetSCHostLinks(FScriptHostLinks.get());
  Devices = std::make_unique<TDevices>();
  note(QStringLiteral("create Devices"));
  TextsLinks.Devices = Devices.get();
  TextsLinks.EditDMXChannels = POEditDMX.channels.data();
  TextsLinks.EditDMXChannelCount = static_cast<int>(POEditDMX.channels.size()) - 1;
  TextsLinks.RefreshDMXUniversesInUse = [this] {
    if (Devices)
      RefreshDeviceListTables(*Devices);
  };
  TextsLinks.ConfigLanguage = [this] { pConfigLanguage(false); };
  LiveDeviceListController = std::make_unique<TLiveDeviceListController>();
  note(QStringLiteral("create LiveDeviceListController"));
  DeviceGroup = std::make_unique<TDeviceGroups>();
  note(QStringLiteral("create DeviceGroup"));
  AttachDeviceGroups(DeviceGroup.get());
  SuperFastColorChanger = std::make_unique<TSuperFastColorChanger>();
  note(QStringLiteral("create SuperFastColorChanger"));
  FLedLiveColors = std::make_unique<TMainLedLiveColors>();
  SetSuperFastLiveColors(FLedLiveColors.get());
  SuperFastScripts = std::make_unique<TScripts>(SCGENScriptOnUses);
  note(QStringLiteral("create SuperFastScripts"));
  LedScriptLibrary = std::make_unique<TLedScriptLibrary>(*SuperFastScripts);
  wpActionBuffer.clear();
  // The three binding sets, each firing into the command handler; the shift codes of either MIDI
  // device switch the first set's layer.
  for (auto [set, name] : {std::pair{&wpMIDIActionsList1, "wpMIDIActionsList1"},
                           std::pair{&wpMIDIActionsList2, "wpMIDIActionsList2"},
                           std::pair{&wpDMXActionsList, "wpDMXActionsList"}}) {
    *set = std::make_unique<TActionsList>();
    (*set)->SetOnExecuteAction([this](const QString &command, int32_t value, int32_t channel, int32_t controlChange,
                                      int32_t senderId) {
      OnExternalCommand(command, value, channel, controlChange, senderId);
    });
    note(QStringLiteral("create ") + QLatin1String(name));
  }
  wpMIDIActionsList2->SetShiftSet(wpMIDIActionsList1.get());
  FBindingTargets = std::make_unique<TMainBindingTargets>(*this);
  Clocks = std::make_unique<TMainClocks>(*this);
  Clocks->CreateTimecode();
  LEDMaxWidth = LED_MATRIX_SIZE;
  LEDMaxHeight = LED_MATRIX_SIZE;
  LedFramesGlobal = std::make_unique<TLedFrames>(LEDMaxWidth, LEDMaxHeight);
  note(QStringLiteral("create LedFramesGlobal"));
  TextsLinks.SyncronizeLedFrames = [this] { SyncronizeLedFrames(); };
  dimmersUIController = std::make_unique<TDimmersUIController>();
  note(QStringLiteral("create dimmersUIController"));
  // The BPM fader role's position is the master tempo's last BPM.
  dimmersUIController->SetLastBPMSource([] { return LastBPM.load(std::memory_order_relaxed); });
  // The LED engine at the LED panel's place: the canvas of 20 x 20 until a show sizes it, the
  // global colour source, the LED script library. Its user-interface changes pause the output cycle.
  SuperFastEffectController = std::make_unique<TSuperFastEffectController>(
      LED_MATRIX_SIZE, LED_MATRIX_SIZE, SuperFastColorChanger.get(), SuperFastScripts.get());
  SuperFastEffectController->SetRunPaused([this](const std::function<void()> &change) {
    TEnginePause pause(*OutputCycle);
    change();
  });
  // With cores to spare (the cycle, the render and the right deck each on one), the decks render
  // side by side.
  SuperFastEffectController->SetRenderDecksApart(UsableCores() > 2);
  SuperLEDPanelModel = std::make_unique<TSuperLEDPanelModel>(*SuperFastEffectController);
  // GIF frames are put in place between ticks; decoding itself never holds the output up.
  GetGIFLibInstance()->SetRunPaused([this](const std::function<void()> &change) {
    TEnginePause pause(*OutputCycle);
    change();
  });
  ResizeGIFLibrary(false);
  // Screen-capture effects get their pictures from this window's thread, never from the tick.
  new TScreenCapturePump(this);
  createSuperLEDArea();
  note(QStringLiteral("create SuperFastEffectController"));
  WizardParameterListController = std::make_unique<TWizardParameterListController>();
  note(QStringLiteral("create WizardParameterListController"));
  WizardFixturePositionsList = std::make_unique<TWizardFixturePositionsList>();
  note(QStringLiteral("create WizardFixturePositionsList"));
  // What the main window's and every playback's controllers share of the show.
  auto showSceneRefs = [this] {
    TShowScenePartsRefs refs;
    refs.ColorChanger = SuperFastColorChanger.get();
    refs.SuperFastEffect = &WizardMatrixLinks().MasterPicture;
    refs.WizardFixturePositionsList = WizardFixturePositionsList.get();
    refs.WizardParameterListController = WizardParameterListController.get();
    refs.ExtraFunctionContext = [this] { return ExtraFunctionContext(); };
    return refs;
  };
  {
    // The main window's wizards see the show as the playbacks' wizards do.
    TPlaybackRefs refs;
    fillPlaybackRefs(refs);
    TWizardRefs wizardRefs = ShowWizardRefs(POEditDMX, refs, showSceneRefs());
    // Their matrix effects run in LED effect slots of their own, edited in the LED effect window.
    TWizardMatrixLinks &matrix = WizardMatrixLinks();
    matrix.ColorChanger = SuperFastColorChanger.get();
    matrix.Scripts = SuperFastScripts.get();
    matrix.LedScripts = LedScriptLibrary.get();
    matrix.RunPaused = [this](const std::function<void()> &change) {
      TEnginePause pause(*OutputCycle);
      change();
    };
    matrix.GlobalImage = [this]() -> const TSuperFastImage * {
      return SuperFastEffectController ? &SuperFastEffectController->PreviewImageMaster() : nullptr;
    };
    matrix.MasterPicture = SuperFastEffectController ? SuperFastEffectController->Mixer().AsQImage() : QImage();
    // The render runs beside the output cycle (MainPipelineHooks); a wizard that reads what it
    // draws or shares what it uses waits for it. Only the cycle that started it waits.
    matrix.AwaitRender = [this] {
      if (FPipelineHooks)
        FPipelineHooks->FinishLEDGenerator();
    };
    matrix.AwaitExtBuffer = [this] {
      if (FPipelineHooks)
        FPipelineHooks->AwaitRenderPrelude();
    };
    WizardController = std::make_unique<TWizardController>(wizardRefs);
  }
  note(QStringLiteral("create WizardController"));

  // The window stays disabled until creation ends; the interfaces may send.
  SetMainFormEnabled(false);
  wpCanProcessInterfaces = true;
  OutputCycle->programEnded = false;
  OutputCycle->processingInterfaces = false;

  // The command line: "-no3d" and the show to open.
  CommandLine = ParseCommandLine(Options.Arguments ? *Options.Arguments : QCoreApplication::arguments().mid(1));
  FAllow3D = CommandLine.Allow3D;
  wCanRefresh3d = CommandLine.Allow3D;

  // Program-wide settings before the configuration is read. The DMX input starts at 0, whatever a
  // desk before this one in the same process received.
  ResetInputDMX();
  wpWebServer = kMakerWebAddress;
  wpShowsDir = QStringLiteral("shows");
  wpConfigFile = wpBaseDir + QStringLiteral("config_show.xml");
  wpProgram = QStringLiteral("Veltrano | ") + kMakerHost;

  // The configuration file beside the program.
  xml_config = std::make_unique<TConfigFile>();
  note(QStringLiteral("create xml_config"));
  xml_config->Load(wpConfigFile);

  // The touch mode and the list font size live in their own module; the options dialog and the
  // save reach them through the configuration.
  xml_config->BindTarget("touchLevel1Active", &touchLevel1Active);
  xml_config->BindTarget("touchListFontSize", &touchListFontSize);
  xml_config->Read(cgStartOptions);

  // The socket pool and the interface list (the default set-up without a stored one).
  createInterfaces();

  // Hints, and the skin the skin chooser edits (a name it does not know is no skin).
  xml_config->BindTarget("skinname", &wpSkinName);
  xml_config->Read(cgHints);
  wpSkinName = TfrmSkin::KnownSkin(wpSkinName);
  // The chosen skin's style and colour globals are in force before any window that paints with
  // them is made: every drawn control reads them from its first paint.
  UpdateColors();

  // No pan/tilt output correction until the fixtures say otherwise.
  wpPTCorrChange.fill(false);
  wpPTCorrValue.fill(127);
  wpPTCorrActive = false;

  // Locations, the fixture selector, scenes, pads and the scene and tool windows.
  wLocations = std::make_unique<T3dLocations>();
  note(QStringLiteral("create wLocations"));
  MoveheadGotoPositionXYZList = std::make_unique<TMoveheadGotoPositionXYZList>();
  note(QStringLiteral("create MoveheadGotoPositionXYZList"));
  createDeviceSelector();
  // The scenes: every change of the store pauses the output cycle, and a scene about to be freed
  // is forgotten by whatever plays it first.
  {
    // Scenes store real wizard and extra-function configurations; each playback runs its own.
    ScenePartsFactory = std::make_unique<TShowScenePartsFactory>(showSceneRefs());
  }
  wStates = std::make_unique<TStates>(*ScenePartsFactory);
  wStates->RunPaused = [this](const std::function<void()> &change) {
    TEnginePause pause(*OutputCycle);
    change();
  };
  wStates->OnSceneFreed = [this](const TState *scene) { forgetScene(scene); };
  note(QStringLiteral("create wStates"));
  // The show's pads: created empty, filled with the ten default pads by every new show.
  PadLinks = std::make_unique<TMainPadLinks>(*this);
  {
    TPadRefs refs;
    refs.ProcessOutput = &POEditDMXManual;
    refs.Devices = Devices.get();
    refs.MoveheadGotoPositionXYZList = MoveheadGotoPositionXYZList.get();
    refs.Image1 = &PadLinks->Image1;
    refs.Image2 = &PadLinks->Image2;
    Pads = std::make_unique<TPads>(refs);
  }
  Pads->SetGuard(PadLinks.get());
  Pads->FileDialog = [this](bool save, const QString &folder, const QString &filter) {
    return PadLinks->FileDialog(save, folder, filter);
  };
  TextsLinks.Pads = PadLinks.get();
  note(QStringLiteral("create Pads"));
  for (const auto &[name, command] : {std::pair{"mnuLoadPoints", &TPads::ActivePadLoadFromFile},
                                      std::pair{"mnuSavePoints", &TPads::ActivePadSaveToFile}})
    if (auto *action = findChild<QAction *>(QString::fromLatin1(name)))
      connect(action, &QAction::triggered, this, [this, command = command] {
        if (!Pads)
          return;
        (Pads.get()->*command)();
        // A loaded file may bring another number of points groups.
        PadViewChanged = true;
        RefreshPadButtonsCaption();
      });
  tmrPadView = new QTimer(this);
  tmrPadView->setInterval(50);
  connect(tmrPadView, &QTimer::timeout, this, [this] {
    if (PadViewChanged.exchange(false)) {
      ++PadViewRepaints;
      if (PadView)
        PadView->update();
    }
  });
  tmrPadView->start();
  createPadView();
  SceneLists = std::make_unique<TSceneLists>();
  SceneLists->RunPaused = wStates->RunPaused;
  note(QStringLiteral("create SceneLists"));
  frmDMXSignal = std::make_unique<TfrmDMXSignal>(this, &POEditDMXManual, &POMasterOutput, Devices.get(),
                                                 NewActionPopupMenu());
  note(QStringLiteral("create frmDMXSignal"));
  // Keys pressed in the monitor reach the main window's keyboard commands first.
  frmDMXSignal->SetOnKeyDown([this](QKeyEvent *e) { return forwardKey(e); });
  frmDMXSignal->SetOnKeyUp([this](QKeyEvent *e) { return forwardKey(e); });
  TextsLinks.ToolWindowTexts[twDMXSignal] = [this] {
    if (frmDMXSignal)
      frmDMXSignal->pRefreshText();
  };
  // The playback pool merges into the master buffer; the playback window plays it on its faders.
  {
    TPlaybackControllerRefs refs;
    fillPlaybackRefs(refs.Playback);
    refs.ProcessOutput = &POMaster;
    refs.ChannelFadePriority = &GlobalChannelFadePriority;
    refs.Factory = ScenePartsFactory.get();
    PlaybackPool = std::make_unique<TPlaybackController>(refs);
    PlaybackPool->RunPaused = wStates->RunPaused;
    note(QStringLiteral("create PlaybackPool"));
    frmPlayback = std::make_unique<TfrmPlayback>(
        this, *PlaybackPool, *wStates,
        TPlaybackBindingLists{wpMIDIActionsList1.get(), wpMIDIActionsList2.get(), wpDMXActionsList.get()});
    frmPlayback->SetOnKeyUp([this](QKeyEvent *e) { forwardKey(e); });
    frmPlayback->SetActionPopupMenu(NewActionPopupMenu());
    frmPlayback->SetOnBindingsChanged([this] {
      if (ShowFile)
        ShowFile->Modified = true;
    });
    // The copy button adds the playing scenes to the scene's extra functions ("EF+ Spec").
    frmPlayback->SetOnAddPlaybackToExtraFunction([this](QObject *) { mnuSceneExtraFunctionAddSpecialPlaybackClick(); });
    TextsLinks.ToolWindowTexts[twPlayback] = [this] {
      if (frmPlayback)
        frmPlayback->pRefreshText();
    };
    note(QStringLiteral("create frmPlayback"));
  }
  createTimelines();
  connectPickers();
  FExtraFunctionLedPanel = std::make_unique<TExtraFunctionLedPanel>([this] { return fSuperLED; });
  FActionBufferEvent = std::make_unique<TActionBufferEvent>();
  CuesExtraFunctionController = newExtraFunctionController(true, 4, 4, "CuesExtraFunctionController");
  BindingCues = std::make_unique<TBindingCuesController>(*CuesExtraFunctionController);
  xml_config->Read(cgCues);
  createCuesWindow();
  CloudRemoteExtraFunctionController = newExtraFunctionController(true, 8, 5, "CloudRemoteExtraFunctionController");
  createCloudRemoteWindow();

  // The wizard panels.
  FTempExtraFunctionEditDMXWizardController =
      newExtraFunctionController(false, 1, 1, "FTempExtraFunctionEditDMXWizardController");
  // The wizard constructor's one cell runs a wizard of its own, which the wizard panels edit.
  if (TExtraFunction *constructor = FTempExtraFunctionEditDMXWizardController->GetExtraFunction(0, 0))
    constructor->SetFunctionType(tefWizard);
  createWizardConstructor();
  createWizardArea();

  // The free-form manager and its eight panels.
  createFreeForms();

  // The scene-list window with its player, then the fixtures as the engine sees them. The
  // player's LED change is raised inside a tick: it only stores the change, which the next tick
  // applies.
  {
    TSceneListControllerSettings settings;
    fillPlaybackRefs(settings.Playback);
    settings.Factory = ScenePartsFactory.get();
    auto player = std::make_unique<TSceneListController>(settings);
    player->RunPaused = wStates->RunPaused;
    PendingSceneLedChange = std::make_unique<TPendingSceneLedChange>();
    SceneLedApply = std::make_unique<TSceneLEDApply>();
    SceneLedApply->SetHandOver(SuperLEDPanelModel.get());
    player->SetOnChangeLEDGenerator([this](TState *scene, int32_t &fadeIn) {
      if (scene)
        PendingSceneLedChange->Set(scene->pageIndex, scene->stateIndex, fadeIn);
    });
    // The end of a GO's crossfade leaves the loading of the freed deck to this thread: the tick
    // only raises the player's flag (posting an event would allocate inside the tick), and the
    // next-scene timer loads the deck (tmrNextSceneTimer).
    SceneListPlayer = player.get();
    note(QStringLiteral("create SceneListPlayer"));
    TSceneListWindowRefs refs;
    refs.SceneLists = SceneLists.get();
    refs.Scenes = wStates.get();
    refs.Devices = Devices.get();
    refs.MatrixWidth = LEDMaxWidth;
    refs.MatrixHeight = LEDMaxHeight;
    refs.MTCController = &Clocks->SceneListTimeCode();
    refs.DimmersUIController = dimmersUIController.get();
    frmSceneList = std::make_unique<TfrmSceneList>(this, std::move(player), refs, NewActionPopupMenu());
    frmSceneList->SetOnOptionsChanged([this] { sceneListOptionsChanged(); });
    bindSceneListEditing();
    // Editing in the window: scenes come from the shared picker, a renamed list is renamed
    // wherever an extra function starts it, and every change is the show's.
    frmSceneList->ChooseSceneAndOrder = [this](int32_t row, int32_t &order) {
      return sceneChooser().ChooseAndSelectOrder(row, order);
    };
    frmSceneList->ChooseScene = [this] { return sceneChooser().Choose(); };
    frmSceneList->SetOnRenameSceneList(
        [this](const QString &oldName, const QString &newName) { OnRenameSceneList(oldName, newName); });
    frmSceneList->SetOnChangedSceneNames([this](QObject *) { RefreshStateNames(); });
    frmSceneList->SetOnModified([this] {
      if (ShowFile)
        ShowFile->Modified = true;
    });
    TextsLinks.ToolWindowTexts[twSceneList] = [this] {
      if (frmSceneList)
        frmSceneList->RefreshTexts();
    };
    TextsLinks.UpdateWindowsCaptions = [this] { UpdateWindowsCaptions(); };
    note(QStringLiteral("create frmSceneList"));
  }
  createWizardPositionWindows();
  note(QStringLiteral("create frmWizardConfigPanTiltPositionHighlightOptions"));
  FEngineDevices = std::make_unique<TDeviceEngineView>([this] { return Devices ? Devices->Count() : 0; },
                                                       [this](int i) { return Devices->Get(i); });
  subDimmers = std::make_unique<TSubDimmers>(FEngineDevices.get());
  note(QStringLiteral("create subDimmers"));
  frmSubDimmers = std::make_unique<TfrmSubDimmers>(this, subDimmers.get(), dimmersUIController.get(), Devices.get(),
                                                   WizardController.get(), NewActionPopupMenu());
  frmSubDimmers->wMainForm = this;
  frmSubDimmers->OnShowModified = [this] {
    if (ShowFile)
      ShowFile->Modified = true;
  };
  note(QStringLiteral("create frmSubDimmers"));
  TextsLinks.ToolWindowTexts[twSubDimmers] = [this] {
    if (frmSubDimmers)
      frmSubDimmers->pRefreshText();
  };
  wSceneExtraFunction = newExtraFunctionController(false, 0, 1, "wSceneExtraFunction");
  createButtonContainers();
  createSceneControls();
  createScenePageControls();
  wExtraFunctionMainWindowController = newExtraFunctionController(true, 12, 1, "wExtraFunctionMainWindowController");
  createExtraFunctionButtons();
  {
    TPlaybackRefs refs;
    fillPlaybackRefs(refs);
    PreviewScenePlayback = std::make_unique<TPlayback>(refs, *ScenePartsFactory);
    note(QStringLiteral("create PreviewScenePlayback"));
    ShowFixtureTestPlayback = std::make_unique<TPlayback>(refs, *ScenePartsFactory);
    note(QStringLiteral("create ShowFixtureTestPlayback"));
    ShowFixtureTestScene = std::make_unique<TState>(*ScenePartsFactory);
    note(QStringLiteral("create ShowFixtureTestScene"));
    ShowFixtureTestPlayback->SetState(ShowFixtureTestScene.get());
    ShowFixtureTestPlayback->SetDimmer(0);
  }
  // The 3D window, and its view unless "-no3d" turned it off.
  Create3DWindow();

  // The windows that keep a copy of the skin's colours get those of the skin in force.
  handSkinColors();

  // Main options.
  xml_config->Read(cgMainOptions);
  applyDrawnControlsConfig();
  applyPadViewConfig();
  SetShowSuperLEDPanel(xml_config->Settings.ShowSuperLEDPanel);
  SetShowMenuScenePages(xml_config->Settings.ShowMenuScenePages);

  // The window's place, then the language (asked when the configuration has none).
  move(0, y());
  xml_config->Read(cgLanguage);
  if (xml_config->Settings.Language.isEmpty()) {
    pConfigLanguage(true);
  } else {
    wpLanguage = xml_config->Settings.Language;
    ::pConfigLanguage();
    language3D::pConfigLanguage();
  }
  pRefreshText();
  // The action and feedback catalogues (English in every language).
  ActionInitializeTables();
  MidiInitializeFeedbackTable();

  // Free-form panels stored in the configuration.
  TConfigReadContext context;
  context.mainWidth = width();
  context.mainHeight = height();
  xml_config->Read(cgPanels, context);
  SetSuperLEDHeight(xml_config->Settings.fSuperLED);

  // MIDI ports and the timecode windows.
  xml_config->Read(cgMIDI);
  xml_config->Read(cgTimecodeWindows);
  if (Options.MIDIBackend)
    InstallMIDIController(std::make_unique<TMMMIDIController>(Options.MIDIBackend()));
  MIDIPorts = std::make_unique<TMainMIDIPorts>(MMMIDIController(), *wpMIDIActionsList1, *wpMIDIActionsList2,
                                               *FBindingTargets);
  openMIDI();
  Clocks->MTC->OpenMidi();

  // The scheduler.
  Clocks->CreateScheduler();

  // Connect the interfaces.
  if (Options.ConnectInterfaces)
    ReconnectOutputs();

  // The hint warning.
  if (xml_config->Settings.ShowHints && xml_config->Settings.ShowHintWarning) {
    if (Options.HintWarning)
      Options.HintWarning();
    else
      pShowHintWarning();
  }

  // The output engine: the pipeline over the show's fixtures, fed to the interfaces.
  OutputPipeline = std::make_unique<TOutputPipeline>(OutputCycle->FCanProcessDMX, subDimmers.get(),
                                                     FEngineDevices.get());
  note(QStringLiteral("create OutputPipeline"));
  createFixReset();
  FOutputInterfaces = std::make_unique<TOutputInterfacesOf<TInterfacesInfo>>(*InterfacesInfo);
  // The edit-DMX source renders the selected scene and the hand-set levels (Program button down
  // in a new show); the limits, corrections and resets are the program-wide tables themselves.
  FPipelineHooks = std::make_unique<TMainPipelineHooks>(*this);
  FEditDMXParts = std::make_unique<TMainEditDMXParts>(*this);
  OutputPipeline->SetHooks(FPipelineHooks.get());
  EditDMXSource = std::make_unique<TEditDMXSource>(FEngineDevices.get(), FEditDMXParts.get());
  EditDMXSource->programButton = true;
  OutputPipeline->SetSource(osEditDMX, EditDMXSource.get());
  FPlaybackSource = std::make_unique<TPlaybackPoolSource>(*PlaybackPool);
  OutputPipeline->SetSource(osPlayback, FPlaybackSource.get());
  // The three controllers the output cycle runs as sources of their own.
  FCuesSource = std::make_unique<TExtraFunctionOutputSource>(*CuesExtraFunctionController);
  FCloudRemoteSource = std::make_unique<TExtraFunctionOutputSource>(*CloudRemoteExtraFunctionController);
  FExtraFunctionsSource = std::make_unique<TExtraFunctionOutputSource>(*wExtraFunctionMainWindowController);
  OutputPipeline->SetSource(osCues, FCuesSource.get());
  OutputPipeline->SetSource(osCloudRemote, FCloudRemoteSource.get());
  OutputPipeline->SetSource(osExtraFunctions, FExtraFunctionsSource.get());
  FSceneListSource = std::make_unique<TSceneListSource>(*SceneListPlayer);
  OutputPipeline->SetSource(osSceneList, FSceneListSource.get());
  OutputPipeline->SetTables(ShowPipelineTables());
  // The live control strip writes the pipeline's controls from here on.
  createLiveStrip();
  // Changed DMX-input channels queued by a tick wake the user-interface thread, which runs what
  // they are bound to.
  FDMXActions = std::make_unique<TBindingsDMXTarget>(*wpDMXActionsList, *FBindingTargets);
  DMXActionDrain = std::make_unique<TDMXActionDrain>(OutputCycle->wDMXActionBuffer(), FDMXActions.get());
  OutputCycle->SetQueueWakeUp(DMXActionDrain.get());
  OutputCycle->SetProcessor(OutputPipeline.get());
  OutputCycle->SetInterfaces(FOutputInterfaces.get());
  doingBaseTime = false;
  if (Options.StartOutputTimer) {
    FOutputTimerWanted = true;
    startOutputTimer();
  }

  // Controller bindings and their feedback.
  KorvaneBindingsDesk = std::make_unique<TKorvaneBindingsDesk>(*this);
  // The bindings' cue operations address the page the cues window shows.
  KorvaneBindingsDesk->LinkCuesWindow(frmCues.get());
  KorvaneBindings = std::make_unique<TKorvaneBindings>(KorvaneBindingsDesk->Refs());
  note(QStringLiteral("create KorvaneBindings"));
  KorvaneBindingsFeedbackActions = std::make_unique<TKorvaneBindingsFeedbackActions>(*KorvaneBindings);
  note(QStringLiteral("create KorvaneBindingsFeedbackActions"));
  KorvaneFeedbackTimers = std::make_unique<TKorvaneFeedbackTimers>(*this, *KorvaneBindingsFeedbackActions);
  if (MIDIPorts)
    MIDIPorts->OnFeedbackRestart = [this](int device) {
      if (KorvaneFeedbackTimers)
        KorvaneFeedbackTimers->RestartAfterMIDI(device - 1, feedbackMIDISequence(), waitBaseTime());
    };
  connectMIDIPorts();
  connectControllerMode();

  // The 3D refresh timer.
  xml_config->Read(cg3DTimer);
  if (wp3DRefreshInterval > 0)
    tmr3d->setInterval(wp3DRefreshInterval);
  if (F3dFixtureModels && wCanRefresh3d && wp3DRefreshInterval > 0)
    tmr3d->start();

  // The action pop-up menu.
  FActionPopupMenu = NewActionPopupMenu();
  note(QStringLiteral("create FActionPopupMenu"));

  // The external visualiser's addresses.
  xml_config->Read(cg3DAddresses);
  UpdateUDP3DBindings();

  // The cloud relay client, with the stored ID and password digest.
  RC = std::make_unique<TRC>();
  note(QStringLiteral("create RC"));
  xml_config->Read(cgCloud);
  if (!xml_config->Settings.CloudID.isEmpty())
    RC->SetIDAsString(xml_config->Settings.CloudID);
  if (!xml_config->Settings.CloudPasswordMD5.isEmpty())
    RC->SetPasswordMD5(xml_config->Settings.CloudPasswordMD5);
  if (!RC->ValidateID()) {
    xml_config->Settings.CloudID = RC->GetIdAsString();
    SetConfigAttribute("cloud1", RC->GetIdAsString());
  }
  connectCloudRemote();

  // The remote endpoints: audio companion, OS2L, UDP command port and web remote.
  TonwellServer = std::make_unique<TTonwellServer>();
  note(QStringLiteral("create TonwellServer"));
  FLedAudio = std::make_unique<TMainLedAudio>(*TonwellServer);
  SetSuperFastAudioView(FLedAudio.get());
  OS2LServer = std::make_unique<TOS2LServer>();
  if (Options.OS2LPort)
    OS2LServer->Port = *Options.OS2LPort;
  note(QStringLiteral("create OS2LServer"));
  TonwellLocalIP = [this] { return TonwellServer ? TonwellServer->GetLocalIP() : QString(); };
  OS2LLocalIP = [this] { return OS2LServer ? OS2LServer->GetLocalIP() : QString(); };
  Clocks->HookTonwell();
  ReconnectRemotes();
  RefreshCaption();

  // Controller drivers.
  ControllerFacade = std::make_unique<TKorvaneControllerFacade>(*KorvaneBindings);
  MIDIControllers = std::make_unique<TMIDIControllers>(*ControllerFacade, this);
  note(QStringLiteral("create MIDIControllers"));
  xml_config->Read(cgControllers);
  MIDIControllers->SetUseAkayAPCMini(xml_config->Settings.UseAkaiAPCMini);
  MIDIControllers->SetUseBehringerCMDLC1(xml_config->Settings.UseBehringerCMDLC1);
  // The window in front chooses what the drivers drive (and which window's OK they press).
  OnControllersMode = [this](QWidget *form, TMIDIControllerMode mode) {
    if (!MIDIControllers)
      return;
    MIDIControllers->SetSpecialForm(form);
    MIDIControllers->SetMode(mode);
  };

  // Window places, then the windows shown; the main window waits off screen until placed.
  xml_config->Read(cgWindows);
  ShowWindows();
  move(x(), -10000);
  show();
  SetMainFormEnabled(true);
  tmrRefreshData->start();

  // The show file with its section owners, then the start show.
  ShowFile = std::make_unique<TShowFile>();
  note(QStringLiteral("create ShowFile"));
  FShowFileHooks = std::make_unique<TMainShowFileHooks>(*this);
  FShowSections = std::make_unique<TShowSections>(*Devices, *DeviceGroup);
  FShowSections->DeviceGroups.OnDeviceListRefreshed = [this] {
    RefreshDeviceList();
    RefreshGroupList();
    // Every fixture's 3D model follows the patch. While a show is read, its locations are not
    // in yet: the rebuild after the whole show is read (ShowReplaced) describes its own
    // location, once.
    if (!FShowFileHooks || !FShowFileHooks->Replacing())
      Refresh3d();
    // The sub-dimmers govern the channels of the fixtures as they are patched now.
    if (subDimmers)
      subDimmers->RefreshChannelArray();
    // The wizards take the fixtures' zooms and rebuild their fixture lists from the new patch.
    if (WizardController) {
      TEnginePause pause(*OutputCycle);
      WizardController->UpdateFixturesZoom();
      WizardController->ReloadParameters();
    }
    // The extra functions resolve their fixtures, channels and wizards against the new patch.
    {
      TEnginePause pause(*OutputCycle);
      ForEachExtraFunctionController([](TExtraFunctionController &c) { c.ReloadAll(); });
    }
    // The pan/tilt corrections follow the fixtures' channels.
    RefreshPTCorr(*Devices);
    // Scripts number the fixtures anew.
    SCUpdateFixtures(*Devices, WizardFixturePositionsList.get());
  };
  ShowFile->SetHooks(FShowFileHooks.get());
  // The parameter, wizard and description orders are kept here and written as text.
  ShowFile->BindTarget("parameterOrder", &FParameterOrders->ParameterOrder);
  ShowFile->BindTarget("wizOrder", &FParameterOrders->WizardOrder);
  ShowFile->BindTarget("descriptionOrder", &FParameterOrders->DescriptionOrder);
  ShowFile->SetInterfaces(InterfacesInfo.get());
  FShowSections->Attach(*ShowFile);
  FSubDimmersSection = std::make_unique<TSubDimmersShowSection>(*subDimmers);
  ShowFile->SetSectionOwner("subdimmers", FSubDimmersSection.get());
  FPrepareUSBDiskSection = std::make_unique<TPrepareUSBDiskShowSection>(*PrepareUSBDisk);
  ShowFile->SetSectionOwner("prepareusbdisk", FPrepareUSBDiskSection.get());
  FPrepareUSBDiskTimelineSection = std::make_unique<TPrepareUSBDiskTimelineShowSection>(*PrepareUSBDiskTimeline);
  ShowFile->SetSectionOwner("prepareusbdisktimeline", FPrepareUSBDiskTimelineSection.get());
  FLocationsSection = std::make_unique<T3dLocationsShowSection>(*wLocations, *Devices, wActiveLocation);
  FLocationsSection->Attach(ShowFile.get());
  // The view lets go of the location and the models before the locations are emptied.
  FLocationsSection->BeforeClear = [this] {
    if (frm3dview)
      frm3dview->RemoveAll();
  };
  FWizardGroupNamesSection = std::make_unique<TWizardGroupNamesShowSection>(*WizardController);
  ShowFile->SetSectionOwner("wizardgroupnames", FWizardGroupNamesSection.get());
  FWizardPositionsSection = std::make_unique<TWizardPositionsShowSection>(*WizardFixturePositionsList, [this] {
    if (WizardController)
      WizardController->PositionsChanged();
  });
  ShowFile->SetSectionOwner("wizardpositions", FWizardPositionsSection.get());
  FWizardParametersSection = std::make_unique<TWizardParametersShowSection>(*WizardParameterListController);
  ShowFile->SetSectionOwner("wizardparameters", FWizardParametersSection.get());
  FPadsSection = std::make_unique<TPadsShowSection>(*Pads);
  ShowFile->SetSectionOwner("pads", FPadsSection.get());
  FDMXScriptsSection = std::make_unique<TScriptsShowSection>("dmxscripts", *ExtraFunctionScripts, true);
  ShowFile->SetSectionOwner("dmxscripts", FDMXScriptsSection.get());
  FLEDScriptsSection = std::make_unique<TScriptsShowSection>("genscripts", *SuperFastScripts, false);
  ShowFile->SetSectionOwner("genscripts", FLEDScriptsSection.get());
  FStatesSection = std::make_unique<TStatesShowSection>(*wStates);
  ShowFile->SetSectionOwner("states", FStatesSection.get());
  FSceneListsSection = std::make_unique<TSceneListsShowSection>(*SceneLists);
  ShowFile->SetSectionOwner("scenesLists", FSceneListsSection.get());
  FSceneListConfigSection = std::make_unique<TSceneListConfigShowSection>(frmSceneList->SceneListConfig());
  ShowFile->SetSectionOwner("scenesListConfig", FSceneListConfigSection.get());
  attachTimelines();
  Clocks->AttachShowFile(*ShowFile);
  FLedFramesSection = std::make_unique<TLedFramesShowSection>(
      *LedFramesGlobal, *Devices, [this](const std::function<void()> &change) {
        TEnginePause pause(*OutputCycle);
        change();
      });
  ShowFile->SetSectionOwner("ledFramesConfig", FLedFramesSection.get());
  FSuperFastEffectControllerSection = std::make_unique<TSuperFastEffectControllerShowSection>(*SuperFastEffectController);
  ShowFile->SetSectionOwner("superFastEffectController", FSuperFastEffectControllerSection.get());
  // Every show starts the LED panel afresh before its sections are read: crossfaders, speeds,
  // the crossfade time, the load-next counter.
  FSuperFastEffectControllerSection->OnNewShow = [this] {
    if (SuperLEDPanelModel)
      SuperLEDPanelModel->ResetAll();
  };
  FSuperFastPositionPresetSection = std::make_unique<TSuperFastPositionPresetShowSection>(*SuperFastEffectController);
  ShowFile->SetSectionOwner("superFastPositionPreset", FSuperFastPositionPresetSection.get());
  FBindingSections = {std::make_unique<TBindingSetShowSection>("dmxinputactions", *wpDMXActionsList),
                      std::make_unique<TBindingSetShowSection>("midiinputactions", *wpMIDIActionsList1),
                      std::make_unique<TBindingSetShowSection>("midiinputactions2", *wpMIDIActionsList2)};
  for (const auto &section : FBindingSections)
    ShowFile->SetSectionOwner(section->Name(), section.get());
  FExtraFunctionsSection = std::make_unique<TExtraFunctionsShowSection>(*wExtraFunctionMainWindowController,
                                                                        "extraFunctionsMainWindow", 12, 1);
  FCuesSection = std::make_unique<TExtraFunctionsShowSection>(*CuesExtraFunctionController, "extraFunctionsCues", 4, 4);
  FCloudRemoteSection = std::make_unique<TExtraFunctionsShowSection>(*CloudRemoteExtraFunctionController,
                                                                     "extraFunctionsCloudRemote", 8, 5);
  ShowFile->SetSectionOwner("extraFunctionsMainWindow", FExtraFunctionsSection.get());
  ShowFile->SetSectionOwner("extraFunctionsCues", FCuesSection.get());
  ShowFile->SetSectionOwner("extraFunctionsCloudRemote", FCloudRemoteSection.get());
  attachFreeForms();
  attachBindingWindows();
  // The command dispatcher, then window messages from every thread come here.
  createCommands();
  SetMainMessageReceiver(this);
  openStartShow();
  // The main window's own lists follow the touch list font size (which the call keeps in range).
  UpdateListFontSizeForTouch(this);
  // Start-up is done: the controllers drive the main window.
  if (MIDIControllers)
    MIDIControllers->SetMode(mcMainWindow);

  // Creation ends: the output cycle may compute.
  OutputCycle->FCanProcessDMX = true;
}

void TfrmMain::createInterfaces() {
  if (Options.UDPFactory) {
    UDPFactory = Options.UDPFactory;
  } else {
    FOwnUDPFactory = std::make_unique<TUDPFactory>();
    UDPFactory = FOwnUDPFactory.get();
  }
  note(QStringLiteral("create UDPFactory"));
  InterfacesInfo = std::make_unique<TInterfacesInfo>(*UDPFactory);
  note(QStringLiteral("create InterfacesInfo"));
  const TXMLNode stored = FindConfigInterfacesNode();
  bool defined = false;
  if (stored) {
    try {
      InterfacesInfo->Define(stored);
      defined = true;
    } catch (const std::exception &e) {
      qCWarning(lcMain) << "the stored interfaces cannot be read, the default set-up is used:" << e.what();
    }
  }
  if (!defined) {
    InterfacesInfo->SetSimpleMode(true);
    InterfacesInfo->SetSimpleIP(QStringLiteral("0.0.0.0"));
    InterfacesInfo->AddArtNetServerWithUniverseAndArtNetUniverse(
        QStringLiteral("0.0.0.0"), QStringLiteral("255.255.255.255"), 0, 0, true, QStringLiteral("Default"));
  }
}

void TfrmMain::openStartShow() {
  bool makeNew = false;
  if (!CommandLine.FileName.isEmpty()) {
    const QString path = ResolveCommandLineShow(CommandLine.FileName);
    if (path.isEmpty())
      qCWarning(lcMain).noquote() << "the show" << CommandLine.FileName << "was not found";
    else
      makeNew = !ShowFile->Open(path);
  } else {
    makeNew = !reloadLastShow();
  }
  if (makeNew)
    ShowFile->pNewShow(false, false, true);
  RefreshCaption();
}

bool TfrmMain::reloadLastShow() {
  const QString fileName = ConfigLastShowToReload();
  if (fileName.isEmpty() || !ShowFile)
    return false;
  return ShowFile->Open(fileName);
}

void TfrmMain::tmrInitFormTimer() {
  // Stored and restored places are frame positions with the size of the inside (as
  // GetFormPosition writes them); the default place is given the same way, the frame at the
  // screen's corner, so that what is stored at the end puts the title bar on the screen again.
  const auto placeDefault = [this](bool workArea) {
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect r = screen ? (workArea ? screen->availableGeometry() : screen->geometry()) : QRect(0, 0, 1024, 700);
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    move(r.topLeft());
    resize(std::max(r.width() - frame.left() - frame.right(), 1), std::max(r.height() - frame.top() - frame.bottom(), 1));
  };
  // A place stored by another screen or window manager may hide the title bar and menu bar.
  const auto keepReachable = [this] { move(KeepTitleBarOnScreen(frameGeometry(), screenWorkAreas())); };
  if (!wpStartMinimized) {
    tmrInitForm->stop();
    if (!RestoreMainWindowPlace(*this, wpConfigNode, screenWorkAreas()))
      placeDefault(false);
    keepReachable();
  } else if (tmrInitFormTag == 0) {
    if (!RestoreMainWindowPlace(*this, wpConfigNode, screenWorkAreas()))
      placeDefault(true);
    keepReachable();
  } else {
    tmrInitForm->stop();
    showMinimized();
  }
  // A place stored on a larger screen is cut to this one's work area (a stored width is the
  // inside's, as the default place's is).
  if (!isMinimized())
    FitWindowToWorkArea(this, false);
  ++tmrInitFormTag;
  qCInfo(lcProgram).noquote() << QStringLiteral("main window placed at %1,%2 %3x%4")
                                     .arg(geometry().x())
                                     .arg(geometry().y())
                                     .arg(width())
                                     .arg(height());
}

void TfrmMain::pConfigLanguage(bool autoClose) {
  QString chosen;
  if (Options.ChooseLanguage) {
    chosen = Options.ChooseLanguage();
  } else {
    TfrmLanguage dialog(this);
    qCInfo(lcProgram) << "language question open";
    chosen = dialog.SetUp(autoClose, TfrmLanguage::AutomaticChoice(QLocale()), Options.LanguageCountdown);
  }
  // Closed without a choice, the language stays as it is: from the menu nothing changes and
  // nothing is written; at the first start the language in force (English when none) is stored,
  // so that the question is not asked again.
  if (chosen.isEmpty() && !autoClose)
    return;
  if (!chosen.isEmpty())
    wpLanguage = chosen;
  ::pConfigLanguage();
  language3D::pConfigLanguage();
  pRefreshText();
  if (xml_config)
    xml_config->Settings.Language = wpLanguage;
  SetConfigAttribute("language", wpLanguage);
}

// ---------------------------------------------------------------------------------------------
// Bindings and MIDI

void TfrmMain::openMIDI() {
  MIDIApplyAPCFixBeforeOpen(xml_config ? xml_config->Settings.midiAPCFixMode : 0x41);
  if (MIDIPorts)
    MIDIPorts->openMIDI();
  MIDISendStartCommandsAfterOpen();
}

void TfrmMain::closeMIDI() {
  if (MIDIPorts)
    MIDIPorts->closeMIDI();
}

// ---------------------------------------------------------------------------------------------
// Output and remote connections

bool TfrmMain::ReconnectOutputs() {
  if (!InterfacesInfo)
    return true;
  InterfacesInfo->DisconnectAllInterfaces();
  InterfacesInfo->ConnectAllInterfaces();
  return true;
}

void TfrmMain::ReconnectRemotes() {
  if (!Options.OpenRemotes)
    return;
  // The audio companion's receiver and the OS2L server.
  if (wpTonwellServerActive && TonwellServer) {
    if (Clocks)
      Clocks->Beat.Reset();
    TonwellServer->Open(wpTonwellServerLocalIP);
  }
  if (wpOS2LServerActive && OS2LServer)
    OS2LServer->Open(wpOS2LServerLocalIP);
  // The UDP command port, created anew.
  FRealUDPIP.clear();
  udpRemoteServer.reset();
  if (wpTCPUDPServerActive) {
    udpRemoteServer = std::make_unique<TUDPCommandServer>();
    if (Options.UDPCommandPort)
      udpRemoteServer->DefaultPort = *Options.UDPCommandPort;
    // The port answers its ping itself; every other datagram reaches the command dispatcher.
    FRealUDPIP = udpRemoteServer->Bind(wpTCPUDPServerLocalIP) ? udpRemoteServer->BoundIP() : QStringLiteral("ERROR");
    connectUDPCommandPort();
  }
  // The web remote, created anew.
  FRealWebRemoteIP.clear();
  webServer.reset();
  if (wpWebRemoteServerActive) {
    webServer = std::make_unique<TwebServer>();
    if (Options.WebRemotePort)
      webServer->Port = *Options.WebRemotePort;
    if (!FRemoteFacade)
      FRemoteFacade = MakeMainRemoteFacade(*this);
    webServer->SetKorvaneBindings(FRemoteFacade.get());
    webServer->SetBindIP(wpWebRemoteServerLocalIP);
    try {
      webServer->SetActive(true);
      FRealWebRemoteIP = webServer->FirstBindingIP();
    } catch (const std::exception &e) {
      qCWarning(lcMain) << "the web remote cannot listen:" << e.what();
      try {
        webServer->SetActive(false);
      } catch (...) {
      }
      FRealWebRemoteIP = QStringLiteral("ERROR");
    }
  }
  // The cloud relay, at the address the configuration gives.
  if (RC && xml_config)
    RC->SetHost(xml_config->Settings.CirrovaHost);
  if (wpCirrovaClientActive && RC)
    RC->Open();
  refreshCloudRemoteStatus();
}

void TfrmMain::CloseRemotes() {
  if (TonwellServer)
    TonwellServer->Close();
  if (OS2LServer)
    OS2LServer->Close();
  udpRemoteServer.reset();
  webServer.reset();
  if (RC)
    RC->Close();
}

bool TfrmMain::PauseInterfaces() {
  if (FInterfacesPaused)
    return true;
  // The running hand-off walks the runtime interfaces and sends on the pool's sockets: none of
  // them may be freed before it has left. One that outlasts the wait keeps them all.
  if (OutputCycle && !OutputCycle->HoldInterfaces(500)) {
    OutputCycle->ReleaseInterfaces(FOffline, false);
    qCWarning(lcMain) << "interfaces not paused: an output hand-off did not finish";
    pErr(QStringLiteral("The interfaces are still sending and were not changed. Please try again."));
    return false;
  }
  if (auto *b = findChild<QAbstractButton *>(QStringLiteral("btInterfaces")))
    b->setEnabled(false);
  FInterfacesPaused = true;
  if (InterfacesInfo)
    InterfacesInfo->DisconnectAllInterfaces();
  if (FOwnUDPFactory) {
    FOwnUDPFactory->CloseAllConnections();
    FOwnUDPFactory->Clear();
  }
  RefreshInterfacesPanel();
  return true;
}

void TfrmMain::ResumeInterfaces() {
  if (!FInterfacesPaused)
    return;
  ReconnectOutputs();
  FInterfacesPaused = false;
  // Offline stays offline: the interfaces are connected again but receive nothing.
  if (OutputCycle)
    OutputCycle->ReleaseInterfaces(FOffline);
  if (auto *b = findChild<QAbstractButton *>(QStringLiteral("btInterfaces")))
    b->setEnabled(true);
  RefreshInterfacesPanel();
}

void TfrmMain::compareInterfaces(TXMLNode showInterfaces) {
  if (!InterfacesInfo || !UDPFactory)
    return;
  TInterfacesInfo fromShow(*UDPFactory);
  try {
    fromShow.Define(showInterfaces);
  } catch (const std::exception &e) {
    qCWarning(lcMain) << "the show's interfaces cannot be read:" << e.what();
    return;
  }
  if (fromShow.EqualAsInterfaceInfo(*InterfacesInfo) && fromShow.SimpleMode() == InterfacesInfo->SimpleMode())
    return;
  bool useShow = false;
  if (Options.UseShowInterfaces) {
    useShow = Options.UseShowInterfaces(showInterfaces);
  } else {
    TfrmInterfacesCompare dialog(this);
    dialog.SetInterfaces(*InterfacesInfo, fromShow);
    useShow = dialog.UseShowConfig();
  }
  if (!useShow)
    return;
  const bool wasPaused = FInterfacesPaused;
  if (!PauseInterfaces())
    return;
  InterfacesInfo->Define(showInterfaces);
  if (!wasPaused)
    ResumeInterfaces();
}

// ---------------------------------------------------------------------------------------------
// Tool windows

std::unique_ptr<TActionPopupMenu> TfrmMain::NewActionPopupMenu() {
  auto menu = std::make_unique<TActionPopupMenu>(*wpMIDIActionsList1, *wpMIDIActionsList2, *wpDMXActionsList);
  menu->SetOnChange([this] {
    if (ShowFile)
      ShowFile->Modified = true;
  });
  return menu;
}

void TfrmMain::ShowReplaced() {
  RefreshExtraFunctionButtons();
  if (frmCues)
    fillExtraFunctionEditorRefs();
  // A new show starts in the pad editor, without the wizard constructor.
  padPanelShowReplaced();
  RefreshWizardOrder();
  // The bar's interface status follows a show that brought its own interfaces.
  RefreshInterfacesPanel();
  // The cue buttons' feedback values come from the show's colour tables of both MIDI devices.
  if (CuesExtraFunctionController) {
    MIDIFeedbackColorTableUpdateTable(*wpMIDIActionsList1, *CuesExtraFunctionController, 0);
    MIDIFeedbackColorTableUpdateTable(*wpMIDIActionsList2, *CuesExtraFunctionController, 1);
  }
  // The cues window shows the new show's pages (a new show's grid is 4 x 4).
  if (frmCues) {
    frmCues->MatrixResize(LEDMaxWidth, LEDMaxHeight);
    frmCues->RefreshAll();
  }
  // The cloud remote panel of the new show; its frames go out at the remotes' next request.
  if (frmCloudRemote) {
    frmCloudRemote->MatrixResize(LEDMaxWidth, LEDMaxHeight);
    frmCloudRemote->RefreshAll();
    frmCloudRemote->RefreshCaptions();
    frmCloudRemote->UpdateRCDataButtons();
    frmCloudRemote->UpdateRCDataStatus();
  }
  // Scripts number the new show's fixtures.
  if (Devices)
    SCUpdateFixtures(*Devices, WizardFixturePositionsList.get());
  // The active location by the name the show gave (a show model names it after its sections).
  if (FLocationsSection)
    FLocationsSection->ResolveActive();
  // No playback goes on into the new show: solo ends, the pool is released and emptied, the
  // preview disarmed.
  if (PlaybackPool) {
    PlaybackPool->SoloOff();
    PlaybackPool->ReleaseAll();
    PlaybackPool->ClearAllPlaybacks();
  }
  // The playback window starts the new show on page 0 with its faders down and solo off.
  if (frmPlayback)
    frmPlayback->ShowReplaced();
  // Nor does the scene list: its decks stood on the old show's steps. The window shows the new
  // show's lists at the LED canvas size of the show, and its options reach the output cycle.
  if (frmSceneList) {
    frmSceneList->Reset();
    frmSceneList->MatrixResize(LEDMaxWidth, LEDMaxHeight);
    frmSceneList->RefreshAll();
    sceneListOptionsChanged();
  }
  timelinesShowReplaced();
  DisarmPreview();
  // The live selections take the new show's fixture count (the output cycle is held back here).
  if (LiveDeviceListController && Devices)
    LiveDeviceListController->StartVerify(*Devices);
  // The LED engine takes the show's canvas (keeping its look; a preset list stops) and its
  // merge-frames switch (on in a new show).
  if (SuperFastEffectController && ShowFile) {
    // The wizards' view of the master picture follows the mixer's new pixels in the same pause.
    TEnginePause pause(*OutputCycle);
    SuperFastEffectController->ResizeWithParameters(LEDMaxWidth, LEDMaxHeight);
    WizardMatrixLinks().MasterPicture = SuperFastEffectController->Mixer().AsQImage();
    SetLEDMergeFrames(ShowFile->Values.LEDMergeFrames);
  }
  ResizeGIFLibrary(false);
  // The LED panel shows the show's presets and its reset engine; the preset-list window of the
  // old show goes.
  if (fSuperLED)
    fSuperLED->ShowReplaced();
  // The wizards' matrix effects render at the show's LED canvas size.
  if (WizardController && (WizardController->MasterWizard->MatrixWidth() != LEDMaxWidth ||
                           WizardController->MasterWizard->MatrixHeight() != LEDMaxHeight))
    WizardController->MatrixResize(LEDMaxWidth, LEDMaxHeight);
  {
    // The wizards of extra functions too.
    TEnginePause pause(*OutputCycle);
    ForEachExtraFunctionController([](TExtraFunctionController &c) {
      c.MatrixResize(static_cast<uint32_t>(LEDMaxWidth), static_cast<uint32_t>(LEDMaxHeight));
    });
  }
  // The Program button as the show leaves it; the sub-dimmer faders and names of the show.
  if (EditDMXSource && ShowFile) {
    EditDMXSource->programButton = ShowFile->Values.Preview;
    if (auto *program = findChild<QAbstractButton *>(QStringLiteral("btPreview")))
      program->setChecked(ShowFile->Values.Preview);
  }
  if (frmSubDimmers) {
    frmSubDimmers->UpdateFaders();
    frmSubDimmers->RefreshNames();
  }
  if (frmDMXSignal)
    frmDMXSignal->UpdateErrorPanel();
  // The fixture map: the show's fixtures, view and background.
  ApplySelectorShowValues();
  // The show's pan/tilt corrections reach the output; the pad view shows the show's pads.
  if (Devices)
    RefreshPTCorr(*Devices);
  if (PadView) {
    PadView->RefreshBackground();
    PadView->update();
  }
  // The parameter faders of the new show's fixtures, in its parameter order.
  ProcessList(0, 9999);
  // The extra functions bind to the show's devices, groups and scripts once every section is read.
  for (TExtraFunctionController *c : {wExtraFunctionMainWindowController.get(), CuesExtraFunctionController.get(),
                                      CloudRemoteExtraFunctionController.get()})
    if (c)
      c->ReloadAll();
  RefreshExtraFunctionScenes();
  freeFormsShowReplaced();
  // The show's scene is recalled (scene 0 of page 0 in a new show) and shown on its page. The
  // recall marks a show modified; a show just read or made is not.
  if (ShowFile) {
    const bool modified = ShowFile->Modified;
    const int32_t page = std::clamp(ShowFile->Values.ActiveStage, 0, 99);
    const int32_t index = std::clamp(ShowFile->Values.ActiveState, 0, 15);
    wSelectedState = nullptr;
    oldScenePageNew = wScenePage = wScenePageNew = page;
    ChangeState(page, index, false);
    ShowFile->Modified = modified;
    // The show starts on its scene at once: every output buffer was emptied with the previous
    // show, so there is no look of this show to crossfade from.
    if (EditDMXSource)
      EditDMXSource->SceneChanged = false;
  }
  // The 3D models of the show's fixtures, and the heads aimed in its active location.
  Refresh3d();
  RecalculateMoveheadGotoPosition();
  // The scheduler and time code as the show and the configuration leave them; an opened show
  // recalls its last scheduled scene.
  if (Clocks && ShowFile) {
    const bool modified = ShowFile->Modified;
    Clocks->ShowReplaced(!ShowFile->FileName.isEmpty());
    ShowFile->Modified = modified;
  }
  // The wizard rows of the new show's kinds, presets and recalled wizards.
  if (WizardArea && WizardArea->Panel()) {
    // A new show starts with both master overrides off; the faders show that.
    if (WizardMasterSpeedOverride.load() == 0 && WizardMasterZoomOverride.load() == 0)
      WizardArea->Panel()->ResetMasterPanTiltSpeedZoom();
    WizardArea->Panel()->RefreshUI();
  }
  // Moving heads that nothing moves point where the show's default levels say, once every
  // section (the fixtures and the saved positions) is read.
  AutoDefaultChannelValues();
  // The system groups of the show's wizard groups; the live strip as a new or opened show has it.
  VerifyGroupList();
  liveStripShowReplaced(ShowFile && ShowFile->FileName.isEmpty());
  wizardPositionsShowReplaced();
  reportLeftOutSceneValues();
}

void TfrmMain::reportLeftOutSceneValues() {
  // Values of the scenes that could not be used were left out while the show was read; the
  // operator is told once, after the open, which scene, section and attribute held them.
  if (!wStates || wStates->ReadNotes.isEmpty())
    return;
  constexpr qsizetype SHOWN = 20;
  QStringList lines = wStates->ReadNotes.mid(0, SHOWN);
  if (wStates->ReadNotes.size() > SHOWN)
    lines.append(QStringLiteral("... and %1 more").arg(wStates->ReadNotes.size() - SHOWN));
  wStates->ReadNotes.clear();
  qCWarning(lcMain).noquote() << "values left out of the show's scenes:" << lines.join(u'\n');
  pErr(QStringLiteral("Some values of the show's scenes could not be read and were left out; the rest of the "
                      "show was loaded.\r") +
       lines.join(u'\r'));
}

void TfrmMain::LoadPadsConfig(const TPadsConfig &config) {
  if (!Pads)
    return;
  Pads->Guarded([&] {
    config.SetConfig(*Pads);
    Pads->Execute(true, false);
  });
  PadViewChanged = true;
}

// ---------------------------------------------------------------------------------------------
// The wizard area

void TfrmMain::createWizardArea() {
  auto *panels = findChild<QWidget *>(QStringLiteral("pnlMain"));
  auto *columns = panels ? qobject_cast<QBoxLayout *>(panels->layout()) : nullptr;
  WizardArea = new TWizardArea(panels ? panels : this);
  if (columns)
    columns->addWidget(WizardArea, 3);
  TWizardMainOptions options;
  options.FrameSimpleMain = fWizardSimple;
  options.WizardController = WizardController.get();
  options.WizardParameterListController = WizardParameterListController.get();
  options.DimmersUIController = dimmersUIController.get();
  options.OnUpdateWizardParameterItem = [this](TWizardController *controller, TWizardParameterItem *item,
                                               const QString &className) {
    OnShowUpdateWizardParameterItem(controller, item, className);
  };
  options.ActionPopupMenu = NewActionPopupMenu();
  auto *panel = new TfrmWizardMain(WizardArea, std::move(options));
  WizardArea->SetPanel(panel);
  // The master faders move with every control of their roles (sub-dimmer and panel faders).
  if (dimmersUIController) {
    dimmersUIController->AddControl(panel->fadeMasterPTSpeed, ssWizardPanTiltSpeedOverride, true);
    dimmersUIController->AddControl(panel->fadeMasterPTZoom, ssWizardPanTiltZoomOverride, true);
  }
  // The master faders' buttons open the key command window with their caption, as the main
  // window's fader buttons do; Alt+digit and Alt+W pick the panel's wizard.
  panel->SetOnCommand([this](QObject *sender) {
    if (auto *b = qobject_cast<QAbstractButton *>(sender))
      Command(b->text());
  });
  ActivateWizard = [this](int32_t wizard) {
    return WizardArea && WizardArea->Panel() && WizardArea->Panel()->ActivateWizard(wizard);
  };
  TextsLinks.ToolWindowTexts[twWizardPanel] = [this] {
    if (WizardArea && WizardArea->Panel())
      WizardArea->Panel()->pRefreshText();
  };
  WizardArea->AttachButton(findChild<QAbstractButton *>(QStringLiteral("btWizard")));
  note(QStringLiteral("create WizardArea"));
}

void TfrmMain::freeWizardArea() {
  if (!WizardArea)
    return;
  TextsLinks.ToolWindowTexts[twWizardPanel] = nullptr;
  // Out of the main panel's columns first: a layout item left behind would be measured when
  // the next panel goes, after the area is gone.
  if (QWidget *holder = WizardArea->parentWidget(); holder && holder->layout())
    holder->layout()->removeWidget(WizardArea);
  delete WizardArea;
  WizardArea = nullptr;
  note(QStringLiteral("free WizardArea"));
}

void TfrmMain::OnShowUpdateWizardParameterItem(TWizardController *controller, TWizardParameterItem *item,
                                               const QString &className) {
  if (!item)
    return;
  std::set<const TExtraFunctionController *> reached;
  {
    // What the ticks run: the show's wizards (and the editor's own controller), and the wizards
    // of every extra function, the scenes' stored ones included.
    TEnginePause pause(*OutputCycle);
    if (controller)
      controller->UpdateWizardParameterItem(*item, className);
    if (WizardController && WizardController.get() != controller)
      WizardController->UpdateWizardParameterItem(*item, className);
    ForEachExtraFunctionController([&](TExtraFunctionController &c) {
      if (c.UpdateWizardParameterItem(*item, className))
        reached.insert(&c);
    });
  }
  if (wStates) {
    // The scenes' stored configurations are worked out while the output runs; it stands still
    // only while they are put in place and the playbacks playing the scenes that changed (their
    // wizards or their stored functions) load them again.
    TScenesPresetUpdate update;
    if (WizardController)
      update.Prepare(*wStates, WizardController->Refs(), *item, className);
    std::vector<const TState *> changed;
    for (int k = 0; k < wStates->Count(); ++k)
      if (reached.count(SceneExtraFunctions(*wStates->Get(k))))
        changed.push_back(wStates->Get(k));
    if (update.Count() > 0 || !changed.empty()) {
      TEnginePause pause(*OutputCycle);
      for (TState *scene : update.Apply())
        if (std::find(changed.begin(), changed.end(), scene) == changed.end())
          changed.push_back(scene);
      for (const TState *scene : changed)
        reloadPlayingScene(scene);
    }
  }
  if (ShowFile)
    ShowFile->Modified = true;
}

void TfrmMain::reloadPlayingScene(const TState *scene) {
  // Inside the caller's engine pause: every playback and every execute-scene function (cues,
  // stored functions, functions inside played scenes) that plays the scene loads it again.
  const auto reload = [scene](TPlayback &p) { p.ReloadIfPlaying(scene); };
  ForEachExtraFunctionController([scene](TExtraFunctionController &c) { c.ReloadPlayingScene(scene); });
  for (TPlaybackController *pool :
       {PlaybackPool.get(), frmTimeline ? &frmTimeline->Controller().Pool() : nullptr}) {
    if (!pool)
      continue;
    for (int i = 0; i < pool->InUseCount(); ++i)
      reload(*pool->InUse(i));
    reload(pool->Solo());
  }
  if (SceneListPlayer)
    for (TPlaybackList *deck : {SceneListPlayer->DeckA(), SceneListPlayer->DeckB()})
      if (deck)
        for (int i = 0; i < MAX_PLAYBACK; ++i)
          reload(deck->Playback(i));
  for (TPlayback *p : {PreviewScenePlayback.get(), ShowFixtureTestPlayback.get()})
    if (p)
      reload(*p);
}

// ---------------------------------------------------------------------------------------------
// Show commands

void TfrmMain::createSuperLEDArea() {
  // The window's panels above, the LED panel below, the splitter between them.
  QWidget *panels = takeCentralWidget();
  auto *splitterLED = new QSplitter(Qt::Vertical, this);
  splitterLED->setObjectName(QStringLiteral("splitterLED"));
  splitterLED->setChildrenCollapsible(false);
  if (panels)
    splitterLED->addWidget(panels);
  TfrmSuperLED::TSettings settings;
  settings.Model = SuperLEDPanelModel.get();
  settings.ColorChanger = SuperFastColorChanger.get();
  settings.DimmersUIController = dimmersUIController.get();
  settings.LedScripts = LedScriptLibrary.get();
  if (wpMIDIActionsList1 && wpMIDIActionsList2 && wpDMXActionsList)
    settings.ActionPopupMenu = NewActionPopupMenu();
  fSuperLED = new TfrmSuperLED(splitterLED, std::move(settings));
  // Script messages reach the panel through the window-message table.
  LEDPanel = fSuperLED;
  fSuperLED->setMinimumHeight(20);
  SuperLEDArea = fSuperLED->PreviewArea();
  // The fader title buttons open the keyboard command entry, once the main window has one.
  fSuperLED->OnCommand = [](QObject *button) {
    qCInfo(lcMain) << "LED panel command" << (button ? button->objectName() : QString());
  };
  // A renamed preset keeps the scenes that name it.
  fSuperLED->OnReplacePIXMIXPresetsNameEvent = [this](const QString &oldName, const QString &newName) {
    OnReplacePIXMIXPResetName(oldName, newName);
  };
  TextsLinks.LedPanelVisible = [this] { return fSuperLED && fSuperLED->isVisible(); };
  TextsLinks.ToolWindowTexts[twLedPanel] = [this] {
    if (fSuperLED)
      fSuperLED->pRefreshText();
  };
  splitterLED->addWidget(fSuperLED);
  splitterLED->setStretchFactor(0, 1);
  splitterLED->setStretchFactor(1, 0);
  setCentralWidget(splitterLED);
  SetSuperLEDHeight(height() / 5);
  if (auto *item = findChild<QAction *>(QStringLiteral("mnuSuperLEDVisible"))) {
    item->setCheckable(true);
    item->setChecked(FShowSuperLEDPanel);
    connect(item, &QAction::triggered, this, [this](bool checked) { SetShowSuperLEDPanel(checked); });
  }
}

void TfrmMain::SetSuperLEDHeight(int32_t value) {
  auto *splitterLED = fSuperLED ? qobject_cast<QSplitter *>(fSuperLED->parentWidget()) : nullptr;
  if (!splitterLED || value <= 0)
    return;
  const int total = std::max(splitterLED->height(), height());
  splitterLED->setSizes({std::max(total - value, 1), value});
}

void TfrmMain::SetShowSuperLEDPanel(bool value) {
  FShowSuperLEDPanel = value;
  if (fSuperLED)
    fSuperLED->setVisible(value);
  if (auto *item = findChild<QAction *>(QStringLiteral("mnuSuperLEDVisible")))
    item->setChecked(value);
}

void TfrmMain::SetLEDMergeFrames(bool value) {
  if (SuperFastEffectController)
    SuperFastEffectController->SetMergeFrames(value);
  if (ShowFile)
    ShowFile->Values.LEDMergeFrames = value;
}

void TfrmMain::ResizeGIFLibrary(bool report) {
  TGIFlib *lib = GetGIFLibInstance();
  if (report && lib->Width() == LEDMaxWidth && lib->Height() == LEDMaxHeight)
    return;
  const QString errors = lib->SetImageAreaSize(LEDMaxHeight, LEDMaxWidth);
  if (report && !errors.isEmpty())
    pErr(errors);
}

void TfrmMain::SyncronizeLedFrames() {
  if (!LedFramesGlobal || !Devices)
    return;
  TEnginePause pause(*OutputCycle);
  LedFramesGlobal->SyncronizeWithDevices(*Devices);
}

void TfrmMain::DeviceRenamed(const QString &oldName, const QString &newName) {
  OnRenameDevice(oldName, newName);
}

void TfrmMain::sceneListOptionsChanged() {
  if (FPipelineHooks && frmSceneList)
    FPipelineHooks->FadeInToLed.store(frmSceneList->SceneListConfig().FadeInToLed, std::memory_order_relaxed);
}

void TfrmMain::GroupRenamed(const QString &oldName, const QString &newName) {
  if (wStates)
    wStates->RenameGroup(oldName, newName);
  {
    TEnginePause pause(*OutputCycle);
    ForEachExtraFunctionController([&](TExtraFunctionController &c) {
      c.RenameGroup(oldName, newName);
      c.ReloadAll();
    });
  }
}

// ---------------------------------------------------------------------------------------------
// Scenes and playbacks

void TfrmMain::fillPlaybackRefs(TPlaybackRefs &refs) const {
  refs.ProcessOutputExt = &POMasterExt;
  refs.Colors = &POMaster;
  refs.Devices = Devices.get();
  refs.DeviceGroups = DeviceGroup.get();
  refs.MainPads = Pads.get();
  refs.MoveheadGotoPositionXYZList = MoveheadGotoPositionXYZList.get();
  refs.Image1 = PadLinks ? &PadLinks->Image1 : nullptr;
  refs.Image2 = PadLinks ? &PadLinks->Image2 : nullptr;
  refs.Scenes = wStates.get();
  refs.LedFrames = LedFramesGlobal.get();
  refs.LiveDeviceListController = LiveDeviceListController.get();
  refs.MatrixWidth = LEDMaxWidth;
  refs.MatrixHeight = LEDMaxHeight;
}

void TfrmMain::forgetScene(const TState *scene) {
  if (wSelectedState == scene)
    wSelectedState = nullptr;
  if (PlaybackPool)
    PlaybackPool->ForgetScene(scene);
  if (SceneListPlayer)
    SceneListPlayer->ForgetScene(scene);
  if (frmTimeline)
    frmTimeline->Controller().ForgetScene(scene);
  if (PreviewScenePlayback && PreviewScenePlayback->State() == scene) {
    PreviewArmed = false;
    PreviewScenePlayback->SetState(nullptr);
  }
  if (ShowFixtureTestPlayback && ShowFixtureTestPlayback->State() == scene)
    ShowFixtureTestPlayback->SetState(nullptr);
}

void TfrmMain::ArmPreviewScene(int32_t page, int32_t index) {
  if (!wStates || !PreviewScenePlayback)
    return;
  TEnginePause pause(*OutputCycle);
  TState *scene = wStates->Locate(page, index);
  if (scene != PreviewScenePlayback->State()) {
    PreviewScenePlayback->SetState(scene);
    if (scene && !scene->FEmpty)
      PreviewScenePlayback->SetReloadState(true);
  }
  // The level is set here, so that the fast reload of a level rising from 0 never runs in a tick.
  PreviewScenePlayback->SetDimmer(100);
  PreviewArmed = scene != nullptr;
}

void TfrmMain::DisarmPreview() { PreviewArmed = false; }

bool TfrmMain::mnuNewShowClick() {
  if (!ShowFile || !ShowFile->pNewShow(false, true, true))
    return false;
  SetConfigAttribute("lastshowfile", QString());
  ShowFile->FileName.clear();
  wpFileName.clear();
  RefreshCaption();
  // What the new show starts from: a template or an existing show, when the operator wants to
  // be asked.
  if (wpShowModelWindowOnNewShow)
    LoadModel();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Window and interface commands

bool TfrmMain::forwardKey(QKeyEvent *event) {
  // The key is used when this window's key handling accepts it; otherwise the tool window's
  // focused control gets it with its acceptance as it came.
  const bool accepted = event->isAccepted();
  event->ignore();
  QCoreApplication::sendEvent(this, event);
  const bool used = event->isAccepted();
  event->setAccepted(accepted);
  return used;
}

void TfrmMain::mnuDMXOutputInputWindowClick() {
  if (frmDMXSignal)
    frmDMXSignal->setVisible(!frmDMXSignal->isVisible());
}

void TfrmMain::mnuSubDimmersClick() {
  if (frmSubDimmers)
    frmSubDimmers->setVisible(!frmSubDimmers->isVisible());
}

void TfrmMain::mnuInterfacesSetupClick() {
  if (!InterfacesInfo || FClosing || !VerifyPassword())
    return;
  const bool wasPaused = FInterfacesPaused;
  if (!PauseInterfaces())
    return;
  {
    TfrmHardwareSetup window(this);
    if (Options.RunHardwareSetup)
      Options.RunHardwareSetup(window, *InterfacesInfo);
    else
      window.SetUp(*InterfacesInfo);
  }
  if (!wasPaused)
    ResumeInterfaces();
  SaveConfigToXML();
}

void TfrmMain::pnlInterfaceStatusClick() {
  if (!InterfacesInfo || FClosing)
    return;
  if (InterfacesInfo->SimpleMode()) {
    mnuInterfacesSetupClick();
    return;
  }
  TfrmInterfaceStatus window(this);
  window.RunInInterfacePause = [this](const std::function<void()> &change) { RunWithInterfacesHeld(change); };
  window.ShowInterfacesStatus(InterfacesInfo.get());
}

void TfrmMain::RunWithInterfacesHeld(const std::function<void()> &change) {
  if (FInterfacesPaused || !OutputCycle) {
    change();
    return;
  }
  if (!OutputCycle->HoldInterfaces(500)) {
    // A tick is still sending: the interfaces stay as they are, and the ticks feed them again.
    qCWarning(lcMain) << "interfaces not changed: an output hand-off did not finish";
    wpCanProcessInterfaces.store(!FOffline);
    return;
  }
  change();
  OutputCycle->ReleaseInterfaces(FOffline);
}

void TfrmMain::startOutputTimer() {
  if (OutputCycle && !FClosing) {
    doingBaseTime = false;
    OutputCycle->createMMTimer();
  }
}

void TfrmMain::stopOutputTimer() {
  if (OutputCycle)
    OutputCycle->killMMTimer();
}

// ---------------------------------------------------------------------------------------------
// Shutdown

bool TfrmMain::event(QEvent *e) {
  if (mainMessage(e))
    return true;
  if (e->type() == QEvent::Type(QEvent::User + WM_USER_CLOSE_PROGRAM)) {
    CloseVeltrano(false);
    return true;
  }
  if (e->type() == QEvent::Type(QEvent::User + WM_USER_CLOSE_PROGRAM_SWITCH_OFF)) {
    CloseVeltrano(true);
    return true;
  }
  return QMainWindow::event(e);
}

void TfrmMain::closeEvent(QCloseEvent *e) {
  if (FClosed || !FCreated) {
    e->accept();
    return;
  }
  if (ShowFile && !ShowFile->CloseRequest()) {
    e->ignore();
    return;
  }
  CloseVeltrano(false);
  e->accept();
}

bool TfrmMain::waitForSendingTick() {
  // While the interfaces are paused the flag is ours, not a tick's: nothing to wait for.
  if (FInterfacesPaused) {
    OutputCycle->processingInterfaces = true;
    return true;
  }
  // A tick that is sending clears the flag when it is done; a bounded wait, so that a tick
  // stuck in the network can never hold the program open.
  if (OutputCycle->HoldInterfaces(Options.CloseWaitForSendingMs))
    return true;
  qCWarning(lcMain) << "an output tick was still sending after" << Options.CloseWaitForSendingMs
                    << "ms; closing all the same";
  OutputCycle->processingInterfaces = true;
  return false;
}

void TfrmMain::CloseVeltrano(bool switchOff) {
  if (FClosing)
    return;
  // A modal window's own loop ends first (a SIGTERM while the key command window is open).
  if (CloseWaitsForModalLoop(this, FCloseDeferrals, 300, [this, switchOff] { CloseVeltrano(switchOff); }))
    return;
  FClosing = true;
  note(QStringLiteral("close"));
  // Nothing computes or sends from here on.
  OutputCycle->programEnded = true;
  wpCanProcessInterfaces = false;
  // Controllers and the action menu go first.
  if (MIDIControllers) {
    MIDIControllers->DisconnectAll();
    note(QStringLiteral("disconnect MIDIControllers"));
  }
  closeMIDI();
  if (FActionPopupMenu) {
    FActionPopupMenu.reset();
    note(QStringLiteral("free FActionPopupMenu"));
  }
  // The tool windows' visibility as the operator left it, before hiding the main window.
  FDMXSignalWasVisible = frmDMXSignal && frmDMXSignal->isVisible();
  FSubDimmersWasVisible = frmSubDimmers && frmSubDimmers->isVisible();
  FTimelineWasVisible = TimelinesVisible();
  FPlaybackWasVisible = frmPlayback && frmPlayback->isVisible();
  FSceneListWasVisible = frmSceneList && frmSceneList->isVisible();
  FCuesWasVisible = (frmCues && frmCues->isVisible());
  FCloudRemoteWasVisible = (frmCloudRemote && frmCloudRemote->isVisible());
  hide();
  // The scheduler and the timecode stop.
  if (Clocks) {
    Clocks->Stop();
    Clocks->FreeTimecode();
  }
  // A tick that is sending finishes first (bounded).
  waitForSendingTick();
  // The wait window while the rest closes.
  FWaitWindow = std::make_unique<TfrmWait>(this);
  FWaitWindow->lbWait->setText(lEndingProcesses.isEmpty() ? QStringLiteral("Finishing processes") : lEndingProcesses);
  FWaitWindow->setWindowTitle(windowTitle());
  FWaitWindow->show();
  FWaitWindow->repaint();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  // The output timer.
  FOutputTimerWanted = false;
  stopOutputTimer();
  note(QStringLiteral("stop output timer"));
  // The remote endpoints.
  CloseRemotes();
  if (Options.CloseRemotesSettleMs > 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(Options.CloseRemotesSettleMs));
  if (TonwellServer) {
    TonwellServer->Close();
    if (Clocks)
      Clocks->UnhookTonwell();
    SetSuperFastAudioView(nullptr);
    FLedAudio.reset();
    TonwellServer.reset();
    note(QStringLiteral("free TonwellServer"));
  }
  if (OS2LServer) {
    OS2LServer->Close();
    OS2LServer.reset();
    note(QStringLiteral("free OS2LServer"));
  }
  // The window's own timers.
  tmrRefreshData->stop();
  tmr3d->stop();
  tmrInitForm->stop();
  // The visualiser forgets the scene before the link goes.
  ClearExternal3D();
  // The configuration, then every object in order.
  SaveConfigToXML();
  note(QStringLiteral("save configuration"));
  freeObjects();
  FClosed = true;
  // The message loop ends.
  if (Options.Terminate)
    Options.Terminate();
  else
    QCoreApplication::exit(0);
  // Switched off when asked.
  if (switchOff)
    TurnWindowsOff();
}

void TfrmMain::SaveConfigToXML() {
  if (!xml_config)
    return;
  TConfigSettings &s = xml_config->Settings;
  s.Has3DWindow = window3d != nullptr;
  // The drivers' on/off choices are kept wherever the desk has its controller drivers.
  s.HasControllerDrivers = MIDIControllers != nullptr;
  s.HasSceneListWindow = frmSceneList != nullptr;
  s.HasTimelineWindow = frmTimeline != nullptr;
  s.Language = wpLanguage;
  s.DMXSignalVisible = FClosing ? FDMXSignalWasVisible : (frmDMXSignal && frmDMXSignal->isVisible());
  s.SubDimmersVisible = FClosing ? FSubDimmersWasVisible : (frmSubDimmers && frmSubDimmers->isVisible());
  s.TimelineVisible = FClosing ? FTimelineWasVisible : TimelinesVisible();
  s.PlaybackVisible = FClosing ? FPlaybackWasVisible : (frmPlayback && frmPlayback->isVisible());
  s.SceneListVisible = FClosing ? FSceneListWasVisible : (frmSceneList && frmSceneList->isVisible());
  s.CuesVisible = FClosing ? FCuesWasVisible : (frmCues && frmCues->isVisible());
  s.CloudRemoteVisible = FClosing ? FCloudRemoteWasVisible : (frmCloudRemote && frmCloudRemote->isVisible());
  if (frmCues)
    s.CuesShowPageList = frmCues->btPages->isChecked();
  if (frmSceneList)
    s.TimecodeSceneList = frmSceneList->btTimecode->isChecked();
  s.TimecodeTimeline = TimelineTimecodeDown();
  s.TimecodeMain = MainWindowButtonTimecode;
  s.ShowSuperLEDPanel = FShowSuperLEDPanel;
  s.ShowMenuScenePages = FShowMenuScenePages;
  if (PadView) {
    s.PadGridSize = PadView->GridSize();
    s.PadDrawGrid = PadView->DrawGrid();
  }
  if (fSuperLED)
    s.fSuperLED = fSuperLED->height();
  xml_config->SaveHooks.mainWindowPosition = [this](TXMLNode root) { GetFormPosition(this, root); };
  s.Window3DVisible = window3d && window3d->isVisible();
  // The tool windows that exist, in the save's order (the 3D window only beside its view); the
  // others keep their stored places.
  xml_config->SaveHooks.windowPositions = [this](TXMLNode root) {
    std::vector<QWidget *> windows{frmPlayback.get(), frmSceneList.get(), frmDMXSignal.get(), frmTimeline.get(),
                                   frmSubDimmers.get(), frmCues.get(), frmCloudRemote.get(),
                                   frmWizardConfigPanTiltPositionHighlightOptions.get()};
    if (window3d && frm3dview)
      windows.push_back(window3d.get());
    for (const auto &panel : freeForms)
      windows.push_back(panel.get());
    for (const QString &name : ConfigSavedWindowNames())
      for (QWidget *window : windows)
        if (window && name == window->objectName())
          GetFormPosition(window, root);
  };
  xml_config->SaveHooks.interfaces = [this](TXMLNode node) {
    if (InterfacesInfo)
      InterfacesInfo->getXML(node);
  };
  xml_config->Save();
}

void TfrmMain::RefreshExtraFunctionScenes() {
  for (TExtraFunctionController *c : {wExtraFunctionMainWindowController.get(), CuesExtraFunctionController.get(),
                                      CloudRemoteExtraFunctionController.get()})
    if (c)
      c->RefreshPlayback();
}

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
  auto controller = std::make_unique<TExtraFunctionController>(saveState, 1, rows, columns, ExtraFunctionContext(),
                                                               FActionBufferEvent.get());
  // Cells are freed or replaced only while no tick computes.
  controller->SetStructuralGuard([this](const std::function<void()> &change) {
    TEnginePause pause(*OutputCycle);
    change();
  });
  note(QStringLiteral("create ") + QLatin1String(name));
  return controller;
}

void TfrmMain::freeExtraFunctionController(std::unique_ptr<TExtraFunctionController> &controller, const char *name) {
  if (!controller)
    return;
  controller->SetStructuralGuard(nullptr);
  controller.reset();
  note(QStringLiteral("free ") + QLatin1String(name));
}

void TfrmMain::freeObjects() {
  detachDeviceSelector();
  // The cloud relay and the controller drivers.
  if (RC) {
    RC->Close();
    RC.reset();
    note(QStringLiteral("free RC"));
  }
  // The MIDI objects go in the reverse order of their creation, whichever path ends the program:
  // the controller drivers, the timecode reader's input, then the two port pairs.
  if (MIDIControllers) {
    MIDIControllers.reset();
    note(QStringLiteral("free MIDIControllers"));
  }
  if (Clocks)
    Clocks->FreeTimecode();
  ControllerFacade.reset();
  MIDIPorts.reset();
  // The timer is stopped: nothing ticks over the interfaces from here on.
  if (OutputCycle) {
    OutputCycle->killMMTimer();
    OutputCycle->SetInterfaces(nullptr);
    OutputCycle->SetProcessor(nullptr);
  }
  FOutputInterfaces.reset();
  if (InterfacesInfo) {
    InterfacesInfo->RemoveAll();
    InterfacesInfo->InterfaceSimple().Disconnect();
    InterfacesInfo.reset();
    note(QStringLiteral("free InterfacesInfo"));
  }
  if (UDPFactory) {
    FOwnUDPFactory.reset();
    UDPFactory = nullptr;
    note(QStringLiteral("free UDPFactory"));
  }
  // Bindings and free-form panels.
  if (webServer)
    webServer->SetKorvaneBindings(nullptr);
  KorvaneFeedbackTimers.reset();
  if (KorvaneBindingsFeedbackActions) {
    KorvaneBindingsFeedbackActions.reset();
    note(QStringLiteral("free KorvaneBindingsFeedbackActions"));
  }
  if (KorvaneBindings) {
    KorvaneBindings.reset();
    note(QStringLiteral("free KorvaneBindings"));
  }
  KorvaneBindingsDesk.reset();
  freeFreeForms();
  // The fader registry.
  // The sub-dimmer window's faders leave the fader registry before it goes; the window itself is
  // freed with the other tool windows below and touches the registry no more.
  if (frmSubDimmers)
    frmSubDimmers->UIControllerRemoveControls();
  if (fSuperLED)
    fSuperLED->UIControllerRemoveControls();
  if (WizardArea && WizardArea->Panel())
    WizardArea->Panel()->UIControllerRemoveControls();
  if (dimmersUIController) {
    dimmersUIController.reset();
    note(QStringLiteral("free dimmersUIController"));
  }
  if (frmPlayback) {
    TextsLinks.ToolWindowTexts[twPlayback] = nullptr;
    frmPlayback.reset();
    note(QStringLiteral("free frmPlayback"));
  }
  if (PlaybackPool) {
    PlaybackPool.reset();
    note(QStringLiteral("free PlaybackPool"));
  }
  if (frmDMXSignal) {
    TextsLinks.ToolWindowTexts[twDMXSignal] = nullptr;
    frmDMXSignal.reset();
    note(QStringLiteral("free frmDMXSignal"));
  }
  freeTimelines();
  if (frmSceneList) {
    // The options go with the window: the show file no longer asks for them.
    if (ShowFile)
      ShowFile->SetSectionOwner("scenesListConfig", nullptr);
    FSceneListConfigSection.reset();
    TextsLinks.ToolWindowTexts[twSceneList] = nullptr;
    TextsLinks.UpdateWindowsCaptions = nullptr;
    SceneListPlayer = nullptr;
    frmSceneList.reset();
    SceneLedApply.reset();
    PendingSceneLedChange.reset();
    // The window took the player with it.
    note(QStringLiteral("free frmSceneList"));
    note(QStringLiteral("free SceneListPlayer"));
  }
  if (frmSubDimmers) {
    TextsLinks.ToolWindowTexts[twSubDimmers] = nullptr;
    frmSubDimmers->UIControllerRemoveControls();
    frmSubDimmers.reset();
    note(QStringLiteral("free frmSubDimmers"));
  }
  SetMainMessageReceiver(nullptr);
  freeCommands();
  if (OutputPipeline)
    for (TOutputSourceKind kind : {osCues, osCloudRemote, osExtraFunctions})
      OutputPipeline->SetSource(kind, nullptr);
  FCuesSource.reset();
  FCloudRemoteSource.reset();
  FExtraFunctionsSource.reset();
  // The show keeps the three sections as read once their owners are gone.
  if (ShowFile)
    for (const char *section : {"extraFunctionsMainWindow", "extraFunctionsCues", "extraFunctionsCloudRemote"})
      ShowFile->SetSectionOwner(section, nullptr);
  FExtraFunctionsSection.reset();
  FCuesSection.reset();
  FCloudRemoteSection.reset();
  if (frmCues) {
    if (KorvaneBindingsDesk)
      KorvaneBindingsDesk->LinkCuesWindow(nullptr);
    frmCues.reset();
    note(QStringLiteral("free frmCues"));
  }
  ExtraFunctionEditorSetModified = nullptr;
  ExtraFunctionEditorRefs = {};
  BindingCues.reset();
  freeExtraFunctionController(CuesExtraFunctionController, "CuesExtraFunctionController");
  if (frmCloudRemote) {
    TextsLinks.ToolWindowTexts[twCloudRemote] = nullptr;
    frmCloudRemote.reset();
    note(QStringLiteral("free frmCloudRemote"));
  }
  freeExtraFunctionController(CloudRemoteExtraFunctionController, "CloudRemoteExtraFunctionController");
  freeExtraFunctionController(wExtraFunctionMainWindowController, "wExtraFunctionMainWindowController");
  TextsLinks.ToolWindowTexts[twHighlightOptions] = nullptr;
  frmWizardConfigPanTiltPositionHighlightOptions.reset();
  note(QStringLiteral("free frmWizardConfigPanTiltPositionHighlightOptions"));
  if (ShowFile) {
    ShowFile->SetSectionOwner("wizardgroupnames", nullptr);
    ShowFile->SetSectionOwner("wizardpositions", nullptr);
  }
  FWizardGroupNamesSection.reset();
  FWizardPositionsSection.reset();
  freeWizardArea();
  if (WizardController) {
    WizardController.reset();
    note(QStringLiteral("free WizardController"));
  }
  WizardMatrixLinks() = {};
  if (ShowFile)
    ShowFile->SetSectionOwner("wizardparameters", nullptr);
  FWizardParametersSection.reset();
  if (WizardParameterListController) {
    WizardParameterListController.reset();
    note(QStringLiteral("free WizardParameterListController"));
  }
  if (WizardFixturePositionsList) {
    WizardFixturePositionsList.reset();
    note(QStringLiteral("free WizardFixturePositionsList"));
  }
  // The show file and the engine go before the fixtures they read.
  if (ShowFile) {
    if (FShowSections)
      FShowSections->Detach(*ShowFile);
    ShowFile->SetSectionOwner("subdimmers", nullptr);
    ShowFile->SetSectionOwner("prepareusbdisk", nullptr);
    ShowFile->SetSectionOwner("prepareusbdisktimeline", nullptr);
    ShowFile->SetSectionOwner("locations", nullptr);
    ShowFile->SetSectionOwner("pads", nullptr);
    ShowFile->SetSectionOwner("states", nullptr);
    ShowFile->SetSectionOwner("scenesLists", nullptr);
    ShowFile->SetSectionOwner("ledFramesConfig", nullptr);
    ShowFile->SetSectionOwner("dmxscripts", nullptr);
    ShowFile->SetSectionOwner("genscripts", nullptr);
    ShowFile->SetSectionOwner("superFastEffectController", nullptr);
    ShowFile->SetSectionOwner("superFastPositionPreset", nullptr);
    for (const auto &section : FBindingSections)
      if (section)
        ShowFile->SetSectionOwner(section->Name(), nullptr);
    ShowFile.reset();
    note(QStringLiteral("free ShowFile"));
  }
  FShowFileHooks.reset();
  FShowSections.reset();
  FSubDimmersSection.reset();
  FLocationsSection.reset();
  FPadsSection.reset();
  FDMXScriptsSection.reset();
  FStatesSection.reset();
  FSceneListsSection.reset();
  FLedFramesSection.reset();
  FSuperFastEffectControllerSection.reset();
  FSuperFastPositionPresetSection.reset();
  for (auto &section : FBindingSections)
    section.reset();
  if (OutputPipeline) {
    OutputPipeline.reset();
    note(QStringLiteral("free OutputPipeline"));
  }
  EditDMXSource.reset();
  FPlaybackSource.reset();
  FSceneListSource.reset();
  FEditDMXParts.reset();
  FPipelineHooks.reset();
  if (OutputCycle)
    OutputCycle->SetQueueWakeUp(nullptr);
  DMXActionDrain.reset();
  FDMXActions.reset();
  if (wStates) {
    wStates.reset();
    note(QStringLiteral("free wStates"));
  }
  if (DeviceGroup) {
    AttachDeviceGroups(nullptr);
    DeviceGroup.reset();
    note(QStringLiteral("free DeviceGroup"));
  }
  if (udp3D) {
    udp3D.reset();
    note(QStringLiteral("free udp3D"));
  }
  // The fixtures point at their 3D models: the models let go of them first.
  if (F3dFixtureModels) {
    F3dFixtureModels->DetachDevices();
    note(QStringLiteral("free F3dFixtureModels"));
  }
  if (Devices) {
    TextsLinks.Devices = nullptr;
    Devices.reset();
    note(QStringLiteral("free Devices"));
  }
  if (LiveDeviceListController) {
    LiveDeviceListController.reset();
    note(QStringLiteral("free LiveDeviceListController"));
  }
  if (Pads) {
    tmrPadView->stop();
    TextsLinks.Pads = nullptr;
    if (PadView)
      PadView->SetPads(nullptr);
    Pads.reset();
    PadLinks.reset();
    note(QStringLiteral("free Pads"));
  }
  if (PadView) {
    PadView.reset();
    note(QStringLiteral("free PadView"));
  }
  if (SceneLists) {
    SceneLists.reset();
    note(QStringLiteral("free SceneLists"));
  }
  if (MoveheadGotoPositionXYZList) {
    MoveheadGotoPositionXYZList.reset();
    note(QStringLiteral("free MoveheadGotoPositionXYZList"));
  }
  freeExtraFunctionController(wSceneExtraFunction, "wSceneExtraFunction");
  freeExtraFunctionController(FTempExtraFunctionEditDMXWizardController, "FTempExtraFunctionEditDMXWizardController");
  FActionBufferEvent.reset();
  if (LedFramesGlobal) {
    TextsLinks.SyncronizeLedFrames = nullptr;
    LedFramesGlobal.reset();
    note(QStringLiteral("free LedFramesGlobal"));
  }
  if (SuperFastEffectController) {
    // The GIF library outlives the window (effects elsewhere keep its files): it pauses no more.
    GetGIFLibInstance()->SetRunPaused(nullptr);
    TextsLinks.LedPanelVisible = nullptr;
    TextsLinks.ToolWindowTexts[twLedPanel] = nullptr;
    LEDPanel = nullptr;
    delete fSuperLED;
    fSuperLED = nullptr;
    SuperLEDArea = nullptr;
    SuperLEDPanelModel.reset();
    SuperFastEffectController.reset();
    note(QStringLiteral("free SuperFastEffectController"));
  }
  freeWizardConstructor();
  if (SuperFastColorChanger) {
    SetSuperFastLiveColors(nullptr);
    FLedLiveColors.reset();
    SuperFastColorChanger.reset();
    note(QStringLiteral("free SuperFastColorChanger"));
  }
  if (SuperFastScripts) {
    ::PointLEDScriptChannels(nullptr);
    LedScriptLibrary.reset();
    SuperFastScripts.reset();
    note(QStringLiteral("free SuperFastScripts"));
  }
  if (ShowModels) {
    ShowModels.reset();
    note(QStringLiteral("free ShowModels"));
  }
  if (ExtraFunctionScripts) {
    SetSCHostLinks(nullptr);
    FScriptHostLinks.reset();
    ExtraFunctionScripts.reset();
    note(QStringLiteral("free ExtraFunctionScripts"));
  }
  if (wLocations) {
    wActiveLocation = nullptr;
    wLocations.reset();
    note(QStringLiteral("free wLocations"));
  }
  disconnectPickers();
  for (auto [object, name] : {std::pair{&PreviewScenePlayback, "PreviewScenePlayback"},
                              std::pair{&ShowFixtureTestPlayback, "ShowFixtureTestPlayback"}})
    if (*object) {
      object->reset();
      note(QStringLiteral("free ") + QLatin1String(name));
    }
  if (ShowFixtureTestScene) {
    ShowFixtureTestScene.reset();
    note(QStringLiteral("free ShowFixtureTestScene"));
  }
  ScenePartsFactory.reset();
  for (auto [set, name] : {std::pair{&wpMIDIActionsList2, "wpMIDIActionsList2"},
                           std::pair{&wpMIDIActionsList1, "wpMIDIActionsList1"},
                           std::pair{&wpDMXActionsList, "wpDMXActionsList"}})
    if (*set) {
      set->reset();
      note(QStringLiteral("free ") + QLatin1String(name));
    }
  FBindingTargets.reset();
  if (Clocks) {
    Clocks->FreeScheduler();
    Clocks.reset();
  }
  // The parameter faders leave the shared fine mode before it goes.
  freeParametersPanel();
  freeDrawnControl("parameterShiftController");
  wParameterDescriptionOrder.clear();
  note(QStringLiteral("free wParameterDescriptionOrder"));
  if (subDimmers) {
    subDimmers.reset();
    note(QStringLiteral("free subDimmers"));
  }
  FEngineDevices.reset();
  FPrepareUSBDiskSection.reset();
  FPrepareUSBDiskTimelineSection.reset();
  if (PrepareUSBDisk) {
    PrepareUSBDisk.reset();
    note(QStringLiteral("free PrepareUSBDisk"));
  }
  if (PrepareUSBDiskTimeline) {
    PrepareUSBDiskTimeline.reset();
    note(QStringLiteral("free PrepareUSBDiskTimeline"));
  }
  if (xml_config) {
    xml_config.reset();
    note(QStringLiteral("free xml_config"));
  }
  FMacros.clear();
  note(QStringLiteral("free FMacros"));
  FWaitWindow.reset();
  // Objects not in the list above (the windows and grids of the main window itself).
  freeDrawnControl("DeviceSelector");
  freeDrawnControl("wButtonContainerScenes");
  freeDrawnControl("wButtonContainerExtraFunction");
  Free3DWindow();
}

void TfrmMain::TriggerMIDIFeedback(int32_t sequence, int32_t baseTime) {
  if (KorvaneFeedbackTimers)
    KorvaneFeedbackTimers->TriggerMIDIFeedback(sequence, baseTime);
}
