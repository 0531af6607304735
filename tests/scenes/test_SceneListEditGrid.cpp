// The grid editor of a scene list on a real show: rows and their step numbers, the row commands,
// cells typed through the grid's own cell editor, "Use %" and what OK stores (Cancel nothing).
#include <gtest/gtest.h>

#include "SceneListEditTestUtil.h"
#include "model/classProcessOutput.h"
#include "mainwindow/frMain.h"
#include "model/DMXPublic.h"
#include "model/SetGetDMXArrays.h"
#include "model/classDevices.h"
#include "scenes/classSceneListConfig.h"
#include "scenes/classState.h"
#include "scenes/frSceneListEditGrid.h"
#include "ui/sSpeedButton.h"

#include <QLineEdit>
#include <memory>

using namespace scene_list_edit;

namespace {

using TGridRefs = std::vector<std::vector<std::pair<int, int>>>;

// Steps of 1, 3 and 2 scenes (A; A, B, C; B, C).
const std::vector<TStepXml> kGridSteps{{{{0, 0}}}, {{{0, 0}, {0, 1}, {0, 2}}}, {{{0, 1}, {0, 2}}}};

class SceneListEditGrid : public ::testing::Test {
protected:
  void open(const std::vector<TStepXml> &steps, bool theater = false) {
    QString show = EditShow({{QStringLiteral("Act"), steps}});
    // The three-scene step carries notes, times and fade type 2.
    show.replace(QStringLiteral(R"(<scene stopTime="0" fadeIn="0" fadeOut="0" fadeType="1" tc="-1" notes=""><items><item pageIndex="0" sceneIndex="0"/><item pageIndex="0" sceneIndex="1"/>)"),
                 QStringLiteral(R"(<scene stopTime="50" fadeIn="25" fadeOut="10" fadeType="2" tc="75" notes="Big"><items><item pageIndex="0" sceneIndex="0"/><item pageIndex="0" sceneIndex="1"/>)"));
    desk.OpenShowXml(show);
    list = desk.Main().SceneLists->GetByName(QStringLiteral("Act"));
    config.TheaterMode = theater;
    config.FixtureList = {QStringLiteral("Dim_1"), QStringLiteral("Gone"), QStringLiteral("Dim_2")};
    editor = std::make_unique<TfrmSceneListEditGrid>();
    editor->Fill(*desk.Main().wStates, *desk.Main().Devices, *list, config);
    editor->resize(1200, 700);
    editor->show();
    desk.ProcessEvents();
  }
  QStringList column(int c) const {
    QStringList texts;
    for (int row = 1; row < editor->RowCount(); ++row)
      texts << editor->Cell(c, row);
    return texts;
  }
  void clickCell(int row, int c) {
    QTableWidgetItem *item = editor->grid->item(row - 1, c);
    QTest::mouseClick(editor->grid->viewport(), Qt::LeftButton, {}, editor->grid->visualItemRect(item).center());
  }
  // Types into a cell through its editor, closed with Enter.
  void typeCell(int row, int c, const QString &text) {
    clickCell(row, c);
    editor->grid->editItem(editor->grid->item(row - 1, c));
    auto *edit = editor->grid->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr) << "no editor on row " << row << " column " << c;
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    desk.ProcessEvents();
  }
  // The dimmer channel value a scene stores, -1 when unset.
  int32_t stored(int page, int index, int channel) {
    const TState *scene = desk.Main().wStates->Locate(page, index);
    if (!scene)
      return -2;
    auto values = std::make_unique<TProcessOutput>();
    values->ResetChannelsFull();
    GetDeviceKeyValueList(*values, *desk.Main().Devices, &scene->valuesManualDeviceKeyValueList);
    return values->channels[size_t(channel)];
  }

  TDeskHarness desk;
  TSceneListPtr list;
  TSceneListConfig config;
  std::unique_ptr<TfrmSceneListEditGrid> editor;
};

}  // namespace

