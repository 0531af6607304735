// The 3D view's rebuild: a second RefreshLocation of 1,000 moving heads (models reused by name,
// placements taken from the location) under 20 ms.
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "vis3d/3dFixtureModels.h"
#include "vis3d/class3dLocation.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_RefreshLocation1000(benchmark::State &state) {
  TDevices devices;
  for (int i = 0; i < 1000; ++i) {
    auto d = std::make_unique<TDevice>();
    d->FixType = ftMovingHead;
    d->DeviceName = QStringLiteral("Head_%1").arg(i);
    d->StartChannel = 1 + i * 16;
    devices.AddDevice(std::move(d));
  }
  T3dLocations locations;
  T3dLocation *active = nullptr;
  T3dFixtureModels models(devices);
  const QStringList names{QStringLiteral("Default")};
  models.RefreshLocation(locations, active, names, names[0]);
  for (auto _ : state) {
    models.RefreshLocation(locations, active, names, names[0]);
    benchmark::DoNotOptimize(models.Count());
  }
  state.counters["models"] = models.Count();
}
BENCHMARK(BM_RefreshLocation1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
