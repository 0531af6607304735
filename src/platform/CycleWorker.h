#pragma once
// A helper thread of the output cycle. The cycle hands it one job, goes on with work of its own
// and joins the job before it uses the job's result: the LED generator renders its picture while
// the sources compute the channels. Handing over and joining allocate nothing and take no lock;
// the join spins a little (the job usually ends first) and then sleeps on the completion flag.
//
// Threads: Start and Join are called by one thread at a time (the output cycle). The job runs
// on the helper thread; everything it touches must not be touched by the cycle between Start and
// Join. A job that throws is counted and the join still returns.

#include <atomic>
#include <cstdint>
#include <thread>

// The cores this process may run on (its affinity, which a pinned run narrows), at least 1.
int UsableCores();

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
  // Jobs run, and those of them that threw.
  uint64_t Jobs() const { return FJobs.load(std::memory_order_relaxed); }
  uint64_t Failures() const { return FFailures.load(std::memory_order_relaxed); }

private:
  void Run();

  TJob FJob = nullptr;
  void *FContext = nullptr;
  bool FStarted = false;  // the starting thread's own: a job is out and not joined yet
  std::atomic<std::thread::id> FStarter{};
  // The number of jobs handed over, and the number finished; the helper sleeps on the first,
  // the joining cycle on the second.
  std::atomic<uint32_t> FPosted{0};
  std::atomic<uint32_t> FDone{0};
  std::atomic<bool> FStop{false};
  std::atomic<uint64_t> FJobs{0};
  std::atomic<uint64_t> FFailures{0};
  std::thread FThread;
};
