// The whole desk's output cycle on a busy night: the real main window (offscreen, through the
// desk harness) with the busy show of tests/common/BusyDesk.h open and every engine running at
// once: 1,536 fixtures over 48 Art-Net universes, four LED panels on the extended output, the 20
// group wizards on the master tempo (128 BPM), 23 playbacks up, scene A recalled, a list of ten
// steps crossfading (a GO every 100 cycles), the LED decks mixing a script, a GIF, the plasma and
// fire, two effect pads, 16 cues, a free-form panel whose faders move, sub-dimmers and limits.
//
// One cycle is one output tick (BaseTime: the pipeline, the final copy and the hand-off of 48
// universes to the socket pool, which counts the datagrams and keeps none). The interface
// thread's share between two ticks (the faders, the GOs, the events the ticks queued) runs
// outside the timed part, as it runs on its own thread in the program.
//
// Cases:
//  - every engine on, 5,000 cycles: median, p99 and maximum of one cycle, heap allocations per
//    cycle (the counter of AllocationCounter.h, operator new and malloc alike, taken around the
//    ticks only, on the threads of the cycle: this one, the cycle's helper threads and the LED
//    render threads; what other threads allocate meanwhile, Qt's thread pool that the interface
//    thread's painting between the ticks put to work, is shown apart, and every allocation
//    counted or not leaves its backtrace);
//  - each family switched off in turn, in blocks of 200 cycles that alternate with blocks of every
//    engine on (five of each): what that engine costs, free of the machine's drift; the desk
//    says what of the show did not come up or go down as asked (TBusyDesk::Missing);
//  - the memory-speed baseline of this machine: a copy and a highest-level merge of the buffers
//    the cycle touches (24,576 + 262,144 channels), 5,000 times;
//  - the cycle against the baseline: 25 rounds of 200 cycles and 200 baseline passes in turn, so
//    that both are measured in the same state of a shared machine; their medians' ratio is the
//    figure the bound holds against;
//  - the wire's fingerprint: one hash of the final output (what goes on the wire and to the 3D
//    view) over 500 cycles. Run alone in a fresh process (--benchmark_filter=WireFingerprint) it
//    is the same on every run, so a speed-up shows that it changed no byte of the output.
// After the run a table of the families and the ratio of the cycle to the baseline are printed.
// Bounds: the median cycle at most three times the baseline, p99 under 5 ms, no allocation.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "OffscreenBenchmarkMain.h"
#include "common/BusyDesk.h"
#include "model/ChannelProcessing.h"
#include "model/classProcessOutputExt.h"
#include "model/DMXPublic.h"
#include "ledfx/engine/LedRenderPool.h"
#include "platform/CycleWorker.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<TBusyDesk> gBusy;

struct TCycleFigures {
  double median = 0, p99 = 0, max = 0;  // microseconds
  double allocsPerCycle = 0;
  double cpuMedian = 0;  // microseconds of this thread's own processor time
  bool measured = false;
};

TCycleFigures gAll;
TCycleFigures gBaseline;
// Per family: the cycles with every engine on and those without it, taken in alternate blocks.
std::array<TCycleFigures, BUSY_FAMILY_COUNT> gWith, gWithout;
// What the desk reported missing while the family was off (empty when as quiet as it claims).
std::array<std::string, BUSY_FAMILY_COUNT> gMissingOff;
std::string gMissingAll;

using TClock = std::chrono::steady_clock;

// The times of a run of cycles: on the wall clock and on the thread's own processor clock.
struct TSamples {
  std::vector<int64_t> ns, cpu;
  uint64_t allocs = 0;
};

double medianUs(std::vector<int64_t> &ns) {
  if (ns.empty())
    return 0;
  std::nth_element(ns.begin(), ns.begin() + ptrdiff_t(ns.size() / 2), ns.end());
  return double(ns[ns.size() / 2]) / 1000.0;
}

TCycleFigures figures(std::vector<int64_t> &ns, uint64_t allocs) {
  TCycleFigures f;
  if (ns.empty())
    return f;
  std::sort(ns.begin(), ns.end());
  const auto at = [&](double q) { return double(ns[std::min(ns.size() - 1, size_t(q * double(ns.size())))]) / 1000.0; };
  f.median = at(0.5);
  f.p99 = at(0.99);
  f.max = double(ns.back()) / 1000.0;
  f.allocsPerCycle = double(allocs) / double(ns.size());
  f.measured = true;
  return f;
}

