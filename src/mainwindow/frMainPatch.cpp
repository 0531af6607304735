// The show set-up command of the main window: the patch window on the live show, and the
// refresh of everything that depends on the patch after it closed.

#include "mainwindow/MainPatch.h"
#include "mainwindow/frMain.h"
#include "scenes/classPlaybackController.h"
#include "scenes/classSceneListController.h"
#include "timelines/frTimeline.h"
#include "timelines/TimelineController.h"

#include "engine/ChannelProcessing.h"
#include "engine/EnginePause.h"
#include "engine/OutputCycle.h"
#include "engine/ShowDefinition.h"
#include "engine/ShowFile.h"
#include "engine/ShowSections.h"
#include "ledfx/engine/classLedFrame.h"
#include "model/classDeviceGroups.h"
#include "model/classDevices.h"
#include "model/classMinMax.h"
#include "pads/PTCorr.h"
#include "setup/frShowSetUp.h"
#include "wizards/classWizardController.h"

#include <QAbstractButton>

void TfrmMain::CreatePatchLinks() {
  if (auto *btShow = findChild<QAbstractButton *>(QStringLiteral("btShow")))
    connect(btShow, &QAbstractButton::clicked, this, [this] { btShowConfigClick(); });
}

TMainPatch &TfrmMain::PatchSeams() {
  if (!Patch)
    Patch = std::make_unique<TMainPatch>();
  return *Patch;
}

void TfrmMain::btShowConfigClick() {
  if (!Devices || !ShowFile || !OutputCycle)
    return;
  if (TextsLinks.CancelDeviceSequenceEditing)
    TextsLinks.CancelDeviceSequenceEditing();
  if (!ShowFile->VerifyPassword())
    return;
  ShowFile->Modified = true;

  TShowSetUpOptions options;
  options.Devices = Devices.get();
  options.LedFramesGlobal = LedFramesGlobal.get();
  options.ProcessOutputMaster = &POMaster;
  options.ProcessOutputMasterExt = &POMasterExt;
  options.ProcessOutputScene = &POEditDMXManual;
  options.States = wStates.get();
  options.Pads = Pads.get();
  options.WizardController = WizardController.get();
  options.WizardFixturePositionsList = WizardFixturePositionsList.get();
  options.GroupNames = WizardController.get();
  options.SetNewPassword = [this] { SetNewPassword(); };
  options.SuperLedVisible = TextsLinks.LedPanelVisible && TextsLinks.LedPanelVisible();
  options.F3DWasEnabled = wCanRefresh3d;
  if (frm3dview)
    options.Organize3D = [this] { Organize3D(); };
  options.RunPaused = [this](const std::function<void()> &change) {
    TEnginePause pause(*OutputCycle);
    change();
  };
  // Whoever keeps pointers to fixtures forgets the ones that left before they are freed.
  options.StructureChanged = [this] {
    if (LedFramesGlobal)
      LedFramesGlobal->SyncronizeWithDevices(*Devices);
    if (WizardController)
      WizardController->ReloadParameters();
    // Scenes playing now run wizards of their own over the fixtures they found when loaded.
    if (PlaybackPool)
      PlaybackPool->ReloadAll();
    if (SceneListPlayer)
      SceneListPlayer->ReloadAll();
    if (frmTimeline)
      frmTimeline->Controller().ReloadAll();
  };
  // A moved fixture's LED frame takes the new address at once; the whole frame list is
  // synchronised when fixtures join or leave and after the window.
  options.Readdressed = [this](TDevice &device) {
    if (LedFramesGlobal && LedFramesGlobal->GetFrame(device.DeviceName))
      LedFramesGlobal->Verify(&device);
  };
  if (Patch) {
    options.ImportDialog = Patch->ImportDialog;
    options.AskNewPrefix = Patch->AskNewPrefix;
    options.RunFixtureEditor = Patch->RunFixtureEditor;
  }

  bool needAZFit = false;
  {
    TfrmShowSetUp window(this);
    window.FOnRefreshDeviceList = [this] { RefreshDeviceList(); };
    window.FOnRenameDevice = [this](const QString &oldName, const QString &newName) {
      DeviceRenamed(oldName, newName);
    };
    window.FOnPanTiltCorrection = [this] { PTCorr(QString()); };
    window.FOnRefreshPTCorr = [this] { RefreshPTCorr(*Devices); };
    needAZFit = Patch && Patch->RunSetUp ? Patch->RunSetUp(window, options) : window.Setup(options);
  }
  (void)needAZFit; // the fixture map zooms to fit once it exists

  // Everything that depends on the patch follows it, as after a show's fixtures were read.
  wpMinMaxTable().loadMinMaxTable(*Devices);
  RefreshDeviceListTables(*Devices);
  if (FShowSections && FShowSections->DeviceGroups.OnDeviceListRefreshed)
    FShowSections->DeviceGroups.OnDeviceListRefreshed();
  // The parameter faders of the fixtures as they are patched now.
  ProcessList(0, 9999);
  // The GIF frames of a changed LED canvas, with the files that failed named.
  ResizeGIFLibrary(true);
}
