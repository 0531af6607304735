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
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include <dirent.h>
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

// Holds other threads off the processor until the case lets them go, as a busy machine holds a
// helper for as long as it likes: Hold(tid) sends that one thread a signal whose handler sleeps,
// a millisecond at a time, until Release() (or maxHoldMs at most, so that a case that stopped
// early never leaves a thread held for good). Holding() counts the holds under way, Held(tid)
// tells whether that thread is held now; a hold that ended by Release is counted apart from one
// that ran into its bound, so a case can show that nothing waited for a held thread (had anything,
// its hold would have ended by the bound alone). Under the thread checker a signal reaches a thread
// only at its next call into the checker's runtime: a thread asleep in the kernel is held once it
// wakes to work.
//
//   TThreadHold hold;
//   hold.Hold(helperTid);
//   WaitUntil([&] { return TThreadHold::Held(helperTid); }, ...);
//   ...                    // the helper stands still meanwhile
//   hold.Release();
class TThreadHold {
public:
  explicit TThreadHold(int maxHoldMs = 60000) {
    State().MaxHoldMs.store(maxHoldMs);
    // Left installed for the process's life: a signal the checker delivers late (after the case)
    // finds the holds released and returns at once, where the default action would end the process.
    struct sigaction action {};
    action.sa_handler = &TThreadHold::hold;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGNAL, &action, nullptr);
  }
  ~TThreadHold() { Release(); }
  TThreadHold(const TThreadHold &) = delete;
  TThreadHold &operator=(const TThreadHold &) = delete;

  // Holds thread tid (of this process) from the moment the signal reaches it, until Release.
  bool Hold(pid_t tid) {
    State().Released.store(false);
    return tid > 0 && syscall(SYS_tgkill, getpid(), tid, SIGNAL) == 0;
  }
  // Lets every held thread go, and every hold still to come return at once.
  void Release() { State().Released.store(true); }

  static int Holding() { return State().Holding.load(); }
  static bool Held(pid_t tid) {
    for (const std::atomic<pid_t> &slot : State().Threads)
      if (slot.load() == tid)
        return true;
    return false;
  }
  static int EndedByRelease() { return State().EndedByRelease.load(); }
  static int EndedByBound() { return State().EndedByBound.load(); }

  // The kernel ids of this process's threads whose name is `name`.
  static std::vector<pid_t> ThreadsNamed(const std::string &name) {
    std::vector<pid_t> tids;
    DIR *dir = opendir("/proc/self/task");
    if (!dir)
      return tids;
    while (const dirent *entry = readdir(dir)) {
      if (entry->d_name[0] == '.')
        continue;
      const std::string path = std::string("/proc/self/task/") + entry->d_name + "/comm";
      char comm[64] = {};
      if (FILE *f = std::fopen(path.c_str(), "r")) {
        if (std::fgets(comm, sizeof comm, f)) {
          std::string text(comm);
          while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
          if (text == name)
            tids.push_back(pid_t(std::atoi(entry->d_name)));
        }
        std::fclose(f);
      }
    }
    closedir(dir);
    return tids;
  }

private:
  static constexpr int SIGNAL = 43;  // a real-time signal nothing else of the desk uses

  struct TState {
    std::atomic<bool> Released{true};
    std::atomic<int> MaxHoldMs{0};
    std::atomic<int> Holding{0}, EndedByRelease{0}, EndedByBound{0};
    // The threads held now (0: a free entry).
    std::atomic<pid_t> Threads[16] = {};
  };
  static TState &State() {
    static TState state;
    return state;
  }
  static int64_t nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
  }
  // Signal handler: only what is safe there (nanosleep, clock_gettime, a system call, lock-free
  // atomics).
  static void hold(int) {
    const int saved = errno;
    TState &state = State();
    if (!state.Released.load()) {
      const pid_t self = pid_t(syscall(SYS_gettid));
      std::atomic<pid_t> *entry = nullptr;
      for (std::atomic<pid_t> &slot : state.Threads) {
        pid_t none = 0;
        if (slot.compare_exchange_strong(none, self)) {
          entry = &slot;
          break;
        }
      }
      state.Holding.fetch_add(1);
      const int64_t until = nowMs() + state.MaxHoldMs.load();
      while (!state.Released.load() && nowMs() < until) {
        timespec step{0, 1000000};
        nanosleep(&step, nullptr);
      }
      (state.Released.load() ? state.EndedByRelease : state.EndedByBound).fetch_add(1);
      state.Holding.fetch_sub(1);
      if (entry)
        entry->store(0);
    }
    errno = saved;
  }
};
