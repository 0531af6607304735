/*
 * Drives a running timeline from a timer: each tick takes a frame number from the audio player or
 * the last time-code frame, applies it through Process and then decides whether the timeline has
 * ended. PlayTimeline runs the first tick itself, and a tick that finds the end may call
 * StopTimeline or StartPlayingList, which calls PlayTimeline again. Play state can therefore
 * change beneath a caller, so flags are set before these calls and FCurrentTimeline is tested
 * after them. Levels go into the pool of playbacks, which TSource renders for the output cycle.
 */
#include "timelines/TimelineController.h"

#include "platform/Rtl.h"

#include "engine/BPM.h"
#include "model/DMXPublic.h"
#include "scenes/classState.h"
#include "timelines/MP3Player.h"

#include <QTimer>
#include <algorithm>

// ---------------------------------------------------------------------------------------------
// The output cycle's timeline source

class TTimelineController::TSource final : public IOutputSource {
public:
  explicit TSource(TTimelineController &owner) : FOwner(owner) {}
  // Only the master context gets the pool; for the others this source adds nothing.
  void Render(TSourceContext &ctx) override {
    if (ctx.master)
      FOwner.FPlaybackController->Execute(0, ctx.audio, ctx.blackout);
  }

private:
  TTimelineController &FOwner;
};

// ---------------------------------------------------------------------------------------------


TTimelineController::TTimelineController(TTimelineControllerSettings settings) : FSettings(std::move(settings)) {
  FPlaybackController = std::make_unique<TPlaybackController>(FSettings.Pool);
  FSource = std::make_unique<TSource>(*this);
  // The player moves out of the settings, so FSettings.Player is null from here on and FMP3Player
  // is the one to use.
  FMP3Player = std::move(FSettings.Player);
  if (!FMP3Player)
    FMP3Player = std::make_unique<TMP3Player>();
  FTimerPlayer = std::make_unique<QTimer>();
  // The inner max prevents a division by zero and the outer one keeps the interval at 1 ms or
  // more; a CLOCK_TIME of 40 gives 25 ms.
  FTimerPlayer->setInterval(std::max(1000 / std::max(CLOCK_TIME.load(), 1), 1));
  QObject::connect(FTimerPlayer.get(), &QTimer::timeout, [this] { OnTimerPlayerTimer(); });
}

// The timer's handler captures this, so ticks end before the members are destroyed.
TTimelineController::~TTimelineController() { FTimerPlayer->stop(); }

IOutputSource &TTimelineController::Source() { return *FSource; }

// Editing switches time code off here, so an edited timeline follows the audio player even with
// time code enabled.
bool TTimelineController::TimecodeMode() const {
  return FSettings.TimecodeEnabled && FSettings.TimecodeEnabled() && FMTCEnabled && !FEditing;
}

void TTimelineController::SetRunPaused(TRunPaused runPaused) {
  // Copied first, since the next line moves the argument into the pool.
  RunPaused = runPaused;
  FPlaybackController->RunPaused = std::move(runPaused);
}

void TTimelineController::releaseAll() { FPlaybackController->ReleaseAll(); }

// Resumes when paused and given the paused timeline, null or one not in the list; otherwise a
// timeline from the list starts afresh.
void TTimelineController::PlayTimeline(TTimeline *timeline) {
  const bool known = timeline && FTimelines.Contains(timeline);
  if (FIsPaused && (timeline == FCurrentTimeline || !known)) {
    if (!TimecodeMode())
      FMP3Player->Play();
  } else if (known) {
    // Another timeline while one is paused: the paused one ends here, the new one starts.
    if (FIsPaused)
      FMP3Player->Stop();
    FIsPaused = false;
    releaseAll();
    FCurrentTimeline = timeline;
    if (timeline->ForceMasterBPM()) {
      const int32_t division = std::clamp(timeline->BPMDiv(), 0, 32);
      if (FSettings.SetMasterBPM)
        FSettings.SetMasterBPM(timeline->BPM(), division);
      else
        RecalcBPM(timeline->BPM(), division);
    }
    if (!TimecodeMode()) {
      ReloadAudio(timeline);
      // The player must run before the tick below: a tick that finds it silent and not paused
      // takes the timeline as ended.
      FMP3Player->Play();
    }
    FTimerPlayer->start();
    // Applies the first frame at once instead of one interval later.
    OnTimerPlayerTimer();
    if (!FCurrentTimeline)
      return;  // the first tick ended it already (the audio does not play)
  }
  FIsPaused = false;
  FIsPlaying = true;
  if (OnPlay && FCurrentTimeline)
    OnPlay();
}

