// Editing of lists and steps in the real scene-list window: names typed into the dialogs that
// open, rows clicked in the grid, the tool bar's buttons clicked where they show, scenes dropped
// onto the grid as the main window's scene buttons drag them.
#include <gtest/gtest.h>

#include "SceneListEditTestUtil.h"
#include "engine/ShowFile.h"
#include "mainwindow/frMain.h"
#include "scenes/frSceneListMidiId.h"
#include "model/DMXPublic.h"
#include "scenes/frSceneListEditList.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sListBox.h"
#include "ui/sSpeedButton.h"

#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QLabel>

using namespace scene_list_edit;

namespace {

using TRefs = std::vector<std::vector<std::pair<int, int>>>;

TSceneList &ListNamed(TfrmMain &main, const QString &name) {
  const TSceneListPtr list = main.SceneLists->GetByName(name);
  if (!list)
    throw std::runtime_error("no list " + name.toStdString());
  return *list;
}

QStringList ListNames(TfrmMain &main) {
  QStringList names;
  main.SceneLists->FillStringList(names, QString());
  return names;
}

}  // namespace

// "List+" cleans the typed name and refuses an existing one in any case; renaming refuses the
// list's own name in another case; duplicating twice makes two copies and selects the later;
// an empty name is refused; every refusal shows its message and changes nothing.
TEST(SceneListEditingDesk, ListNamesAreCleanedRefusedAndDuplicated) {
  TDeskHarness desk;
  desk.OpenShowXml(EditShow({{QStringLiteral("Intro"), {{{{0, 0}}}}}}));
  TfrmMain &main = desk.Main();
  TfrmSceneList &window = *main.frmSceneList;
  ShowWindow(desk, window);
  main.ShowFile->Modified = false;

  // "List+": the name, then the scene picker opens at once (cancelled here).
  TypeIntoNextInputDialog(QStringLiteral("Show 1/2"), true, [] { ChooseInNextScenePicker(0, -1); });
  ClickControl(window.btAddList);
  EXPECT_EQ(ListNames(main), (QStringList{QStringLiteral("Intro"), QStringLiteral("Show 1_2")}));
  ASSERT_NE(window.SelectedList(), nullptr);
  EXPECT_EQ(window.SelectedList()->FName, QStringLiteral("Show 1_2"));
  EXPECT_TRUE(main.ShowFile->Modified);
  EXPECT_TRUE(desk.Messages.errors.isEmpty());

  const struct {
    const char *typed;
    const QString *error;
  } refused[] = {{"show 1_2", &lErrSceneListAlreadyExists}, {"", &lErrSceneListNameEmpty}};
  for (const auto &r : refused) {
    desk.Messages.errors.clear();
    TypeIntoNextInputDialog(QLatin1String(r.typed));
    ClickControl(window.btAddList);
    EXPECT_EQ(desk.Messages.errors, QStringList{*r.error}) << r.typed;
    EXPECT_EQ(main.SceneLists->Count(), 2) << r.typed;
  }

  // Renaming Intro to INTRO is refused: the list's own name counts, whatever its case.
  ClickList(window, 0);
  ASSERT_EQ(window.SelectedList()->FName, QStringLiteral("Intro"));
  desk.Messages.errors.clear();
  TypeIntoNextInputDialog(QStringLiteral("INTRO"));
  window.mnuRenameList->trigger();
  EXPECT_EQ(desk.Messages.errors, QStringList{lErrSceneListAlreadyExists});
  EXPECT_EQ(ListNames(main).first(), QStringLiteral("Intro"));

  // Duplicated twice from the lists box's menu: two Intro_dup, the later one selected.
  for (int i = 0; i < 2; ++i) {
    ClickList(window, 0);
    ClickList(window, 0, Qt::RightButton);
    ASSERT_TRUE(window.popupLists->isVisible());
    ClickMenuItem(window.popupLists, window.mnuDuplicate);
  }
  EXPECT_EQ(ListNames(main), (QStringList{QStringLiteral("Intro"), QStringLiteral("Show 1_2"),
                                          QStringLiteral("Intro_dup"), QStringLiteral("Intro_dup")}));
  EXPECT_EQ(window.lstLists->currentRow(), 3);
  EXPECT_EQ(window.SelectedList(), main.SceneLists->Get(3));
  EXPECT_EQ(StepScenes(*main.SceneLists->Get(3)), (TRefs{{{0, 0}}}));

  // The MIDI id dialog: the list shows "[data1/id]" after its name and keeps both.
  whenShown<TfrmSceneListMidiId>([](TfrmSceneListMidiId *dialog) {
    dialog->SetValues(2, 5);
    dialog->btOk->click();
  });
  ClickControl(window.btMIDIID);
  EXPECT_EQ(window.lstLists->item(3)->text(), QStringLiteral("Intro_dup [2/5]"));
  EXPECT_EQ(main.SceneLists->Get(3)->FMidiId, 5);

  // The menus follow the language.
  const QString language = wpLanguage;
  wpLanguage = QStringLiteral("br");
  pConfigLanguage();
  window.RefreshTexts();
  EXPECT_EQ(window.mnuDuplicate->text(), lSceneListmnuDuplicate);
  EXPECT_NE(lSceneListmnuDuplicate, QStringLiteral("Duplicate scene list"));
  wpLanguage = language;
  pConfigLanguage();
  window.RefreshTexts();
  EXPECT_EQ(window.mnuDuplicate->text(), QStringLiteral("Duplicate scene list"));

  // Removed from the menu, without a question.
  ClickList(window, 1);
  window.mnuRemoveList->trigger();
  EXPECT_EQ(ListNames(main), (QStringList{QStringLiteral("Intro"), QStringLiteral("Intro_dup"),
                                          QStringLiteral("Intro_dup")}));
  EXPECT_EQ(window.SelectedList(), nullptr);
}

