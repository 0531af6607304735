/*
 * Owns the scheduler, the time-code controller and the beat detector and binds them to the main
 * window. CreateTimecode and CreateScheduler make the two clocks and install the callbacks through
 * which they act on the window. AttachShowFile then registers show-file sections for the clocks
 * that exist, so it must follow their creation, and ShowReplaced applies a show's stored state to
 * clocks and buttons. Either clock may be absent, so later methods test the pointer first.
 * Whatever was handed out must be taken back before the object behind it dies.
 */
#include "mainwindow/MainClocks.h"

#include "bindings/drivers/classMIDIController.h"
#include "clocks/BPMTap.h"
#include "clocks/ClocksShowSections.h"
#include "clocks/classMTCController.h"
#include "clocks/classScheduler.h"
#include "clocks/frScheduler.h"
#include "clocks/frTimeCode.h"
#include "engine/BPM.h"
#include "engine/ConfigFile.h"
#include "engine/OutputPipeline.h"
#include "engine/ShowFile.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "ui/DMXMainWindowButtons.h"
#include "mainwindow/MainRemote.h"
#include "mainwindow/frMain.h"
#include "remote/classTonwell.h"
#include "scenes/classState.h"
#include "ui/UIGlobalColors.h"
#include "scenes/frSceneChoose.h"
#include "platform/WinColor.h"
#include "timelines/frTimeline.h"

#include <QAbstractButton>
#include <QAction>
#include <cmath>

// The scene-list window keeps its handlers here, so that the window may outlive the time-code
// controller during the shutdown and the controller may be made after the window.
class TMainClocks::TSceneListTimeCode final : public ISceneListTimeCode {
public:
  explicit TSceneListTimeCode(TMainClocks &owner) : FOwner(owner) {}
  // The handler is kept even when there is no controller yet. hand() passes both handlers each
  // time, so one registered early is not lost.
  void SetOnMTCSceneListNewFrame(std::function<void(int32_t frame)> handler) override {
    FNewFrame = std::move(handler);
    hand();
  }
  void SetOnMTCSceneListChangeTrack(std::function<void(int32_t data1, int32_t data2)> handler) override {
    FChangeTrack = std::move(handler);
    hand();
  }
  void hand() {
    if (!FOwner.MTC)
      return;
    FOwner.MTC->SetOnMTCSceneListNewFrame(FNewFrame);
    FOwner.MTC->SetOnMTCSceneListChangeTrack(FChangeTrack);
  }

private:
  TMainClocks &FOwner;
  std::function<void(int32_t)> FNewFrame;
  std::function<void(int32_t, int32_t)> FChangeTrack;
};

// The adapter is made before either clock, so the scene-list window can register at any later
// time. Its constructor only keeps the reference to this half-built object.
TMainClocks::TMainClocks(TfrmMain &main) : FMain(main), FSceneListTimeCode(std::make_unique<TSceneListTimeCode>(*this)) {}

ISceneListTimeCode &TMainClocks::SceneListTimeCode() { return *FSceneListTimeCode; }

// Takes back what reaches into this object while its members still live: the status row's two
// queries, the packet handler and pipeline pointer used by Beat, and the show file's section
// owners.
TMainClocks::~TMainClocks() {
  FMain.SchedulerRuleCount = nullptr;
  FMain.SchedulerEnabled = nullptr;
  UnhookTonwell();
  if (FMain.ShowFile)
    DetachShowFile(*FMain.ShowFile);
}

void TMainClocks::CreateTimecode() {
  MTC = std::make_unique<TMTCController>();
  FMain.LifecycleLog.append(QStringLiteral("create wMTCController"));
  // A fresh window is built each time this runs and filled by Setup before it is shown. When
  // Options.RunTimecodeWindow is set, it runs the window in place of the modal exec.
  MTC->RunWindow = [this](TTimecodeConfig &config) {
    TfrmTimeCode window(&FMain, *MTC);
    // The start and end scenes come from the shared scene picker; cancelling it clears them.
    window.ChooseScene = [this](int32_t &page, int32_t &index) {
      const TState *scene = FMain.sceneChooser().Choose();
      if (!scene)
        return false;
      page = scene->pageIndex;
      index = scene->stateIndex;
      return true;
    };
    window.Setup(config, FMain.wStates.get());
    if (FMain.Options.RunTimecodeWindow)
      FMain.Options.RunTimecodeWindow(window);
    else
      window.exec();
  };
  // A scene-list window made earlier has already stored its handlers. Without this call the new
  // controller would not get them until one was set again.
  FSceneListTimeCode->hand();
}

