#include "ledfx/engine/LedRenderPool.h"

#include "engine/EnginePause.h"
#include "platform/CycleWorker.h"

#include <QLoggingCategory>

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <thread>
#include <utility>
#include <vector>

Q_LOGGING_CATEGORY(lcLedRender, "veltrano.ledfx.render")

namespace {
// Below the output cycle and the user-interface thread: LED work takes what they leave.
constexpr int RENDER_NICE = 10;
// How much of a new render time goes into the smoothed cost (1/8).
constexpr int COST_SHIFT = 3;
// How often Settle looks at a copy of the last picture before it sleeps between looks, and how long.
constexpr int SETTLE_SPINS = 64;
constexpr int SETTLE_SLEEP_US = 100;
}  // namespace

int TLedRenderPool::DefaultThreads() { return std::clamp(UsableCores() - 1, 1, MAX_THREADS); }

TLedRenderPool &TLedRenderPool::Instance() {
  // Never destroyed: holders that outlive main() still forget their jobs here, and the threads
  // sleep through the program's end.
  static TLedRenderPool &pool = *new TLedRenderPool(DefaultThreads());
  return pool;
}

TLedRenderPool::TLedRenderPool(int threads) { startThreads(std::clamp(threads, 1, MAX_THREADS)); }

TLedRenderPool::~TLedRenderPool() {
  Quiesce();
  stopThreads();
}

void TLedRenderPool::startThreads(int count) {
  FStop.store(false);
  FThreadCount = count;
  for (int i = 0; i < count; ++i)
    FThreads[size_t(i)] = std::thread([this, i] { threadLoop(i); });
}

void TLedRenderPool::stopThreads() {
  FStop.store(true);
  FWork.fetch_add(1);
  FutexWake(FWork);
  for (int i = 0; i < FThreadCount; ++i)
    if (FThreads[size_t(i)].joinable())
      FThreads[size_t(i)].join();
  FThreadCount = 0;
}

void TLedRenderPool::SetThreads(int threads) {
  threads = std::clamp(threads, 1, MAX_THREADS);
  if (threads == FThreadCount)
    return;
  Quiesce();
  stopThreads();
  startThreads(threads);
}

void TLedRenderPool::threadLoop(int index) {
  pthread_setname_np(pthread_self(), LED_RENDER_THREAD_NAME);
  setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), RENDER_NICE);
  (void)index;
  // A render is part of the output: an engine pause it takes does its change at once, as one
  // the cycle itself takes (the pauses of the user-interface thread quiesce the pool first).
  TOutputTickScope tick;
  while (!FStop.load(std::memory_order_acquire)) {
    const uint32_t seen = FWork.load(std::memory_order_seq_cst);
    if (TSlot *slot = pick()) {
      run(*slot);
      continue;
    }
    FSleepers.fetch_add(1, std::memory_order_seq_cst);
    if (FWork.load(std::memory_order_seq_cst) == seen && !FStop.load(std::memory_order_acquire))
      FutexWait(FWork, seen);
    FSleepers.fetch_sub(1, std::memory_order_seq_cst);
  }
}

TLedRenderPool::TSlot *TLedRenderPool::pick() {
  for (;;) {
    TSlot *best = nullptr;
    uint64_t bestTicket = UINT64_MAX;
    const int32_t high = FHigh.load(std::memory_order_acquire);
    for (int32_t i = 0; i < high; ++i) {
      TSlot &slot = FSlots[size_t(i)];
      if (slot.State.load(std::memory_order_acquire) != jsQueued)
        continue;
      const uint64_t ticket = slot.Ticket.load(std::memory_order_relaxed);
      if (ticket < bestTicket) {
        best = &slot;
        bestTicket = ticket;
      }
    }
    if (!best)
      return nullptr;
    uint32_t queued = jsQueued;
    if (best->State.compare_exchange_strong(queued, jsKeeping, std::memory_order_acq_rel))
      return best;
    // Taken back or taken by another thread meanwhile: look again.
  }
}

