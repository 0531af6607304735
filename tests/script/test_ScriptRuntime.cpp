// The runtime's contract with its host: binding and loading, entry points, globals and locals,
// and the safety rules (budget, depth and memory caps) that keep a script from stalling or
// crashing the output cycle.
#include "ScriptRunHost.h"
#include "common/OffProcessor.h"

#include <gtest/gtest.h>

namespace {

// Compiles against the host's declarations and turns each error message into a test failure.
// ADD_FAILURE does not end the test, so the module is returned even then, and the caller goes on
// to load whatever the compiler produced.
std::shared_ptr<const ScriptModule> CompileOk(const QString& source) {
  const ScriptCompileResult c = CompileScriptSource(source, ScriptRunHost::Uses());
  for (const ScriptMessage& m : c.Messages)
    if (m.IsError) ADD_FAILURE() << m.Formatted().toStdString();
  return c.Module;
}

// A runtime and its host for one script. Limits and host routines are set before Load, which binds
// the module to the routines registered by then. The constructor checks with EXPECT because the
// fatal ASSERT form cannot be used in a constructor, so a failed load is reported and the test
// body still runs.
struct Loaded {
  ScriptRuntime Rt;
  ScriptRunHost Host;
  explicit Loaded(const QString& source, ScriptLimits limits = TestLimits()) {
    Rt.SetLimits(limits);
    ScriptRunHost::RegisterAll(Rt);
    EXPECT_TRUE(Rt.Load(CompileOk(source))) << Rt.LoadError().toStdString();
  }
  // Types must spell out the entry's parameter types. A wrong name or signature makes FindEntry
  // return -1, which Call answers with rsAbsent instead of running anything, so tests check the
  // status or the printed text.
  ScriptRunError Call(const QByteArray& entry, const std::vector<ScriptArg>& args = {},
                      const std::vector<ScriptTypeId>& types = {}) {
    return Rt.Call(Rt.FindEntry(entry, types), args, &Host);
  }
};

} // namespace

// The script calls Print alone, yet the load must fail: a declared routine without an
// implementation is found at load and not at its first use. After the failed load no entry can be
// found, and calling index -1 is harmless.
TEST(ScriptRuntime, LoadFailsWhenADeclaredRoutineHasNoImplementation) {
  ScriptRuntime rt;
  for (ScriptHostRow& r : ScriptRunHost::Table())
    if (r.UpperName != "HOSTSTR") rt.Register(std::move(r));
  EXPECT_FALSE(rt.Load(CompileOk("procedure Main; begin Print('x') end;")));
  EXPECT_TRUE(rt.LoadError().contains("HostStr"));
  EXPECT_EQ(rt.FindEntry("MAIN"), -1);
  EXPECT_EQ(rt.Call(-1).Status, ScriptRunStatus::rsAbsent);
}

TEST(ScriptRuntime, LoadFailsWhenTheImplementationHasAnotherShape) {
  ScriptRuntime rt;
  ScriptRunHost::RegisterAll(rt);
  // The text declares a byte result while the lambda returns int32_t. Main never calls HostByte,
  // so the mismatch has to be caught by Load itself.
  rt.Register("HOSTBYTE", "function HostByte(v: integer): byte;",
              MakeScriptHostFunction([](void*, int32_t v) -> int32_t { return v; }));
  EXPECT_FALSE(rt.Load(CompileOk("procedure Main; begin end;")));
}

TEST(ScriptRuntime, EntryPointsAreFoundByUpperCaseNameWithTheirSignature) {
  Loaded l("procedure OnExecute(width, height: integer); begin Print(IntToStr(width * height)) end;\n"
           "function Main: integer; begin Print('main'); Result := 3 end;\n"
           "procedure OnSetParameterString(name: string; value: integer); begin end;");
  EXPECT_GE(l.Rt.FindEntry("MAIN"), 0);
  EXPECT_EQ(l.Rt.FindEntry("Main"), -1);
  // The name is right but the second parameter is an integer, so the lookup with two strings finds
  // nothing. Signatures are compared as well as names.
  EXPECT_EQ(l.Rt.FindEntry("ONSETPARAMETERSTRING", {tyString, tyString}), -1);
  EXPECT_EQ(l.Call("ONEXECUTE", {6, 7}, {tyInteger, tyInteger}).Status, ScriptRunStatus::rsOk);
  EXPECT_EQ(l.Call("MAIN").Status, ScriptRunStatus::rsOk);
  EXPECT_EQ(l.Host.Printed, QStringList({"42", "main"}));
}

