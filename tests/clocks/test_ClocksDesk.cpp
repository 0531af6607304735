// Desk-level cases of the show clocks: the real main window offscreen on a fake local clock, a
// scheduler rule recalling its scene onto the wire, the last scheduled scene at load, the
// sections kept through a save, the buttons and the time-code window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "bindings/MIDIBackendFake.h"
#include "clocks/LocalClock.h"
#include "mainwindow/MainClocks.h"
#include "clocks/classMTCController.h"
#include "clocks/classScheduler.h"
#include "clocks/frTimeCode.h"
#include "clocks/frChooseCues.h"
#include "clocks/frScheduler.h"
#include "clocks/frSchedulerEdit.h"
#include "scenes/frSceneChoose.h"
#include "ui/sButton.h"
#include "ui/sCheckBox.h"
#include "ui/sComboBox.h"
#include "ui/sRadioButton.h"
#include <QTreeWidget>
#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "drivers/DriversTestUtil.h"
#include "engine/OutputPipeline.h"
#include "engine/ShowFile.h"
#include "ledfx/engine/SuperFastEffectTypes.h"
#include "ui/DMXMainWindowButtons.h"
#include "mainwindow/frMain.h"
#include "model/DMXPublic.h"
#include "platform/MainMessages.h"
#include "remote/classTonwell.h"
#include "timelines/TimelineController.h"
#include "timelines/frTimeline.h"
#include "common/WaitUntil.h"

namespace {

// The number index fills both %1 markers, because QString::arg replaces each occurrence of the
// lowest marker, and value then fills %2. Scene(1, 200) is thus named S1, has stateIndex 1 and
// sets Dim_1 to 200.
QString Scene(int index, int value) {
  return QStringLiteral(R"(<state uicolor="0" image="" name="S%1" stageIndex="0" stateIndex="%1" timerDelay="0" )"
                        R"(superfastLEDMode="-1" triggered="False" superfastLEDConfig="">)"
                        R"(<valuesManualDeviceKeyValueList><values><item deviceName="Dim_1" paramId="11" active="1" )"
                        R"(value="%2"/></values></valuesManualDeviceKeyValueList><wizards/><wizardMaster/><padsConfig/>)"
                        R"(</state>)")
      .arg(index)
      .arg(value);
}

// Dim_1 is a one-channel dimmer on channel 1, dark in scene 0 and at 200 in scene 1, so channel 1
// tells which scene is on the wire. The scheduler element is written even for empty rules, because
// several tests find its opening tag to insert their own sections before it. That tag must
// therefore occur once in the text.
QString ClockShow(const QString &rules, const QString &rootAttributes = {}) {
  const QString devices =
      QStringLiteral(R"(<devices><device name="Dim_1" StartChannel="1" ChannelCount="1" DimmerAvailable="True" )"
                     R"(DimmerChannel="1"/></devices>)");
  const QString states = "<states>" + Scene(0, 0) + Scene(1, 200) + "</states>";
  return DeskShowXml(devices + states + "<scheduler>" + rules + "</scheduler>", rootAttributes);
}

// The markers are filled by number, not by their place in the text, so the arguments go hour,
// minute, index, type, parameter although %3 comes first. Rule(12, 0, 1) gives Hour 12, Minute 0,
// SceneIndex 1 and RuleType 0. The cue and cloud-remote targets stay at page 0, index 0, which is
// where RemotesShow puts its functions.
QString Rule(int hour, int minute, int index, int type = 0, const QString &parameter = {}) {
  return QStringLiteral(R"(<rule ScenePage="0" SceneIndex="%3" CuePage="0" CueIndex="0" CloudRemoteIndex="0" )"
                        R"(Day="-1" Hour="%1" Minute="%2" Month="-1" WeekDay="-1" RuleType="%4" RuleParameter="%5"/>)")
      .arg(hour)
      .arg(minute)
      .arg(index)
      .arg(type)
      .arg(parameter);
}

// Cue 0 of page 0 sets channel 5 to 77, cloud-remote button 0 channel 6 to 66, the scene list
// "Main" plays scene 1 (Dim_1 at 200); the rules follow.
QString RemotesShow(const QString &rules) {
  // The two-argument form of arg fills %1 and %2 in one pass, so a percent sign inside the first
  // function's XML could not be taken for a marker.
  const QString sections =
      QStringLiteral("<extraFunctionsCues columnCount=\"4\" rowCount=\"4\"><pages><page name=\"Page 1\" "
                     "onlyOne=\"false\"/></pages>%1</extraFunctionsCues>"
                     "<extraFunctionsCloudRemote columnCount=\"8\" rowCount=\"5\"><pages><page name=\"Page 1\" "
                     "onlyOne=\"false\"/></pages>%2</extraFunctionsCloudRemote>"
                     "<scenesLists><list name=\"Main\" midiid=\"0\" mididata1=\"0\"><scene stopTime=\"0\" "
                     "fadeIn=\"0\" fadeOut=\"0\" fadeType=\"1\" tc=\"-1\" notes=\"\"><items><item pageIndex=\"0\" "
                     "sceneIndex=\"1\"/></items></scene></list></scenesLists>")
          .arg(DeskManualValuesFunction(QStringLiteral("Cue"), 5, 77),
               DeskManualValuesFunction(QStringLiteral("Remote"), 6, 66));
  // Recall at load is switched off so that channel 1 starts dark and a later 200 can be put down
  // to a rule.
  QString show = ClockShow(rules, QStringLiteral("activateLastScheduledSceneWhenLoad=\"false\""));
  // The replacement text ends with the tag it replaces, so the sections land just ahead of the
  // scheduler and the rules stay in place.
  show.replace(QStringLiteral("<scheduler>"), sections + QStringLiteral("<scheduler>"));
  return show;
}

}  // namespace

