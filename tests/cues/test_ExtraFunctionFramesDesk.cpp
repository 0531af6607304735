// The kind frames in the real program: a cue built in the cues window's editor reaches the wire
// and the saved show, and the editor shows it again when reopened.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "common/DeskHarness.h"
#include "common/DeskOperator.h"
#include "cues/FramesDeskUtil.h"
#include "common/ModalDialogs.h"
#include "extrafunctions/classExtraFunction.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "bindings/frCues.h"
#include "extrafunctions/frExtraFunctionEditor.h"
#include "extrafunctions/frExtraFunctionEditorApplyParameters.h"
#include "extrafunctions/frExtraFunctionEditorChooseScene.h"
#include "extrafunctions/frExtraFunctionEditorManualValues.h"
#include "ui/classButtonContainer.h"
#include "mainwindow/controls/classParameterFader.h"
#include "mainwindow/frMain.h"
#include "model/ChannelDefinition.h"
#include "model/ManualLevelQueue.h"
#include "scenes/frSceneChoose.h"
#include "ui/sButton.h"

namespace {

// An empty page of 4 x 4 cues, two scenes on the dimmer at channel 1.
QString FramesDeskShow() {
  return DeskShowXml(DeskDimmerScenes({{"Low", 0, 0, 100}, {"High", 0, 1, 200}}) +
                     QStringLiteral("<extraFunctionsCues columnCount=\"4\" rowCount=\"4\"><pages><page name=\"Page 1\" "
                                    "onlyOne=\"false\"/></pages></extraFunctionsCues>"));
}

// Types a number into a box as the operator does: everything selected, then the digits.
void FramesDeskType(QSpinBox *box, int value) {
  box->setFocus();
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(box, QString::number(value));
}

void FramesDeskClickRow(QTreeWidget *list, int row) {
  const QRect rect = list->visualItemRect(list->topLevelItem(row));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

// Position 0..15 of the picker's shown page, then OK.
void FramesDeskPickScene(int position) {
  whenShown<TfrmSceneChoose>([position](TfrmSceneChoose *d) {
    TButtonContainer &grid = *d->wButtonContainerScenes;
    const int w = grid.width() / grid.Cols(), h = grid.height() / grid.Rows();
    QTest::mouseClick(&grid, Qt::LeftButton, {},
                      QPoint((position % grid.Cols()) * w + w / 2, (position / grid.Cols()) * h + h / 2));
    QTest::mouseClick(d->btOk, Qt::LeftButton);
  });
}

// The desk with FramesDeskShow open and the cues window shown.
class ExtraFunctionFramesDesk : public ::testing::Test {
protected:
  ExtraFunctionFramesDesk() : m(openFramesDesk(desk)), cues(*m.frmCues) { cues.show(); }
  static TfrmMain &openFramesDesk(TDeskHarness &harness) {
    harness.OpenShowXml(FramesDeskShow(), QStringLiteral("frames.show"));
    return harness.Main();
  }
  TDeskHarness desk;
  TfrmMain &m;
  TfrmCues &cues;
};

}  // namespace

TEST_F(ExtraFunctionFramesDesk, AManualValuesCueBuiltInTheEditorSetsItsChannelAndIsSaved) {
  bool built = false;
  FramesDeskEditCue(cues, 2, [&built](TfrmExtraFunctionEditor *e) {
    FramesDeskChooseKind(e, tefManualValues);
    auto *frame = dynamic_cast<TfrmExtraFunctionEditorManualValues *>(e->Frame(tefManualValues));
    if (frame && frame->isVisible()) {
      FramesDeskType(frame->edUniverse, 0);
      FramesDeskType(frame->edChannel, 5);
      FramesDeskType(frame->edValue, 77);
      QTest::mouseClick(frame->btAdd, Qt::LeftButton);
      built = frame->lstMacro->topLevelItemCount() == 1;
    }
    QTest::mouseClick(e->btOk, Qt::LeftButton);
  });
  ASSERT_TRUE(built);
  TExtraFunction *cue = m.CuesExtraFunctionController->GetExtraFunction(0, 2);
  ASSERT_EQ(cue->FFunctionType, tefManualValues);
  EXPECT_EQ(cue->FName, QStringLiteral("Manual values"));
  EXPECT_TRUE(desk.Messages.errors.isEmpty());

  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 5), 0);
  FramesDeskClickCue(cues, 2);
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 5), 77);
  FramesDeskClickCue(cues, 2);
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 5), 0);

  ASSERT_TRUE(desk.Save());
  const QByteArray section = DeskSection(DeskReadFile(desk.Path(QStringLiteral("shows/frames.show"))), "extraFunctionsCues");
  EXPECT_TRUE(section.contains("<item channel=\"5\" value=\"77\"")) << section.toStdString();

  // Reopened, the editor lists the channel.
  QStringList rows;
  FramesDeskEditCue(cues, 2, [&rows](TfrmExtraFunctionEditor *e) {
    if (auto *frame = dynamic_cast<TfrmExtraFunctionEditorManualValues *>(e->Frame(tefManualValues)))
      for (int r = 0; r < frame->lstMacro->topLevelItemCount(); ++r)
        rows << frame->lstMacro->topLevelItem(r)->text(0) + QLatin1Char('=') + frame->lstMacro->topLevelItem(r)->text(3);
    QTest::mouseClick(e->btOk, Qt::LeftButton);
  });
  EXPECT_EQ(rows, QStringList{QStringLiteral("0005=77")});
}

