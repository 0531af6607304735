// The main window's USB-drive exports: the Interfaces menu's three items, the one-cycle callback
// the exports drive the engine with, and the quiet state every export dialog runs in. While an
// export runs, nothing but its own computed cycles may change the output buffer: the output
// timer, the 3D refresh, the scheduler, MIDI, the remote endpoints and the controller drivers
// are held, and everything comes back as it was however the dialog ends.

#include "mainwindow/frMain.h"

#include "mainwindow/MainClocks.h"
#include "model/ChannelProcessing.h"
#include "engine/OutputCycle.h"
#include "engine/OutputPipeline.h"
#include "engine/ShowFile.h"
#include "model/XMLUtil.h"
#include "bindings/frCues.h"
#include "mainwindow/MainControlFacade.h"
#include "platform/MessageHooks.h"
#include "remote/frCloudRemote.h"
#include "scenes/classState.h"
#include "bindings/frPlayback.h"
#include "scenes/frSceneList.h"
#include "timelines/PrepareUSBDisk.h"
#include "timelines/frPrepareUSBDisk.h"
#include "timelines/frPrepareUSBDiskTimeline.h"
#include "interfaces/InterfacesInfo.h"
#include "timelines/TimelineController.h"
#include "timelines/TimelineList.h"
#include "scenes/frSceneChoose.h"
#include "ui/language1.h"
#include "timelines/frTimeline.h"
#include "ui/language.h"

#include <QAbstractButton>
#include <QTimer>

class TfrmMain::TExportQuietState {
public:
  explicit TExportQuietState(TfrmMain &main) : FMain(main) {
    FMain.DisableEditing();
    FOutputWasRunning = FMain.OutputCycle && FMain.OutputCycle->TimerRunning();
    if (FMain.OutputCycle)
      FMain.OutputCycle->killMMTimer();
    F3dWasRunning = FMain.tmr3d && FMain.tmr3d->isActive();
    if (FMain.tmr3d)
      FMain.tmr3d->stop();
    // Fade and chase would blend the exported scenes into each other.
    releaseButton("btSceneFade", &TfrmMain::btSceneFadeClick);
    releaseButton("btChase", &TfrmMain::btChaseClick);
    if (FMain.Clocks)
      FMain.Clocks->SchedulerPause();
    if (FMain.GetFreeze())
      FMain.SetFreezeButton(false);
    releaseButton("btBlackout", &TfrmMain::btBlackoutClick);
    for (QWidget *window : {static_cast<QWidget *>(FMain.frmSceneList.get()),
                            static_cast<QWidget *>(FMain.frmTimeline.get()),
                            static_cast<QWidget *>(FMain.frmPlayback.get()), static_cast<QWidget *>(FMain.frmCues.get()),
                            static_cast<QWidget *>(FMain.frmCloudRemote.get())})
      if (window)
        window->hide();
    FMain.CloseRemotes();
    FMain.closeMIDI();
    FControllersOff = std::make_unique<TControllersOffScope>(FMain);
  }

  ~TExportQuietState() {
    FControllersOff.reset();
    if (FMain.Clocks)
      FMain.Clocks->SchedulerResume();
    FMain.openMIDI();
    if (FOutputWasRunning && FMain.OutputCycle) {
      FMain.OutputCycle->createMMTimer();
      FMain.OutputCycle->verifyMMTimer();
    }
    if (F3dWasRunning && FMain.tmr3d)
      FMain.tmr3d->start();
    // The endpoints' settings are untouched: the ones that were on come back on.
    FMain.ReconnectRemotes();
    FMain.RefreshCaption();
  }

  // The timeline export for a target: the refusals, then the dialog, whose export runs in the
  // quiet state.
  static void RunTimelineExport(TfrmMain &main, TPrepareTimelineType target);
  // An export dialog's work inside the quiet state.
  static TPUDRunQuiet Runner(TfrmMain &main) {
    return [&main](const std::function<void()> &work) {
      TExportQuietState quiet(main);
      work();
    };
  }

  TExportQuietState(const TExportQuietState &) = delete;
  TExportQuietState &operator=(const TExportQuietState &) = delete;

private:
  void releaseButton(const char *name, void (TfrmMain::*click)()) {
    auto *b = FMain.findChild<QAbstractButton *>(QLatin1String(name));
    if (b && b->isChecked()) {
      b->setChecked(false);
      (FMain.*click)();
    }
  }

