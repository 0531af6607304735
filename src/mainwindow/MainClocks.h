#pragma once
// The main window's side of the show clocks: the scheduler with its eleven operations bound to
// the window's handlers, the time-code controller feeding the timeline player and the scene-list
// window, the audio companion's beat detector in the receiver's packet hook, the tap tempo, the
// show-file sections "scheduler" and "timecodeconfig", and the window's buttons and menu items
// (btScheduler, btTC, btBeat, mnuTimecode, mnuReconectarMidi).
//
// User-interface thread, except the beat detector (listener thread).

#include <memory>

#include "clocks/TonwellBeat.h"
#include "scenes/frSceneList.h"

class ILocalClock;
class TfrmMain;
class TMTCController;
class TScheduler;
class TShowFile;
class TShowSectionOwner;
class TTimecodeConfig;
struct TShowRootValues;

class TMainClocks {
public:
  explicit TMainClocks(TfrmMain &main);
  ~TMainClocks();
  TMainClocks(const TMainClocks &) = delete;
  TMainClocks &operator=(const TMainClocks &) = delete;

  // At the time-code controller's place in the creation order.
  void CreateTimecode();
  // At the scheduler's place: created running, its operations bound.
  void CreateScheduler();
  // The beat detector hooked into the audio companion's receiver (after both exist).
  void HookTonwell();
  void UnhookTonwell();
  void AttachShowFile(TShowFile &file);
  void DetachShowFile(TShowFile &file);
  // After a show was opened (loaded: read from a file) or made new.
  void ShowReplaced(bool loaded);
  void TakeShowValues(TShowRootValues &values) const;
  // The shutdown: the scheduler holds, time code stops following and its input closes.
  void Stop();
  void FreeTimecode();
  void FreeScheduler();

  // Pauses nest: the scheduler's clock runs again when the outermost pause ends (a scene recalled
  // during a USB export or the patch window does not start it under them).
  void SchedulerPause();
  void SchedulerResume();
  // The buttons: scheduler on/off, time code on/off, a tap; messages 1126 and 1127 toggle.
  void btSchedulerClick(bool down);
  void btTCClick(bool down);
  void btBeatClick();
  void ToggleScheduler();
  void ToggleTimecode();
  // The menu: the time-code window; reconnecting MIDI (message 1051 too).
  void mnuTimecodeClick();
  // Action > Scheduler and the scheduler panel: the scheduler window, modal, over the live rules
  // (only while the timelines window exists); afterwards the buttons follow the enabled state.
  void SchedulerSetup();
  void mnuReconectarMidiClick();

  // The scene-list window's view of the time-code controller (lives as long as this object).
  ISceneListTimeCode &SceneListTimeCode();

  std::unique_ptr<TMTCController> MTC;
  std::unique_ptr<TScheduler> Scheduler;
  TTonwellBeatDetector Beat;

private:
  class TSceneListTimeCode;
  void setButton(const char *name, bool down);

  TfrmMain &FMain;
  int FSchedulerPauses = 0;
  std::unique_ptr<TSceneListTimeCode> FSceneListTimeCode;
  std::unique_ptr<TShowSectionOwner> FSchedulerSection, FTimecodeSection;
};
