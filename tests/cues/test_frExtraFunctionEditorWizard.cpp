// The wizard kind's editor frame: its tabs of wizards, the parameter and Off buttons, the preset
// list each parameter's editor is given, and the four ways of choosing what a wizard runs on.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "cues/CuesTestUtil.h"
#include "extrafunctions/FixtureKindsTestUtil.h"
#include "extrafunctions/frExtraFunctionEditorWizard.h"
#include "ui/language1.h"
#include "wizards/classWizard.h"
#include "wizards/classWizardParameterListController.h"

namespace {

// Fixtures A, B and C in this show order (wizard groups 0, 3 and 3), and a wizard function.
class WizardFrameTest : public ::testing::Test {
protected:
  WizardFrameTest() {
    EnglishTexts();
    for (auto [name, group] : {std::pair{"A", 0}, std::pair{"B", 3}, std::pair{"C", 3}})
      GiveType(show.Add(KindFixture(QString::fromLatin1(name), 1 + group, 1, group)), CHANNEL_DIMMER, 1);
    f = std::make_unique<TExtraFunction>(show.Context());
    f->SetFunctionType(tefWizard);
    ExtraFunctionEditorWizardParameterEditor = [this](QWidget *, TUpdateWizardParameterItemEvent,
                                                      TWizardParameter *parameter, TWizardParameterListController *,
                                                      TWizardParameterList *list, TWizardController *) {
      given.push_back(list);
      parameter->SetOff(false);  // as every preset editor does when it opens
    };
  }
  // The hook is shared by the whole program and holds a pointer to this object, so it must be
  // cleared before the object is gone.
  ~WizardFrameTest() override { ExtraFunctionEditorWizardParameterEditor = nullptr; }

  // The caller owns the frame. It points into the show, the presets and the function of this
  // fixture, and as a local of the test it is destroyed before them.
  std::unique_ptr<TfrmExtraFunctionEditorWizard> frame() {
    auto fr = std::make_unique<TfrmExtraFunctionEditorWizard>(nullptr, nullptr, &presets, &show.devices, &show.groups,
                                                              nullptr);
    fr->SetExtraFunction(f.get());
    fr->RefreshFrame(0);
    return fr;
  }
  TExtraFunctionWizard &kind() { return f->FExtraFunctionWizard; }
  TWizard &wizard(int i) { return *kind().Item(i); }
  static QStringList texts(const QListWidget *list) {
    QStringList rows;
    for (int r = 0; r < list->count(); ++r)
      rows << list->item(r)->text();
    return rows;
  }
  static QStringList tabTexts(const QTabBar *bar) {
    QStringList tabs;
    for (int i = 0; i < bar->count(); ++i)
      tabs << bar->tabText(i);
    return tabs;
  }
  // If no row has this text, value(0) gives a null item and the list ends up with no current item.
  // The checks after the call then fail instead of the test crashing.
  static void selectRow(QListWidget *list, const QString &text) {
    list->setCurrentItem(list->findItems(text, Qt::MatchExactly).value(0));
  }

