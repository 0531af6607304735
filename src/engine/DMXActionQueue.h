#pragma once
// The DMX-input action queue: the output tick notes which input channels changed, the
// user-interface thread runs what those channels are bound to (scenes, cues, playbacks,
// free-form controls, action codes).
//
// One producer (the timer thread) and one consumer (the user-interface thread), no lock: a ring
// of channel numbers plus one "queued" flag per channel, so a channel is queued at most once
// however often it changes before it is drained. The level handed to the actions is the one
// the last scan saw when the entry is drained, kept here in an atomic per channel so that the
// user-interface thread never reads the scanner's own copy.

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include <QTimer>

#include "model/DMXPublic.h"

// One binding of an input channel, as the controller bindings hold it.
struct TDMXBinding {
  int32_t Data = 0;  // input channel 1..8,192
  int32_t Page = 0;
  int32_t Index = 0;
  int32_t ActionType = 0;
};

// The kinds of binding the drain runs itself (numbers of the binding kinds).
struct TDMXBindingKinds {
  static constexpr int32_t amdSceneMainDMX = 4;
  static constexpr int32_t amdExtraFunctionCueDMX = 6;
  static constexpr int32_t amdScenePlaybackDMX = 7;
  static constexpr int32_t amdFreeFormDMX = 9;
};

// What the drain needs of the show: the DMX action list and the windows the bindings drive.
// Everything here is called on the user-interface thread.
class IDMXActionTarget {
public:
  virtual ~IDMXActionTarget() = default;
  // Runs the action codes bound to the channel (the DMX action list's doAction).
  virtual void doAction(uint16_t channel, int32_t level, bool flag) = 0;
  // Appends the bindings whose Data is the channel (GetDMXActions).
  virtual void GetDMXActions(int32_t channel, std::vector<TDMXBinding> &out) = 0;
  virtual void ChangeStateExternal(int32_t page, int32_t index) = 0;
  virtual void ActivateByValue(int32_t page, int32_t index) = 0;
  virtual void DeActivateByValue(int32_t page, int32_t index) = 0;
  virtual void ActivatePlayback(int32_t page, int32_t index, int32_t level, bool flag) = 0;
  virtual void FreeFormExternalDMX(int32_t panel, int32_t index, int32_t level) = 0;
};

class TDMXActionQueue {
public:
  TDMXActionQueue();
  TDMXActionQueue(const TDMXActionQueue &) = delete;
  TDMXActionQueue &operator=(const TDMXActionQueue &) = delete;

  // Timer thread: records the channel's new level and queues the channel unless it is queued
  // already. Channels outside 1..8,192 are ignored.
  void Changed(int32_t channel, uint8_t level);
  // Either thread.
  bool IsEmpty() const;
  int Count() const;

  // User-interface thread: removes the first entry; false when the queue is empty. The level is
  // the latest one recorded for the channel.
  bool PopFront(int32_t &channel, uint8_t &level);

  // User-interface thread: drains the queue into the show's bindings (ProcessDMXActionBuffer).
  // An action that throws ends this drain: its entry is gone, the rest stays queued and is
  // drained at the next wake-up. Returns false when a drain was ended that way.
  bool ProcessDMXActionBuffer(IDMXActionTarget &target);

  // Latest recorded level of a channel (1..8,192; 0 outside).
  uint8_t Level(int32_t channel) const;

private:
  static constexpr int kCapacity = 2 * CHANNEL_COUNT_INPUT_CONST;  // a power of two
  std::array<int16_t, kCapacity> FRing{};
  std::atomic<uint32_t> FHead{0};  // written by the producer
  std::atomic<uint32_t> FTail{0};  // written by the consumer
  std::array<std::atomic<bool>, CHANNEL_COUNT_INPUT_CONST + 1> FQueued{};
  std::array<std::atomic<uint8_t>, CHANNEL_COUNT_INPUT_CONST + 1> FLevels{};
  std::vector<TDMXBinding> FBindings;  // the temporary list of one entry, reused
};

// The user-interface side of the queue (tmrProcessDMX): a 5 ms single-shot timer on the thread
// that creates this object. WakeUp may be called from any thread; it starts the timer once per
// burst of calls, and the timer's handler drains the queue into the target.
class TDMXActionDrain {
public:
  TDMXActionDrain(TDMXActionQueue &queue, IDMXActionTarget *target);
  ~TDMXActionDrain();
  void SetTarget(IDMXActionTarget *target) { FTarget = target; }
  void WakeUp();
  // tmrProcessDMXTimer: stops the timer, drains.
  void tmrProcessDMXTimer();
  QTimer &Timer() { return FTimer; }

private:
  TDMXActionQueue &FQueue;
  IDMXActionTarget *FTarget;
  QTimer FTimer;
  std::atomic<bool> FWakePending{false};
};
