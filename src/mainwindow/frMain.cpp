#include "mainwindow/frMain.h"
#include "platform/HeapReturn.h"

#include "bindings/BindingCuesController.h"
#include "bindings/frCues.h"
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
#include "engine/ManualLevels.h"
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
#include "ui/classButtonContainer.h"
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
#include "mainwindow/classKorvaneBindingsDesk.h"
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
#include "ledfx/engine/WizardLedFrames.h"
#include "model/DMXPublic.h"
#include "model/PublishedOutput.h"
#include "model/ChannelFadePriority.h"
#include "model/DMXPublicGui.h"
#include "model/classDeviceGroups.h"
#include "model/classDevices.h"
#include "remote/classTonwell.h"
#include "setup/ShowModels.h"
#include "mainwindow/MainClocks.h"
#include "ui/DMXMainWindowButtons.h"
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
#include "extrafunctions/ShowSceneParts.h"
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
#include "extrafunctions/ScenePresetUpdate.h"
#include "scenes/classPlaybackList.h"
#include "timelines/TimelineController.h"
#include "bindings/frPlayback.h"
#include "scenes/classState.h"
#include "remote/classOS2L.h"
#include "remote/classRC.h"
#include "remote/frWebServer.h"
#include "remote/IRemoteFacade.h"
#include "remote/OS2LCommands.h"
#include "mainwindow/MainRemote.h"
#include "mainwindow/MainBindingTargets.h"
#include "mainwindow/MainShowFileHooks.h"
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
#include <QLoggingCategory>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <QThread>
#include <QSplitter>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>
#include <optional>
#include <thread>
#include <utility>

Q_LOGGING_CATEGORY(lcMain, "veltrano.main")

namespace {
// The maker's web address and host name (window title, web fixture library).
const QString kMakerHost = QStringLiteral("www.veltrano.net");
const QString kMakerWebAddress = QStringLiteral("https://www.veltrano.net");
constexpr int LED_MATRIX_SIZE = 20;
}  // namespace

TfrmMain::TfrmMain(QWidget *parent) : TfrmMain(TfrmMainOptions{}, parent) {}

TfrmMain::TfrmMain(const TfrmMainOptions &options, QWidget *parent) : QMainWindow(parent), Options(options) {
  // The LED canvases this window's show makes and lets go return to the system when freed.
  KeepLargeBlocksReturnable();
  setObjectName(QStringLiteral("frmMain"));
  setDefaultTitle();
  resize(1024, 700);
  tmrInitForm = new QTimer(this);
  tmrInitForm->setInterval(50);
  connect(tmrInitForm, &QTimer::timeout, this, &TfrmMain::tmrInitFormTimer);
  tmrRefreshData = new QTimer(this);
  tmrRefreshData->setInterval(1000);
  // Room the LED effect budget got back reaches the effects left out within a fifth of a second.
  FLedMaker = std::make_unique<TSerialWorker>();
  FLedHandOver = std::make_unique<TMainLedHandOver>(*this);
  tmrLedRoom = new QTimer(this);
  tmrLedRoom->setInterval(200);
  connect(tmrLedRoom, &QTimer::timeout, this, &TfrmMain::OfferLedRoom);
  tmr3d = new QTimer(this);
  tmr3d->setInterval(80);
  connect(tmr3d, &QTimer::timeout, this, &TfrmMain::tmr3dTimer);
  OutputCycle = std::make_unique<TOutputCycle>(options.OutputClock ? *options.OutputClock : SystemClock());
  RecorderClock = options.OutputClock ? options.OutputClock : &SystemClock();
  // The wizard parameters' reloads from this thread pause this window's output cycle.
  TWizardParameter::SetEngineCycle(OutputCycle.get());
  // Windows that set hand-set levels hand them to this cycle's ticks.
  ManualLevelWriter = std::make_unique<TManualLevelWriter>(OutputCycle.get());
}

