// Desk-level cases of the scene-list window: the real main window offscreen with a show holding
// a list and the window's options; the list played from the window's buttons onto the wire,
// stopped and refreshed by window messages, the options saved back byte for byte, renamed with
// their fixture, refused when broken, the fade-in handed to the LED panel, and the window's
// visibility, menu and caption.
#include <gtest/gtest.h>

#include "SceneListEditTestUtil.h"
#include "bindings/MIDIBackendFake.h"
#include "bindings/classAction.h"
#include "mainwindow/MainCommands.h"
#include "model/DMXPublic.h"
#include "model/ManualLevelQueue.h"
#include "bindings/frInputMidiLearn.h"
#include "clocks/LocalClock.h"
#include "mainwindow/MainClocks.h"
#include "clocks/classMTCController.h"
#include "clocks/classScheduler.h"
#include "common/DeskRemotes.h"
#include "remote/RemoteTestUtil.h"
#include "remote/classOS2L.h"
#include "common/DeskHarness.h"
#include "engine/ShowFile.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "ui/classButtonContainer.h"
#include "ui/sDialogs.h"
#include "engine/ConfigFile.h"
#include "engine/classSubDimmers.h"
#include "ledfx/engine/LEDSceneHandOver.h"
#include "scenes/SceneLEDApply.h"
#include "mainwindow/frMain.h"
#include "platform/MainMessages.h"
#include "scenes/classSceneListConfig.h"
#include "scenes/classSceneListController.h"
#include "scenes/classSceneLists.h"
#include "scenes/frSceneList.h"
#include "ui/language1.h"
#include "ui/sSpeedButton.h"
#include "ui/sSpinEdit.h"
#include "ui/sTrackBar.h"
#include "common/WaitUntil.h"

#include <QAbstractButton>
#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QListWidget>
#include <QPushButton>
#include <QTcpSocket>
#include <QTest>

namespace {

// Dimmers Dim_1 (channel 1) and Front (channel 2); scene 0 sets Dim_1 to 200 and
// carries an LED configuration, scene 1 sets channel 2 to 90; the list "Main" fades into scene 0
// over 2 cycles, then to scene 1.
QString WindowShow(const QString &config) {
  const QString devices =
      R"(<devices><device name="Dim_1" StartChannel="1" ChannelCount="1" DimmerAvailable="True" DimmerChannel="1" FixType="1"/>)"
      R"(<device name="Front" StartChannel="2" ChannelCount="1" DimmerAvailable="True" DimmerChannel="1" FixType="1"/></devices>)";
  const auto scene = [](int index, const char *name, const char *fixture, int value, const char *led) {
    return QStringLiteral(R"(<state uicolor="0" image="" name="%1" stageIndex="0" stateIndex="%2" timerDelay="0" )"
                          R"(superfastLEDMode="%3" triggered="False" superfastLEDConfig="%4">)"
                          R"(<valuesManualDeviceKeyValueList><values><item deviceName="%5" paramId="11" active="1" )"
                          R"(value="%6"/></values></valuesManualDeviceKeyValueList><wizards/><wizardMaster/><padsConfig/></state>)")
        .arg(QLatin1String(name))
        .arg(index)
        .arg(*led ? 0 : -1)
        .arg(QLatin1String(led), QLatin1String(fixture))
        .arg(value);
  };
  const QString states = "<states>" + scene(0, "Red", "Dim_1", 200, "&quot;deck1.effect=3&quot;") +
                         scene(1, "Front", "Front", 90, "") + "</states>";
  const QString lists =
      R"(<scenesLists><list name="Main" midiid="5" mididata1="2">)"
      R"(<scene stopTime="0" fadeIn="2" fadeOut="0" fadeType="1" tc="-1" notes=""><items><item pageIndex="0" sceneIndex="0"/></items></scene>)"
      R"(<scene stopTime="0" fadeIn="0" fadeOut="0" fadeType="1" tc="-1" notes=""><items><item pageIndex="0" sceneIndex="1"/></items></scene>)"
      R"(</list></scenesLists>)";
  return devices + states + lists + config;
}

// The options' element as saved (written without children, so it closes itself).
QByteArray ConfigElement(const QByteArray &file) {
  const qsizetype from = file.indexOf("<scenesListConfig ");
  const qsizetype to = from < 0 ? -1 : file.indexOf("/>", from);
  return to < 0 ? QByteArray() : file.mid(from, to + 2 - from);
}

const QString kStartOnEmptySceneButton = QStringLiteral("activeState=\"15\"");
const QString kConfig = QStringLiteral(
    R"(<scenesListConfig theaterMode="true" fixtureList="Dim_1,&quot;Front, left&quot;" faderInPage="4" fadeInToLed="true"/>)");

}  // namespace

