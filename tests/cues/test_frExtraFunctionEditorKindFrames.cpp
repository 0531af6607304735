// The editor frames of the action, LED-generator, main-window-button, change-scene, masters/subs,
// timeline and scene-list kinds: what a frame shows, what each choice writes into the function,
// and what merely opening it must leave as it was.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include "cues/CuesTestUtil.h"
#include "extrafunctions/FixtureKindsTestUtil.h"
#include "extrafunctions/classExtraFunctionSceneList.h"
#include "extrafunctions/frExtraFunctionEditor.h"
#include "extrafunctions/frExtraFunctionEditorAction.h"
#include "extrafunctions/frExtraFunctionEditorEditDMXChangeScene.h"
#include "extrafunctions/frExtraFunctionEditorMainWindowButton.h"
#include "extrafunctions/frExtraFunctionEditorMastersSubs.h"
#include "extrafunctions/frExtraFunctionEditorSceneList.h"
#include "extrafunctions/frExtraFunctionEditorSuperLED.h"
#include "extrafunctions/frExtraFunctionEditorTimeline.h"
#include "platform/CommaText.h"
#include "scenes/classSceneLists.h"
#include "scenes/classState.h"
#include "timelines/MP3Player.h"
#include "timelines/TimelineController.h"
#include "scenes/frSceneListChoose.h"
#include "ui/language1.h"

namespace {

// A frame over cell 0 of a 2 x 2 grid whose cells may hold scene lists.
class KindFramesTest : public ::testing::Test, public TCuesFixtureBase {
protected:
  // Members are built in declaration order, so lists must stand before context, which takes its
  // address, and context before grid, which is built from it.
  TSceneLists lists;
  TExtraFunctionContext context = [this] {
    TExtraFunctionContext c;
    c.LedPanel = &ledPanel;
    c.SceneLists = &lists;
    c.WithSceneLists = true;
    return c;
  }();
  // Every test edits cell 0 through f, a pointer borrowed from grid. The other cells, 1 to 3, are
  // free to act as targets for scene-list commands.
  TExtraFunctionController grid{true, 1, 2, 2, context};
  TExtraFunction *f = grid.GetExtraFunction(0, 0);

