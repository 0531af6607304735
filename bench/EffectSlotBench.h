#pragma once
// The timed loop of the LED effect benchmarks: a slot warmed up, then one output cycle per
// iteration with the global colour source moving and an audio trigger every eighth cycle;
// "allocs_per_cycle" counts the heap allocations of the timed cycles.

#include "AllocationCounter.h"

#include "ledfx/engine/SuperFastColorChanger.h"
#include "ledfx/engine/SuperFastEffectContainer.h"

#include <benchmark/benchmark.h>

inline void RunEffectSlotCycles(benchmark::State &state, TSuperFastEffectContainer &slot,
                                TSuperFastColorChanger &global, int warmCycles) {
  for (int i = 0; i < warmCycles; ++i)
    slot.Render(false);
  int cycle = 0;
  const uint64_t before = AllocationCount();
  for (auto _ : state) {
    global.Calculate();
    slot.Render(++cycle % 8 == 0);
    benchmark::DoNotOptimize(slot.Effect()->Bits());
  }
  state.counters["allocs_per_cycle"] =
      benchmark::Counter(double(AllocationCount() - before) / double(std::max<int64_t>(state.iterations(), 1)));
}
