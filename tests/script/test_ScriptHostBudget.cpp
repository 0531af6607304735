// The script host's routines pay the call's unit budget for the work they do: on a rig of 4,096
// six-channel fixtures in one group (and a fixture spanning every channel), each routine called
// for ever is stopped by the budget, and the runs it made show that each paid for its fixtures
// and channels; a loop of a few hundred group writes is stopped once its work is over the budget,
// while the same loop on a small group runs to its end with the same output as before.
#include "ScriptHostFixture.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr int kFixtures = 4096;
constexpr int kChannels = 6;

class ScriptHostBudget : public ScriptHostTest {
protected:
  // Group 1: kFixtures LED fixtures of six channels (dimmer, red, green, blue, pan, tilt) named
  // "Par n", with one saved position; fixture kFixtures, "Wide", spans all 24,576 channels
  // without a group; group 2: ten more LED fixtures.
  void BuildRig() {
    for (int i = 0; i < kFixtures; ++i)
      AddFixture(QStringLiteral("Par %1").arg(i), 1 + kChannels * i, kChannels, ftLEDRGBRound, 0,
                 {{CHANNEL_DIMMER, 1}, {CHANNEL_CYANRED, 2}, {CHANNEL_MAGENTAGREEN, 3}, {CHANNEL_YELLOWBLUE, 4},
                  {CHANNEL_PAN, 5}, {CHANNEL_TILT, 6}});
    AddFixture(QStringLiteral("Wide"), 1, CHANNEL_COUNT_CONST, ftLEDPanel, -1, {{CHANNEL_DIMMER, 1}});
    for (int i = 0; i < 10; ++i)
      AddFixture(QStringLiteral("Small %1").arg(i), 24001 + kChannels * i, kChannels, ftLEDRGBRound, 1,
                 {{CHANNEL_DIMMER, 1}, {CHANNEL_CYANRED, 2}, {CHANNEL_MAGENTAGREEN, 3}, {CHANNEL_YELLOWBLUE, 4}});
    TWizardFixturePositions &p = Positions.Add(QStringLiteral("Front"));
    p.SetPosition(QStringLiteral("Par 0"), 30000, 20000);
    Publish();
    ChannelCount = CHANNEL_COUNT_CONST;
  }

  // Loads the source with the default unit budget (and an ample wall backstop, so that only the
  // units decide); null when it does not load.
  std::unique_ptr<ScriptRuntime> LoadWithBudget(const QString &source) {
    auto rt = std::make_unique<ScriptRuntime>();
    if (!Load(*rt, source))
      return nullptr;
    ScriptLimits limits = rt->Limits();
    limits.Units = ScriptLimits().Units;
    rt->SetLimits(limits);
    Context.TakeFixtures();
    return rt;
  }
};

struct HostBudgetCase {
  const char *Name;
  const char *Setup;      // statements run once before, in a call of their own
  const char *Statement;  // repeated until the budget stops it
  int64_t Units;          // units one run of the statement pays at least
};

// Units: a fixture record is one (two for the colour fader), eight channels or fixture ids are
// one; the pan/tilt routines walk a fixture's channels four times for pan, tilt and their fine
// channels.
constexpr int64_t kGroupChannels = int64_t(kFixtures) * kChannels;
const HostBudgetCase kHostCases[] = {
    {"SetGroupParam", "", "SetGroupParam(1, CT_DIMMER, 9)", kFixtures + kGroupChannels / 8},
    {"SetGroupParamFixType", "", "SetGroupParamFixType(1, CT_DIMMER, FT_LEDRGBROUND, 9)",
     kFixtures + kGroupChannels / 8},
    {"SetGroupColor", "", "SetGroupColor(1, CL_RED)", 2 * kFixtures},
    {"SetGroupColorFade", "", "SetGroupColorFade(1, 6, 14, n mod 10, 10)", 2 * kFixtures},
    {"SetGroupColorExtended", "", "SetGroupColorExtended(1, CL_RED, true, true, true, true)", 2 * kFixtures},
    {"SetGroupColorFadeExtended", "", "SetGroupColorFadeExtended(1, 6, 14, 3, 10, true, false, true, false)",
     2 * kFixtures},
    {"SetGroupPT", "", "SetGroupPT(1, 0, 100, -100, false)", 2 * kFixtures + 2 * 4 * kGroupChannels / 8},
    {"SetGroupPTLens", "", "SetGroupPTLens(1, 0, 100, -100, 2000)", 2 * kFixtures + 2 * 4 * kGroupChannels / 8},
    {"SetGroupPTProportional", "", "SetGroupPTProportional(1, 0, 0, 3, 10, 100, -100, true)",
     2 * kFixtures + 2 * 4 * kGroupChannels / 8},
    {"SetGroupPTLensProportional", "", "SetGroupPTLensProportional(1, 0, 0, 3, 10, 100, -100, 2000)",
     2 * kFixtures + 2 * 4 * kGroupChannels / 8},
    {"SetFixParam on every channel", "", "SetFixParam(4096, CT_DIMMER, 7)", CHANNEL_COUNT_CONST / 8},
    {"GetFixParam on every channel", "", "k := GetFixParam(4096, CT_SPECIAL)", CHANNEL_COUNT_CONST / 8},
    {"SetFixPT on every channel", "", "SetFixPT(4096, 0, 10, 10, true)", 4 * CHANNEL_COUNT_CONST / 8},
    {"SetFixPTProportional on every channel", "", "SetFixPTProportional(4096, 0, 0, 1, 2, 10, 10, true)",
     4 * CHANNEL_COUNT_CONST / 8},
    {"GetFixIdByName of nobody", "", "k := GetFixIdByName('nobody')", kFixtures / 8},
    {"GetFixIdByName of the last", "", "k := GetFixIdByName('small 9')", kFixtures / 8},
    {"GetFixIdByName of 1 MiB", "s := StringOfChar('a', 1048576)", "k := GetFixIdByName(s)", 1048576 / 64},
    {"GetFixInGroupCount outside the groups", "", "k := GetFixInGroupCount(-1)", kFixtures / 8},
    {"IteratorFixGroupRead over all", "", "IteratorFixGroupReset(7); b := IteratorFixGroupRead(k)", kFixtures / 8},
    {"IteratorFixTypeRead over all", "", "IteratorFixTypeReset(99); b := IteratorFixTypeRead(k)", kFixtures / 8},
    {"IteratorChannelTypeRead over all", "", "IteratorChannelTypeReset(99); b := IteratorChannelTypeRead(k)",
     CHANNEL_COUNT_CONST / 8},
    {"DoAction of 1 MiB", "s := StringOfChar('a', 1048576)", "DoAction(s, 1)", 1048576 / 64},
};