// "Add Next Scene" after the last scene of page 99 wraps to page 0, index 0; Up on the first
// step and Down on the last do nothing; two steps moved down stay selected on their new rows.
TEST(SceneListEditingDesk, AddNextWrapsAndStepsMoveWithTheirSelection) {
  TDeskHarness desk;
  desk.OpenShowXml(EditShow({{QStringLiteral("Act"), {{{{99, 15}}}, {{{0, 1}}}, {{{0, 2}}}}}}));
  TfrmMain &main = desk.Main();
  TfrmSceneList &window = *main.frmSceneList;
  ShowWindow(desk, window);
  ClickList(window, 0);
  TSceneList &list = ListNamed(main, QStringLiteral("Act"));

  ClickRow(window, 1);
  ClickControl(window.btAddNextScene);
  EXPECT_EQ(StepScenes(list), (TRefs{{{99, 15}}, {{0, 0}}, {{0, 1}}, {{0, 2}}}));
  EXPECT_EQ(window.grid->currentRow() + 1, 2) << "the new step is the current row";

  ClickRow(window, 1);
  ClickControl(window.btUp);
  ClickRow(window, 4);
  ClickControl(window.btDown);
  EXPECT_EQ(StepScenes(list), (TRefs{{{99, 15}}, {{0, 0}}, {{0, 1}}, {{0, 2}}}));

  // Rows 1 and 2 down: they stand on rows 2 and 3, still selected.
  const TSceneListItemPtr first = list.Get(0), second = list.Get(1);
  ClickRow(window, 1);
  ClickRow(window, 2, Qt::ShiftModifier);
  ASSERT_EQ(window.SelectedSteps().size(), 2u);
  ClickControl(window.btDown);
  EXPECT_EQ(StepScenes(list), (TRefs{{{0, 1}}, {{99, 15}}, {{0, 0}}, {{0, 2}}}));
  EXPECT_EQ(window.SelectedRowRange(), std::make_pair(2, 3));
  EXPECT_EQ(window.SelectedSteps(), (std::vector<TSceneListItemPtr>{first, second}));
  // And up again, the same way.
  ClickControl(window.btUp);
  EXPECT_EQ(window.SelectedRowRange(), std::make_pair(1, 2));
  EXPECT_EQ(list.Get(0), first);
}

