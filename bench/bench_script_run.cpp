// Script runtime: units per second, the cost of an empty entry-point call, a 128 x 128 pixel
// loop against a fake host, a whole budget spent on statements or on text built-ins, and
// allocations per call of integer-only code.
#include "script/ScriptCompiler.h"
#include "script/ScriptRuntime.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Counts heap blocks taken anywhere in the program, not just by the runtime; atomic because any
// thread may allocate. Frees are not subtracted.
std::atomic<int64_t> gAllocs{0};
}
// Replaces the global operator for the whole executable. malloc(0) may return null, which would
// look like exhausted memory, so a request for zero bytes takes one.
void* operator new(size_t n) {
  ++gAllocs;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Both forms must release with free, because the blocks come from malloc above.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

struct FakeBitmap {
  uint32_t Pixels[128 * 128] = {};
};

// The DoPixel signature must stay the same as the one Setup registers, and the entry point's two
// integers the same as those FindEntry looks for.
bool Uses(ScriptCompiler& c, const QByteArray& unit) {
  if (unit != "SYSTEM") return false;
  c.AddRoutine("procedure DoPixel(x, y: integer; color: cardinal);");
  c.AddEntryPoint("ONEXECUTE", {tyInteger, tyInteger});
  return true;
}

// Compiles a source and loads it into a runtime with DoPixel attached. Entry stays -1 if compiling
// or loading fails.
struct Setup {
  ScriptRuntime Rt;
  int32_t Entry = -1;
  explicit Setup(const char* source, int64_t units = int64_t(1) << 40) {
    Rt.Register("DOPIXEL", "procedure DoPixel(x, y: integer; color: cardinal);",
                MakeScriptHostFunction([](void* ctx, int32_t x, int32_t y, uint32_t color) {
                  // ctx is the bitmap that the benchmark passes as the last argument of Call, so
                  // one runtime can draw into different bitmaps.
                  auto* b = static_cast<FakeBitmap*>(ctx);
                  // Pixels outside the bitmap are dropped; the rest are stored row by row, so x =
                  // 5, y = 2 lands at index 261.
                  if (x >= 0 && x < 128 && y >= 0 && y < 128) b->Pixels[y * 128 + x] = color;
                }));
    ScriptLimits l;
    // The default of 2^40 units keeps ordinary cases from being cut short; the overrun cases pass
    // the runtime's own default instead. The 60 seconds leave the units as the limit that ends
    // those.
    l.Units = units;
    l.ProcessorTime = std::chrono::seconds(60);
    Rt.SetLimits(l);
    const ScriptCompileResult c = CompileScriptSource(QString::fromUtf8(source), Uses);
    if (c.CanRun && Rt.Load(c.Module)) Entry = Rt.FindEntry("ONEXECUTE", {tyInteger, tyInteger});
  }
};

void BM_ScriptUnitsPerSecond(benchmark::State& state) {
  Setup s("var g: integer;\nprocedure OnExecute(w, h: integer); var i: integer;\n"
          "begin for i := 1 to 100000 do g := (g + i * 3) xor (i shr 2) end;");
  FakeBitmap b;
  int64_t units = 0;
  for (auto _ : state) {
    s.Rt.Call(s.Entry, {1, 1}, &b);
    // Summed over the calls, because kIsRate divides the total by the elapsed time of the whole
    // run.
    units += s.Rt.UnitsUsed();
  }
  state.counters["units/s"] = benchmark::Counter(double(units), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScriptUnitsPerSecond);

void BM_ScriptEmptyCall(benchmark::State& state) {
  Setup s("procedure OnExecute(w, h: integer); begin end;");
  FakeBitmap b;
  for (auto _ : state) benchmark::DoNotOptimize(s.Rt.Call(s.Entry, {128, 128}, &b));
}
BENCHMARK(BM_ScriptEmptyCall);

void BM_ScriptPixelLoop128(benchmark::State& state) {
  // t is a global and survives between calls, so the picture shifts by one each time. With t = 1,
  // pixel (10, 3) gets 11 or (6 shl 8) = 1547. One call makes 16,384 DoPixel calls.
  Setup s("var t: integer;\nprocedure OnExecute(w, h: integer); var x, y: integer;\n"
          "begin t := t + 1;\n for y := 0 to h - 1 do for x := 0 to w - 1 do\n"
          "  DoPixel(x, y, ((x + t) and 255) or (((y * 2) and 255) shl 8)) end;");
  FakeBitmap b;
  int64_t units = 0;
  for (auto _ : state) {
    s.Rt.Call(s.Entry, {128, 128}, &b);
    // Assigned rather than summed: the counter reports a single call, and each call runs the same
    // loops.
    units = s.Rt.UnitsUsed();
  }
  state.counters["units/call"] = double(units);
}
BENCHMARK(BM_ScriptPixelLoop128)->Unit(benchmark::kMillisecond);

void BM_ScriptDefaultBudgetOverrun(benchmark::State& state) {
  // The loop has no exit of its own, so it is the unit budget that ends each call.
  Setup s("procedure OnExecute(w, h: integer); var i: integer; begin while true do i := i + 1 end;",
          ScriptLimits{}.Units);
  FakeBitmap b;
  for (auto _ : state) {
    s.Rt.Call(s.Entry, {1, 1}, &b);
    // The reload sits inside the timed loop, so its cost is part of the reported time.
    s.Rt.Load(s.Rt.Module());  // re-enable
  }
}
BENCHMARK(BM_ScriptDefaultBudgetOverrun)->Unit(benchmark::kMillisecond);

// A whole default budget spent on the built-ins that read or copy the most bytes, on 1 MiB
// texts: the time per call shows that byte work is priced like statements (one call should stay
// near the plain-statement overrun above, well under the wall-clock backstop).
void BM_ScriptDefaultBudgetOverrunOnTexts(benchmark::State& state) {
  // The inputs make each built-in go through the whole text: s is all 'a', so 'ab' is nowhere in
  // it; t differs from s only in case; b is all spaces, leaving nothing to keep or convert.
  // Results go to k or u, so s, t and b stay unchanged from turn to turn.
  static const char* const statements[] = {
      "k := Ord(SameText(s, t))", "k := Pos('ab', s)", "u := Trim(b)", "u := UpperCase(s)",
      "k := CompareStr(s, s + '')", "k := StrToIntDef(b, 0)"};
  // The first call finds s empty and only builds the texts; later calls find them in the globals
  // and repeat the chosen statement until the budget ends.
  const QByteArray source = QByteArray(
                               "var s, t, u, b: string; k: integer;\n"
                               "procedure OnExecute(w, h: integer);\nbegin\n"
                               "  if Length(s) = 0 then begin s := StringOfChar('a', 1048576);"
                               " t := UpperCase(s); b := StringOfChar(' ', 1048576) end\n"
                               "  else while true do ") +
                           statements[state.range(0)] + ";\nend;";
  Setup s(source.constData(),
          ScriptLimits{}.Units);
  // Starts from the limits Setup set, so the unit budget and processor time stay as they were.
  ScriptLimits limits = s.Rt.Limits();
  limits.OverrunsToDisable = 1 << 30;  // keep the texts: no reload between calls
  s.Rt.SetLimits(limits);
  FakeBitmap b;
  s.Rt.Call(s.Entry, {1, 1}, &b);  // makes the texts
  for (auto _ : state) s.Rt.Call(s.Entry, {1, 1}, &b);
  state.SetLabel(statements[state.range(0)]);
}
// The range must match the six entries of statements, which it indexes directly.
BENCHMARK(BM_ScriptDefaultBudgetOverrunOnTexts)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

void BM_ScriptAllocationsPerIntegerCall(benchmark::State& state) {
  // "i and 7" keeps the index within the array: i = 13 writes a[5]. Each call covers 100 script
  // function calls, array writes and array reads.
  Setup s("var g: integer;\nfunction F(a: integer): integer; begin Result := a * 2 end;\n"
          "procedure OnExecute(w, h: integer); var i: integer; a: array[0..7] of integer;\n"
          "begin for i := 0 to 99 do begin a[i and 7] := F(i); g := g + a[3] end end;");
  FakeBitmap b;
  // Built once, outside the loop, so that making the argument list is not counted as an allocation
  // of the call.
  const std::vector<ScriptArg> args{1, 1};
  // An uncounted first call, so that whatever the runtime sets up once stays out of the figure.
  s.Rt.Call(s.Entry, args, &b);
  int64_t allocs = 0, calls = 0;
  for (auto _ : state) {
    // Read right before and after the call, which leaves out the benchmark library's own
    // allocations.
    const int64_t before = gAllocs.load();
    s.Rt.Call(s.Entry, args, &b);
    allocs += gAllocs.load() - before;
    ++calls;
  }
  state.counters["allocs/call"] = double(allocs) / double(std::max<int64_t>(calls, 1));
}
BENCHMARK(BM_ScriptAllocationsPerIntegerCall);

} // namespace
BENCHMARK_MAIN();