void TMainClocks::CreateScheduler() {
  Scheduler = std::make_unique<TScheduler>(FMain.Options.LocalClock);
  FMain.LifecycleLog.append(QStringLiteral("create scheduler"));
  TScheduler &s = *Scheduler;
  s.SetOnSchedulerChangeScene([this](int32_t page, int32_t index) { FMain.OnChangeScene(page, index); });
  s.SetOnSchedulerTimeline([this](const QString &name) { FMain.OnActionTimeline(name); });
  s.SetOnSchedulerTimelineList([this](const QString &name) { FMain.OnActionTimelineList(name); });
  s.SetOnSchedulerTimelineOff([this](const QString &) { FMain.OnActionTimelineOff(); });
  // Cues and the cloud remote's buttons are pressed as a click presses them and released by value.
  // A rule whose cue, list or button no longer exists reaches nothing: the controllers and the
  // scene-list window ignore what they do not hold.
  const auto onController = [this](std::unique_ptr<TExtraFunctionController> TfrmMain::*which, bool activate) {
    return [this, which, activate](int32_t page, int32_t index) {
      if (TExtraFunctionController *c = (FMain.*which).get())
        activate ? c->Activate(page, index) : c->DeActivateByValue(page, index);
    };
  };
  s.SetOnSchedulerActivateCue(onController(&TfrmMain::CuesExtraFunctionController, true));
  s.SetOnSchedulerDeActivateCue(onController(&TfrmMain::CuesExtraFunctionController, false));
  s.SetOnSchedulerActivateCloudRemote(onController(&TfrmMain::CloudRemoteExtraFunctionController, true));
  s.SetOnSchedulerDeActivateCloudRemote(onController(&TfrmMain::CloudRemoteExtraFunctionController, false));
  s.SetOnSchedulerSceneList([this](const QString &name) {
    ShowSceneListWindow(FMain);
    StartSceneListInWindow(FMain, name, 0);
  });
  s.SetOnSchedulerSceneListOff([this](const QString &) { StopSceneListWindow(FMain); });
  s.SetOnSchedulerReleaseAll([this](const QString &) { PressMainReleaseButton(FMain); });
  // The status row shows the scheduler's button while it has rules, down while it is enabled; the
  // button's click reaches btSchedulerClick through the main window's handler.
  if (auto *b = FMain.findChild<QAbstractButton *>(QStringLiteral("btScheduler")))
    b->setCheckable(true);
  // Both queries go through the window's Clocks pointer at each call instead of holding the
  // scheduler, so after FreeScheduler they answer 0 and false.
  FMain.SchedulerRuleCount = [&m = FMain] { return m.Clocks && m.Clocks->Scheduler ? m.Clocks->Scheduler->Count() : 0; };
  FMain.SchedulerEnabled = [&m = FMain] { return m.Clocks && m.Clocks->Scheduler && m.Clocks->Scheduler->Enabled(); };
  if (auto *b = FMain.findChild<QAbstractButton *>(QStringLiteral("btBeat")))
    QObject::connect(b, &QAbstractButton::clicked, &FMain, [this] { btBeatClick(); });
  if (auto *a = FMain.findChild<QAction *>(QStringLiteral("mnuTimecode")))
    QObject::connect(a, &QAction::triggered, &FMain, [this] { mnuTimecodeClick(); });
  if (auto *a = FMain.findChild<QAction *>(QStringLiteral("mnuScheduler"))) {
    a->setEnabled(true);
    QObject::connect(a, &QAction::triggered, &FMain, [this] { SchedulerSetup(); });
  }
  if (auto *panel = FMain.findChild<QAbstractButton *>(QStringLiteral("pnlScheduler")))
    QObject::connect(panel, &QAbstractButton::clicked, &FMain, [this] { SchedulerSetup(); });
  // mnuReconectarMidi is the main window's (it reopens the ports, then calls Reconnect here).
}

