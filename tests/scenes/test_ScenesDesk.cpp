// Desk-level cases of the scenes: the real main window offscreen (tests/common/DeskHarness.h), a
// sample show opened, the playback pool and the preview on the wire, the show saved again.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include "common/ChildProcesses.h"
#include "common/DeskChase.h"
#include "common/DeskHarness.h"
#include "engine/OutputPipeline.h"
#include "engine/ShowFile.h"
#include "mainwindow/frMain.h"
#include "model/classDevices.h"
#include "scenes/classPlayback.h"
#include "scenes/classPlaybackController.h"
#include "scenes/classState.h"
#include "wizards/classWizardConfig.h"
#include "wizards/classWizardController.h"

namespace {
const QString kSample = QStringLiteral(VELTRANO_TEST_DATA "/shows/scenes.show");

// xmllint, where installed, accepts the file.
void ExpectWellFormed(const QString &path) {
  const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
  if (xmllint.isEmpty())
    return;
  QProcess p;
  p.start(xmllint, {QStringLiteral("--noout"), path});
  ASSERT_TRUE(p.waitForFinished(20000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}
}  // namespace

// The pool plays scene 2 at level 128: its dimmer levels leave on the wire scaled by 128/255,
// besides another scene at full; level 0 takes it off again.
TEST(ScenesDesk, ThePoolPlaysASceneOnTheWire) {
  TDeskHarness desk;
  ASSERT_TRUE(desk.OpenShow(kSample));
  TfrmMain &main = desk.Main();
  // Its two scenes, and the empty one the opening recalled on button A.
  ASSERT_EQ(main.wStates->Count(), 3);
  ASSERT_FALSE(main.wStates->Exist(0, 0));
  desk.Tick(2);
  EXPECT_EQ(desk.Channels(0, 4), std::vector<int>({0, 0, 0, 0}));

  main.PlaybackPool->ChangePlaybackSceneByIndex(0, 2, 128);
  desk.Tick(2);
  EXPECT_EQ(desk.Channels(0, 4), std::vector<int>({200 * 128 / 255, 100 * 128 / 255, 255 * 128 / 255, 0}));
  EXPECT_EQ(main.PlaybackPool->GetLoadAsString(), "1/24");

  // The other scene at full merges by the highest level.
  main.PlaybackPool->ChangePlaybackSceneByIndex(0, 1, 255);
  desk.Tick(2);
  EXPECT_EQ(desk.Channels(0, 4), std::vector<int>({100, 50, 128, 40}));

  main.PlaybackPool->ChangePlaybackSceneByIndex(0, 2, 0);
  main.PlaybackPool->ChangePlaybackSceneByIndex(0, 1, 0);
  desk.Tick(2);
  EXPECT_EQ(desk.Channels(0, 4), std::vector<int>({0, 0, 0, 0}));
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}

// Solo holds the other sources back; the master of the pool scales the solo scene too.
TEST(ScenesDesk, SoloAndThePoolMaster) {
  TDeskHarness desk;
  ASSERT_TRUE(desk.OpenShow(kSample));
  TfrmMain &main = desk.Main();
  main.PlaybackPool->ChangePlaybackSceneByIndex(0, 1, 255);
  ASSERT_TRUE(main.PlaybackPool->SoloOn(0, 2));
  desk.Tick(2);
  EXPECT_EQ(desk.Channels(0, 4), std::vector<int>({200, 100, 255, 0}));
  main.PlaybackPool->SetDimmerMaster(0);
  desk.Tick(2);
  EXPECT_EQ(desk.Channels(0, 4), std::vector<int>({0, 0, 0, 0}));
  main.PlaybackPool->SetDimmerMaster(255);
  main.PlaybackPool->SoloOff();
  desk.Tick(2);
  EXPECT_EQ(desk.Channels(0, 4), std::vector<int>({30, 0, 0, 40}));
}

// A show written by us re-saves byte for byte, with the scene levels, LED text and mode and the
// wizard, pad and extra-function children kept; an empty pressed scene is not written.
TEST(ScenesDesk, ScenesSurviveSavingTwice) {
  TDeskHarness desk;
  ASSERT_TRUE(desk.OpenShow(kSample));
  auto pressed = std::make_unique<TState>(*desk.Main().ScenePartsFactory);
  pressed->pageIndex = 5;
  desk.Main().wStates->AddState(std::move(pressed));
  const QString first = desk.Path(QStringLiteral("shows/first.show"));
  ASSERT_TRUE(desk.SaveAs(first));
  const QByteArray once = DeskReadFile(first);
  const QByteArray states = DeskSection(once, "states");
  for (const char *part : {"name=\"Scene 2\"", "superfastLEDMode=\"0\"", "superfastLEDConfig=\"&quot;deck1.effect=3&quot;\"",
                           "<wizard id=\"2\" Dimmer=\"Solo=0,Off=1\" Gobo=\"Solo=1,Off=1\" />",
                           "<wizardMaster Dimmer=\"Solo=0,Off=1\" />", "<extraFunction functionType=\"0\" name=\"Flash\"",
                           "value=\"200\""})
    EXPECT_TRUE(states.contains(part)) << part << "\n" << states.toStdString();
  EXPECT_FALSE(states.contains("stageIndex=\"5\""));
  // The sample spells its "triggered" flags "True" and "False"; the scenes write their own flag
  // in lower case.
  EXPECT_TRUE(DeskSection(DeskReadFile(kSample), "states").contains("triggered=\"True\""));
  EXPECT_TRUE(states.contains("triggered=\"true\"")) << states.toStdString();
  EXPECT_FALSE(states.contains("triggered=\"True\"") || states.contains("triggered=\"False\""));
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  ExpectWellFormed(first);

  ASSERT_TRUE(desk.OpenShow(first));
  const QString second = desk.Path(QStringLiteral("shows/second.show"));
  ASSERT_TRUE(desk.SaveAs(second));
  EXPECT_EQ(DeskReadFile(second), once);
  ExpectWellFormed(second);
}

// A new show takes the template's scenes (show models bring their "states" section).
TEST(ScenesDesk, ANewShowTakesTheTemplatesScenes) {
  TDeskOptions options;
  options.TemplateShow = DeskShowXml(QStringLiteral(
      "<states><state name=\"From template\" stageIndex=\"3\" stateIndex=\"4\" /></states>"));
  TDeskHarness desk(options);
  ASSERT_TRUE(desk.OpenShow(kSample));
  ASSERT_TRUE(desk.NewShow());
  TStates &states = *desk.Main().wStates;
  // The template's scene, and the empty one the new show recalled on button A.
  ASSERT_EQ(states.Count(), 2);
  EXPECT_FALSE(states.Exist(0, 0));
  EXPECT_TRUE(states.Exist(3, 4));
  EXPECT_EQ(states.Locate(3, 4)->StateName, "From template");
}

// A new show has no scenes and nothing playing; opening another show forgets the old scenes
// before they are freed.
TEST(ScenesDesk, NewShowClearsScenesAndPlaybacks) {
  TDeskHarness desk;
  ASSERT_TRUE(desk.OpenShow(kSample));
  TfrmMain &main = desk.Main();
  main.PlaybackPool->ChangePlaybackSceneByIndex(0, 2, 255);
  main.ArmPreviewScene(0, 1);
  desk.Tick();
  ASSERT_TRUE(desk.NewShow());
  // Only the empty scene the new show recalled on button A.
  EXPECT_EQ(main.wStates->Count(), 1);
  EXPECT_FALSE(main.wStates->Exist(0, 0));
  EXPECT_EQ(main.PlaybackPool->GetLoadAsString(), "0/24");
  EXPECT_FALSE(main.PreviewArmed.load());
  EXPECT_EQ(main.PreviewScenePlayback->State(), nullptr);
  desk.Tick(2);
  EXPECT_EQ(desk.Output(1), -1);
}

// The armed preview takes the place of every source, at the scene's own levels.
TEST(ScenesDesk, ThePreviewReplacesTheSources) {
  TDeskHarness desk;
  ASSERT_TRUE(desk.OpenShow(kSample));
  TfrmMain &main = desk.Main();
  main.PlaybackPool->ChangePlaybackSceneByIndex(0, 1, 255);
  main.ArmPreviewScene(0, 2);
  desk.Tick(2);
  EXPECT_EQ(desk.Channels(0, 4), std::vector<int>({200, 100, 255, 0}));
  main.ArmPreviewScene(3, 3);  // nothing there: disarmed
  EXPECT_FALSE(main.PreviewArmed.load());
  desk.Tick(2);
  EXPECT_EQ(desk.Channels(0, 4), std::vector<int>({30, 0, 0, 40}));
}

// A fixture renamed keeps the levels its scenes stored for it.
TEST(ScenesDesk, ARenamedFixtureKeepsItsSceneLevels) {
  TDeskHarness desk;
  ASSERT_TRUE(desk.OpenShow(kSample));
  TfrmMain &main = desk.Main();
  main.Devices->GetDevice(QStringLiteral("Dim_3"))->DeviceName = QStringLiteral("Front");
  main.DeviceRenamed(QStringLiteral("Dim_3"), QStringLiteral("Front"));
  main.PlaybackPool->ChangePlaybackSceneByIndex(0, 2, 255);
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 3), 255);
}