  // Ends last, with the output running again: what the export had to say shows then.
  TOutputHeld FHeld;
  TfrmMain &FMain;
  bool FOutputWasRunning = false;
  bool F3dWasRunning = false;
  std::unique_ptr<TControllersOffScope> FControllersOff;
};

void TfrmMain::ProcessExportCycle() {
  if (!OutputPipeline || !OutputCycle)
    return;
  // The timer is stopped, so this is the only cycle running; it computes and sends nothing.
  const bool could = OutputCycle->FCanProcessDMX.exchange(true);
  OutputPipeline->ProcessDMX();
  OutputCycle->FCanProcessDMX.store(could);
}

namespace {
// The section as the show file would write it: an export that changed it leaves the show
// modified, so that closing the desk asks before the programs are lost.
template <class TSettings> QByteArray usbExportSectionText(const TSettings &settings) {
  TXMLDocument doc = GetNewXMLDocument();
  settings.getXML(doc->append_child("show"));
  return KorvaneXMLText(doc);
}

bool showHasSavedScene(const TStates &scenes) {
  for (int i = 0; i < scenes.Count(); ++i) {
    const TState *s = scenes.Get(i);
    if (s && !s->FEmpty && s->pageIndex >= 0 && s->pageIndex < 100 && s->stateIndex >= 0 && s->stateIndex < 16)
      return true;
  }
  return false;
}
} // namespace

void TfrmMain::mnuPrepareUSBDiskClick() {
  if (!PrepareUSBDisk || !wStates)
    return;
  if (!showHasSavedScene(*wStates)) {
    pMsg(lPrepareUSBDiskNoSceneError);
    return;
  }
  const QByteArray before = usbExportSectionText(*PrepareUSBDisk);
  {
    // The show plays while the operator works the window; only the export itself is quiet.
    TfrmPrepareUSBDisk dialog(
        this, POMasterOutput, *wStates, [this](int32_t page, int32_t index) { OnChangeScene(page, index); },
        [this] { ProcessExportCycle(); }, *PrepareUSBDisk);
    dialog.SetRunQuiet(TExportQuietState::Runner(*this));
    dialog.exec();
  }
  if (ShowFile && usbExportSectionText(*PrepareUSBDisk) != before)
    ShowFile->Modified = true;
}

void TfrmMain::TExportQuietState::RunTimelineExport(TfrmMain &main, TPrepareTimelineType target) {
  if (!main.PrepareUSBDiskTimeline || !main.frmTimeline || !main.InterfacesInfo || !main.wStates)
    return;
  const bool reel = target == ptRaspberryPlayer;
  if (reel && main.InterfacesInfo->SimpleMode()) {
    pMsg(lPrepareUSBDiskTimelineSimpleModeError);
    return;
  }
  TTimelineController &player = main.frmTimeline->Controller();
  if (player.TimelineLists().Count() == 0) {
    pMsg(lPrepareUSBDiskTimelineNoTimelineError);
    return;
  }
  bool controllers = false;
  for (int i = 0; i < main.InterfacesInfo->Count(); ++i)
    controllers = controllers || (*main.InterfacesInfo)[i].InterfaceType() == INTERFACE_TYPE_ART_NET_SERVER;
  if (reel && !controllers) {
    pMsg(lPrepareUSBDiskTimelineNoInterfacesError);
    return;
  }
  const QByteArray before = usbExportSectionText(*main.PrepareUSBDiskTimeline);
  {
    TfrmPrepareUSBDiskTimeline dialog(
        &main, POMasterOutput, *main.wStates,
        [&main](int32_t page, int32_t index, bool flag) { main.ChangeState(page, index, flag); },
        [&main] { main.ProcessExportCycle(); }, *main.PrepareUSBDiskTimeline, player, *main.InterfacesInfo,
        main.findChild<QAbstractButton *>(QStringLiteral("btPreview")));
    dialog.SetChooseScene([&main]() -> const TState * { return main.sceneChooser().Choose(); });
    dialog.SetPrepareFor(target);
    dialog.SetRunQuiet(Runner(main));
    dialog.exec();
  }
  if (main.ShowFile && usbExportSectionText(*main.PrepareUSBDiskTimeline) != before)
    main.ShowFile->Modified = true;
}

void TfrmMain::mnuPrepareUSBDiskTimelineClick() { TExportQuietState::RunTimelineExport(*this, ptRaspberryPlayer); }

void TfrmMain::mnuPrepareUSBDiskTimelineQ7zClick() { TExportQuietState::RunTimelineExport(*this, ptQ7z); }
