// Moving heads aimed at a pad's floor point in one output cycle: 500 and 1,000 hanging heads
// placed in a location with a "pad" object, each aimed once per iteration as the pad engine
// does (one iteration is one output cycle's aiming). The second case rebuilds the list in a loop
// on another thread meanwhile, as the user-interface thread does after a patch or location
// change. "allocs_per_cycle" counts the heap allocations of the aiming thread's timed cycles
// (the rebuilding thread allocates; its allocations are not the cycle's). The aiming never waits
// for a rebuild: the two cases take the same time per cycle.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "../tests/pads/PadTestUtil.h"
#include "model/classProcessOutput.h"
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "vis3d/class3dLocation.h"
#include "vis3d/classMoveheadGotoPositionXYZ.h"
#include "vis3d/glscene/GLScene.h"

#include <atomic>
#include <thread>
#include <vector>

namespace {

struct TAimBenchRig {
  TDevices devices;
  T3dLocations locations;
  T3dLocation *location = nullptr;
  std::vector<TDevice *> heads;
  TMoveheadGotoPositionXYZList list;
  TProcessOutput output;

  explicit TAimBenchRig(int headCount) {
    location = locations.Add();
    TGLSceneObject *pad = location->AddCube(QStringLiteral("pad"));
    pad->SetPosition(0, 0, 0);
    pad->SetScale(20, 1, 10);
    for (int i = 0; i < headCount; ++i) {
      auto d = NewPanTiltHead(QStringLiteral("Head%1").arg(i), 1 + 4 * i);
      d->FixType = ftMovingHead;
      auto config = std::make_unique<T3dconfig>();
      config->AddReal(QStringLiteral("pos.x"), float(i % 40) - 20);
      config->AddReal(QStringLiteral("pos.y"), 6);
      config->AddReal(QStringLiteral("pos.z"), float(i / 40) - 12);
      config->AddReal(QStringLiteral("turnangle"), 0);
      config->AddReal(QStringLiteral("pitchangle"), 0);
      config->AddReal(QStringLiteral("rollangle"), 180);
      location->fixturesConfig->addFixtureConfig(d->DeviceName, std::move(config));
      heads.push_back(devices.AddDevice(std::move(d)));
    }
    list.RecalculateBasePositions(&devices, location);
  }
  void cycle(uint16_t x, uint16_t y) {
    for (TDevice *d : heads)
      list.SetPadPosition(*d, output, x, y, 1.0f);
  }
};

// Both cases run on 500 and 1,000 heads.
void AimBenchRigSizes(benchmark::internal::Benchmark *b) {
  b->ArgName("heads")->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
}

void BM_MoveheadAim(benchmark::State &state) {
  TAimBenchRig rig(static_cast<int>(state.range(0)));
  uint16_t step = 0;
  const uint64_t before = ThreadAllocationCount();
  uint64_t cycles = 0;
  for (auto _ : state) {
    rig.cycle(step, static_cast<uint16_t>(65535 - step));
    step = static_cast<uint16_t>(step + 97);
    benchmark::DoNotOptimize(rig.output.channels[1]);
    ++cycles;
  }
  const uint64_t allocs = ThreadAllocationCount() - before;
  state.counters["allocs_per_cycle"] = cycles ? double(allocs) / double(cycles) : 0.0;
  state.counters["heads"] = double(rig.list.Count());
}
BENCHMARK(BM_MoveheadAim)->Apply(AimBenchRigSizes);

void BM_MoveheadAimWhileRebuilding(benchmark::State &state) {
  TAimBenchRig rig(static_cast<int>(state.range(0)));
  std::atomic<bool> stop{false};
  std::atomic<uint64_t> rebuilds{0};
  std::thread ui([&] {
    while (!stop.load(std::memory_order_relaxed)) {
      rig.list.RecalculateBasePositions(&rig.devices, rig.location);
      rebuilds.fetch_add(1, std::memory_order_relaxed);
    }
  });
  uint16_t step = 0;
  const uint64_t before = ThreadAllocationCount();
  uint64_t cycles = 0;
  for (auto _ : state) {
    rig.cycle(step, step);
    step = static_cast<uint16_t>(step + 97);
    benchmark::DoNotOptimize(rig.output.channels[1]);
    ++cycles;
  }
  const uint64_t allocs = ThreadAllocationCount() - before;
  stop = true;
  ui.join();
  state.counters["rebuilds"] = double(rebuilds.load());
  state.counters["allocs_per_cycle"] = cycles ? double(allocs) / double(cycles) : 0.0;
}
BENCHMARK(BM_MoveheadAimWhileRebuilding)->Apply(AimBenchRigSizes);

} // namespace

BENCHMARK_MAIN();