// "Remove Scene": a step of one scene goes without the step editor; a step of three opens it,
// where "Remove" takes one scene out and "Remove all" the step; two selected steps go at once.
TEST(SceneListEditingDesk, RemoveSceneUsesTheStepEditorOnlyForSeveralScenes) {
  TDeskHarness desk;
  desk.OpenShowXml(EditShow({{QStringLiteral("Act"),
                              {{{{0, 0}}}, {{{0, 0}, {0, 1}, {0, 2}}}, {{{0, 1}}}, {{{0, 2}}}, {{{0, 0}}}}}}));
  TfrmMain &main = desk.Main();
  TfrmSceneList &window = *main.frmSceneList;
  ShowWindow(desk, window);
  ClickList(window, 0);
  TSceneList &list = ListNamed(main, QStringLiteral("Act"));

  // An editor opened by mistake is closed (and counted) while the catcher is armed.
  int editors = 0;
  auto armed = std::make_shared<bool>(true);
  ClickRow(window, 1);
  whenShown<TfrmSceneListEditList>([&editors, armed](TfrmSceneListEditList *e) {
    if (!*armed)
      return;
    ++editors;
    e->reject();
  });
  ClickControl(window.btRemoveScene);
  *armed = false;
  EXPECT_EQ(editors, 0);
  EXPECT_EQ(StepScenes(list), (TRefs{{{0, 0}, {0, 1}, {0, 2}}, {{0, 1}}, {{0, 2}}, {{0, 0}}}));

  // The three-scene step: the editor lists its scenes; "Remove" takes the selected one out.
  ClickRow(window, 1);
  EXPECT_TRUE(window.btSeq->isEnabled());
  whenShown<TfrmSceneListEditList>([&](TfrmSceneListEditList *e) {
    ++editors;
    EXPECT_EQ(e->lstScenes->count(), 3);
    EXPECT_TRUE(e->btRemoveAll->isVisible());
    EXPECT_FALSE(e->btOk->isVisible());
    EXPECT_FALSE(e->btRemoveSelected->isEnabled());
    QTest::mouseClick(e->lstScenes->viewport(), Qt::LeftButton, {},
                      e->lstScenes->visualItemRect(e->lstScenes->item(1)).center());
    ASSERT_TRUE(e->btRemoveSelected->isEnabled());
    e->btRemoveSelected->click();
  });
  ClickControl(window.btRemoveScene);
  EXPECT_EQ(editors, 1);
  EXPECT_EQ(StepScenes(list), (TRefs{{{0, 0}, {0, 2}}, {{0, 1}}, {{0, 2}}, {{0, 0}}}));

  // "Sequence" puts the step's scenes in another order.
  ClickRow(window, 1);
  whenShown<TfrmSceneListEditList>([&](TfrmSceneListEditList *e) {
    EXPECT_TRUE(e->btOk->isVisible());
    EXPECT_FALSE(e->btRemoveAll->isVisible());
    QTest::mouseClick(e->lstScenes->viewport(), Qt::LeftButton, {},
                      e->lstScenes->visualItemRect(e->lstScenes->item(1)).center());
    e->btUp->click();
    e->btOk->click();
  });
  ClickControl(window.btSeq);
  EXPECT_EQ(StepScenes(list), (TRefs{{{0, 2}, {0, 0}}, {{0, 1}}, {{0, 2}}, {{0, 0}}}));

  // "Remove all" takes the whole step.
  ClickRow(window, 1);
  whenShown<TfrmSceneListEditList>([](TfrmSceneListEditList *e) { e->btRemoveAll->click(); });
  ClickControl(window.btRemoveScene);
  EXPECT_EQ(StepScenes(list), (TRefs{{{0, 1}}, {{0, 2}}, {{0, 0}}}));

  // Two rows selected: both go, no editor.
  ClickRow(window, 2);
  ClickRow(window, 3, Qt::ShiftModifier);
  ClickControl(window.btRemoveScene);
  EXPECT_EQ(StepScenes(list), (TRefs{{{0, 1}}}));
  EXPECT_EQ(editors, 1);
}

