#pragma once
// A helper thread for work that can be split in two: the thread that has the work hands the
// helper one job, goes on with a share of its own, and joins the job before it uses the job's
// result (the LED engine's right deck renders beside its left one). Handing over and joining
// allocate nothing and take no lock. Whoever comes to a job first runs it: the helper, or the
// joining thread when the helper has not taken the job yet (a helper held off the processor, or
// asleep, never holds up the thread that handed it the job); only a job the helper has already
// begun is waited for, spinning a little (it usually ends first) and then sleeping on the
// completion flag. The output cycle hands no job to a helper: it waits for no other thread.
//
// A sleeping thread takes tens of microseconds to wake (far more on a virtual machine, whose idle
// processor the host must wake), so the helper learns the rhythm from the times jobs are handed
// over: it sleeps until shortly before the next one is due and spins through the moment it comes,
// a bounded share of the period; a job that comes late or out of rhythm finds it asleep and wakes
// it as before. Jobs that come in a burst find the helper awake: between them it stays awake a
// short while, and the rhythm it learns is that of the bursts.
//
// Threads: Start and Join are called by one thread at a time (the starter). The job runs on the
// helper or on the starter; everything it touches must not be touched by the starter between
// Start and Join. A job that throws is counted and the join still returns.

#include <sched.h>
#include <sys/types.h>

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

  // Hands job(context) over; the helper or the next Join runs it. A job still out is joined first.
  void Start(TJob job, void *context);
  // Returns once the started job has ended: runs it on this thread when the helper has not taken
  // it, else waits for the helper to end it. True when a job was out; false at once when none
  // was, or when called on any thread but the one that started it (which alone may join it).
  bool Join();
  // Jobs the helper ran, jobs the joining thread ran itself (the helper had not taken them), joins
  // that waited for a job the helper had begun, jobs that threw (wherever they ran), and jobs that
  // found the helper asleep.
  uint64_t Jobs() const { return FJobs.load(std::memory_order_relaxed); }
  uint64_t RanByJoiner() const { return FRanByJoiner.load(std::memory_order_relaxed); }
  uint64_t Waits() const { return FWaits.load(std::memory_order_relaxed); }
  uint64_t Failures() const { return FFailures.load(std::memory_order_relaxed); }
  uint64_t Woken() const { return FWoken.load(std::memory_order_relaxed); }
  // The helper thread's id in the kernel (0 until it runs), for what acts on that one thread.
  pid_t ThreadId() const { return FThreadId.load(std::memory_order_acquire); }

private:
  void Run();
  // Returns once a job after `seen` is posted (or at a spurious wake: the caller looks again);
  // true when it came while the helper lingered after a job (the same burst). justRan: a job
  // has just ended; burstAt: when the last burst's first job was posted; period: the expected
  // time from it to the next burst (0: unknown).
  bool AwaitPost(uint32_t seen, bool justRan, int64_t burstAt, int64_t period);
  void Sleep(uint32_t seen, int64_t timeoutNs);
  // Runs the job, counting a throw.
  void runJob();

  TJob FJob = nullptr;
  void *FContext = nullptr;
  bool FStarted = false;  // the starting thread's own: a job is out and not joined yet
  std::atomic<std::thread::id> FStarter{};
  // The starting thread's scheduling class, which the helper takes on with the next job.
  int FPolicy = SCHED_OTHER;
  int FPriority = 0;
  // The number of jobs handed over, the number of the last one taken (by the helper or by the
  // joining thread, whichever took it first) and the number of the last one the helper ended.
  // The helper sleeps on the first, a joining thread on the last.
  std::atomic<uint32_t> FPosted{0};
  std::atomic<uint32_t> FTaken{0};
  std::atomic<uint32_t> FDone{0};
  // When the last job was handed over (steady clock, ns), and whether the helper sleeps on
  // FPosted (then the hand-over wakes it).
  std::atomic<int64_t> FPostedAt{0};
  std::atomic<bool> FSleeping{false};
  std::atomic<bool> FStop{false};
  std::atomic<pid_t> FThreadId{0};
  std::atomic<uint64_t> FJobs{0};
  std::atomic<uint64_t> FRanByJoiner{0};
  std::atomic<uint64_t> FWaits{0};
  std::atomic<uint64_t> FFailures{0};
  std::atomic<uint64_t> FWoken{0};
  std::thread FThread;
};