// Beat gets its place in the pipeline before the packet handler is set, because that handler runs
// on the listener thread. The handler holds a bare pointer to Beat, so UnhookTonwell must run
// before this object is destroyed. A pipeline or receiver that does not exist yet is skipped.
void TMainClocks::HookTonwell() {
  if (FMain.OutputPipeline)
    Beat.SetPipelineBeat(&FMain.OutputPipeline->Controls.TonwellBeat);
  if (FMain.TonwellServer) {
    TTonwellBeatDetector *beat = &Beat;
    FMain.TonwellServer->SetOnPacket(
        [beat](const TTonwellLevels &previous, const TTonwellLevels &levels) { beat->Process(previous, levels); });
  }
}

// The handler goes first and the pipeline pointer second, the reverse of hooking, so new packets
// stop before Beat loses its target.
void TMainClocks::UnhookTonwell() {
  if (FMain.TonwellServer)
    FMain.TonwellServer->SetOnPacket({});
  Beat.SetPipelineBeat(nullptr);
}

// The file gets bare pointers while this object keeps the ownership, so DetachShowFile must run
// before the sections are destroyed.
void TMainClocks::AttachShowFile(TShowFile &file) {
  if (Scheduler) {
    FSchedulerSection = std::make_unique<TSchedulerShowSection>(*Scheduler);
    file.SetSectionOwner("scheduler", FSchedulerSection.get());
  }
  if (MTC) {
    FTimecodeSection = std::make_unique<TTimecodeShowSection>(MTC->TimecodeConfig());
    file.SetSectionOwner("timecodeconfig", FTimecodeSection.get());
  }
}

void TMainClocks::DetachShowFile(TShowFile &file) {
  // An owner is cleared only while it is still this object's section; one registered by somebody
  // else since then stays in place.
  if (FSchedulerSection && file.SectionOwner("scheduler") == FSchedulerSection.get())
    file.SetSectionOwner("scheduler", nullptr);
  if (FTimecodeSection && file.SectionOwner("timecodeconfig") == FTimecodeSection.get())
    file.SetSectionOwner("timecodeconfig", nullptr);
  FSchedulerSection.reset();
  FTimecodeSection.reset();
}

void TMainClocks::ShowReplaced(bool loaded) {
  if (!FMain.ShowFile)
    return;
  const TShowRootValues &v = FMain.ShowFile->Values;
  if (Scheduler) {
    Scheduler->SetEnabled(v.SchedulerEnabled);
    MainWindowButtonScheduler = v.SchedulerEnabled;
    setButton("btScheduler", v.SchedulerEnabled);
  }
  // Time code follows as the configuration left the button for an opened show; a new show
  // starts without it.
  const bool timecode = loaded && FMain.xml_config && FMain.xml_config->Settings.TimecodeMain;
  setButton("btTC", timecode);
  MainWindowButtonTimecode = timecode;
  if (MTC)
    MTC->SetEnabled(timecode);
  // Comes last, so that the search runs with the show's enabled state already applied. A new show
  // skips it.
  if (loaded && Scheduler && v.ActivateLastScheduledSceneWhenLoad)
    Scheduler->SearchAndActivateLastSceneInOneMonth();
}

// Without a scheduler the value already in the show is left alone.
void TMainClocks::TakeShowValues(TShowRootValues &values) const {
  if (Scheduler)
    values.SchedulerEnabled = Scheduler->Enabled();
}

void TMainClocks::Stop() {
  // This pause is not released here. If a USB export already holds one, the count goes from 1 to 2
  // and the export's own resume brings it back to 1, so the clock does not start again during the
  // shutdown.
  SchedulerPause();
  FMain.LifecycleLog.append(QStringLiteral("pause scheduler"));
  if (MTC) {
    MTC->SetEnabled(false);
    MTC->CloseMidi();
  }
}

void TMainClocks::FreeTimecode() {
  if (!MTC)
    return;
  MTC.reset();
  FMain.LifecycleLog.append(QStringLiteral("free wMTCController"));
}

void TMainClocks::FreeScheduler() {
  if (!Scheduler)
    return;
  // The scheduler's section refers to the scheduler, so it is withdrawn before the scheduler is
  // destroyed. The call takes the time-code section off the file as well.
  if (FMain.ShowFile)
    DetachShowFile(*FMain.ShowFile);
  Scheduler.reset();
  FMain.LifecycleLog.append(QStringLiteral("free scheduler"));
}

void TMainClocks::SchedulerPause() {
  // The count moves even when there is no scheduler, which keeps pauses and resumes paired. Two
  // pauses and two resumes give 1, 2, 1, 0: Pause is called at the first step and Resume at the
  // last.
  if (++FSchedulerPauses == 1 && Scheduler)
    Scheduler->Pause();
}