TEST(SceneListWindowDesk, PlayedFromTheWindowStoppedAndRefreshedByMessages) {
  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(WindowShow(kConfig), kStartOnEmptySceneButton));
  TfrmMain &main = desk.Main();
  ASSERT_TRUE(main.frmSceneList);
  TfrmSceneList &window = *main.frmSceneList;
  EXPECT_EQ(&window.Player(), main.SceneListPlayer);
  // The opened show's lists are in the window.
  ASSERT_EQ(window.lstLists->count(), 1);
  EXPECT_EQ(window.lstLists->item(0)->text(), QStringLiteral("Main [2/5]"));
  window.RefreshSceneLists(QStringLiteral("Main"));
  window.lstListsClick();
  // Go+ from the window: the first step fades in over two cycles.
  window.btGoF->click();
  desk.Tick(4);
  EXPECT_EQ(desk.Channel(0, 1), 200);
  EXPECT_EQ(window.Cell(1, 1), QStringLiteral("100%"));
  // The next step is loaded by the interface thread's next-scene timer after the crossfade.
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.Cell(1, 2) == QStringLiteral("NEXT"); }, 5000));
  window.btGoF->click();
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 1), 0);
  EXPECT_EQ(desk.Channel(0, 2), 90);
  // Message 1049 clicks Stop: nothing of the list stays on the wire.
  PostMainMessage(1049, 0, 0);
  desk.ProcessEvents();
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 2), 0);
  EXPECT_EQ(window.SelectedList(), nullptr);
  EXPECT_EQ(window.pnlPlayerTime->text(), QStringLiteral("STOPPED"));
  // Message 11024 refreshes the window: a list added elsewhere appears.
  auto list = std::make_shared<TSceneList>();
  list->FName = QStringLiteral("Encore");
  main.SceneLists->Add(list);
  PostMainMessage(11024, 0, 0);
  desk.ProcessEvents();
  EXPECT_EQ(window.lstLists->count(), 2);
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}

TEST(SceneListWindowDesk, OptionsSaveBackRenameAndGiveTheLedPanelTheFadeIn) {
  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(WindowShow(kConfig), kStartOnEmptySceneButton));
  TfrmMain &main = desk.Main();
  TSceneListConfig &config = main.frmSceneList->SceneListConfig();
  EXPECT_TRUE(config.TheaterMode);
  EXPECT_EQ(config.FixtureList, (QStringList{QStringLiteral("Dim_1"), QStringLiteral("Front, left")}));
  const QString first = desk.Path(QStringLiteral("shows/first.show"));
  ASSERT_TRUE(desk.SaveAs(first));
  const QByteArray once = DeskReadFile(first);
  EXPECT_EQ(ConfigElement(once),
            QByteArray(R"(<scenesListConfig theaterMode="true" fixtureList="Dim_1,&quot;Front, left&quot;" )"
                       R"(faderInPage="4" fadeInToLed="true" />)"));
  ASSERT_TRUE(desk.OpenShow(first));
  const QString second = desk.Path(QStringLiteral("shows/second.show"));
  ASSERT_TRUE(desk.SaveAs(second));
  EXPECT_EQ(DeskReadFile(second), once);

  // With the fade-in option on, the step's fade-in (2 cycles) becomes the LED crossfade time.
  TfrmSceneList &window = *main.frmSceneList;
  window.RefreshSceneLists(QStringLiteral("Main"));
  window.lstListsClick();
  const int before = main.SceneLedApply->Applied.load();
  window.btGoF->click();
  desk.Tick(3);
  ASSERT_GT(main.SceneLedApply->Applied.load(), before);
  EXPECT_EQ(main.SceneLedApply->LastIndex.load(), 0);
  EXPECT_EQ(main.SceneLedApply->LastFadeIn.load(), 2);
  // Turned off in the options dialog, the next hand-over (step 1, fade-in 0) carries none.
  window.RunOptionsDialog = [](TSceneListConfig &c, const TDevices &) { c.FadeInToLed = false; };
  window.btOptions->click();
  window.btGoF->click();
  desk.Tick(3);
  EXPECT_EQ(main.SceneLedApply->LastIndex.load(), 1);
  EXPECT_EQ(main.SceneLedApply->LastFadeIn.load(), -1);

  // A fixture renamed in the show is renamed in the options and saved so.
  main.DeviceRenamed(QStringLiteral("DIM_1"), QStringLiteral("Stage"));
  EXPECT_EQ(config.FixtureList.first(), QStringLiteral("Stage"));
  ASSERT_TRUE(desk.Save());
  EXPECT_TRUE(ConfigElement(DeskReadFile(second)).contains("fixtureList=\"Stage,")) << ConfigElement(DeskReadFile(second)).toStdString();
  // A new show keeps the window's options.
  ASSERT_TRUE(desk.NewShow());
  EXPECT_EQ(config.FixtureList.first(), QStringLiteral("Stage"));
  EXPECT_EQ(main.frmSceneList->lstLists->count(), 0);
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}

TEST(SceneListWindowDesk, BrokenOptionsAreRefusedNamingSectionAndAttribute) {
  for (const char *bad : {R"(<scenesListConfig faderInPage="many"/>)", R"(<scenesListConfig theaterMode="maybe"/>)"}) {
    TDeskHarness desk;
    desk.OpenShowXml(DeskShowXml(WindowShow(QLatin1String(bad)), kStartOnEmptySceneButton));
    const QString errors = desk.Messages.errors.join('\n');
    EXPECT_TRUE(errors.contains(QLatin1String("scenesListConfig"))) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QLatin1String(QByteArray(bad).contains("faderInPage") ? "faderInPage" : "theaterMode")))
        << errors.toStdString();
  }
}