TfrmMain::~TfrmMain() {
  // LED effects still being made beside this thread post their hand-over to this window.
  if (FLedMaker)
    FLedMaker->WaitForDone();
  // A window created but never closed through CloseVeltrano (tests, an exception in the start)
  // still stops the timer before anything it reads goes away.
  if (FCreated && !FClosed) {
    stopOutputTimer();
    freeObjects();
  }
  // The function buttons' event filter reads this window's members: it goes before they do, so
  // that the widgets destroyed after this body (the grids, the window's own children) never hand
  // it their last events.
  freeExtraFunctionButtons();
  TWizardParameter::ReleaseEngineCycle(OutputCycle.get());
  ManualLevelWriter.reset();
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

// Runs `before` once, as the first modal window shows while the object lives (its show event
// comes before the window system maps it).
class TBeforeFirstModal final : public QObject {
public:
  explicit TBeforeFirstModal(std::function<void()> before) : FBefore(std::move(before)) { qApp->installEventFilter(this); }
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (FBefore && event->type() == QEvent::Show && watched->isWidgetType()) {
      const auto *w = static_cast<QWidget *>(watched);
      if (w->isWindow() && w->isModal())
        std::exchange(FBefore, nullptr)();
    }
    return false;
  }

private:
  std::function<void()> FBefore;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Creation

void TfrmMain::FormCreate() {
  if (FCreated)
    return;
  FCreated = true;
  // Nothing waits for the operator while the desk is made: the messages of the creation show
  // once the output computes, and the start-up questions come last.
  std::optional<TOutputHeld> creating(std::in_place);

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
  // Its decks and mixers change in place: the panel's render is held back and waited for first.
  SuperFastEffectController->SetRunPaused(
      [this](const std::function<void()> &change) { FLedHandOver->RunPausedHoldingPanel(change); });
  // With cores to spare (the cycle, the render and the right deck each on one), the decks render
  // side by side.
  SuperFastEffectController->SetRenderDecksApart(UsableCores() > 2);
  SuperLEDPanelModel = std::make_unique<TSuperLEDPanelModel>(*SuperFastEffectController);
  // GIF frames are put in place between ticks, with the renders that read them held back;
  // decoding itself never holds the output up.
  GetGIFLibInstance()->SetRunPaused(
      [this](const std::function<void()> &change) { FLedHandOver->RunPausedHoldingRenders(change); });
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
    // An effect edited in its window changes in place: its renders are held back first.
    matrix.RunPaused = [this](const std::function<void()> &change) { FLedHandOver->RunPausedHoldingRenders(change); };
    matrix.GlobalImage = [this]() -> const TSuperFastImage * {
      return SuperFastEffectController ? &SuperFastEffectController->PreviewImageMaster() : nullptr;
    };
    matrix.MasterPicture = SuperFastEffectController ? SuperFastEffectController->Mixer().PixelsView() : QImage();
    // The render runs beside the output cycle (MainPipelineHooks); a wizard that reads what it
    // draws or shares what it uses waits for it. Only the cycle that started it waits.
    matrix.AwaitRender = [this] {
      if (FPipelineHooks)
        FPipelineHooks->FinishLEDGenerator();
    };
    // Wizards that take the panel's picture map what the pixel mapping maps: never the mixer a
    // render still out is drawing in.
    WizardMappedMasterPicture() = [this]() -> const TSuperFastImage * {
      return FPipelineHooks ? FPipelineHooks->MappedMasterPicture() : nullptr;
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

  // The configuration file beside the program. What its reading may have to say is said in the
  // language in force until the file names the operator's.
  ::pConfigLanguage();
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
  frmDMXSignal = std::make_unique<TfrmDMXSignal>(this, &POEditDMXManual, &PublishedOutput(), Devices.get(),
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
    FLedHandOver->Wire(*PlaybackPool);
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
  // player's LED change is raised inside a tick: it only stores the change, which this thread
  // takes (FLedDecks).
  {
    TSceneListControllerSettings settings;
    fillPlaybackRefs(settings.Playback);
    settings.Factory = ScenePartsFactory.get();
    auto player = std::make_unique<TSceneListController>(settings);
    player->RunPaused = wStates->RunPaused;
    FLedHandOver->Wire(*player);
    PendingSceneLedChange = std::make_unique<TPendingSceneLedChange>();
    SceneLedApply = std::make_unique<TSceneLEDApply>();
    SceneLedApply->SetHandOver(SuperLEDPanelModel.get());
    // The scenes' LED changes are taken on this thread; the decks' effects are made beside it.
    FLedDecks = std::make_unique<TMainLedDecks>(*this);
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

  // The window's place, then the language. A first start (none stored) begins in the language in
  // force; the question that chooses it comes once the desk runs.
  move(0, y());
  xml_config->Read(cgLanguage);
  FAskLanguage = xml_config->Settings.Language.isEmpty();
  if (!FAskLanguage)
    wpLanguage = xml_config->Settings.Language;
  ::pConfigLanguage();
  language3D::pConfigLanguage();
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

  // The output engine: the pipeline over the show's fixtures, fed to the interfaces.
  OutputPipeline = std::make_unique<TOutputPipeline>(OutputCycle->FCanProcessDMX, subDimmers.get(),
                                                     FEngineDevices.get());
  note(QStringLiteral("create OutputPipeline"));
  createFixReset();
  FOutputInterfaces = std::make_unique<TOutputInterfacesOf<TInterfacesInfo>>(*InterfacesInfo);
  // The edit-DMX source renders the selected scene and the hand-set levels (Program button down
  // in a new show); the limits, corrections and resets are the program-wide tables themselves.
  FPipelineHooks = std::make_unique<TMainPipelineHooks>(*this);
  // LED work is waited for up to its share of the period only on the computer's clock: on a
  // clock that a harness steps, a wait could not end, and every render is collected whole.
  FPipelineHooks->SetLEDWaitBounded(!Options.OutputClock && dynamic_cast<TSteadyClock *>(&SystemClock()));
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

  // Window places, then the windows shown; the main window shows once it is whole and placed.
  xml_config->Read(cgWindows);
  ShowWindows();
  SetMainFormEnabled(true);
  tmrRefreshData->start();
  tmrLedRoom->start();

  // The show file with its section owners, then the start show.
  ShowFile = std::make_unique<TShowFile>();
  note(QStringLiteral("create ShowFile"));
  FShowFileHooks = std::make_unique<TMainShowFileHooks>(*this);
  FShowSections = std::make_unique<TShowSections>(*Devices, *DeviceGroup);
  FShowSections->DeviceGroups.OnDeviceListRefreshed = [this] { FollowPatch(); };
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
  // The frames' layout is read by the effects that draw per frame: their renders are held back.
  FLedFramesSection = std::make_unique<TLedFramesShowSection>(
      *LedFramesGlobal, *Devices,
      [this](const std::function<void()> &change) { FLedHandOver->RunPausedHoldingRenders(change); });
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
  // The main window's own lists follow the touch list font size (which the call keeps in range).
  UpdateListFontSizeForTouch(this);

  // Creation ends: the output cycle computes from here on, and what the creation had to say is
  // shown. The start show replaces the empty one with the timer stopped only while it is read;
  // its messages and questions come after, with that show on the wire.
  OutputCycle->FCanProcessDMX = true;
  {
    // The desk comes into view whole, with its start show, or, when something of the start waits
    // for the operator before that (a message of the creation, the start show's refusal or
    // version question), just before that window shows: every window of the start stands over
    // the desk in its place, never over an empty screen.
    TBeforeFirstModal beforeFirstModal([this] { showInPlace(); });
    creating.reset();
    openStartShow();
  }
  showInPlace();
  // Start-up is done: the controllers drive the main window.
  if (MIDIControllers)
    MIDIControllers->SetMode(mcMainWindow);
  askStartQuestions();
}

void TfrmMain::askStartQuestions() {
  // Asked while the show plays: a desk that starts unattended (after a power cut) lights its rig
  // whether or not anyone answers.
  if (FAskLanguage) {
    FAskLanguage = false;
    pConfigLanguage(true);
  }
  if (xml_config && xml_config->Settings.ShowHints && xml_config->Settings.ShowHintWarning) {
    if (Options.HintWarning)
      Options.HintWarning();
    else
      pShowHintWarning();
  }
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

void TfrmMain::showInPlace() {
  if (FShownInPlace)
    return;
  FShownInPlace = true;
  PlaceMainWindow();
  // The intro's work is done; it would cover the windows of the start.
  if (Options.ShownInPlace)
    Options.ShownInPlace();
}

void TfrmMain::PlaceMainWindow() {
  // Stored and restored places are frame positions with the size of the inside (as
  // GetFormPosition writes them); the default place is given the same way, the frame at the
  // screen's corner (the work area's for a start minimised), so that what is stored at the end
  // puts the title bar on the screen again.
  const auto placeDefault = [this](bool workArea) {
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect r = screen ? (workArea ? screen->availableGeometry() : screen->geometry()) : QRect(0, 0, 1024, 700);
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    move(r.topLeft());
    resize(std::max(r.width() - frame.left() - frame.right(), 1), std::max(r.height() - frame.top() - frame.bottom(), 1));
  };
  if (!RestoreMainWindowPlace(*this, wpConfigNode, screenWorkAreas()))
    placeDefault(wpStartMinimized);
  // A place stored by another screen or window manager may hide the title bar and menu bar.
  move(KeepTitleBarOnScreen(frameGeometry(), screenWorkAreas()));
  if (!isVisible() && !isMinimized()) {
    // Hidden, the window takes the place whole; shown, the rows of its first layout may ask for
    // more room than they keep once the tool bars have fitted their captions to its width: the
    // size it was given is given again then (its place stays, already requested of the window
    // system).
    const QSize placed = size();
    show();
    for (int round = 0; round < 3; ++round)
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (size() != placed)
      resize(placed);
  }
  // A place stored on a larger screen, or the default place given before the frame's size is
  // known, is cut to this one's work area with the frame; a window manager that frames the window
  // only later (seconds, on a loaded machine) has it fitted again then.
  if (!isMinimized())
    FitWindowToWorkArea(this);
  FitFrameWhenFramed(this);
  qCInfo(lcProgram).noquote() << QStringLiteral("main window placed at %1,%2 %3x%4")
                                     .arg(geometry().x())
                                     .arg(geometry().y())
                                     .arg(width())
                                     .arg(height());
}

void TfrmMain::tmrInitFormTimer() {
  // The start has placed the window; a start minimised goes to the task bar on the timer's second
  // tick, once the window has been seen in its place.
  if (!wpStartMinimized || tmrInitFormTag >= 1) {
    tmrInitForm->stop();
    if (wpStartMinimized)
      showMinimized();
  }
  ++tmrInitFormTag;
}

void TfrmMain::pConfigLanguage(bool autoClose) {
  QString chosen;
  if (Options.ChooseLanguage) {
    chosen = Options.ChooseLanguage();
  } else {
    TfrmLanguage dialog(this);
    qCInfo(lcProgram) << "language question open";
    chosen = dialog.SetUp(autoClose, Options.LanguageCountdown);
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
// The bindings' action menu

std::unique_ptr<TActionPopupMenu> TfrmMain::NewActionPopupMenu() {
  auto menu = std::make_unique<TActionPopupMenu>(*wpMIDIActionsList1, *wpMIDIActionsList2, *wpDMXActionsList);
  menu->SetOnChange([this] {
    if (ShowFile)
      ShowFile->Modified = true;
  });
  return menu;
}

// ---------------------------------------------------------------------------------------------
// The wizard area

void TfrmMain::createWizardArea() {
  // Shown, the wizard panel stands where the fixture area was and takes the parameter column's
  // room too; the scene buttons and F1..F12 keep their widths.
  auto *panels = findChild<QWidget *>(QStringLiteral("pnlMain"));
  auto *columns = panels ? qobject_cast<QBoxLayout *>(panels->layout()) : nullptr;
  auto *fixtureArea = findChild<QWidget *>(QStringLiteral("pnlDeviceList"));
  auto *scenes = findChild<QWidget *>(QStringLiteral("pnlScenesAndExtraFunction"));
  WizardArea = new TWizardArea(panels ? panels : this);
  if (columns && fixtureArea && scenes)
    WizardArea->PlaceInstead(*columns, *fixtureArea, {pnlParameters}, {scenes});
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
  note(QStringLiteral("create WizardArea"));
}

void TfrmMain::ShowWizardView(bool shown) {
  if (WizardArea)
    WizardArea->ShowInPlace(shown);
  // The wizard view has no use for zooming the map or for the pan/tilt and sequence buttons:
  // blackout and freeze take the whole edit column while it is shown.
  if (pnlEditControl) {
    for (const char *name : {"btZoomIn", "btZoomOut", "btZoomFit", "btWizardPanTilt", "btWizardPanTiltE", "btWSeq"})
      if (auto *b = pnlEditControl->findChild<QAbstractButton *>(QLatin1String(name)))
        b->setHidden(shown);
    pnlEditControlResize();
  }
}

bool TfrmMain::WizardViewShown() const { return WizardArea && WizardArea->ShownInPlace(); }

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