void TTimelineController::PauseTimeline() {
  FMP3Player->Pause();
  // The timer keeps running during a pause; this flag stops its ticks from taking the silent
  // player for the end of the audio.
  FIsPaused = true;
  FIsPlaying = false;
}

// Also forgets the play list, so code that continues a list must set the list fields after this
// call.
void TTimelineController::StopTimeline() {
  FIsPlayingList = false;
  FCurrentListIndex = -1;
  FCurrentList = nullptr;
  FIsPlaying = false;
  FIsPaused = false;
  FMP3Player->Stop();
  FCurrentTimeline = nullptr;
  FTimerPlayer->stop();
  releaseAll();
}

void TTimelineController::ReloadAudio(TTimeline *timeline) {
  if (timeline)
    FMP3Player->SetFilename(timeline->AudioFile());
}

void TTimelineController::StartPlayingList(TTimelineList *list, int position) {
  // No frame is -1, so a scene change left over from the previous timeline cannot suppress one at
  // the same frame of the next.
  FLastChangeSceneFrame = -1;
  if (!list || list->Count() == 0) {
    StopTimeline();
    if (OnStopTimelineList)
      OnStopTimelineList();
    return;
  }
  StopTimeline();
  // One before the wanted entry, because the loop increments first: position 0 starts from -1 and
  // looks at entry 0.
  FCurrentListIndex = position - 1;
  FCurrentList = list;
  TTimeline *found = nullptr;
  while (!found) {
    ++FCurrentListIndex;
    if (FCurrentListIndex >= list->Count())
      break;
    // Names that match no timeline are skipped; running past the last entry ends the list without
    // wrapping round.
    found = FTimelines.FindByName(list->Items[FCurrentListIndex]);
  }
  if (found) {
    // Set before PlayTimeline, whose first tick may already end the timeline and must then go on
    // to the next entry.
    FIsPlayingList = true;
    PlayTimeline(found);
  } else {
    StopTimeline();
    if (OnStopTimelineList)
      OnStopTimelineList();
  }
}

bool TTimelineController::GetIsReadyForPlay() const { return FTimerPlayer->isActive(); }

void TTimelineController::OnTimerPlayerTimer() {
  TTimeline *timeline = FCurrentTimeline;
  if (!timeline) {
    StopTimeline();
    if (OnAutoStop)
      OnAutoStop();
    return;
  }
  const int32_t fc = timeline->GetFrameCount();
  const bool timecode = TimecodeMode();
  bool playing = false;
  // In time-code mode the player is not asked and playing stays false.
  int32_t i = timecode ? static_cast<int32_t>(FLastMTCFrame) : FMP3Player->GetCurrentFrame(playing);
  FPlayingPosition = i;
  // Unlike TimecodeMode this ignores editing, so with time code enabled an edited timeline is
  // applied at the player's position even while the player is silent.
  const bool timecodeFollowed = FSettings.TimecodeEnabled && FSettings.TimecodeEnabled() && FMTCEnabled;
  if (timecodeFollowed || playing) {
    FPlayerTimeAsString = TimelineTimeText(i);
    Process(timeline, i);
    if (OnChangeTime)
      OnChangeTime(i);
  }
  // Time code never ends a timeline here, nor does one of 0 or 1 frames end itself. With 750
  // frames the end is frame 749, or earlier if the audio stops without a pause.
  if (!timecode && fc > 1 && (i >= fc - 1 || (!playing && !FIsPaused))) {
    if (OnAutoStop)
      OnAutoStop();
    if (FIsPlayingList)
      StartPlayingList(FCurrentList, FCurrentListIndex + 1);
    else
      StopTimeline();
  }
}

void TTimelineController::changeScene(int32_t frame, const TTimelineControlTrackRecord &r) {
  // A record with 255 in either field asks for nothing and leaves FLastChangeSceneFrame as it was.
  if (r.ScenePage != 255 && r.SceneIndex != 255) {
    if (FSettings.ChangeStateExternal)
      FSettings.ChangeStateExternal(r.ScenePage, r.SceneIndex);
    FLastChangeSceneFrame = frame;
  }
}

