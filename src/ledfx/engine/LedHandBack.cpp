#include "ledfx/engine/LedHandBack.h"

#include "engine/EnginePause.h"
#include "ledfx/effects/SuperFastEffectScreenCapture.h"
#include "ledfx/engine/LedEffectBudget.h"
#include "ledfx/engine/LedRenderPool.h"
#include "ledfx/engine/SuperFastEffect.h"
#include "platform/Futex.h"

#include <QCoreApplication>
#include <QThread>

#include <pthread.h>

namespace {
// How often the hand-back looks again at the jobs whose render is still out.
constexpr int64_t JOB_LOOK_NS = 1000000;

bool onScreenThread() {
  const QCoreApplication *app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

// Where an effect may not be freed: the output cycle and the render threads (both run inside a
// tick), and the screen's thread while it holds an engine pause.
bool mayNotFree() { return TEnginePause::InsideTick() || TEnginePause::HeldHere(); }

bool needsScreenThread(const TSuperFastEffect *effect) {
  return dynamic_cast<const TSuperFastEffectScreenCapture *>(effect) != nullptr;
}
}  // namespace

TLedHandBack &TLedHandBack::Instance() {
  // Never destroyed: holders that outlive main() still hand back here.
  static TLedHandBack &handBack = *new TLedHandBack;
  return handBack;
}

TLedHandBack::TLedHandBack() : FCells(new TCell[CAPACITY]) {
  for (uint32_t i = 0; i < CAPACITY; ++i)
    FCells[i].Sequence.store(i, std::memory_order_relaxed);
  FThread = std::thread([this] { run(); });
  FThread.detach();
}

bool TLedHandBack::push(TKind kind, void *item) {
  uint32_t pos = FTail.load(std::memory_order_relaxed);
  for (;;) {
    TCell &cell = FCells[pos & (CAPACITY - 1)];
    const uint32_t sequence = cell.Sequence.load(std::memory_order_acquire);
    const int32_t lag = int32_t(sequence - pos);
    if (lag == 0) {
      if (FTail.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) {
        cell.Kind = kind;
        cell.Item = item;
        cell.Sequence.store(pos + 1, std::memory_order_release);
        break;
      }
    } else if (lag < 0) {
      return false;
    } else {
      pos = FTail.load(std::memory_order_relaxed);
    }
  }
  FPending.fetch_add(1, std::memory_order_relaxed);
  FHandedBack.fetch_add(1, std::memory_order_relaxed);
  FWork.fetch_add(1, std::memory_order_seq_cst);
  FutexWake(FWork, 1);
  return true;
}

bool TLedHandBack::pop(TKind &kind, void *&item) {
  TCell &cell = FCells[FHead & (CAPACITY - 1)];
  const uint32_t sequence = cell.Sequence.load(std::memory_order_acquire);
  if (int32_t(sequence - (FHead + 1)) < 0)
    return false;
  kind = cell.Kind;
  item = cell.Item;
  cell.Sequence.store(FHead + CAPACITY, std::memory_order_release);
  ++FHead;
  return true;
}

void TLedHandBack::Release(TSuperFastEffect *effect) {
  if (!effect)
    return;
  const bool screen = needsScreenThread(effect);
  if (!mayNotFree() && (!screen || onScreenThread())) {
    delete effect;
    return;
  }
  TLedHandBack &handBack = Instance();
  handBack.FEffectsInRing.fetch_add(1, std::memory_order_acq_rel);
  if (handBack.push(screen ? hkScreenEffect : hkEffect, effect))
    return;
  handBack.FEffectsInRing.fetch_sub(1, std::memory_order_acq_rel);
  // The ring is full (thousands let go at once): freed here after all.
  handBack.FOverflows.fetch_add(1, std::memory_order_relaxed);
  if (TEnginePause::InsideTick())
    handBack.FFreedInCycle.fetch_add(1, std::memory_order_relaxed);
  delete effect;
}

std::shared_ptr<TSuperFastEffect> TLedHandBack::Share(std::unique_ptr<TSuperFastEffect> effect) {
  return std::shared_ptr<TSuperFastEffect>(effect.release(), [](TSuperFastEffect *e) { Release(e); });
}

void TLedHandBack::RetireJob(std::unique_ptr<TLedRenderJob> job) {
  if (!job)
    return;
  TLedRenderPool &pool = TLedRenderPool::Instance();
  // Only the cycle hands a job out, and it does not run while this thread changes holders (an
  // engine pause, or holders no tick sees): a job found idle here stays idle.
  if (!TEnginePause::InsideTick() && !pool.Busy(*job)) {
    pool.Forget(*job);
    job.reset();
    return;
  }
  if (push(hkJob, job.get())) {
    job.release();
    return;
  }
  FOverflows.fetch_add(1, std::memory_order_relaxed);
  // No room in the ring: the cycle keeps the job (a few bytes) rather than wait for its render.
  if (TEnginePause::InsideTick()) {
    job.release();
    return;
  }
  pool.Forget(*job);
}

void TLedHandBack::ReleasePicture(QImage &&picture) {
  if (picture.isNull())
    return;
  if (!TEnginePause::HeldHere()) {
    picture = QImage();
    return;
  }
  const std::lock_guard lock(FScreenLock);
  FScreenPictures.push_back(std::move(picture));
  picture = QImage();
}

void TLedHandBack::FreeScreenThreadItems() {
  std::vector<TSuperFastEffect *> items;
  std::vector<QImage> pictures;
  {
    const std::lock_guard lock(FScreenLock);
    items.swap(FScreenItems);
    pictures.swap(FScreenPictures);
  }
  pictures.clear();
  for (TSuperFastEffect *effect : items) {
    delete effect;
    FEffectsFreed.fetch_add(1, std::memory_order_relaxed);
    FEffectsInRing.fetch_sub(1, std::memory_order_acq_rel);
    FPending.fetch_sub(1, std::memory_order_relaxed);
  }
}

void TLedHandBack::FollowLetGo(const std::shared_ptr<TSuperFastEffect> &effect, int64_t bytes) {
  if (!effect || bytes <= 0)
    return;
  FLetGo.push_back({effect, bytes});
  TLedEffectBudget::Instance().Owe(bytes);
}

int TLedHandBack::SettleLetGo() {
  if (FLetGo.empty())
    return 0;
  // An effect whose last holder let go is freed where that happened, or in the ring: the room
  // goes back once none is left there either.
  const bool ringEmpty = FEffectsInRing.load(std::memory_order_acquire) == 0;
  int alive = 0;
  for (size_t i = 0; i < FLetGo.size();) {
    if (!FLetGo[i].Effect.expired() || !ringEmpty) {
      ++alive;
      ++i;
      continue;
    }
    TLedEffectBudget::Instance().Repay(FLetGo[i].Bytes);
    FLetGo[i] = std::move(FLetGo.back());
    FLetGo.pop_back();
  }
  return alive;
}

bool TLedHandBack::Drain(int timeoutMs) {
  const int64_t until = MonotonicNowNs() + int64_t(timeoutMs) * 1000000;
  const bool screen = onScreenThread();
  for (;;) {
    if (screen)
      FreeScreenThreadItems();
    if (FPending.load(std::memory_order_acquire) == 0)
      return true;
    if (MonotonicNowNs() >= until)
      return false;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
}

bool TLedHandBack::reapJobs() {
  TLedRenderPool &pool = TLedRenderPool::Instance();
  for (size_t i = 0; i < FJobs.size();) {
    TLedRenderJob *job = FJobs[i];
    if (pool.Busy(*job)) {
      ++i;
      continue;
    }
    pool.Forget(*job);
    delete job;
    FPending.fetch_sub(1, std::memory_order_relaxed);
    FJobs[i] = FJobs.back();
    FJobs.pop_back();
  }
  return FJobs.empty();
}

void TLedHandBack::run() {
  pthread_setname_np(pthread_self(), "led hand-back");
  for (;;) {
    const uint32_t seen = FWork.load(std::memory_order_seq_cst);
    TKind kind = hkEffect;
    void *item = nullptr;
    bool any = false;
    while (pop(kind, item)) {
      any = true;
      switch (kind) {
      case hkEffect:
        delete static_cast<TSuperFastEffect *>(item);
        FEffectsFreed.fetch_add(1, std::memory_order_relaxed);
        FEffectsInRing.fetch_sub(1, std::memory_order_acq_rel);
        FPending.fetch_sub(1, std::memory_order_relaxed);
        break;
      case hkScreenEffect: {
        const std::lock_guard lock(FScreenLock);
        FScreenItems.push_back(static_cast<TSuperFastEffect *>(item));
        break;
      }
      case hkJob:
        FJobs.push_back(static_cast<TLedRenderJob *>(item));
        break;
      }
    }
    const bool jobsLeft = !reapJobs();
    if (any)
      continue;
    FutexWait(FWork, seen, jobsLeft ? MonotonicNowNs() + JOB_LOOK_NS : -1);
  }
}