// Every kind of rule acts at its minute as the operator's own click would: cues, the cloud
// remote's buttons, the scene-list window and the Release button, each seen on the wire.
TEST(ClocksDesk, CueRemoteSceneListAndReleaseRulesActOnTheWireAtTheirMinute) {
  // A row holds the rule to fire and the full expected state after it, not just what changed. The
  // values carry over from row to row: the scene list's 200 on channel 1 stands through both off
  // rows until type 7 clears it. Moving or inserting a row means reworking the rows below it.
  struct TStep {
    const char *what;
    int type;
    const char *parameter;
    int dimmer, cue, remote;  // channels 1, 5 and 6 afterwards
  } steps[] = {
      {"cue on", 4, "", 0, 77, 0},
      {"cloud remote on", 8, "", 0, 77, 66},
      {"scene list, named without regard to case", 6, "main", 200, 77, 66},
      {"cue off", 5, "", 200, 0, 66},
      {"cloud remote off", 9, "", 200, 0, 0},
      {"scene list off", 7, "", 0, 0, 0},
      {"a list that does not exist", 6, "Gone", 0, 0, 0},
      {"cue on again", 4, "", 0, 77, 0},
      {"cloud remote on again", 8, "", 0, 77, 66},
      {"scene list again", 6, "Main", 200, 77, 66},
      {"release all", 10, "", 0, 0, 0},
  };
  // Row i becomes the rule for 12:i, so the eleven rows fill 12:00 to 12:10 with one rule a
  // minute.
  QString rules;
  for (int i = 0; i < static_cast<int>(std::size(steps)); ++i)
    rules += Rule(12, i, 0, steps[i].type, QLatin1String(steps[i].parameter));
  // Starting at half past the minute puts each 60-second advance in the middle of the next one:
  // 12:00:30, then 12:01:30, and so on, well away from the minute boundary.
  TFakeLocalClock clock(QDateTime(QDate(2026, 1, 5), QTime(11, 59, 30)));
  TDeskOptions options;
  options.LocalClock = &clock;
  TDeskHarness desk(options);
  desk.OpenShowXml(RemotesShow(rules));
  TfrmMain &main = desk.Main();
  TScheduler &scheduler = *main.Clocks->Scheduler;
  // If a rule were dropped at load, the rows and minutes would no longer line up, so the test
  // stops here.
  ASSERT_EQ(scheduler.Count(), static_cast<int>(std::size(steps)));
  desk.Tick(5);
  // Nothing has fired at 11:59, so channels 1 to 6 must read zero before the first row.
  EXPECT_EQ(desk.Channels(0, 6), (std::vector<int>{0, 0, 0, 0, 0, 0}));
  for (const TStep &step : steps) {
    // The clock moves first, then the scheduler's timer handler is called by hand to look at the
    // new time, then the output gets ticks to carry the change to the wire. In the third pass it
    // is 12:02:30 and the rule of 12:02 brings in the scene list.
    clock.AdvanceSeconds(60);
    scheduler.OnTimerTimer();
    desk.Tick(10);
    EXPECT_EQ(desk.Channel(0, 1), step.dimmer) << step.what;
    EXPECT_EQ(desk.Channel(0, 5), step.cue) << step.what;
    EXPECT_EQ(desk.Channel(0, 6), step.remote) << step.what;
  }
  EXPECT_TRUE(main.frmSceneList->isVisible()) << "a scene-list rule shows the window";
}

