#include "platform/classMMTimer.h"

#include <atomic>
#include <cerrno>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include <pthread.h>
#include <sched.h>

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcMMTimer, "veltrano.timer")

namespace {

constexpr int64_t kNsPerMs = 1'000'000;
constexpr int64_t kNsPerSec = 1'000'000'000;

int64_t toNs(const timespec &t) { return int64_t(t.tv_sec) * kNsPerSec + t.tv_nsec; }
timespec fromNs(int64_t ns) {
  timespec t;
  t.tv_sec = static_cast<time_t>(ns / kNsPerSec);
  t.tv_nsec = static_cast<long>(ns % kNsPerSec);
  return t;
}
int64_t monotonicNs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return toNs(t);
}

class TMMTimer {
public:
  TMMTimer(uint32_t id, int64_t periodNs, bool periodic, TTimeCallback cb, uintptr_t user)
      : FId(id), FPeriodNs(periodNs), FPeriodic(periodic), FCallback(cb), FUser(user) {}

  // The thread keeps its own reference, so that a timer killed from its own callback lives
  // until its thread has left the loop.
  // The thread object is stored under FThreadMutex before the loop may run a callback, so a
  // callback that kills its own timer at once always finds it.
  static void Start(const std::shared_ptr<TMMTimer> &self) {
    std::lock_guard lock(self->FThreadMutex);
    self->FThread = std::thread([self] {
      { std::lock_guard started(self->FThreadMutex); }
      self->Run();
    });
  }

  ~TMMTimer() {
    // Normally stopped by timeKillEvent; a timer still running when the program ends is
    // stopped here rather than leaving a joinable thread behind (which would abort).
    Stop();
  }

  // Asks the thread to end; joins it unless we are on it (then it ends after the callback).
  void Stop() {
    FStop.store(true);
    std::thread thread;
    {
      std::lock_guard lock(FThreadMutex);
      if (!FThread.joinable())
        return;
      if (FThread.get_id() == std::this_thread::get_id()) {
        FThread.detach();  // killed from its own callback: the loop ends when the callback returns
        return;
      }
      thread = std::move(FThread);
    }
    thread.join();
  }

  TMMTimerStats Stats() const { return {FTicks.load(), FSkipped.load()}; }

private:
  void Run() {
    RaiseOutputThreadPriority();
    int64_t deadline = monotonicNs() + FPeriodNs;
    while (!FStop.load()) {
      const timespec ts = fromNs(deadline);
      int rc;
      do {
        rc = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr);
      } while (rc == EINTR && !FStop.load());
      if (FStop.load())
        break;
      FCallback(FId, 0, FUser, 0, 0);
      FTicks.fetch_add(1, std::memory_order_relaxed);
      if (!FPeriodic)
        break;
      deadline += FPeriodNs;
      const int64_t now = monotonicNs();
      if (now >= deadline) {
        // Overran: drop the deadlines already passed and stay on the grid.
        const int64_t missed = (now - deadline) / FPeriodNs + 1;
        deadline += missed * FPeriodNs;
        FSkipped.fetch_add(static_cast<uint64_t>(missed), std::memory_order_relaxed);
      }
    }
  }

  const uint32_t FId;
  const int64_t FPeriodNs;
  const bool FPeriodic;
  const TTimeCallback FCallback;
  const uintptr_t FUser;
  std::atomic<bool> FStop{false};
  std::atomic<uint64_t> FTicks{0};
  std::atomic<uint64_t> FSkipped{0};
  std::mutex FThreadMutex;
  std::thread FThread;
};

std::mutex gMutex;
std::map<uint32_t, std::shared_ptr<TMMTimer>> gTimers;
uint32_t gNextId = 1;

}  // namespace

// The multimedia timer's callbacks run at time-critical priority; do the same where the system
// allows it (a real-time class, low in its range), else stay at normal priority.
void RaiseOutputThreadPriority() {
  sched_param param{};
  param.sched_priority = sched_get_priority_min(SCHED_FIFO) + 9;
  if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) != 0)
    qCDebug(lcMMTimer) << "output thread runs at normal priority";
}

uint32_t timeSetEvent(uint32_t delayMs, uint32_t /*resolution*/, TTimeCallback callback, uintptr_t user,
                      uint32_t flags) {
  if (delayMs < 1 || delayMs > 1'000'000 || !callback)
    return 0;
  std::shared_ptr<TMMTimer> timer;
  uint32_t id;
  {
    std::lock_guard lock(gMutex);
    id = gNextId++;
    if (gNextId == 0)
      gNextId = 1;
    timer = std::make_shared<TMMTimer>(id, int64_t(delayMs) * kNsPerMs, (flags & TIME_PERIODIC) != 0,
                                       callback, user);
    gTimers[id] = timer;
  }
  try {
    TMMTimer::Start(timer);
  } catch (const std::exception &e) {
    qCWarning(lcMMTimer) << "output timer thread could not start:" << e.what();
    std::lock_guard lock(gMutex);
    gTimers.erase(id);
    return 0;
  }
  return id;
}

uint32_t timeKillEvent(uint32_t id) {
  std::shared_ptr<TMMTimer> timer;
  {
    std::lock_guard lock(gMutex);
    auto it = gTimers.find(id);
    if (it == gTimers.end())
      return MMSYSERR_INVALPARAM;
    timer = it->second;
    gTimers.erase(it);
  }
  timer->Stop();
  return TIMERR_NOERROR;
}

bool timeEventStats(uint32_t id, TMMTimerStats &stats) {
  std::lock_guard lock(gMutex);
  auto it = gTimers.find(id);
  if (it == gTimers.end())
    return false;
  stats = it->second->Stats();
  return true;
}
