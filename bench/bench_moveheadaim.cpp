// Moving heads aimed at a pad's floor point in one output cycle: 1,000 hanging heads placed in a
// location with a "pad" object, each aimed once per iteration as the pad engine does. The second
// case rebuilds the list in a loop on another thread meanwhile, as the user-interface thread
// does after a patch or location change. "allocs_per_cycle" counts heap allocations of the
// aiming thread's timed cycles only when no rebuild runs (the rebuilding thread allocates).
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "../tests/pads/PadTestUtil.h"
#include "engine/classProcessOutput.h"
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "vis3d/class3dLocation.h"
#include "vis3d/classMoveheadGotoPositionXYZ.h"
#include "vis3d/glscene/GLScene.h"

#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr int kAimHeadCount = 1000;

struct TAimBenchRig {
  TDevices devices;
  T3dLocations locations;
  T3dLocation *location = nullptr;
  std::vector<TDevice *> heads;
  TMoveheadGotoPositionXYZList list;
  TProcessOutput output;

  TAimBenchRig() {
    location = locations.Add();
    TGLSceneObject *pad = location->AddCube(QStringLiteral("pad"));
    pad->SetPosition(0, 0, 0);
    pad->SetScale(20, 1, 10);
    for (int i = 0; i < kAimHeadCount; ++i) {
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

void BM_MoveheadAim_1000Heads(benchmark::State &state) {
  TAimBenchRig rig;
  uint16_t step = 0;
  const uint64_t before = AllocationCount();
  uint64_t cycles = 0;
  for (auto _ : state) {
    rig.cycle(step, static_cast<uint16_t>(65535 - step));
    step = static_cast<uint16_t>(step + 97);
    benchmark::DoNotOptimize(rig.output.channels[1]);
    ++cycles;
  }
  const uint64_t allocs = AllocationCount() - before;
  state.counters["allocs_per_cycle"] = cycles ? double(allocs) / double(cycles) : 0.0;
}
BENCHMARK(BM_MoveheadAim_1000Heads)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_MoveheadAim_1000HeadsWhileRebuilding(benchmark::State &state) {
  TAimBenchRig rig;
  std::atomic<bool> stop{false};
  std::atomic<uint64_t> rebuilds{0};
  std::thread ui([&] {
    while (!stop.load(std::memory_order_relaxed)) {
      rig.list.RecalculateBasePositions(&rig.devices, rig.location);
      rebuilds.fetch_add(1, std::memory_order_relaxed);
    }
  });
  uint16_t step = 0;
  for (auto _ : state) {
    rig.cycle(step, step);
    step = static_cast<uint16_t>(step + 97);
    benchmark::DoNotOptimize(rig.output.channels[1]);
  }
  stop = true;
  ui.join();
  state.counters["rebuilds"] = double(rebuilds.load());
}
BENCHMARK(BM_MoveheadAim_1000HeadsWhileRebuilding)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
