#include "engine/EnginePause.h"

#include <chrono>
#include <thread>

#include <QLoggingCategory>

#include "engine/OutputCycle.h"
#include "model/DMXPublic.h"

Q_LOGGING_CATEGORY(lcEnginePause, "veltrano.output.pause")

namespace {
thread_local bool tInsideTick = false;
}  // namespace

bool TEnginePause::InsideTick() { return tInsideTick; }

TOutputTickScope::TOutputTickScope() : FOuter(tInsideTick) { tInsideTick = true; }

TOutputTickScope::~TOutputTickScope() { tInsideTick = FOuter; }

TEnginePause::TEnginePause(TOutputCycle &cycle, int timeoutMs)
    : FFlag(cycle.FCanProcessDMX), FInert(tInsideTick), FHeld(!FInert) {
  if (FInert)
    return;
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
}

TEnginePause::~TEnginePause() {
  if (!FInert)
    FFlag.store(FPrevious);
}