TEST_F(SceneListEditGrid, RowsAreNumberedPerStepWithContinuationRows) {
  open(kGridSteps);
  EXPECT_EQ(column(0), (QStringList{"1", "2", "2", "2", "3", "3"}));
  EXPECT_EQ(column(2), (QStringList{"A", "A", "B", "C", "B", "C"}));
  for (int c = 3; c <= 7; ++c)
    EXPECT_EQ(column(c), (QStringList{c == 3 ? "" : c == 7 ? "1" : "0", c == 3 ? "Big" : c == 4 ? "1s 0" : c == 5 ? "400" : c == 6 ? "2s 0" : "2",
                                      "-", "-", c == 3 ? "" : c == 7 ? "1" : "0", "-"}))
        << "column " << c;
  EXPECT_EQ(editor->Cell(2, 0), QStringLiteral("Scene"));
  EXPECT_EQ(editor->grid->columnCount(), 8) << "no theater columns outside theater mode";
  // A continuation row's step cells have no editor; the fixed columns neither.
  editor->grid->editItem(editor->grid->item(2, 4));
  EXPECT_EQ(editor->grid->viewport()->findChild<QLineEdit *>(), nullptr);
}

TEST_F(SceneListEditGrid, RemovingTheStepRowPromotesItsContinuationRow) {
  open(kGridSteps);
  clickCell(2, 2);
  ClickControl(editor->btRemoveScene);
  EXPECT_EQ(column(0), (QStringList{"1", "2", "2", "3", "3"}));
  EXPECT_EQ(column(3), (QStringList{"", "Big", "-", "", "-"}));
  EXPECT_EQ(column(7), (QStringList{"1", "2", "-", "1", "-"}));
  // The one-scene step goes with its only row.
  clickCell(1, 2);
  ClickControl(editor->btRemoveScene);
  EXPECT_EQ(column(0), (QStringList{"1", "1", "2", "2"}));
  editor->UpdateScenesAndSceneList();
  ASSERT_EQ(list->Count(), 2);
  EXPECT_EQ(StepScenes(*list), (TGridRefs{{{0, 1}, {0, 2}}, {{0, 1}, {0, 2}}}));
  const TSceneListItem &big = *list->Get(0);
  EXPECT_EQ(big.FNotes, QStringLiteral("Big"));
  EXPECT_EQ(big.FFadeIn, 25);
  EXPECT_EQ(big.FFadeOut, 10);
  EXPECT_EQ(big.FStopTime, 50);
  EXPECT_EQ(big.FFadeType, 2);
  EXPECT_EQ(big.FTimeForTC, 75);
  EXPECT_EQ(list->GetTCIndex(80), 0);
}

TEST_F(SceneListEditGrid, RemoveKeepsTheLastRowAndUpDownMoveWholeSteps) {
  open({{{{0, 0}}}, {{{0, 0}, {0, 1}, {0, 2}}}, {{{0, 1}}}});
  // Up on row 1 and Down on the last step do nothing.
  clickCell(1, 2);
  ClickControl(editor->btUp);
  clickCell(5, 2);
  ClickControl(editor->btDown);
  EXPECT_EQ(column(0), (QStringList{"1", "2", "2", "2", "3"}));
  // Up on the one-scene step below the three-scene step: the last scene of that step (C) goes
  // below the moved step and belongs to it.
  ClickControl(editor->btUp);
  EXPECT_EQ(column(2), (QStringList{"A", "A", "B", "B", "C"}));
  EXPECT_EQ(column(0), (QStringList{"1", "2", "2", "3", "3"}));
  EXPECT_EQ(editor->grid->currentRow() + 1, 4);
  // Down on step 1: the row below (step 2's step row) goes above it, and step 2's remaining row
  // follows the moved step.
  clickCell(1, 2);
  ClickControl(editor->btDown);
  EXPECT_EQ(column(2), (QStringList{"A", "A", "B", "B", "C"}));
  EXPECT_EQ(column(3), (QStringList{"Big", "", "-", "", "-"}));
  EXPECT_EQ(column(0), (QStringList{"1", "2", "2", "3", "3"}));

  // Down to a single row: "Remove Scene" then does nothing.
  for (int i = 0; i < 4; ++i) {
    clickCell(1, 2);
    ClickControl(editor->btRemoveScene);
  }
  ASSERT_EQ(editor->RowCount(), 2);
  clickCell(1, 2);
  ClickControl(editor->btRemoveScene);
  EXPECT_EQ(editor->RowCount(), 2);
}

