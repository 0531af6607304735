// Desk-level cases of the kinds that play scenes and change the scene: the real main window
// offscreen, a show opened, ticks run, the ArtDmx bytes on loopback and the saved file.
#include <gtest/gtest.h>

#include <QPushButton>

#include "common/ChildProcesses.h"
#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "extrafunctions/frChooseSceneListStep.h"
#include "extrafunctions/ExtraFunctionTestUtil.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "mainwindow/frMain.h"
#include "engine/ActionBuffer.h"
#include "scenes/classSceneListController.h"
#include "scenes/classState.h"
#include "timelines/frTimeline.h"

namespace {

QString Scene(int index, const QString &name, int fixture, int value) {
  return QStringLiteral(R"(<state uicolor="0" image="" name="%1" stageIndex="0" stateIndex="%2" timerDelay="0" )"
                        R"(superfastLEDMode="-1" triggered="False" superfastLEDConfig="">)"
                        R"(<valuesManualDeviceKeyValueList><values><item deviceName="Dim_%3" paramId="11" active="1" )"
                        R"(value="%4"/></values></valuesManualDeviceKeyValueList><wizards/><wizardMaster/><padsConfig/>)"
                        R"(</state>)")
      .arg(name)
      .arg(index)
      .arg(fixture)
      .arg(value);
}

// Two dimmers; scene A lights Dim_1 at 200, scene B Dim_2 at 100; the show starts on an empty
// scene button. Cue 0 plays A and B in a loop, three cycles each without a dip, and was saved
// running; cue 1 changes the main window's scene to B.
QString LoopShow() {
  QString devices = "<devices>";
  for (int i = 1; i <= 2; ++i)
    devices += QStringLiteral(R"(<device name="Dim_%1" StartChannel="%1" ChannelCount="1" DimmerAvailable="True" )"
                              R"(DimmerChannel="1"/>)")
                   .arg(i);
  devices += "</devices>";
  const QString states = "<states>" + Scene(0, "A", 1, 200) + Scene(1, "B", 2, 100) + "</states>";
  const QString cues = QStringLiteral(
      R"(<extraFunctionsCues columnCount="4" rowCount="4"><pages><page name="Page 1" onlyOne="false"/></pages>)"
      R"(<extraFunction functionType="2" name="Loop"><extraFunctionExecuteScene dimmer="100" fadeTime="0" loop="true">)"
      R"(<sceneList><sceneListItem pageIndex="0" sceneIndex="0" time="3"/><sceneListItem pageIndex="0" )"
      R"(sceneIndex="1" time="3"/></sceneList></extraFunctionExecuteScene></extraFunction>)"
      R"(<extraFunction functionType="10" name="To B"><extraFunctionEditDMXChangeScene page="0" scene="1"/>)"
      R"(</extraFunction><inUse><pos id="0" dimmer="255"/></inUse></extraFunctionsCues>)");
  return QStringLiteral(R"(<vandrel version="2021" activeState="15">)") + devices + states + cues +
         QStringLiteral("</vandrel>");
}


}  // namespace

// The loop's two scenes leave the desk in turn, three packets each, and the show re-saves
// unchanged.
TEST(ExtraFunctionSceneKindsDesk, ACueLoopingTwoScenesSendsThemInTurnAndReSavesUnchanged) {
  TDeskHarness desk;
  desk.OpenShowXml(LoopShow(), QStringLiteral("loop.show"));
  const auto levels = DeskChannels12During(desk, 14);
  ASSERT_GE(levels.size(), 12u);
  // From the first packet that carries scene A on: A, A, A, B, B, B, A, ...
  size_t first = 0;
  while (first < levels.size() && levels[first] != std::pair(200, 0))
    ++first;
  ASSERT_LE(first, 2u);
  for (size_t k = first; k < first + 9 && k < levels.size(); ++k) {
    const bool a = ((k - first) / 3) % 2 == 0;
    EXPECT_EQ(levels[k], a ? std::pair(200, 0) : std::pair(0, 100)) << "packet " << k;
  }

  ASSERT_TRUE(desk.Save());
  const QByteArray first_ = DeskReadFile(desk.Path(QStringLiteral("shows/loop.show")));
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  EXPECT_TRUE(WellFormed(first_));
  EXPECT_TRUE(first_.contains("<sceneListItem pageIndex=\"0\" sceneIndex=\"1\" time=\"3\" />"));
  ASSERT_TRUE(desk.OpenShow(desk.Path(QStringLiteral("shows/loop.show"))));
  desk.Tick(3);
  ASSERT_TRUE(desk.Save());
  EXPECT_EQ(DeskReadFile(desk.Path(QStringLiteral("shows/loop.show"))), first_);
}

