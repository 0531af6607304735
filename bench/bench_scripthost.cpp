// Script host: rebuilding the script fixture table for a large show, a group write over 100
// fixtures of 24 channels (straight and from a script), and allocations per call of the channel
// and fixture routines.
#include "AllocationCounter.h"

#include "engine/classProcessOutput.h"
#include "model/ChannelDefinition.h"
#include "model/classDevices.h"
#include "script/SCParameterList.h"
#include "script/ScriptCompiler.h"
#include "script/scriptHelper.h"
#include "wizards/classWizardPosition.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// count fixtures of 24 channels each, in groups of 100 (group ids 1..), with ten saved positions.
struct Show {
  TDevices Devices;
  TWizardFixturePositionsList Positions;
  explicit Show(int count) {
    for (int i = 0; i < count; ++i) {
      auto d = std::make_unique<TDevice>();
      d->DeviceName = QStringLiteral("Head %1").arg(i);
      d->PairName = i % 2 ? QStringLiteral("Head %1").arg(i - 1) : QString();
      d->StartChannel = 1 + 24 * i;
      d->ChannelCount = 24;
      d->FixType = ftMovingHead;
      d->WizardGroup = (i / 100) % 20;
      d->SetWizardZoomX(20);
      for (int t : {CHANNEL_PAN, CHANNEL_PANFINE, CHANNEL_TILT, CHANNEL_TILTFINE, CHANNEL_DIMMER, CHANNEL_CYANRED,
                    CHANNEL_MAGENTAGREEN, CHANNEL_YELLOWBLUE}) {
        d->ChannelType[size_t(t)] = t <= 4 ? t : (t == CHANNEL_DIMMER ? 5 : t - 15);
        d->ChannelAvalability[size_t(t)] = true;
      }
      Devices.AddDevice(std::move(d));
    }
    for (int p = 0; p < 10; ++p) {
      TWizardFixturePositions &pos = Positions.Add(QStringLiteral("P%1").arg(p));
      for (int i = 0; i < count; ++i)
        pos.SetPosition(QStringLiteral("Head %1").arg(i), uint16_t(1000 * p + i), uint16_t(2000 + i));
    }
    Devices.RefreshChannelTypes();
  }
};

const ScriptHostRow &Row(const char *upperName) {
  for (const ScriptHostRow &r : SCProcedures())
    if (r.UpperName == upperName)
      return r;
  std::abort();
}

void BM_SCUpdateFixtures(benchmark::State &state) {
  Show show(int(state.range(0)));
  for (auto _ : state)
    SCUpdateFixtures(show.Devices, &show.Positions);
  state.SetLabel("fixtures x 10 positions");
}
BENCHMARK(BM_SCUpdateFixtures)->Arg(1000)->Unit(benchmark::kMillisecond);

// One routine called as the runtime calls it, with integer arguments.
void CallRow(benchmark::State &state, const char *name, std::vector<int64_t> args) {
  Show show(1000);
  SCUpdateFixtures(show.Devices, &show.Positions);
  TProcessOutput buffer;
  TSCRunContext context;
  context.Channels = &buffer;
  context.TakeFixtures();
  const ScriptHostRow &row = Row(name);
  std::vector<ScriptCell> cells(args.size());
  for (size_t i = 0; i < args.size(); ++i)
    cells[i].I = args[i];
  std::vector<ScriptCell *> refs(args.size() + 1, nullptr);
  ScriptHostCall call;
  call.Context = &context;
  call.Args = cells.data();
  call.Refs = refs.data();
  const uint64_t before = AllocationCount();
  for (auto _ : state) {
    row.Function.Invoke(call);
    benchmark::DoNotOptimize(buffer.channels[5]);
  }
  state.counters["allocs/call"] =
      benchmark::Counter(double(AllocationCount() - before) / double(state.iterations()));
}

void BM_SetGroupParam_100x24(benchmark::State &state) { CallRow(state, "SETGROUPPARAM", {3, CHANNEL_DIMMER, 200}); }
BENCHMARK(BM_SetGroupParam_100x24)->Unit(benchmark::kMicrosecond);

void BM_SetChannel(benchmark::State &state) { CallRow(state, "SETCHANNEL", {4000, 77}); }
BENCHMARK(BM_SetChannel);

void BM_GetFixParam(benchmark::State &state) { CallRow(state, "GETFIXPARAM", {500, CHANNEL_DIMMER}); }
BENCHMARK(BM_GetFixParam);

void BM_SetFixColorFade(benchmark::State &state) { CallRow(state, "SETFIXCOLORFADE", {500, 6, 14, 5, 10}); }
BENCHMARK(BM_SetFixColorFade);

void BM_SetGroupPT_100(benchmark::State &state) { CallRow(state, "SETGROUPPT", {3, 4, 5000, -5000, 1}); }
BENCHMARK(BM_SetGroupPT_100)->Unit(benchmark::kMicrosecond);

// The same group write from a script's ONEXECUTE, as an extra function runs it each cycle.
void BM_ScriptSetGroupParam(benchmark::State &state) {
  Show show(1000);
  SCUpdateFixtures(show.Devices, &show.Positions);
  const ScriptCompileResult compiled = CompileScriptSource(
      QStringLiteral("procedure OnExecute; begin SetGroupParam(3, CT_DIMMER, GetDimmer) end;"), SCScriptOnUses);
  ScriptRuntime rt;
  SCRegisterRoutines(rt);
  if (!rt.Load(compiled.Module))
    std::abort();
  const int32_t entry = rt.FindEntry("ONEXECUTE");
  TProcessOutput buffer;
  TSCRunContext context;
  context.Channels = &buffer;
  context.Dimmer = 128;
  context.TakeFixtures();
  const std::vector<ScriptArg> none;
  const uint64_t before = AllocationCount();
  for (auto _ : state)
    benchmark::DoNotOptimize(rt.Call(entry, none, &context).Status);
  state.counters["allocs/call"] =
      benchmark::Counter(double(AllocationCount() - before) / double(state.iterations()));
}
BENCHMARK(BM_ScriptSetGroupParam)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
