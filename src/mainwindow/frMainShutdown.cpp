// The main window's shutdown: the close request and the close messages, the bounded wait for a
// tick that is sending, the configuration saved with the windows as the operator left them, and
// every long-lived object freed in a fixed order.
#include "mainwindow/frMain.h"
#include "ledfx/engine/LedHandBack.h"
#include "ledfx/engine/LedRenderPool.h"

#include "bindings/BindingTargets.h"
#include "bindings/BindingsShowSection.h"
#include "bindings/MainMIDIPorts.h"
#include "bindings/classAction.h"
#include "bindings/classActionPopupMenu.h"
#include "bindings/classKorvaneBindings.h"
#include "mainwindow/classKorvaneBindingsDesk.h"
#include "bindings/classKorvaneBindingsFeedbackActions.h"
#include "bindings/drivers/ControllerFacade.h"
#include "bindings/drivers/classMIDIController.h"
#include "mainwindow/MainClocks.h"
#include "engine/ConfigFile.h"
#include "engine/DMXActionQueue.h"
#include "engine/DeviceEngineView.h"
#include "engine/EditDMXSource.h"
#include "engine/OutputCycle.h"
#include "engine/OutputPipeline.h"
#include "engine/ShowDefinition.h"
#include "engine/ShowFile.h"
#include "engine/ShowSections.h"
#include "engine/classSubDimmers.h"
#include "engine/frSubDimmers.h"
#include "extrafunctions/ExtraFunctionOutputSource.h"
#include "extrafunctions/ExtraFunctionsShowSection.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "bindings/frCues.h"
#include "extrafunctions/frExtraFunctionEditor.h"
#include "freeform/frFreeForm.h"
#include "interfaces/InterfacesInfo.h"
#include "interfaces/frDMXSignal.h"
#include "interfaces/frHardwareSetup.h"
#include "ledfx/engine/LEDSceneHandOver.h"
#include "scenes/SceneLEDApply.h"
#include "ledfx/engine/LedFramesConfig.h"
#include "ledfx/engine/LedScriptApi.h"
#include "ledfx/engine/LedScriptLibrary.h"
#include "ledfx/engine/SuperFastColorChanger.h"
#include "ledfx/engine/SuperFastEffectController.h"
#include "ledfx/engine/SuperFastEffectControllerShowSection.h"
#include "ledfx/engine/SuperFastLEDArea.h"
#include "ledfx/engine/SuperLEDPanelModel.h"
#include "ledfx/engine/WizardEffectContainer.h"
#include "ledfx/engine/WizardLedFrames.h"
#include "ledfx/engine/classGIFlibrary.h"
#include "ledfx/engine/classLedFrame.h"
#include "ledfx/panel/frameSuperLED.h"
#include "mainwindow/MainBindingTargets.h"
#include "mainwindow/MainCommands.h"
#include "mainwindow/MainLedEffects.h"
#include "mainwindow/MainPads.h"
#include "mainwindow/MainPipelineHooks.h"
#include "mainwindow/MainShowFileHooks.h"
#include "mainwindow/ModalStacking.h"
#include "ui/DMXMainWindowButtons.h"
#include "mainwindow/controls/ParameterShiftController.h"
#include "ui/classButtonContainer.h"
#include "mainwindow/controls/classDeviceSelector.h"
#include "model/DMXPublic.h"
#include "model/DMXPublicGui.h"
#include "model/classDeviceGroups.h"
#include "model/classDevices.h"
#include "pads/PadsShowSection.h"
#include "pads/classPads.h"
#include "pads/componentPadView.h"
#include "platform/Clock.h"
#include "platform/MainMessages.h"
#include "platform/classUDPFactory.h"
#include "remote/classOS2L.h"
#include "remote/classRC.h"
#include "remote/classTonwell.h"
#include "remote/frCloudRemote.h"
#include "remote/frWebServer.h"
#include "scenes/SceneListsShowSection.h"
#include "scenes/SceneParts.h"
#include "scenes/StatesShowSection.h"
#include "scenes/classPlayback.h"
#include "scenes/classPlaybackController.h"
#include "scenes/classSceneListConfig.h"
#include "scenes/classSceneListController.h"
#include "scenes/classSceneLists.h"
#include "scenes/classState.h"
#include "bindings/frPlayback.h"
#include "scenes/frSceneList.h"
#include "script/ScriptsShowSection.h"
#include "script/classScriptLibrary.h"
#include "script/scriptHelper.h"
#include "setup/ShowModels.h"
#include "timelines/PrepareUSBDisk.h"
#include "timelines/frTimeline.h"
#include "ui/DMXUtils.h"
#include "ui/frWait.h"
#include "ui/language.h"
#include "ui/sLabel.h"
#include "ui/sSpeedButton.h"
#include "ui/sTrackBar.h"
#include "vis3d/3dFixtureModels.h"
#include "vis3d/3dLocationsShowSection.h"
#include "vis3d/VisualizerLink.h"
#include "vis3d/class3dLocation.h"
#include "vis3d/classMoveheadGotoPositionXYZ.h"
#include "vis3d/editor/fr3d.h"
#include "vis3d/editor/frame3d.h"
#include "wizards/classLiveDeviceList.h"
#include "wizards/classWizardController.h"
#include "wizards/classWizardParameterListController.h"
#include "engine/classWizardPosition.h"
#include "wizards/ui/WizardArea.h"
#include "wizards/ui/frWizardConfigPanTiltPositionHighlightOptions.h"
#include "wizards/ui/frameWizardMain.h"
#include "wizards/ui/frameWizardSimpleMain.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThreadPool>
#include <QToolButton>
#include <chrono>
#include <set>
#include <thread>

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
  FPlaceWhenShown = isVisible() ? QRect(pos(), size()) : QRect();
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
  tmrLedRoom->stop();
  // The LED effects still being made: their hand-overs are dropped with the window.
  FLedMaker->WaitForDone();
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
  xml_config->SaveHooks.mainWindowPosition = [this](TXMLNode root) {
    GetFormPosition(this, root, isVisible() || FPlaceWhenShown.isNull() ? QRect(pos(), size()) : FPlaceWhenShown);
  };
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
  // No tick hands out LED work any more: renders that outlived their cycle end (or are taken
  // back) before anything they read is freed, and what was handed back is freed.
  TLedRenderPool::Instance().Quiesce();
  TLedHandBack::Instance().Drain();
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
    FLedDecks.reset();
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
  WizardMappedMasterPicture() = nullptr;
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