// A scene whose page is not a number stops the show with a message naming the section and the
// attribute; the file itself is not touched.
TEST(ScenesDesk, ABadPageIsReported) {
  TDeskHarness desk;
  const QString path = desk.OpenShowXml(
      QStringLiteral("<states><state name=\"A\" stageIndex=\"1\" /><state name=\"B\" stageIndex=\"one\" /></states>"));
  ASSERT_EQ(desk.Messages.errors.size(), 1);
  const QString error = desk.Messages.errors.front();
  EXPECT_TRUE(error.contains("\"states\"")) << error.toStdString();
  EXPECT_TRUE(error.contains("\"stageIndex\"")) << error.toStdString();
  EXPECT_TRUE(DeskReadFile(path).contains("stageIndex=\"one\""));
  EXPECT_TRUE(desk.Main().ShowFile->FileName.isEmpty());
}

namespace {
constexpr int kScenesChaseSpeed = 3;

// Four dimmers on channels 1..4 in wizard group 0. Scene 1 of page 0 gives group 0's dimmer a
// solo On/Off chase in blocks of one on and one off; scene 2 holds an extra function that sets
// channel 7 to 77.
QString WizardAndFunctionScenes() {
  return DeskChaseDimmers() +
         QStringLiteral("<states><state name=\"Chase\" stageIndex=\"0\" stateIndex=\"1\">%1<wizardMaster/>"
                        "<padsConfig/></state>"
                        "<state name=\"Function\" stageIndex=\"0\" stateIndex=\"2\"><wizards/><wizardMaster/>"
                        "<padsConfig/><extraFunctions columnCount=\"1\" rowCount=\"1\"><pages><page name=\"Page 1\" "
                        "onlyOne=\"false\"/></pages><extraFunction functionType=\"1\" name=\"Seven\">"
                        "<extraFunctionManualValue><macro macroname=\"\"><items><item channel=\"7\" value=\"77\"/>"
                        "</items></macro></extraFunctionManualValue></extraFunction></extraFunctions></state>"
                        "</states>")
             .arg(DeskChaseWizard(kScenesChaseSpeed));
}
}  // namespace