TCycleFigures figures(TSamples &samples) {
  TCycleFigures f = figures(samples.ns, samples.allocs);
  f.cpuMedian = medianUs(samples.cpu);
  return f;
}

// This thread's processor time: on a machine shared with other work it leaves out the time the
// thread waited for the processor, which the clock on the wall counts.
int64_t threadCpuNs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void report(benchmark::State &state, const TCycleFigures &f) {
  state.counters["median_us"] = f.median;
  state.counters["p99_us"] = f.p99;
  state.counters["max_us"] = f.max;
  state.counters["allocs_per_cycle"] = f.allocsPerCycle;
  state.counters["cpu_median_us"] = f.cpuMedian;
}

// Runs n cycles of the busy desk, each timed alone, and adds their times to samples; the
// interface thread's share between them is neither timed nor counted.
void runCycles(int n, TSamples &samples) {
  TBusyDesk &busy = *gBusy;
  samples.ns.reserve(samples.ns.size() + size_t(n));
  samples.cpu.reserve(samples.cpu.size() + size_t(n));
  for (int i = 0; i < n; ++i) {
    // The cycle's own allocations: this thread's and its helpers', each with its backtrace
    // (printed after the run); the other threads' meanwhile are not the cycle's.
    ArmAllocationCount(CYCLE_HELPER_THREAD_NAME, LED_RENDER_THREAD_NAME);
    const uint64_t before = ArmedAllocationCount();
    const int64_t c0 = threadCpuNs();
    const auto t0 = TClock::now();
    busy.Cycle();
    const auto t1 = TClock::now();
    samples.cpu.push_back(threadCpuNs() - c0);
    samples.allocs += ArmedAllocationCount() - before;
    DisarmAllocationCount();
    samples.ns.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - t0).count());
    busy.BetweenCycles(i);
  }
}

TCycleFigures runCycles(int n) {
  TSamples samples;
  runCycles(n, samples);
  return figures(samples);
}

bool ready(benchmark::State &state) {
  if (!gBusy) {
    state.SkipWithError("the busy desk did not open");
    return false;
  }
  if (!gBusy->Problems().isEmpty()) {
    static std::string problems;
    problems = gBusy->Problems().join(QStringLiteral("; ")).toStdString();
    state.SkipWithError(problems.c_str());
    return false;
  }
  return true;
}

void BM_DeskCycle_EveryEngine(benchmark::State &state) {
  if (!ready(state))
    return;
  gMissingAll = gBusy->Missing().join(QStringLiteral("; ")).toStdString();
  for (auto _ : state)
    gAll = runCycles(int(state.range(0)));
  report(state, gAll);
}
BENCHMARK(BM_DeskCycle_EveryEngine)->Arg(5000)->Iterations(1)->Unit(benchmark::kSecond);

// A family's cost: blocks of cycles with every engine on alternate with blocks without that
// family, so that a drift of the machine (another program, the processor's clock) weighs on both
// sides alike. The first cycles after each switch settle the desk and are not counted.
constexpr int kFamilyRounds = 5;
constexpr int kFamilyBlock = 200;
constexpr int kFamilySettle = 60;

void BM_DeskCycle_FamilyOff(benchmark::State &state) {
  if (!ready(state))
    return;
  const auto family = static_cast<TBusyFamily>(state.range(0));
  state.SetLabel(BusyFamilyName(family));
  TSamples with, without, settle;
  for (auto _ : state) {
    for (int r = 0; r < kFamilyRounds; ++r) {
      runCycles(kFamilyBlock, with);
      gBusy->SetFamily(family, false);
      runCycles(kFamilySettle, settle);
      if (r == 0)
        gMissingOff[size_t(family)] = gBusy->Missing().join(QStringLiteral("; ")).toStdString();
      runCycles(kFamilyBlock, without);
      gBusy->SetFamily(family, true);
      runCycles(kFamilySettle, settle);
    }
  }
  gWith[size_t(family)] = figures(with);
  gWithout[size_t(family)] = figures(without);
  report(state, gWithout[size_t(family)]);
  state.counters["cost_us"] = gWith[size_t(family)].median - gWithout[size_t(family)].median;
}
BENCHMARK(BM_DeskCycle_FamilyOff)->DenseRange(0, BUSY_FAMILY_COUNT - 1)->Iterations(1)->Unit(benchmark::kSecond);