TEST(ScriptRuntime, StringArgumentsAndGlobalsPersistLocalsAreZeroed) {
  Loaded l("var Total: integer; Last: string;\n"
           "procedure OnSetParameterString(name, value: string);\n"
           "var n: integer; t: string;\n"
           "begin\n"
           "  n := n + 1; t := t + name;\n"
           "  Total := Total + 1; Last := Last + value;\n"
           "  Print(IntToStr(n) + t + IntToStr(Total) + Last);\n"
           "end;");
  const std::vector<ScriptTypeId> ss{tyString, tyString};
  l.Call("ONSETPARAMETERSTRING", {"a", QStringLiteral("\u00e9")}, ss);
  // The second call prints "1b2éx": n starts again at 0 and t empty, giving 1 and b, while Total
  // has reached 2 and Last has kept the é of the first call.
  l.Call("ONSETPARAMETERSTRING", {"b", "x"}, ss);
  EXPECT_EQ(l.Host.Printed, QStringList({QStringLiteral("1a1\u00e9"), QStringLiteral("1b2\u00e9x")}));
}

TEST(ScriptRuntime, EndlessLoopEndsWithinTheBudgetAndTheCallerGoesOn) {
  ScriptLimits limits = TestLimits();
  limits.Units = 200000;
  Loaded l("var n: integer;\n"
           "procedure Main;\nbegin\n  while true do;\nend;\n"
           "procedure OnExecute(w, h: integer);\nbegin\n  n := n + 1;\n  try\n    while true do n := n + 1;\n  except\n    Print('swallowed');\n  end;\nend;",
           limits);
  ScriptRunError e = l.Call("MAIN");
  EXPECT_EQ(e.Status, ScriptRunStatus::rsBudget);
  EXPECT_EQ(e.Line, 4);
  // try..except cannot swallow the abort
  e = l.Call("ONEXECUTE", {1, 1}, {tyInteger, tyInteger});
  // This is the second overrun in a row. The count runs across entry points, so the next stopped
  // MAIN is the third even though OnExecute came between.
  EXPECT_EQ(e.Status, ScriptRunStatus::rsBudget);
  EXPECT_TRUE(l.Host.Printed.isEmpty());
  EXPECT_FALSE(l.Rt.Disabled());
  // the third overrun in a row disables the runtime until the next load
  l.Call("MAIN");
  EXPECT_TRUE(l.Rt.Disabled());
  EXPECT_EQ(l.Call("MAIN").Status, ScriptRunStatus::rsDisabled);
  ScriptRunHost::RegisterAll(l.Rt);
  // Loading the very same module again is enough to lift the disabled state.
  ASSERT_TRUE(l.Rt.Load(l.Rt.Module()));
  EXPECT_FALSE(l.Rt.Disabled());
}

TEST(ScriptRuntime, ProcessorTimeBackstopStopsASlowCallAndSaysSo) {
  ScriptLimits limits = TestLimits();
  // The shift is done in 64 bits, since shifting a plain int by 40 would be undefined.
  limits.Units = int64_t(1) << 40;
  limits.ProcessorTime = std::chrono::milliseconds(20);
  Loaded l("procedure Main; var s: string; begin while true do s := IntToStr(Length(s)); end;", limits);
  // The unit budget would last for hours: only the backstop can end this call, and it is told
  // apart from the unit budget, also once it has stopped the runtime.
  for (int call = 0; call < 3; ++call) {
    const ScriptRunError e = l.Call("MAIN");
    EXPECT_EQ(e.Status, ScriptRunStatus::rsProcessorTime);
    EXPECT_EQ(e.Kind, QStringLiteral("Processor time exceeded"));
  }
  EXPECT_TRUE(l.Rt.Disabled());
  EXPECT_EQ(l.Rt.DisabledBy(), ScriptRunStatus::rsProcessorTime);
  // The fourth call is turned away without running the script. Its Kind gives the reason for the
  // stop in lower case, which tells it from the capitalised Kind of a call that was itself
  // stopped.
  EXPECT_EQ(l.Call("MAIN").Kind, QStringLiteral("processor time exceeded"));
}