// The edit bar: 50 ms typed with a 40 ms cycle stores 1 cycle and the cell shows 50 until the
// grid is filled again (then 40); the fade type of every selected step; the time-code fields of
// a step at 1 h 15 min; "X" takes the position away.
TEST(SceneListEditingDesk, TheEditBarStoresCyclesFadeTypesAndTimeCode) {
  TDeskHarness desk;
  const int hourAndQuarter = (3600000 + 15 * 60000) / 40;
  desk.OpenShowXml(EditShow({{QStringLiteral("Act"), {{{{0, 0}}}, {{{0, 1}}, hourAndQuarter}}}}));
  TfrmMain &main = desk.Main();
  ASSERT_EQ(CLOCK_TIME.load(), 40);
  TfrmSceneList &window = *main.frmSceneList;
  ShowWindow(desk, window);
  EXPECT_FALSE(window.pnlEdit->isVisible()) << "no list, no edit bar";
  ClickList(window, 0);
  TSceneList &list = ListNamed(main, QStringLiteral("Act"));

  ClickRow(window, 1);
  EXPECT_TRUE(window.pnlEdit->isVisible());
  // The box takes seconds: 0.05 s is 50 ms, one 40 ms cycle.
  TypeIntoSpin(window.edFadeIn, QStringLiteral("0.05"));
  EXPECT_EQ(list.Get(0)->FFadeIn, 1);
  EXPECT_EQ(window.Cell(5, 1), QStringLiteral("50"));
  window.RefreshSceneList();
  EXPECT_EQ(window.Cell(5, 1), QStringLiteral("40"));

  ClickRow(window, 2);
  EXPECT_EQ(window.edTCHour->value(), 1);
  EXPECT_EQ(window.edTCMinute->value(), 15);
  EXPECT_EQ(window.edTCSecond->value(), 0);
  TypeIntoSpin(window.edTCSecond, QStringLiteral("30"));
  EXPECT_EQ(list.Get(1)->FTimeForTC, (3600000 + 15 * 60000 + 30000) / 40);
  EXPECT_EQ(window.Cell(9, 2), QStringLiteral("01:15:30.000"));
  EXPECT_EQ(list.GetTCIndex(hourAndQuarter + 750), 1);
  ClickControl(window.btRemoveTC);
  EXPECT_EQ(list.Get(1)->FTimeForTC, -1);
  EXPECT_EQ(window.Cell(9, 2), QString());
  EXPECT_EQ(list.GetTCIndex(hourAndQuarter + 750), -1);

  // FT3 on both steps; loading a step's values is no edit.
  ClickRow(window, 1);
  ClickRow(window, 2, Qt::ShiftModifier);
  ClickControl(window.btFade3);
  EXPECT_EQ(list.Get(0)->FFadeType, 3);
  EXPECT_EQ(list.Get(1)->FFadeType, 3);
  EXPECT_EQ(window.Cell(8, 1), QStringLiteral("3"));
  ClickRow(window, 1);
  EXPECT_TRUE(window.btFade3->isChecked());
  EXPECT_EQ(list.Get(0)->FFadeIn, 1);
  EXPECT_EQ(window.edFadeIn->value(), 40);
}