void TLedRenderPool::setState(TSlot &slot, uint32_t state) {
  slot.State.store(state, std::memory_order_seq_cst);
  if (slot.Waiters.load(std::memory_order_seq_cst) > 0)
    FutexWake(slot.State);
}

void TLedRenderPool::run(TSlot &slot) {
  // The slot is ours from keeping to idle: nobody frees it or hands it out meanwhile.
  TLedRenderJob &job = *slot.Job.load(std::memory_order_acquire);
  try {
    if (job.FKeepAsked) {
      job.KeepLastPicture();
      job.FKeptFinished.store(job.FFinished.load(std::memory_order_relaxed), std::memory_order_relaxed);
    }
  } catch (...) {
    FFailures.fetch_add(1, std::memory_order_relaxed);
  }
  // A cycle that reached its deadline during the copy maps the job's own picture (the copy only
  // read it): the render, which draws into that picture, waits for that cycle's end.
  for (;;) {
    uint32_t keeping = jsKeeping;
    if (slot.State.compare_exchange_strong(keeping, jsRendering, std::memory_order_seq_cst))
      break;
    slot.Waiters.fetch_add(1, std::memory_order_seq_cst);
    if (slot.State.load(std::memory_order_seq_cst) == jsKeepingLent)
      FutexWait(slot.State, jsKeepingLent);
    slot.Waiters.fetch_sub(1, std::memory_order_seq_cst);
  }
  if (slot.Waiters.load(std::memory_order_seq_cst) > 0)
    FutexWake(slot.State);
  const int64_t t0 = MonotonicNowNs();
  try {
    job.RunJob();
  } catch (const std::exception &e) {
    FFailures.fetch_add(1, std::memory_order_relaxed);
    qCWarning(lcLedRender) << "an LED render failed:" << e.what();
  } catch (...) {
    FFailures.fetch_add(1, std::memory_order_relaxed);
    qCWarning(lcLedRender) << "an LED render failed";
  }
  const int64_t took = MonotonicNowNs() - t0;
  const int64_t cost = job.FCostNs.load(std::memory_order_relaxed);
  job.FCostNs.store(cost == 0 ? took : cost + ((took - cost) >> COST_SHIFT), std::memory_order_relaxed);
  FJobsRun.fetch_add(1, std::memory_order_relaxed);
  job.FFinished.fetch_add(1, std::memory_order_relaxed);
  setState(slot, jsIdle);
}

bool TLedRenderPool::registerJob(TLedRenderJob &job) {
  if (job.FSlot >= 0)
    return true;
  for (int32_t i = 0; i < MAX_JOBS; ++i) {
    TSlot &slot = FSlots[size_t(i)];
    uint32_t free = jsFree;
    if (slot.State.load(std::memory_order_relaxed) != jsFree ||
        !slot.State.compare_exchange_strong(free, jsIdle, std::memory_order_acq_rel))
      continue;
    slot.Job.store(&job, std::memory_order_release);
    slot.Ticket.store(0, std::memory_order_relaxed);
    job.FSlot = i;
    int32_t high = FHigh.load(std::memory_order_relaxed);
    while (high < i + 1 && !FHigh.compare_exchange_weak(high, i + 1, std::memory_order_acq_rel)) {
    }
    return true;
  }
  return false;
}

void TLedRenderPool::kick() {
  FWork.fetch_add(1, std::memory_order_seq_cst);
  if (FSleepers.load(std::memory_order_seq_cst) > 0)
    FutexWake(FWork, 1);
}

uint32_t TLedRenderPool::stateOf(const TLedRenderJob &job) const {
  return job.FSlot < 0 ? uint32_t(jsFree) : FSlots[size_t(job.FSlot)].State.load(std::memory_order_acquire);
}

bool TLedRenderPool::Taken(const TLedRenderJob &job) const {
  const uint32_t state = stateOf(job);
  return state == jsKeeping || state == jsRendering || state == jsKeepingLent;
}

