// The wizard engine's channel parameters in the output cycle: 1,536 fixtures of 16 channels (the
// fifteen channel families and the dimmer's fine) in 20 wizard groups, one channel parameter
// per family and group (20 x 15), half of them running the sine effect with mirror, half On/Off
// with fades. The iteration time is one cycle of all 300 parameters; "allocs_per_cycle" counts
// the heap allocations inside the timed cycles once warm (global operator new is replaced in
// this program to count them). A second benchmark times the live selections' TestChanges over
// the same fixture count. The controller benchmarks time one tick of the show's wizard
// controller over the same fixtures: every channel parameter of the twenty group wizards and the
// master on with one effect (one run per effect, the heaviest decides), and all of them off.
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/classProcessOutput.h"
#include "model/ChannelDefinition.h"
#include "model/DMXPublic.h"
#include "model/classDevices.h"
#include "wizards/classLiveDeviceList.h"
#include "wizards/classWizardController.h"
#include "wizards/classWizardParameterChannel.h"

#include "AllocationCounter.h"

namespace {

constexpr int kFixtures = 1536;
constexpr int kGroups = 20;
constexpr int kLayout[16] = {CHANNEL_STROBE,   CHANNEL_DIMMER,    CHANNEL_DIMMERFINE, CHANNEL_GOBO1,
                             CHANNEL_PRISMA,   CHANNEL_PRISMAROT, CHANNEL_GOBOROT,    CHANNEL_FOCUS,
                             CHANNEL_ZOOM,     CHANNEL_FROST,     CHANNEL_SPECIAL,    CHANNEL_SPECIAL2,
                             CHANNEL_SPECIAL3, CHANNEL_SPECIAL4,  CHANNEL_SPECIAL5,   CHANNEL_SPECIAL6};
constexpr TFixtureResourceFilter kFamilies[15] = {frfStrobe,   frfDimmer,   frfGobo,     frfPrisma,  frfPrismaRot,
                                                  frfGoboRot,  frfFocus,    frfZoom,     frfWash,    frfSpecial,
                                                  frfSpecial2, frfSpecial3, frfSpecial4, frfSpecial5, frfSpecial6};

struct TNoController : IWizardParameterController {
  void ReloadParameters() override {}
  void FillFixtureGroupListForMaster(TWizardFixtureGroups &, TFixtureResourceFilter, const QString &, bool) override {}
};

struct TBenchShow {
  TDevices devices;
  TProcessOutput po;
  TLiveDeviceListController live;
  TNoController controller;
  std::vector<std::unique_ptr<TWizardParameterChannel>> parameters;

  TBenchShow() {
    CLOCK_TIME = 40;
    ChannelCount = CHANNEL_COUNT_CONST;
    devices.BeginUpdate();
    for (int i = 0; i < kFixtures; ++i) {
      auto d = std::make_unique<TDevice>();
      d->DeviceName = QStringLiteral("Head%1").arg(i + 1);
      d->StartChannel = i * 16 + 1;
      d->ChannelCount = 16;
      d->WizardGroup = i % kGroups;
      for (int c = 0; c < 16; ++c) {
        d->ChannelType[static_cast<size_t>(kLayout[c])] = c + 1;
        d->ChannelAvalability[static_cast<size_t>(kLayout[c])] = true;
      }
      devices.AddDevice(std::move(d));
    }
    devices.EndUpdate();
    for (int g = 0; g < kGroups; ++g)
      for (int f = 0; f < 15; ++f) {
        TWizardParameterChannelOptions o;
        o.Context.Id = g;
        o.Context.ProcessOutput = &po;
        o.Context.Devices = &devices;
        o.Context.WizardController = &controller;
        o.Context.LiveDeviceListController = &live;
        o.ChannelType = kFamilies[f];
        auto p = std::make_unique<TWizardParameterChannel>(o);
        p->SetParameter(f % 2 ? QStringLiteral("Off=0,EffectId=3,Mirror=1,Speed=20,ValueOn=255,ValueOff=0,"
                                               "Increase=60,BPM=12000,BPMDiv=1")
                              : QStringLiteral("Off=0,EffectId=1,Speed=5,ValueOn=255,ValueOff=0,AlternateCountOn=2,"
                                               "AlternateCountOff=1,DoFadeIn=1,DoFadeOut=1,DoFadeTimeIn=4,"
                                               "DoFadeTimeOut=8,BPM=12000,BPMDiv=1"),
                        {}, false);
        parameters.push_back(std::move(p));
      }
  }
  void Cycle() {
    po.ResetChannels();
    for (auto &p : parameters)
      p->Execute(false, 255, false, false);
  }
};

void BM_ChannelWizardCycle(benchmark::State &state) {
  TBenchShow show;
  for (int i = 0; i < 100; ++i)
    show.Cycle();
  const uint64_t before = gAllocations.load();
  int64_t cycles = 0;
  for (auto _ : state) {
    show.Cycle();
    benchmark::DoNotOptimize(show.po.channels[1]);
    ++cycles;
  }
  state.counters["allocs_per_cycle"] =
      benchmark::Counter(static_cast<double>(gAllocations.load() - before) / static_cast<double>(cycles));
  state.counters["parameters"] = static_cast<double>(show.parameters.size());
}
BENCHMARK(BM_ChannelWizardCycle)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_LiveTestChanges(benchmark::State &state) {
  TLiveDeviceListController live;
  live.StartVerify(kFixtures);
  int64_t n = 0;
  const uint64_t before = gAllocations.load();
  for (auto _ : state) {
    live.StartVerify(kFixtures);
    live.Mark(static_cast<int>(n % 8), static_cast<int>(n % kFixtures));  // a change in one selection
    live.TestChanges();
    ++n;
  }
  state.counters["allocs_per_cycle"] =
      benchmark::Counter(static_cast<double>(gAllocations.load() - before) / static_cast<double>(n));
}
BENCHMARK(BM_LiveTestChanges)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same fixtures under the show's wizard controller.
struct TControllerBench {
  TBenchShow fixtures;
  std::unique_ptr<TWizardController> controller;

