#pragma once
// The resolved channels and levels of a kind that writes fixed values (apply parameters, fog),
// shared between the user-interface thread that rebuilds them and the output cycle that writes
// them every tick.
//
// The rebuild builds a whole new list and publishes it with one atomic exchange; the tick reads
// whichever list is current from start to end. The old list is freed on the user-interface
// thread once no tick reads it any more (the tick announces itself in a reader count, so the
// wait is at most one tick's walk of a list). The tick neither allocates nor frees.

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

struct TResolvedChannelValues {
  std::vector<int32_t> Channels;  // absolute channels 1..24,576
  std::vector<int32_t> Values;    // the level of each channel, same positions
  int Count() const { return static_cast<int>(Channels.size()); }
  void Add(int32_t channel, int32_t value) {
    Channels.push_back(channel);
    Values.push_back(value);
  }
};

template <typename T> class TPublished {
public:
  TPublished() = default;
  ~TPublished() { delete FCurrent.exchange(nullptr); }
  TPublished(const TPublished &) = delete;
  TPublished &operator=(const TPublished &) = delete;

  // User-interface thread: list becomes current (null: nothing is written until the next
  // publish); the one it replaces is freed once no tick reads it.
  void Publish(std::unique_ptr<T> list) {
    T *old = FCurrent.exchange(list.release());
    while (FReaders.load() != 0)
      std::this_thread::yield();
    delete old;
  }

  // Output cycle: f(list) with the current list, when there is one.
  template <typename F> void Read(F &&f) const {
    FReaders.fetch_add(1);
    if (const T *list = FCurrent.load())
      f(*list);
    FReaders.fetch_sub(1);
  }

  // The current list, for the user-interface thread (which alone replaces it); null when none.
  const T *Current() const { return FCurrent.load(); }
  bool Ready() const { return FCurrent.load() != nullptr; }

private:
  std::atomic<T *> FCurrent{nullptr};
  mutable std::atomic<int> FReaders{0};
};

using TPublishedChannelValues = TPublished<TResolvedChannelValues>;
