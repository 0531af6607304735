// One output cycle of the LED engine as the output cycle runs it: the controller's Render (the
// colour source, four busy slots, two deck mixers and the master, all in "Addictive" at speed
// -40), the master's depth timer and the LED frames' mapping of the master picture onto one RGB
// panel covering the canvas (capped at the extended output's size). Canvas sizes 20 x 20, 64 x 64,
// 128 x 128 and 256 x 256. Targets: mean and p99 below 2.5 ms at 128 x 128 and 10 ms at 256 x 256
// on one core. The mapping onto the panel is also timed alone. "p99_us" is the 99th percentile
// of the timed cycles; "allocs_per_cycle" counts heap allocations in them (global operator new
// is replaced in this program to count them).
//
// BM_LedResizePause: how long a change of the LED area from 20 x 20 to 1500 x 1500 (and back)
// holds the engine pause, with the four busy slots: "inside" makes every canvas inside one pause
// (the way the whole resize once ran), "aside" makes them between two pauses that only exchange
// them. "pause_ms" is the longest pause of a resize, "resize_ms" the whole resize.
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "model/classProcessOutput.h"
#include "model/classProcessOutputExt.h"
#include "ledfx/engine/LedCanvasResize.h"
#include "ledfx/engine/SuperFastColorChanger.h"
#include "ledfx/engine/SuperFastEffectController.h"
#include "ledfx/engine/SuperLEDPanelModel.h"
#include "ledfx/engine/classLedFrame.h"
#include "model/ChannelFadePriority.h"
#include "model/classDevices.h"

#include "AllocationCounter.h"

namespace {

// One RGB panel over a canvas of size x size (as many rows as the extended output holds), its LED
// frames and the buffers the mapping writes.
struct TPanelRig {
  TDevices devices;
  TLedFrames frames;
  std::unique_ptr<TProcessOutputExt> ext = std::make_unique<TProcessOutputExt>();
  std::unique_ptr<TProcessOutput> colours = std::make_unique<TProcessOutput>();
  explicit TPanelRig(int32_t size) : frames(size, size) {
    auto d = std::make_unique<TDevice>();
    d->DeviceName = QStringLiteral("Panel");
    d->FixType = ftLEDPanel;
    d->StartChannel = 1;
    d->LedFrameStartChannel = 1;
    d->SetLedFrameCols(size);
    d->SetLedFrameRows(std::min(size, CHANNEL_COUNT_EXT_CONST / (size * 3)));
    d->LedFrameColorMode = 2;
    devices.AddDevice(std::move(d));
    frames.SyncronizeWithDevices(devices);
    colours->TesteLedPanelArraySize(devices.Count());
  }
};


// The cycle as the output cycle runs it, the master crossfader sweeping; withPanel: through the
// LED panel's model, whose own part (the automatic crossfade that sweeps, a preset list asking
// for its next preset every cycle) is the difference between the two benchmarks of a size.
void LedCycle(benchmark::State &state, bool withPanel) {
  const int32_t size = static_cast<int32_t>(state.range(0));
  TSuperFastColorChanger global;
  TSuperFastEffectController engine(size, size, &global, nullptr);
  // Fire, balls, fixed colour and fire again in the four slots; every mixer adds.
  const QString deck = QStringLiteral("\"%1MixerMixMode=1\",\"%1MixerSpeed=-40\",\"%1MixerCrossfaderPosition=0\",");
  engine.SetConfigFromScene(deck.arg("ML") + deck.arg("MR") + deck.arg("MM") +
                            QStringLiteral("\"MLLEffectId=4\",\"MLREffectId=5\",\"MLRCount=10\",\"MLRSize=8\","
                                           "\"MRLEffectId=1\",\"MRREffectId=4\""));
  engine.Mixer().SetZAuto(true);

  TPanelRig rig(size);
  TLedFrames &frames = rig.frames;
  TProcessOutputExt *const ext = rig.ext.get();
  TProcessOutput *const colours = rig.colours.get();

  TSuperLEDPanelModel panel(engine);
  if (withPanel) {
    engine.SavePreset(QStringLiteral("A"), true);
    engine.SavePreset(QStringLiteral("B"), false);
    TSuperFastPresetList &list = engine.PresetLists().AddPresetList(QStringLiteral("Run"));
    list.AddSuperFastPreset(QStringLiteral("A"), 1);
    list.AddSuperFastPreset(QStringLiteral("B"), 1);
    engine.SetExecutePresetList(true);
    engine.SetExecutePresetListName(QStringLiteral("Run"));
    panel.SetCrossfadeDuration(10000);
  }
  QString pending;
  const auto cycle = [&] {
    if (withPanel) {
      if (!panel.CrossfaderAuto())
        panel.StartAutoCrossfade();
      panel.Render(false, false);
      // The interface thread's side, outside the timed part's concern: take what was asked.
      panel.TakePendingPreset(pending);
    } else {
      // The same master sweep by hand, so that both benchmarks mix the same pictures.
      TSuperFastMixer &m = engine.Mixer();
      m.SetCrossfaderPosition(m.CrossfaderPosition() >= 127 ? -127 : m.CrossfaderPosition() + 1);
      engine.Render(false, false);
    }
    TSuperFastMixer &m = engine.Mixer();
    m.ProcessZTimer();
    frames.ProcessOnlyLEDFrames(ext, colours, &m, m.RChannel(), m.GChannel(), m.BChannel(),
                                m.AChannel(), m.WChannel(), m.CurrentZX(), m.CurrentZY(), m.CurrentZRotate(), size,
                                size, &GlobalChannelFadePriority);
  };
  for (int i = 0; i < 20; ++i)
    cycle();

  std::vector<double> times;
  times.reserve(1 << 16);
  const uint64_t before = AllocationCount();
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    cycle();
    const auto t1 = std::chrono::steady_clock::now();
    if (times.size() < times.capacity())
      times.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    benchmark::DoNotOptimize(ext->channels.data());
  }
  const uint64_t allocs = AllocationCount() - before;
  std::sort(times.begin(), times.end());
  state.counters["p99_us"] = times.empty() ? 0.0 : times[std::min(times.size() - 1, times.size() * 99 / 100)];
  state.counters["allocs_per_cycle"] = double(allocs) / double(std::max<int64_t>(state.iterations(), 1));
}