TEST_F(ExtraFunctionFramesDesk, AnExecuteSceneCueBuiltFromTwoPickedScenesPlaysBothInTurn) {
  QStringList names;
  FramesDeskEditCue(cues, 0, [&names](TfrmExtraFunctionEditor *e) {
    FramesDeskChooseKind(e, tefExecuteScene);
    auto *frame = dynamic_cast<TfrmExtraFunctionEditorChooseScene *>(e->Frame(tefExecuteScene));
    if (frame && frame->isVisible() && frame->btAdd->isEnabled()) {
      e->resize(900, 700);
      FramesDeskPickScene(0);
      QTest::mouseClick(frame->btAdd, Qt::LeftButton);
      FramesDeskPickScene(1);
      QTest::mouseClick(frame->btAdd, Qt::LeftButton);
      // A short step for each scene, no fade between them.
      for (int row = 0; row < frame->lstScenes->topLevelItemCount(); ++row) {
        FramesDeskClickRow(frame->lstScenes, row);
        FramesDeskType(frame->edSceneTime, 400);
      }
      FramesDeskType(frame->edFadeTime, 0);
      for (int r = 0; r < frame->lstScenes->topLevelItemCount(); ++r)
        names << frame->lstScenes->topLevelItem(r)->text(0) + QLatin1Char('|') + frame->lstScenes->topLevelItem(r)->text(1);
    }
    QTest::mouseClick(e->btOk, Qt::LeftButton);
  });
  EXPECT_EQ(names, (QStringList{"[1 A] - Low|400", "[1 S] - High|400"}));
  TExtraFunction *cue = m.CuesExtraFunctionController->GetExtraFunction(0, 0);
  ASSERT_EQ(cue->FFunctionType, tefExecuteScene);
  ASSERT_EQ(cue->FExtraFunctionExecuteScene.GetSceneCount(), 2);
  EXPECT_EQ(cue->FExtraFunctionExecuteScene.GetSceneTime(0), 10);

  FramesDeskClickCue(cues, 0);
  std::vector<int> seen;
  for (int t = 0; t < 40; ++t) {
    desk.Tick(1);
    const int level = desk.Channel(0, 1);
    if (seen.empty() || seen.back() != level)
      seen.push_back(level);
  }
  // Low, then High, then Low again (the sequence loops).
  const auto at = [&seen](int level) { return std::find(seen.begin(), seen.end(), level) - seen.begin(); };
  ASSERT_LT(at(100), static_cast<long>(seen.size()));
  ASSERT_LT(at(200), static_cast<long>(seen.size()));
  EXPECT_LT(at(100), at(200));

  // Reopened, the editor lists both scenes.
  int rows = 0;
  FramesDeskEditCue(cues, 0, [&rows](TfrmExtraFunctionEditor *e) {
    if (auto *frame = dynamic_cast<TfrmExtraFunctionEditorChooseScene *>(e->Frame(tefExecuteScene)))
      rows = frame->lstScenes->topLevelItemCount();
    QTest::mouseClick(e->btOk, Qt::LeftButton);
  });
  EXPECT_EQ(rows, 2);
}

TEST_F(ExtraFunctionFramesDesk, AnApplyParametersCueOnTheDimmerTypeSetsThePatchedDimmer) {
  QString tab;
  FramesDeskEditCue(cues, 5, [&tab](TfrmExtraFunctionEditor *e) {
    FramesDeskChooseKind(e, tefApplyParameters);
    auto *frame = dynamic_cast<TfrmExtraFunctionEditorApplyParameters *>(e->Frame(tefApplyParameters));
    if (frame && frame->isVisible()) {
      // The list starts with the dimmer category, strobe first: one down is the dimmer.
      frame->cbParameter->setFocus();
      QTest::keyClick(frame->cbParameter, Qt::Key_Down);
      FramesDeskType(frame->edSimpleValue, 200);
      tab = frame->tabs->tabText(0);
    }
    QTest::mouseClick(e->btOk, Qt::LeftButton);
  });
  EXPECT_EQ(tab, ExtraFunctionChannelTypeName(CHANNEL_DIMMER));
  TExtraFunction *cue = m.CuesExtraFunctionController->GetExtraFunction(0, 5);
  ASSERT_EQ(cue->FFunctionType, tefApplyParameters);
  FramesDeskClickCue(cues, 5);
  desk.Tick(3);
  EXPECT_EQ(desk.Channel(0, 1), 200);
}

