// The real output timer thread driving the output tick (BaseTime) at 25, 33 and 40 ms: mean
// period, spread (standard deviation), extremes and skipped ticks over 2,000 ticks each
// (VELTRANO_TIMER_TICKS overrides the count). Each tick runs a small computation so that the
// callback takes real time. Reports only; nothing here is asserted.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/OutputCycle.h"
#include "platform/classMMTimer.h"

namespace {

// Text that atoi reads as 0, and counts below 10, are raised to 10, so there are at least nine
// gaps to average and the divisions by the gap count never see zero.
int tickCount() {
  if (const char *v = std::getenv("VELTRANO_TIMER_TICKS"))
    return std::max(10, std::atoi(v));
  return 2000;
}

class TStampingProcessor final : public IOutputProcessor {
public:
  explicit TStampingProcessor(int n) : FStamps(size_t(n)) {}
  // The count is loaded and stored in two steps, not incremented atomically, so this relies on one
  // tick running at a time.
  void ProcessDMX() override {
    const int i = FCount.load(std::memory_order_relaxed);
    // Ticks that arrive after the last slot are still counted but not stamped; the vector never
    // grows, so its storage stays put while another thread reads it.
    if (i < int(FStamps.size()))
      FStamps[size_t(i)] = std::chrono::steady_clock::now();
    // Stored after the stamp with release order: whoever reads n through Count() also sees the
    // first n stamps complete.
    FCount.store(i + 1, std::memory_order_release);
    // About 1 ms of work, as a show's cycle takes.
    volatile uint32_t x = 1;
    // The volatile variable keeps the compiler from removing this loop, whose result nobody uses.
    for (int k = 0; k < 300000; ++k)
      x = x * 1664525u + 1013904223u;
  }
  int Count() const { return FCount.load(std::memory_order_acquire); }
  const std::vector<std::chrono::steady_clock::time_point> &Stamps() const { return FStamps; }

private:
  std::vector<std::chrono::steady_clock::time_point> FStamps;
  std::atomic<int> FCount{0};
};

class TNullInterfaces final : public IOutputInterfaces {
public:
  void ProcessExternalInterfaces(const TDMXArrayExt &) override {}
};

void BM_OutputTimer(benchmark::State &state) {
  const int period = int(state.range(0));
  const int n = tickCount();
  for (auto _ : state) {
    // Declared before the cycle, which is handed their plain addresses, so they are destroyed
    // after it.
    TStampingProcessor processor(n);
    TNullInterfaces interfaces;
    auto out = std::make_unique<TDMXArrayExt>();
    CLOCK_TIME = period;
    doingBaseTime = false;
    wpCanProcessInterfaces = true;
    TOutputCycle cycle;
    cycle.SetProcessor(&processor);
    cycle.SetInterfaces(&interfaces);
    cycle.SetOutputBuffers(out.get(), out.get());
    cycle.FCanProcessDMX = true;
    cycle.createMMTimer();
    while (processor.Count() < n)
      std::this_thread::sleep_for(std::chrono::milliseconds(period));
    TMMTimerStats stats;
    // Looked up by timer id, hence before killMMTimer.
    timeEventStats(cycle.TimerId(), stats);
    cycle.killMMTimer();
    wpCanProcessInterfaces = false;

    const auto &s = processor.Stamps();
    std::vector<double> d;
    // n stamps give n - 1 gaps: 2,000 ticks yield 1,999 periods.
    for (size_t i = 1; i < s.size(); ++i)
      d.push_back(std::chrono::duration<double, std::milli>(s[i] - s[i - 1]).count());
    double mean = 0;
    for (double x : d)
      mean += x;
    mean /= double(d.size());
    double var = 0;
    for (double x : d)
      var += (x - mean) * (x - mean);
    state.counters["mean_ms"] = mean;
    state.counters["stddev_ms"] = std::sqrt(var / double(d.size()));
    state.counters["min_ms"] = *std::min_element(d.begin(), d.end());
    state.counters["max_ms"] = *std::max_element(d.begin(), d.end());
    state.counters["ticks"] = double(n);
    state.counters["late_deadlines_dropped"] = double(stats.skipped);
    state.counters["skipped_too_close"] = double(cycle.TicksSkippedTooClose.load());
    state.counters["skipped_busy"] = double(cycle.TicksSkippedBusy.load());
  }
}
// One iteration already covers the whole tick count, about 80 s for 2,000 ticks at 40 ms, so the
// library must not repeat it.
BENCHMARK(BM_OutputTimer)->Arg(25)->Arg(33)->Arg(40)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
