#pragma once
// The LED render threads: every LED render of the desk (the LED panel's decks and mixers, the
// matrix effect of every wizard) is a job that the output cycle hands out to these threads and
// collects before it maps the picture. The cycle waits for its jobs only up to a share of the
// output period (WAIT_SHARE_PERCENT), counted from the cycle's start: a job that has not ended by
// then goes on rendering into the next cycle, and the cycle maps the job's last finished picture
// instead. So heavy LED work lowers the rate of LED pictures, never the rate of the DMX send.
// While the work fits, every job has ended when the cycle collects it, and the pictures are those
// of a render inside the cycle.
//
// A job's life: idle -> queued (handed out) -> keeping (a render thread copies the last finished
// picture aside, so that the cycle can still map it) -> rendering -> idle. At the deadline a
// job still queued is taken back before a thread starts it (the cycle maps its untouched
// picture) and queued again, ahead of the others, once the cycle has ended; a job keeping is
// lent (the cycle maps the job's own picture, which the copy only reads, and the thread waits for
// the cycle's end to start its render); a job rendering is left to go on and its kept picture is
// mapped; a job whose holder is going is not waited for at all. After its deadline the cycle waits
// for nothing.
//
// No change of a holder needs its render stopped: a holder swaps a new effect in and the render
// still out goes on with the one it was handed (LedHandBack.h), so neither the cycle nor an engine
// pause ever waits for a render. What is changed in place (an effect's parameters edited in its
// window, the LED panel's decks and mixers, the GIF frames, the frames' layout) is changed with
// the renders that read it held back (THold): no new hand-out, and the one out waited for on the
// screen's thread before its engine pause.
//
// Threads. Hand-out, Await, Recall, BeginCycle and EndCycle run on the output cycle's thread
// (Await on any other thread waits without deadline); none of them waits for a render past the
// cycle's deadline, nor for a job whose holder is going. THold, Settle, Quiet and Quiesce run on
// the screen's thread (Quiesce also when the output stops), Forget wherever a holder's job goes
// (the hand-back's thread for a job whose render was out). Nothing here allocates or takes a lock
// after the threads exist; the threads sleep on futex words.

#include "platform/Futex.h"

#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

class TLedRenderPool;

// The name each render thread carries (process thread list, debugger, profiler).
inline constexpr char LED_RENDER_THREAD_NAME[] = "led render";

class TLedRenderJob {
public:
  TLedRenderJob() = default;
  // A holder calls TLedRenderPool::Forget in its own destructor, while its render still exists.
  virtual ~TLedRenderJob() = default;
  TLedRenderJob(const TLedRenderJob &) = delete;
  TLedRenderJob &operator=(const TLedRenderJob &) = delete;

  // The holder as the operator knows it (a notice names the dearest ones). User-interface thread.
  virtual QString Describe() const = 0;
  // Render thread, before RunJob: the last finished picture copied aside, when asked for
  // (KeepAsked: the cycle that handed the job out may stop waiting for it).
  virtual void KeepLastPicture() {}
  // Render thread: the render itself.
  virtual void RunJob() = 0;

  // Whether this hand-out must keep its last picture (set by the pool at hand-out).
  bool KeepAsked() const { return FKeepAsked; }
  // Smoothed time of one render of this job (ns).
  int64_t CostNs() const { return FCostNs.load(std::memory_order_relaxed); }

private:
  friend class TLedRenderPool;
  int32_t FSlot = -1;
  bool FKeepAsked = false;
  std::atomic<int64_t> FCostNs{0};
  // Renders finished, the count when the last picture was kept aside, and the count of the
  // picture the cycle mapped last (the cycle's own).
  std::atomic<uint64_t> FFinished{0};
  std::atomic<uint64_t> FKeptFinished{0};
  uint64_t FMappedFinished = 0;
};

class TLedRenderPool {
public:
  // The share of the output period the cycle waits for its LED work, counted from its start.
  static constexpr int WAIT_SHARE_PERCENT = 50;
  static constexpr int MAX_THREADS = 16;
  static constexpr int MAX_JOBS = 4096;

  enum TAwait {
    awFresh,      // the job has ended: its picture is this hand-out's (or it was not handed out)
    awUntouched,  // taken back before it started: its picture is the one before
    awKept        // still rendering: the picture it kept before it began is the last finished
  };

  // The desk's pool: usable cores - 1 threads (one core stays with the user-interface thread),
  // at least 1, at most MAX_THREADS.
  static TLedRenderPool &Instance();
  static int DefaultThreads();

  explicit TLedRenderPool(int threads);
  ~TLedRenderPool();
  TLedRenderPool(const TLedRenderPool &) = delete;
  TLedRenderPool &operator=(const TLedRenderPool &) = delete;

  // Another number of threads (1..MAX_THREADS); the jobs out are quieted first. Not from a tick.
  void SetThreads(int threads);
  int Threads() const { return FThreadCount; }

