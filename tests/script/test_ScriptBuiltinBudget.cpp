// Every built-in that takes a string or an array, and every other operation whose work grows
// with its input, pays units for the bytes it touches: called on the largest input the limits
// allow, a call ends within the unit budget, and the units it was charged show that its work
// was counted (not merely that the statements around it were).
#include "ScriptRunHost.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

struct BudgetCase {
  const char* Name;
  const char* Globals;    // further declarations
  const char* Setup;      // statements of SETUP, run first in a call of their own
  const char* Statement;  // repeated by MAIN until the budget stops it
  int64_t Bytes;          // bytes (or 8 per cell) that one run of Statement touches at least
};

constexpr int64_t kMiB = 1 << 20;

// The common declarations: texts and arrays of the largest sizes the default limits allow.
QString Program(const BudgetCase& c) {
  return QStringLiteral(
             "const MaxS = %1;\n"
             "var s, t, u: string; n, k: integer; d: double;\n"
             "  a: array of integer; sa: array of string;\n"
             "%2\n"
             "procedure Setup; begin %3 end;\n"
             "procedure Main; begin while true do begin %4; n := n + 1 end end;\n"
             "procedure Report; begin Print(IntToStr(n)) end;\n")
      .arg(ScriptLimits().MaxString)
      .arg(QString::fromLatin1(c.Globals), QString::fromLatin1(c.Setup),
           QString::fromLatin1(c.Statement));
}

const BudgetCase kCases[] = {
    // texts
    {"Length", "", "s := StringOfChar('a', MaxS)", "k := Length(s)", 0},
    {"SetLength string", "", "s := StringOfChar('a', MaxS)", "SetLength(s, MaxS)", kMiB},
    {"Copy", "", "s := StringOfChar('a', MaxS)", "u := Copy(s, 2, MaxS)", kMiB - 1},
    {"Pos found late", "", "s := StringOfChar('a', MaxS - 1) + 'b'", "k := Pos('ab', s)", kMiB},
    {"Pos long needle", "", "s := StringOfChar('a', MaxS); t := StringOfChar('a', 4096) + 'b'",
     "k := Pos(t, s)", kMiB},
    {"Delete", "", "s := StringOfChar('a', MaxS)", "u := s; Delete(u, 1, 1)", kMiB - 1},
    {"Insert", "", "s := StringOfChar('a', MaxS - 1)", "u := s; Insert('x', u, 1)", kMiB},
    {"StrToInt", "", "s := StringOfChar(' ', MaxS - 1) + '7'", "k := StrToInt(s)", kMiB},
    {"StrToIntDef", "", "s := StringOfChar(' ', MaxS - 1) + 'x'", "k := StrToIntDef(s, 0)", kMiB},
    {"StrToFloat", "", "s := StringOfChar(' ', MaxS - 1) + '7'", "d := StrToFloat(s)", kMiB},
    {"UpperCase", "", "s := StringOfChar('a', MaxS)", "u := UpperCase(s)", kMiB},
    {"LowerCase", "", "s := StringOfChar('A', MaxS)", "u := LowerCase(s)", kMiB},
    {"Trim", "", "s := StringOfChar(' ', MaxS)", "u := Trim(s)", kMiB},
    {"TrimLeft", "", "s := StringOfChar(' ', MaxS)", "u := TrimLeft(s)", kMiB},
    {"TrimRight", "", "s := StringOfChar(' ', MaxS)", "u := TrimRight(s)", kMiB},
    {"CompareStr", "", "s := StringOfChar('a', MaxS); t := Copy(s, 1, MaxS)", "k := CompareStr(s, t)", kMiB},
    {"CompareText", "", "s := StringOfChar('a', MaxS); t := UpperCase(s)", "k := CompareText(s, t)", kMiB},
    {"SameText", "", "s := StringOfChar('a', MaxS); t := UpperCase(s)", "if SameText(s, t) then k := 1", kMiB},
    {"StringOfChar", "", "", "u := StringOfChar('x', MaxS)", kMiB},
    {"Format", "", "s := StringOfChar('a', MaxS)", "u := Format('%s', [s])", kMiB},
    {"string =", "", "s := StringOfChar('a', MaxS); t := Copy(s, 1, MaxS)", "if s = t then k := 1", kMiB},
    {"string <", "", "s := StringOfChar('a', MaxS); t := Copy(s, 1, MaxS)", "if s < t then k := 1", kMiB},
    {"string +", "", "s := StringOfChar('a', MaxS - 1)", "u := s + 'x'", kMiB},
    {"string case", "", "s := StringOfChar('a', MaxS)", "case s of 'a': k := 1; 'b': k := 2 end", 0},
    {"host text", "", "s := StringOfChar('a', MaxS)", "u := HostStr(s, 1)", kMiB},
    // arrays
    {"Length array", "", "SetLength(a, 1000)", "k := Length(a) + High(a) + Low(a)", 0},
    {"SetLength array", "", "", "SetLength(a, 2000000)", 16 * kMiB},
    {"SetLength array grows", "", "SetLength(a, 500000)", "SetLength(a, Length(a) + 1)", 4000000},
    {"SetLength strings", "", "SetLength(sa, 500000)", "SetLength(sa, Length(sa) + 1)", 4000000},
    {"static array :=", "var big, big2: array[0..999999] of integer;", "", "big2 := big", 8000000},
    {"large local frame",
     "procedure Local; var frame: array[0..1999999] of integer; begin frame[0] := 1 end;", "",
     "Local", 16000000},
};

