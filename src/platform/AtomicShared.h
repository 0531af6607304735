#pragma once
// A shared pointer that one thread replaces while another takes copies of it: how the desk
// publishes a small table or a name to the output tick (a wizard's position name, a colour
// changer's steps).
//
// Not std::atomic<std::shared_ptr>: libstdc++ 12 guards that pointer with a lock bit whose load
// drops the bit with a relaxed store, so ThreadSanitizer, which sees that code compiled into the
// desk's own, finds no order between a load and the next store and reports a race of the
// library's making. Here the pointer sits behind a flag taken with acquire and given back with
// release, an order the sanitizer follows. The flag is held only for a pointer copy (a reference
// count step, nothing that allocates or waits), so a tick that meets it taken spins for that long
// at most; the replaced pointer is released after the flag is given back.

#include <atomic>
#include <memory>
#include <thread>
#include <utility>

template <class T> class TAtomicShared {
public:
  TAtomicShared() = default;
  explicit TAtomicShared(std::shared_ptr<T> value) : FValue(std::move(value)) {}
  TAtomicShared(const TAtomicShared &) = delete;
  TAtomicShared &operator=(const TAtomicShared &) = delete;

  std::shared_ptr<T> load() const {
    take();
    std::shared_ptr<T> copy = FValue;
    give();
    return copy;
  }
  void store(std::shared_ptr<T> value) {
    take();
    FValue.swap(value);
    give();
  }

private:
  void take() const {
    for (int spins = 0; FFlag.test_and_set(std::memory_order_acquire); ++spins)
      if (spins >= 64)
        std::this_thread::yield();
  }
  void give() const { FFlag.clear(std::memory_order_release); }

  mutable std::atomic_flag FFlag;
  std::shared_ptr<T> FValue;
};