namespace {

// Two dimmers on the fixture map (channels 1 and 2) and a scene that sets them to 200 and 50; an
// empty page of cues.
QString CopyDeskShow() {
  return DeskShowXml(QStringLiteral(
      "<devices><device name=\"Dim_1\" StartChannel=\"1\" ChannelCount=\"1\" DimmerAvailable=\"True\" "
      "DimmerChannel=\"1\" gridx=\"1\" gridy=\"1\"/><device name=\"Dim_2\" StartChannel=\"2\" ChannelCount=\"1\" "
      "DimmerAvailable=\"True\" DimmerChannel=\"1\" gridx=\"2\" gridy=\"1\"/></devices><states><state name=\"Up\" "
      "stageIndex=\"0\" stateIndex=\"0\"><valuesManualDeviceKeyValueList><values><item deviceName=\"Dim_1\" "
      "paramId=\"-1\" active=\"1\" value=\"200\"/><item deviceName=\"Dim_2\" paramId=\"-1\" active=\"1\" "
      "value=\"50\"/></values></valuesManualDeviceKeyValueList></state></states><extraFunctionsCues "
      "columnCount=\"4\" rowCount=\"4\"><pages><page name=\"Page 1\" onlyOne=\"false\"/></pages>"
      "</extraFunctionsCues>"));
}

// In the editor of cue `cell`: the manual-values kind, "Copy values", the fixture in the
// "Fixtures" sub-menu (each clicked where it shows); the rows the copy listed, as "key=value", after
// whatever did not show.
QStringList CopyFixtureInCue(TfrmCues &cues, int cell, const QString &fixture) {
  QStringList rows;
  FramesDeskEditCue(cues, cell, [&rows, fixture](TfrmExtraFunctionEditor *e) {
    FramesDeskChooseKind(e, tefManualValues);
    auto *frame = dynamic_cast<TfrmExtraFunctionEditorManualValues *>(e->Frame(tefManualValues));
    if (frame && frame->isVisible()) {
      rows << DeskCopyValues(*frame, frame->mnuFixtures, fixture);
      for (int r = 0; r < frame->lstMacro->topLevelItemCount(); ++r)
        rows << frame->lstMacro->topLevelItem(r)->text(0) + QLatin1Char('=') + frame->lstMacro->topLevelItem(r)->text(3);
    }
    QTest::mouseClick(e->btOk, Qt::LeftButton);
  });
  return rows;
}

}  // namespace

// "Copy values" takes a fixture's edit levels as the output last published them, and a level the
// operator set on a fader since, which still waits for the next tick, as set: the copy never reads
// the buffers the tick is writing, and never misses what the operator just did.
TEST(ExtraFunctionCopyDesk, TheCopyTakesThePublishedLevelsAndAFaderLevelStillQueued) {
  TDeskHarness desk;
  desk.OpenShowXml(CopyDeskShow());
  TfrmMain &main = desk.Main();
  TfrmCues &cues = *main.frmCues;
  cues.show();
  DeskClickScene(main, 0);
  desk.Tick(2);
  EXPECT_EQ(CopyFixtureInCue(cues, 0, QStringLiteral("Dim_1")), QStringList{QStringLiteral("0001=200")});

  // Dim_1's dimmer fader, clicked a third along its track: the level waits in the queue.
  TParameterFader *fader = DeskDimmerFader(main, QStringLiteral("Dim_1"));
  ASSERT_NE(fader, nullptr);
  const QRect track = fader->Layout().TrackBar;
  QTest::mouseClick(fader, Qt::LeftButton, {}, QPoint(track.left() + track.width() / 3, track.center().y()));
  const int set = fader->Value();
  ASSERT_NE(set, 200);
  ASSERT_GT(ManualLevelQueue().Count(), 0u) << "no tick has taken the fader's level yet";

  EXPECT_EQ(CopyFixtureInCue(cues, 1, QStringLiteral("Dim_1")), QStringList{QStringLiteral("0001=%1").arg(set)});
  EXPECT_EQ(CopyFixtureInCue(cues, 2, QStringLiteral("Dim_2")), QStringList{QStringLiteral("0002=50")})
      << "a channel no fader touched keeps the published level";
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 1), set) << "the wire carries what the copy took";
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}