TEST(SceneListWindowDesk, MenuVisibilityConfigurationAndCaption) {
  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(WindowShow(kConfig), kStartOnEmptySceneButton));
  TfrmMain &main = desk.Main();
  TfrmSceneList &window = *main.frmSceneList;
  EXPECT_FALSE(window.isVisible());
  main.findChild<QAction *>(QStringLiteral("mnuSceneList"))->trigger();
  EXPECT_TRUE(window.isVisible());
  window.btTimecode->setChecked(true);
  window.btTimecodeClick();
  EXPECT_TRUE(window.pnlTimecode->isVisible());
  main.blackOutOn();
  EXPECT_EQ(window.windowTitle(), lSceneList + QStringLiteral(" [blackout]"));
  main.blackOutOff();
  EXPECT_EQ(window.windowTitle(), lSceneList);
  // The closed window is only hidden; the next run shows it again with Time Code down.
  desk.Restart();
  TfrmSceneList &again = *desk.Main().frmSceneList;
  EXPECT_TRUE(again.isVisible());
  EXPECT_TRUE(again.btTimecode->isChecked());
  EXPECT_TRUE(again.pnlTimecode->isVisible());
  desk.Main().findChild<QAction *>(QStringLiteral("mnuSceneList"))->trigger();
  EXPECT_FALSE(again.isVisible());
}

// Every control of the window has its command: with a list and a step selected in theater mode
// the fader panel, "Edit Scene", the page buttons and Mark time are enabled; "Save Scene" waits
// for a scene being edited.
TEST(SceneListWindowDesk, ControlsWithoutACommandAreDisabled) {
  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(WindowShow(kConfig), kStartOnEmptySceneButton));
  TfrmSceneList &window = *desk.Main().frmSceneList;
  window.show();
  desk.ProcessEvents();
  QListWidgetItem *item = window.lstLists->item(0);
  ASSERT_NE(item, nullptr);
  QTest::mouseClick(window.lstLists->viewport(), Qt::LeftButton, {}, window.lstLists->visualItemRect(item).center());
  ASSERT_NE(window.SelectedList(), nullptr);
  window.btTimecode->click();
  desk.ProcessEvents();
  scene_list_edit::ClickRow(window, 1);
  EXPECT_FALSE(window.btSaveScene->isEnabled()) << "no scene is being edited";
  EXPECT_TRUE(window.pnlFaders->isVisible());
  for (QWidget *w : std::initializer_list<QWidget *>{
           window.btEditScene, window.btPageUp, window.btPageDown, window.btMarkTime,
           window.btStop, window.btTimecode, window.btOptions, window.btGoF, window.btGoB, window.fadeSceneListMaster,
           window.btExportHTML, window.btEditGrid, window.btAddList, window.btMIDIID, window.btAddScene, window.btAddNextScene, window.btRemoveScene,
           window.btUp, window.btDown, window.btFade1, window.btFade2, window.btFade3, window.edFadeIn,
           window.edFadeOut, window.edStopTime, window.edTCHour, window.edTCMinute, window.edTCSecond,
           window.edTCMilisecond, window.btRemoveTC})
    EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
  // "Sequence" waits for a step of several scenes.
  EXPECT_FALSE(window.btSeq->isEnabled());
}

namespace {
// Panel 1 with one fader whose function stands for the fader role `role`.
QString RoleFaderPanel(int role) {
  return QStringLiteral("<freeForm0 freeFormName=\"Subs\" freeFormActive=\"true\" freeFormShowPagePanel=\"false\" "
                        "freeFormMIDIId=\"1\" freeFormSnapToGrid=\"false\" top=\"10\" left=\"20\" width=\"300\" "
                        "height=\"300\" eWidth=\"280\" eHeight=\"260\"><controls>"
                        "<extraFunctions columnCount=\"1\" rowCount=\"1\"><pages><page name=\"One\" onlyOne=\"false\"/>"
                        "</pages><extraFunction functionType=\"13\" name=\"Role\"><extraFunctionMastersSubs "
                        "masterSubs=\"%1\"/></extraFunction></extraFunctions>"
                        "<control left=\"10\" top=\"10\" width=\"45\" height=\"200\" tag=\"0\" MIDIFeedbackData=\"0\" "
                        "MIDIFeedbackData1=\"0\" MIDIFeedbackData2Off=\"0\" MIDIFeedbackData2On=\"0\" "
                        "MIDIFeedbackColorTable=\"0\" class=\"TFreeFormFaderEF\" extraFunctionIndex=\"0\" "
                        "executePage0=\"false\"/></controls></freeForm0>")
      .arg(role);
}

// Clicks along a fader, as an operator would, until it stands at `level`.
bool ClickToLevel(QWidget &fader, const ISubDimmer &levels, int level) {
  for (int y = 0; y < fader.height(); ++y) {
    QTest::mouseClick(&fader, Qt::LeftButton, {}, QPoint(fader.width() / 2, y));
    if (levels.GetLevel() == level)
      return true;
  }
  return false;
}

// The control registered for a role other than `except`, or null.
ISubDimmer *OtherControlOfRole(const TDimmersUIController &registry, TSubDimmersTypes role, const ISubDimmer *except) {
  for (int i = 0; i < registry.Count(); ++i)
    if (registry[i].SubDimmersType == role && registry[i].SubDimmer != except)
      return registry[i].SubDimmer;
  return nullptr;
}
}  // namespace

