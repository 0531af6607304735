#include "platform/CycleWorker.h"

#include <linux/futex.h>
#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <exception>

namespace {

int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Polls ready() until it holds (true) or the steady clock passes untilNs (false). Every few
// microseconds the poller yields its core: the scheduler often wakes a helper on the core of the
// thread that woke it, and two threads polling for each other there would each hold the other
// up for a whole time slice.
template <class TReady>
bool spinUntil(TReady ready, int64_t untilNs) {
  for (unsigned round = 1;; ++round) {
    for (int i = 0; i < 64; ++i) {
      if (ready())
        return true;
      CpuRelax();
    }
    if (nowNs() >= untilNs)
      return ready();
    if (round % 8 == 0)
      sched_yield();
  }
}

// How long a joining thread polls before it sleeps: the job usually ends while that thread does
// its own share, and a sleeping thread takes tens of microseconds to wake.
constexpr int64_t POLL_BEFORE_SLEEP_NS = 250'000;

// The helper's wait for the next job: it wakes ahead of the expected hand-over by an eighth of
// the period (at most PREWAKE_LEAD_NS) and spins past it by as much again (at most
// PREWAKE_GRACE_NS, the output timer's jitter), so spinning costs at most a quarter of a core,
// and LINGER_NS after each job of a burst (three jobs a period at 40 Hz: 3 % of a core). A
// rhythm slower than PREWAKE_MAX_PERIOD_NS is no rhythm: the helper just sleeps.
constexpr int64_t PREWAKE_LEAD_NS = 500'000;
constexpr int64_t PREWAKE_GRACE_NS = 1'000'000;
constexpr int64_t PREWAKE_MAX_PERIOD_NS = 200'000'000;
// A rhythm at least this fast (500 cycles a second: benchmarks, a replay as fast as it goes, never
// the output timer) keeps the helper awake between its bursts.
constexpr int64_t STAY_AWAKE_PERIOD_NS = 2'000'000;
// After a job the helper stays awake this long for the next one: a starter may hand over several
// with short gaps, and waking a sleeping helper for each would cost it tens of microseconds every
// time. Such jobs are one burst; the rhythm above is that of the bursts.
constexpr int64_t LINGER_NS = 250'000;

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
  if (const std::thread::id self = std::this_thread::get_id(); FStarter.load(std::memory_order_relaxed) != self) {
    // The helper runs at the priority of the thread that hands it work: a helper above it that
    // polls on its core would shut it out.
    sched_param param{};
    if (pthread_getschedparam(pthread_self(), &FPolicy, &param) != 0)
      FPolicy = SCHED_OTHER, param.sched_priority = 0;
    FPriority = param.sched_priority;
    FStarter.store(self, std::memory_order_relaxed);
  }
  FPostedAt.store(nowNs(), std::memory_order_relaxed);
  // The increment publishes the job and everything the starter wrote before it to the helper; it
  // and the helper's sleeping flag are sequentially consistent, so either the helper sees the
  // job before it sleeps or the starter sees it asleep and wakes it.
  FPosted.fetch_add(1, std::memory_order_seq_cst);
  if (FSleeping.load(std::memory_order_seq_cst))
    syscall(SYS_futex, futexWord(FPosted), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

bool TCycleWorker::Join() {
  if (FStarter.load(std::memory_order_relaxed) != std::this_thread::get_id() || !FStarted)
    return false;
  FStarted = false;
  const uint32_t target = FPosted.load(std::memory_order_relaxed);
  // Not taken yet (the helper asleep, held off the processor, or busy waking): it runs here, and
  // the helper, when it comes to it, finds it taken.
  if (uint32_t before = target - 1; FTaken.compare_exchange_strong(before, target, std::memory_order_acq_rel)) {
    runJob();
    FRanByJoiner.fetch_add(1, std::memory_order_relaxed);
    return true;
  }
  if (FDone.load(std::memory_order_acquire) == target)
    return true;
  FWaits.fetch_add(1, std::memory_order_relaxed);
  if (spinUntil([&] { return FDone.load(std::memory_order_acquire) == target; }, nowNs() + POLL_BEFORE_SLEEP_NS))
    return true;
  for (uint32_t done = FDone.load(std::memory_order_acquire); done != target;
       done = FDone.load(std::memory_order_acquire))
    FDone.wait(done, std::memory_order_acquire);
  return true;
}

void TCycleWorker::runJob() {
  try {
    FJob(FContext);
  } catch (...) {
    FFailures.fetch_add(1, std::memory_order_relaxed);
  }
}

void TCycleWorker::Run() {
  pthread_setname_np(pthread_self(), CYCLE_HELPER_THREAD_NAME);
  FThreadId.store(pid_t(syscall(SYS_gettid)), std::memory_order_release);
  int policy = SCHED_OTHER, priority = 0;
  uint32_t seen = 0;
  int64_t burstAt = 0, lastPeriod = 0, period = 0;
  bool ran = false;
  for (;;) {
    const bool sameBurst = AwaitPost(seen, ran, burstAt, period);
    ran = false;
    const uint32_t posted = FPosted.load(std::memory_order_acquire);
    if (posted == seen)
      continue;
    seen = posted;
    if (FStop.load(std::memory_order_acquire))
      return;
    if (!sameBurst) {
      // The shorter of the last two periods: a late hand-over does not push the next wake past its
      // successor, which a timer on its grid brings back early.
      const int64_t at = FPostedAt.load(std::memory_order_relaxed);
      const int64_t thisPeriod = burstAt > 0 && at > burstAt ? at - burstAt : 0;
      period = lastPeriod > 0 && thisPeriod > 0 ? std::min(lastPeriod, thisPeriod) : thisPeriod;
      lastPeriod = thisPeriod;
      burstAt = at;
    }
    // The joining thread may have taken the job already: then it is its own, and the helper
    // touches nothing of it (but lingers as after a job of its own: more of the burst may follow).
    ran = true;
    if (uint32_t before = posted - 1; !FTaken.compare_exchange_strong(before, posted, std::memory_order_acq_rel))
      continue;
    if (FPolicy != policy || FPriority != priority) {
      policy = FPolicy;
      priority = FPriority;
      sched_param param{};
      param.sched_priority = priority;
      pthread_setschedparam(pthread_self(), policy, &param);
    }
    runJob();
    FJobs.fetch_add(1, std::memory_order_relaxed);
    FDone.store(posted, std::memory_order_release);
    FDone.notify_one();
  }
}

bool TCycleWorker::AwaitPost(uint32_t seen, bool justRan, int64_t burstAt, int64_t period) {
  const auto posted = [&] { return FPosted.load(std::memory_order_acquire) != seen; };
  if (justRan && spinUntil(posted, nowNs() + LINGER_NS))
    return true;
  if (posted())
    return false;
  if (period > 0 && period <= PREWAKE_MAX_PERIOD_NS) {
    const int64_t due = burstAt + period;
    // In a rhythm this fast a sleep saves little and its wake costs the starter much: the helper
    // stays awake from one burst to the next (and a period past it).
    const bool fast = period <= STAY_AWAKE_PERIOD_NS;
    const int64_t wakeAt = fast ? burstAt : due - std::min(period / 8, PREWAKE_LEAD_NS);
    const int64_t giveUpAt = due + (fast ? period : std::min(period / 8, PREWAKE_GRACE_NS));
    if (const int64_t now = nowNs(); now < wakeAt) {
      Sleep(seen, wakeAt - now);
      if (FPosted.load(std::memory_order_acquire) != seen)
        return false;
    }
    if (spinUntil(posted, giveUpAt))
      return false;
  }
  Sleep(seen, -1);
  FWoken.fetch_add(1, std::memory_order_relaxed);
  return false;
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