QString BudgetProgram(const HostBudgetCase &c) {
  return QStringLiteral("var s: string; n, k: integer; b: boolean;\n"
                        "procedure Setup; begin %1 end;\n"
                        "procedure OnExecute; begin while true do begin %2; n := n + 1 end end;\n"
                        "procedure Report; begin Print(IntToStr(n)) end;\n")
      .arg(QString::fromLatin1(c.Setup), QString::fromLatin1(c.Statement));
}

TEST_F(ScriptHostBudget, EveryRoutineCalledForEverStopsWithinTheBudgetHavingPaidForItsWork) {
  BuildRig();
  const int64_t budget = ScriptLimits().Units;
  for (const HostBudgetCase &c : kHostCases) {
    SCOPED_TRACE(c.Name);
    Printed.clear();
    const std::unique_ptr<ScriptRuntime> rt = LoadWithBudget(BudgetProgram(c));
    ASSERT_TRUE(rt);
    ASSERT_EQ(rt->Call(rt->FindEntry("SETUP"), {}, &Context).Status, ScriptRunStatus::rsOk);
    const ScriptRunError e = rt->Call(rt->FindEntry("ONEXECUTE"), {}, &Context);
    EXPECT_EQ(e.Status, ScriptRunStatus::rsBudget) << e.Formatted().toStdString();
    EXPECT_LE(rt->UnitsUsed(), budget);
    ASSERT_EQ(rt->Call(rt->FindEntry("REPORT"), {}, &Context).Status, ScriptRunStatus::rsOk);
    ASSERT_EQ(Printed.size(), 1);
    const int64_t runs = Printed[0].toLongLong();
    EXPECT_LE(runs * c.Units, budget) << runs << " runs";
    // An endless loop of cheap statements would make some 30,000 runs; these made far fewer.
    EXPECT_LT(runs, budget / 8);
  }
}

TEST_F(ScriptHostBudget, ALoopOfGroupFadesIsStoppedWhenItsWorkIsOverTheBudgetAndRunsWhenItIsNot) {
  BuildRig();
  struct Case {
    int group;
    ScriptRunStatus status;
    int calls;  // calls made; 0: fewer than the budget pays for
  };
  const Case cases[] = {{1, ScriptRunStatus::rsBudget, 0}, {2, ScriptRunStatus::rsOk, 300}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.group);
    Printed.clear();
    Buffer.ResetChannelsFull();
    const std::unique_ptr<ScriptRuntime> rt = LoadWithBudget(
        QStringLiteral("var n: integer;\n"
                       "procedure OnExecute; var i: integer; begin\n"
                       "  for i := 1 to 300 do begin SetGroupColorFade(%1, 6, 14, i mod 10, 10); n := n + 1 end\n"
                       "end;\n"
                       "procedure Report; begin Print(IntToStr(n)) end;\n")
            .arg(c.group));
    ASSERT_TRUE(rt);
    const ScriptRunError e = rt->Call(rt->FindEntry("ONEXECUTE"), {}, &Context);
    EXPECT_EQ(e.Status, c.status) << e.Formatted().toStdString();
    EXPECT_LE(rt->UnitsUsed(), ScriptLimits().Units);
    ASSERT_EQ(rt->Call(rt->FindEntry("REPORT"), {}, &Context).Status, ScriptRunStatus::rsOk);
    ASSERT_EQ(Printed.size(), 1);
    if (c.calls > 0) {
      EXPECT_EQ(Printed[0].toInt(), c.calls);
      // The channels hold what the last step (300 mod 10 = 0) writes when called alone.
      const std::vector<int32_t> looped(Buffer.channels.begin() + 24001, Buffer.channels.begin() + 24061);
      Buffer.ResetChannelsFull();
      Run(QStringLiteral("SetGroupColorFade(%1, 6, 14, 0, 10);").arg(c.group));
      EXPECT_EQ(looped, std::vector<int32_t>(Buffer.channels.begin() + 24001, Buffer.channels.begin() + 24061));
    } else {
      EXPECT_LE(Printed[0].toLongLong() * 2 * kFixtures, ScriptLimits().Units);
    }
  }
}