// The window's master and crossfader stand for the roles "scene list master" and "scene list
// crossfader": a panel fader of the master role at 50 % halves the list's fading channels on the
// wire and moves the window's master fader, and the window's fader moves the panel's.
TEST(SceneListWindowDesk, FadersOfTheSceneListRolesMoveTheWindowAndThePlayer) {
  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(WindowShow(QString()) + RoleFaderPanel(ssSceneListMasterDimmer),
                               kStartOnEmptySceneButton + QStringLiteral(" windowfreeformvisible0=\"true\"")));
  TfrmMain &main = desk.Main();
  TfrmSceneList &window = *main.frmSceneList;
  ISubDimmer *role = OtherControlOfRole(*main.dimmersUIController, ssSceneListMasterDimmer, window.fadeSceneListMaster);
  ASSERT_NE(role, nullptr) << "the panel fader joined the role";
  auto *roleFader = dynamic_cast<QWidget *>(role);
  ASSERT_NE(roleFader, nullptr);
  window.show();
  roleFader->window()->show();
  desk.ProcessEvents();
  EXPECT_EQ(role->GetLevel(), 100) << "the panel fader takes the window master's level";

  TSceneListController &player = *main.SceneListPlayer;
  player.StartSceneList(*main.SceneLists, QStringLiteral("Main"), 0);
  player.GoForward(false, 0);
  desk.Tick(4);
  ASSERT_EQ(desk.Channel(0, 1), 200);

  ASSERT_TRUE(ClickToLevel(*roleFader, *role, 50));
  EXPECT_EQ(window.fadeSceneListMaster->GetLevel(), 50);
  EXPECT_EQ(window.lbFadeSceneListMaster->text(), QStringLiteral("50"));
  EXPECT_EQ(player.DimmerMaster(), 50);
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 1), 100);

  ASSERT_TRUE(ClickToLevel(*window.fadeSceneListMaster, *window.fadeSceneListMaster, 25));
  EXPECT_EQ(role->GetLevel(), 25);
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 1), 50);

  // The crossfader stands for its role as well.
  bool crossfaderRegistered = false;
  for (int i = 0; i < main.dimmersUIController->Count(); ++i)
    if ((*main.dimmersUIController)[i].SubDimmer == window.faderCross)
      crossfaderRegistered = (*main.dimmersUIController)[i].SubDimmersType == ssSceneListCrossfader1;
  EXPECT_TRUE(crossfaderRegistered);
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}

namespace {

// Cue 1 starts the scene list "Act 1" at its first step.
const QString kListCue = QStringLiteral(
    R"(<extraFunctionsCues columnCount="4" rowCount="4"><pages><page name="Page 1" onlyOne="false"/></pages>)"
    R"(<extraFunction functionType="11" name="List"><extraFunctionSceneList sceneListName="Act 1" onActivate="0" )"
    R"(onActivateWhenRunning="0" extraFunctionIndex="-1" step="1" activeWhilePressed="false"/></extraFunction>)"
    R"(</extraFunctionsCues>)");

// Drags scene button `index` of the main window's scene row as the operator does (pressed, then
// moved past the drag distance); the scene the drag carries, as the row gives it to the drag.
std::unique_ptr<QMimeData> DragSceneFromMainWindow(TfrmMain &main, int index) {
  TButtonContainer *row = main.wButtonContainerScenes.get();
  row->resize(std::max(row->width(), 800), std::max(row->height(), 60));
  const QPoint at = row->mapFromGlobal(row->GetScreenCenterPosition(index, 0));
  QTest::mousePress(row, Qt::LeftButton, {}, at);
  // Inside the button: past the row's own threshold, then past the system's drag distance.
  const int far = 12 + QApplication::startDragDistance();
  for (const QPoint step : {QPoint(12, 0), QPoint(far, 0)}) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at + step), QPointF(row->mapToGlobal(at + step)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(row, &move);
  }
  QTest::mouseRelease(row, Qt::LeftButton, {}, at + QPoint(far, 0));
  return SceneDragMimeData(row->Tag1(), row->Tag2());
}


}  // namespace