// The bindings of MIDI 1 and the time code listen to the same device: a note presses its cue and
// quarter frames position a timeline in time-code mode, in one run.
TEST(ClocksDesk, BindingsAndTimeCodeShareOneMIDIDevice) {
  // The fake must outlive the desk, whose backend holds a reference to it. Locals are destroyed in
  // reverse order, so it is declared first.
  TFakeMIDIBackend fake;
  fake.SetInputNames({QStringLiteral("Keys")});
  fake.SetOutputNames({QStringLiteral("Keys")});
  TDeskOptions options;
  // MIDI input 1 and the time-code input carry the same number, which makes both users ask for the
  // one device named above.
  options.Config = QuietDeskConfig(QStringLiteral("MIDIInput=\"1\" MIDIOutput=\"1\" MIDIInputMTC=\"1\""));
  // The factory gives away ownership of a forwarding wrapper and keeps the fake itself with the
  // test, which still needs it to count open inputs and inject messages.
  options.MIDIBackend = [&fake] { return std::unique_ptr<IMIDIBackend>(std::make_unique<TForwardingMIDIBackend>(fake)); };
  TDeskHarness desk(options);
  // Note 36 holds cue 3 (channel 6 at 66); the timeline brings scene 1 (Dim_1 at 200) in at
  // full from frame 25, one second.
  QString levels;
  // Two characters describe one frame, so the 50 frames make a string of 100 characters. The count
  // has to agree with framecount in the timeline below.
  for (int i = 0; i < 50; ++i)
    levels += i < 25 ? QStringLiteral("00") : QStringLiteral("64");
  // The three functions of type 0 take up indexes 0 to 2, so that the manual-value cue gets index
  // 3, the one the MIDI binding names. The binding's data 144 is 0x90, a note-on on the first MIDI
  // channel, and data1 36 is the note, matching the message injected later.
  const QString sections =
      QStringLiteral("<extraFunctionsCues columnCount=\"4\" rowCount=\"4\"><pages><page name=\"Page 1\" "
                     "onlyOne=\"false\"/></pages><extraFunction functionType=\"0\"/><extraFunction functionType=\"0\"/>"
                     "<extraFunction functionType=\"0\"/>"
                     "<extraFunction functionType=\"1\" name=\"Cue 3\" activeWhilePressed=\"true\">"
                     "<extraFunctionManualValue><macro macroname=\"\"><items><item channel=\"6\" value=\"66\"/>"
                     "</items></macro></extraFunctionManualValue></extraFunction></extraFunctionsCues>"
                     "<midiinputactions name=\"keys\"><mididmxlist><item data=\"144\" data1=\"36\" data2=\"0\" "
                     "page=\"0\" index=\"3\" type=\"2\" shift=\"false\" usedata2=\"false\"/></mididmxlist>"
                     "</midiinputactions>"
                     "<timelines><timeline name=\"TC\" tag=\"\" audiofile=\"\" framecount=\"50\" "
                     "forcemasterbpm=\"false\" bpm=\"120\" bpmdiv=\"1\" midiid=\"0\" mididata1=\"0\">"
                     "<track pageIndex=\"0\" sceneIndex=\"1\" frames=\"%1\"/></timeline></timelines>")
          .arg(levels);
  QString show = ClockShow(QString(), QStringLiteral("activateLastScheduledSceneWhenLoad=\"false\""));
  show.replace(QStringLiteral("<scheduler>"), sections + QStringLiteral("<scheduler>"));
  desk.OpenShowXml(show);
  TfrmMain &main = desk.Main();
  ASSERT_EQ(fake.OpenInputs(0), 1) << "one port for the device";
  ASSERT_TRUE(main.Clocks->MTC->InputOpen());
  // Scene 0 holds Dim_1 at 0, so a later 200 on channel 1 has to come from the timeline.
  main.ClickStateId(0);
  // Time code is switched on at the main window before the timeline window is put in time-code
  // mode, and playing starts last, so the injected frames find the whole chain ready.
  QTest::mouseClick(main.findChild<QAbstractButton *>(QStringLiteral("btTC")), Qt::LeftButton);
  ASSERT_TRUE(main.Clocks->MTC->Enabled());
  // The menu action comes before the timeline window is dereferenced on the next line.
  main.findChild<QAction *>(QStringLiteral("mnuTimeline"))->trigger();
  TfrmTimeline &window = *main.frmTimeline;
  QTest::mouseClick(window.btTimecode, Qt::LeftButton);
  ASSERT_TRUE(window.btTimecode->isChecked());
  main.PlayTimelineById(0);

  // 00:00:01:05 at 25 frames a second, then the note.
  ASSERT_TRUE(fake.Inject(0, {{0xF1, 0x05}, {0xF1, 0x10}, {0xF1, 0x21}, {0xF1, 0x30}, {0xF1, 0x40}, {0xF1, 0x50},
                              {0xF1, 0x60}, {0xF1, 0x72}, {0x90, 36, 127}}));
  // The injected messages take effect through the event loop, so one pass proves nothing. The loop
  // repeats until both channels are right or 30 seconds have gone.
  WaitUntil(
      [&] {
        // Each round first delivers pending events, then lets the player take up the time-code
        // position, then sends an output cycle, so a change can travel from input to wire within
        // one round.
        desk.ProcessEvents(5);
        window.Controller().OnTimerPlayerTimer();
        desk.Tick();
        return desk.Channel(0, 6) == 66 && desk.Channel(0, 1) == 200;
      },
      std::chrono::seconds(30), "the note and the time code to reach the wire");
  EXPECT_EQ(desk.Channel(0, 6), 66) << "the note presses cue 3";
  // In a quarter frame the high half of the data byte is the piece number and the low half its
  // value. Pieces 0 and 1 give frame 5, pieces 2 and 3 give second 1, and the 2 in piece 7 selects
  // 25 frames a second. That is 1 * 25 + 5 = 30, past frame 25 where the track comes up.
  EXPECT_EQ(desk.Channel(0, 1), 200) << "the time code puts the timeline at frame 30; position "
                                     << window.Controller().PlayingPosition() << ", time-code mode "
                                     << window.Controller().TimecodeMode() << ", timeline "
                                     << (window.Controller().CurrentTimeline() != nullptr) << ", rate " << main.Clocks->MTC->FrameRate();
}

