// The extra-function kinds that act on the patch, over 1,536 fixtures (every one with a strobe,
// a dimmer, a gobo and a colour wheel):
// - an apply-parameters function of four items (one per channel type): its part of a tick alone
//   (goal under 50 us, beside the merge) and its whole function tick with the merge;
// - the rebuild of its resolved list after a patch change (goal under 5 ms);
// - one live pass of 16 live functions setting colours, the base position and live selections
//   (goal under 50 us).
// "allocs_per_tick" counts heap allocations inside the timed ticks (the goal is none).
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "model/classProcessOutput.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "model/ChannelDefinition.h"
#include "model/DMXPublic.h"
#include "model/classDevice.h"
#include "model/classDeviceGroups.h"
#include "model/classDevices.h"
#include "engine/classLiveColors.h"
#include "wizards/classLiveDeviceList.h"
#include "wizards/classWizardParameterPanTilt.h"

namespace {

constexpr int FIXTURES = 1536;
constexpr int TYPES[] = {CHANNEL_STROBE, CHANNEL_DIMMER, CHANNEL_GOBO1, CHANNEL_COLOR1};

struct TPatch {
  TDevices devices;
  TDeviceGroups groups;
  TLiveDeviceListController live;
  TExtraFunctionContext context;

  TPatch() {
    ChannelDefinitionDefaults();
    ChannelCount = CHANNEL_COUNT_CONST;
    for (int k = 0; k < FIXTURES; ++k) {
      auto d = std::make_unique<TDevice>();
      d->DeviceName = QStringLiteral("Spot %1").arg(k + 1);
      d->StartChannel = 1 + 16 * k;
      d->ChannelCount = 16;
      d->WizardGroup = k % 20;
      int ch = 1;
      for (int type : TYPES) {
        d->ChannelType[static_cast<size_t>(type)] = ch++;
        d->ChannelAvalability[static_cast<size_t>(type)] = true;
        wpChannelType[static_cast<size_t>(d->StartChannel + ch - 2)] = type;
      }
      devices.AddDevice(std::move(d));
    }
    live.StartVerify(devices);
    context.Devices = &devices;
    context.DeviceGroups = &groups;
    context.LiveDeviceListController = &live;
  }
};

// One running apply-parameters function of four items.
struct TApplyShow : TPatch {
  TExtraFunctionController controller{false, 1, 1, 1, context};
  TExtraFunction &f = *controller.GetExtraFunction(0, 0);
  TProcessOutput master;
  TApplyShow() {
    f.SetFunctionType(tefApplyParameters);
    TExtraFunctionApplyParameters &part = f.FExtraFunctionApplyParameters;
    part.GetEditingItem()->SetApplyParametersChannelType(TYPES[0]);
    for (int k = 1; k < 4; ++k) {
      part.InsertEditingItem();
      part.GetEditingItem()->SetApplyParametersChannelType(static_cast<uint32_t>(TYPES[k]));
      part.GetEditingItem()->SetSimpleValue(static_cast<uint32_t>(40 * k));
    }
    part.RefreshChannelAndValuesList();
    controller.Activate(0, 0);
    master.ResetChannelsFull();
  }
};

void BM_ApplyParameters_PartTick_4Items1536Fixtures(benchmark::State &state) {
  TApplyShow show;
  bool finished = false;
  show.f.FExtraFunctionApplyParameters.Execute(finished);
  const uint64_t before = AllocationCount();
  int64_t ticks = 0;
  for (auto _ : state) {
    show.f.FExtraFunctionApplyParameters.Execute(finished);
    benchmark::ClobberMemory();
    ++ticks;
  }
  state.counters["allocs_per_tick"] = ticks ? double(AllocationCount() - before) / double(ticks) : 0.0;
  state.counters["channels"] = double(show.f.FExtraFunctionApplyParameters.Resolved()->Count());
}
BENCHMARK(BM_ApplyParameters_PartTick_4Items1536Fixtures)->Unit(benchmark::kMicrosecond);

void BM_ApplyParameters_FunctionTickWithMerge(benchmark::State &state) {
  TApplyShow show;
  bool on = false, off = false;
  show.controller.Execute(show.master, 0, false, on, off, true, false);
  const uint64_t before = AllocationCount();
  int64_t ticks = 0;
  for (auto _ : state) {
    show.master.ResetChannels();
    show.controller.Execute(show.master, 0, false, on, off, true, false);
    ++ticks;
  }
  state.counters["allocs_per_tick"] = ticks ? double(AllocationCount() - before) / double(ticks) : 0.0;
}
BENCHMARK(BM_ApplyParameters_FunctionTickWithMerge)->Unit(benchmark::kMicrosecond);

void BM_ApplyParameters_Rebuild(benchmark::State &state) {
  TApplyShow show;
  for (auto _ : state)
    show.f.FExtraFunctionApplyParameters.RefreshChannelAndValuesList();
}
BENCHMARK(BM_ApplyParameters_Rebuild)->Unit(benchmark::kMillisecond);

void BM_Live_Pass16Functions(benchmark::State &state) {
  TPatch patch;
  TExtraFunctionController controller{false, 1, 4, 4, patch.context};
  for (int i = 0; i < 16; ++i) {
    TExtraFunctionLive &live = controller.GetExtraFunction(0, i)->FExtraFunctionLive;
    controller.GetExtraFunction(0, i)->SetFunctionType(tefLive);
    live.SetLiveColorActive(true);
    live.SetLiveColor(1 + i % 8, i % 28);
    live.SetLivePositionActive(i % 4 == 0);
    live.SetPositionName(QStringLiteral("Position %1").arg(i));
    live.SetLiveDeviceListActive(true);
    live.SetLiveIndex(i % 8);
    live.SetExecuteFor(dsWizardGroup);
    live.SetSelectedFixturesCommaList(QString::number(i));
    live.Reload();
    controller.Activate(0, i);
  }
  auto pass = [&] {
    LiveColorsReset();
    patch.live.StartVerify(patch.devices);
    WizardBasePositionOverride.Clear();
    controller.ExecuteLive();
    patch.live.TestChanges();
  };
  pass();
  const uint64_t before = AllocationCount();
  int64_t ticks = 0;
  for (auto _ : state) {
    pass();
    ++ticks;
  }
  state.counters["allocs_per_tick"] = ticks ? double(AllocationCount() - before) / double(ticks) : 0.0;
}
BENCHMARK(BM_Live_Pass16Functions)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
