// Script host: rebuilding the script fixture table for a large show, a group write over 100
// fixtures of 24 channels (straight and from a script), and allocations per call of the channel
// and fixture routines.
//
// BM_GroupRoutineUntilBudget: ONEXECUTE calls one group routine for ever on a group of 4,096
// six-channel fixtures, with the default limits (100,000 units, 5 ms backstop): the budget
// stops each call. max_call_ms is the longest call (bound: 5 ms plus one routine's work),
// units_per_run what one routine call was charged (proportional to its fixtures and channels),
// allocs/call the heap blocks taken inside the calls once warm (a stopped call unwinds without
// one; the benchmark loop's own are not counted). The runtime logs a failing call at most once a
// second: that line is the log's, not the call's, and is switched off while the calls are counted.
// BM_StringRoutine: routines with text arguments and results from ONEXECUTE; allocs/call counts
// every heap block (the script's own result strings included).
#include "AllocationCounter.h"

#include "model/classProcessOutput.h"
#include "model/ChannelDefinition.h"
#include "model/classDevices.h"
#include "script/SCParameterList.h"
#include "script/ScriptCompiler.h"
#include "script/scriptHelper.h"
#include "engine/classWizardPosition.h"

#include <QLoggingCategory>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>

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

// 4,096 LED fixtures of six channels (dimmer, red, green, blue, pan, tilt) in group 1, with one
// saved position.
struct GroupShow {
  TDevices Devices;
  TWizardFixturePositionsList Positions;
  GroupShow() {
    for (int i = 0; i < 4096; ++i) {
      auto d = std::make_unique<TDevice>();
      d->DeviceName = QStringLiteral("Par %1").arg(i);
      d->StartChannel = 1 + 6 * i;
      d->ChannelCount = 6;
      d->FixType = ftLEDRGBRound;
      d->WizardGroup = 0;
      const int roles[] = {CHANNEL_DIMMER, CHANNEL_CYANRED, CHANNEL_MAGENTAGREEN, CHANNEL_YELLOWBLUE,
                           CHANNEL_PAN,    CHANNEL_TILT};
      for (int c = 0; c < 6; ++c) {
        d->ChannelType[size_t(roles[c])] = c + 1;
        d->ChannelAvalability[size_t(roles[c])] = true;
      }
      Devices.AddDevice(std::move(d));
    }
    Positions.Add(QStringLiteral("Front")).SetPosition(QStringLiteral("Par 0"), 30000, 20000);
    Devices.RefreshChannelTypes();
    SCUpdateFixtures(Devices, &Positions);
  }
};

const char *const kGroupCalls[] = {
    "SetGroupParam(1, CT_DIMMER, n)",
    "SetGroupParamFixType(1, CT_DIMMER, FT_LEDRGBROUND, n)",
    "SetGroupColor(1, CL_RED)",
    "SetGroupColorFade(1, 6, 14, n mod 10, 10)",
    "SetGroupColorExtended(1, CL_RED, true, true, true, true)",
    "SetGroupColorFadeExtended(1, 6, 14, n mod 10, 10, true, true, true, true)",
    "SetGroupPT(1, 0, n, -n, false)",
    "SetGroupPTLens(1, 0, n, -n, 2000)",
    "SetGroupPTProportional(1, 0, 0, n mod 10, 10, 100, -100, true)",
    "SetGroupPTLensProportional(1, 0, 0, n mod 10, 10, 100, -100, 2000)",
};