// The time-code window's "Select a scene" buttons open the scene picker; a window closed without
// choosing keeps the show's start scene.
TEST(ClocksDesk, TheStartSceneSurvivesTheTimecodeWindow) {
  TDeskHarness desk;
  QString show = ClockShow(QString());
  // The start scene is set and active while the end scene is -1 and inactive, so a loss of the
  // start values cannot pass for the original settings.
  show.replace(QStringLiteral("<scheduler>"),
               QStringLiteral("<timecodeconfig startScenePage=\"0\" startSceneIndex=\"1\" startSceneActive=\"true\" "
                              "endScenePage=\"-1\" endSceneIndex=\"-1\" endSceneActive=\"false\" "
                              "startReleaseAll=\"false\" endStopSceneList=\"true\" endStopTimeline=\"false\" "
                              "endReconnectMidi=\"false\" midiCommandMidiId=\"146\"/><scheduler>"));
  desk.OpenShowXml(show);
  TfrmMain &main = desk.Main();
  QString before, after;
  bool enabled = true;
  // The callback has to be registered before the menu action that opens the window. It fills the
  // locals by reference, and the checks after the trigger read them.
  whenShown<TfrmTimeCode>([&](TfrmTimeCode *w) {
    before = w->lbScene1->text();
    enabled = w->btChoose1->isEnabled() && w->btChoose2->isEnabled();
    after = w->lbScene1->text();
    // The window is left with OK, not Cancel, so the checks below cover settings that the window
    // has accepted.
    QTest::mouseClick(w->btOk, Qt::LeftButton);
  });
  main.findChild<QAction *>(QStringLiteral("mnuTimecode"))->trigger();
  EXPECT_TRUE(enabled);
  EXPECT_FALSE(before.isEmpty());
  EXPECT_EQ(after, before);
  const TTimecodeConfig &config = main.Clocks->MTC->TimecodeConfig();
  EXPECT_EQ(config.StartScenePage, 0);
  EXPECT_EQ(config.StartSceneIndex, 1);
  EXPECT_TRUE(config.StartSceneActive);
}