// The pool plays a scene whose stored wizard configuration chases group 0's dimmers: the blocks
// leave on the wire and swap every speed + 1 ticks; at level 0 the chase stops.
TEST(ScenesDesk, AScenesWizardChasePlaysOnTheWire) {
  TDeskHarness desk;
  desk.OpenShowXml(WizardAndFunctionScenes());
  TfrmMain &main = desk.Main();
  desk.Tick(2);
  ASSERT_EQ(desk.Channels(0, 4), std::vector<int>({0, 0, 0, 0}));

  main.PlaybackPool->ChangePlaybackSceneByIndex(0, 1, 255);
  std::vector<int> last;
  ASSERT_NO_FATAL_FAILURE(ExpectChaseSwapsEvery(desk, {255, 0, 255, 0}, {0, 255, 0, 255}, kScenesChaseSpeed + 1, last));
  // The show's own wizards are untouched: the chase is the playback's.
  TWizardConfigs shown;
  main.WizardController->GetWizardParameters(shown);
  EXPECT_FALSE(shown.Get(0).WizardParameterDimmer.contains(QStringLiteral("EffectId=1")));

  main.PlaybackPool->ChangePlaybackSceneByIndex(0, 1, 0);
  desk.Tick(2);
  EXPECT_EQ(desk.Channels(0, 4), std::vector<int>({0, 0, 0, 0}));
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}

// A scene's stored extra function plays with the scene, scaled by the scene's level, and stops
// with it.
TEST(ScenesDesk, AScenesExtraFunctionPlaysWithIt) {
  TDeskHarness desk;
  desk.OpenShowXml(WizardAndFunctionScenes());
  TfrmMain &main = desk.Main();
  main.PlaybackPool->ChangePlaybackSceneByIndex(0, 2, 255);
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 7), 77);
  EXPECT_EQ(desk.Channels(0, 4), std::vector<int>({0, 0, 0, 0})) << "this scene has no wizard";
  main.PlaybackPool->ChangePlaybackSceneByIndex(0, 2, 0);
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 7), 0);
  // The preview plays it as well; the same playback given the other scene drops the function
  // and takes that scene's wizards.
  main.ArmPreviewScene(0, 2);
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 7), 77);
  main.ArmPreviewScene(0, 1);
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 7), 0);
  const std::vector<int> levels = desk.Channels(0, 4);
  EXPECT_TRUE(levels == std::vector<int>({255, 0, 255, 0}) || levels == std::vector<int>({0, 255, 0, 255}));
}

// Scenes with real wizard and extra-function content re-save byte for byte, and what they hold
// survives.
TEST(ScenesDesk, RealWizardAndFunctionContentSurvivesSavingTwice) {
  TDeskHarness desk;
  desk.OpenShowXml(WizardAndFunctionScenes());
  const QString first = desk.Path(QStringLiteral("shows/first.show"));
  ASSERT_TRUE(desk.SaveAs(first));
  const QByteArray once = DeskReadFile(first);
  const QByteArray states = DeskSection(once, "states");
  for (const char *part : {"Dimmer=\"Solo=1,Off=0,EffectId=1,Speed=3,AlternateCountOn=1,AlternateCountOff=1,"
                           "ValueOn=255,ValueOff=0\"",
                           "name=\"Seven\"", "channel=\"7\"", "value=\"77\""})
    EXPECT_TRUE(states.contains(part)) << part << "\n" << states.toStdString();
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  ExpectWellFormed(first);

  ASSERT_TRUE(desk.OpenShow(first));
  const QString second = desk.Path(QStringLiteral("shows/second.show"));
  ASSERT_TRUE(desk.SaveAs(second));
  EXPECT_EQ(DeskReadFile(second), once);
  // Opened from our own file, the scenes still play.
  desk.Main().PlaybackPool->ChangePlaybackSceneByIndex(0, 2, 255);
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 7), 77);
}