// A script compiled against the host (with ReportRuns, which keeps the count a script reports),
// loaded with the routines registered, and a run context over its own buffer and the group show.
struct LoadedScript {
  ScriptRuntime Runtime;
  TProcessOutput Buffer;
  TSCRunContext Context;
  int64_t Reported = 0;
  bool Loaded = false;
  int32_t OnExecute = -1, Report = -1;
  explicit LoadedScript(const QString &source) {
    static GroupShow show;
    SCUpdateFixtures(show.Devices, &show.Positions);
    const ScriptCompileResult compiled = CompileScriptSource(source, [](ScriptCompiler &c, const QByteArray &unit) {
      if (!SCScriptOnUses(c, unit))
        return false;
      c.AddRoutine("procedure ReportRuns(n: integer);");
      return true;
    });
    SCRegisterRoutines(Runtime);
    Runtime.Register("REPORTRUNS", "procedure ReportRuns(n: integer);",
                     MakeScriptHostFunction([this](void *, int32_t n) { Reported = n; }));
    Loaded = compiled.CanRun && Runtime.Load(compiled.Module);
    OnExecute = Runtime.FindEntry("ONEXECUTE");
    Report = Runtime.FindEntry("REPORT");
    Context.Channels = &Buffer;
    Context.TakeFixtures();
  }
  ScriptRunError Call(int32_t entry) { return Runtime.Call(entry, None, &Context); }
  const std::vector<ScriptArg> None;
};

void BM_GroupRoutineUntilBudget(benchmark::State &state) {
  const char *call = kGroupCalls[state.range(0)];
  LoadedScript script(
      QStringLiteral("var n: integer;\nprocedure OnExecute; begin n := 0; while true do begin %1; n := n + 1 end end;\n"
                     "procedure Report; begin ReportRuns(n) end;\n")
          .arg(QLatin1String(call)));
  if (!script.Loaded) {
    state.SkipWithError("the script does not load");
    return;
  }
  double maxMs = 0;
  int64_t units = 0, runs = 0, stopped = 0;
  QLoggingCategory::setFilterRules(QStringLiteral("veltrano.script.run.warning=false"));
  // The first calls size what later calls reuse: counted from the second iteration on.
  uint64_t allocations = 0, warm = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    uint64_t before = AllocationCount();
    const ScriptRunError e = script.Call(script.OnExecute);
    if (warm) allocations += AllocationCount() - before;
    maxMs = std::max(maxMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    stopped += e.Status == ScriptRunStatus::rsBudget;
    units += script.Runtime.UnitsUsed();
    // The runtime stops after three overruns in a row: the report between them breaks the row.
    before = AllocationCount();
    script.Call(script.Report);
    if (warm++) allocations += AllocationCount() - before;
    runs += script.Reported;
  }
  const double calls = double(state.iterations());
  state.counters["max_call_ms"] = maxMs;
  state.counters["units_per_call"] = double(units) / calls;
  state.counters["units_per_run"] = runs > 0 ? double(units) / double(runs) : 0.0;
  state.counters["runs_per_call"] = double(runs) / calls;
  state.counters["stopped"] = double(stopped) / calls;
  state.counters["allocs/call"] = warm > 1 ? double(allocations) / double(warm - 1) : 0.0;
  QLoggingCategory::setFilterRules(QString());
  state.SetLabel(call);
}
BENCHMARK(BM_GroupRoutineUntilBudget)->DenseRange(0, 9)->Unit(benchmark::kMillisecond);

// One routine with text from ONEXECUTE, as an extra function calls it every cycle.
void BM_StringRoutine(benchmark::State &state) {
  const char *const calls[] = {"k := GetFixIdByName('Par 7')", "DoAction('DB03', 255)", "k := GetPixMixIdByName('x')",
                               "k := GetFixIdByName('nobody')", "s := GetFixName(7)", "SetChannel(1, 5)"};
  const char *call = calls[state.range(0)];
  LoadedScript script(
      QStringLiteral("var k: integer; s: string;\nprocedure OnExecute; begin %1 end;\n").arg(QLatin1String(call)));
  if (!script.Loaded) {
    state.SkipWithError("the script does not load");
    return;
  }
  script.Call(script.OnExecute);  // the first call sizes what later calls reuse
  const uint64_t before = AllocationCount();
  for (auto _ : state)
    benchmark::DoNotOptimize(script.Call(script.OnExecute).Status);
  const double n = double(state.iterations());
  state.counters["allocs/call"] = double(AllocationCount() - before) / n;
  state.SetLabel(call);
}
BENCHMARK(BM_StringRoutine)->DenseRange(0, 5);

} // namespace

BENCHMARK_MAIN();