// The first timer call at 11:59 must change nothing, and the second in the rule's minute must
// recall scene 1. The rest walks the on and off state through the button, the posted message and
// the button again.
TEST(ClocksDesk, ARuleForTheNextMinuteRecallsItsSceneOnTheWire) {
  TFakeLocalClock clock(QDateTime(QDate(2026, 1, 5), QTime(11, 59, 30)));
  TDeskOptions options;
  options.LocalClock = &clock;
  TDeskHarness desk(options);
  // Without this attribute the load could itself recall scene 1, the last scheduled one, and the
  // rule would have nothing left to show.
  desk.OpenShowXml(ClockShow(Rule(12, 0, 1), QStringLiteral("activateLastScheduledSceneWhenLoad=\"false\"")));
  TfrmMain &main = desk.Main();
  ASSERT_TRUE(main.Clocks && main.Clocks->Scheduler);
  TScheduler &scheduler = *main.Clocks->Scheduler;
  EXPECT_TRUE(scheduler.Enabled());
  EXPECT_TRUE(scheduler.Running());
  EXPECT_EQ(scheduler.Count(), 1);
  desk.Tick(30);
  EXPECT_EQ(desk.Channel(0, 1), 0);
  scheduler.OnTimerTimer();  // the clock's tick, still 11:59
  desk.Tick(5);
  // Running the timer before the rule's minute must leave scene 0 selected.
  EXPECT_EQ(main.SelectedSceneIndex, 0);
  // From 11:59:30 this reaches 12:00:05, inside the rule's minute.
  clock.AdvanceSeconds(35);
  scheduler.OnTimerTimer();
  // The selection changes within the timer call itself, whereas the channel needs output cycles,
  // hence the ticks before the next check.
  EXPECT_EQ(main.SelectedSceneIndex, 1);
  desk.Tick(40);
  EXPECT_EQ(desk.Channel(0, 1), 200);

  // The scheduler button switches it off; a rule of the next minute then does nothing.
  auto *button = main.findChild<QAbstractButton *>(QStringLiteral("btScheduler"));
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->isChecked());
  // A show with rules shows the button in the status row.
  main.RefreshInterfacesPanel();
  // In Qt, isHidden looks at the widget's own state, while isVisible would also depend on its
  // parents being shown.
  EXPECT_FALSE(button->isHidden());
  button->click();
  // The scheduler, the button and the global flag hold the same state separately, so a toggle has
  // to move the three together.
  EXPECT_FALSE(scheduler.Enabled());
  EXPECT_FALSE(button->isChecked());
  EXPECT_FALSE(MainWindowButtonScheduler);
  // Message 1126 toggles it back.
  PostMainMessage(WM_USER_SCHEDULER_TOGGLE, 0, 0);
  // The message is posted, not handled on the spot, so events must run before the result can be
  // seen.
  desk.ProcessEvents();
  EXPECT_TRUE(scheduler.Enabled());
  EXPECT_TRUE(button->isChecked());
  // Off and on again by the button: the button stays down with the scheduler enabled.
  button->click();
  button->click();
  EXPECT_TRUE(scheduler.Enabled());
  EXPECT_TRUE(button->isChecked());
  EXPECT_TRUE(MainWindowButtonScheduler);
}

// At 21:00 the rule for 20:30 is already past, and the show does not switch the recall off, so
// loading alone must select scene 1 with no timer call.
TEST(ClocksDesk, AnOpenedShowRecallsItsLastScheduledScene) {
  TFakeLocalClock clock(QDateTime(QDate(2026, 1, 5), QTime(21, 0)));
  TDeskOptions options;
  options.LocalClock = &clock;
  TDeskHarness desk(options);
  desk.OpenShowXml(ClockShow(Rule(20, 30, 1)));
  EXPECT_EQ(desk.Main().SelectedSceneIndex, 1);
  // A recall made by loading is not an edit and must not leave the show marked as changed.
  EXPECT_FALSE(desk.Main().ShowFile->Modified);
  desk.Tick(40);
  EXPECT_EQ(desk.Channel(0, 1), 200);
  // A later timeline rule is the most recent occurrence: nothing is recalled.
  desk.OpenShowXml(ClockShow(Rule(20, 30, 1) + Rule(20, 45, 0, 1, QStringLiteral("T"))), QStringLiteral("b.show"));
  // At 21:00 the type 1 rule of 20:45 is nearer than the scene rule of 20:30. Looking for the
  // latest scene rule alone would wrongly give scene 1 here.
  EXPECT_EQ(desk.Main().SelectedSceneIndex, 0);
}