// A scene dropped on a step row asks where it goes; inserted before the first timed step, the
// time code follows the steps to their new places. Drops of other data, or from another
// program, are refused.
TEST(SceneListEditingDesk, DroppedScenesGoWhereChosenAndTimeCodeFollows) {
  TDeskHarness desk;
  desk.OpenShowXml(EditShow({{QStringLiteral("Act"), {{{{0, 0}}, 250}, {{{0, 1}}, 500}}}}));
  TfrmMain &main = desk.Main();
  TfrmSceneList &window = *main.frmSceneList;
  ShowWindow(desk, window);
  TSceneList &list = ListNamed(main, QStringLiteral("Act"));
  EXPECT_FALSE(DropOnGrid(window, *SceneDragMimeData(0, 2), RowPoint(window, 1))) << "no list selected";
  ClickList(window, 0);
  EXPECT_EQ(list.GetTCIndex(300), 0);

  QMimeData text;
  text.setText(QStringLiteral("0,2"));
  EXPECT_FALSE(DropOnGrid(window, text, RowPoint(window, 1)));
  QMimeData foreign;
  foreign.setData(QString::fromLatin1(SCENE_DRAG_MIME_TYPE),
                  QStringLiteral("0,2,%1").arg(QCoreApplication::applicationPid() + 1).toLatin1());
  EXPECT_FALSE(DropOnGrid(window, foreign, RowPoint(window, 1)));
  EXPECT_EQ(list.Count(), 2);

  ASSERT_TRUE(DropOnGrid(window, *SceneDragMimeData(0, 2), RowPoint(window, 1)));
  ASSERT_TRUE(window.popupAddScene->isVisible());
  EXPECT_EQ(window.mnuAddSceneBefore->text(), lSceneListAddBefore + QStringLiteral("1"));
  ClickMenuItem(window.popupAddScene, window.mnuAddSceneBefore);
  EXPECT_EQ(StepScenes(list), (TRefs{{{0, 2}}, {{0, 0}}, {{0, 1}}}));
  EXPECT_EQ(list.GetTCIndex(300), 1);
  EXPECT_EQ(list.GetTCIndex(600), 2);
  EXPECT_EQ(list.GetTCIndex(100), -1);

  // Into step 2, and after step 3; below the rows, a step at the end.
  ASSERT_TRUE(DropOnGrid(window, *SceneDragMimeData(0, 1), RowPoint(window, 2)));
  ClickMenuItem(window.popupAddScene, window.mnuAddSceneInside);
  ASSERT_TRUE(DropOnGrid(window, *SceneDragMimeData(0, 0), RowPoint(window, 3)));
  ClickMenuItem(window.popupAddScene, window.mnuAddSceneAfter);
  ASSERT_TRUE(DropOnGrid(window, *SceneDragMimeData(0, 2), BelowRows(window)));
  EXPECT_FALSE(window.popupAddScene->isVisible());
  EXPECT_EQ(StepScenes(list), (TRefs{{{0, 2}}, {{0, 0}, {0, 1}}, {{0, 1}}, {{0, 0}}, {{0, 2}}}));
  EXPECT_EQ(list.GetTCIndex(600), 2);
}

namespace {

// Channels 1 and 3 of universe 0 after each of n ticks.
std::vector<std::pair<int, int>> Channels13During(TDeskHarness &desk, int n) {
  std::vector<std::pair<int, int>> frames;
  for (int i = 0; i < n; ++i) {
    desk.Tick();
    frames.emplace_back(desk.Channel(0, 1), desk.Channel(0, 3));
  }
  return frames;
}

}  // namespace