bool TLedRenderPool::Leaving(const TLedRenderJob &job) const { return stateOf(job) == jsLeaving; }

bool TLedRenderPool::Busy(const TLedRenderJob &job) const {
  // One read: a job a thread takes meanwhile is out either way.
  const uint32_t state = stateOf(job);
  return state == jsQueued || state == jsKeeping || state == jsRendering || state == jsKeepingLent;
}

bool TLedRenderPool::Submit(TLedRenderJob &job) {
  if (!registerJob(job)) {
    // No slot left (thousands of holders): the job renders on the calling thread.
    job.FKeepAsked = false;
    job.RunJob();
    return true;
  }
  TSlot &slot = FSlots[size_t(job.FSlot)];
  if (slot.State.load(std::memory_order_acquire) != jsIdle)
    return false;
  if (slot.Held.load(std::memory_order_acquire) > 0 || FHeldAll.load(std::memory_order_acquire) > 0) {
    FHeldBack.fetch_add(1, std::memory_order_relaxed);
    return false;
  }
  job.FKeepAsked = deadline() >= 0;
  slot.Ticket.store(FNextTicket.fetch_add(1, std::memory_order_relaxed), std::memory_order_relaxed);
  slot.State.store(jsQueued, std::memory_order_seq_cst);
  kick();
  return true;
}

int64_t TLedRenderPool::deadline() const {
  if (FCycleThread.load(std::memory_order_relaxed) != std::this_thread::get_id())
    return -1;
  return FDeadline.load(std::memory_order_relaxed);
}

void TLedRenderPool::BeginCycle(int64_t budgetNs, int64_t periodNs) {
  FCycleThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
  const int64_t now = MonotonicNowNs();
  FCycleStartNs = now;
  FCycleBudgetNs = budgetNs;
  FCyclePeriodNs = periodNs;
  int64_t wait = budgetNs;
  if (budgetNs > 0 && periodNs > 0) {
    const int64_t allowed = FWaitBudgetNs.load(std::memory_order_relaxed);
    wait = allowed < 0 ? budgetNs : std::min(budgetNs, allowed);
  }
  FDeadline.store(budgetNs > 0 ? now + wait : -1, std::memory_order_relaxed);
  FOwedCount = 0;
  // A cycle that ended without its end (it threw) still gives its lent jobs back.
  returnLent();
  FCycleWaitNs = 0;
  FCycles.fetch_add(1, std::memory_order_relaxed);
}

void TLedRenderPool::EndCycle() {
  bool any = false;
  for (int32_t i = 0; i < FOwedCount; ++i) {
    TSlot &slot = FSlots[size_t(FOwed[size_t(i)].Slot)];
    uint32_t idle = jsIdle;
    // Still the job taken back (not forgotten, not handed out again): it keeps its old ticket,
    // which puts it ahead of this cycle's hand-outs.
    if (slot.Ticket.load(std::memory_order_relaxed) == FOwed[size_t(i)].Ticket &&
        slot.State.compare_exchange_strong(idle, jsQueued, std::memory_order_acq_rel))
      any = true;
  }
  FOwedCount = 0;
  returnLent();
  if (FCycleWaitNs > FLongestWaitNs.load(std::memory_order_relaxed))
    FLongestWaitNs.store(FCycleWaitNs, std::memory_order_relaxed);
  if (FDeadline.load(std::memory_order_relaxed) >= 0 && FCyclePeriodNs > 0) {
    // Past nine tenths of the period (the processor went to other work, or the cycle's own work
    // grew): the wait halves at least, and by the overrun; a cycle that fits gives a tenth back.
    const int64_t wall = MonotonicNowNs() - FCycleStartNs;
    const int64_t limit = FCyclePeriodNs - FCyclePeriodNs / 10;
    const int64_t was = FWaitBudgetNs.load(std::memory_order_relaxed) < 0 ? FCycleBudgetNs
                                                                          : FWaitBudgetNs.load(std::memory_order_relaxed);
    const int64_t next = wall > limit ? std::min(was / 2, std::max<int64_t>(was - (wall - limit), 0))
                                      : std::min(FCycleBudgetNs, was + FCycleBudgetNs / 10);
    FWaitBudgetNs.store(next, std::memory_order_relaxed);
  }
  FDeadline.store(-1, std::memory_order_relaxed);
  FCycleThread.store(std::thread::id(), std::memory_order_relaxed);
  if (any) {
    FWork.fetch_add(1, std::memory_order_seq_cst);
    if (FSleepers.load(std::memory_order_seq_cst) > 0)
      FutexWake(FWork);
  }
}

