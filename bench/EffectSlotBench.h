#pragma once
// The timed loop of the LED effect benchmarks: a slot warmed up, then one output cycle per
// iteration with the global colour source moving and an audio trigger every eighth cycle;
// "allocs_per_cycle" counts the heap allocations of the timed cycles.

#include "AllocationCounter.h"

#include "ledfx/engine/SuperFastColorChanger.h"
#include "ledfx/engine/SuperFastEffectContainer.h"

#include <benchmark/benchmark.h>

// The cycles of a slot (a container) or of an effect made without one (the LED effect budget
// leaves no kind out of it).
template <class Slot>
inline void RunEffectRenderCycles(benchmark::State &state, Slot &slot, const TSuperFastImage &(*picture)(Slot &),
                                  TSuperFastColorChanger &global, int warmCycles) {
  for (int i = 0; i < warmCycles; ++i)
    slot.Render(false);
  int cycle = 0;
  const uint64_t before = AllocationCount();
  for (auto _ : state) {
    global.Calculate();
    slot.Render(++cycle % 8 == 0);
    benchmark::DoNotOptimize(picture(slot).Bits());
  }
  state.counters["allocs_per_cycle"] =
      benchmark::Counter(double(AllocationCount() - before) / double(std::max<int64_t>(state.iterations(), 1)));
}

inline void RunEffectSlotCycles(benchmark::State &state, TSuperFastEffectContainer &slot,
                                TSuperFastColorChanger &global, int warmCycles) {
  RunEffectRenderCycles<TSuperFastEffectContainer>(
      state, slot, [](TSuperFastEffectContainer &s) -> const TSuperFastImage & { return *s.Effect(); }, global,
      warmCycles);
}

inline void RunEffectSlotCycles(benchmark::State &state, TSuperFastEffect &effect, TSuperFastColorChanger &global,
                                int warmCycles) {
  RunEffectRenderCycles<TSuperFastEffect>(
      state, effect, [](TSuperFastEffect &e) -> const TSuperFastImage & { return e; }, global, warmCycles);
}