// Times typed into the edit bar are seconds, kept in the step when the box is left with Tab and
// in the saved show; the boxes show the values of the step clicked; Enter in a box ends the
// typing and plays nothing.
TEST(SceneListEditingDesk, FadeTimesTypedIntoTheEditBarAreKept) {
  TDeskHarness desk;
  const QString path = desk.OpenShowXml(EditShow({{QStringLiteral("Act"), {{{{0, 0}}}, {{{0, 2}}}}}}));
  TfrmMain &main = desk.Main();
  TfrmSceneList &window = *main.frmSceneList;
  ShowWindow(desk, window);
  ClickList(window, 0);
  TSceneList &list = ListNamed(main, QStringLiteral("Act"));
  EXPECT_EQ(window.edFadeIn->toolTip(), QStringLiteral("F. In"));
  EXPECT_EQ(window.edFadeOut->toolTip(), QStringLiteral("F. Out"));

  ClickRow(window, 2);
  TypeIntoSpin(window.edFadeIn, QStringLiteral("3"));
  QTest::keyClick(window.edFadeIn, Qt::Key_Tab);
  EXPECT_EQ(list.Get(1)->FFadeIn, 75);
  EXPECT_EQ(window.Cell(5, 2), formatTime(3000));
  ClickRow(window, 1);
  TypeIntoSpin(window.edFadeOut, QStringLiteral("1,5"));
  QTest::keyClick(window.edFadeOut, Qt::Key_Enter);
  EXPECT_EQ(list.Get(0)->FFadeOut, 37) << "1.5 s is 37.5 cycles of 40 ms, rounded down";

  // Enter in the box stored the value and played nothing.
  desk.Tick(5);
  EXPECT_EQ(window.lbStatus->text(), lSceneListStatuslmNoChange);
  EXPECT_EQ(window.Cell(1, 1), QString());
  EXPECT_EQ(window.Cell(1, 2), QString());
  EXPECT_EQ(desk.Channels(0, 3), (std::vector<int>{0, 0, 0}));

  ClickControl(window.btStop);
  ClickList(window, 0);
  ClickRow(window, 2);
  EXPECT_EQ(window.edFadeIn->value(), 3000);
  EXPECT_EQ(window.edFadeIn->text(), QStringLiteral("3 s"));
  EXPECT_EQ(window.edFadeOut->value(), 0);
  ClickRow(window, 1);
  EXPECT_EQ(window.edFadeIn->value(), 0);
  EXPECT_EQ(window.edFadeOut->value(), 1480);
  EXPECT_EQ(window.Cell(5, 2), formatTime(3000));

  ASSERT_TRUE(desk.Save());
  const QByteArray saved = DeskSection(DeskReadFile(path), "scenesLists");
  EXPECT_TRUE(saved.contains(R"(fadeIn="75")")) << saved.toStdString();
  EXPECT_TRUE(saved.contains(R"(fadeOut="37")")) << saved.toStdString();

  // A long time with its milliseconds shows whole in its box.
  window.edFadeIn->setValue(123440);
  QStyleOptionSpinBox option;
  option.initFrom(window.edFadeIn);
  const QRect textArea = window.edFadeIn->style()->subControlRect(QStyle::CC_SpinBox, &option,
                                                                   QStyle::SC_SpinBoxEditField, window.edFadeIn);
  EXPECT_EQ(window.edFadeIn->text(), QStringLiteral("123.44 s"));
  EXPECT_GE(textArea.width(), window.edFadeIn->fontMetrics().horizontalAdvance(window.edFadeIn->text()));
}