// FNV-1a over the final output of every cycle (the levels on the wire and those of the 3D view),
// one hash for the ordinary channels and one for the LED panels' extended ones.
void BM_DeskCycle_WireFingerprint(benchmark::State &state) {
  if (!ready(state))
    return;
  uint64_t hashes[2] = {14695981039346656037ull, 14695981039346656037ull};
  const auto fold = [](uint64_t &hash, const TDMXArrayExt &channels, int32_t from, int32_t to) {
    for (int32_t n = from; n <= to; ++n) {
      hash ^= uint32_t(channels[size_t(n)]);
      hash *= 1099511628211ull;
    }
  };
  for (auto _ : state) {
    for (int i = 0; i < int(state.range(0)); ++i) {
      gBusy->Cycle();
      const int32_t count = ChannelsInUse();
      const int32_t countExt = std::max(ChannelsInUseExt(), count);
      for (const TDMXArrayExt *out : {&POMasterOutput.channels, &POMasterOutput3D.channels}) {
        fold(hashes[0], *out, 1, count);
        fold(hashes[1], *out, count + 1, countExt);
      }
      gBusy->BetweenCycles(i);
    }
  }
  char text[64];
  std::snprintf(text, sizeof text, "channels %016llx LED %016llx", static_cast<unsigned long long>(hashes[0]),
                static_cast<unsigned long long>(hashes[1]));
  state.SetLabel(text);
}
BENCHMARK(BM_DeskCycle_WireFingerprint)->Arg(500)->Iterations(1)->Unit(benchmark::kSecond);

// A copy of both output buffers and a merge of a second source into each, highest level wins:
// the least work a cycle over these buffers can do.
class TMemorySpeedBaseline {
public:
  TMemorySpeedBaseline() {
    for (int b = 0; b < 2; ++b) {
      FSource[b].resize(kSizes[b]);
      FOther[b].resize(kSizes[b]);
      FTarget[b].resize(kSizes[b]);
      for (size_t i = 0; i < kSizes[b]; ++i) {
        FSource[b][i] = int32_t((i * 7) % 256);
        FOther[b][i] = int32_t((i * 13) % 256);
      }
    }
  }
  // n passes, each timed alone, added to ns.
  void Run(int n, std::vector<int64_t> &ns) {
    ns.reserve(ns.size() + size_t(n));
    for (int r = 0; r < n; ++r) {
      const auto t0 = TClock::now();
      for (int b = 0; b < 2; ++b) {
        std::copy(FSource[b].begin(), FSource[b].end(), FTarget[b].begin());
        int32_t *t = FTarget[b].data();
        const int32_t *o = FOther[b].data();
        for (size_t i = 0; i < kSizes[b]; ++i)
          t[i] = std::max(t[i], o[i]);
      }
      benchmark::ClobberMemory();
      const auto t1 = TClock::now();
      ns.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - t0).count());
    }
  }

private:
  static constexpr size_t kSizes[2] = {size_t(CHANNEL_COUNT_CONST), size_t(CHANNEL_COUNT_EXT_CONST)};
  std::vector<int32_t> FSource[2], FOther[2], FTarget[2];
};

void BM_MemorySpeedBaseline(benchmark::State &state) {
  TMemorySpeedBaseline baseline;
  std::vector<int64_t> ns;
  for (auto _ : state)
    baseline.Run(int(state.range(0)), ns);
  gBaseline = figures(ns, 0);
  report(state, gBaseline);
}
BENCHMARK(BM_MemorySpeedBaseline)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The ratio that holds against the bound: blocks of cycles alternate with blocks of the baseline,
// so that both are taken in the same state of the machine (on a shared host the speed of memory
// itself moves by a third from one second to the next). The first cycles and passes of each
// block settle the caches and are not counted.
constexpr int kRatioRounds = 25;
constexpr int kRatioBlock = 200;
constexpr int kRatioSettle = 20;
TCycleFigures gRatioCycle, gRatioBaseline;