void BM_LedControllerCycle(benchmark::State &state) { LedCycle(state, false); }
void BM_LedPanelCycle(benchmark::State &state) { LedCycle(state, true); }

// The mapping alone: the LED frames laying a picture of the canvas onto the RGB panel over it,
// as every cycle does after the engine has rendered.
void BM_LedMappingRGBPanel(benchmark::State &state) {
  const int32_t size = static_cast<int32_t>(state.range(0));
  TSuperFastImage picture(size, size);
  for (int32_t i = 0; i < size * size; ++i)
    picture.Bits()[i] = Color32(uint8_t(i), uint8_t(i >> 3), uint8_t(i * 7));
  TPanelRig rig(size);
  TLedFrames &frames = rig.frames;
  TProcessOutputExt *const ext = rig.ext.get();
  TProcessOutput *const colours = rig.colours.get();
  const uint64_t before = AllocationCount();
  for (auto _ : state) {
    frames.ProcessOnlyLEDFrames(ext, colours, &picture, true, true, true, true, true, false, false, false,
                                size, size, &GlobalChannelFadePriority);
    benchmark::DoNotOptimize(ext->channels.data());
  }
  state.counters["allocs_per_cycle"] = double(AllocationCount() - before) / double(std::max<int64_t>(state.iterations(), 1));
}

void BM_LedResizePause(benchmark::State &state) {
  const bool aside = state.range(0) != 0;
  TSuperFastColorChanger global;
  TSuperFastEffectController engine(20, 20, &global, nullptr);
  engine.SetConfigFromScene(QStringLiteral("\"MLLEffectId=4\",\"MLREffectId=5\",\"MLRCount=10\",\"MLRSize=8\","
                                           "\"MRLEffectId=1\",\"MRREffectId=4\""));
  double longest = 0;
  const auto runPaused = [&](const std::function<void()> &change) {
    const auto t0 = std::chrono::steady_clock::now();
    change();
    const std::chrono::duration<double, std::milli> held = std::chrono::steady_clock::now() - t0;
    longest = std::max(longest, held.count());
  };
  std::vector<double> pauses;
  std::vector<double> resizes;
  for (auto _ : state) {
    for (const int32_t side : {1500, 20}) {
      longest = 0;
      const auto t0 = std::chrono::steady_clock::now();
      const auto walk = [&] { engine.ResizeWithParameters(side, side); };
      if (aside)
        TLedCanvasResize::Run(side, side, runPaused, walk);
      else
        runPaused([&] { TLedCanvasResize::Run(side, side, nullptr, walk); });
      if (side == 1500) {
        pauses.push_back(longest);
        resizes.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      }
      engine.Render(false, false);
    }
  }
  std::sort(pauses.begin(), pauses.end());
  std::sort(resizes.begin(), resizes.end());
  state.counters["pause_ms"] = pauses.empty() ? 0.0 : pauses[pauses.size() / 2];
  state.counters["pause_max_ms"] = pauses.empty() ? 0.0 : pauses.back();
  state.counters["resize_ms"] = resizes.empty() ? 0.0 : resizes[resizes.size() / 2];
  state.SetLabel(aside ? "aside" : "inside");
}

BENCHMARK(BM_LedMappingRGBPanel)->ArgName("size")->Arg(128)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LedControllerCycle)->ArgName("size")->Arg(1)->Arg(20)->Arg(64)->Arg(128)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LedResizePause)->ArgName("aside")->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LedPanelCycle)->ArgName("size")->Arg(1)->Arg(20)->Arg(128)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
