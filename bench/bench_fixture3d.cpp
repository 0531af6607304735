// The 3D link's per-refresh work: the update records of a 1,500 x 1,500 LED panel (one
// frame, 2.25 million pixels in 7,501 records, colour modes RGB and RGBW), and the simulation plus
// update record of 1,000 fixtures of mixed kinds. "allocs" counts heap allocations per
// iteration: after the create record sized the buffers there must be none.
#include "model/classProcessOutputExt.h"
#include "model/ChannelDefinition.h"
#include "model/classDevice.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "AllocationCounter.h"
#include "FilledOutputExt.h"

namespace {

// Measures what the 3D link does per refresh, first for one very large LED panel and then for a
// thousand mixed fixtures. Both benchmarks follow the same order: configure the device, determine
// its 3D type, issue the create command, read the allocation counter, then time the update
// commands against a filled output buffer. The create command has to come before the counter is
// read, since it sizes the buffers that the updates reuse. The second benchmark also recalculates
// each fixture's simulation before asking for its update record.
void BM_LedPanel1500x1500Frame(benchmark::State &state) {
  auto po = FilledOutputExt();
  TDevice panel;
  panel.FixType = ftLEDPanel;
  panel.StartChannel = 1;
  panel.LedFrameStartChannel = 1;
  panel.LedFrameColorMode = static_cast<int32_t>(state.range(0));
  panel.SetLedFrameFillMode(2); // rows in a snake
  panel.SetLedFrameCols(MAX_LED_PANEL_SIZE);
  panel.SetLedFrameRows(MAX_LED_PANEL_SIZE);
  panel.Get3DFixtureType();
  int32_t extra = 0, size = 0;
  panel.Get3DCreateCommand(0, extra);
  const uint64_t before = gAllocations.load();
  for (auto _ : state) {
    const TKVis3bUpdateRef ref = panel.Get3DUpdateCommand(0, size, *po);
    benchmark::DoNotOptimize(ref.Matrix().data());
  }
  state.counters["records"] = size;
  // The difference covers the whole loop; kAvgIterations divides it by the number of iterations.
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(gAllocations.load() - before), benchmark::Counter::kAvgIterations);
  // The two flags together give time per pixel: the pixel count is scaled by the iterations,
  // divided by the elapsed time and then inverted. A frame of 4.5 ms would show as 2 ns.
  state.counters["per_pixel"] = benchmark::Counter(
      static_cast<double>(MAX_LED_PANEL_SIZE) * MAX_LED_PANEL_SIZE,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LedPanel1500x1500Frame)->Arg(2)->Arg(21)->Unit(benchmark::kMillisecond);

// Moving heads with colour wheel, gobos, prism and strobe; RGBW washes; 16 x 16 moving panels.
void BM_Simulation1000Fixtures(benchmark::State &state) {
  ChannelDefinitionDefaults();
  auto po = FilledOutputExt();
  std::vector<std::unique_ptr<TDevice>> fixtures;
  int32_t start = 1;
  for (int i = 0; i < 1000; ++i) {
    auto d = std::make_unique<TDevice>();
    // Gives the current fixture a channel type at channel c, counted from 1 within the fixture,
    // and marks that type as available.
    const auto role = [&](int type, int32_t c) {
      d->ChannelType[static_cast<size_t>(type)] = c;
      d->ChannelAvalability[static_cast<size_t>(type)] = true;
    };
    d->StartChannel = start;
    // The remainder splits the rig into 334 moving heads, 333 round LED washes and 333 moving
    // panels.
    switch (i % 3) {
    case 0:
      d->FixType = ftMovingHead;
      // Each type goes on the channel whose number equals its constant, so no two types share a
      // channel.
      for (int t : {CHANNEL_PAN, CHANNEL_PANFINE, CHANNEL_TILT, CHANNEL_TILTFINE, CHANNEL_COLOR1, CHANNEL_GOBO1,
                    CHANNEL_PRISMA, CHANNEL_GOBOROT, CHANNEL_PRISMAROT, CHANNEL_DIMMER, CHANNEL_STROBE,
                    CHANNEL_ZOOM, CHANNEL_FROST})
        role(t, t);
      // Eight colour slots of 32 values cover 0 to 255 without gaps: s = 1 takes 32 to 63, and s =
      // 7 ends at 255, the largest value a uint8_t holds.
      for (int s = 0; s < 8; ++s)
        d->ParametersValues[CHANNEL_COLOR1]->AddParameterValue(QString::number(s), "", uint8_t(s * 32), 0,
                                                               uint8_t(s * 32 + 31), 0, RGBColor(s * 30, 0, 255),
                                                               0, 0, 0, 0, 0, 0, 0, QChar());
      d->ChannelCount = 40;
      break;
    case 1:
      d->FixType = ftLEDRGBRound;
      role(CHANNEL_DIMMER, 1);
      role(CHANNEL_CYANRED, 2);
      d->SetMChannel(3);
      d->SetYChannel(4);
      role(CHANNEL_WHITE, 5);
      role(CHANNEL_STROBE, 6);
      d->ChannelCount = 6;
      break;
    default:
      d->FixType = ftMovingPanel;
      role(CHANNEL_PAN, 1);
      role(CHANNEL_TILT, 2);
      role(CHANNEL_DIMMER, 3);
      d->LedFrameStartChannel = 4;
      d->LedFrameColorMode = 2;
      d->SetLedFrameCols(16);
      d->SetLedFrameRows(16);
      d->ChannelCount = 3 + 16 * 16 * 3;
      break;
    }
    // Leaves one channel between neighbours (1, 42, 49, 821) and wraps so that a start never
    // exceeds CHANNEL_COUNT_CONST - 1000. The largest fixture here has 771 channels, so it still
    // ends inside the buffer.
    start = (start + d->ChannelCount) % (CHANNEL_COUNT_CONST - 1000) + 1;
    d->FVisStepPan = d->FVisStepTilt = 2;
    d->Get3DFixtureType();
    int32_t extra = 0;
    d->Get3DCreateCommand(i, extra);
    fixtures.push_back(std::move(d));
  }
  int32_t size = 0;
  int tick = 0;
  const uint64_t before = gAllocations.load();
  for (auto _ : state) {
    po->channels[1] = tick++ % 256; // something moves every refresh
    for (size_t i = 0; i < fixtures.size(); ++i) {
      TDevice &d = *fixtures[i];
      // The simulation runs first so that the record built next carries this refresh's state.
      d.Recalc3D(*po, false);
      const TKVis3bUpdateRef ref = d.Get3DUpdateCommand(static_cast<int32_t>(i), size, *po);
      benchmark::DoNotOptimize(ref.DatagramCount());
    }
  }
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(gAllocations.load() - before), benchmark::Counter::kAvgIterations);
  // Time per fixture, by the same inversion as per_pixel; the 1000 must match the number of
  // fixtures built above.
  state.counters["per_fixture"] =
      benchmark::Counter(1000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Simulation1000Fixtures)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