void TLedRenderPool::returnLent() {
  for (int32_t i = 0; i < FLentCount; ++i) {
    TSlot &slot = FSlots[size_t(FLent[size_t(i)])];
    uint32_t lent = jsKeepingLent;
    if (slot.State.compare_exchange_strong(lent, jsKeeping, std::memory_order_seq_cst))
      FutexWake(slot.State);
  }
  FLentCount = 0;
}

TLedRenderPool::TAwait TLedRenderPool::Await(TLedRenderJob &job) {
  if (job.FSlot < 0)
    return awFresh;
  FAwaits.fetch_add(1, std::memory_order_relaxed);
  const int64_t until = deadline();
  // The cycle's own accounting of how long it waited (only the cycle's thread has a deadline).
  struct TWaited {
    int64_t &Sum;
    const int64_t From;
    ~TWaited() { Sum += MonotonicNowNs() - From; }
  };
  int64_t notCounted = 0;
  const TWaited waited{until >= 0 ? FCycleWaitNs : notCounted, MonotonicNowNs()};
  TSlot &slot = FSlots[size_t(job.FSlot)];
  for (;;) {
    uint32_t state = slot.State.load(std::memory_order_acquire);
    if (state == jsIdle || state == jsFree)
      return awFresh;
    // Its holder is going (it renders no more): its picture is the one it had, and nothing will
    // end a wait for it.
    if (state == jsLeaving)
      return awUntouched;
    const bool late = until >= 0 && MonotonicNowNs() >= until;
    if (late && state == jsQueued) {
      if (takeBack(slot)) {
        if (FOwedCount < MAX_JOBS)
          FOwed[size_t(FOwedCount++)] = {job.FSlot, slot.Ticket.load(std::memory_order_relaxed)};
        FLateAwaits.fetch_add(1, std::memory_order_relaxed);
        return awUntouched;
      }
      continue;
    }
    if (late && state == jsRendering) {
      FLateAwaits.fetch_add(1, std::memory_order_relaxed);
      return awKept;
    }
    // Lent to this cycle already: its own picture stands until the cycle ends.
    if (state == jsKeepingLent && until >= 0)
      return awUntouched;
    if (late && state == jsKeeping) {
      // A job is lent at most once a cycle, so the list never runs out (a cycle cannot lend more
      // jobs than there are slots); were it full, the copy is left to start the render at once.
      if (FLentCount >= MAX_JOBS) {
        FWaitsPastDeadline.fetch_add(1, std::memory_order_relaxed);
        return awUntouched;
      }
      if (slot.State.compare_exchange_strong(state, jsKeepingLent, std::memory_order_seq_cst)) {
        FLent[size_t(FLentCount++)] = job.FSlot;
        FLateAwaits.fetch_add(1, std::memory_order_relaxed);
        return awUntouched;
      }
      continue;
    }
    // Before the deadline (or, without one, until it ends) the job is waited for; every state a
    // cycle past its deadline can meet was answered above: a late cycle never sleeps.
    if (late) {
      FWaitsPastDeadline.fetch_add(1, std::memory_order_relaxed);
      return awUntouched;
    }
    slot.Waiters.fetch_add(1, std::memory_order_seq_cst);
    if (slot.State.load(std::memory_order_seq_cst) == state)
      FutexWait(slot.State, state, until);
    slot.Waiters.fetch_sub(1, std::memory_order_seq_cst);
  }
}

