// The show set-up command of the main window: the patch window on the live show, and the
// refresh of everything that depends on the patch after it closed.

#include "mainwindow/MainPatch.h"
#include "mainwindow/frMain.h"
#include "remote/frCloudRemote.h"

#include "mainwindow/MainClocks.h"
#include "bindings/frCues.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "freeform/frFreeForm.h"
#include "ledfx/engine/SuperFastEffectController.h"
#include "scenes/classPlayback.h"
#include "bindings/frPlayback.h"
#include "scenes/frSceneList.h"
#include "scenes/classPlaybackController.h"
#include "scenes/classSceneListController.h"
#include "scenes/frSceneList.h"
#include "timelines/frTimeline.h"
#include "timelines/TimelineController.h"

#include "model/ChannelProcessing.h"
#include "engine/EditDMXSource.h"
#include "engine/EnginePause.h"
#include "engine/OutputCycle.h"
#include "ledfx/engine/LedRenderPool.h"
#include "engine/OutputPipeline.h"
#include "engine/ShowDefinition.h"
#include "engine/ShowFile.h"
#include "engine/ShowSections.h"
#include "engine/classSubDimmers.h"
#include "mainwindow/MainShowFileHooks.h"
#include "ledfx/engine/classLedFrame.h"
#include "model/classDeviceGroups.h"
#include "model/classDevices.h"
#include "model/classMinMax.h"
#include "pads/PTCorr.h"
#include "setup/DefaultChannelValues.h"
#include "setup/frShowSetUp.h"
#include "setup/frShowSetupDeviceSequence.h"
#include "wizards/classWizardController.h"
#include "wizards/ui/WizardArea.h"
#include "wizards/ui/frameWizardMain.h"
#include "freeform/classFreeFormManager.h"
#include "ledfx/engine/classGIFlibrary.h"
#include "mainwindow/controls/classDeviceSelector.h"
#include "platform/MessageHooks.h"
#include "script/scriptHelper.h"

#include <optional>
#include <QAbstractButton>
#include <QTimer>

namespace {

} // namespace

void TfrmMain::CreatePatchLinks() {
  if (auto *btShow = findChild<QAbstractButton *>(QStringLiteral("btShow")))
    connect(btShow, &QAbstractButton::clicked, this, [this] { btShowConfigClick(); });
  TextsLinks.CancelDeviceSequenceEditing = [this] { CloseMainDeviceSequences(*this); };
}

TMainPatch::TMainPatch() = default;
TMainPatch::~TMainPatch() = default;

namespace {

// The selector's side of the sequences window: the selection it records while it is open.
class TMainDeviceSequencesLink final : public IDeviceSequenceEditor {
public:
  explicit TMainDeviceSequencesLink(TfrmShowSetupDeviceSequence &window) : FWindow(window) {}
  bool IsClosed() const override { return FWindow.IsClosed(); }
  void AddDevices(const TDeviceRefList &devices) override {
    FWindow.AddDevice(std::vector<const TDevice *>(devices.begin(), devices.end()));
  }

private:
  TfrmShowSetupDeviceSequence &FWindow;
};

// Sequence changes reach the wizards that step through a sequence (inside the window's pause).
void wireDeviceSequencesWindow(TfrmMain &m, TfrmShowSetupDeviceSequence &window) {
  window.RunPaused = [&m](const std::function<void()> &change) {
    if (!m.OutputCycle) {
      change();
      return;
    }
    TEnginePause pause(*m.OutputCycle);
    change();
  };
  window.SequencesChanged = [&m] {
    if (m.ShowFile)
      m.ShowFile->Modified = true;
    if (m.WizardController)
      m.WizardController->ReloadParameters();
  };
}

} // namespace

void OpenMainDeviceSequences(TfrmMain &main) {
  CloseMainDeviceSequences(main);
  if (!main.Devices)
    return;
  TMainPatch &patch = main.PatchSeams();
  patch.DeviceSequences = std::make_unique<TfrmShowSetupDeviceSequence>(&main);
  wireDeviceSequencesWindow(main, *patch.DeviceSequences);
  patch.DeviceSequencesLink = std::make_unique<TMainDeviceSequencesLink>(*patch.DeviceSequences);
  main.TextsLinks.SequenceEditor = patch.DeviceSequencesLink.get();
  patch.DeviceSequences->SetupSequence(main.Devices.get(), false, true);
}

void CloseMainDeviceSequences(TfrmMain &main) {
  main.TextsLinks.SequenceEditor = nullptr;
  if (!main.Patch)
    return;
  main.Patch->DeviceSequencesLink.reset();
  main.Patch->DeviceSequences.reset();
}