TEST_F(SceneListEditGrid, TypedTimesFadeTypesAndNamesAreStoredOnOk) {
  ASSERT_EQ(CLOCK_TIME.load(), 40);
  open(kGridSteps);
  typeCell(1, 4, QStringLiteral("1000"));
  EXPECT_EQ(editor->Cell(4, 1), QStringLiteral("1s 0"));
  typeCell(1, 5, QStringLiteral("30"));
  EXPECT_EQ(editor->Cell(5, 1), QStringLiteral("0"));
  typeCell(5, 7, QStringLiteral("7"));
  EXPECT_EQ(editor->Cell(7, 5), QStringLiteral("3"));
  clickCell(2, 2);
  ClickControl(editor->btFade3);
  EXPECT_EQ(editor->Cell(7, 2), QStringLiteral("3"));
  // A text that is no number in the Fade column: the conversion message, then 1 at the next click.
  desk.Messages.errors.clear();
  typeCell(1, 7, QStringLiteral("x"));
  EXPECT_EQ(desk.Messages.errors.size(), 1);
  EXPECT_EQ(editor->Cell(7, 1), QStringLiteral("x"));
  clickCell(1, 2);
  EXPECT_EQ(editor->Cell(7, 1), QStringLiteral("1"));
  // Names are cleaned; a scene renamed in a continuation row is stored; a scene in two rows (B in
  // rows 3 and 5) takes the later row's name.
  typeCell(6, 2, QStringLiteral("Cee/2"));
  EXPECT_EQ(editor->Cell(2, 6), QStringLiteral("Cee_2"));
  typeCell(3, 2, QStringLiteral("First"));
  typeCell(5, 2, QStringLiteral("Second"));
  typeCell(2, 3, QString(250, u'n'));
  EXPECT_EQ(editor->Cell(3, 2).size(), 200);

  editor->UpdateScenesAndSceneList();
  ASSERT_EQ(list->Count(), 3);
  EXPECT_EQ(list->Get(0)->FFadeIn, 25);
  EXPECT_EQ(list->Get(0)->FFadeOut, 0);
  EXPECT_EQ(list->Get(1)->FFadeType, 3);
  EXPECT_EQ(list->Get(2)->FFadeType, 3);
  EXPECT_EQ(list->Get(1)->FNotes.size(), 200);
  const TStates &states = *desk.Main().wStates;
  EXPECT_EQ(states.Locate(0, 2)->StateName, QStringLiteral("Cee_2"));
  EXPECT_EQ(states.Locate(0, 1)->StateName, QStringLiteral("Second"));
}

