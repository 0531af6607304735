#include "engine/EnginePause.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include <QLoggingCategory>

#include "engine/OutputCycle.h"
#include "model/ChannelProcessing.h"
#include "model/DMXPublic.h"
#include "model/ManualLevelQueue.h"
#include "platform/Futex.h"

Q_LOGGING_CATEGORY(lcEnginePause, "veltrano.output.pause")

namespace {
thread_local bool tInsideTick = false;
// The engine pauses the calling thread holds (taken outside a tick).
thread_local int tHeldDepth = 0;
std::atomic<TEnginePause::THeldObserver> gHeldObserver{nullptr};
std::atomic<TEnginePause::TQuiesceHook> gQuiesceHook{nullptr};
}  // namespace

void TEnginePause::SetHeldObserver(THeldObserver observer) { gHeldObserver.store(observer); }

void TEnginePause::SetQuiesceHook(TQuiesceHook hook) { gQuiesceHook.store(hook); }

bool TEnginePause::InsideTick() { return tInsideTick; }

bool TEnginePause::HeldHere() { return tHeldDepth > 0; }

TOutputTickScope::TOutputTickScope() : FOuter(tInsideTick) { tInsideTick = true; }

TOutputTickScope::~TOutputTickScope() { tInsideTick = FOuter; }

TEnginePause::TEnginePause(TOutputCycle &cycle, int timeoutMs)
    : FFlag(cycle.FCanProcessDMX), FInert(tInsideTick), FHeld(!FInert) {
  if (FInert)
    return;
  ++tHeldDepth;
  FPrevious = FFlag.exchange(false);
  // The tick takes doingBaseTime before it reads the processing flag, and we clear the flag
  // before we read doingBaseTime (both sequentially consistent): either the tick sees the
  // flag clear, or we see it running and wait for it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (doingBaseTime.load()) {
    if (std::chrono::steady_clock::now() >= deadline) {
      FAcquired = false;
      qCWarning(lcEnginePause) << "an output tick did not finish within" << timeoutMs << "ms";
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  // Hand-set levels still queued for the tick are older than anything written inside the pause:
  // they land first, so a write made here is not overtaken by the next tick's queue.
  if (FAcquired)
    ManualLevelQueue().ApplyTo(POEditDMXManual);
  if (tHeldDepth == 1)
    if (const TQuiesceHook quiesce = gQuiesceHook.load(std::memory_order_acquire))
      quiesce();
  if (gHeldObserver.load(std::memory_order_relaxed)) {
    FHeldFromCpuNs = ThreadCpuNowNs();
    FHeldFrom = std::chrono::steady_clock::now();
  }
}

TEnginePause::~TEnginePause() {
  if (FInert)
    return;
  --tHeldDepth;
  // This thread may have written the hand-set levels straight while it held the ticks: the copy
  // the windows read is older than the buffer until the next cycle publishes.
  if (tHeldDepth == 0)
    ManualLevelQueue().NotePauseEnd();
  if (FHeldFromCpuNs < 0) {
    FFlag.store(FPrevious);
    return;
  }
  const std::chrono::nanoseconds cpu(ThreadCpuNowNs() - FHeldFromCpuNs);
  const auto wall = std::chrono::steady_clock::now() - FHeldFrom;
  FFlag.store(FPrevious);
  // Told after the flag is restored: the observer's own work holds no tick.
  if (const THeldObserver observer = gHeldObserver.load(std::memory_order_relaxed))
    observer(std::min(cpu, std::chrono::duration_cast<std::chrono::nanoseconds>(wall)));
}
