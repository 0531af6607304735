#include "platform/CycleWorker.h"

#include "platform/classMMTimer.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <exception>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

void cpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  _mm_pause();
#else
  std::this_thread::yield();
#endif
}

// How long the joining cycle polls before it sleeps: the job usually ends while the cycle does
// its own share, and a sleeping thread takes tens of microseconds to wake.
constexpr auto POLL_BEFORE_SLEEP = std::chrono::microseconds(250);

}  // namespace

int UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0)
    return std::max(CPU_COUNT(&set), 1);
  return static_cast<int>(std::max(std::thread::hardware_concurrency(), 1u));
}

TCycleWorker::TCycleWorker() : FThread([this] { Run(); }) {}

TCycleWorker::~TCycleWorker() {
  Join();
  FStop.store(true, std::memory_order_release);
  FPosted.fetch_add(1, std::memory_order_release);
  FPosted.notify_one();
  FThread.join();
}

void TCycleWorker::Start(TJob job, void *context) {
  Join();
  FJob = job;
  FContext = context;
  FStarted = true;
  FStarter.store(std::this_thread::get_id(), std::memory_order_relaxed);
  // The release makes the job and everything the cycle wrote before it visible to the helper.
  FPosted.fetch_add(1, std::memory_order_release);
  FPosted.notify_one();
}

bool TCycleWorker::Join() {
  if (FStarter.load(std::memory_order_relaxed) != std::this_thread::get_id() || !FStarted)
    return false;
  FStarted = false;
  const uint32_t target = FPosted.load(std::memory_order_relaxed);
  const auto until = std::chrono::steady_clock::now() + POLL_BEFORE_SLEEP;
  do {
    for (int i = 0; i < 64; ++i) {
      if (FDone.load(std::memory_order_acquire) == target)
        return true;
      cpuRelax();
    }
  } while (std::chrono::steady_clock::now() < until);
  for (uint32_t done = FDone.load(std::memory_order_acquire); done != target;
       done = FDone.load(std::memory_order_acquire))
    FDone.wait(done, std::memory_order_acquire);
  return true;
}

void TCycleWorker::Run() {
  // The same class as the output timer's thread, where the system allows it.
  RaiseOutputThreadPriority();
  uint32_t seen = 0;
  for (;;) {
    FPosted.wait(seen, std::memory_order_acquire);
    const uint32_t posted = FPosted.load(std::memory_order_acquire);
    if (posted == seen)
      continue;
    seen = posted;
    if (FStop.load(std::memory_order_acquire))
      return;
    try {
      FJob(FContext);
    } catch (...) {
      FFailures.fetch_add(1, std::memory_order_relaxed);
    }
    FJobs.fetch_add(1, std::memory_order_relaxed);
    FDone.store(seen, std::memory_order_release);
    FDone.notify_one();
  }
}