  TKindShow show;
  TWizardParameterListController presets;
  std::unique_ptr<TExtraFunction> f;
  std::vector<TWizardParameterList *> given;
};

TEST_F(WizardFrameTest, TabsFollowTheWizardsAddedAndRemoved) {
  auto fr = frame();
  ASSERT_EQ(kind().Count(), 1);
  EXPECT_EQ(tabTexts(fr->tabWizard), QStringList{"1"});
  // With a single wizard the remove button is hidden, so the function cannot lose its last one
  // through the frame.
  EXPECT_TRUE(fr->btRemoveWizard->isHidden());
  // Leaves the wizard page first, so that the return to it after adding can be seen.
  fr->tabs->setCurrentWidget(fr->pgFixture);
  QTest::mouseClick(fr->btAddWizard, Qt::LeftButton);
  EXPECT_EQ(tabTexts(fr->tabWizard), (QStringList{"1", "2"}));
  EXPECT_EQ(fr->tabWizard->currentIndex(), 1);
  EXPECT_EQ(fr->tabs->currentWidget(), fr->pgWizard);
  EXPECT_EQ(kind().EditingIndex(), 1);
  EXPECT_FALSE(fr->btRemoveWizard->isHidden());
  QTest::mouseClick(fr->btAddWizard, Qt::LeftButton);
  ASSERT_EQ(kind().Count(), 3);
  for (int i = 0; i < 3; ++i)
    wizard(i).SetLiveIndex(i + 4);  // tells the wizards apart
  fr->tabWizard->setCurrentIndex(1);
  QTest::mouseClick(fr->btRemoveWizard, Qt::LeftButton);
  // The tabs are numbered by position, so they read 1 and 2 again after the middle one goes. The
  // live indexes 4 and 6 show that the right wizard was removed.
  EXPECT_EQ(tabTexts(fr->tabWizard), (QStringList{"1", "2"}));
  EXPECT_EQ(fr->tabWizard->currentIndex(), 0);
  ASSERT_EQ(kind().Count(), 2);
  EXPECT_EQ(wizard(0).LiveIndex(), 4);
  EXPECT_EQ(wizard(1).LiveIndex(), 6);
}

TEST_F(WizardFrameTest, ParameterButtonsLieInColumnsOfEightEightAndThree) {
  auto fr = frame();
  struct TPlace {
    int j, left, top;
  };
  // Columns are 200 pixels apart and rows 28, both starting at 16. Button 18 is in column 2, row
  // 2: left 16 + 400 = 416, top 16 + 56 = 72.
  for (const TPlace &p : {TPlace{0, 16, 16}, TPlace{7, 16, 212}, TPlace{8, 216, 16}, TPlace{15, 216, 212},
                          TPlace{16, 416, 16}, TPlace{18, 416, 72}}) {
    ASSERT_NE(fr->ParameterButton(p.j), nullptr) << p.j;
    EXPECT_EQ(fr->ParameterButton(p.j)->geometry().topLeft(), QPoint(p.left, p.top)) << p.j;
    EXPECT_EQ(fr->ParameterButton(p.j)->width(), 120);
    // The Off button starts 125 pixels to the right, which leaves a gap of 5 after the button's
    // width of 120.
    EXPECT_EQ(fr->OffButton(p.j)->geometry().topLeft(), QPoint(p.left + 125, p.top)) << p.j;
    EXPECT_EQ(fr->OffButton(p.j)->width(), 40);
  }
  // The buttons run from 0 to 18, and asking for one past the end gives null.
  EXPECT_EQ(fr->ParameterButton(19), nullptr);
}

TEST_F(WizardFrameTest, EachParameterEditorGetsThePresetsOfItsFamilyAndTurnsItOn) {
  auto fr = frame();
  struct TCase {
    TFixtureResourceFilter family;
    TWizardParameterList *list;
  };
  for (const TCase &c : {TCase{frfSpecial2, &presets.WizarParameterListSpecial2},
                         TCase{frfColor, &presets.WizarParameterListColor},
                         TCase{frfDimmers, &presets.WizarParameterListDimmers},
                         TCase{frfStrobe, &presets.WizarParameterListStrobe},
                         TCase{frfMacro, &presets.WizarParameterListMacro}}) {
    int j = 0;
    // Finds the position of the family's parameter by comparing addresses. The bound is tested
    // first, so Parameter is never asked for a position past the end.
    while (j < WIZARD_PARAMETER_COUNT && &wizard(0).Parameter(j) != wizard(0).ParameterOf(c.family))
      ++j;
    ASSERT_LT(j, WIZARD_PARAMETER_COUNT);
    EXPECT_EQ(fr->ParameterButton(j)->text(), TWizard::GetWizardUIParamName(c.family));
    given.clear();
    QTest::mouseClick(fr->ParameterButton(j), Qt::LeftButton);
    ASSERT_EQ(given.size(), 1u);
    EXPECT_EQ(given[0], c.list) << TWizard::GetWizardUIParamName(c.family).toStdString();
  }
  // Switched off, a parameter shows no Off button until its editor has opened again.
  wizard(0).Parameter(0).SetOff(false);
  // The parameter was switched on directly, past the frame, so the grid has to be refreshed before
  // its Off button appears.
  fr->RefreshWizardGrid();
  ASSERT_FALSE(fr->OffButton(0)->isHidden());
  QTest::mouseClick(fr->OffButton(0), Qt::LeftButton);
  EXPECT_TRUE(wizard(0).Parameter(0).Off());
  EXPECT_TRUE(fr->OffButton(0)->isHidden());
  fr->RefreshWizardGrid();
  EXPECT_TRUE(fr->OffButton(0)->isHidden());
  QTest::mouseClick(fr->ParameterButton(0), Qt::LeftButton);
  EXPECT_FALSE(wizard(0).Parameter(0).Off());
  // No refresh is called here: the frame itself must bring the button back once the editor has
  // switched the parameter on.
  EXPECT_FALSE(fr->OffButton(0)->isHidden());
}

TEST_F(WizardFrameTest, FixturesRunInTheOrderChosenAndVanishedOnesAreDropped) {
  wizard(0).SetExecuteFor(dsDevice);
  auto fr = frame();
  fr->resize(700, 500);
  fr->show();
  fr->tabs->setCurrentWidget(fr->pgFixture);
  EXPECT_FALSE(fr->pnlFixtures->isHidden());
  EXPECT_TRUE(fr->lstWizardGroups->isHidden());
  EXPECT_EQ(texts(fr->lst), (QStringList{"A", "B", "C"}));
  // Chosen in an order that differs from the show's, so a list sorted by show order would fail the
  // next check.
  for (const char *name : {"C", "A", "B"}) {
    selectRow(fr->lst, QString::fromLatin1(name));
    QTest::mouseClick(fr->btAdd, Qt::LeftButton);
  }
  EXPECT_EQ(wizard(0).GetSelectedFixturesCommaList(), QStringLiteral("C,A,B"));
  EXPECT_TRUE(texts(fr->lst).isEmpty());
  selectRow(fr->lstSelected, QStringLiteral("B"));
  QTest::mouseClick(fr->btUp, Qt::LeftButton);
  EXPECT_EQ(wizard(0).GetSelectedFixturesCommaList(), QStringLiteral("C,B,A"));
  // The moved entry stays current, so pressing Up again would move the same fixture further.
  EXPECT_EQ(fr->lstSelected->currentItem()->text(), QStringLiteral("B"));
  QTest::mouseClick(fr->btRemove, Qt::LeftButton);
  EXPECT_EQ(wizard(0).GetSelectedFixturesCommaList(), QStringLiteral("C,A"));
  EXPECT_EQ(texts(fr->lst), QStringList{"B"});
  // Up, Down and Remove without a selected entry do nothing.
  fr->lstSelected->clearSelection();
  // Clearing the selection leaves Qt's current item in place, so the buttons have to go by what is
  // selected and not by what is current.
  for (QPushButton *b : {fr->btUp, fr->btDown, fr->btRemove})
    QTest::mouseClick(b, Qt::LeftButton);
  EXPECT_EQ(wizard(0).GetSelectedFixturesCommaList(), QStringLiteral("C,A"));

  // A fixture deleted from the show leaves the chosen list on the next refresh and store.
  show.devices.DeleteByIndex(2);  // C
  fr->RefreshFrame(0);
  EXPECT_EQ(texts(fr->lstSelected), QStringList{"A"});
  QTest::mouseClick(fr->btAddAll, Qt::LeftButton);
  // Only B was still on offer, and it is added behind A. The deleted C is gone from the stored
  // text now that the list is written again.
  EXPECT_EQ(wizard(0).GetSelectedFixturesCommaList(), QStringLiteral("A,B"));
}

TEST_F(WizardFrameTest, WizardGroupsWithoutFixturesAndEntriesThatAreNoGroupAreDropped) {
  wizard(0).SetExecuteFor(dsWizardGroup);
  // Groups 0 and 3 have fixtures. The "x" is not a number and 25 has no fixtures, so neither gets
  // a row, but they stay in the stored text until something is changed.
  wizard(0).SetSelectedFixturesCommaList(QStringLiteral("0,3,x,25"));
  auto fr = frame();
  // Opening stores nothing.
  EXPECT_EQ(wizard(0).GetSelectedFixturesCommaList(), QStringLiteral("0,3,x,25"));
  ASSERT_EQ(fr->lstWizardGroups->count(), 2);
  for (int r = 0; r < 2; ++r)
    EXPECT_EQ(fr->lstWizardGroups->item(r)->checkState(), Qt::Checked);
  // Group 4 (id 3) loses its fixtures: gone from the list, and from the selection at the next store.
  show.devices.DeleteByIndex(2);
  // The higher index is deleted first, since removing 1 first would shift the other fixture down.
  show.devices.DeleteByIndex(1);
  fr->RefreshFrame(0);
  ASSERT_EQ(fr->lstWizardGroups->count(), 1);
  fr->lstWizardGroups->item(0)->setCheckState(Qt::Unchecked);
  // Unticking the only row writes the selection from the list as shown, which also drops 3, x and
  // 25.
  EXPECT_EQ(wizard(0).GetSelectedFixturesCommaList(), QString());
  fr->lstWizardGroups->item(0)->setCheckState(Qt::Checked);
  EXPECT_EQ(wizard(0).GetSelectedFixturesCommaList(), QStringLiteral("0"));
}

TEST_F(WizardFrameTest, TheLiveChoiceStoresTheKindAndTheListIndex) {
  auto fr = frame();
  fr->tabs->setCurrentWidget(fr->pgFixture);
  fr->resize(700, 500);
  fr->show();
  // The click is aimed near the left edge, at the round mark, because the widget can be wider than
  // its text and a click in the middle might miss. The frame is shown first, since isVisible is
  // true only in a shown window.
  QTest::mouseClick(fr->rdLive, Qt::LeftButton, {}, QPoint(6, fr->rdLive->height() / 2));
  EXPECT_EQ(wizard(0).GetExecuteFor(), dsLive);
  EXPECT_TRUE(fr->cbLive->isVisible());
  EXPECT_FALSE(fr->lstWizardGroups->isVisible());
  ASSERT_EQ(fr->cbLive->count(), 8);
  // The entries are labelled from 1 while the stored index counts from 0, so the entry at index 7
  // is labelled 8.
  EXPECT_EQ(fr->cbLive->itemText(7), lLiveDeviceList + QStringLiteral(" 8"));
  fr->cbLive->setCurrentIndex(3);
  EXPECT_EQ(wizard(0).LiveIndex(), 3);
  QTest::mouseClick(fr->rdFixtures, Qt::LeftButton, {}, QPoint(6, fr->rdFixtures->height() / 2));
  EXPECT_EQ(wizard(0).GetExecuteFor(), dsDevice);
  EXPECT_TRUE(fr->pnlFixtures->isVisible());
}

TEST_F(WizardFrameTest, DeviceGroupsAreOfferedWithoutTheWizardGroupsAndStoredInListOrder) {
  show.groups.Add(QStringLiteral("Front"), QStringLiteral("A,B"));
  // A group named with a leading asterisk and a number is a wizard group and must not appear among
  // the device groups.
  show.groups.Add(QStringLiteral("*1"), QStringLiteral("A"));
  show.groups.Add(QStringLiteral("Back"), QStringLiteral("C"));
  wizard(0).SetExecuteFor(dsGroup);
  wizard(0).SetSelectedFixturesCommaList(QStringLiteral("Back,Gone"));
  auto fr = frame();
  ASSERT_EQ(texts(fr->lstGroups), (QStringList{"Front", "Back"}));
  EXPECT_EQ(fr->lstGroups->item(0)->checkState(), Qt::Unchecked);
  EXPECT_EQ(fr->lstGroups->item(1)->checkState(), Qt::Checked);
  EXPECT_EQ(wizard(0).GetSelectedFixturesCommaList(), QStringLiteral("Back,Gone"));
  fr->lstGroups->item(0)->setCheckState(Qt::Checked);
  // Ticking Front rewrites the whole selection in list order. Front therefore comes before Back
  // although it was chosen later, and Gone, which matches no group, disappears.
  EXPECT_EQ(wizard(0).GetSelectedFixturesCommaList(), QStringLiteral("Front,Back"));
}

}  // namespace
