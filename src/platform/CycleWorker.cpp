#include "platform/CycleWorker.h"

#include "platform/classMMTimer.h"

#include <linux/futex.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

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

// The helper's wait for the next job: it wakes ahead of the expected hand-over by an eighth of
// the period (at most PREWAKE_LEAD_NS) and spins past it by as much again (at most
// PREWAKE_GRACE_NS, the output timer's jitter), so spinning costs at most a quarter of a core.
// A rhythm slower than PREWAKE_MAX_PERIOD_NS is no rhythm: the helper just sleeps.
constexpr int64_t PREWAKE_LEAD_NS = 500'000;
constexpr int64_t PREWAKE_GRACE_NS = 1'000'000;
constexpr int64_t PREWAKE_MAX_PERIOD_NS = 200'000'000;

int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The helper sleeps on the hand-over counter itself, with a timeout, which std::atomic::wait
// cannot give; the word is a plain 32-bit integer under the atomic.
static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) && std::atomic<uint32_t>::is_always_lock_free);

uint32_t *futexWord(std::atomic<uint32_t> &word) { return reinterpret_cast<uint32_t *>(&word); }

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
  FPosted.fetch_add(1, std::memory_order_seq_cst);
  syscall(SYS_futex, futexWord(FPosted), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
  FThread.join();
}

void TCycleWorker::Start(TJob job, void *context) {
  Join();
  FJob = job;
  FContext = context;
  FStarted = true;
  FStarter.store(std::this_thread::get_id(), std::memory_order_relaxed);
  FPostedAt.store(nowNs(), std::memory_order_relaxed);
  // The increment publishes the job and everything the cycle wrote before it to the helper; it
  // and the helper's sleeping flag are sequentially consistent, so either the helper sees the
  // job before it sleeps or the cycle sees it asleep and wakes it.
  FPosted.fetch_add(1, std::memory_order_seq_cst);
  if (FSleeping.load(std::memory_order_seq_cst))
    syscall(SYS_futex, futexWord(FPosted), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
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
  int64_t lastAt = 0, lastPeriod = 0, period = 0;
  for (;;) {
    AwaitPost(seen, lastAt, period);
    const uint32_t posted = FPosted.load(std::memory_order_acquire);
    if (posted == seen)
      continue;
    seen = posted;
    if (FStop.load(std::memory_order_acquire))
      return;
    // The shorter of the last two periods: a late tick does not push the next wake past its
    // successor, which a timer on its grid brings back early.
    const int64_t at = FPostedAt.load(std::memory_order_relaxed);
    const int64_t thisPeriod = lastAt > 0 && at > lastAt ? at - lastAt : 0;
    period = lastPeriod > 0 && thisPeriod > 0 ? std::min(lastPeriod, thisPeriod) : thisPeriod;
    lastPeriod = thisPeriod;
    lastAt = at;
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

void TCycleWorker::AwaitPost(uint32_t seen, int64_t lastAt, int64_t period) {
  if (FPosted.load(std::memory_order_acquire) != seen)
    return;
  if (period > 0 && period <= PREWAKE_MAX_PERIOD_NS) {
    const int64_t due = lastAt + period;
    const int64_t wakeAt = due - std::min(period / 8, PREWAKE_LEAD_NS);
    const int64_t giveUpAt = due + std::min(period / 8, PREWAKE_GRACE_NS);
    if (const int64_t now = nowNs(); now < wakeAt) {
      Sleep(seen, wakeAt - now);
      if (FPosted.load(std::memory_order_acquire) != seen)
        return;
    }
    do {
      for (int i = 0; i < 64; ++i) {
        if (FPosted.load(std::memory_order_acquire) != seen)
          return;
        cpuRelax();
      }
    } while (nowNs() < giveUpAt);
  }
  Sleep(seen, -1);
  FWoken.fetch_add(1, std::memory_order_relaxed);
}

void TCycleWorker::Sleep(uint32_t seen, int64_t timeoutNs) {
  timespec timeout{};
  if (timeoutNs >= 0) {
    timeout.tv_sec = static_cast<time_t>(timeoutNs / 1'000'000'000);
    timeout.tv_nsec = static_cast<long>(timeoutNs % 1'000'000'000);
  }
  FSleeping.store(true, std::memory_order_seq_cst);
  // The futex returns at once if a job came since the helper last looked.
  if (FPosted.load(std::memory_order_seq_cst) == seen)
    syscall(SYS_futex, futexWord(FPosted), FUTEX_WAIT_PRIVATE, seen, timeoutNs >= 0 ? &timeout : nullptr, nullptr,
            0);
  FSleeping.store(false, std::memory_order_relaxed);
}
