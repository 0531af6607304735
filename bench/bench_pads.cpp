// The show's pad list in the output cycle: ten enabled sine pads of 512 channels each with a
// delay of 10 steps between channels (every channel follows the wave 10 steps later than the one
// before). The iteration is one pad-list tick; with interval 1 every pad steps and writes all of
// its channels in every tick, with the default interval 10 one tick in ten does. The counter
// "allocs_per_tick" counts heap allocations inside the timed ticks. A last case times one
// ResetArray with the delay set (500 steps of the play), which runs on settings changes.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "model/classProcessOutput.h"
#include "pads/classPads.h"

namespace {

struct TPadShow {
  TProcessOutput output;
  TPads pads;
  explicit TPadShow(int interval) : pads(refs(output)) {
    pads.CreateDefaults();
    for (int i = 0; i < pads.Count(); ++i) {
      TPad &pad = *pads.Get(i);
      pad.StartUpdate();
      pad.SetPadKind(pkPSine);
      pad.SetInterval(interval);
      pad.SetBuffer(10);
      for (int c = 1; c <= 512; ++c)
        pad.SelectedChannels.Add(i * 512 + c);
      pad.EndUpdate();
      pad.SetEnabled(true);
    }
  }
  static TPadRefs refs(TProcessOutput &output) {
    TPadRefs r;
    r.ProcessOutput = &output;
    return r;
  }
};

void runTicks(benchmark::State &state, int interval) {
  TPadShow show(interval);
  bool changed = false;
  for (int i = 0; i < 50; ++i)
    show.pads.Execute(changed, show.pads.ActivePad(), false);
  const uint64_t before = AllocationCount();
  uint64_t ticks = 0;
  for (auto _ : state) {
    show.pads.Execute(changed, show.pads.ActivePad(), (ticks & 8) != 0);
    benchmark::DoNotOptimize(show.output.channels[512]);
    ++ticks;
  }
  const uint64_t allocs = AllocationCount() - before;
  state.counters["allocs_per_tick"] = ticks ? double(allocs) / double(ticks) : 0.0;
  state.counters["allocs_total"] = double(allocs);
}

void BM_PadsTick_TenPads512Channels_EveryTickSteps(benchmark::State &state) { runTicks(state, 1); }
BENCHMARK(BM_PadsTick_TenPads512Channels_EveryTickSteps)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_PadsTick_TenPads512Channels_Interval10(benchmark::State &state) { runTicks(state, 10); }
BENCHMARK(BM_PadsTick_TenPads512Channels_Interval10)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_PadResetArrayWithDelay(benchmark::State &state) {
  TPadShow show(10);
  TPad &pad = *show.pads.Get(0);
  for (auto _ : state) {
    pad.ResetArray();
    benchmark::DoNotOptimize(show.output.channels[1]);
  }
}
BENCHMARK(BM_PadResetArrayWithDelay)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