// The operator builds a list in the window of a show without lists: "List+" named "Act 1", scene
// A dragged from the main window's scene row onto the empty grid, scene B added with "Add Next
// Scene", a fade-in of 80 ms typed for step 2. Go+ twice plays A, then crossfades to B over two
// cycles on the wire; the saved show holds the list; renamed, the list is renamed in the cue that
// starts it, which still does.
TEST(SceneListWindowDesk, AListBuiltInTheWindowPlaysIsSavedAndFollowsItsRename) {
  using namespace scene_list_edit;
  TDeskHarness desk;
  desk.OpenShowXml(EditShow({}, kListCue));
  TfrmMain &main = desk.Main();
  TfrmSceneList &window = *main.frmSceneList;
  ShowWindow(desk, window);
  main.ShowFile->Modified = false;

  TypeIntoNextInputDialog(QStringLiteral("Act 1"), true, [] { ChooseInNextScenePicker(0, -1); });
  ClickControl(window.btAddList);
  ASSERT_NE(window.SelectedList(), nullptr);

  const std::unique_ptr<QMimeData> dragged = DragSceneFromMainWindow(main, 0);
  ASSERT_TRUE(DropOnGrid(window, *dragged, RowPoint(window, 1)));
  ClickRow(window, 1);
  ClickControl(window.btAddNextScene);
  ASSERT_EQ(window.grid->currentRow() + 1, 2);
  TypeIntoSpin(window.edFadeIn, QStringLiteral("0.08"));
  const TSceneListPtr list = main.SceneLists->GetByName(QStringLiteral("Act 1"));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(StepScenes(*list), (std::vector<std::vector<std::pair<int, int>>>{{{0, 0}}, {{0, 1}}}));
  EXPECT_EQ(list->Get(1)->FFadeIn, 2);
  EXPECT_TRUE(main.ShowFile->Modified);

  // Go+ from step 1: A on the wire; Go+ again: B fades in over two cycles while A goes.
  ClickRow(window, 1);
  ClickControl(window.btGoF);
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 1), 200);
  EXPECT_EQ(desk.Channel(0, 2), 0);
  ClickControl(window.btGoF);
  const auto levels = DeskChannels12During(desk, 4);
  ASSERT_GE(levels.size(), 3u);
  EXPECT_EQ(levels.back(), std::make_pair(0, 100));
  int between = 0;
  for (const auto &[a, b] : levels)
    between += b > 0 && b < 100 ? 1 : 0;
  EXPECT_EQ(between, 1) << "one packet half-way through the two-cycle fade";

  const QString file = desk.Path(QStringLiteral("shows/act.show"));
  ASSERT_TRUE(desk.SaveAs(file));
  const QByteArray saved = DeskSection(DeskReadFile(file), "scenesLists");
  EXPECT_TRUE(saved.contains(R"(<list name="Act 1" midiid="0" mididata1="0">)")) << saved.toStdString();
  EXPECT_TRUE(saved.contains(R"(<scene stopTime="0" fadeIn="2" fadeOut="0" fadeType="1" tc="-1" notes="">)"))
      << saved.toStdString();
  EXPECT_TRUE(saved.contains(R"(<item pageIndex="0" sceneIndex="1" />)")) << saved.toStdString();

  // Renamed from the lists box's menu: the cue follows and still starts the list.
  ClickList(window, 0, Qt::RightButton);
  ASSERT_TRUE(window.popupLists->isVisible());
  TypeIntoNextInputDialog(QStringLiteral("Finale"));
  ClickMenuItem(window.popupLists, window.mnuRenameList);
  EXPECT_EQ(list->FName, QStringLiteral("Finale"));
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 2), 0) << "renaming stops the player";
  TExtraFunctionController &cues = *main.CuesExtraFunctionController;
  cues.Activate(0, 0);
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 1), 200);

  // "Export HTML", "All lists": the report of the list, in the file the save dialog names.
  const QString report = desk.Path(QStringLiteral("report"));
  ExportFromWindow(window, window.mnuHTMLAll, report);
  const QByteArray html = DeskReadFile(report + QStringLiteral(".html"));
  EXPECT_TRUE(html.contains("<h1>Finale</h1>")) << html.left(400).toStdString();
  EXPECT_EQ(html.count("<tr>"), 3) << "the heading row and a row per step";
  EXPECT_TRUE(html.contains("<td>80</td>")) << "step 2's fade-in";
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}

// ---------------------------------------------------------------------------------------------
// Playback commands, time code and theater mode on the running desk

namespace {

// The list "Main": step 1 scene A (Dim_1 at 200), step 2 scene B (Dim_2 at 100), at time-code
// positions tc1 and tc2; `more` adds sections.
QString PlayShow(int tc1 = -1, int tc2 = -1, const QString &more = {}) {
  using namespace scene_list_edit;
  return EditShow({{QStringLiteral("Main"), {TStepXml{{{0, 0}}, tc1}, TStepXml{{{0, 1}}, tc2}}}}, more);
}

// A desk whose MIDI device 1 is a fake controller that also sends time code.
struct TMIDISceneListDesk {
  TMIDISceneListDesk() {
    Fake.SetInputNames({QStringLiteral("Controller")});
    Fake.SetOutputNames({QStringLiteral("Controller")});
    TDeskOptions options;
    options.Config = QuietDeskConfig(QStringLiteral("MIDIInput=\"1\" MIDIOutput=\"1\" MIDIInputMTC=\"1\""));
    options.MIDIBackend = [this] { return std::unique_ptr<IMIDIBackend>(std::make_unique<TFakeMIDIBackendLink>(Fake)); };
    Desk = std::make_unique<TDeskHarness>(options);
  }
  TFakeMIDIBackend Fake;
  std::unique_ptr<TDeskHarness> Desk;
};

// The eight quarter frames of a position (frames of 1/25 s below one second) at 25 frames a second.
std::vector<TFakeMIDIBackend::TBytes> QuarterFrames(int frame) {
  std::vector<TFakeMIDIBackend::TBytes> q;
  for (int piece = 0; piece < 8; ++piece) {
    const int nibble = piece == 0 ? frame & 0x0F : piece == 1 ? (frame >> 4) & 0x01 : piece == 7 ? 0x2 : 0;
    q.push_back({0xF1, uint8_t(piece << 4 | nibble)});
  }
  return q;
}

// Lets the interface thread run and ticks until done (with a deadline).
bool RunDeskUntil(TDeskHarness &desk, const std::function<bool()> &done, const char *file = __builtin_FILE(),
                  int line = __builtin_LINE()) {
  return WaitUntil(
      [&] {
        if (done())
          return true;
        desk.ProcessEvents(5);
        desk.Tick();
        return done();
      },
      std::chrono::seconds(30), "the scene list window", TWaitBy::Sleeping, file, line);
}

}  // namespace

