// The main window's side of the timelines: the timelines window with its player, the output
// source and the show sections, and the entry points through which extra functions, the
// scheduler, the remotes and the window messages start and stop timelines.

#include "mainwindow/frMain.h"

#include "mainwindow/MainClocks.h"
#include "mainwindow/MainRemote.h"
#include "clocks/classMTCController.h"

#include "model/ChannelProcessing.h"
#include "engine/ConfigFile.h"
#include "engine/EnginePause.h"
#include "engine/ShowDefinition.h"
#include "model/ChannelFadePriority.h"
#include "scenes/SceneParts.h"
#include "scenes/classState.h"
#include "engine/OutputPipeline.h"
#include "engine/ShowFile.h"
#include "model/DMXPublic.h"
#include "timelines/MP3Player.h"
#include "timelines/TimelinesShowSection.h"
#include "timelines/frFileNotFound.h"
#include "timelines/frTimeline.h"
#include "scenes/frSceneChoose.h"

#include <QAction>
#include <QLoggingCategory>
#include <QPushButton>

// Ties one timelines window, frmTimeline, and the player inside it to the rest of the main window.
// createTimelines builds the window and hangs callbacks on the clocks, the tool window texts and
// the load hooks; attachTimelines then makes the player an output source and the owner of two show
// sections. freeTimelines takes all of these links back before it destroys the window. The
// remaining methods forward a request to the window or its controller, and without a window they
// do nothing or answer false.
Q_LOGGING_CATEGORY(lcMainTimelines, "veltrano.main.timelines", QtWarningMsg)

void TfrmMain::createTimelines() {
  TTimelineControllerSettings settings;
  fillPlaybackRefs(settings.Pool.Playback);
  settings.Pool.ProcessOutput = &POMaster;
  settings.Pool.ChannelFadePriority = &GlobalChannelFadePriority;
  // A plain pointer is handed over here, so ScenePartsFactory keeps ownership and has to outlive
  // the player.
  settings.Pool.Factory = ScenePartsFactory.get();
  settings.ChangeStateExternal = [this](int32_t page, int32_t index) { ChangeStateExternal(page, index); };
  // Time code comes from the show clocks' controller; the master tempo is RecalcBPM's.
  settings.TimecodeEnabled = [this] { return Clocks && Clocks->MTC && Clocks->MTC->Enabled(); };
  // The settings are moved into the window, so the local copy must not be read after this line.
  frmTimeline = std::make_unique<TfrmTimeline>(this, std::move(settings));
  if (Clocks && Clocks->MTC) {
    // The callbacks below keep this raw pointer into the window, so they must be cleared before
    // frmTimeline is destroyed.
    TTimelineController *player = &frmTimeline->Controller();
    Clocks->MTC->SetOnMTCTimelineNewFrame([player](uint32_t frame) { player->OnMTCTimelineNewFrame(frame); });
    Clocks->MTC->SetOnMTCTimelineChangeTrack(
        [player](int32_t data1, int32_t data2) { player->OnMTCTimelineChangeTrack(data1, data2); });
    // The new enabled value is dropped here; the player can get the current one through
    // TimecodeEnabled.
    Clocks->MTC->SetOnMTCTimelineChangeEnabled([player](bool) { player->OnMTCTimelineChangeEnabled(); });
  }
  // wStates is dereferenced unchecked, so the scenes must exist before this method runs.
  frmTimeline->Controller().SetRunPaused(wStates->RunPaused);
  // The timeline editor names tracks after the show's scenes and asks the scene picker.
  frmTimeline->States = wStates.get();
  frmTimeline->ChooseScene = [this] { return sceneChooser().Choose(); };
  frmTimeline->OnListsChanged = [this] {
    if (ShowFile)
      ShowFile->Modified = true;
  };
  frmTimeline->OnResetWindows = [this] {
    if (auto *action = findChild<QAction *>(QStringLiteral("mnuResetWindows")))
      action->trigger();
  };
  TextsLinks.ToolWindowTexts[twTimeline] = [this] {
    if (frmTimeline)
      frmTimeline->RefreshTexts();
  };
  // A timeline whose audio file is missing asks where it is; a chosen file is measured.
  TimelineLoadHooks().LocateFile = [this](QString &fileName) { return FileNotFoundLocateFile(fileName, this); };
  TimelineLoadHooks().NewPlayer = [] { return std::make_unique<TMP3Player>(); };
  note(QStringLiteral("create frmTimeline"));
}