TEST(ClocksDesk, SectionsAndSwitchesSurviveASave) {
  TFakeLocalClock clock(QDateTime(QDate(2026, 1, 5), QTime(9, 0)));
  TDeskOptions options;
  options.LocalClock = &clock;
  TDeskHarness desk(options);
  // The MIDI id 144 differs from the 146 that a new show gets at the end of this test, so reading
  // 144 proves that it came from the file.
  const QString timecode = QStringLiteral(
      R"(<timecodeconfig startScenePage="0" startSceneIndex="1" startSceneActive="true" endScenePage="-1" )"
      R"(endSceneIndex="-1" endSceneActive="false" startReleaseAll="false" endStopSceneList="true" )"
      R"(endStopTimeline="false" endReconnectMidi="false" midiCommandMidiId="144"/>)");
  // The second rule has hour -1, which has to come through the save as it is, and the disabled
  // scheduler differs from a new show's enabled one.
  QString show = ClockShow(Rule(20, 30, 1) + Rule(-1, 15, 0, 3), QStringLiteral("schedulerEnabled=\"false\""));
  show.replace(QStringLiteral("<scheduler>"), timecode + QStringLiteral("<scheduler>"));
  const QString file = desk.OpenShowXml(show);
  TfrmMain &main = desk.Main();
  EXPECT_FALSE(main.Clocks->Scheduler->Enabled());
  EXPECT_EQ(main.Clocks->MTC->TimecodeConfig().MIDICommandMIDIID, 144);
  // Nothing has been edited since the load, so the flag is set by hand before saving.
  main.ShowFile->Modified = true;
  ASSERT_TRUE(desk.Save());
  const QByteArray first = DeskReadFile(file);
  EXPECT_TRUE(first.contains("schedulerEnabled=\"false\""));
  const QByteArray scheduler = DeskSection(first, "scheduler");
  const QByteArray timecodeSaved = DeskSection(first, "timecodeconfig");
  EXPECT_TRUE(scheduler.contains("Hour=\"-1\" Minute=\"15\"")) << scheduler.constData();
  // A section without children is written as one empty element.
  EXPECT_TRUE(first.contains("<timecodeconfig startScenePage=\"0\" startSceneIndex=\"1\" startSceneActive=\"true\""));
  EXPECT_TRUE(first.contains("endReconnectMidi=\"false\" midiCommandMidiId=\"144\""));
  // The file is reopened so that the second save works from what the first one wrote. Comparing
  // two saves shows that writing and reading agree, which the hand-written input could not, as its
  // layout may differ from the writer's.
  ASSERT_TRUE(desk.OpenShow(file));
  main.ShowFile->Modified = true;
  ASSERT_TRUE(desk.Save());
  const QByteArray second = DeskReadFile(file);
  EXPECT_EQ(DeskSection(second, "scheduler"), scheduler);
  EXPECT_EQ(DeskSection(second, "timecodeconfig"), timecodeSaved);
  EXPECT_EQ(second, first) << "the second save writes the same file";

  // A new show: no rules, the scheduler on, time code settings back to their defaults.
  ASSERT_TRUE(desk.NewShow());
  // These checks follow a show with two rules, a disabled scheduler and id 144, so a value left
  // over from it would show up.
  EXPECT_EQ(main.Clocks->Scheduler->Count(), 0);
  EXPECT_TRUE(main.Clocks->Scheduler->Enabled());
  EXPECT_EQ(main.Clocks->MTC->TimecodeConfig().MIDICommandMIDIID, 146);
  EXPECT_FALSE(main.Clocks->MTC->Enabled());
}

TEST(ClocksDesk, TimecodeButtonFollowsAndTheWindowWarnsOfASharedInput) {
  TDeskHarness desk;
  desk.OpenShowXml(QStringLiteral("<devices/>"));
  TfrmMain &main = desk.Main();
  auto *tc = main.findChild<QAbstractButton *>(QStringLiteral("btTC"));
  ASSERT_NE(tc, nullptr);
  // The button and the posted message are two ways to the same switch. The click turns time code
  // on, the message turns it off, and the button must follow both.
  tc->click();
  EXPECT_TRUE(main.Clocks->MTC->Enabled());
  EXPECT_TRUE(tc->isChecked());
  PostMainMessage(WM_USER_TIMECODE_TOGGLE, 0, 0);
  desk.ProcessEvents();
  EXPECT_FALSE(main.Clocks->MTC->Enabled());
  EXPECT_FALSE(tc->isChecked());

  // These inputs are globals shared with other tests in the process, so their values are kept here
  // and put back at the end.
  const int32_t saved1 = wpMIDIInput1, savedMTC = wpMIDIInputMTC;
  wpMIDIInput1 = 1;
  wpMIDIInputMTC = 1;
  bool alert = false, alertAfterOff = true, ran = false;
  // The hook receives the window and plays the operator. The flag ran starts false, so a hook that
  // is not called fails the test instead of leaving the other results unexplained.
  main.Options.RunTimecodeWindow = [&](TfrmTimeCode &w) {
    ran = true;
    alert = !w.lbAlert->isHidden();
    w.ckOnEndStopTimeline->click();
    // The shared input is undone by moving the time-code input to 0 while MIDI input 1 stays at 1.
    // UpdateAlert is then called so that the label reflects the new pair.
    wpMIDIInputMTC = 0;
    w.UpdateAlert();
    alertAfterOff = !w.lbAlert->isHidden();
    w.accept();
  };
  auto *menu = main.findChild<QAction *>(QStringLiteral("mnuTimecode"));
  ASSERT_NE(menu, nullptr);
  menu->trigger();
  EXPECT_TRUE(ran);
  EXPECT_TRUE(alert);
  EXPECT_FALSE(alertAfterOff);
  EXPECT_TRUE(main.Clocks->MTC->TimecodeConfig().EndStopTimeline) << "the window edits the show's settings";
  wpMIDIInput1 = saved1;
  wpMIDIInputMTC = savedMTC;
}

