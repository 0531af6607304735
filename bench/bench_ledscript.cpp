// LED scripts: a frame call drawing 64 x 64 pixels through the LED host, an empty frame call,
// and a whole script-effect frame (queue, colour, clear, call); allocations per call.
#include "AllocationCounter.h"

#include "ledfx/effects/SuperFastEffectScript.h"
#include "ledfx/engine/LedScriptApi.h"
#include "ledfx/engine/SuperFastImage.h"
#include "script/ScriptCompiler.h"
#include "script/ScriptRuntime.h"
#include "script/classScriptLibrary.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

const char *const kPixels = R"(procedure OnExecute(w, h: integer);
var x, y: integer;
begin
  for y := 0 to h - 1 do
    for x := 0 to w - 1 do
    begin
      SetColorRGB(x * 4, y * 4, 128);
      DoPixel(x, y);
    end;
end;)";

const char *const kEmpty = "procedure OnExecute(w, h: integer); begin end;";

struct TRuntimeSetup {
  ScriptRuntime Runtime;
  TSuperFastImage Bitmap{64, 64};
  TLEDScriptContext Context;
  int32_t Entry = -1;
  std::vector<ScriptArg> Args{ScriptArg(64), ScriptArg(64)};
  explicit TRuntimeSetup(const char *source) {
    const ScriptCompileResult r = CompileScriptSource(QString::fromLatin1(source), SCGENScriptOnUses);
    if (!r.CanRun)
      std::abort();
    SCGENRegisterRoutines(Runtime);
    Runtime.Load(r.Module);
    // The benchmark measures the cost, not the budget: no call may be cut short.
    ScriptLimits limits;
    limits.Units = int64_t(1) << 40;
    limits.ProcessorTime = std::chrono::seconds(10);
    Runtime.SetLimits(limits);
    Entry = Runtime.FindEntry("ONEXECUTE", {tyInteger, tyInteger});
    Context.Bmp = &Bitmap;
  }
};

void run(benchmark::State &state, const char *source) {
  TRuntimeSetup s(source);
  s.Runtime.Call(s.Entry, s.Args, &s.Context);
  const uint64_t before = AllocationCount();
  for (auto _ : state) {
    const ScriptRunError e = s.Runtime.Call(s.Entry, s.Args, &s.Context);
    if (e.Status != ScriptRunStatus::rsOk)
      state.SkipWithError("the call failed");
    benchmark::DoNotOptimize(s.Bitmap.Bits());
  }
  state.counters["allocs_per_call"] =
      benchmark::Counter(double(AllocationCount() - before) / double(std::max<int64_t>(state.iterations(), 1)));
  state.counters["units"] = double(s.Runtime.UnitsUsed());
}

void BM_LedScriptPixels64(benchmark::State &state) { run(state, kPixels); }
BENCHMARK(BM_LedScriptPixels64)->Unit(benchmark::kMicrosecond);

void BM_LedScriptEmptyExecute(benchmark::State &state) { run(state, kEmpty); }
BENCHMARK(BM_LedScriptEmptyExecute)->Unit(benchmark::kNanosecond);

// A whole frame of the script effect at 64 x 64 with its default budget.
void BM_ScriptEffectFrame64(benchmark::State &state) {
  TScripts library(SCGENScriptOnUses);
  TScript &s = library.Add();
  s.ScriptName = QStringLiteral("Pixels");
  s.SetSourcecode(QString::fromLatin1(kPixels));
  auto effect = MakeSuperFastEffectScript(64, 64, nullptr, &library);
  effect->SetParameter(QStringLiteral("Script"), TSuperFastValue(QStringLiteral("Pixels")));
  // A little above one step per cycle, so that every cycle draws a frame.
  effect->SetMasterSpeed(-1);
  effect->Render(false);
  const uint64_t before = AllocationCount();
  for (auto _ : state) {
    effect->Render(false);
    benchmark::DoNotOptimize(effect->Bits());
  }
  if (effect->RenderBmp().Pixel(63, 63) != Color32(252, 252, 128))
    state.SkipWithError("the script did not draw its frame");
  state.counters["allocs_per_frame"] =
      benchmark::Counter(double(AllocationCount() - before) / double(std::max<int64_t>(state.iterations(), 1)));
  // On a loaded machine a frame may meet the wall-clock backstop: say so beside the time.
  state.counters["cut_by_budget"] = static_cast<TSuperFastEffectScript &>(*effect).LastError().isEmpty() ? 0 : 1;
}
BENCHMARK(BM_ScriptEffectFrame64)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