// Nothing is checked for null here: the window, the output pipeline, the show file and the
// configuration must all exist by now.
void TfrmMain::attachTimelines() {
  OutputPipeline->SetSource(osTimeline, &frmTimeline->Controller().Source());
  FTimelinesSection = std::make_unique<TTimelinesShowSection>(frmTimeline->Controller());
  FTimelineListsSection = std::make_unique<TTimelineListsShowSection>(frmTimeline->Controller());
  ShowFile->SetSectionOwner("timelines", FTimelinesSection.get());
  ShowFile->SetSectionOwner("timelineslists", FTimelineListsSection.get());
  // The time-code button as the configuration left it.
  frmTimeline->btTimecode->setChecked(xml_config->Settings.TimecodeTimeline);
  // In Qt setChecked does not emit clicked, so the click handler is called by hand to act on the
  // restored state.
  frmTimeline->btTimecodeClick();
}

void TfrmMain::freeTimelines() {
  if (!frmTimeline)
    return;
  if (Clocks && Clocks->MTC) {
    Clocks->MTC->SetOnMTCTimelineNewFrame(nullptr);
    Clocks->MTC->SetOnMTCTimelineChangeTrack(nullptr);
    Clocks->MTC->SetOnMTCTimelineChangeEnabled(nullptr);
  }
  TextsLinks.ToolWindowTexts[twTimeline] = nullptr;
  // Assigning an empty value clears every load hook at once; LocateFile would otherwise keep a
  // pointer to this window.
  TimelineLoadHooks() = {};
  // The output pipeline lets go of the player's source while that source still exists.
  if (OutputPipeline)
    OutputPipeline->SetSource(osTimeline, nullptr);
  if (ShowFile) {
    ShowFile->SetSectionOwner("timelines", nullptr);
    ShowFile->SetSectionOwner("timelineslists", nullptr);
  }
  // The sections were built on the window's controller, so they go before it, and only after the
  // show file has dropped its pointers to them.
  FTimelinesSection.reset();
  FTimelineListsSection.reset();
  frmTimeline->Controller().StopTimeline();
  frmTimeline.reset();
  note(QStringLiteral("free frmTimeline"));
}

void TfrmMain::timelinesShowReplaced() {
  if (!frmTimeline)
    return;
  // The editor closes before the controller changes over, and the refresh comes last so that it
  // reads the state after the change.
  frmTimeline->CloseEditor();
  frmTimeline->Controller().ShowReplaced();
  frmTimeline->RefreshAll();
}

bool TfrmMain::TimelinesVisible() const { return frmTimeline && frmTimeline->isVisible(); }

bool TfrmMain::TimelineTimecodeDown() const { return frmTimeline && frmTimeline->btTimecode->isChecked(); }

// Qt counts a covered or minimised window as visible, so in that case the first click hides it.
void TfrmMain::mnuTimelineClick() {
  if (frmTimeline)
    frmTimeline->setVisible(!frmTimeline->isVisible());
}

void TfrmMain::OnActionTimeline(const QString &name) {
  if (!frmTimeline)
    return;
  OpenWindowForCommand(*this, frmTimeline.get());
  frmTimeline->StartTimeline(name);
}

void TfrmMain::OnActionTimelineList(const QString &name) {
  if (!frmTimeline)
    return;
  OpenWindowForCommand(*this, frmTimeline.get());
  frmTimeline->StartTimelineList(name);
}

void TfrmMain::OnActionTimelineOff() {
  if (frmTimeline)
    frmTimeline->btStopClick();
}

void TfrmMain::PlayTimelineById(int32_t id) {
  if (frmTimeline)
    frmTimeline->PlayById(id);
}

// Without a window the list is left as the caller passed it, not emptied.
void TfrmMain::TimelineGetNames(QStringList &list) {
  if (frmTimeline)
    frmTimeline->GetNames(list);
}

void TfrmMain::TimelineGetStatus(QStringList &list) {
  if (frmTimeline)
    frmTimeline->GetStatus(list);
}

// All four numbers share one type, so swapped arguments would still compile; the order is old
// page, old index, new page, new index.
void TfrmMain::TimelinesChangeScenePageIndex(int32_t oldPage, int32_t oldIndex, int32_t newPage, int32_t newIndex) {
  if (frmTimeline)
    frmTimeline->Controller().Timelines().ChangeScenePageIndex(oldPage, oldIndex, newPage, newIndex);
}