  // The output cycle opens a cycle whose waits end budgetNs from now (<= 0: they never end,
  // as with the desk harness's clock, so that its cases stay exact), and closes it: jobs taken
  // back at the deadline are queued again. Given the period, a cycle that ran past nine tenths
  // of it (a machine short of processor time) halves the next cycles' wait, which grows back by
  // a tenth of the budget with each cycle that fits: the send comes first.
  void BeginCycle(int64_t budgetNs, int64_t periodNs = 0);
  void EndCycle();
  // The budget of a cycle of periodMs.
  static int64_t BudgetNs(int32_t periodMs) { return int64_t(periodMs) * 1000000 * WAIT_SHARE_PERCENT / 100; }
  // Whether the calling thread is the output cycle's, inside its cycle (between BeginCycle and
  // EndCycle): work there hands nothing to another thread that it would have to join.
  bool OnCycleThread() const { return FCycleThread.load(std::memory_order_relaxed) == std::this_thread::get_id(); }

  // Whether the job is out (queued, keeping, lent or rendering), and whether a render thread has
  // taken it (no longer queued: no take-back ends it).
  bool Busy(const TLedRenderJob &job) const;
  bool Taken(const TLedRenderJob &job) const;
  // Whether the job's holder is going: Forget has begun on another thread and not yet ended.
  bool Leaving(const TLedRenderJob &job) const;
  // Hands the job out (registering it at its first hand-out); false when it is still out, or held
  // back (THold).
  bool Submit(TLedRenderJob &job);
  // Waits for the job until it is idle or the cycle's deadline.
  TAwait Await(TLedRenderJob &job);
  // A job handed out that no render thread has taken yet is taken back (its hand-out's steps are
  // dropped): true when it was. Never waits.
  bool Recall(const TLedRenderJob &job);
  // The holder maps the picture an Await (or a job found idle) gave it: counts whether it is
  // newer than the one it mapped before, for the LED picture rate. Once per cycle in which the
  // holder had LED work (renders asked or one still out).
  void Collected(TLedRenderJob &job, TAwait result);
  // Every job out taken back (queued) or waited for (running): afterwards no render runs (the
  // output stopped, the program's end).
  void Quiesce();
  // The same for one job.
  void Quiet(const TLedRenderJob &job);
  // The holder goes: quieted and unregistered (at once for a job that is not out).
  void Forget(TLedRenderJob &job);

  // A job's render out settled for a change of its holder inside an engine pause, without waiting
  // for a render: a job still queued is taken back (its hand-out's steps are dropped), the short
  // copy of one starting is waited out. soRendering: a render is out, and the picture its holder
  // kept before it began is the last finished one. lendCopy: a copy still running is not waited
  // for; the job is lent instead (soLent): its render waits until GiveBack, so the holder's own
  // picture stands and may be read meanwhile (the copy's picture may not).
  enum TSettled { soIdle, soRendering, soLent };
  TSettled Settle(TLedRenderJob &job, bool lendCopy = false);
  // A job Settle lent goes on to its render.
  void GiveBack(TLedRenderJob &job);

  // Holds renders back for a change made in place: while it lives, the jobs held are not handed
  // out (the cycle maps their last finished pictures), and Wait returns once none of them renders
  // any more. One job, or every job of the pool. Screen's thread; Wait before the engine pause of
  // the change, never inside it.
  class THold {
  public:
    explicit THold(const TLedRenderJob &job);
    THold();
    ~THold();
    THold(const THold &) = delete;
    THold &operator=(const THold &) = delete;
    void Wait();

  private:
    TLedRenderPool &FPool;
    int32_t FSlot = -1;
    bool FAll = false;
  };

