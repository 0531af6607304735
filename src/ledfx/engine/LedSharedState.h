#pragma once
// State an LED effect works out from its kind, the LED area and some of its parameters alone
// (the plasma's field of sine sums, say) is made once and shared by every effect that asks for
// the same: twenty plasmas of one size on one area hold one field, so that an effect's own
// memory is its pictures. Each state is charged to the LED effect budget once, when it is made,
// and given back when it goes: when the last effect that holds it lets it go.
//
// Threads. Acquire runs where effects are made or their parameters set (the user-interface
// thread inside an engine pause, a batch's worker, a resize's preparation): it makes the state
// outside the cache's lock and only looks the cache up under it. Inside the output tick (a scene
// the tick applies) it never waits for the lock: a state it cannot look up at once is made for
// the asking effect alone. A handle may be let go on any thread; on the output thread that only
// counts it down, and the state is freed later by the next Acquire or Sweep on another thread,
// never in the tick.

#include "ledfx/engine/LedEffectBudget.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

struct TLedSharedKey {
  int32_t Kind = 0;   // the effect id
  int32_t Width = 0;  // the LED area the state is for
  int32_t Height = 0;
  int64_t Parameters = 0;  // what of the parameters the state depends on, packed by the kind
  bool operator==(const TLedSharedKey &) const = default;
};

// One state in the cache.
struct TLedSharedEntry {
  TLedSharedKey Key;
  std::shared_ptr<const void> State;
  TLedEffectCharge Charge;
  std::atomic<int32_t> Users{0};
  // Made for one effect alone (inside the tick): freed with its handle, never cached.
  bool Alone = false;
};

// An effect's hold on a shared state (move only).
template <class T> class TLedShared {
public:
  TLedShared() = default;
  ~TLedShared() { Reset(); }
  TLedShared(TLedShared &&other) noexcept : FEntry(std::exchange(other.FEntry, nullptr)) {}
  TLedShared &operator=(TLedShared &&other) noexcept {
    if (this != &other) {
      Reset();
      FEntry = std::exchange(other.FEntry, nullptr);
    }
    return *this;
  }
  TLedShared(const TLedShared &) = delete;
  TLedShared &operator=(const TLedShared &) = delete;

  const T *get() const { return FEntry ? static_cast<const T *>(FEntry->State.get()) : nullptr; }
  const T &operator*() const { return *get(); }
  const T *operator->() const { return get(); }
  explicit operator bool() const { return FEntry != nullptr; }
  const TLedSharedKey *Key() const { return FEntry ? &FEntry->Key : nullptr; }
  void Reset();

private:
  template <class U> friend TLedShared<U> LedSharedAcquire(const TLedSharedKey &, int64_t,
                                                           const std::function<std::unique_ptr<U>()> &);
  explicit TLedShared(TLedSharedEntry *entry) : FEntry(entry) {}
  TLedSharedEntry *FEntry = nullptr;
};

namespace LedSharedState {
// The entry of key held once more, made by make() (outside the lock) when none is held, and then
// charged `bytes` to the budget. Null when make gives nothing.
TLedSharedEntry *Acquire(const TLedSharedKey &key, int64_t bytes,
                         const std::function<std::shared_ptr<const void>()> &make);
void Release(TLedSharedEntry *entry);
// Frees the states no effect holds any more (not from the output tick).
void Sweep();
// Whether a state of the kind is held for that area (whatever its parameters).
bool Holds(int32_t kind, int32_t width, int32_t height);
// The states held, and their bytes.
int32_t Count();
int64_t Bytes();
}  // namespace LedSharedState

template <class T> void TLedShared<T>::Reset() {
  if (FEntry)
    LedSharedState::Release(std::exchange(FEntry, nullptr));
}

template <class U>
TLedShared<U> LedSharedAcquire(const TLedSharedKey &key, int64_t bytes, const std::function<std::unique_ptr<U>()> &make) {
  return TLedShared<U>(LedSharedState::Acquire(key, bytes, [&make]() -> std::shared_ptr<const void> {
    return std::shared_ptr<const U>(make());
  }));
}
