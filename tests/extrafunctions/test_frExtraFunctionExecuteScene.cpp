// The scene sequence recorder: recording recalls on a fake clock, the time column's rules, the
// edits of the list, and at desk level the saved sequence playing on Art-Net.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include "common/DeskHarness.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "extrafunctions/frExtraFunctionExecuteScene.h"
#include "mainwindow/frMain.h"
#include "model/DMXPublic.h"
#include "platform/Clock.h"
#include "extrafunctions/ShowSceneParts.h"
#include "scenes/classState.h"
#include "ui/DMXUtils.h"
#include "ui/language.h"

namespace {

// Sets the output period for one case and restores it.
class TRecorderClockTime {
public:
  explicit TRecorderClockTime(int32_t ms) : FSaved(CLOCK_TIME.load()) { CLOCK_TIME = ms; }
  ~TRecorderClockTime() { CLOCK_TIME = FSaved; }

private:
  int32_t FSaved;
};

// Scenes 0..3 of page 0 stored (scene 3 stored empty); the recorder records for scene 0.
class RecorderFixture : public ::testing::Test {
protected:
  void SetUp() override {
    wpLanguage = QStringLiteral("en");
    pConfigLanguage();
    for (int i = 0; i <= 3; ++i) {
      auto s = std::make_unique<TState>();
      s->pageIndex = 0;
      s->stateIndex = i;
      s->StateName = QStringLiteral("S%1").arg(i);
      s->FEmpty = i == 3;
      scenes.AddState(std::move(s));
    }
    recorder = std::make_unique<TfrmExtraFunctionExecuteScene>(clock);
    recorder->CreateListForScene(0, 0, &scenes);
  }
  QString timeText(int row) const { return recorder->lstScenes->topLevelItem(row)->text(1); }
  void select(int row) const { recorder->lstScenes->setCurrentItem(recorder->lstScenes->topLevelItem(row)); }

  TStates scenes;
  TFakeClock clock;
  std::unique_ptr<TfrmExtraFunctionExecuteScene> recorder;
};

}  // namespace

TEST_F(RecorderFixture, PressesRecordTheTimeBetweenThemInCyclesAndIgnoreWhatIsNoScene) {
  TRecorderClockTime period(40);
  recorder->AddSceneInListNow(0, 1);
  clock.Advance(4000);
  recorder->AddSceneInListNow(0, 0);   // the target itself
  recorder->AddSceneInListNow(0, 3);   // stored empty
  recorder->AddSceneInListNow(5, 9);   // missing
  recorder->AddSceneInListNow(0, 2);
  clock.Advance(6000);
  recorder->AddSceneInListNow(0, 1);
  const TExtraFunctionExecuteScene &seq = recorder->Sequence();
  ASSERT_EQ(seq.GetSceneCount(), 3);
  EXPECT_EQ(seq.GetSceneTime(0), 100);
  EXPECT_EQ(seq.GetSceneTime(1), 150);
  EXPECT_EQ(seq.GetSceneTime(2), 750);  // the default 30 s until the operator edits it
  EXPECT_EQ(recorder->lstScenes->topLevelItemCount(), 3);
  EXPECT_EQ(recorder->lstScenes->topLevelItem(1)->text(0), GetStateDescriptionForExtraFunction(scenes.Locate(0, 2)));
}

TEST_F(RecorderFixture, TheFiveHundredAndFirstPressAddsNothing) {
  for (int i = 0; i < 501; ++i)
    recorder->AddSceneInListNow(0, 1 + i % 2);
  EXPECT_EQ(recorder->Sequence().GetSceneCount(), TfrmExtraFunctionExecuteScene::MAX_RECORDED_SCENES);
}

TEST_F(RecorderFixture, TheTimeColumnShowsADashWhereNoTimeApplies) {
  recorder->AddSceneInListNow(0, 1);
  EXPECT_EQ(timeText(0), QStringLiteral("-"));  // one entry
  select(0);
  EXPECT_FALSE(recorder->edSceneTime->isEnabled());
  recorder->AddSceneInListNow(0, 2);
  EXPECT_NE(timeText(0), QStringLiteral("-"));
  EXPECT_NE(timeText(1), QStringLiteral("-"));  // looping: the last one leads back to the first
  QTest::mouseClick(recorder->ckLoop, Qt::LeftButton, {}, QPoint(6, recorder->ckLoop->height() / 2));
  EXPECT_FALSE(recorder->Sequence().FLoop);
  EXPECT_NE(timeText(0), QStringLiteral("-"));
  EXPECT_EQ(timeText(1), QStringLiteral("-"));
  select(1);
  EXPECT_FALSE(recorder->edSceneTime->isEnabled());
  select(0);
  EXPECT_TRUE(recorder->edSceneTime->isEnabled());
}

