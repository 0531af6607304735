// Adding the fixtures of a large show to the device list: one channel-table rebuild per
// fixture (as single adds do) against one rebuild for the whole load (BeginUpdate/EndUpdate).
#include "model/classDevices.h"

#include <benchmark/benchmark.h>

namespace {
constexpr int FIXTURES = 1000;

std::unique_ptr<TDevice> makeFixture(int i) {
  auto d = std::make_unique<TDevice>();
  d->DeviceName = QStringLiteral("MH%1").arg(i + 1);
  // Channel addresses count from 1 and the blocks sit end to end: fixture 0 takes 1 to 16, fixture
  // 1 starts at 17 and fixture 999 at 15985, so none overlap.
  d->StartChannel = i * 16 + 1;
  d->ChannelCount = 16;
  for (int c = 0; c < 16; ++c)
    d->ChannelDesc << QStringLiteral("Ch%1").arg(c + 1);
  return d;
}

void BM_AddFixturesBulk(benchmark::State &state) {
  for (auto _ : state) {
    TDevices list;
    // Making the list and its fixtures is timed here and in the one-by-one case alike, so the gap
    // between the two results comes from the batching.
    list.BeginUpdate();
    for (int i = 0; i < FIXTURES; ++i)
      list.AddDevice(makeFixture(i));
    list.EndUpdate();
    benchmark::DoNotOptimize(list.GetFullChannelDescription(1));
  }
}
BENCHMARK(BM_AddFixturesBulk)->Unit(benchmark::kMillisecond);

void BM_AddFixturesOneByOne(benchmark::State &state) {
  for (auto _ : state) {
    TDevices list;
    for (int i = 0; i < FIXTURES; ++i)
      list.AddDevice(makeFixture(i));
    benchmark::DoNotOptimize(list.GetFullChannelDescription(1));
  }
}
// One fixed iteration keeps the library from repeating this slow case to reach its minimum time,
// so the figure is a single sample.
BENCHMARK(BM_AddFixturesOneByOne)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RefreshChannelNames(benchmark::State &state) {
  TDevices list;
  list.BeginUpdate();
  for (int i = 0; i < FIXTURES; ++i)
    list.AddDevice(makeFixture(i));
  list.EndUpdate();
  for (auto _ : state)
    list.RefreshChannelNames();
}
BENCHMARK(BM_RefreshChannelNames)->Unit(benchmark::kMillisecond);

void BM_NewFixtureName(benchmark::State &state) {
  TDevices list;
  list.BeginUpdate();
  for (int i = 0; i < FIXTURES; ++i)
    list.AddDevice(makeFixture(i));
  list.EndUpdate();
  // The list holds MH1 to MH1000, so every existing name begins with the requested prefix.
  for (auto _ : state)
    benchmark::DoNotOptimize(list.NewFixtureName(QStringLiteral("MH")));
}
BENCHMARK(BM_NewFixtureName)->Unit(benchmark::kMillisecond);
} // namespace
BENCHMARK_MAIN();