void TTimelineController::Process(TTimeline *timeline, int32_t frame) {
  if (!timeline || frame < 0)
    return;
  const auto &control = timeline->FSceneControlTrack.Frames;
  if (frame < static_cast<int32_t>(control.size())) {
    const TTimelineControlTrackRecord &r = control[static_cast<size_t>(frame)];
    if (r.InUse) {
      changeScene(frame, r);
    } else {
      // Frames the timer stepped over: the nearest set record of the last four not yet applied.
      for (int32_t f = frame - 1; f >= std::max(frame - 4, 0); --f) {
        const TTimelineControlTrackRecord &back = control[static_cast<size_t>(f)];
        // If ticks read 99 and then 102, a record at 100 is found here and applied; at 103 it is
        // found again but skipped, being the last one applied.
        if (back.InUse && f != FLastChangeSceneFrame) {
          changeScene(f, back);
          break;
        }
      }
    }
  }
  // Every tick asks again, so a scene refused while no playback was free gets one as soon as one
  // is; the same level again changes nothing.
  TPlaybackController &pool = *FPlaybackController;
  for (int t = 0; t < timeline->Count(); ++t) {
    // A track hidden while editing is sent level 0. A track shorter than the frame sends nothing,
    // so its scene keeps its last level. Percent becomes 0..255 in whole numbers: 50 gives 127 and
    // 100 gives 255.
    const TTimelineTrack &track = *timeline->Track(t);
    if (FEditing && !track.Visible())
      pool.ChangePlaybackSceneByIndex(track.ScenePage(), track.SceneIndex(), 0);
    else if (frame < track.GetFrameCount())
      pool.ChangePlaybackSceneByIndex(track.ScenePage(), track.SceneIndex(),
                                      track.Frames[static_cast<size_t>(frame)] * 255 / 100);
  }
}

void TTimelineController::OnMTCTimelineChangeTrack(int32_t data1, int32_t data2) {
  if (OnChangeTrack)
    OnChangeTrack(data1, data2);
}

void TTimelineController::OnMTCTimelineChangeEnabled() {
  // TimecodeMode reads FMTCEnabled, so SetMTCEnabled has to come before this call.
  if (TimecodeMode() && OnStopTimelineList) {
    StopTimeline();
    OnStopTimelineList();
  }
}

void TTimelineController::GetNames(QStringList &list) const {
  for (int i = 0; i < FTimelines.Count(); ++i) {
    const TTimeline *t = FTimelines.Item(i);
    // The id is the position in the list and shifts when an earlier timeline is removed. Name and
    // length go into one arg call, so a "%3" inside a name is not replaced.
    list << QStringLiteral("{\"id\":\"%1\", \"name\": \"%2\", \"length\": \"%3\"}")
                .arg(i)
                .arg(JsonEscaped(t->Name()), TimelineTimeText(t->GetFrameCount()));
  }
}

void TTimelineController::GetStatus(QStringList &list) const {
  // A paused timeline is reported as stopped, because pausing clears FIsPlaying.
  if (FIsPlaying && FCurrentTimeline)
    list << QStringLiteral("{\"status\": \"playing\", \"name\": \"%1\", \"position\": \"%2\"}")
                .arg(JsonEscaped(FCurrentTimeline->Name()), TimelineTimeText(FPlayingPosition));
  else
    list << QStringLiteral("{\"status\": \"stopped\"}");
}

void TTimelineController::ForgetScene(const TState *scene) { FPlaybackController->ForgetScene(scene); }

void TTimelineController::ShowReplaced() {
  // Comes first to drop the pointers to the current timeline and list and to stop the ticks before
  // the playbacks are cleared.
  StopTimeline();
  FPlaybackController->SoloOff();
  FPlaybackController->ReleaseAll();
  FPlaybackController->ClearAllPlaybacks();
}

void TTimelineController::ReloadAll() { FPlaybackController->ReloadAll(); }

void TTimelineController::SizeLedPanelArrays(int deviceCount) { FPlaybackController->SizeLedPanelArrays(deviceCount); }

void TTimelineController::ReleaseTrackScene(const TTimeline *timeline, int32_t page, int32_t index) {
  // Process addresses only the tracks the timeline has now, so nothing else would ever lower the
  // old scene: it would stay lit until Stop.
  if (!timeline || timeline != FCurrentTimeline)
    return;
  for (int t = 0; t < timeline->Count(); ++t)
    if (timeline->Track(t)->ScenePage() == page && timeline->Track(t)->SceneIndex() == index)
      return;
  FPlaybackController->ChangePlaybackSceneByIndex(page, index, 0);
}
