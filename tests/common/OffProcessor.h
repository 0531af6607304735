#pragma once
// Keeps a thread off the processor in the middle of what it runs, as a busy machine does to a
// render thread of low priority: a timer fires `afterUs` after it is armed (a high-resolution
// timer: the thread's own processor clock is only looked at every scheduler tick, too coarse for
// work of a millisecond) with a signal for that thread alone, and the handler sleeps `holdMs` on
// it. While it sleeps the thread's processor clock stands still and the wall clock runs on. Each
// hold is counted (Held), so that a case knows the thread really was held.
//
//   TOffProcessor off(30);
//   off.Arm(100);          // on the thread to hold, just before work of a millisecond or more
//   work();                // held for 30 ms, 100 us into it
//   off.Disarm();
//   EXPECT_EQ(TOffProcessor::Held(), 1);

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>

#include <sys/syscall.h>
#include <unistd.h>

class TOffProcessor {
public:
  explicit TOffProcessor(int holdMs) {
    HoldMs().store(holdMs);
    struct sigaction action {};
    action.sa_handler = &TOffProcessor::hold;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGNAL, &action, &FPrevious);
  }
  ~TOffProcessor() {
    Disarm();
    sigaction(SIGNAL, &FPrevious, nullptr);
  }
  TOffProcessor(const TOffProcessor &) = delete;
  TOffProcessor &operator=(const TOffProcessor &) = delete;

  // On the thread to hold: the hold comes afterUs from now.
  bool Arm(int afterUs) {
    Disarm();
    sigevent event{};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = SIGNAL;
    event._sigev_un._tid = pid_t(syscall(SYS_gettid));
    if (timer_create(CLOCK_MONOTONIC, &event, &FTimer) != 0)
      return false;
    FArmed = true;
    itimerspec when{};
    when.it_value.tv_sec = afterUs / 1000000;
    when.it_value.tv_nsec = long(afterUs % 1000000) * 1000;
    return timer_settime(FTimer, 0, &when, nullptr) == 0;
  }
  void Disarm() {
    if (FArmed)
      timer_delete(FTimer);
    FArmed = false;
  }
  // Holds so far (of every TOffProcessor: one at a time is in use).
  static int Held() { return HeldCount().load(); }

private:
  static constexpr int SIGNAL = 42;  // a real-time signal nothing else of the desk uses

  static std::atomic<int> &HoldMs() {
    static std::atomic<int> ms{0};
    return ms;
  }
  static std::atomic<int> &HeldCount() {
    static std::atomic<int> count{0};
    return count;
  }
  // Signal handler: only what is safe there (nanosleep, lock-free atomics).
  static void hold(int) {
    const int saved = errno;
    const int ms = HoldMs().load();
    timespec rest{ms / 1000, long(ms % 1000) * 1000000};
    // Another signal cuts the sleep short: it sleeps on for what is left, a bounded number of times.
    for (int tries = 0; tries < 100 && nanosleep(&rest, &rest) != 0 && errno == EINTR; ++tries) {
    }
    HeldCount().fetch_add(1);
    errno = saved;
  }

  struct sigaction FPrevious {};
  timer_t FTimer{};
  bool FArmed = false;
};
