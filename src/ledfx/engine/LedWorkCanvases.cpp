#include "ledfx/engine/LedWorkCanvases.h"

#include "engine/EnginePause.h"
#include "ledfx/engine/LedEffectBudget.h"
#include "ledfx/engine/LedRenderPool.h"
#include "platform/Futex.h"

#include <QCoreApplication>
#include <QThread>

#include <pthread.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {
thread_local TLedWorkCanvases *tBound = nullptr;
// How long a render waiting for a surface sleeps before it looks again (a wake can only be
// missed by a surface made or swept meanwhile).
constexpr int64_t SURFACE_WAIT_LOOK_NS = 2000000;

// Whether the calling thread is one of the LED render threads (by the name each carries; looked
// up once a thread).
bool onRenderThread() {
  thread_local int known = -1;
  if (known < 0) {
    char name[32] = {};
    known = pthread_getname_np(pthread_self(), name, sizeof name) == 0 &&
                    std::strcmp(name, LED_RENDER_THREAD_NAME) == 0
                ? 1
                : 0;
  }
  return known == 1;
}
}  // namespace

void TSuperFastCoverage::Fit(int32_t width, int32_t height) {
  const size_t pixels = size_t(std::max(width, 0)) * size_t(std::max(height, 0));
  // New coverage is zero and new rows untouched; the rest is so already (a fill clears what it
  // drew).
  if (Coverage.size() < pixels)
    Coverage.resize(pixels, 0.0f);
  if (From.size() < size_t(std::max(height, 0))) {
    From.resize(size_t(height), INT32_MAX);
    To.resize(size_t(height), -1);
  }
}

TSuperFastCoverage *SuperFastBoundCoverage(int32_t width, int32_t height) {
  TLedWorkCanvases *set = tBound;
  if (!set)
    return nullptr;
  TSuperFastCoverage &coverage = set->Coverage();
  return coverage.Fits(width, height) ? &coverage : nullptr;
}

void TLedWorkCanvases::SetSize(int32_t width, int32_t height) {
  FWidth = std::max(width, 0);
  FHeight = std::max(height, 0);
  const size_t pixels = size_t(FWidth) * size_t(FHeight);
  std::vector<TColor32>(pixels, clBlack32).swap(FSurface);
  TSuperFastCoverage fresh;
  fresh.Fit(FWidth, FHeight);
  std::swap(FCoverage, fresh);
}

void TLedWorkCanvases::SetSurfaceSize(int32_t width, int32_t height) {
  FWidth = std::max(width, 0);
  FHeight = std::max(height, 0);
  std::vector<TColor32>(size_t(FWidth) * size_t(FHeight), clBlack32).swap(FSurface);
}

void TLedWorkCanvases::Exchange(TLedWorkCanvases &other) {
  std::swap(FWidth, other.FWidth);
  std::swap(FHeight, other.FHeight);
  FSurface.swap(other.FSurface);
  std::swap(FCoverage, other.FCoverage);
}

TLedWorkCanvases *TLedWorkCanvases::Bound() { return tBound; }

TLedWorkScope::TLedWorkScope(TLedWorkCanvases *set) {
  if (set && !tBound) {
    tBound = set;
    FBound = true;
  }
}

TLedWorkScope::~TLedWorkScope() {
  if (FBound)
    tBound = nullptr;
}

// ---------------------------------------------------------------------------------------------

TLedLentSurfaces &TLedLentSurfaces::Instance() {
  static TLedLentSurfaces surfaces;
  return surfaces;
}

TLedWorkCanvases *TLedLentSurfaces::takeFree(int32_t width, int32_t height, size_t pixels) {
  for (TSlot &slot : FSlots) {
    uint32_t free = ssFree;
    if (slot.State.load(std::memory_order_acquire) == ssFree &&
        slot.State.compare_exchange_strong(free, ssBusy, std::memory_order_acq_rel)) {
      if (slot.Set.Width() == width && slot.Set.Height() == height && slot.Set.Surface().size() == pixels)
        return &slot.Set;
      slot.State.store(ssFree, std::memory_order_release);
    }
  }
  return nullptr;
}