// A runtime with the test host and the default unit budget, the source compiled and loaded.
std::unique_ptr<ScriptRuntime> LoadScript(const QString& source) {
  const ScriptCompileResult compiled = CompileScriptSource(source, ScriptRunHost::Uses());
  for (const ScriptMessage& m : compiled.Messages)
    if (m.IsError) ADD_FAILURE() << m.Formatted().toStdString();
  auto rt = std::make_unique<ScriptRuntime>();
  rt->SetLimits(TestLimits());
  ScriptRunHost::RegisterAll(*rt);
  EXPECT_TRUE(rt->Load(compiled.Module)) << rt->LoadError().toStdString();
  return rt;
}

// The units a successful call of MAIN used.
int64_t UnitsOfMain(const QString& source) {
  const std::unique_ptr<ScriptRuntime> rt = LoadScript(source);
  EXPECT_EQ(rt->Call(rt->FindEntry("MAIN")).Status, ScriptRunStatus::rsOk);
  return rt->UnitsUsed();
}

} // namespace

TEST(ScriptBuiltinBudget, EveryCallOnTheLargestInputEndsWithinTheBudget) {
  const ScriptLimits limits = TestLimits();  // the default unit budget
  for (const BudgetCase& c : kCases) {
    SCOPED_TRACE(c.Name);
    const std::unique_ptr<ScriptRuntime> loaded = LoadScript(Program(c));
    ScriptRuntime& rt = *loaded;
    ScriptRunHost host;
    ASSERT_EQ(rt.Call(rt.FindEntry("SETUP"), {}, &host).Status, ScriptRunStatus::rsOk);

    const ScriptRunError e = rt.Call(rt.FindEntry("MAIN"), {}, &host);
    EXPECT_EQ(e.Status, ScriptRunStatus::rsBudget) << e.Formatted().toStdString();
    EXPECT_LE(rt.UnitsUsed(), limits.Units);

    // Each run of the statement was charged at least one unit per 64 bytes it touched.
    ASSERT_EQ(rt.Call(rt.FindEntry("REPORT"), {}, &host).Status, ScriptRunStatus::rsOk);
    ASSERT_EQ(host.Printed.size(), 1);
    const int64_t runs = host.Printed[0].toLongLong();
    if (c.Bytes > 0) {
      EXPECT_LE(runs * (c.Bytes / 64), limits.Units) << runs << " runs";
    }
  }
}

// Eight SameText on 1 MiB texts in one statement used to run for seconds against a budget of
// a few milliseconds; the statement is now stopped by its budget before it outruns it.
TEST(ScriptBuiltinBudget, OneStatementOfEightSameTextOnOneMebibyteIsStopped) {
  const ScriptLimits limits = TestLimits();
  const QString source = QStringLiteral(
      "var s, t: string; n: integer;\n"
      "procedure Setup; begin s := StringOfChar('a', 1048576); t := UpperCase(s) end;\n"
      "procedure Main;\nbegin\n"
      "  n := Ord(SameText(s, t)) + Ord(SameText(s, t)) + Ord(SameText(s, t)) + Ord(SameText(s, t))\n"
      "     + Ord(SameText(s, t)) + Ord(SameText(s, t)) + Ord(SameText(s, t)) + Ord(SameText(s, t));\n"
      "end;\n");
  const std::unique_ptr<ScriptRuntime> loaded = LoadScript(source);
  ScriptRuntime& rt = *loaded;
  ASSERT_EQ(rt.Call(rt.FindEntry("SETUP")).Status, ScriptRunStatus::rsOk);
  const ScriptRunError e = rt.Call(rt.FindEntry("MAIN"));
  EXPECT_EQ(e.Status, ScriptRunStatus::rsBudget);
  EXPECT_EQ(e.Kind, QStringLiteral("Time budget exceeded"));
  EXPECT_LE(rt.UnitsUsed(), limits.Units);
  EXPECT_GE(rt.UnitsUsed(), 4 * (1 << 20) / 64);  // the comparisons that ran were counted
}

