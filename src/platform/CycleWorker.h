#pragma once
// A helper thread of the output cycle. The cycle hands it one job, goes on with work of its own
// and joins the job before it uses the job's result: the LED generator renders its picture while
// the sources compute the channels. Handing over and joining allocate nothing and take no lock;
// the join spins a little (the job usually ends first) and then sleeps on the completion flag.
// A sleeping thread takes tens of microseconds to wake (far more on a virtual machine, whose idle
// processor the host must wake), so the helper learns the cycle's rhythm from the times jobs are
// handed over: it sleeps until shortly before the next one is due and spins through the moment
// it comes, a bounded share of the period; a job that comes late or out of rhythm finds it asleep
// and wakes it as before. The jobs of one cycle come in a burst; between them the helper stays
// awake a short while, and the rhythm it learns is that of the bursts.
//
// Threads: Start and Join are called by one thread at a time (the output cycle). The job runs
// on the helper thread; everything it touches must not be touched by the cycle between Start and
// Join. A job that throws is counted and the join still returns.

#include <sched.h>

#include <atomic>
#include <cstdint>
#include <thread>

// The name each helper thread carries (in the process's thread list, a debugger, a profiler; a
// benchmark counts the allocations of the cycle's own threads by it).
inline constexpr char CYCLE_HELPER_THREAD_NAME[] = "cycle helper";

// The cores this process may run on (its affinity, which a pinned run narrows), at least 1.
int UsableCores();

// One step of a poll for another thread: tells the processor the loop waits (and spares the
// sibling hyper-thread), or yields where there is no such hint.
inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

class TCycleWorker {
public:
  using TJob = void (*)(void *context);

  TCycleWorker();
  ~TCycleWorker();
  TCycleWorker(const TCycleWorker &) = delete;
  TCycleWorker &operator=(const TCycleWorker &) = delete;

  // Runs job(context) on the helper thread. A job still running is joined first.
  void Start(TJob job, void *context);
  // Returns once the started job has ended; true when it waited for one, false at once when
  // none was started or when called on any thread but the one that started it (which alone may
  // wait for it).
  bool Join();
  // Jobs run, those of them that threw, and those that found the helper asleep.
  uint64_t Jobs() const { return FJobs.load(std::memory_order_relaxed); }
  uint64_t Woken() const { return FWoken.load(std::memory_order_relaxed); }
  uint64_t Failures() const { return FFailures.load(std::memory_order_relaxed); }

private:
  void Run();
  // Returns once a job after `seen` is posted (or at a spurious wake: the caller looks again);
  // true when it came while the helper lingered after a job (the same burst). justRan: a job
  // has just ended; burstAt: when the last burst's first job was posted; period: the expected
  // time from it to the next burst (0: unknown).
  bool AwaitPost(uint32_t seen, bool justRan, int64_t burstAt, int64_t period);
  void Sleep(uint32_t seen, int64_t timeoutNs);

  TJob FJob = nullptr;
  void *FContext = nullptr;
  bool FStarted = false;  // the starting thread's own: a job is out and not joined yet
  std::atomic<std::thread::id> FStarter{};
  // The starting thread's scheduling class, which the helper takes on with the next job.
  int FPolicy = SCHED_OTHER;
  int FPriority = 0;
  // The number of jobs handed over, and the number finished; the helper sleeps on the first,
  // the joining cycle on the second.
  std::atomic<uint32_t> FPosted{0};
  std::atomic<uint32_t> FDone{0};
  // When the last job was handed over (steady clock, ns), and whether the helper sleeps on
  // FPosted (then the hand-over wakes it).
  std::atomic<int64_t> FPostedAt{0};
  std::atomic<bool> FSleeping{false};
  std::atomic<bool> FStop{false};
  std::atomic<uint64_t> FJobs{0};
  std::atomic<uint64_t> FFailures{0};
  std::atomic<uint64_t> FWoken{0};
  std::thread FThread;
};