  // The constructor body runs after the grid and before each test body, so the tests can turn
  // action codes into descriptions and back.
  KindFramesTest() { ActionInitializeTables(); }
  // Opens a frame the same way for each kind: function first, then controller, then the refresh
  // that fills the controls. Tests often set the kind and its fields before calling this, so they
  // rely on setting the same kind a second time leaving those fields alone. The frame has no
  // parent, so the returned pointer is its sole owner. Constructor arguments are passed by value,
  // which is why objects such as the player or the scenes are handed in as pointers.
  template <class TFrame, class... TArgs>
  std::unique_ptr<TFrame> frame(TExtraFunctionType kind, TArgs... args) {
    f->SetFunctionType(kind);
    auto fr = std::make_unique<TFrame>(nullptr, args...);
    fr->SetExtraFunction(f);
    fr->SetExtraFunctionController(&grid);
    fr->RefreshFrame(0);
    return fr;
  }
  // Comparing the whole written function before and after opening catches a change to any field
  // that is saved, not just the one a test is about.
  QString xml() { return WriteXml(*f); }
  // Cell i plays (or commands) a scene list.
  void sceneListCell(int i, const QString &name, const QString &list, TExtraFunctionSceneListOnActivate mode) {
    TExtraFunction *cell = grid.GetExtraFunction(0, i);
    cell->SetFunctionType(tefSceneList);
    cell->SetName(name);
    cell->FExtraFunctionSceneList->SetSceneListName(list);
    cell->FExtraFunctionSceneList->SetOnActivate(mode);
  }
  static QStringList entries(const QComboBox *box) {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
      texts << box->itemText(i);
    return texts;
  }
};

TEST_F(KindFramesTest, ActionMenuLeavesOutBlackoutFreezeShiftAndCopyAndAChoiceStoresItsCode) {
  auto fr = frame<TfrmExtraFunctionEditorAction>(tefAction);
  const QStringList excluded = CommaTextToList(QLatin1String(TfrmExtraFunctionEditorAction::EXCLUDED_ACTIONS));
  int submenus = 0;
  QAction *releaseAll = nullptr;
  // Each top-level entry has to be a submenu. The assertion stops the test before the inner loop
  // would go through a null menu.
  for (QAction *group : fr->mnuActions->actions()) {
    ASSERT_NE(group->menu(), nullptr);
    ++submenus;
    for (QAction *item : group->menu()->actions()) {
      // The items are identified by their visible text, so this also needs each description to
      // lead back to its code.
      const QString code = ActionGetCode(item->text());
      EXPECT_FALSE(excluded.contains(code)) << code.toStdString();
      if (code == QLatin1String("UB97"))
        releaseAll = item;
    }
  }
  EXPECT_EQ(submenus, 17);
  // A new action function shows its stored default, blackout toggle, although the menu lacks it.
  EXPECT_EQ(fr->edAction->text(), ActionGetDescription(QStringLiteral("DB03")));
  // An assertion rather than an expectation, since the next step goes through the pointer.
  // Triggering the item runs the same path as an operator's choice, without opening the menu.
  ASSERT_NE(releaseAll, nullptr);
  releaseAll->trigger();
  EXPECT_EQ(f->FExtraFunctionAction.FAction, QStringLiteral("UB97"));
  EXPECT_EQ(fr->edAction->text(), ActionGetDescription(QStringLiteral("UB97")));
  fr->edValue->setValue(17);
  EXPECT_EQ(f->FExtraFunctionAction.FValue, 17);
}

TEST_F(KindFramesTest, AnActionCodeOutsideTheCatalogueShowsNothingAndIsKept) {
  f->SetFunctionType(tefAction);
  f->FExtraFunctionAction.SetAction(QStringLiteral("ZZ99"));
  f->FExtraFunctionAction.SetValue(3);
  // The snapshot is taken after the odd code is stored and before the frame exists, so a write
  // made while opening would show as a difference.
  const QString before = xml();
  auto fr = frame<TfrmExtraFunctionEditorAction>(tefAction);
  EXPECT_TRUE(fr->edAction->text().isEmpty());
  EXPECT_EQ(fr->edValue->value(), 3);
  EXPECT_EQ(xml(), before);
}

TEST_F(KindFramesTest, LedGeneratorPresetListShowsOnlyForLoadPresetAndMatchesNamesWithoutCase) {
  ledPanel.Names = {QStringLiteral("Red"), QStringLiteral("Blue")};
  f->SetFunctionType(tefSuperLED);
  // Function 2 is the one that loads a preset. The stored name is in lower case, while the panel
  // offers "Blue", so the match has to ignore case.
  f->FExtraFunctionSuperLED.SetFunctionId(2);
  f->FExtraFunctionSuperLED.SetPresetName(QStringLiteral("blue"));
  auto fr = frame<TfrmExtraFunctionEditorSuperLED>(tefSuperLED, static_cast<ILedPanel *>(&ledPanel));
  EXPECT_EQ(entries(fr->cbSuperLEDPreset), ledPanel.Names);
  EXPECT_EQ(fr->cbSuperLEDPreset->currentText(), QStringLiteral("Blue"));
  // The frame is never shown in these tests, so isVisible() would be false for each of its
  // controls. isHidden() tells whether the control itself was hidden, which is what the frame
  // decides.
  EXPECT_FALSE(fr->cbSuperLEDPreset->isHidden());
  // Finding the entry "Blue" must not rewrite the stored "blue": the spelling changes only when
  // the operator picks something.
  EXPECT_EQ(f->FExtraFunctionSuperLED.PresetName(), QStringLiteral("blue"));
  fr->cbSuperLEDFunction->setCurrentIndex(0);
  EXPECT_EQ(f->FExtraFunctionSuperLED.FunctionId(), 0);
  EXPECT_TRUE(fr->cbSuperLEDPreset->isHidden());
  EXPECT_TRUE(fr->lbSuperLEDPreset->isHidden());
  fr->cbSuperLEDFunction->setCurrentIndex(2);
  // A combo box signals only when its index really changes. The list still stands on "Blue", row
  // 1, so moving to row 0 counts as a choice and stores "Red".
  fr->cbSuperLEDPreset->setCurrentIndex(0);
  EXPECT_EQ(f->FExtraFunctionSuperLED.PresetName(), QStringLiteral("Red"));

  // A preset that is gone: no selection, the name kept until the operator picks one.
  f->FExtraFunctionSuperLED.SetPresetName(QStringLiteral("Gone"));
  const QString before = xml();
  // The refresh moves the list from row 0 to no row, which is itself an index change. The
  // comparison below proves that this change is not taken for an operator's choice and stored.
  fr->RefreshFrame(0);
  EXPECT_EQ(fr->cbSuperLEDPreset->currentIndex(), -1);
  EXPECT_EQ(xml(), before);
}

TEST_F(KindFramesTest, MainWindowButtonOffersTheHoldBoxOnlyForBlackoutAndFreeze) {
  struct TCase {
    TExtraFunctionMainWindowButtonType type;
    bool holdBox;
  };
  for (const TCase &c : {TCase{efmbtTimecode, false}, TCase{efmbtScheduler, false}, TCase{efmbtFreeze, true},
                         TCase{efmbtBlackout, true}}) {
    f->SetFunctionType(tefMainWindowButton);
    f->FExtraFunctionMainWindowButton.SetMainWindowButtonType(c.type);
    const QString before = xml();
    auto fr = frame<TfrmExtraFunctionEditorMainWindowButton>(tefMainWindowButton);
    // The array follows the numeric values of the type: blackout 0, freeze 1, scheduler 2,
    // timecode 3. The stored type can then index its own button directly. Reordering either side
    // breaks the lookup.
    const std::array<QRadioButton *, 4> buttons = {fr->rbBlackout, fr->rbFreeze, fr->rbScheduler, fr->rbTimecode};
    EXPECT_TRUE(buttons[c.type]->isChecked()) << int(c.type);
    EXPECT_EQ(!fr->ckActiveWhilePressed->isHidden(), c.holdBox) << int(c.type);
    EXPECT_EQ(xml(), before);
  }
  // Starts from a type without the hold box, so the click on blackout has to change the stored
  // type and also bring the box into view.
  f->FExtraFunctionMainWindowButton.SetMainWindowButtonType(efmbtTimecode);
  auto fr = frame<TfrmExtraFunctionEditorMainWindowButton>(tefMainWindowButton);
  fr->resize(300, 200);
  // A radio button reacts only over its indicator and label, not over its full width. The click
  // therefore goes 8 pixels from the left edge at half height, as the centre of a stretched button
  // could miss.
  QTest::mouseClick(fr->rbBlackout, Qt::LeftButton, {}, QPoint(8, fr->rbBlackout->height() / 2));
  EXPECT_EQ(f->FExtraFunctionMainWindowButton.FMainWindowButtonType, efmbtBlackout);
  EXPECT_FALSE(fr->ckActiveWhilePressed->isHidden());
  fr->ckActiveWhilePressed->setChecked(true);
  EXPECT_TRUE(f->FExtraFunctionMainWindowButton.FActiveWhilePressed);
}

TEST_F(KindFramesTest, ChangeSceneShowsTheSceneCodeAndNameAndTakesThePickedScene) {
  // Declared before the frame that gets its address, so it is destroyed after it.
  TStates scenes;
  scenes.LocateCreate(0, 0)->StateName = QStringLiteral("Intro");
  f->SetFunctionType(tefEditDMXChangeScene);
  auto fr = frame<TfrmExtraFunctionEditorEditDMXChangeScene>(tefEditDMXChangeScene, &scenes);
  // Both parts of the code come from zero-based numbers: page 0 is written as 1, and scenes 0, 1
  // and 2 get the letters A, S and D, as on a keyboard row.
  EXPECT_EQ(fr->lbSceneName->text(), QStringLiteral("[1 A] - Intro"));
  // A scene that does not exist shows its code alone.
  f->FExtraFunctionEditDMXChangeScene.SetScene(1);
  fr->RefreshFrame(0);
  EXPECT_EQ(fr->lbSceneName->text(), QStringLiteral("[1 S]"));

  bool pick = false;
  // The picker is a global hook that fills in page and index and returns whether the operator
  // confirmed. This one writes 1 and 2 even when it returns false, so the cancelled click also
  // proves that the frame discards those values. It holds pick by reference and so must not
  // outlive this test.
  ExtraFunctionEditorChooseScene = [&pick](int32_t &page, int32_t &index) {
    page = 1;
    index = 2;
    return pick;
  };
  // The button follows the hook only when the frame is refreshed, so a refresh is needed after
  // setting the hook and again after clearing it.
  fr->RefreshFrame(0);
  ASSERT_TRUE(fr->btChoose->isEnabled());
  QTest::mouseClick(fr->btChoose, Qt::LeftButton);  // cancelled
  EXPECT_EQ(f->FExtraFunctionEditDMXChangeScene.FPage, 0);
  EXPECT_EQ(f->FExtraFunctionEditDMXChangeScene.FScene, 1);
  pick = true;
  QTest::mouseClick(fr->btChoose, Qt::LeftButton);
  EXPECT_EQ(f->FExtraFunctionEditDMXChangeScene.FPage, 1);
  EXPECT_EQ(f->FExtraFunctionEditDMXChangeScene.FScene, 2);
  // Page 1 and scene 2 give "2 D". No scene was created there, so no name follows.
  EXPECT_EQ(fr->lbSceneName->text(), QStringLiteral("[2 D]"));
  // Clears the global hook before pick goes out of scope, and lets the last check see the button
  // without a picker.
  ExtraFunctionEditorChooseScene = nullptr;
  fr->RefreshFrame(0);
  EXPECT_FALSE(fr->btChoose->isEnabled());
}

TEST_F(KindFramesTest, MastersSubsHasTwentySixButtonsInColumnsOfTwelveAndNoneForMasterColour) {
  f->SetFunctionType(tefMastersSubs);
  f->FExtraFunctionMastersSubs.SetMastersSubs(20);
  auto fr = frame<TfrmExtraFunctionEditorMastersSubs>(tefMastersSubs);
  EXPECT_EQ(fr->findChildren<QRadioButton *>().size(), 26);
  // The array is indexed by role, so role 2 keeps an empty slot instead of moving the later roles
  // down. Code that walks the array has to allow for the null.
  EXPECT_EQ(fr->FRadios[2], nullptr);
  struct TPlace {
    int role, left, top;
  };
  // Buttons are placed by their running number without role 2, in steps of 24 down and 250 across
  // from (20, 15). Role 3 is the third button, so its top is 15 + 2 * 24 = 63. Role 12 is the
  // twelfth and ends the column at 15 + 11 * 24 = 279, so role 13 starts the next one at left 270.
  for (const TPlace &p : {TPlace{0, 20, 15}, TPlace{1, 20, 39}, TPlace{3, 20, 63}, TPlace{12, 20, 279},
                          TPlace{13, 270, 15}, TPlace{14, 270, 39}, TPlace{24, 270, 279}, TPlace{25, 520, 15},
                          TPlace{26, 520, 39}}) {
    ASSERT_NE(fr->FRadios[p.role], nullptr) << p.role;
    EXPECT_EQ(fr->FRadios[p.role]->pos(), QPoint(p.left, p.top)) << p.role;
  }
  // Collects the text of each checked button, so two checked at once would fail the comparison as
  // surely as the wrong one.
  const auto checked = [&fr] {
    QStringList names;
    for (QRadioButton *b : fr->FRadios)
      if (b && b->isChecked())
        names << b->text();
    return names;
  };
  EXPECT_EQ(checked(), QStringList{QStringLiteral("LED generator Dimmer")});
  // Roles without a button check none, and opening writes nothing.
  for (int role : {2, 40}) {
    f->FExtraFunctionMastersSubs.SetMastersSubs(role);
    fr->RefreshFrame(0);
    EXPECT_TRUE(checked().isEmpty()) << role;
    EXPECT_EQ(f->FExtraFunctionMastersSubs.FMastersSubs, role);
  }
  fr->FRadios[5]->click();
  EXPECT_EQ(f->FExtraFunctionMastersSubs.FMastersSubs, 5);
  fr->FRadios[5]->click();  // a second click keeps it chosen
  EXPECT_EQ(checked(), QStringList{QStringLiteral("Sub dimmer 3")});
}

TEST_F(KindFramesTest, TimelineFrameShowsTheListOfTheChosenFunctionAndKeepsVanishedNames) {
  TTimelineControllerSettings settings;
  TTimelineController player(std::move(settings));
  // The player is filled before the frame is opened, as the frame takes its entries from it. It is
  // also declared first, so it outlives the frame that holds its address.
  player.Timelines().AddTimeline(QStringLiteral("Show A"));
  player.Timelines().AddTimeline(QStringLiteral("Show B"));
  player.TimelineLists().Add(QStringLiteral("Night"));
  f->SetFunctionType(tefTimeline);
  f->FExtraFunctionTimeline.SetTimelineName(QStringLiteral("show b"));
  auto fr = frame<TfrmExtraFunctionEditorTimeline>(tefTimeline, &player);
  struct TCase {
    int function;
    bool timelines, lists;
  };
  // Function 0 needs neither list, 1 needs a timeline and 2 a timeline list. The label is checked
  // with its box so that neither stays behind alone.
  for (const TCase &c : {TCase{0, false, false}, TCase{1, true, false}, TCase{2, false, true}}) {
    fr->cbTimelineFunction->setCurrentIndex(c.function);
    EXPECT_EQ(f->FExtraFunctionTimeline.FFunctionId, c.function);
    EXPECT_EQ(!fr->cbTimeline->isHidden(), c.timelines) << c.function;
    EXPECT_EQ(!fr->lbTimeline->isHidden(), c.timelines) << c.function;
    EXPECT_EQ(!fr->cbTimelineList->isHidden(), c.lists) << c.function;
    EXPECT_EQ(!fr->lbTImelineList->isHidden(), c.lists) << c.function;
  }
  EXPECT_EQ(entries(fr->cbTimeline), (QStringList{"Show A", "Show B"}));
  // The stored "show b" selects "Show B", so timeline names are matched without regard to case.
  EXPECT_EQ(fr->cbTimeline->currentText(), QStringLiteral("Show B"));
  // No list name was stored, so nothing is selected. That also makes the step to row 0 below a
  // real change that gets stored.
  EXPECT_EQ(fr->cbTimelineList->currentIndex(), -1);
  fr->cbTimelineList->setCurrentIndex(0);
  EXPECT_EQ(f->FExtraFunctionTimeline.FTimelineListName, QStringLiteral("Night"));
  // The function is still 2 here, so this box is hidden, yet a change in it is stored all the
  // same.
  fr->cbTimeline->setCurrentIndex(0);
  EXPECT_EQ(f->FExtraFunctionTimeline.FTimelineName, QStringLiteral("Show A"));

  f->FExtraFunctionTimeline.SetTimelineName(QStringLiteral("Gone"));
  const QString before = xml();
  fr->RefreshFrame(0);
  EXPECT_EQ(fr->cbTimeline->currentIndex(), -1);
  EXPECT_EQ(xml(), before);
}

// ---- The scene-list frame

TEST_F(KindFramesTest, SceneListWithoutAnotherPlayingCellOffersOnlyTheTwoPlayModes) {
  // A cell that plays but names no list is no target either.
  sceneListCell(1, QStringLiteral("Nameless"), QString(), efsloaExecute);
  struct TCase {
    int stored, shown;
  };
  // Only the step mode is kept as it is. The two commands and the unknown 42 all show row 0 and
  // are stored as plain playing. With a target available, an unknown mode is treated differently
  // and stays stored.
  for (const TCase &c : {TCase{efsloaExecute, 0}, TCase{efsloaExecuteSelectedStep, 1}, TCase{efsloaGoF, 0},
                         TCase{efsloaSelectStep, 0}, TCase{42, 0}}) {
    f->SetFunctionType(tefSceneList);
    f->FExtraFunctionSceneList->SetOnActivate(static_cast<TExtraFunctionSceneListOnActivate>(c.stored));
    auto fr = frame<TfrmExtraFunctionEditorSceneList>(tefSceneList, &lists);
    EXPECT_EQ(entries(fr->cbOnActivate), (QStringList{lExtraFunctionSceneListFunctionActivateSceneList,
                                                      lExtraFunctionSceneListFunctionActivateSceneListAtStep}));
    EXPECT_EQ(fr->cbOnActivate->currentIndex(), c.shown) << c.stored;
    // A command without a target falls back to playing.
    EXPECT_EQ(f->FExtraFunctionSceneList->FOnActivate, c.shown == 1 ? efsloaExecuteSelectedStep : efsloaExecute);
    EXPECT_TRUE(fr->cbExtraFunction->isHidden());
    EXPECT_EQ(fr->lbSceneListName->text(), lExtraFunctionSceneListSceneListName + QStringLiteral(": ") + lEmpty);
  }
}

TEST_F(KindFramesTest, SceneListCommandsShowTheTargetListAndOnlyTheControlsTheyUse) {
  sceneListCell(1, QStringLiteral("Intro player"), QStringLiteral("Intro"), efsloaExecute);
  // This cell names a list but only sends a command, so it must not be offered as a target. The
  // player in cell 1 is what opens up the full choice of ten modes.
  sceneListCell(2, QStringLiteral("Commander"), QStringLiteral("Intro"), efsloaGoB);
  f->SetFunctionType(tefSceneList);
  f->FExtraFunctionSceneList->SetSceneListName(QStringLiteral("Own"));
  auto fr = frame<TfrmExtraFunctionEditorSceneList>(tefSceneList, &lists);
  ASSERT_EQ(fr->cbOnActivate->count(), 10);
  EXPECT_EQ(fr->lbSceneListName->text(), lExtraFunctionSceneListSceneListName + QStringLiteral(": Own"));
  struct TCase {
    TExtraFunctionSceneListOnActivate mode;
    bool name, target, step, whenRunning;
  };
  for (const TCase &c : {TCase{efsloaGoF, false, true, false, false}, TCase{efsloaSelectStep, false, true, true, false},
                         TCase{efsloaGoFAll, false, false, false, false},
                         TCase{efsloaShowStepWindow, false, true, false, false},
                         TCase{efsloaExecuteSelectedStep, true, false, false, true}}) {
    // Each row carries its mode as item data, so looking it up that way does not depend on the
    // order of the rows.
    fr->cbOnActivate->setCurrentIndex(fr->cbOnActivate->findData(static_cast<int>(c.mode)));
    EXPECT_EQ(f->FExtraFunctionSceneList->FOnActivate, c.mode);
    for (QWidget *w : {static_cast<QWidget *>(fr->lbSceneListName), static_cast<QWidget *>(fr->btChoose),
                       static_cast<QWidget *>(fr->ckActiveWhilePressed)})
      EXPECT_EQ(!w->isHidden(), c.name) << int(c.mode) << w->objectName().toStdString();
    EXPECT_EQ(!fr->cbExtraFunction->isHidden(), c.target) << int(c.mode);
    EXPECT_EQ(!fr->edStep->isHidden(), c.step) << int(c.mode);
    EXPECT_EQ(!fr->cbOnActivateWhenRunning->isHidden(), c.whenRunning) << int(c.mode);
    EXPECT_EQ(!fr->bevelMoreOptions->isHidden(), c.mode != efsloaGoFAll) << int(c.mode);
  }
  fr->cbOnActivate->setCurrentIndex(fr->cbOnActivate->findData(static_cast<int>(efsloaGoF)));
  EXPECT_EQ(entries(fr->cbExtraFunction), QStringList{QStringLiteral("Intro player")});
  // What is stored is the number of the cell in the grid, 1, and not the row in the box, which is
  // 0.
  EXPECT_EQ(f->FExtraFunctionSceneList->FExtraFunctionIndex, 1);

  // Holding the key hides what a press does while the list runs.
  fr->cbOnActivate->setCurrentIndex(0);
  EXPECT_FALSE(fr->cbOnActivateWhenRunning->isHidden());
  fr->cbOnActivateWhenRunning->setCurrentIndex(1);
  EXPECT_EQ(f->FExtraFunctionSceneList->FOnActivateWhenRunning, efsloawrGoB);
  fr->ckActiveWhilePressed->setChecked(true);
  EXPECT_TRUE(f->FExtraFunctionSceneList->FActiveWhilePressed);
  EXPECT_TRUE(fr->cbOnActivateWhenRunning->isHidden());
  EXPECT_TRUE(fr->lbOnActivateWhenRunning->isHidden());
}

TEST_F(KindFramesTest, SceneListBadStoredValuesAreShownSafelyAndOnlyTheNamedCorrectionsWritten) {
  sceneListCell(1, QStringLiteral("First"), QStringLiteral("Intro"), efsloaExecute);
  // Cell 2 is left out on purpose of the numbering: "Second" is row 1 in the box but cell 3 in the
  // grid, so mixing up row and cell number would show.
  sceneListCell(3, QStringLiteral("Second"), QStringLiteral("Outro"), efsloaExecuteSelectedStep);
  f->SetFunctionType(tefSceneList);
  // The reference is used again after frame() has set the same kind once more, so it relies on
  // that call keeping the existing scene-list part.
  TExtraFunctionSceneList &kind = *f->FExtraFunctionSceneList;
  kind.SetOnActivate(static_cast<TExtraFunctionSceneListOnActivate>(42));
  kind.SetExtraFunctionIndex(99);  // past the grid
  kind.SetStep(0);
  auto fr = frame<TfrmExtraFunctionEditorSceneList>(tefSceneList, &lists);
  // An unknown mode shows as Stop and stays stored.
  EXPECT_EQ(fr->ModeAt(fr->cbOnActivate->currentIndex()), efsloaStop);
  EXPECT_EQ(static_cast<int>(kind.FOnActivate), 42);
  // A target past the grid becomes the first listed; the step comes back into 1..9999.
  EXPECT_EQ(fr->cbExtraFunction->currentText(), QStringLiteral("First"));
  EXPECT_EQ(kind.FExtraFunctionIndex, 1);
  EXPECT_EQ(kind.FStep, 1);
  // A target that is listed is kept as it is.
  kind.SetExtraFunctionIndex(3);
  fr->RefreshFrame(0);
  EXPECT_EQ(fr->cbExtraFunction->currentText(), QStringLiteral("Second"));
  EXPECT_EQ(kind.FExtraFunctionIndex, 3);
  // Mode 10, one past the last, is shown and kept the same way.
  kind.SetOnActivate(static_cast<TExtraFunctionSceneListOnActivate>(10));
  fr->RefreshFrame(0);
  EXPECT_EQ(fr->ModeAt(fr->cbOnActivate->currentIndex()), efsloaStop);
  EXPECT_EQ(static_cast<int>(kind.FOnActivate), 10);
}

TEST_F(KindFramesTest, SceneListNameComesFromThePickerAndACancelKeepsIt) {
  // The picker can select only lists that exist, so both names are added before it opens.
  for (const char *name : {"Intro", "Outro"}) {
    auto list = std::make_shared<TSceneList>();
    list->FName = QString::fromLatin1(name);
    lists.Add(list);
  }
  f->SetFunctionType(tefSceneList);
  f->FExtraFunctionSceneList->SetSceneListName(QStringLiteral("Intro"));
  auto fr = frame<TfrmExtraFunctionEditorSceneList>(tefSceneList, &lists);
  // The handler is set up before the click so that it is ready when the dialog appears. Rejecting
  // must leave the stored name as it was.
  whenShown<TfrmSceneListChoose>([](TfrmSceneListChoose *d) { d->reject(); });
  QTest::mouseClick(fr->btChoose, Qt::LeftButton);
  EXPECT_EQ(f->FExtraFunctionSceneList->FSceneListName, QStringLiteral("Intro"));
  whenShown<TfrmSceneListChoose>([](TfrmSceneListChoose *d) {
    d->Select(QStringLiteral("Outro"));
    d->accept();
  });
  QTest::mouseClick(fr->btChoose, Qt::LeftButton);
  EXPECT_EQ(f->FExtraFunctionSceneList->FSceneListName, QStringLiteral("Outro"));
  EXPECT_EQ(fr->lbSceneListName->text(), lExtraFunctionSceneListSceneListName + QStringLiteral(": Outro"));
  fr->edStep->setValue(12);
  EXPECT_EQ(f->FExtraFunctionSceneList->FStep, 12);
}

}  // namespace
