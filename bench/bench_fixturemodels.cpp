// The built-in 3D view's fixture models: one 3D refresh of 200 moving heads, 100 LED pars and
// ten LED frames of 87,000 RGB pixels in all (the extended buffer's channels), and the geometry
// rebuild of one 300 x 290 frame. "allocs" counts heap allocations per iteration: once the
// models are built a refresh must make none.
#include "model/classProcessOutputExt.h"
#include "model/ChannelDefinition.h"
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "vis3d/3dFixtureModels.h"
#include "vis3d/class3dLedFrame.h"

#include <benchmark/benchmark.h>

#include <memory>

#include "AllocationCounter.h"
#include "FilledOutputExt.h"
#include "Rig3d.h"

namespace {

void BM_Refresh3dScene(benchmark::State &state) {
  auto po = FilledOutputExt();
  TDevices devices;
  const int32_t channels = BuildRig3d(devices);
  T3dFixtureModels models(devices);
  models.Rebuild(*po, 300, 300, 80);
  models.Refresh(*po); // warm
  int tick = 0;
  const uint64_t before = gAllocations.load();
  for (auto _ : state) {
    po->channels[1] = tick++ % 256; // something moves every refresh
    models.Refresh(*po);
  }
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(gAllocations.load() - before), benchmark::Counter::kAvgIterations);
  state.counters["channels"] = channels;
}
BENCHMARK(BM_Refresh3dScene)->Unit(benchmark::kMillisecond);

void BM_LedFrameGeometry300x290(benchmark::State &state) {
  auto d = RigLedFrame(1, 300, 290);
  Tgl3dledframe frame(nullptr);
  for (auto _ : state) {
    frame.UpdateModel(*d, 300, 300);
    benchmark::DoNotOptimize(frame.Planes()->PixelCount());
  }
}
BENCHMARK(BM_LedFrameGeometry300x290)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
