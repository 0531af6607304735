// Compile time of a 1,000-line script, and of one at the size limit (the script library compiles at show load and in the
// editor, on the user-interface thread).
#include "script/ScriptCompiler.h"

#include <benchmark/benchmark.h>

namespace {

// Signatures only, with no bodies attached, because this benchmark compiles scripts and runs none.
// ScriptOfLines calls SetChannel, SetGroupColorFade, GetFixName and GetDimmer, so a change to one
// of those four must be matched in the generated text.
const char* const kDeclarations[] = {
  "function Random(i: integer): integer;",
  "function GetDimmer: byte;",
  "procedure DoTerminate;",
  "procedure SetChannel(channel: integer; value: byte);",
  "function GetChannel(channel: integer): byte;",
  "procedure RegisterUIValue(uiId: integer; text: string; default, min, max: integer);",
  "function GetUIValue(uiId: integer): integer;",
  "procedure IteratorUIReset(uiId: integer);",
  "function IteratorUIRead(uiId: integer; var nextUiId: integer): boolean;",
  "procedure SetFixParam(fixId: integer; channelType: integer; v: byte);",
  "procedure SetGroupColorFade(groupId: integer; startColorId: integer; endcolorId: integer; currentStep: integer; totalSteps: integer);",
  "function GetFixName(fixId: integer): string;",
};

bool OnUses(ScriptCompiler& c, const QByteArray& unit) {
  if (unit != "SYSTEM") return false;
  // Makes CONST_0 to CONST_92; the generated routines use CONST_3 and CONST_5, so the count must
  // stay above 5.
  for (int i = 0; i < 93; ++i) c.AddConstant("CONST_" + QByteArray::number(i), i);
  for (const char* d : kDeclarations) c.AddRoutine(d);
  c.AddEntryPoint("ONEXECUTE", {});
  return true;
}

// Globals, then routines of 20 lines each using every common statement form.
QByteArray ScriptOfLines(int total) {
  QByteArray s = "const Steps = 64;\ntype TLevels = array[0..15] of Integer;\n"
                 "var step, phase: Integer; levels: TLevels; names: string;\n";
  // The header above is three lines long, and each routine below adds exactly 20; editing either
  // text means correcting these numbers.
  int lines = 3;
  int n = 0;
  while (lines + 20 <= total) {
    const QByteArray id = QByteArray::number(n++);
    s += "function Work" + id + "(a, b: Integer; const t: string): Integer;\n"
         "var i, k: Integer; x: Double; s: string;\n"
         "begin\n"
         "  k := 0; x := a / (b + 1);\n"
         "  for i := 0 to 15 do\n"
         "  begin\n"
         "    levels[i] := (levels[i] + a * i + step) mod 256;\n"
         "    if levels[i] > 128 then Inc(k) else k := k - 1;\n"
         "  end;\n"
         "  case a mod 4 of\n"
         "    0: s := t + IntToStr(k);\n"
         "    1, 2: s := Copy(t, 1, 3) + GetFixName(a);\n"
         "  else s := UpperCase(t);\n"
         "  end;\n"
         "  while (k > 0) and (Length(s) < 40) do begin s := s + '.'; Dec(k); end;\n"
         "  repeat phase := (phase + 1) mod Steps until phase >= 0;\n"
         "  SetChannel(a + 1, Round(x * 10) and $FF);\n"
         "  SetGroupColorFade(1, CONST_3, CONST_5, phase, Steps);\n"
         "  Result := k + Length(s) + GetDimmer;\n"
         "end;\n";
    lines += 20;
  }
  // Fills the remainder with one-line declarations, 17 of them for 1,000 (extra983 to extra999);
  // the line number keeps each name unique.
  while (lines < total) {
    s += "var extra" + QByteArray::number(lines) + ": Integer;\n";
    ++lines;
  }
  return s;
}

void BM_ScriptCompile(benchmark::State& state) {
  const QByteArray text = ScriptOfLines(int(state.range(0))) + " begin end.";
  for (auto _ : state) {
    // A fresh compiler for each iteration, so no state carries over and its construction is part
    // of the measured time.
    ScriptCompiler compiler(OnUses);
    const bool ok = compiler.Compile(text);
    if (!ok) {
      // SkipWithError does not leave the loop by itself, hence the break.
      state.SkipWithError("script did not compile");
      break;
    }
    benchmark::DoNotOptimize(compiler.Module());
    // Read inside the loop because the compiler, which hands out the module, ends with the
    // iteration.
    state.counters["nodes"] = double(compiler.Module()->Nodes.size());
  }
  // The main block follows the last newline, so an argument of 1,000 reports 1,001 lines.
  state.counters["lines"] = double(text.count('\n') + 1);
  state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}
// 1,000 lines is a large user script; 30,000 lines is about the 1 MiB limit.
BENCHMARK(BM_ScriptCompile)->Arg(1000)->Arg(30000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
