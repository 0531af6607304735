// The runtime's contract with its host: binding and loading, entry points, globals and locals,
// and the safety rules (budget, depth and memory caps) that keep a script from stalling or
// crashing the output cycle.
#include "ScriptRunHost.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<const ScriptModule> CompileOk(const QString& source) {
  const ScriptCompileResult c = CompileScriptSource(source, ScriptRunHost::Uses());
  for (const ScriptMessage& m : c.Messages)
    if (m.IsError) ADD_FAILURE() << m.Formatted().toStdString();
  return c.Module;
}

struct Loaded {
  ScriptRuntime Rt;
  ScriptRunHost Host;
  explicit Loaded(const QString& source, ScriptLimits limits = TestLimits()) {
    Rt.SetLimits(limits);
    ScriptRunHost::RegisterAll(Rt);
    EXPECT_TRUE(Rt.Load(CompileOk(source))) << Rt.LoadError().toStdString();
  }
  ScriptRunError Call(const QByteArray& entry, const std::vector<ScriptArg>& args = {},
                      const std::vector<ScriptTypeId>& types = {}) {
    return Rt.Call(Rt.FindEntry(entry, types), args, &Host);
  }
};

} // namespace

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
  EXPECT_EQ(e.Status, ScriptRunStatus::rsBudget);
  EXPECT_TRUE(l.Host.Printed.isEmpty());
  EXPECT_FALSE(l.Rt.Disabled());
  // the third overrun in a row disables the runtime until the next load
  l.Call("MAIN");
  EXPECT_TRUE(l.Rt.Disabled());
  EXPECT_EQ(l.Call("MAIN").Status, ScriptRunStatus::rsDisabled);
  ScriptRunHost::RegisterAll(l.Rt);
  ASSERT_TRUE(l.Rt.Load(l.Rt.Module()));
  EXPECT_FALSE(l.Rt.Disabled());
}

TEST(ScriptRuntime, WallClockBackstopStopsASlowCall) {
  ScriptLimits limits = TestLimits();
  limits.Units = int64_t(1) << 40;
  limits.Wall = std::chrono::milliseconds(20);
  Loaded l("procedure Main; var s: string; begin while true do s := IntToStr(Length(s)); end;", limits);
  // The unit budget would last for hours: only the backstop can end this call.
  EXPECT_EQ(l.Call("MAIN").Status, ScriptRunStatus::rsBudget);
}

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
    limits.Units = 50000000;
    limits.Wall = std::chrono::seconds(5);
    Loaded l(QString::fromUtf8(c.Source), limits);
    const ScriptRunError e = l.Call("MAIN");
    if (*c.Kind) {
      EXPECT_EQ(e.Status, ScriptRunStatus::rsError);
      EXPECT_EQ(e.Kind.toStdString(), c.Kind);
    } else {
      EXPECT_EQ(e.Status, ScriptRunStatus::rsOk);  // a caught overflow unwinds cleanly
    }
    EXPECT_LT(l.Rt.MemoryInUse(), limits.MaxMemory);
    // the runtime stays usable
    EXPECT_NE(l.Call("MAIN").Status, ScriptRunStatus::rsDisabled);
  }
}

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
  const int64_t before = l.Rt.MemoryInUse();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(l.Call("MAIN").Status, ScriptRunStatus::rsOk);
  EXPECT_EQ(l.Rt.MemoryInUse(), before);
}