TMainPatch &TfrmMain::PatchSeams() {
  if (!Patch)
    Patch = std::make_unique<TMainPatch>();
  return *Patch;
}

void TfrmMain::btShowConfigClick() {
  if (!Devices || !ShowFile || !OutputCycle)
    return;
  const auto step = [this](const char *name) {
    if (Patch && Patch->OnStep)
      Patch->OnStep(name);
  };
  // Before the window: nothing of the live show may change under it, and no running
  // editing or playing state may act on fixtures the window is about to change.
  if (TextsLinks.CancelDeviceSequenceEditing)
    TextsLinks.CancelDeviceSequenceEditing();
  step("verify password");
  if (!VerifyPassword())
    return;
  ShowFile->Modified = true;
  step("mark modified");
  const bool repaintWasRunning = tmrDeviceRepainsButtons && tmrDeviceRepainsButtons->isActive();
  if (tmrDeviceRepainsButtons)
    tmrDeviceRepainsButtons->stop();
  step("stop repaint timer");
  if (FreeFormManager)
    FreeFormManager->DisableEditing();
  if (auto *b = findChild<QAbstractButton *>(QStringLiteral("btWizardPanTiltE")); b && b->isChecked())
    b->click();
  if (auto *b = findChild<QAbstractButton *>(QStringLiteral("btChase")); b && b->isChecked())
    b->click();
  step("chase off");
  // No scheduled scene or timeline starts while the patch changes under it.
  if (Clocks)
    Clocks->SchedulerPause();
  step("pause scheduler");
  RefreshPlayButton();
  if (DeviceSelector)
    DeviceSelector->ResetSelectionGrid();
  step("reset selection");
  const bool timer3dWasRunning = tmr3d && tmr3d->isActive();
  if (tmr3d)
    tmr3d->stop();
  step("stop 3D timer");

  TShowSetUpOptions options;
  options.Devices = Devices.get();
  options.LedFramesGlobal = LedFramesGlobal.get();
  options.ProcessOutputMaster = &POMaster;
  options.ProcessOutputMasterExt = &POMasterExt;
  options.ProcessOutputScene = &POEditDMXManual;
  // The channel locator holds the program switch down while it drives that buffer.
  if (EditDMXSource)
    options.ProgramSwitch = &EditDMXSource->programButton;
  options.ProcessOutputTest = &POTestDMXFixtures;
  if (OutputPipeline)
    options.TestFixtures = &OutputPipeline->Controls.wpTestFixtures;
  options.States = wStates.get();
  options.Pads = Pads.get();
  options.WizardController = WizardController.get();
  options.WizardFixturePositionsList = WizardFixturePositionsList.get();
  options.PadView = PadView.get();
  options.ShowModels = ShowModels.get();
  // The pan/tilt wizards load the edited positions again; the show has changed.
  options.PositionsChanged = [this] {
    if (WizardController) {
      TEnginePause pause(*OutputCycle);
      WizardController->PositionsChanged();
      WizardController->ReloadParameters();
    }
    ShowFile->Modified = true;
  };
  options.GroupNames = WizardController.get();
  options.ParameterDescriptionOrder = &wParameterDescriptionOrder;
  options.SetNewPassword = [this] { SetNewPassword(); };
  options.SuperLedVisible = TextsLinks.LedPanelVisible && TextsLinks.LedPanelVisible();
  options.F3DWasEnabled = timer3dWasRunning || wCanRefresh3d;
  if (frm3dview)
    options.Organize3D = [this] { Organize3D(); };
  // The patch changes the frames the LED effects draw for: their renders are held back first.
  options.RunPaused = [this](const std::function<void()> &change) { FLedHandOver->RunPausedHoldingRenders(change); };
  // Whoever keeps pointers to fixtures forgets the ones that left before they are freed.
  options.StructureChanged = [this] {
    SizeAllLedPanelArrays();
    if (LedFramesGlobal)
      LedFramesGlobal->SyncronizeWithDevices(*Devices);
    if (WizardController)
      WizardController->ReloadParameters();
    // Scenes playing now run wizards of their own over the fixtures they found when loaded.
    if (PlaybackPool)
      PlaybackPool->ReloadAll();
    if (SceneListPlayer)
      SceneListPlayer->ReloadAll();
    // A theater fader of a fixture that left is hidden.
    if (frmSceneList)
      frmSceneList->RefreshDimmerLabelsAndPositions();
    if (frmTimeline)
      frmTimeline->Controller().ReloadAll();
  };
  // A moved fixture's LED frame takes the new address at once; the whole frame list is
  // synchronised when fixtures join or leave and after the window.
  options.Readdressed = [this](TDevice &device) {
    if (LedFramesGlobal && LedFramesGlobal->GetFrame(device.DeviceName))
      LedFramesGlobal->Verify(&device);
  };
  // The program's buffers follow the patch in the pause in which the closing window hands it to
  // the output.
  // Before it, while the output runs on, the screen follows the patch and the system groups the
  // fixtures' wizard groups, which the wizards read when they reload in that pause (the window's
  // own step installs the pan/tilt corrections there).
  bool buffersHandedOver = false;
  options.ClosingPrepared = [this] {
    FollowPatchOnScreen();
    VerifyGroupList();
  };
  options.ClosingPaused = [this, &buffersHandedOver] {
    ResetOutputBuffersAfterPatch();
    FollowPatchPaused(nullptr);
    buffersHandedOver = true;
  };
  if (Patch) {
    options.ImportDialog = Patch->ImportDialog;
    options.AskNewPrefix = Patch->AskNewPrefix;
    options.RunFixtureEditor = Patch->RunFixtureEditor;
  }

  bool needAZFit = false;
  {
    TfrmShowSetUp window(this);
    window.FOnRefreshDeviceList = [this] { OnRefreshDeviceList(); };
    window.FOnRenameDevice = [this](const QString &oldName, const QString &newName) {
      OnRenameDevice(oldName, newName);
    };
    window.FOnPanTiltCorrection = [this] { PTCorr(QString()); };
    window.FOnRefreshPTCorr = [this]() -> std::function<void()> {
      std::shared_ptr<const TPTCorrTables> tables = PreparePTCorr(*Devices);
      return [tables] { InstallPTCorr(*tables); };
    };
    window.FOnCleanShow = [this] { CleanShow(); };
    window.FOnResizeLedFrames = [this] { OnResizeLedFrames(); };
    window.SetOnEnable3D([this](bool on) { OnEnable3D(on ? 1 : 0); });
    // The frames follow the patch (fixtures that joined, left, or changed their pixels).
    window.FOnSyncLedFrames = [this] {
      if (!LedFramesGlobal)
        return;
      // Inside the window's hand-over pause (its renders held back), or in one of its own.
      if (TEnginePause::HeldHere())
        LedFramesGlobal->SyncronizeWithDevices(*Devices);
      else
        FLedHandOver->RunPausedHoldingRenders([this] { LedFramesGlobal->SyncronizeWithDevices(*Devices); });
    };
    window.FOnAutoDefaultChannelValues = [this]() -> std::function<void()> {
      if (!Devices)
        return nullptr;
      return PrepareShowAutoDefaultChannelValues(*Devices, WizardFixturePositionsList.get());
    };
    step("set-up window");
    needAZFit = Patch && Patch->RunSetUp ? Patch->RunSetUp(window, options) : window.Setup(options);
  }

  // Everything that depends on the patch follows it, as after a show's fixtures were read. The
  // window's close handed the buffers, limits, tables, wizards and extra functions over in its one
  // pause; a window that ended without its close (a test's stand-in) gets the same hand-over
  // here, made apart and taken in one pause.
  step("reset sources");
  if (buffersHandedOver) {
    FollowPatchAfter();
  } else {
    RefreshDeviceListTables(*Devices);
    const std::unique_ptr<TMinMaxLimits> limits = wpMinMaxTable().PrepareLimits(*Devices);
    FollowPatch([this] { VerifyGroupList(); },
                [&] {
                  TMinMaxTable::InstallLimits(*limits);
                  ResetOutputBuffersAfterPatch();
                });
  }
  step("refresh device list");
  // The heads aimed at the pads' floor points are those patched now.
  RecalculateMoveheadGotoPosition();
  // The wizard panel lists the groups and the wizard kinds as the window left them.
  if (WizardArea && WizardArea->Panel())
    WizardArea->Panel()->RefreshUI();
  RefreshMasterDimmerPanel();
  // The pad column shows its "Wizard" button once the patch has a wizard group, and hides it
  // when the last one went.
  pnlPadLeftResize();
  // The parameter faders of the fixtures as they are patched now.
  ProcessList(0, 9999);
  step("rebuild parameter faders");
  if (timer3dWasRunning && tmr3d)
    tmr3d->start();
  if (Clocks)
    Clocks->SchedulerResume();
  step("resume scheduler");
  if (needAZFit && DeviceSelector)
    DeviceSelector->ZoomFitSelected();
  // The GIF frames of a changed LED canvas; the files that failed are named at the end.
  const bool gifResized = GetGIFLibInstance()->Width() != LEDMaxWidth || GetGIFLibInstance()->Height() != LEDMaxHeight;
  const QString gifErrors = gifResized ? GetGIFLibInstance()->SetImageAreaSize(LEDMaxHeight, LEDMaxWidth) : QString();
  step("resize GIF library");
  // A new frame rate of the patch window takes effect now.
  OutputCycle->verifyMMTimer();
  step("verify output timer");
  if (repaintWasRunning && tmrDeviceRepainsButtons)
    tmrDeviceRepainsButtons->start();
  step("restart repaint timer");
  wizardPositionsShowReplaced();
  step("refresh fixture reset menu");
  RefreshWizardOrderOnScreen();
  if (!gifErrors.isEmpty())
    pErr(gifErrors);
}