TLedWorkCanvases *TLedLentSurfaces::make(int32_t width, int32_t height, int32_t wanted) {
  // One thread makes at a time, so that those that need one at once make no more than are wanted.
  uint32_t idle = 0;
  if (!FMaking.compare_exchange_strong(idle, 1, std::memory_order_acq_rel))
    return nullptr;
  TLedWorkCanvases *mine = nullptr;
  const size_t pixels = size_t(width) * size_t(height);
  for (TSlot &slot : FSlots) {
    if (CountOf(width, height) >= wanted)
      break;
    uint32_t empty = ssEmpty;
    if (slot.State.load(std::memory_order_acquire) != ssEmpty ||
        !slot.State.compare_exchange_strong(empty, ssBusy, std::memory_order_acq_rel))
      continue;
    slot.Set.SetSurfaceSize(width, height);
    slot.Bytes.store(int64_t(pixels) * int64_t(sizeof(TColor32)), std::memory_order_relaxed);
    if (!mine)
      mine = &slot.Set;
    else
      slot.State.store(ssFree, std::memory_order_release);
  }
  FMaking.store(0, std::memory_order_release);
  FGiven.fetch_add(1, std::memory_order_acq_rel);
  FutexWake(FGiven);
  return mine;
}

TLedWorkCanvases *TLedLentSurfaces::Take(int32_t width, int32_t height) {
  const size_t pixels = size_t(std::max(width, 0)) * size_t(std::max(height, 0));
  if (pixels == 0)
    return nullptr;
  // Made and waited for beside the tick only (a render thread is beside it); the screen's thread
  // never waits for a render either.
  const bool beside = !TEnginePause::InsideTick() || onRenderThread();
  const QCoreApplication *app = QCoreApplication::instance();
  const bool mayMake = beside;
  const bool mayWait = beside && (!app || QThread::currentThread() != app->thread());
  // As many as the budget counts for the effects rendered beside the cycle, at least one.
  const int32_t wanted =
      std::clamp(TLedEffectBudget::Instance().BesideAdmitted(), int32_t(1), int32_t(LED_LENT_SURFACES));
  bool waited = false;
  for (;;) {
    const uint32_t given = FGiven.load(std::memory_order_acquire);
    if (TLedWorkCanvases *set = takeFree(width, height, pixels))
      return set;
    if (mayMake && CountOf(width, height) < wanted)
      if (TLedWorkCanvases *set = make(width, height, wanted))
        return set;
    // Nothing of this size to wait for (an effect of another size than the area's), unless another
    // thread is making them.
    if (!mayWait || (CountOf(width, height) == 0 && FMaking.load(std::memory_order_acquire) == 0))
      return nullptr;
    if (!waited) {
      waited = true;
      FWaits.fetch_add(1, std::memory_order_relaxed);
    }
    // A render holds each one for the length of its render: one is given back soon.
    FutexWait(FGiven, given, MonotonicNowNs() + SURFACE_WAIT_LOOK_NS);
  }
}

void TLedLentSurfaces::Give(TLedWorkCanvases *set) {
  for (TSlot &slot : FSlots) {
    if (&slot.Set != set)
      continue;
    const size_t pixels = size_t(set->Width()) * size_t(set->Height());
    if (set->Surface().size() == pixels) {
      slot.State.store(ssFree, std::memory_order_release);
    } else {
      // The render kept the surface (its drawing was not handed on): the slot is made anew when
      // needed.
      slot.Bytes.store(0, std::memory_order_relaxed);
      slot.State.store(ssEmpty, std::memory_order_release);
    }
    FGiven.fetch_add(1, std::memory_order_acq_rel);
    FutexWake(FGiven);
    return;
  }
}

void TLedLentSurfaces::Sweep(int32_t width, int32_t height) {
  for (TSlot &slot : FSlots) {
    uint32_t free = ssFree;
    if (slot.State.load(std::memory_order_acquire) != ssFree ||
        !slot.State.compare_exchange_strong(free, ssBusy, std::memory_order_acq_rel))
      continue;
    if (slot.Set.Width() == width && slot.Set.Height() == height) {
      slot.State.store(ssFree, std::memory_order_release);
      continue;
    }
    slot.Set.SetSurfaceSize(0, 0);
    slot.Bytes.store(0, std::memory_order_relaxed);
    slot.State.store(ssEmpty, std::memory_order_release);
  }
}

int32_t TLedLentSurfaces::Count() const {
  int32_t count = 0;
  for (const TSlot &slot : FSlots)
    count += slot.State.load(std::memory_order_acquire) != ssEmpty;
  return count;
}

int32_t TLedLentSurfaces::CountOf(int32_t width, int32_t height) const {
  const int64_t bytes = int64_t(std::max(width, 1)) * int64_t(std::max(height, 1)) * int64_t(sizeof(TColor32));
  int32_t count = 0;
  for (const TSlot &slot : FSlots)
    count += slot.Bytes.load(std::memory_order_relaxed) == bytes;
  return count;
}

int64_t TLedLentSurfaces::Bytes() const {
  int64_t bytes = 0;
  for (const TSlot &slot : FSlots)
    bytes += slot.Bytes.load(std::memory_order_relaxed);
  return bytes;
}
