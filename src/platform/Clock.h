#pragma once
// Time as logic sees it: injectable, so that tests run on a fake clock instead of sleeping.

#include <atomic>
#include <cstdint>

class IClock {
public:
  virtual ~IClock() = default;
  // Monotonic milliseconds since an arbitrary start.
  virtual int64_t NowMs() const = 0;
};

class TSteadyClock final : public IClock {
public:
  int64_t NowMs() const override;
};

class TFakeClock final : public IClock {
public:
  explicit TFakeClock(int64_t start = 0) : FNow(start) {}
  int64_t NowMs() const override { return FNow.load(); }
  void Advance(int64_t ms) { FNow += ms; }
  void Set(int64_t ms) { FNow = ms; }

private:
  std::atomic<int64_t> FNow;
};

// The program's clock; tests may install a fake one (nullptr restores the steady clock).
IClock &SystemClock();
void InstallClock(IClock *clock);

// The processor time the calling thread has used (nanoseconds since it started): a thread kept
// off the processor (preempted, waiting) adds nothing to it.
int64_t ThreadProcessorNs();