// A note taught to Go+ through the button's own learn menu plays the list's first step.
TEST(SceneListWindowDesk, ANoteLearnedOnGoPlusFadesTheFirstStepIn) {
  using namespace scene_list_edit;
  TMIDISceneListDesk d;
  TDeskHarness &desk = *d.Desk;
  desk.OpenShowXml(PlayShow());
  TfrmMain &main = desk.Main();
  TfrmSceneList &window = *main.frmSceneList;
  ShowWindow(desk, window);
  ClickList(window, 0);
  ASSERT_NE(window.SelectedList(), nullptr);

  // The right click on Go+ opens its learn menu; MIDI 1's "learn" waits for the note.
  const QPoint at = window.btGoF->rect().center();
  QTest::mouseClick(window.btGoF, Qt::RightButton, {}, at);
  QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, window.btGoF->mapToGlobal(at));
  QApplication::sendEvent(window.btGoF, &menuEvent);
  QMenu *menu = window.btGoF->findChild<QMenu *>();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000));
  QMenu *midi1 = menu->actions().value(0) ? menu->actions().value(0)->menu() : nullptr;
  ASSERT_NE(midi1, nullptr);
  QAction *learn = midi1->actions().value(0);
  ASSERT_NE(learn, nullptr);
  bool learned = false;
  whenShown<TfrmInputMidiLearn>([&](TfrmInputMidiLearn *dialog) {
    EXPECT_TRUE(d.Fake.Inject(0, {{0x90, 64, 127}}));
    EXPECT_TRUE(QTest::qWaitFor([dialog] { return dialog->btOk->isEnabled(); }, 3000));
    learned = true;
    dialog->btOk->click();
  });
  menu->hide();
  learn->trigger();
  ASSERT_TRUE(learned);
  const TActions *binding = main.wpMIDIActionsList1->GetMIDIActions(0x90, 64, 127, false);
  ASSERT_NE(binding, nullptr);
  EXPECT_TRUE(binding->HasActionCode(QStringLiteral("IB01")));
  desk.Tick(3);
  ASSERT_EQ(desk.Channel(0, 1), 0);

  // The note from the controller: Go+, step 1 on the wire.
  ASSERT_TRUE(d.Fake.Inject(0, {{0x90, 64, 127}}));
  EXPECT_TRUE(RunDeskUntil(desk, [&] { return desk.Channel(0, 1) == 200; }));
  EXPECT_EQ(desk.Channel(0, 2), 0);
}

// Action codes from anywhere reach the window through the main window's dispatcher: the
// scene-list master at 0 takes the list's channels off the wire, at 255 back on.
TEST(SceneListWindowDesk, TheMasterCodeDimsTheListOnTheWire) {
  using namespace scene_list_edit;
  TDeskHarness desk;
  desk.OpenShowXml(PlayShow());
  TfrmMain &main = desk.Main();
  TfrmSceneList &window = *main.frmSceneList;
  ShowWindow(desk, window);
  ClickList(window, 0);
  ClickControl(window.btGoF);
  desk.Tick(3);
  ASSERT_EQ(desk.Channel(0, 1), 200);
  main.OnExternalCommand(QStringLiteral("IF02"), 0, 0, MESSAGE_CLASS_CONTROL_CHANGE, 0);
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 1), 0);
  EXPECT_EQ(window.lbFadeSceneListMaster->text(), QStringLiteral("0"));
  main.OnExternalCommand(QStringLiteral("IF02"), 255, 0, MESSAGE_CLASS_CONTROL_CHANGE, 0);
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 1), 200);
  // "IB06" from a remote: the next step, loaded at once.
  main.OnExternalCommand(QStringLiteral("IB06"), 255, 0, MESSAGE_CLASS_NOTE_ON, 0);
  EXPECT_EQ(window.grid->currentRow(), 1);
  // Ctrl+W in the window runs the main window's reset of the window places.
  window.move(300, 200);
  QTest::keyClick(window.grid, Qt::Key_W, Qt::ControlModifier);
  EXPECT_EQ(window.pos(), QPoint(0, 0));
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}

// MIDI time code from the controller: positions 10 and 20 bring in the steps timed there, and
// with Mark time down Go+ stores the position into the step that fades in, which the saved show
// keeps as its "tc".
TEST(SceneListWindowDesk, TimeCodeFollowsTheStepsAndMarksPositions) {
  using namespace scene_list_edit;
  TMIDISceneListDesk d;
  TDeskHarness &desk = *d.Desk;
  desk.OpenShowXml(PlayShow(10, 20));
  TfrmMain &main = desk.Main();
  TfrmSceneList &window = *main.frmSceneList;
  ASSERT_TRUE(main.Clocks->MTC->InputOpen());
  QTest::mouseClick(main.findChild<QAbstractButton *>(QStringLiteral("btTC")), Qt::LeftButton);
  ASSERT_TRUE(main.Clocks->MTC->Enabled());
  ShowWindow(desk, window);
  ClickList(window, 0);
  ClickControl(window.btTimecode);
  ASSERT_TRUE(window.btTimecode->isChecked());
  ASSERT_TRUE(window.pnlTimecode->isVisible());

  ASSERT_TRUE(d.Fake.Inject(0, QuarterFrames(10)));
  EXPECT_TRUE(RunDeskUntil(desk, [&] { return desk.Channel(0, 1) == 200; }));
  EXPECT_EQ(desk.Channel(0, 2), 0);
  EXPECT_EQ(window.pnlPlayerTime->text(), formatTimeCode(10 * 40));
  ASSERT_TRUE(d.Fake.Inject(0, QuarterFrames(20)));
  EXPECT_TRUE(RunDeskUntil(desk, [&] { return desk.Channel(0, 2) == 100 && desk.Channel(0, 1) == 0; }));

  // Marking: Stop, the list again from step 1, Mark time down, position 7, Go+.
  ClickControl(window.btStop);
  ClickList(window, 0);
  ClickRow(window, 1);
  ClickControl(window.btMarkTime);
  ASSERT_TRUE(window.btMarkTime->isChecked());
  EXPECT_FALSE(window.btTimecode->isEnabled());
  ASSERT_TRUE(d.Fake.Inject(0, QuarterFrames(7)));
  ASSERT_TRUE(RunDeskUntil(desk, [&] { return window.LastMTCFrameReceived() == 7; }));
  ClickControl(window.btGoF);
  EXPECT_EQ(window.Cell(9, 1), formatTimeCode(7 * 40));
  // A scene chosen in the main window while marking becomes a new step at that position.
  main.ClickStateId(2);
  ASSERT_EQ(main.SceneLists->Get(0)->Count(), 3);
  EXPECT_EQ(main.SceneLists->Get(0)->Get(2)->FTimeForTC, 7);
  EXPECT_EQ(main.SceneLists->Get(0)->Get(2)->Scenes.front().FSceneIndex, 2);
  ClickControl(window.btMarkTime);
  ASSERT_TRUE(desk.Save());
  const QByteArray saved = DeskSection(DeskReadFile(main.ShowFile->FileName), "scenesLists");
  EXPECT_TRUE(saved.contains(R"(tc="7")")) << saved.toStdString();
  EXPECT_TRUE(saved.contains(R"(tc="20")")) << saved.toStdString();
}

