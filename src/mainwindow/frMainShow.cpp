// The main window after a show was opened or made new: every window, list and panel follows the
// new show, values of its scenes that could not be read are reported once, and a new show may
// start from a show model.
#include "mainwindow/frMain.h"

#include "ui/ReadErrorText.h"
#include "ui/language.h"
#include "bindings/classAction.h"
#include "bindings/classMIDIFeedbackColorTable.h"
#include "mainwindow/MainClocks.h"
#include "engine/ConfigFile.h"
#include "engine/EditDMXSource.h"
#include "engine/EnginePause.h"
#include "engine/OutputCycle.h"
#include "engine/ShowFile.h"
#include "engine/frSubDimmers.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "bindings/frCues.h"
#include "freeform/frFreeForm.h"
#include "interfaces/frDMXSignal.h"
#include "ledfx/engine/SuperFastEffectController.h"
#include "ledfx/engine/WizardEffectContainer.h"
#include "ledfx/panel/frameSuperLED.h"
#include "model/DMXPublic.h"
#include "model/classDevices.h"
#include "pads/PTCorr.h"
#include "pads/classPadConfig.h"
#include "pads/classPads.h"
#include "pads/componentPadView.h"
#include "platform/MessageHooks.h"
#include "remote/frCloudRemote.h"
#include "scenes/classPlaybackController.h"
#include "scenes/classState.h"
#include "bindings/frPlayback.h"
#include "scenes/frSceneList.h"
#include "script/scriptHelper.h"
#include "vis3d/3dLocationsShowSection.h"
#include "wizards/classLiveDeviceList.h"
#include "wizards/classWizardController.h"
#include "wizards/classWizardParameterPanTilt.h"
#include "wizards/ui/WizardArea.h"
#include "wizards/ui/frameWizardMain.h"

#include <QAbstractButton>
#include <algorithm>
#include <optional>

void TfrmMain::ShowReplaced() {
  // The title names the show in force from the moment it takes over: the template that replaced a
  // show that failed to read, or the show just read, while a message about it still waits.
  RefreshCaption();
  // What the new show leaves out of the LED effect budget is told, whatever the last show's
  // notice named.
  FLedLeftOutTold.clear();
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
    ResizeLedCanvases(LEDMaxWidth, LEDMaxHeight, [this] { frmCues->MatrixResize(LEDMaxWidth, LEDMaxHeight); });
    frmCues->RefreshAll();
  }
  // The cloud remote panel of the new show; its frames go out at the remotes' next request.
  if (frmCloudRemote) {
    ResizeLedCanvases(LEDMaxWidth, LEDMaxHeight, [this] { frmCloudRemote->MatrixResize(LEDMaxWidth, LEDMaxHeight); });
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
    // The scenes a playback plays next make their matrix effects at the show's LED area (and
    // count as such in the LED effect budget), not at the last show's.
    ResizeLedCanvases(LEDMaxWidth, LEDMaxHeight, [this] { PlaybackPool->MatrixResize(LEDMaxWidth, LEDMaxHeight); });
  }
  // The playback window starts the new show on page 0 with its faders down and solo off.
  if (frmPlayback)
    frmPlayback->ShowReplaced();
  // Nor does the scene list: its decks stood on the old show's steps. The window shows the new
  // show's lists at the LED canvas size of the show, and its options reach the output cycle.
  if (frmSceneList) {
    frmSceneList->Reset();
    ResizeLedCanvases(LEDMaxWidth, LEDMaxHeight, [this] { frmSceneList->MatrixResize(LEDMaxWidth, LEDMaxHeight); });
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
    // The wizards' view of the master picture follows the mixer's new pixels (the controller
    // sees to it in the pause that exchanges them).
    ResizeLedCanvases(LEDMaxWidth, LEDMaxHeight,
                      [this] { SuperFastEffectController->ResizeWithParameters(LEDMaxWidth, LEDMaxHeight); });
    TEnginePause pause(*OutputCycle);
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
    ResizeLedCanvases(LEDMaxWidth, LEDMaxHeight, [this] { WizardController->MatrixResize(LEDMaxWidth, LEDMaxHeight); });
  // The wizards of extra functions too.
  ResizeLedCanvases(LEDMaxWidth, LEDMaxHeight, [this] {
    ForEachExtraFunctionController([](TExtraFunctionController &c) {
      c.MatrixResize(static_cast<uint32_t>(LEDMaxWidth), static_cast<uint32_t>(LEDMaxHeight));
    });
  });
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
  if (Devices) {
    const std::unique_ptr<TPTCorrTables> corrections = PreparePTCorr(*Devices);
    std::optional<TEnginePause> pause;
    if (OutputCycle)
      pause.emplace(*OutputCycle);
    InstallPTCorr(*corrections);
  }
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
  QStringList lines, logged;
  for (const TStates::TReadNote &note : wStates->ReadNotes) {
    logged.append(LeftOutSceneValueText(note.Scene, note.Value, TReadWords::English));
    if (lines.size() < SHOWN)
      lines.append(LeftOutSceneValueText(note.Scene, note.Value));
  }
  if (wStates->ReadNotes.size() > SHOWN)
    lines.append(FillPlaceholders(lErrAndMore, QString::number(wStates->ReadNotes.size() - SHOWN)));
  wStates->ReadNotes.clear();
  qCWarning(lcMain).noquote() << "values left out of the show's scenes:" << logged.join(u'\n');
  pErr(lErrSceneValuesLeftOut + u'\r' + lines.join(u'\r'));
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