// Bytes below a unit carry over, so many calls on short texts cost what one call on their
// joined text would.
TEST(ScriptBuiltinBudget, ShortTextsAddUpAcrossCalls) {
  const auto unitsOf = [](const char* statement) {
    return UnitsOfMain(QStringLiteral("procedure Main; var s: string; i, k: integer;\n"
                                      "begin s := StringOfChar('a', 32); for i := 1 to 1000 do %1 end;")
                           .arg(QLatin1String(statement)));
  };
  const int64_t plain = unitsOf("k := Length(s)");
  EXPECT_GE(unitsOf("k := Pos('b', s)") - plain, 1000 * 31 / 64);
  EXPECT_GE(unitsOf("if SameText(s, 'A') then k := 1") - plain, 1000 * 1 / 64);
  EXPECT_GE(unitsOf("k := CompareStr(s, s)") - plain, 1000 * 32 / 64);
}

// A statement pays one unit per 32 expression nodes it evaluates beyond the first unit, so a
// loop over an enormous expression is stopped as soon as one over many small statements.
TEST(ScriptBuiltinBudget, LargeExpressionsPayForTheirSize) {
  const auto unitsOf = [](int terms) {
    return UnitsOfMain(
        QStringLiteral("procedure Main; var i, k: integer;\nbegin for i := 1 to 100 do k := k%1 end;")
            .arg(QStringLiteral(" + i").repeated(terms)));
  };
  const int64_t small = unitsOf(1);
  EXPECT_LT(small, 250);  // ordinary statements: one unit each
  // Four hundred additions of a loaded variable: about 1,200 nodes, so about 37 units a statement
  EXPECT_GE(unitsOf(400) - small, 100 * 30);
}

// Texts a script drops are kept for its next texts of the same size: a text built in a loop
// until the budget stops it, past the largest size kept (64 KiB), reads back exactly in every
// run, and so do the short texts made from the same storage afterwards.
TEST(ScriptBuiltinBudget, TextsGrownUntilTheBudgetStopsThemReadBackExactlyInEveryRun) {
  const ScriptLimits limits = TestLimits();
  const QString source = QStringLiteral(
      "var s, t: string; n: integer;\n"
      "procedure Grow; begin t := StringOfChar('y', 10000); s := ''; n := 0;\n"
      "  while true do begin s := s + t; n := n + 1 end end;\n"
      "procedure Report; var k: integer; ok: boolean;\n"
      "begin ok := Length(s) = 10000 * n;\n"
      "  for k := 0 to n - 1 do ok := ok and (Copy(s, k * 10000 + 1, 10000) = t);\n"
      "  Print(IntToStr(Length(s)) + ' ' + BoolToStr(ok, true));\n"
      "  s := 'abc' + IntToStr(n); t := Copy(s, 2, 2) + 'z'; Print(s + ' ' + t) end;\n");
  const std::unique_ptr<ScriptRuntime> loaded = LoadScript(source);
  ScriptRuntime& rt = *loaded;
  ScriptRunHost host;
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    const ScriptRunError e = rt.Call(rt.FindEntry("GROW"), {}, &host);
    EXPECT_EQ(e.Status, ScriptRunStatus::rsBudget) << e.Formatted().toStdString();
    EXPECT_LE(rt.UnitsUsed(), limits.Units);
    host.Printed.clear();
    ASSERT_EQ(rt.Call(rt.FindEntry("REPORT"), {}, &host).Status, ScriptRunStatus::rsOk);
    ASSERT_EQ(host.Printed.size(), 2);
    const QStringList grown = host.Printed[0].split(u' ');
    ASSERT_EQ(grown.size(), 2);
    EXPECT_GT(grown[0].toLongLong(), 65536) << "past the largest size kept";
    EXPECT_EQ(grown[1], QStringLiteral("True"));
    const int n = int(grown[0].toLongLong() / 10000);
    EXPECT_EQ(host.Printed[1], QStringLiteral("abc%1 bcz").arg(n));
  }
}