TEST_F(RecorderFixture, ATypedSceneTimeIsStoredInWholeCycles) {
  TRecorderClockTime period(33);
  recorder->AddSceneInListNow(0, 1);
  recorder->AddSceneInListNow(0, 2);
  select(0);
  ASSERT_TRUE(recorder->edSceneTime->isEnabled());
  recorder->edSceneTime->setValue(1000);
  EXPECT_EQ(recorder->Sequence().GetSceneTime(0), 30);
  recorder->RefreshForm();
  EXPECT_EQ(timeText(0), formatTime(990));
  // A time beyond the box is shown at its limit and not written back.
  recorder->AddSceneInListNow(0, 1);
  clock.Advance(3600 * 1000);
  recorder->AddSceneInListNow(0, 2);
  select(2);
  EXPECT_EQ(recorder->edSceneTime->value(), 600000);
  EXPECT_EQ(recorder->Sequence().GetSceneTime(2), 3600 * 1000 / 33);
}

TEST_F(RecorderFixture, UpDownAndRemoveFollowTheSelection) {
  for (int i : {1, 2, 1})
    recorder->AddSceneInListNow(0, i);
  select(0);
  EXPECT_FALSE(recorder->btUp->isEnabled());
  EXPECT_TRUE(recorder->btDown->isEnabled());
  QTest::mouseClick(recorder->btDown, Qt::LeftButton);
  EXPECT_EQ(recorder->Sequence().GetSceneListItem(1).sceneIndex, 1);
  EXPECT_EQ(recorder->Sequence().GetSceneListItem(0).sceneIndex, 2);
  select(2);
  EXPECT_FALSE(recorder->btDown->isEnabled());
  QTest::mouseClick(recorder->btRemove, Qt::LeftButton);
  EXPECT_EQ(recorder->Sequence().GetSceneCount(), 2);
  // A scene deleted after it was recorded shows as "None".
  scenes.RemoveScene(0, 2);
  recorder->RefreshForm();
  EXPECT_EQ(recorder->lstScenes->topLevelItem(0)->text(0), lNone);
}

// With scene A selected, "EF Exec Scenes" records the recalls of B and C; Save turns A into a
// scene whose only function plays B and then C on the wire, and the saved show holds it.
TEST(ExtraFunctionExecuteSceneDesk, RecordedScenesSaveIntoTheSelectedSceneAndPlayInTurn) {
  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(DeskDimmerScenes({{"A", 0, 0, 30}, {"B", 0, 1, 100}, {"C", 0, 2, 200}})),
                   QStringLiteral("rec.show"));
  TfrmMain &main = desk.Main();
  DeskClickScene(main, 0);
  desk.Tick(2);
  auto *exec = main.findChild<QAbstractButton *>(QStringLiteral("btEFExecScene"));
  ASSERT_NE(exec, nullptr);
  ASSERT_TRUE(exec->isEnabled());
  QTest::mouseClick(exec, Qt::LeftButton);
  TfrmExtraFunctionExecuteScene *recorder = main.frmExtraFunctionExecuteScene;
  ASSERT_NE(recorder, nullptr);
  EXPECT_TRUE(recorder->isVisible());
  DeskClickScene(main, 1);
  desk.Tick(10);
  DeskClickScene(main, 2);
  desk.Tick(2);
  ASSERT_EQ(recorder->Sequence().GetSceneCount(), 2);
  // Ten ticks of the harness's clock between the two recalls.
  const int32_t recorded = recorder->Sequence().GetSceneTime(0);
  EXPECT_GE(recorded, 10);
  EXPECT_LE(recorded, 11);
  recorder->edFadeTime->setValue(0);
  QTest::mouseClick(recorder->btSave, Qt::LeftButton);
  EXPECT_FALSE(recorder->isVisible());
  EXPECT_EQ(main.SelectedSceneIndex, 0);
  const TState *a = main.wStates->Locate(0, 0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->valuesManualDeviceKeyValueList.GetCount(), 0);
  const TExtraFunctionController *functions = SceneExtraFunctions(*a);
  ASSERT_NE(functions, nullptr);
  ASSERT_EQ(functions->Count(), 1);
  EXPECT_EQ(functions->GetExtraFunction(0, 0)->FName, QStringLiteral("Execute scenes"));
  EXPECT_TRUE(DeskTickUntil(desk, [&] { return desk.Channel(0, 1) == 100; }, 40));
  EXPECT_TRUE(DeskTickUntil(desk, [&] { return desk.Channel(0, 1) == 200; }, 40));
  ASSERT_TRUE(desk.Save());
  const QByteArray saved = DeskReadFile(desk.Path(QStringLiteral("shows/rec.show")));
  EXPECT_TRUE(saved.contains("name=\"Execute scenes\""));
  EXPECT_TRUE(saved.contains(QStringLiteral("<sceneListItem pageIndex=\"0\" sceneIndex=\"1\" time=\"%1\" />")
                                 .arg(recorded)
                                 .toUtf8()));
}
