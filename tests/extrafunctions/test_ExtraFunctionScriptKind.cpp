// The script kind: the run state machine over ONSTART, ONEXECUTE and ONTERMINATE, rebuilding the
// runtime while it runs, the parameter values, the show node, the time budget, bad scripts, the
// controller's releases and a running cue on the wire of the desk.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

#include "common/WaitUntil.h"
#include "ExtraFunctionTestUtil.h"
#include "common/ChildProcesses.h"
#include "common/DeskHarness.h"
#include "common/LifecycleTestUtil.h"
#include "common/ProgramRunTestUtil.h"
#include "extrafunctions/classExtraFunctionScript.h"
#include "mainwindow/frMain.h"
#include "script/SCParameterList.h"
#include "script/classScriptLibrary.h"
#include "script/scriptHelper.h"

namespace {

// Counts the calls of each entry point in script variables 1..3 and keeps the dimmer each saw in
// 11..13; ONTERMINATE ends the run on its tenth call.
const char *const kCounting =
    "procedure OnStart; begin SetGlobalVar(1, GetGlobalVar(1) + 1); SetGlobalVar(11, GetDimmer) end;\n"
    "procedure OnExecute; begin SetGlobalVar(2, GetGlobalVar(2) + 1); SetGlobalVar(12, GetDimmer) end;\n"
    "procedure OnTerminate; begin SetGlobalVar(3, GetGlobalVar(3) + 1); SetGlobalVar(13, GetDimmer);\n"
    "  if GetGlobalVar(3) >= 10 then DoTerminate end;\n";

// Runs one script kind directly against a buffer and a script library, with no controller between.
// Kind is given the addresses of Buffer and Library, so both are declared before it: they are
// built first and destroyed last.
class ScriptKindTest : public ::testing::Test {
protected:
  TExtraFunctionState state;
  TScripts Library{SCScriptOnUses};
  TProcessOutput Buffer;
  TExtraFunctionScript Kind{&Buffer, &Library};

  // Script variables are reached through free functions, not through the fixture, so counts left
  // by one test would reach the next. They are therefore reset both before and after each test.
  void SetUp() override {
    ResetScriptGlobalsVars();
    Buffer.ResetChannelsFull();
  }
  void TearDown() override { ResetScriptGlobalsVars(); }

