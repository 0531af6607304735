// One output cycle of an LED effect slot: Render of a container holding the balls, fire or
// fixed-colour effect on a 128 x 128 and a 256 x 256 canvas at the speed faders' ends and middle
// (-40 draws about four frames a cycle, 0 one, 40 one every fourth or fifth cycle and crossfades
// between). Four slots and three mixers share the 25 ms output period with the other sources, so
// a slot should stay well below 1 ms at 256 x 256. "allocs_per_cycle" counts heap allocations in
// the timed cycles (global operator new is replaced in this program to count them).
#include <benchmark/benchmark.h>

#include "ledfx/engine/SuperFastColorChanger.h"
#include "ledfx/engine/SuperFastEffectContainer.h"

#include "EffectSlotBench.h"

namespace {

void BM_EffectSlotRender(benchmark::State &state) {
  const int32_t id = static_cast<int32_t>(state.range(0));
  const int32_t size = static_cast<int32_t>(state.range(1));
  const int32_t speed = static_cast<int32_t>(state.range(2));
  TSuperFastColorChanger global;
  TSuperFastEffectContainer slot(size, size, &global);
  slot.SetEffectId(id);
  // The balls at a size that fills part of the canvas, as a show would use them.
  if (id == 5)
    slot.SetParametersAsString(QStringLiteral("B"), QStringLiteral("\"BEffectId=5\",\"BCount=10\",\"BSize=8\""));
  slot.SetMasterSpeed(speed);
  RunEffectSlotCycles(state, slot, global, 10);
  state.SetLabel(FindSuperFastEffectKind(id)->Name);
}

BENCHMARK(BM_EffectSlotRender)
    ->ArgNames({"id", "size", "speed"})
    ->ArgsProduct({{1, 4, 5}, {128, 256}, {-40, 0, 40}})
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