// A change-scene cue makes the main window select scene B, whose level then leaves the desk from
// the edit path; releasing the cue changes nothing back.
TEST(ExtraFunctionSceneKindsDesk, AChangeSceneCueSelectsTheSceneOnTheMainWindow) {
  TDeskHarness desk;
  desk.OpenShowXml(LoopShow(), QStringLiteral("change.show"));
  TExtraFunctionController &cues = *desk.Main().CuesExtraFunctionController;
  cues.ReleaseAll();
  desk.Tick(2);
  cues.Activate(0, 1);
  desk.Tick(3);
  cues.DeActivateWithTest(0, 1);
  desk.Tick(3);
  ASSERT_NE(desk.Main().wSelectedState, nullptr);
  EXPECT_EQ(desk.Main().wSelectedState->stateIndex, 1);
  EXPECT_EQ(desk.Channel(0, 2), 100);
  EXPECT_EQ(desk.Channel(0, 1), 0);
}

// A timeline cue hands its text to the action queue once per press; the key timer's drain starts
// the timeline from the user-interface thread (the timeline window comes up).
TEST(ExtraFunctionSceneKindsDesk, ATimelineCueStartsTheTimelineThroughTheActionQueue) {
  TDeskHarness desk;
  desk.OpenShowXml(QStringLiteral(
      R"(<extraFunctionsCues columnCount="4" rowCount="4"><pages><page name="Page 1" onlyOne="false"/></pages>)"
      R"(<extraFunction functionType="14" name="Go"><extraFunctionTimeline functionId="1" timelineName="Intro" )"
      R"(timelineListName=""/></extraFunction></extraFunctionsCues>)"));
  TfrmMain &main = desk.Main();
  ASSERT_TRUE(main.frmTimeline);
  main.frmTimeline->hide();
  wpActionBuffer.clear();
  main.CuesExtraFunctionController->Activate(0, 0);
  desk.TickOutput(3);
  QString text;
  uint8_t value = 0;
  ASSERT_TRUE(wpActionBuffer.Pop(text, value));
  EXPECT_EQ(text, QStringLiteral("TIMELINE_STARTIntro"));
  EXPECT_TRUE(wpActionBuffer.Empty());
  ASSERT_TRUE(wpActionBuffer.Push(text, value));
  main.tmrKeyTimerTimer();
  EXPECT_TRUE(main.frmTimeline->isVisible());
}

// A cue playing the list "Main" (A, then B) and a cue that asks for its step chooser: the main
// window's timer opens the chooser within its period, and the step clicked goes on the wire.
TEST(ExtraFunctionSceneKindsDesk, TheStepChooserOpensFromTheMainWindowTimer) {
  TDeskHarness desk;
  QString show = LoopShow();
  show.replace(QStringLiteral("</vandrel>"),
               QStringLiteral(R"(<scenesLists><list name="Main" midiid="0" mididata1="0">)"
                              R"(<scene stopTime="0" fadeIn="0" fadeOut="0" fadeType="1" tc="-1" notes=""><items><item pageIndex="0" sceneIndex="0"/></items></scene>)"
                              R"(<scene stopTime="0" fadeIn="0" fadeOut="0" fadeType="1" tc="-1" notes=""><items><item pageIndex="0" sceneIndex="1"/></items></scene>)"
                              R"(</list></scenesLists></vandrel>)"));
  show.replace(QStringLiteral("<inUse>"),
               QStringLiteral(R"(<extraFunction functionType="11" name="List"><extraFunctionSceneList sceneListName="Main" )"
                              R"(onActivate="0" onActivateWhenRunning="0" extraFunctionIndex="-1" step="1" activeWhilePressed="false"/>)"
                              R"(</extraFunction><extraFunction functionType="11" name="Steps"><extraFunctionSceneList )"
                              R"(sceneListName="" onActivate="9" onActivateWhenRunning="2" extraFunctionIndex="2" step="1" )"
                              R"(activeWhilePressed="false"/></extraFunction><inUse>)"));
  desk.OpenShowXml(show, QStringLiteral("steps.show"));
  TExtraFunctionController &cues = *desk.Main().CuesExtraFunctionController;
  cues.ReleaseAll();
  cues.Activate(0, 2);
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 1), 200);
  EXPECT_EQ(cues.GetName(0, 2), QStringLiteral("List [1.2]"));
  int shown = 0;
  whenShown<TfrmChooseSceneListStep>([&](TfrmChooseSceneListStep *chooser) {
    ++shown;
    EXPECT_EQ(chooser->FList, QStringList({QStringLiteral("#1 A"), QStringLiteral("#2 B")}));
    chooser->Buttons()[1]->click();
  });
  cues.Activate(0, 3);
  cues.DeActivateWithTest(0, 3);
  desk.Tick(2);
  desk.ProcessEvents(300);
  EXPECT_EQ(shown, 1);
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 1), 0);
  EXPECT_EQ(desk.Channel(0, 2), 100);
}