  // Figures: cycles opened, awaits, awaits that met a job still out at the deadline, jobs run,
  // renders that threw, pictures collected and those of them that were no newer than the one
  // the holder mapped before.
  uint64_t Cycles() const { return FCycles.load(std::memory_order_relaxed); }
  uint64_t Awaits() const { return FAwaits.load(std::memory_order_relaxed); }
  uint64_t LateAwaits() const { return FLateAwaits.load(std::memory_order_relaxed); }
  uint64_t JobsRun() const { return FJobsRun.load(std::memory_order_relaxed); }
  uint64_t Failures() const { return FFailures.load(std::memory_order_relaxed); }
  uint64_t Collections() const { return FCollections.load(std::memory_order_relaxed); }
  uint64_t StaleCollections() const { return FStale.load(std::memory_order_relaxed); }
  // Waits for a render beyond the cycle's share of the period: on the output cycle's thread and
  // inside an engine pause (both 0 in a sound desk), and on the screen's thread outside a pause (a
  // change in place waiting for its renders to end). Hand-outs refused to a job held back.
  uint64_t CycleWaits() const { return FCycleWaits.load(std::memory_order_relaxed); }
  uint64_t PauseWaits() const { return FPauseWaits.load(std::memory_order_relaxed); }
  uint64_t HoldWaits() const { return FHoldWaits.load(std::memory_order_relaxed); }
  uint64_t HeldBack() const { return FHeldBack.load(std::memory_order_relaxed); }
  // What the cycles wait for LED work at most now (ns; the budget while they fit the period).
  int64_t WaitBudgetNs() const { return FWaitBudgetNs.load(std::memory_order_relaxed); }
  // The longest one cycle spent in its awaits, on the clock of its deadline (ns): the wait for
  // LED work plus whatever the machine held the cycle's thread meanwhile.
  int64_t LongestWaitNs() const { return FLongestWaitNs.load(std::memory_order_relaxed); }
  // Awaits past the cycle's deadline that could neither take the job back, lend it nor leave it
  // rendering, and went on without it (none: a cycle past its deadline never waits).
  uint64_t WaitsPastDeadline() const { return FWaitsPastDeadline.load(std::memory_order_relaxed); }
  // The holders that cost most of late (by smoothed render time), dearest first. User-interface
  // thread.
  QStringList Dearest(int count = 3) const;
  // Returns once no holder is being described (a holder that goes on another thread than the
  // screen's first waits for that: a few names, never a render).
  void AwaitDescriptions() const;

private:
  // jsLeaving: the slot's job is being forgotten (nobody hands it out or queues it again).
  // jsKeepingLent: the deadline came while a thread was keeping the job's picture; the cycle maps
  // the job's own picture (which the copy only reads) and the thread starts the render once the
  // cycle has ended, so the cycle never waits for the copy.
  enum : uint32_t { jsFree = 0, jsIdle, jsQueued, jsKeeping, jsRendering, jsLeaving, jsKeepingLent };
  struct alignas(64) TSlot {
    std::atomic<uint32_t> State{jsFree};
    std::atomic<uint32_t> Waiters{0};
    std::atomic<TLedRenderJob *> Job{nullptr};
    std::atomic<uint64_t> Ticket{0};
    std::atomic<uint32_t> Held{0};
  };
  void startThreads(int count);
  void stopThreads();
  void threadLoop(int index);
  TSlot *pick();
  void run(TSlot &slot);
  bool registerJob(TLedRenderJob &job);
  void setState(TSlot &slot, uint32_t state);
  void kick();
  void quiet(TSlot &slot);
  // The state of a job's slot (jsFree for a job never handed out).
  uint32_t stateOf(const TLedRenderJob &job) const;
  // Takes a queued job back (queued -> idle) and wakes whoever waits for it; false when it was
  // no longer queued.
  bool takeBack(TSlot &slot);
  // Counts a wait for a render by where it happens.
  void countWait();
  int64_t deadline() const;

  std::array<TSlot, MAX_JOBS> FSlots;
  std::atomic<int32_t> FHigh{0};
  std::atomic<uint64_t> FNextTicket{1};
  // Bumped at every hand-out; the idle threads sleep on it.
  std::atomic<uint32_t> FWork{0};
  std::atomic<uint32_t> FSleepers{0};
  std::atomic<bool> FStop{false};
  std::array<std::thread, MAX_THREADS> FThreads;
  int FThreadCount = 0;
  // The cycle: its thread and its deadline (monotonic ns; -1 none).
  std::atomic<std::thread::id> FCycleThread{};
  std::atomic<int64_t> FDeadline{-1};
  // Jobs taken back at the deadline, queued again at the cycle's end (the cycle's own).
  struct TOwed {
    int32_t Slot;
    uint64_t Ticket;
  };
  std::array<TOwed, MAX_JOBS> FOwed{};
  int32_t FOwedCount = 0;
  // Jobs whose keeping thread waits for the cycle's end (jsKeepingLent; the cycle's own).
  std::array<int32_t, MAX_JOBS> FLent{};
  int32_t FLentCount = 0;
  // Gives the lent jobs back to their threads (the cycle's thread, at its end or the next start).
  void returnLent();
  // Dearest reads a job while this is set; Forget waits for it after the job left its slot.
  mutable std::atomic<bool> FDescribing{false};
  std::atomic<uint64_t> FCycles{0}, FAwaits{0}, FLateAwaits{0}, FJobsRun{0}, FFailures{0};
  std::atomic<uint64_t> FCollections{0}, FStale{0}, FWaitsPastDeadline{0};
  std::atomic<uint64_t> FCycleWaits{0}, FPauseWaits{0}, FHoldWaits{0}, FHeldBack{0};
  // Holds of every job (THold()).
  std::atomic<uint32_t> FHeldAll{0};
  // The awaits of the open cycle (the cycle's own) and the longest of any cycle so far.
  int64_t FCycleWaitNs = 0;
  std::atomic<int64_t> FLongestWaitNs{0};
  // The cycle's start, budget and period (the cycle's own), and the wait it allows now.
  int64_t FCycleStartNs = 0;
  int64_t FCycleBudgetNs = 0;
  int64_t FCyclePeriodNs = 0;
  std::atomic<int64_t> FWaitBudgetNs{-1};
};