bool TLedRenderPool::Recall(const TLedRenderJob &job) { return job.FSlot >= 0 && takeBack(FSlots[size_t(job.FSlot)]); }

void TLedRenderPool::Collected(TLedRenderJob &job, TAwait result) {
  const uint64_t picture = result == awKept ? job.FKeptFinished.load(std::memory_order_relaxed)
                                            : job.FFinished.load(std::memory_order_acquire);
  FCollections.fetch_add(1, std::memory_order_relaxed);
  if (picture <= job.FMappedFinished)
    FStale.fetch_add(1, std::memory_order_relaxed);
  job.FMappedFinished = picture;
}

void TLedRenderPool::countWait() {
  if (TEnginePause::InsideTick())
    FCycleWaits.fetch_add(1, std::memory_order_relaxed);
  else if (TEnginePause::HeldHere())
    FPauseWaits.fetch_add(1, std::memory_order_relaxed);
  else
    FHoldWaits.fetch_add(1, std::memory_order_relaxed);
}

bool TLedRenderPool::takeBack(TSlot &slot) {
  uint32_t queued = jsQueued;
  if (!slot.State.compare_exchange_strong(queued, jsIdle, std::memory_order_seq_cst))
    return false;
  // A cycle on another thread may be waiting for this job: no render thread will end it now.
  if (slot.Waiters.load(std::memory_order_seq_cst) > 0)
    FutexWake(slot.State);
  return true;
}

void TLedRenderPool::quiet(TSlot &slot) {
  bool counted = false;
  for (;;) {
    uint32_t state = slot.State.load(std::memory_order_acquire);
    if (state == jsQueued) {
      // Taken back: its steps are dropped, as a late cycle drops them.
      if (takeBack(slot))
        return;
      continue;
    }
    if (state != jsKeeping && state != jsRendering && state != jsKeepingLent)
      return;
    if (!counted) {
      countWait();
      counted = true;
    }
    slot.Waiters.fetch_add(1, std::memory_order_seq_cst);
    if (slot.State.load(std::memory_order_seq_cst) == state)
      FutexWait(slot.State, state);
    slot.Waiters.fetch_sub(1, std::memory_order_seq_cst);
  }
}

void TLedRenderPool::Quiesce() {
  // Every queued job taken back first, so that a thread that ends its render finds none to start.
  const int32_t high = FHigh.load(std::memory_order_acquire);
  for (int32_t i = 0; i < high; ++i) {
    TSlot &slot = FSlots[size_t(i)];
    if (slot.State.load(std::memory_order_acquire) == jsQueued)
      takeBack(slot);
  }
  for (int32_t i = 0; i < high; ++i)
    quiet(FSlots[size_t(i)]);
}

void TLedRenderPool::Quiet(const TLedRenderJob &job) {
  if (job.FSlot >= 0)
    quiet(FSlots[size_t(job.FSlot)]);
}

void TLedRenderPool::Forget(TLedRenderJob &job) {
  if (job.FSlot < 0)
    return;
  TSlot &slot = FSlots[size_t(job.FSlot)];
  // The slot leaves idle for good: a cycle that ends meanwhile cannot queue it again (it queues
  // only idle slots), and no thread picks it.
  for (;;) {
    quiet(slot);
    uint32_t idle = jsIdle;
    if (slot.State.compare_exchange_strong(idle, jsLeaving, std::memory_order_acq_rel))
      break;
  }
  slot.Ticket.store(0, std::memory_order_relaxed);
  slot.Held.store(0, std::memory_order_relaxed);
  slot.Job.store(nullptr, std::memory_order_seq_cst);
  // A Dearest that read the job before it left waits to be done with it.
  while (FDescribing.load(std::memory_order_seq_cst))
    CpuRelax();
  // Whoever sleeps on the slot wakes to find it free.
  setState(slot, jsFree);
  job.FSlot = -1;
}