// A call whose thread is kept off the processor (150 ms at a time, far past a 50 ms backstop)
// while its own work takes a fraction of it is never stopped: the backstop counts the thread's
// processor time, not the wall. The backstop is wider than the program's 5 ms so that the work
// stays well inside it in a sanitizer's build, which runs it several times slower.
TEST(ScriptRuntime, AThreadKeptOffTheProcessorIsNotStopped) {
  ScriptLimits limits = TestLimits();
  limits.Units = 5000000;
  limits.ProcessorTime = std::chrono::milliseconds(50);
  Loaded l("var n: integer;\nprocedure Main; var i: integer; begin for i := 1 to 20000 do n := n + 1; end;", limits);
  TOffProcessor off(150);
  // Held is a static count that may already be above zero, so the test compares the difference.
  const int heldBefore = TOffProcessor::Held();
  // Four calls are one more than the three overruns in a row that disable a runtime, so time
  // wrongly counted while the thread is held would also show in Disabled.
  for (int call = 0; call < 4; ++call) {
    ASSERT_TRUE(off.Arm(100));
    const ScriptRunError e = l.Call("MAIN");
    off.Disarm();
    EXPECT_EQ(e.Status, ScriptRunStatus::rsOk) << e.Formatted().toStdString();
  }
  // Without this check the test could pass with no call ever having been held.
  EXPECT_EQ(TOffProcessor::Held() - heldBefore, 4) << "each call was held inside its work";
  EXPECT_FALSE(l.Rt.Disabled());
  EXPECT_EQ(l.Rt.DisabledBy(), ScriptRunStatus::rsOk);
}

// The global n keeps its increment even when the call is stopped, so calls 1, 3 and 5 overrun and
// calls 2, 4 and 6 finish. That makes three overruns in total but never two in a row, because a
// finished call resets the count.
TEST(ScriptRuntime, OverrunsMustBeConsecutiveToDisable) {
  ScriptLimits limits = TestLimits();
  limits.Units = 10000;
  Loaded l("var n: integer;\nprocedure Main; begin n := n + 1; if odd(n) then while true do; end;", limits);
  for (int i = 0; i < 6; ++i) l.Call("MAIN");
  EXPECT_FALSE(l.Rt.Disabled());
}