void TfrmMain::AutoDefaultChannelValues() {
  if (!wpAutoDefaultChannelValues || !Devices)
    return;
  // Made while the output runs on, installed in a pause (or at once inside the caller's).
  const std::function<void()> install = PrepareShowAutoDefaultChannelValues(*Devices, WizardFixturePositionsList.get());
  std::optional<TEnginePause> pause;
  if (OutputCycle && !TEnginePause::HeldHere())
    pause.emplace(*OutputCycle);
  install();
}

void TfrmMain::ResetOutputBuffersAfterPatch() {
  const bool sending = wpCanProcessInterfaces.load();
  // A hand-off in progress ends within a few milliseconds; one that outlives the limit keeps its
  // flag, and the reset goes on rather than leave the pause waiting.
  const bool held = OutputCycle && OutputCycle->HoldInterfaces(200);
  ResetAllPOsAfterPatch(Devices ? Devices->Count() : 0);
  if (OutputCycle)
    OutputCycle->ReleaseInterfaces(!sending, held);
}

void TfrmMain::SizeAllLedPanelArrays() {
  const int n = Devices ? Devices->Count() : 0;
  SizeLedPanelArrays(n);
  for (TPlayback *p : {PreviewScenePlayback.get(), ShowFixtureTestPlayback.get()})
    if (p)
      p->SizeLedPanelArrays(n);
  if (PlaybackPool)
    PlaybackPool->SizeLedPanelArrays(n);
  if (SceneListPlayer)
    SceneListPlayer->SizeLedPanelArrays(n);
  if (frmTimeline)
    frmTimeline->Controller().SizeLedPanelArrays(n);
  ForEachExtraFunctionController([n](TExtraFunctionController &c) { c.SizeLedPanelArrays(n); });
}