// GO into a step whose times were typed into the edit bar fades on the wire by the fade type
// chosen there: step 1 (channel 1 at 200) fades out in 1 s, step 2 (channel 3 at 255) fades in
// over 3 s. A crossfade overlaps both, type 2 goes through darkness, type 3 through full.
TEST(SceneListEditingDesk, GoCrossfadesByTheTypedTimesAndFadeType) {
  struct TCase {
    TsSpeedButton *TfrmSceneList::*button;
    int type;
    int fullAt;        // the cycle at which channel 3 reaches 255
    bool outBetween;   // channel 1 fades out while channel 3 rises
    bool outHeldFull;  // channel 1 stays at 200 while channel 3 rises
  };
  const TCase cases[] = {{&TfrmSceneList::btFade1, 1, 75, true, false},
                         {&TfrmSceneList::btFade2, 2, 100, false, false},
                         {&TfrmSceneList::btFade3, 3, 75, false, true}};
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.type);
    TDeskHarness desk;
    desk.OpenShowXml(EditShow({{QStringLiteral("Act"), {{{{0, 0}}}, {{{0, 2}}}}}}));
    TfrmMain &main = desk.Main();
    TfrmSceneList &window = *main.frmSceneList;
    ShowWindow(desk, window);
    ClickList(window, 0);
    ClickRow(window, 1);
    TypeIntoSpin(window.edFadeOut, QStringLiteral("1"));
    QTest::keyClick(window.edFadeOut, Qt::Key_Tab);
    ClickRow(window, 2);
    TypeIntoSpin(window.edFadeIn, QStringLiteral("3"));
    QTest::keyClick(window.edFadeIn, Qt::Key_Tab);
    ClickControl(window.*(c.button));
    ASSERT_EQ(ListNamed(main, QStringLiteral("Act")).Get(1)->FFadeType, c.type);

    // Step 1 live, then GO into step 2.
    ClickRow(window, 1);
    ClickControl(window.btGoF);
    ASSERT_TRUE(DeskTickUntil(desk, [&] { return desk.Channel(0, 1) == 200; }, 50));
    desk.ProcessEvents(20);
    ClickControl(window.btGoF);
    const auto frames = Channels13During(desk, 130);

    int rising = 0, firstFull = -1, heldDuringRise = 0, outDuringRise = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
      const auto [out, in] = frames[i];
      if (in > 0 && in < 255) {
        ++rising;
        heldDuringRise += out == 200;
        outDuringRise += out > 0 && out < 200;
      }
      if (in == 255 && firstFull < 0)
        firstFull = int(i);
    }
    EXPECT_GE(rising, 60) << "frames between 0 and 255 over the 3 s fade in";
    EXPECT_GE(firstFull, c.fullAt - 2);
    EXPECT_LE(firstFull, c.fullAt + 3);
    EXPECT_EQ(frames.back(), std::make_pair(0, 255));
    EXPECT_EQ(outDuringRise > 0, c.outBetween) << "channel 1 between its levels while channel 3 rises";
    EXPECT_EQ(heldDuringRise > rising / 2, c.outHeldFull);
  }
}

// The road of a newcomer with two scenes saved: "List+" with a name and the first scene, "Add
// scene" for the second, 3 typed into F. In of step 2, Go+ twice; the second GO crossfades on
// the wire. Eleven gestures from the closed window to the crossfade.
TEST(SceneListEditingDesk, ANewListOfTwoStepsCrossfadesFromTheWindowAlone) {
  TDeskHarness desk;
  desk.OpenShowXml(EditShow());
  TfrmMain &main = desk.Main();
  TfrmSceneList &window = *main.frmSceneList;
  ShowWindow(desk, window);
  TypeIntoNextInputDialog(QStringLiteral("First show"), true, [] { ChooseInNextScenePicker(0, 0); });
  ClickControl(window.btAddList);
  ASSERT_NE(window.SelectedList(), nullptr);
  ClickRow(window, 1);
  ChooseInNextScenePicker(0, 2, 2);
  ClickControl(window.btAddScene);
  ASSERT_EQ(window.SelectedList()->Count(), 2);
  ClickRow(window, 2);
  TypeIntoSpin(window.edFadeIn, QStringLiteral("3"));
  QTest::keyClick(window.edFadeIn, Qt::Key_Tab);
  ClickRow(window, 1);
  ClickControl(window.btGoF);
  ASSERT_TRUE(DeskTickUntil(desk, [&] { return desk.Channel(0, 1) == 200; }, 50));
  desk.ProcessEvents(20);
  ClickControl(window.btGoF);
  int between = 0;
  for (int i = 0; i < 80; ++i) {
    desk.Tick();
    between += desk.Channel(0, 3) > 0 && desk.Channel(0, 3) < 255;
  }
  EXPECT_GE(between, 60);
  EXPECT_EQ(desk.Channel(0, 3), 255);
}
