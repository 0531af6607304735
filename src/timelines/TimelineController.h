#pragma once
// The timeline player. It owns the show's timelines and play lists, one audio player and a
// private pool of scene playbacks. While a timeline plays, the player timer (user-interface
// thread, every 1000 div CLOCK_TIME ms) reads the frame from the audio position (or, in time-code
// mode, from the last time-code frame) and applies it: a set record of the scene-control track
// asks the main window for a scene change, and every scene track's level becomes the level of a
// playback of its scene. The output cycle renders the pool as its timeline source.
//
// Threads: the output cycle renders the pool; the user-interface thread changes it. A new level
// for a scene already playing is a plain atomic store; taking a playback for a scene (which loads
// the scene, its wizards among them) and releasing one run inside the engine pause (RunPaused),
// so no tick walks a pool that is changing. Process allocates nothing while the scenes it plays
// stay the same.

#include "engine/OutputPipeline.h"
#include "extrafunctions/ExtraFunctionTimelineNames.h"
#include "scenes/SceneParts.h"
#include "scenes/classPlaybackController.h"
#include "timelines/Timeline.h"
#include "timelines/TimelineList.h"

#include <QStringList>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class IAudioPlayer;
class QTimer;
class TState;

struct TTimelineControllerSettings {
  TPlaybackControllerRefs Pool;
  // The main window's scene change for the scene-control track.
  std::function<void(int32_t page, int32_t index)> ChangeStateExternal;
  // Whether the time-code controller is enabled; unset: time code never is.
  std::function<bool()> TimecodeEnabled;
  // Forces the master tempo when a timeline with a tempo starts; unset: RecalcBPM.
  std::function<void(int32_t bpm, int32_t division)> SetMasterBPM;
  // The audio player; null: a TMP3Player.
  std::unique_ptr<IAudioPlayer> Player;
};

class TTimelineController : public ITimelineNames {
public:
  explicit TTimelineController(TTimelineControllerSettings settings);
  ~TTimelineController();
  TTimelineController(const TTimelineController &) = delete;
  TTimelineController &operator=(const TTimelineController &) = delete;

  // The engine pause of the main window, for structural changes of the pool.
  void SetRunPaused(TRunPaused runPaused);

  TTimelines &Timelines() { return FTimelines; }
  TTimelineLists &TimelineLists() { return FTimelineLists; }
  // The names the extra functions' timeline frame offers.
  void FillTimelineNames(QStringList &timelines, QStringList &lists) const override {
    FTimelines.FillStringList(timelines, QString());
    FTimelineLists.FillStringList(lists, QString());
  }
  IAudioPlayer &Player() { return *FMP3Player; }
  TPlaybackController &Pool() { return *FPlaybackController; }
  // The output cycle's side: renders the pool into POMaster.
  IOutputSource &Source();

  void PlayTimeline(TTimeline *timeline);
  void PauseTimeline();
  void StopTimeline();
  void ReloadAudio(TTimeline *timeline);
  void StartPlayingList(TTimelineList *list, int position);
  bool GetIsReadyForPlay() const;
  // Applies one frame of the timeline (allocates nothing).
  void Process(TTimeline *timeline, int32_t frame);
  // One tick of the player timer.
  void OnTimerPlayerTimer();

  // Time code (the time-code controller calls these).
  void OnMTCTimelineNewFrame(uint32_t frame) { FLastMTCFrame = frame; }
  void OnMTCTimelineChangeTrack(int32_t data1, int32_t data2);
  void OnMTCTimelineChangeEnabled();
  bool TimecodeMode() const;

  // Web remote texts (JSON).
  void GetNames(QStringList &list) const;
  void GetStatus(QStringList &list) const;

  // The scenes of the pool: a scene about to be freed, the show replaced, a reload after scenes
  // or extra functions changed. Each runs inside the engine pause.
  void ForgetScene(const TState *scene);
  void ShowReplaced();
  // The LED-panel arrays of every buffer it (and what it plays) merges take the show's fixture
  // count; inside the engine pause in which fixtures join or leave, so that no cycle resizes one.
  void SizeLedPanelArrays(int deviceCount);
  void ReloadAll();
  // A track of `timeline` was removed or now plays another scene: the playback of its old scene
  // ends, unless the timeline plays elsewhere than here or another of its tracks plays that scene.
  void ReleaseTrackScene(const TTimeline *timeline, int32_t page, int32_t index);

  TTimeline *CurrentTimeline() const { return FCurrentTimeline; }
  const QString &PlayerTimeAsString() const { return FPlayerTimeAsString; }
  bool IsPaused() const { return FIsPaused; }
  bool IsPlaying() const { return FIsPlaying; }
  int32_t PlayingPosition() const { return FPlayingPosition; }
  bool IsPlayingList() const { return FIsPlayingList; }
  int CurrentListIndex() const { return FCurrentListIndex; }
  TTimelineList *CurrentList() const { return FCurrentList; }
  bool Editing() const { return FEditing; }
  bool MTCEnabled() const { return FMTCEnabled; }
  void SetEditing(bool v) { FEditing = v; }
  void SetMTCEnabled(bool v) { FMTCEnabled = v; }

  std::function<void(int32_t &frame)> OnChangeTime;
  std::function<void()> OnAutoStop;
  std::function<void()> OnPlay;
  std::function<void()> OnStopTimelineList;
  std::function<void(int32_t data1, int32_t data2)> OnChangeTrack;

private:
  class TSource;
  void releaseAll();
  void changeScene(int32_t frame, const TTimelineControlTrackRecord &r);

  TTimelineControllerSettings FSettings;
  TTimelines FTimelines;
  TTimelineLists FTimelineLists;
  std::unique_ptr<TPlaybackController> FPlaybackController;
  std::unique_ptr<TSource> FSource;
  std::unique_ptr<IAudioPlayer> FMP3Player;
  std::unique_ptr<QTimer> FTimerPlayer;
  TRunPaused RunPaused;
  TTimeline *FCurrentTimeline = nullptr;
  QString FPlayerTimeAsString;
  int32_t FLastChangeSceneFrame = 0;
  bool FIsPaused = false;
  bool FIsPlaying = false;
  int32_t FPlayingPosition = 0;
  bool FIsPlayingList = false;
  int FCurrentListIndex = -1;
  TTimelineList *FCurrentList = nullptr;
  uint32_t FLastMTCFrame = 0;
  bool FEditing = false;
  bool FMTCEnabled = false;
};

