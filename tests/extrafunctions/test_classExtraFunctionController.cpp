// The controller: press rules, only-one pages, releases, the grid and its pages, the status
// texts, the XML node and its bad input.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QProcess>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "common/WaitUntil.h"
#include "ExtraFunctionTestUtil.h"
#include "common/ChildProcesses.h"

namespace {

class ControllerTest : public ::testing::Test {
protected:
  TExtraFunctionController Make(int pages, int rows, int cols) {
    return TExtraFunctionController(true, pages, rows, cols, context, &actions);
  }
  TExtraFunctionState state;
  TExtraFunctionContext context;
  TActionRecorder actions;
  TProcessOutput target;
};

// Which cells are running, as "p:i" of page 0.
bool Running(TExtraFunctionController &c, int p, int i) {
  bool has = false, active = false;
  c.Status(p, i, has, active);
  return active;
}

struct PressCase {
  const char *name;
  bool activeWhilePressed;
  const char *steps;  // P press, R release, K/k keyboard down/up, M/m MIDI on/off, T toggle, C a cycle
  const char *lit;    // after each step's cycle: 1 running, 0 not
};

class PressRules : public ControllerTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(PressRules, RunFromStartToEnd) {
  const PressCase &c = GetParam();
  auto ctl = Make(1, 2, 2);
  MakeManualValues(*ctl.GetExtraFunction(0, 0), {{1, 255}});
  ctl.GetExtraFunction(0, 0)->SetActiveWhilePressed(c.activeWhilePressed);
  std::string lit;
  for (const char *s = c.steps; *s; ++s) {
    switch (*s) {
    case 'P': ctl.Activate(0, 0); break;
    case 'R': ctl.DeActivateWithTest(0, 0); break;
    case 'K': ctl.KeyboardIsPressed(0, 0, true); break;
    case 'k': ctl.KeyboardIsPressed(0, 0, false); break;
    case 'M': ctl.MidiIsPressed(0, 0, true); break;
    case 'm': ctl.MidiIsPressed(0, 0, false); break;
    case 'T': ctl.Toggle(0, 0); break;
    }
    RunCycle(ctl, target);
    lit += ctl.InExecutionList(ctl.GetExtraFunction(0, 0)) ? '1' : '0';
  }
  EXPECT_EQ(lit, c.lit);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PressRules,
    ::testing::Values(PressCase{"ToggleRunsFromFirstPressToSecondRelease", false, "PRPR", "1110"},
                      PressCase{"ActiveWhilePressedEndsOnEachRelease", true, "PRPR", "1010"},
                      PressCase{"KeyboardToggle", false, "KkKk", "1110"},
                      PressCase{"AKeyHeldDownRepeatsNoPress", false, "KKKkKk", "111110"},
                      PressCase{"MidiActiveWhilePressed", true, "MmMm", "1010"},
                      PressCase{"ToggleCommand", false, "TTT", "101"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ControllerTest, StartingASecondFunctionOnAnOnlyOnePageFadesOutTheFirst) {
  auto ctl = Make(2, 1, 2);
  ctl.PageSetIsOnlyOne(0, true);
  for (auto [p, i] : {std::pair{0, 0}, {0, 1}, {1, 0}}) {
    MakeManualValues(*ctl.GetExtraFunction(p, i), {{1, 255}});
    ctl.GetExtraFunction(p, i)->SetFadeOut(2);
  }
  ctl.Activate(0, 0);
  ctl.Activate(1, 0);
  RunCycle(ctl, target);
  ctl.Activate(0, 1);
  EXPECT_EQ(ctl.GetExtraFunction(0, 0)->FExecutionState, esFadeOut);
  EXPECT_NE(ctl.GetExtraFunction(1, 0)->FExecutionState, esFadeOut);
  for (int k = 0; k < 3; ++k)
    RunCycle(ctl, target);
  EXPECT_FALSE(Running(ctl, 0, 0));
  EXPECT_TRUE(Running(ctl, 0, 1));
  EXPECT_TRUE(Running(ctl, 1, 0));
}

TEST_F(ControllerTest, TheLastStartedWinsOnLatestTakesPrecedenceChannels) {
  auto ctl = Make(1, 1, 2);
  MakeManualValues(*ctl.GetExtraFunction(0, 0), {{2, 10}});
  MakeManualValues(*ctl.GetExtraFunction(0, 1), {{2, 20}});
  ctl.Activate(0, 1);
  ctl.Activate(0, 0);
  RunCycle(ctl, target);
  EXPECT_EQ(target.channels[2], 10);
}

TEST_F(ControllerTest, ExecutionStepsRunInOrderAndAStepBeyondTheCountNeverRuns) {
  auto ctl = Make(1, 1, 3);
  ctl.SetExecutionStepCount(2);
  MakeManualValues(*ctl.GetExtraFunction(0, 0), {{2, 10}});
  ctl.GetExtraFunction(0, 0)->SetExecutionStep(1);
  MakeManualValues(*ctl.GetExtraFunction(0, 1), {{2, 20}});
  MakeManualValues(*ctl.GetExtraFunction(0, 2), {{2, 30}});
  ctl.GetExtraFunction(0, 2)->SetExecutionStep(5);
  ctl.Activate(0, 0);
  ctl.Activate(0, 1);
  ctl.Activate(0, 2);
  RunCycle(ctl, target);
  EXPECT_EQ(target.channels[2], 10);  // step 1 after step 0, though started first
  ctl.DeActivateWithTest(0, 2);
  ctl.DeActivateWithTest(0, 2);
  ctl.DeActivateWithTest(0, 2);
  for (int k = 0; k < 3; ++k)
    RunCycle(ctl, target);
  EXPECT_TRUE(ctl.InExecutionList(ctl.GetExtraFunction(0, 2)));
  ctl.ReleasePage(0);
  EXPECT_FALSE(ctl.InExecutionList(ctl.GetExtraFunction(0, 2)));
}

TEST_F(ControllerTest, ReleasePageThenRestartContinuesWithoutFadeIn) {
  auto ctl = Make(1, 1, 1);
  MakeManualValues(*ctl.GetExtraFunction(0, 0), {{1, 255}});
  ctl.GetExtraFunction(0, 0)->SetFadeIn(4);
  ctl.Activate(0, 0);
  for (int k = 0; k < 5; ++k)
    RunCycle(ctl, target);
  ctl.ReleasePage(0);
  RunCycle(ctl, target);
  EXPECT_EQ(target.channels[1], -1);
  ctl.Activate(0, 0);
  RunCycle(ctl, target);
  EXPECT_EQ(target.channels[1], 255);
}

TEST_F(ControllerTest, ActivateByValueOnAnOffCellStaysUntilReleased) {
  auto ctl = Make(1, 1, 1);
  ctl.ActivateByValue(0, 0);
  ctl.DeActivateByValue(0, 0);
  for (int k = 0; k < 3; ++k)
    RunCycle(ctl, target);
  EXPECT_TRUE(ctl.InExecutionList(ctl.GetExtraFunction(0, 0)));
  EXPECT_FALSE(Running(ctl, 0, 0));
  ctl.ReleaseAll();
  EXPECT_FALSE(ctl.InExecutionList(ctl.GetExtraFunction(0, 0)));
}

TEST_F(ControllerTest, ActionsReachTheActionEventOncePerRun) {
  auto ctl = Make(1, 1, 1);
  ctl.GetExtraFunction(0, 0)->SetFunctionType(tefAction);
  ctl.Activate(0, 0);
  for (int k = 0; k < 4; ++k)
    RunCycle(ctl, target);
  ctl.DeActivateWithTest(0, 0);
  RunCycle(ctl, target);
  ctl.Activate(0, 0);
  RunCycle(ctl, target);
  ASSERT_EQ(actions.Actions.size(), 2u);
  EXPECT_EQ(actions.Actions[0], std::pair(QStringLiteral("DB03"), 255));
}

TEST_F(ControllerTest, SchedulerButtonIsDroppedAtTheEndOfItsCycle) {
  TMessageRecorder messages;
  auto ctl = Make(1, 1, 1);
  TExtraFunction *f = ctl.GetExtraFunction(0, 0);
  f->SetFunctionType(tefMainWindowButton);
  f->FExtraFunctionMainWindowButton.SetMainWindowButtonType(efmbtScheduler);
  for (int press = 0; press < 2; ++press) {
    ctl.Activate(0, 0);
    RunCycle(ctl, target);
    EXPECT_FALSE(ctl.InExecutionList(f));
    EXPECT_FALSE(Running(ctl, 0, 0));
  }
  EXPECT_EQ(messages.Messages(), (std::vector<std::pair<int, int64_t>>{{1126, 0}, {1126, 0}}));
}

TEST_F(ControllerTest, BlackoutButtonRaisesOnThenOffACycleAfterItWasDropped) {
  auto ctl = Make(1, 1, 1);
  TExtraFunction *f = ctl.GetExtraFunction(0, 0);
  f->SetFunctionType(tefMainWindowButton);
  f->FExtraFunctionMainWindowButton.SetActiveWhilePressed(true);
  ctl.Activate(0, 0);
  EXPECT_TRUE(RunCycle(ctl, target).blackoutOn);
  EXPECT_FALSE(RunCycle(ctl, target).blackoutOn);
  ctl.DeActivateWithTest(0, 0);
  TCycleResult dropped = RunCycle(ctl, target);
  EXPECT_FALSE(dropped.blackoutOff);
  EXPECT_FALSE(ctl.InExecutionList(f));
  EXPECT_TRUE(RunCycle(ctl, target).blackoutOff);
  EXPECT_FALSE(RunCycle(ctl, target).blackoutOff);
}

TEST_F(ControllerTest, FreezeButtonsSendFreezeOffOnReleaseAllOnlyWhenTheyRan) {
  TMessageRecorder messages;
  auto ctl = Make(1, 1, 2);
  for (int i = 0; i < 2; ++i) {
    TExtraFunction *f = ctl.GetExtraFunction(0, i);
    f->SetFunctionType(tefMainWindowButton);
    f->FExtraFunctionMainWindowButton.SetMainWindowButtonType(efmbtFreeze);
  }
  ctl.Activate(0, 1);
  RunCycle(ctl, target);
  ctl.ReleaseAll();
  EXPECT_EQ(messages.Messages(), (std::vector<std::pair<int, int64_t>>{{1125, 1}, {1125, 0}}));
}

TEST_F(ControllerTest, ResizingTwoPagesKeepsTheFirstCellsOfEachPageAndGrowsBack) {
  auto ctl = Make(2, 4, 4);
  for (int p = 0; p < 2; ++p)
    for (int i = 0; i < 16; ++i)
      ctl.GetExtraFunction(p, i)->SetName(QStringLiteral("%1.%2").arg(p).arg(i));
  TExtraFunction *dropped = ctl.GetExtraFunction(0, 12);
  MakeManualValues(*dropped, {{1, 1}});
  ctl.Activate(0, 12);
  ctl.SetColCount(3);
  ctl.SetRowCount(3);
  ASSERT_TRUE(ctl.UpdateSize());
  ASSERT_EQ(ctl.Count(), 18);
  EXPECT_TRUE(ctl.ExecutionListSnapshot().empty());
  EXPECT_EQ(ctl.GetName(0, 8), QStringLiteral("0.8"));
  EXPECT_EQ(ctl.Item(9)->FName, QStringLiteral("1.0"));
  ctl.SetColCount(4);
  ctl.SetRowCount(4);
  ASSERT_TRUE(ctl.UpdateSize());
  ASSERT_EQ(ctl.Count(), 32);
  for (int p = 0; p < 2; ++p) {
    EXPECT_EQ(ctl.GetName(p, 8), QStringLiteral("%1.8").arg(p));
    for (int i = 9; i < 16; ++i) {
      EXPECT_TRUE(ctl.GetName(p, i).isEmpty());
      EXPECT_EQ(ctl.GetExtraFunction(p, i)->FFunctionType, tefOff);
    }
  }
}

TEST_F(ControllerTest, PagesCompareWithoutCaseAndAGridIsCapped) {
  auto ctl = Make(1, 2, 2);
  EXPECT_TRUE(ctl.PageAdd(QStringLiteral("Two"), false));
  EXPECT_FALSE(ctl.PageAdd(QStringLiteral("TWO"), false));
  EXPECT_FALSE(ctl.PageRename(QStringLiteral("Page 1"), QStringLiteral("two")));
  EXPECT_EQ(ctl.Count(), 8);
  ctl.SetColCount(1000);
  ctl.SetRowCount(1000);
  EXPECT_FALSE(ctl.UpdateSize());
  EXPECT_EQ(ctl.Count(), 8);
  EXPECT_EQ(ctl.ColCount(), 2);
  ctl.PageDelete(0);
  EXPECT_EQ(ctl.GetPageCount(), 1);
  EXPECT_EQ(ctl.Count(), 4);
  EXPECT_EQ(ctl.PageGetName(0), QStringLiteral("Two"));
}

TEST_F(ControllerTest, PageStatusOfATwoByTwoPage) {
  auto ctl = Make(1, 2, 2);
  TExtraFunction *f = ctl.GetExtraFunction(0, 0);
  MakeManualValues(*f, {{1, 1}});
  f->SetName(QStringLiteral("Say \"hi\"\\"));
  f->SetUIColor(0x00030201);
  ctl.Activate(0, 0);
  RunCycle(ctl, target);
  QStringList lines;
  ctl.GetPageStatus(0, lines);
  EXPECT_EQ(lines, (QStringList{
                       QStringLiteral("{\"column_count\":\"2\""),
                       QStringLiteral("\"row_count\":\"2\""),
                       QStringLiteral("\"items\":[{\"name\": \"Say \\\"hi\\\"\\\\\", \"color\": "
                                      "{\"r\":\"1\",\"g\":\"2\",\"b\":\"3\"}, \"active\": \"true\"},"
                                      "{\"name\": \"\"},{\"name\": \"\"},{\"name\": \"\"}]}"),
                   }));
  // Joined as the web server joins them, the lines are one JSON object.
  const QByteArray joined = ("{\"data\":[" + lines.join(QLatin1Char(',')) + "]}").toUtf8();
  QJsonParseError error;
  QJsonDocument::fromJson(joined, &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << joined.constData();
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  QProcess jq;
  jq.start(QStringLiteral("jq"), {QStringLiteral("-e"), QStringLiteral(".data[0].items[0].name")});
  if (jq.waitForStarted(3000)) {
    jq.write(joined);
    jq.closeWriteChannel();
    jq.waitForFinished(5000);
    EXPECT_EQ(jq.exitCode(), 0);
    EXPECT_EQ(jq.readAllStandardOutput().trimmed(), QByteArray(R"("Say \"hi\"\\")"));
  }
  QStringList names;
  ctl.PageRename(QStringLiteral("Page 1"), QStringLiteral("A\"B"));
  ctl.GetPageNames(names);
  EXPECT_EQ(names, QStringList{QStringLiteral("{\"name\": \"A\\\"B\"}")});
}

TEST_F(ControllerTest, RepeatedPageNamesAreDroppedWithTheirCells) {
  auto ctl = Make(1, 1, 1);
  TXMLDocument doc = GetNewXMLDocument();
  ReadKorvaneXMLText(doc, R"(<extraFunctionsCues columnCount="2" rowCount="1">
      <pages><page name="A" onlyOne="true"/><page name="a" onlyOne="false"/></pages>
      <extraFunction functionType="5" name="c0"/><extraFunction functionType="5" name="c1"/>
      <extraFunction functionType="5" name="c2"/><extraFunction functionType="5" name="c3"/>
    </extraFunctionsCues>)");
  ctl.Define(DocumentElement(doc));
  EXPECT_EQ(ctl.GetPageCount(), 1);
  EXPECT_TRUE(ctl.PageGetIsOnlyOne(0));
  EXPECT_EQ(ctl.Count(), 2);
  EXPECT_EQ(ctl.GetName(0, 1), QStringLiteral("c1"));
  EXPECT_FALSE(ctl.DefineWarnings.isEmpty());
}

TEST_F(ControllerTest, RunningStateIsSavedAndRestartedWithoutActiveWhilePressedFunctions) {
  auto ctl = Make(1, 1, 3);
  for (int i = 0; i < 3; ++i)
    MakeManualValues(*ctl.GetExtraFunction(0, i), {{1, 255}});
  ctl.GetExtraFunction(0, 1)->SetActiveWhilePressed(true);
  ctl.ActivateWithDimmer(0, 2, 128);
  ctl.Activate(0, 1);
  ctl.Activate(0, 0);
  TXMLDocument doc = GetNewXMLDocument();
  TXMLNode node = doc->append_child("extraFunctionsCues");
  ctl.getXML(node);
  EXPECT_EQ(QString::fromUtf8(KorvaneXMLText(doc)).count(QLatin1String("<pos ")), 2);
  auto loaded = Make(1, 1, 1);
  loaded.Define(node);
  const auto list = loaded.ExecutionListSnapshot();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], loaded.GetExtraFunction(0, 2));
  EXPECT_EQ(list[0]->FDimmerLevel, 128);
  EXPECT_EQ(list[1], loaded.GetExtraFunction(0, 0));
}

TEST_F(ControllerTest, BadSectionsKeepWhatIsHeldOrTakeTheDefaults) {
  auto ctl = Make(1, 1, 2);
  ctl.GetExtraFunction(0, 0)->SetName(QStringLiteral("held"));
  TXMLDocument doc = GetNewXMLDocument();
  ReadKorvaneXMLText(doc, R"(<extraFunctionsCues columnCount="1000" rowCount="1000"/>)");
  EXPECT_THROW(ctl.Define(DocumentElement(doc)), EXMLError);
  EXPECT_EQ(ctl.GetName(0, 0), QStringLiteral("held"));

  ReadKorvaneXMLText(doc, R"(<extraFunctionsCues columnCount="3" rowCount="1">
      <extraFunction name="no kind"/>
      <extraFunction functionType="15" name="kind 15"/>
      <extraFunction functionType="1" name="ok"/>
      <inUse><pos id="2" dimmer="999"/><pos id="7" dimmer="10"/><pos id="-1" dimmer="10"/></inUse>
    </extraFunctionsCues>)");
  ctl.Define(DocumentElement(doc));
  EXPECT_EQ(ctl.GetPageCount(), 1);
  EXPECT_EQ(ctl.PageGetName(0), QStringLiteral("Page 1"));
  EXPECT_EQ(ctl.GetExtraFunction(0, 0)->FFunctionType, tefOff);
  EXPECT_EQ(ctl.GetExtraFunction(0, 1)->FFunctionType, tefOff);
  EXPECT_EQ(ctl.DefineWarnings.size(), 2);
  EXPECT_TRUE(ctl.DefineWarnings[1].contains(QLatin1String("\"extraFunctionsCues\", cell 1")));
  const auto list = ctl.ExecutionListSnapshot();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->FDimmerLevel, 255);
}

TEST_F(ControllerTest, PasteIsAllOrNothingAndCopyRoundTrips) {
  auto ctl = Make(1, 1, 2);
  TExtraFunction *f = ctl.GetExtraFunction(0, 0);
  MakeManualValues(*f, {{1, 33}});
  f->SetName(QStringLiteral("Copy me"));
  ctl.CopyToClipboard(0, 0);
  EXPECT_TRUE(ctl.PasteFromClipboard(0, 1));
  EXPECT_EQ(ctl.GetName(0, 1), QStringLiteral("Copy me"));
  QString error;
  EXPECT_FALSE(ctl.PasteText(0, 1, QStringLiteral("<root/>"), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(ctl.GetName(0, 1), QStringLiteral("Copy me"));
}

TEST_F(ControllerTest, AssignMakesAStorageCopyThatRunsEveryCell) {
  TExtraFunctionController scene;  // a scene's functions: storage only
  EXPECT_EQ(scene.GetPageCount(), 1);
  EXPECT_EQ(scene.Count(), 0);
  auto source = Make(1, 1, 2);
  MakeManualValues(*source.GetExtraFunction(0, 0), {{1, 200}});
  source.GetExtraFunction(0, 1)->SetFunctionType(tefAction);
  scene.Assign(source);
  EXPECT_EQ(scene.Count(), 2);
  TExtraFunctionController edit(false, 1, 0, 1, context, &actions);
  edit.Assign(scene);
  target.ResetChannels();
  bool on = false, off = false;
  edit.Execute(target, 0, false, on, off, false, false);
  EXPECT_EQ(target.channels[1], 200);
  EXPECT_TRUE(actions.Actions.empty());  // action texts of edit controllers are dropped
}

} // namespace

namespace {

// A scene's stored functions (the parameterless controller) are read from and written into the
// scene's "extraFunctions" node and read again unchanged, the scene-list kind included.
TEST(StorageController, ASceneListReadsAndWritesItsNodeUnchanged) {
  TExtraFunctionState state;
  const char *xml = R"(<extraFunctions columnCount="1" rowCount="2"><pages><page name="Page 1" onlyOne="false"/></pages>)"
                    R"(<extraFunction functionType="11" name="L"><extraFunctionSceneList sceneListName="Set" onActivate="3"/></extraFunction>)"
                    R"(<extraFunction functionType="5" name="A"><extraExternalAction action="CB01" value="9"/></extraFunction>)"
                    R"(</extraFunctions>)";
  TXMLDocument in = GetNewXMLDocument();
  ReadKorvaneXMLText(in, xml);
  TExtraFunctionController scene;
  scene.Define(DocumentElement(in));
  ASSERT_EQ(scene.Count(), 2);
  TXMLDocument out = GetNewXMLDocument();
  scene.getXML(out->append_child("extraFunctions"));
  const QByteArray text = KorvaneXMLText(out);
  // Written whole: the attributes the node lacked with the values they were read as.
  EXPECT_TRUE(text.contains(R"(<extraFunctionSceneList sceneListName="Set" onActivate="3" onActivateWhenRunning="2" )"
                            R"(extraFunctionIndex="-1" step="1" activeWhilePressed="false" />)"))
      << text.constData();
  EXPECT_FALSE(text.contains("inUse"));
  TExtraFunctionController again;
  again.Define(DocumentElement(out));
  TXMLDocument twice = GetNewXMLDocument();
  again.getXML(twice->append_child("extraFunctions"));
  EXPECT_EQ(KorvaneXMLText(twice), text);
}

TEST(StorageController, OnlyOtherCellsPlayingANamedSceneListAreCommandTargets) {
  TExtraFunctionState state;
  // Cells by index: a player, a player without list, a player from a step, a Go+ command, an
  // action, and the function being edited (a player itself); then a player on a second page.
  const char *xml = R"(<extraFunctions columnCount="3" rowCount="2"><pages><page name="P1" onlyOne="false"/>)"
                    R"(<page name="P2" onlyOne="false"/></pages>)"
                    R"(<extraFunction functionType="11" name="Intro"><extraFunctionSceneList sceneListName="Intro" onActivate="0"/></extraFunction>)"
                    R"(<extraFunction functionType="11" name="Nameless"><extraFunctionSceneList sceneListName="" onActivate="0"/></extraFunction>)"
                    R"(<extraFunction functionType="11" name="From step"><extraFunctionSceneList sceneListName="Outro" onActivate="7"/></extraFunction>)"
                    R"(<extraFunction functionType="11" name="Go"><extraFunctionSceneList sceneListName="Intro" onActivate="1"/></extraFunction>)"
                    R"(<extraFunction functionType="5" name="Act"><extraExternalAction action="CB01" value="9"/></extraFunction>)"
                    R"(<extraFunction functionType="11" name="Self"><extraFunctionSceneList sceneListName="Own" onActivate="0"/></extraFunction>)"
                    R"(<extraFunction functionType="11" name="Page two"><extraFunctionSceneList sceneListName="Two" onActivate="42"/></extraFunction>)"
                    R"(<extraFunction functionType="11" name="Page two B"><extraFunctionSceneList sceneListName="Two" onActivate="0"/></extraFunction>)"
                    R"(</extraFunctions>)";
  TXMLDocument in = GetNewXMLDocument();
  ReadKorvaneXMLText(in, xml);
  TExtraFunctionController grid;
  grid.Define(DocumentElement(in));
  ASSERT_EQ(grid.Count(), 12);
  std::vector<std::pair<QString, int>> list{{QStringLiteral("stale"), 99}};
  grid.GetListExecuteSceneList(list, grid.Item(5));
  EXPECT_EQ(list, (std::vector<std::pair<QString, int>>{{"Intro", 0}, {"From step", 2}, {"Page two B", 7}}));
  // Without an edited function every player is listed.
  grid.GetListExecuteSceneList(list, nullptr);
  EXPECT_EQ(list.size(), 4u);
}

} // namespace

// The output cycle takes no lock of the controller: it runs while the user-interface thread
// holds the controller for an edit, and the list it walks is a copy published whole.
class CycleWithoutLock : public ControllerTest {};

TEST_F(CycleWithoutLock, ACycleRunsToItsEndWhileAnEditHoldsTheController) {
  auto ctl = Make(1, 1, 2);
  MakeManualValues(*ctl.GetExtraFunction(0, 0), {{1, 200}});
  ctl.Activate(0, 0);
  bool cycled = false;
  bool solo = true;
  // The edit holds the controller's lock; the cycle runs on its own thread meanwhile and is
  // waited for inside the edit: a cycle that took the lock would never end.
  ctl.Edit([&] {
    std::thread tick([&] {
      ctl.ExecuteLive();
      solo = ctl.HasSolo();
      RunCycle(ctl, target);
      cycled = true;
    });
    tick.join();
  });
  EXPECT_TRUE(cycled);
  EXPECT_FALSE(solo);
  EXPECT_EQ(target.channels[1], 200);
}

TEST_F(CycleWithoutLock, AFunctionTheCycleEndsIsGoneForTheInterfaceAndStartsAgainOnThePress) {
  auto ctl = Make(1, 1, 2);
  TExtraFunction *f = ctl.GetExtraFunction(0, 0);
  MakeManualValues(*f, {{1, 200}});
  f->SetActiveWhilePressed(true);
  ctl.Activate(0, 0);
  RunCycle(ctl, target);
  ctl.DeActivateWithTest(0, 0);
  // The cycle that ends it only marks it; every reader of the list takes it as gone.
  RunCycle(ctl, target);
  EXPECT_TRUE(f->LeftRunList());
  EXPECT_FALSE(ctl.InExecutionList(f));
  EXPECT_TRUE(ctl.ExecutionListSnapshot().empty());
  EXPECT_EQ(RunCycle(ctl, target).blackoutOn, false);
  EXPECT_EQ(target.channels[1], -1);
  // Pressed again, it joins the list once and plays.
  ctl.Activate(0, 0);
  EXPECT_FALSE(f->LeftRunList());
  EXPECT_EQ(ctl.ExecutionListSnapshot(), std::vector<TExtraFunction *>{f});
  RunCycle(ctl, target);
  EXPECT_EQ(target.channels[1], 200);
}

// Changes the list from inside a cycle (the action event is raised while the cycle walks its
// copy), as the user-interface thread may at any moment.
class TChangeDuringCycle final : public IExtraFunctionActionEvent {
public:
  TExtraFunctionController *Controller = nullptr;
  size_t RetiredInside = 0;
  void OnActionEvent(const QString &, uint8_t) override {
    if (!Controller || RetiredInside > 0)
      return;
    Controller->Activate(0, 1);
    Controller->Activate(0, 2);
    RetiredInside = Controller->RetiredRunLists();
  }
};

TEST_F(CycleWithoutLock, ACopyTheCycleMayStillReadIsFreedOnlyAfterTheCycle) {
  TChangeDuringCycle change;
  TExtraFunctionController ctl(true, 1, 1, 3, context, &change);
  change.Controller = &ctl;
  ctl.GetExtraFunction(0, 0)->SetFunctionType(tefAction);
  MakeManualValues(*ctl.GetExtraFunction(0, 1), {{1, 101}});
  MakeManualValues(*ctl.GetExtraFunction(0, 2), {{10, 102}});
  ctl.Activate(0, 0);
  EXPECT_EQ(ctl.RetiredRunLists(), 0u);
  RunCycle(ctl, target);
  // Both older copies were kept while the cycle was inside; the cycle walked its own to the end
  // and saw neither new function.
  EXPECT_EQ(change.RetiredInside, 2u);
  EXPECT_EQ(target.channels[1], -1);
  EXPECT_EQ(target.channels[10], -1);
  // With no cycle inside they are freed; the next cycle plays the new list.
  EXPECT_EQ(ctl.RetiredRunLists(), 0u);
  RunCycle(ctl, target);
  EXPECT_EQ(target.channels[1], 101);
  EXPECT_EQ(target.channels[10], 102);
}

TEST_F(CycleWithoutLock, PressesAndReleasesWhileCyclesRunLeaveTheListConsistent) {
  auto ctl = Make(1, 2, 4);
  for (int i = 0; i < 8; ++i) {
    MakeManualValues(*ctl.GetExtraFunction(0, i), {{1 + i, 10 + i}});
    ctl.GetExtraFunction(0, i)->SetActiveWhilePressed(true);
  }
  // The ticks run on a thread of their own: the controller learns it from the guard.
  TTestPause pause;
  ctl.SetStructuralGuard(pause.Guard());
  std::atomic<bool> stop{false};
  std::atomic<int> cycles{0};
  std::thread tick([&] {
    TProcessOutput out;
    while (!stop.load()) {
      const bool ran = pause.Tick([&] {
        RunCycle(ctl, out);
        ctl.ExecuteLive();
        (void)ctl.HasSolo();
      });
      if (ran)
        cycles.fetch_add(1);
    }
  });
  for (int round = 0; round < 2000; ++round) {
    const int i = round % 8;
    if ((round / 8) % 2 == 0)
      ctl.Activate(0, i);
    else
      ctl.DeActivateWithTest(0, i);
  }
  // The cycles have seen the last release before the check.
  const int seen = cycles.load();
  WaitUntil([&] { return cycles.load() >= seen + 3; }, std::chrono::seconds(30), "three cycles after the last release");
  stop = true;
  tick.join();
  // Each function is in the list at most once, whatever crossed.
  std::vector<TExtraFunction *> running = ctl.ExecutionListSnapshot();
  std::sort(running.begin(), running.end());
  EXPECT_EQ(std::adjacent_find(running.begin(), running.end()), running.end());
  // Pressed and released with a cycle between (a press released before any cycle ran the
  // function starts it all the same), every function ends.
  for (int i = 0; i < 8; ++i)
    ctl.Activate(0, i);
  RunCycle(ctl, target);
  for (int i = 0; i < 8; ++i)
    ctl.DeActivateWithTest(0, i);
  RunCycle(ctl, target);
  RunCycle(ctl, target);
  EXPECT_TRUE(ctl.ExecutionListSnapshot().empty());
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(target.channels[static_cast<size_t>(1 + i)], -1) << i;
  // Pressed once more, each plays exactly once in the list.
  for (int i = 0; i < 8; ++i)
    ctl.Activate(0, i);
  EXPECT_EQ(ctl.ExecutionListSnapshot().size(), 8u);
  RunCycle(ctl, target);
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(target.channels[static_cast<size_t>(1 + i)], 10 + i) << i;
}

// While ticks may run a controller, presses and releases reach the run state through the cycle:
// the user-interface thread never writes it. What the queue gives is what applying at once gives.
class RunStateQueue : public ControllerTest {
protected:
  // Two controllers of the same cells: one applies at once (no ticks), one queues for the cycle.
  struct TPair {
    std::unique_ptr<TExtraFunctionController> atOnce, queued;
  };
  TPair MakePair(int rows, int cols, const std::function<void(TExtraFunction &, int)> &setUp) {
    TPair pair{std::make_unique<TExtraFunctionController>(true, 1, rows, cols, context, &actions),
               std::make_unique<TExtraFunctionController>(true, 1, rows, cols, context, &actions)};
    pair.queued->SetStructuralGuard(pause.Guard());
    for (auto *c : {pair.atOnce.get(), pair.queued.get()})
      for (int k = 0; k < c->Count(); ++k)
        setUp(*c->Item(k), k);
    return pair;
  }
  TTestPause pause;
  TProcessOutput queuedTarget;
};

struct QueueCase {
  const char *name;
  int fadeOut;
  bool activeWhilePressed;
  // P press, R release, T toggle, V/v on/off by value, D on with dimmer 128, K/k key down/up,
  // A release all, G release the page, C an output cycle
  const char *steps;
};

class RunStateQueueCases : public RunStateQueue, public ::testing::WithParamInterface<QueueCase> {};

TEST_P(RunStateQueueCases, TheCycleEndsWhereApplyingAtOnceEnds) {
  const QueueCase &c = GetParam();
  TPair pair = MakePair(1, 2, [&](TExtraFunction &f, int k) {
    MakeManualValues(f, {{1 + k, 200}});
    f.SetFadeOut(c.fadeOut);
    f.SetActiveWhilePressed(c.activeWhilePressed);
  });
  int cycle = 0;
  for (const char *s = c.steps; *s; ++s) {
    for (auto *ctl : {pair.atOnce.get(), pair.queued.get()}) {
      const int i = s[1] == '1' ? 1 : 0;
      switch (*s) {
      case 'P': ctl->Activate(0, i); break;
      case 'R': ctl->DeActivateWithTest(0, i); break;
      case 'T': ctl->Toggle(0, i); break;
      case 'V': ctl->ActivateByValue(0, i); break;
      case 'v': ctl->DeActivateByValue(0, i); break;
      case 'D': ctl->ActivateWithDimmer(0, i, 128); break;
      case 'K': ctl->KeyboardIsPressed(0, i, true); break;
      case 'k': ctl->KeyboardIsPressed(0, i, false); break;
      case 'A': ctl->ReleaseAll(); break;
      case 'G': ctl->ReleasePage(0); break;
      case 'C': RunCycle(*ctl, ctl == pair.atOnce.get() ? target : queuedTarget); break;
      default: break;
      }
      // What runs is known to the user-interface thread at once, queued or not.
      EXPECT_EQ(ctl->ExecutionListSnapshot().size(), pair.atOnce->ExecutionListSnapshot().size())
          << "step " << (s - c.steps);
    }
    if (*s != 'C')
      continue;
    ++cycle;
    EXPECT_EQ(pair.queued->QueuedRunCommands(), 0u) << "cycle " << cycle;
    for (int ch : {1, 2})
      EXPECT_EQ(queuedTarget.channels[static_cast<size_t>(ch)], target.channels[static_cast<size_t>(ch)])
          << "cycle " << cycle << ", channel " << ch;
    for (int i : {0, 1})
      EXPECT_EQ(Running(*pair.queued, 0, i), Running(*pair.atOnce, 0, i)) << "cycle " << cycle << ", cell " << i;
  }
  EXPECT_GT(cycle, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, RunStateQueueCases,
    ::testing::Values(
        QueueCase{"ToggleAcrossCycles", 0, false, "PCRCPCRCC"},
        QueueCase{"PressAndReleaseWithinOnePeriod", 0, true, "PRCCPCRCC"},
        QueueCase{"PressReleasePressWithinOnePeriod", 0, true, "PRPCCC"},
        QueueCase{"FadeOutAndASecondPressDuringIt", 4, true, "PCCRCPCCCCCC"},
        QueueCase{"TurnedOffByValueTwiceKeepsItsFadeOut", 4, false, "VCCvCvCCCCC"},
        QueueCase{"DimmerLevelAndItsRelease", 2, false, "DCCD1CvCCC"},
        QueueCase{"KeysAndTwoCells", 0, false, "KP1CkCKR1CkCCC"},
        QueueCase{"ReleaseAllWithQueuedPresses", 3, false, "PCP1ACCPGCC"},
        QueueCase{"ManyChangesBetweenCycles", 2, true, "PRPRPRP1R1P1CCRCCCC"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(RunStateQueue, APressWaitsForTheCycleWhileTheInterfaceCountsItRunning) {
  TPair pair = MakePair(1, 1, [](TExtraFunction &f, int) {
    MakeManualValues(f, {{1, 200}});
    f.SetActiveWhilePressed(true);
  });
  TExtraFunctionController &ctl = *pair.queued;
  TExtraFunction *f = ctl.Item(0);
  ctl.Activate(0, 0);
  EXPECT_EQ(ctl.QueuedRunCommands(), 1u);
  // The cycle has not taken it yet.
  EXPECT_TRUE(f->StartPending());
  EXPECT_FALSE(f->FInListForExecuting);
  EXPECT_TRUE(ctl.InExecutionList(f));
  EXPECT_FALSE(Running(ctl, 0, 0));
  RunCycle(ctl, target);
  EXPECT_EQ(ctl.QueuedRunCommands(), 0u);
  EXPECT_EQ(target.channels[1], 200);
  EXPECT_TRUE(Running(ctl, 0, 0));
  // The release leaves the fade state as the cycle set it until the next cycle takes it.
  ctl.DeActivateWithTest(0, 0);
  EXPECT_EQ(f->FExecutionState, esNormal);
  EXPECT_FALSE(f->FCanRemoveFromExecutionList);
  RunCycle(ctl, target);
  EXPECT_EQ(target.channels[1], -1);
  EXPECT_FALSE(ctl.InExecutionList(f));
  EXPECT_FALSE(Running(ctl, 0, 0));
  EXPECT_EQ(pause.Held.load(), 0);
}

// Pressed and released before any cycle ran it, a function that runs only while pressed ends on
// its first cycle without playing, whether the change applied at once or went through the queue.
TEST_F(RunStateQueue, APressReleasedBeforeAnyCycleEndsWithoutPlaying) {
  for (int fadeOut : {0, 3}) {
    TPair pair = MakePair(1, 1, [&](TExtraFunction &f, int) {
      MakeManualValues(f, {{1, 200}});
      f.SetFadeOut(fadeOut);
      f.SetActiveWhilePressed(true);
    });
    for (auto *ctl : {pair.atOnce.get(), pair.queued.get()}) {
      const char *mode = ctl == pair.atOnce.get() ? "at once" : "queued";
      ctl->Activate(0, 0);
      ctl->DeActivateWithTest(0, 0);
      for (int k = 0; k < 3; ++k) {
        RunCycle(*ctl, target);
        EXPECT_EQ(target.channels[1], -1) << mode << ", fade-out " << fadeOut << ", cycle " << k;
      }
      EXPECT_FALSE(ctl->InExecutionList(ctl->Item(0))) << mode << ", fade-out " << fadeOut;
      // The next press plays as usual.
      ctl->Activate(0, 0);
      RunCycle(*ctl, target);
      EXPECT_EQ(target.channels[1], 200) << mode << ", fade-out " << fadeOut;
    }
  }
}

// More changes than the queue holds between two cycles (ticks held, or a frozen output): the
// guard takes the queue and the change, in order, and nothing is lost.
TEST_F(RunStateQueue, AFullQueueAppliesInsideTheGuardInOrder) {
  TPair pair = MakePair(2, 4, [](TExtraFunction &f, int k) { MakeManualValues(f, {{1 + k, 10 + k}}); });
  const int rounds = static_cast<int>(TExtraFunctionController::RUN_QUEUE_SIZE) + 300;
  for (auto *ctl : {pair.atOnce.get(), pair.queued.get()})
    for (int round = 0; round < rounds; ++round)
      ctl->Toggle(0, (round * 3) % 8);
  EXPECT_GT(pause.Held.load(), 0);
  RunCycle(*pair.atOnce, target);
  RunCycle(*pair.queued, queuedTarget);
  EXPECT_EQ(pair.queued->QueuedRunCommands(), 0u);
  for (int k = 0; k < 8; ++k)
    EXPECT_EQ(queuedTarget.channels[static_cast<size_t>(1 + k)], target.channels[static_cast<size_t>(1 + k)]) << k;
  EXPECT_EQ(pair.queued->ExecutionListSnapshot().size(), pair.atOnce->ExecutionListSnapshot().size());
}

// A frozen output runs no source, so the cycle cannot be the one to end the freeze: the release
// of a freeze button posts it at once, and once only.
TEST_F(RunStateQueue, AFreezeEndsAtItsReleaseWithoutACycle) {
  TMessageRecorder messages;
  TPair pair = MakePair(1, 1, [](TExtraFunction &f, int) {
    f.SetFunctionType(tefMainWindowButton);
    f.FExtraFunctionMainWindowButton.SetMainWindowButtonType(efmbtFreeze);
    f.FExtraFunctionMainWindowButton.SetActiveWhilePressed(true);
  });
  TExtraFunctionController &ctl = *pair.queued;
  ctl.Activate(0, 0);
  RunCycle(ctl, target);
  ctl.DeActivateWithTest(0, 0);
  EXPECT_EQ(messages.Messages(), (std::vector<std::pair<int, int64_t>>{{1125, 1}, {1125, 0}}));
  RunCycle(ctl, target);
  RunCycle(ctl, target);
  EXPECT_FALSE(ctl.InExecutionList(ctl.Item(0)));
  EXPECT_EQ(messages.Messages().size(), 2u);
}