// A scheduler rule starts the list at its minute: the list plays on the wire; a scheduler stop
// takes it off through the Stop button.
TEST(SceneListWindowDesk, ASchedulerRuleStartsTheListAtItsTime) {
  TFakeLocalClock clock(QDateTime(QDate(2026, 1, 5), QTime(11, 59, 30)));
  TDeskOptions options;
  options.LocalClock = &clock;
  TDeskHarness desk(options);
  const auto rule = [](int minute, int type, const char *parameter) {
    return QStringLiteral(R"(<rule ScenePage="0" SceneIndex="0" CuePage="0" CueIndex="0" CloudRemoteIndex="0" )"
                          R"(Day="-1" Hour="12" Minute="%1" Month="-1" WeekDay="-1" RuleType="%2" RuleParameter="%3"/>)")
        .arg(minute)
        .arg(type)
        .arg(QLatin1String(parameter));
  };
  desk.OpenShowXml(PlayShow(-1, -1, QStringLiteral("<scheduler>") + rule(0, 6, "main") + rule(1, 7, "") +
                                        QStringLiteral("</scheduler>")));
  TfrmMain &main = desk.Main();
  TScheduler &scheduler = *main.Clocks->Scheduler;
  ASSERT_EQ(scheduler.Count(), 2);
  desk.Tick(3);
  ASSERT_EQ(desk.Channel(0, 1), 0);
  clock.AdvanceSeconds(60);
  scheduler.OnTimerTimer();
  desk.Tick(5);
  EXPECT_EQ(desk.Channel(0, 1), 200);
  TfrmSceneList &window = *main.frmSceneList;
  EXPECT_TRUE(window.isVisible());
  ASSERT_NE(window.SelectedList(), nullptr);
  EXPECT_EQ(window.SelectedList()->FName, QStringLiteral("Main"));
  clock.AdvanceSeconds(60);
  scheduler.OnTimerTimer();
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 1), 0);
  EXPECT_EQ(window.SelectedList(), nullptr);
  EXPECT_EQ(window.pnlPlayerTime->text(), QStringLiteral("STOPPED"));
}

// Theater mode: "Edit Scene" on a step brings its scene into the main window's edit path with the
// Program button down, a fader moved to 128 puts 128 on the wire, "Save Scene" stores it into the
// scene (the saved show holds it), and a later Go+ to the step sends 128.
TEST(SceneListWindowDesk, TheaterEditingSavesTheFaderLevelIntoTheScene) {
  using namespace scene_list_edit;
  TDeskHarness desk;
  desk.OpenShowXml(PlayShow(-1, -1,
                            QStringLiteral(R"(<scenesListConfig theaterMode="true" fixtureList="Dim_1,Dim_2" )"
                                           R"(faderInPage="8" fadeInToLed="false"/>)")));
  TfrmMain &main = desk.Main();
  TfrmSceneList &window = *main.frmSceneList;
  ShowWindow(desk, window);
  ASSERT_TRUE(window.pnlFaders->isVisible());
  ASSERT_TRUE(window.btEditScene->isVisible());
  ASSERT_GE(window.FDimmerFader.size(), 2u);
  EXPECT_EQ(window.FDimmerLabelName[0]->text(), QStringLiteral("Dim_1"));
  ClickList(window, 0);
  ClickRow(window, 1);
  ClickControl(window.btEditScene);
  ASSERT_TRUE(window.EditingScene());
  EXPECT_EQ(window.btEditScene->text(), QStringLiteral("Cancel Scene Editing"));
  auto *program = main.findChild<QAbstractButton *>(QStringLiteral("btPreview"));
  ASSERT_NE(program, nullptr);
  EXPECT_TRUE(program->isChecked());
  EXPECT_EQ(window.FDimmerLabelValue[0]->text(), QStringLiteral("200")) << "scene A's level of Dim_1";
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 1), 200);

  // The first fader from the controller's slot code: 128, live on the wire.
  main.OnExternalCommand(QStringLiteral("TF01"), 128, 0, MESSAGE_CLASS_CONTROL_CHANGE, 0);
  EXPECT_EQ(window.FDimmerLabelValue[0]->text(), QStringLiteral("128"));
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 1), 128);
  // A click on the second fader's top sets Dim_2 to its full level.
  TsTrackBar *second = window.FDimmerFader[1];
  QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(second->width() / 2, 1));
  EXPECT_GT(second->Max() - second->Position(), 0);

  ClickControl(window.btSaveScene);
  EXPECT_FALSE(window.EditingScene());
  EXPECT_FALSE(program->isChecked());
  EXPECT_FALSE(window.btSaveScene->isEnabled());
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 1), 0) << "the preview is released";
  ASSERT_TRUE(desk.SaveAs(desk.Path(QStringLiteral("shows/theater.show"))));
  const QByteArray states = DeskSection(DeskReadFile(main.ShowFile->FileName), "states");
  const qsizetype sceneA = states.indexOf(R"(name="A")");
  ASSERT_GE(sceneA, 0);
  const QByteArray a = states.mid(sceneA, states.indexOf("</state>", sceneA) - sceneA);
  EXPECT_TRUE(a.contains(R"(deviceName="Dim_1")") && a.contains(R"(value="128")")) << a.toStdString();

  ClickRow(window, 1);
  ClickControl(window.btGoF);
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 1), 128);
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}