TEST_F(ScriptHostBudget, AFullTableOfOneChannelFixturesKeepsEveryCallWithinTheBudget) {
  Devices.BeginUpdate();  // the device list refreshes once, not after each of 24,576 fixtures
  for (int i = 0; i < CHANNEL_COUNT_CONST; ++i)
    AddFixture(QStringLiteral("D%1").arg(i), i + 1, 1, ftDimmer, 0, {{CHANNEL_DIMMER, 1}});
  Devices.EndUpdate();
  Publish();
  ChannelCount = CHANNEL_COUNT_CONST;
  const char *const bodies[] = {
      "while true do k := GetFixIdByName('nobody')",
      "while true do SetGroupParam(1, CT_DIMMER, 5)",
      "while true do begin IteratorFixReset; while IteratorFixRead(k) do n := n + 1 end",
      "while true do k := GetFixInGroupCount(99)",
  };
  for (const char *body : bodies) {
    SCOPED_TRACE(body);
    const std::unique_ptr<ScriptRuntime> rt = LoadWithBudget(
        QStringLiteral("var n, k: integer;\nprocedure OnExecute; begin %1 end;\n").arg(QLatin1String(body)));
    ASSERT_TRUE(rt);
    EXPECT_EQ(rt->Call(rt->FindEntry("ONEXECUTE"), {}, &Context).Status, ScriptRunStatus::rsBudget);
    EXPECT_LE(rt->UnitsUsed(), ScriptLimits().Units);
  }
  // The last fixture is as reachable as any.
  EXPECT_EQ(Run(QStringLiteral("Print(IntToStr(GetFixIdByName('d24575')));")), QStringList{"24575"});
}

// The charge at the runtime's level: a routine that pays before its work is stopped before it,
// and what it paid counts in the call's units.
TEST(ScriptHostCharge, ARoutinePaysBeforeItsWorkAndIsStoppedBeforeWhatItCannotPay) {
  int64_t worked = 0;
  const auto uses = [](ScriptCompiler &c, const QByteArray &unit) {
    if (unit != "SYSTEM")
      return false;
    c.AddRoutine("procedure Work(units: integer);");
    return true;
  };
  const ScriptCompileResult compiled = CompileScriptSource(
      QStringLiteral("procedure Once(units: integer); begin Work(units) end;\n"
                     "procedure Main; begin while true do Work(1000) end;\n"),
      uses);
  ASSERT_TRUE(compiled.CanRun);
  ScriptRuntime rt;
  ScriptLimits limits;
  limits.ProcessorTime = std::chrono::seconds(30);
  rt.SetLimits(limits);
  rt.Register("WORK", "procedure Work(units: integer);", MakeScriptHostFunction([&](ScriptHostCall &h, int32_t units) {
                if (!h.Charge(units))
                  return;
                worked += units;
              }));
  ASSERT_TRUE(rt.Load(compiled.Module)) << rt.LoadError().toStdString();

  struct Case {
    int32_t units;
    ScriptRunStatus status;
    int64_t worked;
  };
  const Case cases[] = {
      {5000, ScriptRunStatus::rsOk, 5000},            // within the budget: paid and done
      {static_cast<int32_t>(limits.Units), ScriptRunStatus::rsBudget, 0},  // the call's own unit leaves too little
      {-7, ScriptRunStatus::rsOk, -7},                // nothing to pay
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.units);
    worked = 0;
    const ScriptRunError e = rt.Call(rt.FindEntry("ONCE", {tyInteger}), {ScriptArg(c.units)});
    EXPECT_EQ(e.Status, c.status);
    EXPECT_EQ(worked, c.worked);
    if (c.status == ScriptRunStatus::rsOk) {
      EXPECT_GE(rt.UnitsUsed(), std::max<int64_t>(c.units, 0));
    }
  }
  worked = 0;
  EXPECT_EQ(rt.Call(rt.FindEntry("MAIN")).Status, ScriptRunStatus::rsBudget);
  EXPECT_LE(rt.UnitsUsed(), limits.Units);
  // Every run paid before it worked; the rest of the units are the loop's own few per run.
  EXPECT_GT(worked, 0);
  EXPECT_LE(worked, rt.UnitsUsed());
  EXPECT_LT(rt.UnitsUsed() - worked, (worked / 1000 + 1) * 10);
}

}  // namespace