  // Adds a script that must compile. Call it before naming the script on Kind, or call
  // Kind.Compile() afterwards. The check is an EXPECT because gtest's ASSERT macros cannot be used
  // in a function that returns a value.
  TScript &AddScript(const QString &name, const QString &source) {
    TScript &s = Library.Add();
    s.ScriptName = name;
    s.SetSourcecode(source);
    EXPECT_TRUE(s.CanRun) << source.toStdString();
    return s;
  }
  // One output cycle as the extra function runs it: the buffer cleared first; true when finished.
  bool Cycle(uint8_t dimmer = 255) {
    // After the reset a channel reads -1 until a script writes it, so a level found after the call
    // was written in this very cycle.
    Buffer.ResetChannelsFull();
    bool finished = false;
    Kind.Execute(dimmer, false, finished);
    return finished;
  }
  static int Var(int id) { return GetScriptGlobalVar(id); }
  // The order is ONSTART, ONEXECUTE, ONTERMINATE, matching variables 1 to 3 of kCounting: {1, 2,
  // 0} means started once, executed twice and not yet terminating.
  std::vector<int> Calls() const { return {Var(1), Var(2), Var(3)}; }
};

// Neither ONSTART nor ONTERMINATE exists here, so the first cycle goes straight to ONEXECUTE, and
// the cycle after TurnOff has nothing to wait for. That cycle finishes without another ONEXECUTE,
// which is why the count stays at 5.
TEST_F(ScriptKindTest, OnlyOnExecuteRunsEveryCycleUntilTurnedOff) {
  AddScript(QStringLiteral("S"), QStringLiteral("procedure OnExecute; begin SetGlobalVar(2, GetGlobalVar(2) + 1) end;"));
  Kind.SetScriptName(QStringLiteral("S"));
  for (int i = 0; i < 5; ++i)
    EXPECT_FALSE(Cycle());
  EXPECT_EQ(Var(2), 5);
  Kind.TurnOff();
  EXPECT_TRUE(Cycle());
  EXPECT_EQ(Var(2), 5);
  EXPECT_EQ(Kind.ExecutionState(), esOff);
}

// One cycle can pass through several states. DoTerminate in ONSTART skips ONEXECUTE and leads to
// ONTERMINATE, whose own DoTerminate finishes the run, all within the same call; hence {1, 0, 1}.
TEST_F(ScriptKindTest, DoTerminateInOnStartRunsOnTerminateInTheFirstCycle) {
  AddScript(QStringLiteral("S"), QStringLiteral("procedure OnStart; begin SetGlobalVar(1, 1); DoTerminate end;\n"
                                                "procedure OnExecute; begin SetGlobalVar(2, 1) end;\n"
                                                "procedure OnTerminate; begin SetGlobalVar(3, 1); DoTerminate end;"));
  Kind.SetScriptName(QStringLiteral("S"));
  EXPECT_TRUE(Cycle());
  EXPECT_EQ(Calls(), (std::vector<int>{1, 0, 1}));
}

TEST_F(ScriptKindTest, OnTerminateRunsUntilItEndsAndEveryEntrySeesTheDimmer) {
  AddScript(QStringLiteral("S"), QString::fromLatin1(kCounting));
  Kind.SetScriptName(QStringLiteral("S"));
  EXPECT_FALSE(Cycle(77));
  EXPECT_FALSE(Cycle(77));
  // The first cycle runs ONSTART and then ONEXECUTE as well, so two cycles give one start and two
  // executions.
  EXPECT_EQ(Calls(), (std::vector<int>{1, 2, 0}));
  Kind.TurnOff();
  int cycles = 0;
  // The limit of 50 keeps a run that does not finish from hanging the test. The counter takes only
  // unfinished cycles: nine of them, then the finishing tenth, which the check below adds back.
  while (!Cycle(77) && cycles < 50)
    ++cycles;
  EXPECT_EQ(cycles + 1, 10);  // ten ONTERMINATE cycles, the last one finishing
  // ONEXECUTE is still at 2: once turned off, the run calls nothing but ONTERMINATE.
  EXPECT_EQ(Calls(), (std::vector<int>{1, 2, 10}));
  EXPECT_EQ((std::vector<int>{Var(11), Var(12), Var(13)}), (std::vector<int>{77, 77, 77}));
  // The next run starts afresh.
  EXPECT_FALSE(Cycle(5));
  // One more start and one more execution. The terminate count is still 10 because script
  // variables outlive a run; only the fixture resets them.
  EXPECT_EQ(Calls(), (std::vector<int>{2, 3, 10}));
}

TEST_F(ScriptKindTest, TurningOffWithoutTerminateSkipsOnTerminate) {
  AddScript(QStringLiteral("S"), QString::fromLatin1(kCounting));
  Kind.SetScriptName(QStringLiteral("S"));
  Cycle();
  Kind.TurnOffWithoutTerminate();
  // The run was dropped on the spot, so this cycle already belongs to a new one: ONSTART and
  // ONEXECUTE each go from 1 to 2, ONTERMINATE stays at 0, and the cycle reports unfinished.
  EXPECT_FALSE(Cycle());
  EXPECT_EQ(Calls(), (std::vector<int>{2, 2, 0}));
}

TEST_F(ScriptKindTest, TheSameNameAgainRegistersAgainAndKeepsTheRunAndTheValues) {
  AddScript(QStringLiteral("S"),
            QStringLiteral("var n: integer;\n"
                           "procedure OnRegister; begin SetGlobalVar(4, GetGlobalVar(4) + 1); SetChannel(9, 9);\n"
                           "  RegisterUIValue(1, 'Level', 5, 0, 200) end;\n"
                           "procedure OnStart; begin SetGlobalVar(1, GetGlobalVar(1) + 1) end;\n"
                           "procedure OnExecute; begin n := n + 1; SetChannel(1, GetUIValue(1)); SetChannel(2, n) end;"));
  // The text is set before the name because naming the script runs ONREGISTER, and the stored
  // values are applied to what it registers: parameter 1 becomes 42 instead of the 5 in the
  // script.
  Kind.UserParametersValues = QStringLiteral("42");
  Kind.SetScriptName(QStringLiteral("S"));
  EXPECT_EQ(Var(4), 1);
  ASSERT_EQ(Kind.ParameterList().Count(), 1);
  EXPECT_EQ(Kind.ParameterList().GetValueById(1), 42);
  EXPECT_EQ(Buffer.channels[9], -1);  // registration writes go to a scratch buffer
  Cycle();
  Cycle();
  EXPECT_EQ(Buffer.channels[1], 42);
  EXPECT_EQ(Buffer.channels[2], 2);
  // Naming the same script again rebuilds the runtime: ONREGISTER runs a second time and n is
  // lost, but the run state is kept, so the next cycle goes on with ONEXECUTE.
  Kind.SetScriptName(QStringLiteral("S"));
  EXPECT_EQ(Var(4), 2);
  EXPECT_FALSE(Cycle());
  EXPECT_EQ(Var(1), 1);               // no second ONSTART
  EXPECT_EQ(Buffer.channels[1], 42);  // the values applied again
  EXPECT_EQ(Buffer.channels[2], 1);   // the script's own variables start afresh
  // A value the editor changes reaches the next cycle; the text follows.
  Kind.ParameterList().SetValueById(1, 99);
  // Brings the text in line with the parameter list. The show node stores the text, so a changed
  // value has to pass through here before getXML.
  Kind.UpdateUserParametersValues();
  EXPECT_EQ(Kind.UserParametersValues, QStringLiteral("99"));
  Cycle();
  EXPECT_EQ(Buffer.channels[1], 99);
  // The show node keeps both, values first.
  TXMLDocument doc = GetNewXMLDocument();
  TXMLNode fn = doc->append_child("extraFunction");
  Kind.getXML(fn);
  EXPECT_EQ(QString::fromUtf8(KorvaneXMLText(doc)).contains(
                QStringLiteral("<extraFunctionScript userParametersValues=\"99\" scriptName=\"S\"")),
            true);
  TExtraFunctionScript other(&Buffer, &Library);
  // Define alone is enough to get a usable kind: it takes name and values from the node, finds the
  // script in the shared library and registers its parameters, so 99 can be read without a call to
  // Compile.
  other.Define(fn);
  EXPECT_EQ(other.ParameterList().GetValueById(1), 99);
  other.Assign(Kind);
  EXPECT_EQ(other.ScriptName(), QStringLiteral("S"));
}

TEST_F(ScriptKindTest, AMissingScriptEndsAtOnceAndRunsOnceAddedAndReloaded) {
  TXMLDocument doc = GetNewXMLDocument();
  TXMLNode fn = doc->append_child("extraFunction");
  TXMLNode child = fn.append_child("extraFunctionScript");
  child.append_attribute("scriptName") = "Later";
  Kind.Define(fn);
  // The name is kept although no such script exists, so a later Compile can still find it.
  EXPECT_EQ(Kind.ScriptName(), QStringLiteral("Later"));
  EXPECT_FALSE(Kind.CanRun());
  EXPECT_TRUE(Cycle());
  // The name differs in case from the "Later" in the node, so this also shows that the lookup
  // ignores case.
  AddScript(QStringLiteral("later"), QStringLiteral("procedure OnExecute; begin SetChannel(3, 33) end;"));
  Kind.Compile();
  EXPECT_FALSE(Cycle());
  EXPECT_EQ(Buffer.channels[3], 33);
  // A node without the child leaves the kind reset.
  TXMLNode bare = doc->append_child("extraFunction");
  // The same object is defined a second time, so name and values from the earlier node must not
  // survive. With no script named, the cycle below finishes at once.
  Kind.Define(bare);
  EXPECT_TRUE(Kind.ScriptName().isEmpty());
  EXPECT_TRUE(Kind.UserParametersValues.isEmpty());
  EXPECT_TRUE(Cycle());
}

// The time budget interrupts each call of the endless loop. The first two overruns leave the run
// unfinished, and the third ends it and makes the script unable to run.
TEST_F(ScriptKindTest, AnEndlessOnExecuteStopsAfterThreeOverrunsWithTheReasonKept) {
  AddScript(QStringLiteral("S"), QStringLiteral("procedure OnStart; begin SetGlobalVar(1, 1) end;\n"
                                                "procedure OnExecute;\nbegin\n  while true do;\nend;\n"
                                                "procedure OnTerminate; begin SetGlobalVar(3, 1); DoTerminate end;"));
  Kind.SetScriptName(QStringLiteral("S"));
  EXPECT_FALSE(Cycle());
  EXPECT_FALSE(Cycle());
  EXPECT_TRUE(Cycle());
  EXPECT_FALSE(Kind.CanRun());
  EXPECT_EQ(Kind.StopReason(), QStringLiteral("stopped: time budget exceeded in ONEXECUTE, line 4"));
  // A script stopped for overrunning gets no ONTERMINATE, unlike one that is turned off.
  EXPECT_EQ(Var(3), 0);
  EXPECT_TRUE(Cycle());
  // A rebuild starts it again and clears the reason.
  Kind.Compile();
  EXPECT_TRUE(Kind.StopReason().isEmpty());
  // The overrun count starts again too: this cycle overruns like the others but is only the first,
  // so the run is not finished.
  EXPECT_FALSE(Cycle());
}

// Scripts from a damaged or hostile show: each ends or runs without effect; nothing throws.
TEST_F(ScriptKindTest, HostileScriptsEndOrRunWithoutEffect) {
  struct Case {
    const char *name;
    const char *source;
  };
  // The order matters at the end: the check after the loop looks at what the last case,
  // "registrations", left in Kind.
  const Case cases[] = {
      {"loop everywhere", "procedure OnRegister; begin while true do; end;\n"
                          "procedure OnStart; begin while true do; end;\n"
                          "procedure OnExecute; begin while true do; end;\n"
                          "procedure OnTerminate; begin while true do; end;"},
      {"recursion", "procedure R(n: integer); begin R(n + 1) end;\n"
                    "procedure OnExecute; begin SetChannel(1, 1); R(0) end;"},
      {"memory", "procedure OnExecute; var s: string; begin s := 'x'; while true do s := s + s end;"},
      {"array", "procedure OnExecute; var a: array of integer; begin SetLength(a, 2000000000) end;"},
      {"registrations", "procedure OnRegister; var i: integer; begin\n"
                        "  for i := 1 to 100000 do RegisterUIValue(i, 'v', 0, 0, 9) end;\n"
                        "procedure OnExecute; begin end;"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Library.Clear();
    ResetScriptGlobalsVars();
    AddScript(QStringLiteral("S"), QString::fromLatin1(c.source));
    Kind.UserParametersValues = QStringLiteral("garbage,,+,\"x");
    // Rebuilding under the same name keeps the run, and every case uses the name S. Without this
    // reset a case could carry on in the state the previous one left.
    Kind.SetExecutionState(esOff);
    Kind.SetScriptName(QStringLiteral("S"));
    EXPECT_LE(Kind.ParameterList().Count(), SC_MAX_PARAMETERS);
    bool finished = false;
    // Six cycles are more than the three overruns that stop an endless script.
    for (int i = 0; i < 6 && !finished; ++i)
      finished = Cycle();
    // Some scripts do not end by themselves: the empty ONEXECUTE of "registrations" is still
    // running after six cycles and finishes only once turned off.
    Kind.TurnOff();
    for (int i = 0; i < 6 && !finished; ++i)
      finished = Cycle();
    EXPECT_TRUE(finished);
  }
  // Kind still holds the last case, whose 100000 registrations were cut off at the limit.
  EXPECT_EQ(Kind.ParameterList().Count(), SC_MAX_PARAMETERS);
}

// The editor rebuilds the runtime while the output thread runs it (ASan, TSan builds).
TEST_F(ScriptKindTest, RebuildingWhileItRunsIsCleanAndKeepsTheRun) {
  AddScript(QStringLiteral("S"),
            QStringLiteral("procedure OnRegister; begin RegisterUIValue(1, 'v', 7, 0, 9) end;\n"
                           "procedure OnStart; begin SetGlobalVar(1, GetGlobalVar(1) + 1) end;\n"
                           "procedure OnExecute; var i: integer; begin for i := 1 to 50 do SetChannel(i, GetUIValue(1)) end;"));
  Kind.SetScriptName(QStringLiteral("S"));
  TProcessOutput out;
  TExtraFunctionScript &kind = Kind;
  // This cycle comes before the thread starts, so ONSTART has been counted once; any further start
  // during the rebuilds would show in variable 1 at the end.
  EXPECT_FALSE(Cycle());  // started: ONSTART ran
  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0}, ticks{0};
  // The thread only counts, and the checks wait until it is joined. Avoid an ASSERT between here
  // and the join: its early return would destroy a joinable std::thread, which ends the program.
  std::thread tick([&] {
    while (!stop.load()) {
      bool finished = false;
      kind.Execute(255, false, finished);
      // The script has no DoTerminate and nobody turns it off, so a finished cycle can only mean
      // that a rebuild disturbed the run.
      if (finished)
        ++wrong;
      ++ticks;
    }
  });
  int changes = 0;
  // The condition does the work itself: each poll rebuilds the runtime once and sets one new
  // value, cycling through 0 to 9, the range the script registers. It holds after at least 40
  // changes and 200 ticks, so both sides really overlap.
  WaitUntil(
      [&] {
        Kind.SetScriptName(QStringLiteral("S"));
        Kind.ParameterList().SetValueById(1, changes++ % 10);
        Kind.UpdateUserParametersValues();
        return changes >= 40 && ticks.load() >= 200;
      },
      std::chrono::seconds(30), "200 ticks on the other thread among the parameter changes");
  // The flag must be set before the join, or the thread would loop on and the join would not
  // return.
  stop = true;
  tick.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(Var(1), 1);
}

// Adds a context that gives a controller's cells the fixture's library, so they find scripts added
// with AddScript.
class ScriptKindControllerTest : public ScriptKindTest {
protected:
  TExtraFunctionContext Context() {
    TExtraFunctionContext c;
    c.EFScripts = &Library;
    return c;
  }
};

TEST_F(ScriptKindControllerTest, ReleaseAllLetsRunningScriptsTerminate) {
  AddScript(QStringLiteral("S"), QStringLiteral("procedure OnExecute; begin SetChannel(1, GetDimmer) end;\n"
                                                "procedure OnTerminate; begin SetGlobalVar(3, GetGlobalVar(3) + 1);\n"
                                                "  if GetGlobalVar(3) >= 2 then DoTerminate end;"));
  TExtraFunctionController ctl(true, 1, 1, 2, Context());
  for (int i = 0; i < 2; ++i) {
    TExtraFunction &f = *ctl.GetExtraFunction(0, i);
    f.SetFunctionType(tefScript);
    f.FExtraFunctionScript.SetScriptName(QStringLiteral("S"));
  }
  TProcessOutput target;
  ctl.Activate(0, 0);
  RunCycle(ctl, target);
  EXPECT_EQ(target.channels[1], 255);
  // Releasing does not remove a running script at once. The cell stays in the execution list while
  // ONTERMINATE runs: the first cycle brings variable 3 to 1, the second to 2, where DoTerminate
  // lets the cell go.
  ctl.ReleaseAll();
  RunCycle(ctl, target);
  EXPECT_TRUE(ctl.InExecutionList(ctl.GetExtraFunction(0, 0)));
  EXPECT_EQ(target.channels[1], -1);  // the buffer is cleared each cycle
  RunCycle(ctl, target);
  EXPECT_FALSE(ctl.InExecutionList(ctl.GetExtraFunction(0, 0)));
  EXPECT_EQ(Var(3), 2);
  // The cell that was not running starts with ONSTART, not ONTERMINATE.
  ctl.Activate(0, 1);
  RunCycle(ctl, target);
  EXPECT_EQ(target.channels[1], 255);
  // Still 2: had the release left the idle cell in a terminating state, its first cycle would have
  // raised this to 3.
  EXPECT_EQ(Var(3), 2);
}

TEST(ScriptKindDesk, ACueSavedRunningPlaysItsScriptOnTheWire) {
  TDeskHarness desk;
  // The script registers its level as 1 while the cue stores 123, so 123 on channel 1 shows that
  // the saved value was applied. The inUse entry starts the cue without any Activate call.
  const QString path = desk.OpenShowXml(QStringLiteral(
      "<dmxscripts><script scriptName=\"Seed\" sourceCode=\"procedure OnRegister; begin RegisterUIValue(1, 'L', 1, 0, "
      "255) end;&#10;procedure OnExecute; begin SetChannel(1, GetUIValue(1)) end;\"/></dmxscripts>"
      "<extraFunctionsCues columnCount=\"4\" rowCount=\"4\"><pages><page name=\"Page 1\" onlyOne=\"false\"/></pages>"
      "<extraFunction functionType=\"12\" name=\"Seed\"><extraFunctionScript userParametersValues=\"123\" "
      "scriptName=\"Seed\"/></extraFunction><inUse><pos id=\"0\" dimmer=\"255\"/></inUse></extraFunctionsCues>"));
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 1), 123);
  desk.Main().CuesExtraFunctionController->DeActivateRC(0, 0);
  desk.Tick(3);
  // The script has no ONTERMINATE, so the released cue ends without a fade and the level drops to
  // 0.
  EXPECT_EQ(desk.Channel(0, 1), 0);
  // Saved back as read.
  ASSERT_TRUE(desk.Save());
  EXPECT_TRUE(DeskReadFile(path).contains("<extraFunctionScript userParametersValues=\"123\" scriptName=\"Seed\""));
}