  TControllerBench() {
    fixtures.parameters.clear();
    TWizardRefs refs;
    refs.ProcessOutput = &fixtures.po;
    refs.Devices = &fixtures.devices;
    refs.LiveDeviceListController = &fixtures.live;
    controller = std::make_unique<TWizardController>(refs);
  }
  // Every channel parameter of every wizard on with the effect (groups solo, so the master's
  // parameters run with no fixture of their own).
  void SetAll(const QString &text) {
    TWizardConfig one;
    for (TWizardConfigKind k : {wckDimmer, wckGobo, wckStrobe, wckPrisma, wckPrismaRot, wckGoboRot, wckFocus, wckZoom,
                                wckWash, wckSpecial, wckSpecial2, wckSpecial3, wckSpecial4, wckSpecial5, wckSpecial6})
      one.Text(k) = text;
    TWizardConfigs all;
    for (int i = 0; i < TWizardConfigs::COUNT; ++i)
      all.Get(i).Assign(one);
    controller->LoadConfigurations(all, one);
  }
  void Tick() {
    fixtures.po.ResetChannels();
    controller->Execute(false, 255, false, false);
  }
};

const char *const kEffects[] = {
    "Solo=1,Off=0,ValueOn=255,ValueOff=0,EffectId=0",
    "Solo=1,Off=0,ValueOn=255,ValueOff=0,EffectId=1,Speed=5,AlternateCountOn=2,AlternateCountOff=1,DoFadeIn=1,"
    "DoFadeOut=1,DoFadeTimeIn=4,DoFadeTimeOut=8",
    "Solo=1,Off=0,ValueOn=255,ValueOff=0,EffectId=2,Speed=5,DoFadeIn=1,DoFadeOut=1,DoFadeTimeIn=4,DoFadeTimeOut=8",
    "Solo=1,Off=0,ValueOn=255,ValueOff=0,EffectId=3,Mirror=1,Speed=20,Increase=60",
    "Solo=1,Off=0,ValueOn=255,ValueOff=0,EffectId=4,Speed=5",
    "Solo=1,Off=0,ValueOn=255,ValueOff=0,EffectId=5,Speed=5,VList=255%0%128%64",
};

void runTicks(benchmark::State &state, TControllerBench &bench) {
  for (int i = 0; i < 100; ++i)
    bench.Tick();
  const uint64_t before = gAllocations.load();
  int64_t ticks = 0;
  for (auto _ : state) {
    bench.Tick();
    benchmark::DoNotOptimize(bench.fixtures.po.channels[2]);
    ++ticks;
  }
  state.counters["allocs_per_tick"] =
      benchmark::Counter(static_cast<double>(gAllocations.load() - before) / static_cast<double>(ticks));
  // The channels the last tick lit: the work measured is real output.
  int lit = 0;
  for (int32_t v : bench.fixtures.po.channels)
    lit += v > 0;
  state.counters["lit_channels"] = lit;
}

void BM_WizardControllerTick(benchmark::State &state) {
  TControllerBench bench;
  bench.SetAll(QString::fromLatin1(kEffects[state.range(0)]));
  runTicks(state, bench);
}
BENCHMARK(BM_WizardControllerTick)
    ->ArgName("effect")
    ->DenseRange(0, 5)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_WizardControllerAllOff(benchmark::State &state) {
  TControllerBench bench;
  runTicks(state, bench);
}
BENCHMARK(BM_WizardControllerAllOff)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