void BM_DeskCycle_AgainstBaseline(benchmark::State &state) {
  if (!ready(state))
    return;
  TMemorySpeedBaseline baseline;
  TSamples cycles, settle;
  std::vector<int64_t> passes, settlePasses;
  for (auto _ : state) {
    for (int r = 0; r < kRatioRounds; ++r) {
      runCycles(kRatioSettle, settle);
      runCycles(kRatioBlock, cycles);
      baseline.Run(kRatioSettle, settlePasses);
      baseline.Run(kRatioBlock, passes);
    }
  }
  gRatioCycle = figures(cycles);
  gRatioBaseline = figures(passes, 0);
  report(state, gRatioCycle);
  state.counters["baseline_median_us"] = gRatioBaseline.median;
  state.counters["ratio"] = gRatioBaseline.median > 0 ? gRatioCycle.median / gRatioBaseline.median : 0;
}
BENCHMARK(BM_DeskCycle_AgainstBaseline)->Iterations(1)->Unit(benchmark::kSecond);

void printTable() {
  if (!gAll.measured)
    return;
  std::printf("\nBusy desk, one output cycle (microseconds; cpu: the median of the thread's own processor time)\n");
  std::printf("%-24s %10s %10s %10s %12s %10s\n", "", "median", "p99", "max", "allocs/cycle", "cpu");
  std::printf("%-24s %10.1f %10.1f %10.1f %12.2f %10.1f\n", "every engine", gAll.median, gAll.p99, gAll.max,
              gAll.allocsPerCycle, gAll.cpuMedian);
  if (!gMissingAll.empty())
    std::printf("  not as asked: %s\n", gMissingAll.c_str());
  std::printf("\nEach family switched off in turn, in blocks alternating with every engine on: what it costs "
              "(the median with it minus the median without it)\n");
  std::printf("%-24s %10s %10s %10s %10s %12s %10s %10s\n", "without", "with", "median", "p99", "max",
              "allocs/cycle", "cost", "cost cpu");
  for (int f = 0; f < BUSY_FAMILY_COUNT; ++f) {
    const TCycleFigures &w = gWithout[size_t(f)];
    const TCycleFigures &a = gWith[size_t(f)];
    if (!w.measured)
      continue;
    std::printf("%-24s %10.1f %10.1f %10.1f %10.1f %12.2f %10.1f %10.1f\n", BusyFamilyName(TBusyFamily(f)), a.median,
                w.median, w.p99, w.max, w.allocsPerCycle, a.median - w.median, a.cpuMedian - w.cpuMedian);
    if (!gMissingOff[size_t(f)].empty())
      std::printf("  not as asked: %s\n", gMissingOff[size_t(f)].c_str());
  }
  if (gBaseline.measured && gBaseline.median > 0)
    std::printf("\nMemory-speed baseline (copy and merge of %d + %d channels): median %.1f us; the cycle run "
                "above is %.2f times it\n",
                CHANNEL_COUNT_CONST, CHANNEL_COUNT_EXT_CONST, gBaseline.median, gAll.median / gBaseline.median);
  if (gRatioCycle.measured && gRatioBaseline.measured && gRatioBaseline.median > 0)
    std::printf("In alternating blocks (%d rounds of %d cycles and %d baseline passes): cycle median %.1f us, "
                "baseline median %.1f us; the cycle is %.2f times the baseline (bound 3)\n",
                kRatioRounds, kRatioBlock, kRatioBlock, gRatioCycle.median, gRatioBaseline.median,
                gRatioCycle.median / gRatioBaseline.median);
  if (ForeignAllocationCount() > 0)
    std::printf("Other threads (not the cycle's) allocated %llu time(s) while a cycle ran\n",
                static_cast<unsigned long long>(ForeignAllocationCount()));
  PrintAllocationTraces(stdout);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv) {
  return RunOffscreenBenchmarks(
      argc, argv, [] { gBusy = std::make_unique<TBusyDesk>(); },
      [] {
        printTable();
        gBusy.reset();
      });
}
