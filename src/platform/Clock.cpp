#include "platform/Clock.h"

#include <chrono>

int64_t TSteadyClock::NowMs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

namespace {
TSteadyClock gSteady;
std::atomic<IClock *> gClock{&gSteady};
} // namespace

IClock &SystemClock() { return *gClock.load(); }
void InstallClock(IClock *clock) { gClock.store(clock ? clock : &gSteady); }