void TfrmMain::FollowPatch(const std::function<void()> &beforePause, const std::function<void()> &alsoPaused) {
  FollowPatchOnScreen();
  if (beforePause)
    beforePause();
  // The pan/tilt corrections follow the fixtures' channels: built now, installed in the pause.
  const std::unique_ptr<TPTCorrTables> corrections = Devices ? PreparePTCorr(*Devices) : nullptr;
  {
    // The frames the LED effects draw for follow the patch: their renders are held back first.
    TLedRenderPool::THold renders;
    renders.Wait();
    std::optional<TEnginePause> pause;
    if (OutputCycle)
      pause.emplace(*OutputCycle);
    FollowPatchPaused(corrections.get());
    if (alsoPaused)
      alsoPaused();
  }
  FollowPatchAfter();
}

void TfrmMain::FollowPatchOnScreen() {
  RefreshDeviceList(false);
  RefreshGroupList();
  // Every fixture's 3D model follows the patch. While a show is read, its locations are not in
  // yet: the rebuild after the whole show is read (ShowReplaced) describes its own location, once.
  if (!FShowFileHooks || !FShowFileHooks->Replacing())
    Refresh3d();
  // The sub-dimmers govern the channels of the fixtures as they are patched now.
  if (subDimmers)
    subDimmers->RefreshChannelArray();
}

void TfrmMain::FollowPatchPaused(const TPTCorrTables *corrections) {
  if (LedFramesGlobal && Devices)
    LedFramesGlobal->SyncronizeWithDevices(*Devices);
  SizeAllLedPanelArrays();
  // The wizards take the fixtures' zooms and rebuild their fixture lists from the new patch.
  if (WizardController) {
    WizardController->UpdateFixturesZoom();
    WizardController->ReloadParameters();
  }
  // The extra functions resolve their fixtures, channels and wizards against the new patch.
  ForEachExtraFunctionController([](TExtraFunctionController &c) { c.ReloadAll(); });
  if (corrections)
    InstallPTCorr(*corrections);
}

void TfrmMain::FollowPatchAfter() {
  // Scripts number the fixtures anew.
  if (Devices)
    SCUpdateFixtures(*Devices, WizardFixturePositionsList.get());
}