// The beat detector sits in the audio companion's receiver and reaches the output cycle.
TEST(ClocksDesk, TonwellBeatReachesTheOutputCycle) {
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  ASSERT_TRUE(main.TonwellServer);
  std::array<uint8_t, 16> kick{};
  kick.fill(0);
  // The detector works on the rise from the previous packet, so an all-zero packet is sent first
  // to give it a known starting level.
  main.TonwellServer->ProcessDatagram(kick);
  // Four bands going from 0 to 60 make a rise of 240 together, the same step that sets the low
  // trigger in the next test.
  kick[0] = kick[1] = kick[2] = kick[3] = 60;
  main.TonwellServer->ProcessDatagram(kick);
  EXPECT_TRUE(main.OutputPipeline->Controls.TonwellBeat.load());
}

// The LED effects hear the same triggers: the desk's audio view carries the band levels with the
// detector's group flags and rises, which keep the last packet's word until the next one.
TEST(ClocksDesk, LedEffectsHearTheBandGroupTriggersAndRises) {
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  ASSERT_TRUE(main.TonwellServer);
  std::array<uint8_t, 16> levels{};
  // This silent packet sets the level from which the rises below are counted.
  main.TonwellServer->ProcessDatagram(levels);
  levels[0] = levels[1] = levels[2] = levels[3] = 60;  // low group rises by 240
  levels[6] = 10;                                      // mid rises by 10: no trigger
  main.TonwellServer->ProcessDatagram(levels);
  // The result is a copy taken at this moment, so it has to be read again after a later packet.
  TSuperFastAudio heard = ReadSuperFastAudio();
  EXPECT_EQ(heard.Frequencies[0], 60);
  EXPECT_TRUE(heard.Low);
  EXPECT_FALSE(heard.Mid);
  EXPECT_FALSE(heard.High);
  // The rise is the sum over the group's bands: 4 * (60 - 0) = 240. Band 6 alone gives the middle
  // group its 10, and the high group stays at 0.
  EXPECT_EQ(heard.DeltaLow, 240);
  EXPECT_EQ(heard.DeltaMid, 10);
  EXPECT_EQ(heard.DeltaHigh, 0);
  EXPECT_EQ(ReadSuperFastAudio().Low, true) << "between packets the trigger stays";

  levels.fill(0);
  main.TonwellServer->ProcessDatagram(levels);
  // Going back to silence gives signed falls, 0 - 240 and 0 - 10, and a fall does not set the
  // trigger.
  heard = ReadSuperFastAudio();
  EXPECT_FALSE(heard.Low);
  EXPECT_EQ(heard.DeltaLow, -240);
  EXPECT_EQ(heard.DeltaMid, -10);
}

// The rule editor of the scheduler window, as the operator fills it: minute 12:mm of every day,
// the kind's radio button and its target picked through `pick` (which answers the picker).
static void ClocksDeskMakeRule(TfrmScheduler *window, int minute, TsRadioButton *TfrmSchedulerEdit::*kind,
                               std::function<void()> pick) {
  // The editor's callback is registered first because the click on Add in the last line opens the
  // editor. The values are captured by copy, so the callback does not depend on this function's
  // arguments.
  whenShown<TfrmSchedulerEdit>([minute, kind, pick](TfrmSchedulerEdit *editor) {
    // Index 13 ends up as Hour 12 in the saved rule, one entry further on, while the minute list
    // has no such shift: index 1 is saved as Minute 1.
    editor->cbHour->setCurrentIndex(13);  // 12NOON
    editor->cbMinute->setCurrentIndex(minute);
    // The kind is chosen before the target, since the same choose button leads to the scene picker
    // for one kind and to the cue picker for the other.
    QTest::mouseClick(editor->*kind, Qt::LeftButton);
    // This call does not pick yet. It registers the answer to the picker, so it must come before
    // the click that opens it.
    pick();
    QTest::mouseClick(editor->btChooseAnotherScene, Qt::LeftButton);
    QTest::mouseClick(editor->btOk, Qt::LeftButton);
    // An editor still open after OK is cancelled so that control returns to the scheduler window.
    // The missing rule then shows in the row check.
    if (editor->isVisible())
      editor->btCancel->click();
  });
  // Add is pressed with no row selected, so the second rule starts from the same state as the
  // first.
  window->lstRules->clearSelection();
  QTest::mouseClick(window->btAdd, Qt::LeftButton);
}