void TMainClocks::SchedulerResume() {
  // A resume with no pause outstanding is ignored, so the count never falls below zero and a stray
  // call cannot cancel a later pause.
  if (FSchedulerPauses > 0 && --FSchedulerPauses == 0 && Scheduler)
    Scheduler->Resume();
}

// Changes only the look: setChecked emits toggled but not clicked, so callers must apply the state
// to the clock themselves. setCheckable comes first because setChecked does nothing on a button
// that is not checkable. A button that is not found is skipped.
void TMainClocks::setButton(const char *name, bool down) {
  if (auto *b = FMain.findChild<QAbstractButton *>(QLatin1String(name))) {
    b->setCheckable(true);
    b->setChecked(down);
  }
}

void TMainClocks::btSchedulerClick(bool down) {
  MainWindowButtonScheduler = down;
  if (Scheduler)
    Scheduler->SetEnabled(down);
}

void TMainClocks::btTCClick(bool down) {
  MainWindowButtonTimecode = down;
  // Kept in the configuration because ShowReplaced reads it there for the next opened show. The
  // scheduler's state travels in the show instead, through TakeShowValues.
  if (FMain.xml_config)
    FMain.xml_config->Settings.TimecodeMain = down;
  if (MTC)
    MTC->SetEnabled(down);
}

void TMainClocks::ToggleScheduler() {
  // The new state is the opposite of what the scheduler reports, not of the button's look. Setting
  // the button emits no click, so the click handler is called by hand.
  const bool down = !(Scheduler && Scheduler->Enabled());
  setButton("btScheduler", down);
  btSchedulerClick(down);
}

void TMainClocks::ToggleTimecode() {
  const bool down = !(MTC && MTC->Enabled());
  setButton("btTC", down);
  btTCClick(down);
}

void TMainClocks::btBeatClick() {
  // The tapped tempo goes through the window's BPM edit, so its caption and fader follow.
  FMain.btBeatClick();
}

void TMainClocks::mnuTimecodeClick() {
  if (MTC)
    MTC->Setup();
}

void TMainClocks::SchedulerSetup() {
  if (!Scheduler || !FMain.frmTimeline)
    return;
  TTimelineController &player = FMain.frmTimeline->Controller();
  // The targets are borrowed pointers to live data and must stay valid while the modal window is
  // open; a controller that does not exist goes in as null.
  TSchedulerTargets targets;
  targets.Scenes = FMain.wStates.get();
  targets.Timelines = &player.Timelines();
  targets.TimelineLists = &player.TimelineLists();
  targets.Cues = FMain.CuesExtraFunctionController.get();
  targets.CloudRemote = FMain.CloudRemoteExtraFunctionController.get();
  targets.SceneLists = FMain.SceneLists.get();
  targets.ChooseScene = [this] { return FMain.sceneChooser().Choose(); };
  // Resolved: without a skin the colours are the system's symbolic ones, which are no RGB values.
  const TSchedulerColors colors{ResolveColor(UIBackColor), ResolveColor(UITextColor), ResolveColor(UIThumbColor),
                                ResolveColor(UIFocusColor)};
  // Rule edits mark the show as changed through OnRulesChanged. Switching the scheduler is noticed
  // by comparing with this value afterwards, so turning it off and on again changes nothing.
  const bool wasEnabled = Scheduler->Enabled();
  {
    TfrmScheduler window(&FMain, *Scheduler, colors, targets);
    // Rules live in the show: an edit is a change to save (the file is written only then).
    window.OnRulesChanged = [this] {
      if (FMain.ShowFile)
        FMain.ShowFile->Modified = true;
    };
    window.exec();
  }
  const bool enabled = Scheduler->Enabled();
  // The show stores whether its scheduler is enabled.
  if (enabled != wasEnabled && FMain.ShowFile)
    FMain.ShowFile->Modified = true;
  MainWindowButtonScheduler = enabled;
  setButton("btScheduler", enabled);
  FMain.RefreshInterfacesPanel();
}

void TMainClocks::mnuReconectarMidiClick() {
  FMain.closeMIDI();
  FMain.openMIDI();
  if (MTC)
    MTC->Reconnect();
  if (FMain.MIDIControllers)
    FMain.MIDIControllers->Reconnect();
}
