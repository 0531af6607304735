// What each LED effect kind keeps and costs, per pixel of its canvas. One case per kind and size:
// a slot of 400 x 400 and of 1500 x 1500 pixels (the largest LED area) with the kind's default
// parameters, at speed 0 with the crossfade on (the slot's default), rendering with a work set
// bound as in the desk. "kept_bytes_per_pixel" is what one effect of the kind keeps once made and
// rendered (measured from the heap), against the memory table the LED effect budget decides by
// (LedEffectBudget.cpp, "table_bytes_per_pixel": its own, and what its kind shares, made with it); "ns_per_pixel" is the mean time of one render
// over the pixels, for the LED render's figures (the budget counts memory only). Then the mixers:
// the master mixing two decks in each mode, per pixel of one mix.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include "ledfx/engine/LedEffectBudget.h"
#include "ledfx/engine/LedWorkCanvases.h"
#include "ledfx/engine/SuperFastColorChanger.h"
#include "ledfx/engine/SuperFastEffectContainer.h"
#include "ledfx/engine/SuperFastMixer.h"

#include <memory>

namespace {

size_t HeapInUse() { return mallinfo2().uordblks; }

void BM_EffectKindCycle(benchmark::State &state) {
  const TSuperFastEffectKind &kind = SuperFastEffectKinds()[size_t(state.range(0))];
  const int32_t SIDE = int32_t(state.range(1));
  TSuperFastColorChanger global;
  TLedWorkCanvases work(SIDE, SIDE);
  TLedWorkScope bound(&work);
  const size_t before = HeapInUse();
  TSuperFastEffectContainer slot(SIDE, SIDE, &global);
  slot.SetEffectId(kind.Id);
  if (!slot.Effect()) {
    state.SkipWithError("the budget leaves this kind out at this size");
    return;
  }
  for (int i = 0; i < 20; ++i) {
    global.Calculate();
    slot.Render(i % 8 == 0);
  }
  const size_t kept = HeapInUse() - before;
  int cycle = 0;
  for (auto _ : state) {
    global.Calculate();
    slot.Render(++cycle % 8 == 0);
    benchmark::DoNotOptimize(slot.Effect());
  }
  state.SetLabel(kind.Name);
  state.counters["ns_per_pixel"] = benchmark::Counter(double(SIDE) * SIDE * double(state.iterations()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["kept_bytes_per_pixel"] = double(kept) / (double(SIDE) * SIDE);
  // The only effect of its kind: it makes what its kind shares too.
  TLedEffectCost cost = LedEffectKindCost(kind.Id, SIDE, SIDE);
  cost += LedEffectSharedCost(kind.Id, SIDE, SIDE);
  state.counters["table_bytes_per_pixel"] = double(cost.Bytes) / (double(SIDE) * SIDE);
}

void KindArguments(benchmark::internal::Benchmark *b) {
  const auto kinds = SuperFastEffectKinds();
  for (size_t i = 0; i < kinds.size(); ++i)
    if (kinds[i].Make && kinds[i].Id != SUPERFAST_EFFECT_SCRIPT)
      for (int64_t side : {400, 1500})
        b->Args({int64_t(i), side});
}
BENCHMARK(BM_EffectKindCycle)->Apply(KindArguments)->Unit(benchmark::kMicrosecond);

// A mixer mixing plasma and fire in each mode (crossfader in the middle), without the slots' own
// renders: the mix alone, per pixel.
void BM_MixerCycle(benchmark::State &state) {
  const int32_t mode = int32_t(state.range(0));
  const int32_t SIDE = int32_t(state.range(1));
  TSuperFastColorChanger global;
  TLedWorkCanvases work(SIDE, SIDE);
  TLedWorkScope bound(&work);
  TSuperFastEffectContainer left(SIDE, SIDE, &global), right(SIDE, SIDE, &global);
  left.SetEffectId(3);
  right.SetEffectId(4);
  for (int i = 0; i < 4; ++i) {
    left.Render(false);
    right.Render(false);
  }
  TSuperFastMixer master(SIDE, SIDE, &global);
  master.SetMasterImageLeft(left.Effect());
  master.SetMasterImageRight(right.Effect());
  master.SetMixModeIndex(mode);
  for (auto _ : state) {
    master.Render(false, false);
    benchmark::DoNotOptimize(master.Bits());
  }
  state.SetLabel(SuperFastMixModeNames()[size_t(mode)]);
  state.counters["ns_per_pixel"] = benchmark::Counter(double(SIDE) * SIDE * double(state.iterations()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MixerCycle)->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {400, 800, 1500}})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
