#pragma once
// The edit-DMX source: the output of the scene selected in the main window, with its wizards,
// pads, extra functions and hand-set levels. It renders into POEditDMX every cycle; in Program
// mode it is merged into POMaster, crossfading from the previous scene after a scene change.
// It also paces the automatic scene chase.
//
// Render runs on the timer thread; the controls are atomics that the user-interface thread
// writes. A scene change holds processing off while it loads the scene and sets SceneChanged
// before it lets processing run again.

#include <atomic>
#include <cstdint>

#include "engine/OutputPipeline.h"

class IEngineDevices;

// The parts of other subsystems the source runs, each at its place; a source given no parts (an
// engine run without the windows) runs none of them.
class IEditDMXParts {
public:
  virtual ~IEditDMXParts() = default;
  // The wizard controller (not for a playback, level 255).
  virtual void ExecuteWizards(bool /*audio*/, bool /*ledFrameBlackout*/) {}
  // The pads, when they exist and one is active (they write into POEditDMXManual).
  virtual void ExecutePads(bool /*audio*/) {}
  // The selected scene's extra functions, when it has any, into the edit-DMX buffer.
  virtual void ExecuteSceneExtraFunctions(TProcessOutput & /*editDMX*/, bool /*audio*/, bool /*blackout*/) {}
  // The wizard constructor's temporary extra functions, into the edit-DMX buffer.
  virtual void ExecuteWizardConstructor(TProcessOutput & /*editDMX*/, bool /*audio*/, bool /*blackout*/) {}
  // Enables the next-scene timer of the main window (called on the timer thread: post it).
  virtual void RequestNextScene() {}
};

class TEditDMXSource final : public IOutputSource {
public:
  static constexpr int32_t FADE_FADER_MAX = 90;
  static constexpr int32_t CHASE_FADER_MIN = 1;
  static constexpr int32_t CHASE_FADER_MAX = 120;
  // One step of the chase fader, in milliseconds (125 cycles of the default 40 ms period).
  static constexpr int32_t CHASE_STEP_MS = 125 * 40;

  explicit TEditDMXSource(IEngineDevices *devices, IEditDMXParts *parts = nullptr);

  void SetParts(IEditDMXParts *parts);
  void SetDevices(IEngineDevices *devices) { FDevices = devices; }

  // ProcessDMX_EditDMX.
  void Render(TSourceContext &ctx) override;

  // Controls (user-interface thread).
  std::atomic<bool> SceneChanged{false};
  std::atomic<bool> sceneFadeButton{false};
  std::atomic<int32_t> fadeFaderLevel{0};  // 0..90 (maximum - position)
  std::atomic<bool> programButton{false};
  std::atomic<bool> chaseButton{false};
  std::atomic<int32_t> chaseFaderPosition{CHASE_FADER_MIN};  // 1 = follow the beat
  std::atomic<int32_t> FTempExtraFunctionEditDMXWizardSelectionCount{0};
  // Restarts the chase timing or ends a running crossfade on the next cycle (switching the chase
  // or the crossfade); the counters themselves belong to the cycle.
  std::atomic<bool> ResetChaseTime{false};
  std::atomic<bool> ResetFadeSteps{false};
  // Clears the whole edit-DMX buffer (every channel and LED-panel colour) at the start of the next
  // cycle: the buffer is the cycle's, which the user-interface thread never writes.
  std::atomic<bool> ResetEditDMX{false};

  // Counters (timer thread).
  int32_t FadeCurrentStep = 0;
  int32_t FadeTotalSteps = 0;
  bool changedSceneWithAudio = false;
  // Time since the last timed chase step, in milliseconds of output period, so that the chase
  // keeps its pace at every period.
  int32_t SceneTimeCount = 0;

private:
  IEngineDevices *FDevices;
  IEditDMXParts *FParts;
};