// The built program in a network namespace of its own (loopback only), its configuration
// sending universe 0 to 127.0.0.1, opens a show whose cue runs a script and was saved running;
// tshark, capturing in the same namespace, reads the script's levels in the ArtDmx packets.
TEST(ScriptKindWire, TsharkSeesTheLevelsOfARunningScriptCue) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  const QString tshark = QStandardPaths::findExecutable(QStringLiteral("tshark"));
  if (tshark.isEmpty())
    GTEST_SKIP() << "tshark is not installed";
  QString why;
  // CanUnshare puts the reason into why, which becomes the skip message.
  if (!CanUnshare(why))
    GTEST_SKIP() << why.toStdString();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString d = dir.path();
  const QString folder = MakeProgramFolder(d);
  // An empty result means success; otherwise the text says what went wrong.
  ASSERT_TRUE(folder.isEmpty()) << folder.toStdString();
  ASSERT_TRUE(WriteTextFile(d + "/config_show.xml", QuietConfig({}, LoopbackInterfaces("127.0.0.1", "127.0.0.1"))));
  // The script counts its ONTERMINATE calls and puts the cue's dimmer on channel 1.
  ASSERT_TRUE(WriteTextFile(
      d + "/shows/show.show",
      QStringLiteral(
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vandrel version=\"X6.1\">"
          "<devices><device name=\"Dim_1\" StartChannel=\"1\" ChannelCount=\"1\" DimmerAvailable=\"True\" "
          "DimmerChannel=\"1\"/></devices>"
          "<dmxscripts><script scriptName=\"Seed\" sourceCode=\"var n: Integer;&#10;procedure OnStart; begin n := 0; "
          "end;&#10;procedure OnExecute; begin SetChannel(1, GetDimmer); end;&#10;procedure OnTerminate; begin "
          "Inc(n); if n &gt;= 10 then DoTerminate; end;\"/></dmxscripts>"
          "<extraFunctionsCues columnCount=\"4\" rowCount=\"4\"><pages><page name=\"Page 1\" onlyOne=\"false\"/>"
          "</pages><extraFunction functionType=\"12\" name=\"Seed\"><extraFunctionScript "
          "userParametersValues=\"\" scriptName=\"Seed\"/></extraFunction><inUse><pos id=\"0\" dimmer=\"255\"/>"
          "</inUse></extraFunctionsCues></vandrel>\n")));
  QString output;
  const int rc = RunInNamespace(d, kCaptureShowScript, output);
  // Exit code 3 is kept for a capture that is not possible here and skips the test; any other
  // non-zero code fails it.
  if (rc == 3)
    GTEST_SKIP() << "tshark cannot capture in the namespace: " << ReadTextFile(d + "/tshark.err").toStdString();
  ASSERT_EQ(rc, 0) << output.toStdString();

  const QStringList lines = CapturedDmxData(tshark, d + "/cap.pcapng");
  int seen = 0;
  for (QString line : lines) {
    // Removes the separators so that the bytes form one hex string: "ff:00:00" becomes "ff0000".
    // The loop variable is a copy because remove changes the string in place.
    line.remove(u',').remove(u':').remove(u' ');
    const QByteArray bytes = QByteArray::fromHex(line.toLatin1());
    // Channel 1 must carry the cue's dimmer of 255 and channel 2 must be 0. The casts are needed
    // because QByteArray holds char, and where char is signed the byte ff would compare as -1.
    if (bytes.size() >= 2 && uint8_t(bytes[0]) == 255 && uint8_t(bytes[1]) == 0)
      ++seen;
  }
  // A lower bound instead of an exact number, since how many packets are captured depends on
  // timing.
  EXPECT_GE(seen, 5) << "packets: " << lines.size()
                     << "; program log: " << ReadTextFile(d + "/program.log").toStdString();
}

} // namespace
