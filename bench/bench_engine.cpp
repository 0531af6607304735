// One cycle of the output pipeline on a full show: all 24,576 channels patched with 16-channel
// fixtures, all 16 sources merging a full buffer each, sub-dimmers, master dimmer and strobe,
// virtual dimmers and CMY, limits and pan/tilt correction, and all 262,144 extended channels
// written by the LED frames. The iteration time is one ProcessDMX; the counter
// "allocs_per_tick" counts heap allocations inside the timed ticks (global operator new is
// replaced in this program to count them).
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

#include "model/ChannelProcessing.h"
#include "engine/EditDMXSource.h"
#include "engine/EngineDevices.h"
#include "engine/OutputPipeline.h"
#include "engine/classSubDimmers.h"
#include "model/ChannelDefinition.h"
#include "model/ChannelFadePriority.h"


namespace {

constexpr int kFixtureChannels = 16;
constexpr int kLayout[kFixtureChannels] = {
    CHANNEL_PAN,     CHANNEL_PANFINE,    CHANNEL_TILT,         CHANNEL_TILTFINE,   CHANNEL_COLOR1, CHANNEL_GOBO1,
    CHANNEL_DIMMER,  CHANNEL_DIMMERFINE, CHANNEL_STROBE,       CHANNEL_CYANRED,    CHANNEL_MAGENTAGREEN,
    CHANNEL_YELLOWBLUE, CHANNEL_WHITE,   CHANNEL_FOCUS,        CHANNEL_ZOOM,       CHANNEL_UV};

// 1,536 moving heads of 16 channels filling every universe, behind the LED generator's
// pseudo-fixture at position 0.
class TBenchDevices final : public IEngineDevices {
public:
  TBenchDevices() {
    FCount = 1 + CHANNEL_COUNT_CONST / kFixtureChannels;
    for (int i = 1; i < FCount; ++i)
      for (int c = 0; c < kFixtureChannels; ++c)
        wpChannelType[size_t(Start(i) + c)] = kLayout[c];
  }
  static int32_t Start(int i) { return (i - 1) * kFixtureChannels + 1; }
  int DeviceCount() const override { return FCount; }
  QString DeviceName(int i) const override { return QStringLiteral("Head%1").arg(i); }
  int32_t WizardGroup(int i) const override { return i % 20; }
  int32_t StartChannel(int i) const override { return i == 0 ? -2 : Start(i); }
  int32_t ChannelCount(int i) const override { return i == 0 ? 0 : kFixtureChannels; }
  bool OnlyFor3D(int) const override { return false; }
  bool IsForSuperColor(int i) const override { return i == 0; }
  bool HasAnyPanTilt(int) const override { return true; }
  bool IsSelected(int i) const override { return i % 2 == 0; }
  bool UseVirtualDimmer(int i) const override { return i % 3 == 0; }
  bool UseColorAsCMY(int i) const override { return i % 5 == 0; }
  int32_t ChannelOfType(int i, int type) const override {
    if (i == 0)
      return 0;
    for (int c = 0; c < kFixtureChannels; ++c)
      if (kLayout[c] == type)
        return Start(i) + c;
    return 0;
  }
  void SetRGBFromWizardColor(int i, TProcessOutput &po, int32_t) override { SetRGB(i, po, 255, 0, 0); }
  void SetRGB(int i, TProcessOutput &po, int32_t r, int32_t g, int32_t b) override {
    po.channels[size_t(Start(i) + 9)] = r;
    po.channels[size_t(Start(i) + 10)] = g;
    po.channels[size_t(Start(i) + 11)] = b;
  }
  void SetDimmersValue(int, TProcessOutput &, int32_t) override {}

private:
  int FCount;
};

// A source that merges a full buffer of its own into POMaster every cycle.
class TFullSource final : public IOutputSource {
public:
  explicit TFullSource(int seed) {
    for (int c = 1; c <= CHANNEL_COUNT_CONST; ++c)
      FOwn->channels[size_t(c)] = (c + seed) % 7 == 0 ? -1 : (c * 31 + seed * 17) % 256;
  }
  void Render(TSourceContext &ctx) override { ctx.master->MergeWith(*FOwn, GlobalChannelFadePriority, true, ctx.blackout); }

private:
  std::unique_ptr<TProcessOutput> FOwn = std::make_unique<TProcessOutput>();
};

// The LED frames map a picture over the whole extended space.
class TLEDHooks final : public IPipelineHooks {
public:
  bool LEDGeneratorExists() const override { return true; }
  bool ProcessLEDFrames(TProcessOutputExt &ext, TProcessOutput &) override {
    ++FFrame;
    for (int c = 1; c <= CHANNEL_COUNT_EXT_CONST; ++c)
      ext.channels[size_t(c)] = (c + FFrame) & 0xFF;
    return false;
  }

private:
  int FFrame = 0;
};

struct TShow {
  std::atomic<bool> canProcess{true};
  TBenchDevices devices;
  TSubDimmers subDimmers{&devices};
  TOutputPipeline pipeline{canProcess, &subDimmers, &devices};
  TEditDMXSource edit{&devices};
  std::vector<std::unique_ptr<TFullSource>> sources;
  TLEDHooks hooks;
  std::unique_ptr<std::array<int32_t, CHANNEL_COUNT_CONST + 1>> lo = std::make_unique<std::array<int32_t, CHANNEL_COUNT_CONST + 1>>();
  std::unique_ptr<std::array<int32_t, CHANNEL_COUNT_CONST + 1>> hi = std::make_unique<std::array<int32_t, CHANNEL_COUNT_CONST + 1>>();
  std::unique_ptr<std::array<bool, CHANNEL_COUNT_CONST + 1>> ptChange = std::make_unique<std::array<bool, CHANNEL_COUNT_CONST + 1>>();
  std::unique_ptr<std::array<uint8_t, CHANNEL_COUNT_CONST + 1>> ptValue = std::make_unique<std::array<uint8_t, CHANNEL_COUNT_CONST + 1>>();