// Theater mode, two faders a page: the operator sets Dim_1 on its fader, pages to Dim_3 and back
// before any tick has taken the level from the queue, and the fader shows the level set, as it
// does once the tick has sent it. Right after "Edit Scene" (the scene's levels written inside a
// pause, no cycle computed since) it shows the scene's level.
TEST(SceneListWindowDesk, PagingBackShowsTheLevelAFaderSetBeforeAndAfterTheTickTakesIt) {
  using namespace scene_list_edit;
  TDeskHarness desk;
  desk.OpenShowXml(PlayShow(-1, -1,
                            QStringLiteral(R"(<scenesListConfig theaterMode="true" fixtureList="Dim_1,Dim_2,Dim_3" )"
                                           R"(faderInPage="2" fadeInToLed="false"/>)")));
  TfrmMain &main = desk.Main();
  TfrmSceneList &window = *main.frmSceneList;
  ASSERT_TRUE(EditStepScene(desk, window, 0, 1));
  ASSERT_EQ(window.FDimmerFader.size(), 2u);
  EXPECT_EQ(window.FDimmerLabelValue[0]->text(), QStringLiteral("200")) << "scene A's level of Dim_1";

  TsTrackBar *fader = window.FDimmerFader[0];
  QTest::mouseClick(fader, Qt::LeftButton, {}, QPoint(fader->width() / 2, fader->height() / 4));
  const int set = fader->Max() - fader->Position();
  ASSERT_NE(set, 200);
  ASSERT_GT(ManualLevelQueue().Count(), 0u) << "no tick has taken the fader's level yet";
  const auto pageAwayAndBack = [&] {
    ClickControl(window.btPageDown);
    EXPECT_EQ(window.FDimmerLabelName[0]->text(), QStringLiteral("Dim_3"));
    EXPECT_EQ(window.FDimmerLabelValue[0]->text(), QStringLiteral("0")) << "scene A leaves Dim_3 unset";
    ClickControl(window.btPageUp);
    EXPECT_EQ(window.FDimmerLabelName[0]->text(), QStringLiteral("Dim_1"));
    return window.FDimmerLabelValue[0]->text();
  };
  EXPECT_EQ(pageAwayAndBack(), QString::number(set)) << "the level still queued";
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 1), set);
  EXPECT_EQ(pageAwayAndBack(), QString::number(set)) << "the level as the tick published it";
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}

// A DJ program's OS2L buttons: "SL:<list>:<step>" starts the list at that step and selects it by
// its name (a list with a MIDI id, whose caption carries a suffix, too), "SL:STOP" stops through
// the Stop button.
TEST(SceneListWindowDesk, OS2LStartsAListWithAMidiIdAndStopsIt) {
  TDeskHarness desk;
  QString show = PlayShow();
  show.replace(QStringLiteral(R"(<list name="Main" midiid="0")"), QStringLiteral(R"(<list name="Main" midiid="5")"));
  desk.OpenShowXml(show);
  TfrmMain &main = desk.Main();
  TfrmSceneList &window = *main.frmSceneList;
  ASSERT_EQ(window.lstLists->item(0)->text(), QStringLiteral("Main [0/5]"));
  TDeskRemotesOpen remotes(main, TestLoopback(11), TDeskRemotesOpen::OS2L);
  ASSERT_TRUE(main.OS2LServer->Active());
  QTcpSocket dj;
  dj.connectToHost(remotes.ip, main.OS2LServer->ServerPort());
  ASSERT_TRUE(ProcessUntil([&] { return dj.state() == QAbstractSocket::ConnectedState; }));
  const auto send = [&](const QByteArray &button) {
    dj.write(R"({"evt":"btn","name":")" + button + R"(","state":"on"})");
    dj.flush();
    ProcessFor(80);
    desk.ProcessEvents();
  };
  send("SL:main:2");
  ASSERT_TRUE(RunDeskUntil(desk, [&] { return desk.Channel(0, 2) == 100; }));
  EXPECT_EQ(desk.Channel(0, 1), 0);
  EXPECT_TRUE(window.isVisible());
  ASSERT_NE(window.SelectedList(), nullptr);
  EXPECT_EQ(window.SelectedList()->FName, QStringLiteral("Main"));
  send("SL:STOP");
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 2), 0);
  EXPECT_EQ(window.SelectedList(), nullptr);
  EXPECT_EQ(window.faderCross->Position(), 0);
}
