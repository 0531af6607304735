/*
 * Keeps the program's current time source behind one atomic pointer, initially the steady clock,
 * so that it can be swapped while other threads read it.
 */
#include "platform/Clock.h"

#include <chrono>
#include <ctime>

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
// Only the pointer is kept, so an installed clock must outlive its use.
void InstallClock(IClock *clock) { gClock.store(clock ? clock : &gSteady); }

int64_t ThreadProcessorNs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}
