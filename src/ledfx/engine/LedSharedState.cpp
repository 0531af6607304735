#include "ledfx/engine/LedSharedState.h"

#include "engine/EnginePause.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

std::mutex gLock;
// Entries stay where they are made (handles point at them) until they are freed.
std::vector<std::unique_ptr<TLedSharedEntry>> &entries() {
  static std::vector<std::unique_ptr<TLedSharedEntry>> cached;
  return cached;
}

TLedSharedEntry *find(const TLedSharedKey &key) {
  for (const auto &e : entries())
    if (e->Key == key)
      return e.get();
  return nullptr;
}

// Lock held: the entries nobody holds leave the cache; they are freed by the caller, outside it.
void takeUnheld(std::vector<std::unique_ptr<TLedSharedEntry>> &freed) {
  auto &all = entries();
  for (auto it = all.begin(); it != all.end();) {
    if ((*it)->Users.load(std::memory_order_acquire) == 0) {
      freed.push_back(std::move(*it));
      it = all.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace

namespace LedSharedState {

TLedSharedEntry *Acquire(const TLedSharedKey &key, int64_t bytes,
                         const std::function<std::shared_ptr<const void>()> &make) {
  const bool inTick = TEnginePause::InsideTick();
  std::vector<std::unique_ptr<TLedSharedEntry>> freed;
  {
    std::unique_lock lock(gLock, std::defer_lock);
    if (inTick ? lock.try_lock() : (lock.lock(), true)) {
      if (TLedSharedEntry *held = find(key)) {
        held->Users.fetch_add(1, std::memory_order_acq_rel);
        return held;
      }
      if (!inTick)
        takeUnheld(freed);
    }
  }
  freed.clear();
  // Made outside the lock: a large state takes a while, and other effects may look up theirs.
  std::shared_ptr<const void> state = make();
  if (!state)
    return nullptr;
  auto entry = std::make_unique<TLedSharedEntry>();
  entry->Key = key;
  entry->State = std::move(state);
  entry->Users.store(1, std::memory_order_relaxed);
  std::unique_lock lock(gLock, std::defer_lock);
  if (inTick ? !lock.try_lock() : (lock.lock(), false)) {
    // The tick does not wait: this effect keeps the state for itself.
    entry->Alone = true;
    entry->Charge = TLedEffectBudget::Instance().ChargeShared(bytes);
    return entry.release();
  }
  if (TLedSharedEntry *held = find(key)) {
    // Made meanwhile by another thread: that one is shared, this one goes (outside the lock).
    held->Users.fetch_add(1, std::memory_order_acq_rel);
    lock.unlock();
    return held;
  }
  entry->Charge = TLedEffectBudget::Instance().ChargeShared(bytes);
  TLedSharedEntry *made = entry.get();
  entries().push_back(std::move(entry));
  return made;
}

void Release(TLedSharedEntry *entry) {
  if (!entry)
    return;
  if (entry->Users.fetch_sub(1, std::memory_order_acq_rel) != 1)
    return;
  if (entry->Alone) {
    delete entry;
    return;
  }
  // The last effect let it go: freed now, unless this is the output tick.
  if (!TEnginePause::InsideTick())
    Sweep();
}

void Sweep() {
  std::vector<std::unique_ptr<TLedSharedEntry>> freed;
  std::lock_guard lock(gLock);
  takeUnheld(freed);
  // (freed goes after the lock: destroyed in reverse order of declaration.)
}

bool Holds(int32_t kind, int32_t width, int32_t height) {
  std::lock_guard lock(gLock);
  return std::any_of(entries().begin(), entries().end(), [&](const auto &e) {
    return e->Key.Kind == kind && e->Key.Width == width && e->Key.Height == height &&
           e->Users.load(std::memory_order_relaxed) > 0;
  });
}

int32_t Count() {
  std::lock_guard lock(gLock);
  return int32_t(entries().size());
}

int64_t Bytes() {
  std::lock_guard lock(gLock);
  int64_t bytes = 0;
  for (const auto &e : entries())
    bytes += e->Charge.Cost().Bytes;
  return bytes;
}

}  // namespace LedSharedState
