// The built-in 3D view's fixture models: one 3D refresh of 200 moving heads, 100 LED pars and
// ten LED frames of 87,000 RGB pixels in all (the extended buffer's channels), and the geometry
// rebuild of one 300 x 290 frame. "allocs" counts heap allocations per iteration: once the
// models are built a refresh must make none.
#include "engine/classProcessOutputExt.h"
#include "model/ChannelDefinition.h"
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "vis3d/3dFixtureModels.h"
#include "vis3d/class3dLedFrame.h"

#include <benchmark/benchmark.h>

#include <memory>

#include "AllocationCounter.h"
#include "FilledOutputExt.h"

namespace {

std::unique_ptr<TDevice> ledFrame(int32_t start, int32_t cols, int32_t rows) {
  auto d = std::make_unique<TDevice>();
  d->FixType = ftLEDPanel;
  d->StartChannel = start;
  d->LedFrameStartChannel = 1;
  d->LedFrameColorMode = 2;
  d->SetLedFrameCols(cols);
  d->SetLedFrameRows(rows);
  d->ChannelCount = cols * rows * 3;
  return d;
}

void BM_Refresh3dScene(benchmark::State &state) {
  ChannelDefinitionDefaults();
  auto po = FilledOutputExt();
  TDevices devices;
  int32_t start = 1;
  const auto add = [&](std::unique_ptr<TDevice> d, int i) {
    d->DeviceName = QStringLiteral("F%1").arg(i);
    start += d->ChannelCount;
    devices.AddDevice(std::move(d));
  };
  int n = 0;
  // Heads and pars share the first 1,000 channels; the frames take the rest.
  for (int i = 0; i < 200; ++i, ++n) {
    auto d = std::make_unique<TDevice>();
    d->FixType = ftMovingHead;
    d->StartChannel = 1 + (i * 6) % 600;
    int c = 1;
    for (int t : {CHANNEL_PAN, CHANNEL_PANFINE, CHANNEL_TILT, CHANNEL_TILTFINE, CHANNEL_DIMMER, CHANNEL_STROBE}) {
      d->ChannelType[static_cast<size_t>(t)] = c++;
      d->ChannelAvalability[static_cast<size_t>(t)] = true;
    }
    d->ChannelCount = 6;
    d->DeviceName = QStringLiteral("F%1").arg(n);
    devices.AddDevice(std::move(d));
  }
  start = 601;
  for (int i = 0; i < 100; ++i, ++n) {
    auto d = std::make_unique<TDevice>();
    d->FixType = ftLEDRGBRound;
    d->StartChannel = start;
    d->ChannelType[CHANNEL_CYANRED] = 1;
    d->ChannelAvalability[CHANNEL_CYANRED] = true;
    d->SetMChannel(2);
    d->SetYChannel(3);
    d->ChannelCount = 3;
    add(std::move(d), n);
  }
  start = 1001;
  // 87,000 pixels of three channels fill the extended buffer's 262,144 channels.
  for (int i = 0; i < 10; ++i, ++n)
    add(ledFrame(start, 100, 87), n);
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
  state.counters["channels"] = start - 1;
}
BENCHMARK(BM_Refresh3dScene)->Unit(benchmark::kMillisecond);

void BM_LedFrameGeometry300x290(benchmark::State &state) {
  auto d = ledFrame(1, 300, 290);
  Tgl3dledframe frame(nullptr);
  for (auto _ : state) {
    frame.UpdateModel(*d, 300, 300);
    benchmark::DoNotOptimize(frame.Planes()->PixelCount());
  }
}
BENCHMARK(BM_LedFrameGeometry300x290)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