// Action > Scheduler opens the scheduler window; a scene rule and a cue rule made there for the
// coming minutes act on the wire, and the show saves the rules and the enabled state as the
// window left them.
TEST(ClocksDesk, RulesMadeInTheSchedulerWindowActOnTheWireAndAreSaved) {
  TFakeLocalClock clock(QDateTime(QDate(2026, 1, 5), QTime(11, 59, 30)));
  TDeskOptions options;
  options.LocalClock = &clock;
  TDeskHarness desk(options);
  const QString path = desk.OpenShowXml(RemotesShow(QString()));
  TfrmMain &main = desk.Main();
  TScheduler &scheduler = *main.Clocks->Scheduler;
  ASSERT_EQ(scheduler.Count(), 0);
  QAction *menu = main.findChild<QAction *>(QStringLiteral("mnuScheduler"));
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->isEnabled());

  bool opened = false;
  QStringList rows;
  // Three windows are nested here: scheduler, editor and picker. Each callback is registered
  // before the click that opens its window, and the menu trigger below sets the chain going.
  whenShown<TfrmScheduler>([&](TfrmScheduler *window) {
    opened = true;
    ClocksDeskMakeRule(window, 0, &TfrmSchedulerEdit::rbScenes, [] {
      whenShown<TfrmSceneChoose>([](TfrmSceneChoose *picker) {
        picker->ClickPosition(1);
        QTest::mouseClick(picker->btOk, Qt::LeftButton);
      });
    });
    ClocksDeskMakeRule(window, 1, &TfrmSchedulerEdit::rbActivateCue, [] {
      whenShown<TfrmChooseCues>([](TfrmChooseCues *picker) {
        QTest::mouseClick(picker->btOk, Qt::LeftButton);  // cue 0 of page 0, selected on opening
      });
    });
    // The descriptions are collected while the window is still open and compared after it has
    // closed.
    for (int i = 0; i < window->lstRules->topLevelItemCount(); ++i)
      rows << window->lstRules->topLevelItem(i)->text(6);
    window->ckEnabled->setChecked(true);
    QTest::mouseClick(window->btOk, Qt::LeftButton);
  });
  menu->trigger();
  ASSERT_TRUE(opened);
  EXPECT_EQ(rows, (QStringList{"Scenes: [1 S] - S1", "Activate cue: (0/0) Cue"}));
  ASSERT_EQ(scheduler.Count(), 2);
  EXPECT_TRUE(scheduler.Enabled());
  EXPECT_TRUE(main.ShowFile->Modified);
  EXPECT_FALSE(main.pnlScheduler->isHidden()) << "the scheduler panel shows while rules exist";
  EXPECT_EQ(TfrmMain::PanelColor(main.pnlScheduler), QColor(Qt::green)) << "enabled";

  desk.Tick(5);
  EXPECT_EQ(desk.Channel(0, 1), 0);
  clock.AdvanceSeconds(60);  // 12:00:30
  scheduler.OnTimerTimer();
  desk.Tick(10);
  EXPECT_EQ(desk.Channel(0, 1), 200);
  // The cue rule belongs to 12:01, so at 12:00:30 channel 5 must still be 0 while the scene is
  // already out.
  EXPECT_EQ(desk.Channel(0, 5), 0);
  clock.AdvanceSeconds(60);  // 12:01:30
  scheduler.OnTimerTimer();
  desk.Tick(10);
  EXPECT_EQ(desk.Channel(0, 5), 77);

  // The flag is not set by hand here, because closing the window with OK has already marked the
  // show as modified.
  ASSERT_TRUE(desk.Save());
  QByteArray saved = DeskReadFile(path);
  EXPECT_TRUE(saved.contains("schedulerEnabled=\"true\"")) << saved.constData();
  const QByteArray rules = DeskSection(saved, "scheduler");
  EXPECT_TRUE(rules.contains("SceneIndex=\"1\" CuePage=\"0\" CueIndex=\"0\"")) << rules.constData();
  // RuleType 4 is the number the table of the first test uses for switching a cue on, so the radio
  // button and the file agree on it.
  EXPECT_TRUE(rules.contains("Hour=\"12\" Minute=\"1\" Month=\"-1\" WeekDay=\"-1\" RuleType=\"4\"")) << rules.constData();

  // Switched off in the window, the show says so.
  whenShown<TfrmScheduler>([](TfrmScheduler *window) {
    window->ckEnabled->setChecked(false);
    QTest::mouseClick(window->btOk, Qt::LeftButton);
  });
  // The window is opened through the status panel this time, a second way in besides the menu, and
  // the callback above is already waiting for it.
  QTest::mouseClick(main.pnlScheduler, Qt::LeftButton);
  EXPECT_FALSE(scheduler.Enabled());
  ASSERT_TRUE(desk.Save());
  saved = DeskReadFile(path);
  EXPECT_TRUE(saved.contains("schedulerEnabled=\"false\"")) << saved.constData();
}