// Theater columns: the listed fixtures that exist, "Off" where a scene sets nothing; with "Use %"
// thirty per cent stores 76 and a full hundred stores 255, while 101 shows "Off" and leaves the
// channel unset. A step naming a
// missing scene shows an empty row and makes no scene, until OK stores a value for it.
TEST_F(SceneListEditGrid, TheaterValuesInPercentAndScenesMadeOnlyWhenStored) {
  const bool percentBefore = wpShowDMXasPercent;
  wpShowDMXasPercent = false;
  open({{{{0, 0}}}, {{{0, 1}}}, {{{7, 3}}}, {{{7, 4}}}}, true);
  const TStates &states = *desk.Main().wStates;
  EXPECT_EQ(states.Locate(7, 3), nullptr) << "filling made no scene";
  EXPECT_EQ(editor->Cell(8, 0), QStringLiteral("Dim_1"));
  EXPECT_EQ(editor->Cell(9, 0), QString()) << "a listed fixture the show lacks";
  EXPECT_EQ(editor->Cell(10, 0), QStringLiteral("Dim_2"));
  EXPECT_EQ(column(8), (QStringList{"200", "Off", "Off", "Off"}));
  EXPECT_EQ(column(10), (QStringList{"Off", "100", "Off", "Off"}));
  EXPECT_EQ(column(2), (QStringList{"A", "B", "", ""}));

  ClickControl(editor->btUsePercent);
  EXPECT_TRUE(wpShowDMXasPercent);
  EXPECT_EQ(column(8), (QStringList{"78", "Off", "Off", "Off"}));
  typeCell(1, 8, QStringLiteral("30"));
  typeCell(2, 10, QStringLiteral("100"));
  typeCell(2, 8, QStringLiteral("101"));
  EXPECT_EQ(editor->Cell(8, 2), QStringLiteral("Off"));
  typeCell(3, 8, QStringLiteral("50"));
  desk.Messages.errors.clear();
  typeCell(1, 10, QStringLiteral("ab"));
  EXPECT_EQ(desk.Messages.errors.size(), 1);
  clickCell(4, 2);
  EXPECT_EQ(editor->Cell(10, 1), QStringLiteral("Off"));

  editor->UpdateScenesAndSceneList();
  EXPECT_EQ(stored(0, 0, 1), 76);
  EXPECT_EQ(stored(0, 0, 2), -1);
  EXPECT_EQ(stored(0, 1, 2), 255);
  EXPECT_EQ(stored(0, 1, 1), -1);
  ASSERT_NE(states.Locate(7, 3), nullptr) << "a value stored for the missing scene makes it";
  // Half of 255 reckoned as fifty times 2.55 in double precision lies just below 127.5.
  EXPECT_EQ(stored(7, 3, 1), 127);
  EXPECT_EQ(states.Locate(7, 4), nullptr) << "nothing stored, no scene";
  EXPECT_EQ(StepScenes(*list), (TGridRefs{{{0, 0}}, {{0, 1}}, {{7, 3}}, {{7, 4}}}));
  wpShowDMXasPercent = percentBefore;
}

// Through the window: "Edit Grid" opens the editor on the selected list; Cancel changes nothing,
// OK rebuilds the list (a deck standing on an old step keeps it) and the window's grid.
TEST_F(SceneListEditGrid, TheWindowsEditGridCancelsAndApplies) {
  open(kGridSteps);
  editor->close();
  TfrmMain &main = desk.Main();
  TfrmSceneList &window = *main.frmSceneList;
  ShowWindow(desk, window);
  ClickList(window, 0);
  ASSERT_TRUE(window.btEditGrid->isEnabled());
  const TSceneListItemPtr first = list->Get(0);
  main.SceneListPlayer->StartSceneList(*main.SceneLists, QStringLiteral("Act"), 0);
  whenShown<TfrmSceneListEditGrid>([](TfrmSceneListEditGrid *e) {
    e->grid->item(0, 2)->setText(QStringLiteral("Renamed"));
    e->btCancel->click();
  });
  ClickControl(window.btEditGrid);
  EXPECT_EQ(list->Get(0), first);
  EXPECT_EQ(main.wStates->Locate(0, 0)->StateName, QStringLiteral("A"));

  whenShown<TfrmSceneListEditGrid>([](TfrmSceneListEditGrid *e) {
    e->grid->setCurrentCell(0, 2);
    e->btRemoveScene->click();
    // "Add Scene" asks the shared scene picker; the chosen scene is a new step at the end.
    ChooseInNextScenePicker(0, 2);
    e->btAddScene->click();
    e->btOk->click();
  });
  ClickControl(window.btEditGrid);
  EXPECT_EQ(StepScenes(*list), (TGridRefs{{{0, 0}, {0, 1}, {0, 2}}, {{0, 1}, {0, 2}}, {{0, 2}}}));
  EXPECT_EQ(window.RowCount(), 4);
  EXPECT_EQ(window.Cell(0, 3), QStringLiteral("3"));
  desk.Tick(3);
  EXPECT_EQ(first.use_count() >= 2, true) << "the deck keeps the replaced step";
}

// A list of 5,000 steps opens in the editor: one row per scene, no widget per row.
TEST_F(SceneListEditGrid, AListOfFiveThousandStepsFills) {
  open(std::vector<TStepXml>(5000, TStepXml{{{0, 0}}}));
  EXPECT_EQ(editor->RowCount(), 5001);
  EXPECT_EQ(editor->Cell(0, 5000), QStringLiteral("5000"));
  EXPECT_TRUE(editor->grid->findChildren<QLineEdit *>().isEmpty());
}
