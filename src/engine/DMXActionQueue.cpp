#include "engine/DMXActionQueue.h"

#include <exception>

#include <QLoggingCategory>
#include <QMetaObject>

Q_LOGGING_CATEGORY(lcDMXAction, "veltrano.dmxinput")

TDMXActionQueue::TDMXActionQueue() {
  for (auto &q : FQueued)
    q.store(false, std::memory_order_relaxed);
  for (auto &l : FLevels)
    l.store(0, std::memory_order_relaxed);
  FBindings.reserve(16);
}

void TDMXActionQueue::Changed(int32_t channel, uint8_t level) {
  if (channel < 1 || channel > CHANNEL_COUNT_INPUT_CONST)
    return;
  FLevels[channel].store(level, std::memory_order_relaxed);
  if (FQueued[channel].exchange(true, std::memory_order_acq_rel))
    return;  // queued already: the drain will read the new level
  const uint32_t head = FHead.load(std::memory_order_relaxed);
  // Each channel is queued at most once, plus one being removed: the ring cannot overflow.
  FRing[head & (kCapacity - 1)] = static_cast<int16_t>(channel);
  FHead.store(head + 1, std::memory_order_release);
}

bool TDMXActionQueue::IsEmpty() const {
  return FHead.load(std::memory_order_acquire) == FTail.load(std::memory_order_acquire);
}

int TDMXActionQueue::Count() const {
  return static_cast<int>(FHead.load(std::memory_order_acquire) - FTail.load(std::memory_order_acquire));
}

bool TDMXActionQueue::PopFront(int32_t &channel, uint8_t &level) {
  const uint32_t tail = FTail.load(std::memory_order_relaxed);
  if (tail == FHead.load(std::memory_order_acquire))
    return false;
  channel = FRing[tail & (kCapacity - 1)];
  // Unmark before reading the level: a change after this point queues the channel again, a
  // change before it is in the level read below.
  FQueued[channel].store(false, std::memory_order_seq_cst);
  level = FLevels[channel].load(std::memory_order_seq_cst);
  FTail.store(tail + 1, std::memory_order_release);
  return true;
}

uint8_t TDMXActionQueue::Level(int32_t channel) const {
  if (channel < 1 || channel > CHANNEL_COUNT_INPUT_CONST)
    return 0;
  return FLevels[channel].load(std::memory_order_relaxed);
}

bool TDMXActionQueue::ProcessDMXActionBuffer(IDMXActionTarget &target) {
  int32_t n;
  uint8_t level;
  while (PopFront(n, level)) {
    FBindings.clear();
    try {
      target.doAction(static_cast<uint16_t>(n), level, false);
      target.GetDMXActions(n, FBindings);
      for (const TDMXBinding &b : FBindings) {
        if (b.Data != n)
          continue;
        switch (b.ActionType) {
        case TDMXBindingKinds::amdSceneMainDMX:
          target.ChangeStateExternal(b.Page, b.Index);
          break;
        case TDMXBindingKinds::amdExtraFunctionCueDMX:
          if (level >= 127)
            target.ActivateByValue(b.Page, b.Index);
          else
            target.DeActivateByValue(b.Page, b.Index);
          break;
        case TDMXBindingKinds::amdScenePlaybackDMX:
          target.ActivatePlayback(b.Page, b.Index, level, false);
          break;
        case TDMXBindingKinds::amdFreeFormDMX:
          if (b.Page >= 0 && b.Page < 8)
            target.FreeFormExternalDMX(b.Page, b.Index, level);
          break;
        default:
          break;
        }
      }
    } catch (const std::exception &e) {
      qCWarning(lcDMXAction) << "DMX input action of channel" << n << "failed:" << e.what();
      FBindings.clear();
      return false;
    } catch (...) {
      qCWarning(lcDMXAction) << "DMX input action of channel" << n << "failed";
      FBindings.clear();
      return false;
    }
    FBindings.clear();
  }
  return true;
}

TDMXActionDrain::TDMXActionDrain(TDMXActionQueue &queue, IDMXActionTarget *target)
    : FQueue(queue), FTarget(target) {
  FTimer.setSingleShot(true);
  FTimer.setInterval(5);
  QObject::connect(&FTimer, &QTimer::timeout, [this] { tmrProcessDMXTimer(); });
}

TDMXActionDrain::~TDMXActionDrain() { FTimer.stop(); }

void TDMXActionDrain::WakeUp() {
  if (FWakePending.exchange(true))
    return;
  // Posted to the timer's thread: a QTimer is started only on the thread it lives in. A call by
  // name: Qt makes and reads the event itself, with nothing captured that another thread reads.
  QMetaObject::invokeMethod(&FTimer, "start", Qt::QueuedConnection);
}

void TDMXActionDrain::tmrProcessDMXTimer() {
  FTimer.stop();
  FWakePending.store(false);
  if (!FTarget)
    return;
  if (!FQueue.ProcessDMXActionBuffer(*FTarget) && !FQueue.IsEmpty())
    WakeUp();  // what stayed queued behind a failed action is drained next time
}