TLedRenderPool::TSettled TLedRenderPool::Settle(TLedRenderJob &job, bool lendCopy) {
  if (job.FSlot < 0)
    return soIdle;
  TSlot &slot = FSlots[size_t(job.FSlot)];
  for (int looks = 0;; ++looks) {
    uint32_t state = slot.State.load(std::memory_order_acquire);
    if (state == jsQueued) {
      if (takeBack(slot))
        return soIdle;
      continue;
    }
    if (state == jsRendering)
      return soRendering;
    // A copy of the last picture, not a render: a short wait. A job lent to a cycle is never seen
    // here (the cycle gives it back at its end, and a holder changes between cycles), but should
    // it be, its copy is waited out as well: the picture kept is read next. A machine short of
    // processor time may hold the copying thread off: after a few looks this one sleeps between
    // them rather than spin against it.
    if (state != jsKeeping && state != jsKeepingLent)
      return soIdle;
    if (lendCopy && state == jsKeeping) {
      if (slot.State.compare_exchange_strong(state, jsKeepingLent, std::memory_order_seq_cst))
        return soLent;
      continue;
    }
    if (looks < SETTLE_SPINS)
      CpuRelax();
    else
      std::this_thread::sleep_for(std::chrono::microseconds(SETTLE_SLEEP_US));
  }
}

void TLedRenderPool::GiveBack(TLedRenderJob &job) {
  if (job.FSlot < 0)
    return;
  TSlot &slot = FSlots[size_t(job.FSlot)];
  uint32_t lent = jsKeepingLent;
  if (slot.State.compare_exchange_strong(lent, jsKeeping, std::memory_order_seq_cst))
    FutexWake(slot.State);
}

TLedRenderPool::THold::THold(const TLedRenderJob &job) : FPool(TLedRenderPool::Instance()), FSlot(job.FSlot) {
  if (FSlot >= 0) {
    FPool.FSlots[size_t(FSlot)].Held.fetch_add(1, std::memory_order_acq_rel);
  } else {
    // A job never handed out has no slot yet, and a first hand-out could give it one meanwhile:
    // every job is held instead, for as short.
    FAll = true;
    FPool.FHeldAll.fetch_add(1, std::memory_order_acq_rel);
  }
}

TLedRenderPool::THold::THold() : FPool(TLedRenderPool::Instance()), FAll(true) {
  FPool.FHeldAll.fetch_add(1, std::memory_order_acq_rel);
}

TLedRenderPool::THold::~THold() {
  if (FAll)
    FPool.FHeldAll.fetch_sub(1, std::memory_order_acq_rel);
  else
    FPool.FSlots[size_t(FSlot)].Held.fetch_sub(1, std::memory_order_acq_rel);
}

void TLedRenderPool::THold::Wait() {
  if (FAll)
    FPool.Quiesce();
  else
    FPool.quiet(FPool.FSlots[size_t(FSlot)]);
}

QStringList TLedRenderPool::Dearest(int count) const {
  std::vector<std::pair<int64_t, const TLedRenderJob *>> costs;
  QStringList names;
  // Only the dearest are described, while the flag keeps their holders from leaving; a holder
  // that has gone describes as nothing and is passed over.
  FDescribing.store(true, std::memory_order_seq_cst);
  const int32_t high = FHigh.load(std::memory_order_acquire);
  for (int32_t i = 0; i < high; ++i) {
    const TLedRenderJob *job = FSlots[size_t(i)].Job.load(std::memory_order_seq_cst);
    if (job && job->CostNs() > 0)
      costs.emplace_back(job->CostNs(), job);
  }
  std::stable_sort(costs.begin(), costs.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
  for (const auto &[cost, job] : costs) {
    if (names.size() >= count)
      break;
    if (QString name = job->Describe(); !name.isEmpty())
      names << name;
  }
  FDescribing.store(false, std::memory_order_seq_cst);
  return names;
}

void TLedRenderPool::AwaitDescriptions() const {
  while (FDescribing.load(std::memory_order_seq_cst))
    CpuRelax();
}