  TShow() {
    ChannelDefinitionDefaults();
    ChannelCount = CHANNEL_COUNT_CONST;
    ChannelCountExt = CHANNEL_COUNT_EXT_CONST;
    for (int c = 1; c <= CHANNEL_COUNT_CONST; ++c) {
      PODefaultChannelValues.channels[size_t(c)] = c % 2 ? 0 : -1;
      (*lo)[size_t(c)] = c % 4 == 0 ? 10 : 0;
      (*hi)[size_t(c)] = c % 4 == 0 ? 240 : 255;
      (*ptChange)[size_t(c)] = wpChannelType[size_t(c)] == CHANNEL_PAN;
      (*ptValue)[size_t(c)] = 120;
    }
    pipeline.SetTables({lo->data(), hi->data(), ptChange->data(), ptValue->data(), nullptr, nullptr});
    pipeline.SetHooks(&hooks);
    // Edit DMX in Program mode with a full scene of hand-set levels, crossfading now and then.
    for (int c = 1; c <= CHANNEL_COUNT_CONST; ++c)
      POEditDMXManual.channels[size_t(c)] = c % 5 == 0 ? -1 : c % 256;
    edit.programButton = true;
    edit.sceneFadeButton = true;
    pipeline.SetSource(osEditDMX, &edit);
    for (int k = 1; k < OUTPUT_SOURCE_COUNT; ++k) {
      if (k == osInputDMX)
        continue;
      sources.push_back(std::make_unique<TFullSource>(k));
      pipeline.SetSource(TOutputSourceKind(k), sources.back().get());
    }
    pipeline.Controls.dmxInputLevel = 80;
    for (int n = 1; n <= CHANNEL_COUNT_INPUT_CONST; ++n)
      pipeline.Controls.wPlaybackInputArray[size_t(n)] = n % 256;
    pipeline.Controls.masterDimmer = 80;
    pipeline.Controls.masterStrobe = 6;
    pipeline.Controls.autoBeat = true;
    pipeline.Controls.highlightPanTilt = false;
    for (int s = 0; s < SUB_DIMMERS_COUNT; ++s) {
      subDimmers[s].GroupList() = {QString::number(s), QString::number(s + 10)};
      subDimmers.SetDimmer(s, 90);
    }
    subDimmers.RefreshChannelArray();
  }
};

void BM_ProcessDMX_FullShow(benchmark::State &state) {
  static TShow show;
  // Warm up: LED-panel arrays sized, caches filled, a crossfade started.
  show.edit.SceneChanged = true;
  for (int i = 0; i < 50; ++i)
    show.pipeline.ProcessDMX();
  const uint64_t before = gAllocations.load();
  uint64_t ticks = 0;
  for (auto _ : state) {
    if (ticks % 200 == 0)
      show.edit.SceneChanged = true;  // a crossfade every 200 ticks
    show.pipeline.ProcessDMX();
    benchmark::DoNotOptimize(POMasterOutput.channels[1]);
    ++ticks;
  }
  const uint64_t allocs = gAllocations.load() - before;
  state.counters["allocs_per_tick"] = ticks ? double(allocs) / double(ticks) : 0.0;
  state.counters["allocs_total"] = double(allocs);
}
BENCHMARK(BM_ProcessDMX_FullShow)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same show with highlighting on (1,536 fixtures through the setters every tick).
void BM_ProcessDMX_FullShowHighlight(benchmark::State &state) {
  static TShow show;
  show.pipeline.Controls.highlightPanTilt = true;
  for (int i = 0; i < 10; ++i)
    show.pipeline.ProcessDMX();
  for (auto _ : state) {
    show.pipeline.ProcessDMX();
    benchmark::DoNotOptimize(POMasterOutput.channels[1]);
  }
}
BENCHMARK(BM_ProcessDMX_FullShowHighlight)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