TEST(ScriptRuntime, RecursionAndMemoryBombsEndAsRunTimeErrors) {
  const struct {
    const char* Source;
    // The expected error kind; an empty text means the script catches the error itself and the
    // call must succeed.
    const char* Kind;
  } cases[] = {
      {"procedure Bomb(n: integer); begin Bomb(n + 1) end;\nprocedure Main; begin Bomb(0) end;",
       "Stack overflow"},
      {"function F(n: integer): integer; begin try Result := F(n + 1) except Result := 0 end end;\n"
       "procedure Main; begin Print(IntToStr(F(0))) end;",
       ""},
      {"procedure Main; var a: array of integer; begin SetLength(a, MaxInt) end;", "Out of memory"},
      {"procedure Main; var s: string; begin s := 'x'; while true do s := s + s end;",
       "String too long"},
      {"procedure Main; var a: array of string; i: integer;\nbegin SetLength(a, 100000);\n"
       "for i := 0 to 99999 do a[i] := StringOfChar('x', 1000) end;",
       "Out of memory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Source);
    ScriptLimits limits = TestLimits();
    // Units and time are raised well above the other tests' needs so that the depth, length or
    // memory cap is met first. The last case asks for 100000 strings of 1000 characters, 100
    // million in all: each string is acceptable, their sum is not.
    limits.Units = 50000000;
    limits.ProcessorTime = std::chrono::seconds(5);
    Loaded l(QString::fromUtf8(c.Source), limits);
    const ScriptRunError e = l.Call("MAIN");
    if (*c.Kind) {
      EXPECT_EQ(e.Status, ScriptRunStatus::rsError);
      EXPECT_EQ(e.Kind.toStdString(), c.Kind);
    } else {
      EXPECT_EQ(e.Status, ScriptRunStatus::rsOk);  // a caught overflow unwinds cleanly
    }
    // What the failed call had allocated must be given back, or the next call would start close to
    // the cap.
    EXPECT_LT(l.Rt.MemoryInUse(), limits.MaxMemory);
    // the runtime stays usable
    EXPECT_NE(l.Call("MAIN").Status, ScriptRunStatus::rsDisabled);
  }
}

// The second call must still find both the code and the literal 'ab' after the test's own pointer
// is gone, and s must have kept its value, hence "abab".
TEST(ScriptRuntime, AReplacedModuleStaysAliveForItsRuntime) {
  ScriptRuntime rt;
  ScriptRunHost::RegisterAll(rt);
  {
    auto m = CompileOk("var s: string; procedure Main; begin s := s + 'ab'; Print(s) end;");
    ASSERT_TRUE(rt.Load(m));
  }  // the library replaced its module: only the runtime holds it now
  ScriptRunHost host;
  rt.Call(rt.FindEntry("MAIN"), {}, &host);
  rt.Call(rt.FindEntry("MAIN"), {}, &host);
  EXPECT_EQ(host.Printed, QStringList({"ab", "abab"}));
}

TEST(ScriptRuntime, IntegerCodeDoesNotGrowMemoryAcrossCalls) {
  Loaded l("var g: integer;\nprocedure Main; var i, j: integer; a: array[0..15] of integer;\n"
           "begin for i := 0 to 1000 do begin j := i * 3; a[i and 15] := j; g := g + a[3] end end;");
  l.Call("MAIN");
  // Measured after one call, so that memory taken on first use does not count as growth.
  const int64_t before = l.Rt.MemoryInUse();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(l.Call("MAIN").Status, ScriptRunStatus::rsOk);
  EXPECT_EQ(l.Rt.MemoryInUse(), before);
}

// A call stopped by its budget leaves exactly what its statements did before the stop, wherever
// the stop falls: in a routine called from an expression, in a loop header, between a try and
// its finally, in a string built in place, in an index, in a host routine that pays for its
// work before writing its var parameter. OnExecute reports the globals after each stopped call.
TEST(ScriptRuntime, ABudgetStopLeavesWhatTheScriptDidBeforeIt) {
  const QString common =
      "var g, h, m: integer; s: string; a: array of string; t: array[1..3] of integer;\n"
      "function F(x: integer): integer; var i: integer; begin for i := 1 to x do h := h + 1; Result := x end;\n"
      "procedure OnExecute(w, hh: integer); var i: integer; r: string;\n"
      "begin r := IntToStr(g) + ' ' + IntToStr(h) + ' ' + IntToStr(m) + ' ' + s + ' ' + IntToStr(Length(a));\n"
      "  for i := 0 to Length(a) - 1 do r := r + a[i]; for i := 1 to 3 do r := r + ' ' + IntToStr(t[i]); Print(r) end;\n";
  // With 60 units the stop falls in the first F(40), after 28 passes; g stays 0 because its
  // assignment waits for the whole sum.
  const char* const kCalls =
      "procedure Main;\n"
      "begin\n"
      "  g := F(40) + F(40)\n"
      "end;";
  // A budget stop does not run the finally part: m stays 0 although g has reached 23.
  const char* const kFinally =
      "procedure Main;\n"
      "begin\n"
      "  try\n"
      "    while true do\n"
      "      g := g + 1\n"
      "  finally\n"
      "    m := m + 1\n"
      "  end\n"
      "end;";
  // Neither the except part nor the statement after it runs, so m is 0 and not 5 or 9.
  const char* const kExcept =
      "procedure Main;\n"
      "begin\n"
      "  try\n"
      "    g := F(100)\n"
      "  except\n"
      "    m := 5\n"
      "  end;\n"
      "  m := 9\n"
      "end;";
  // Each pass nets two characters: "qb", "qbab", "qbabab". In the fourth pass the append gives
  // "qbababab" and the insert "qxbababab", so limits 21 to 23 stop between the single edits and
  // show each half-done string.
  const char* const kText =
      "procedure Main;\n"
      "var i: integer;\n"
      "begin\n"
      "  for i := 1 to 100 do\n"
      "  begin\n"
      "    s := s + 'ab';\n"
      "    Insert('x', s, 2);\n"
      "    Delete(s, 1, 1);\n"
      "    s[1] := 'q'\n"
      "  end\n"
      "end;";
  // SetLength and the element's assignment are separate steps. At 31 units the array has three
  // elements with the third still empty, reported as "312"; at 32 it is filled, "3123".
  const char* const kArrayAndHost =
      "procedure Main;\n"
      "var i: integer;\n"
      "begin\n"
      "  for i := 1 to 50 do\n"
      "  begin\n"
      "    SetLength(a, i);\n"
      "    a[i - 1] := IntToStr(i);\n"
      "    HostPay(7, m)\n"
      "  end\n"
      "end;";
  // The index is evaluated before the store: 40 mod 3 + 1 is 2, so t[2] becomes 7 and then F(1)
  // overwrites it with 1. Stopped inside F(40), no element changes.
  const char* const kIndex =
      "procedure Main;\n"
      "begin\n"
      "  t[F(40) mod 3 + 1] := 7;\n"
      "  t[2] := F(1)\n"
      "end;";
  // Both bounds are evaluated before the first pass. At 100 units h is 46, the 30 of the first
  // bound and 16 of the second, and g is still 0.
  const char* const kForBounds =
      "procedure Main;\n"
      "var i: integer;\n"
      "begin\n"
      "  for i := F(30) to F(60) do\n"
      "    g := i\n"
      "end;";
  const struct {
    const char* Main;
    int64_t Units;
    ScriptRunStatus Status;
    int32_t Line, Column;  // the statement named by the stop
    int64_t Used;          // UnitsUsed
    // What OnExecute prints: g, h, m, s, the length of a with its elements joined directly to it,
    // then t. "0 0 14  212 0 0 0" has an empty s between two spaces, length 2 and the elements "1"
    // and "2".
    const char* Report;
  } cases[] = {
      {kCalls, 30, ScriptRunStatus::rsBudget, 2, 77, 30, "0 13 0  0 0 0 0"},
      {kCalls, 60, ScriptRunStatus::rsBudget, 2, 77, 60, "0 28 0  0 0 0 0"},
      {kCalls, 200, ScriptRunStatus::rsOk, 0, 0, 168, "80 80 0  0 0 0 0"},
      {kFinally, 50, ScriptRunStatus::rsBudget, 10, 9, 50, "23 0 0  0 0 0 0"},
      {kExcept, 50, ScriptRunStatus::rsBudget, 2, 77, 50, "0 22 0  0 0 0 0"},
      {kText, 20, ScriptRunStatus::rsBudget, 10, 3, 20, "0 0 0 qbabab 0 0 0 0"},
      {kText, 21, ScriptRunStatus::rsBudget, 11, 7, 21, "0 0 0 qbabab 0 0 0 0"},
      {kText, 22, ScriptRunStatus::rsBudget, 12, 5, 22, "0 0 0 qbababab 0 0 0 0"},
      {kText, 23, ScriptRunStatus::rsBudget, 13, 5, 23, "0 0 0 qxbababab 0 0 0 0"},
      {kText, 24, ScriptRunStatus::rsBudget, 13, 5, 24, "0 0 0 qxbababab 0 0 0 0"},
      {kArrayAndHost, 30, ScriptRunStatus::rsBudget, 11, 5, 30, "0 0 14  212 0 0 0"},
      {kArrayAndHost, 31, ScriptRunStatus::rsBudget, 12, 14, 31, "0 0 14  312 0 0 0"},
      {kArrayAndHost, 32, ScriptRunStatus::rsBudget, 13, 5, 32, "0 0 14  3123 0 0 0"},
      {kArrayAndHost, 33, ScriptRunStatus::rsBudget, 13, 5, 33, "0 0 14  3123 0 0 0"},
      {kArrayAndHost, 34, ScriptRunStatus::rsBudget, 13, 5, 34, "0 0 14  3123 0 0 0"},
      {kArrayAndHost, 41, ScriptRunStatus::rsBudget, 13, 5, 41, "0 0 21  3123 0 0 0"},
      {kArrayAndHost, 48, ScriptRunStatus::rsBudget, 13, 5, 48, "0 0 21  41234 0 0 0"},
      {kIndex, 30, ScriptRunStatus::rsBudget, 2, 77, 30, "0 13 0  0 0 0 0"},
      {kIndex, 100, ScriptRunStatus::rsOk, 0, 0, 91, "0 41 0  0 0 1 0"},
      {kForBounds, 50, ScriptRunStatus::rsBudget, 2, 77, 50, "0 23 0  0 0 0 0"},
      {kForBounds, 100, ScriptRunStatus::rsBudget, 2, 77, 100, "0 46 0  0 0 0 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Main);
    SCOPED_TRACE(c.Units);
    // Extends the host's own declarations with HostPay. The same signature text is registered with
    // the runtime below; the two must be kept alike for the load to bind them.
    const auto uses = [](ScriptCompiler& compiler, const QByteArray& unit) {
      if (!ScriptRunHost::Uses()(compiler, unit)) return false;
      compiler.AddRoutine("function HostPay(units: integer; var done: integer): boolean;");
      return true;
    };
    const ScriptCompileResult compiled = CompileScriptSource(common + QLatin1String(c.Main), uses);
    for (const ScriptMessage& m : compiled.Messages)
      if (m.IsError) ADD_FAILURE() << m.Formatted().toStdString();
    ScriptRuntime rt;
    ScriptRunHost host;
    ScriptRunHost::RegisterAll(rt);
    rt.Register("HOSTPAY", "function HostPay(units: integer; var done: integer): boolean;",
                MakeScriptHostFunction([](ScriptHostCall& h, int32_t units, int32_t& done) -> bool {
                  // The charge comes before the write, so work that cannot be paid leaves done
                  // untouched. At 34 units the third charge of 7 does not fit and m stays 14; at
                  // 41 it does and m becomes 21.
                  if (!h.Charge(units)) return false;
                  done += units;
                  return true;
                }));
    ScriptLimits limits = TestLimits();
    limits.Units = c.Units;
    rt.SetLimits(limits);
    ASSERT_TRUE(rt.Load(compiled.Module)) << rt.LoadError().toStdString();
    const ScriptRunError e = rt.Call(rt.FindEntry("MAIN"), {}, &host);
    // Read before the reporting call, which uses units of its own.
    const int64_t used = rt.UnitsUsed();
    // The tight limit under test would stop the report as well, so the usual limits are restored
    // first. The module is not reloaded, as the report has to see the globals the stopped call
    // left.
    rt.SetLimits(TestLimits());
    rt.Call(rt.FindEntry("ONEXECUTE", {tyInteger, tyInteger}), {0, 0}, &host);
    EXPECT_EQ(e.Status, c.Status);
    EXPECT_EQ(e.Line, c.Line);
    EXPECT_EQ(e.Column, c.Column);
    EXPECT_EQ(used, c.Used);
    // A refused charge must not push the count past the limit either.
    EXPECT_LE(used, c.Units);
    EXPECT_EQ(host.Printed.join(QLatin1Char('|')).toStdString(), c.Report);
  }
}
