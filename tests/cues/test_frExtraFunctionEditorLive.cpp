// The live kind's editor frame: what it shows of the live part, what opening it leaves alone, and
// what each operator change stores (live colours, the fixture selection, the live list, the base
// position).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "cues/CuesTestUtil.h"
#include "extrafunctions/FixtureKindsTestUtil.h"
#include "extrafunctions/frExtraFunctionEditorLive.h"
#include "model/ChannelDefinition.h"
#include "ui/language1.h"
#include "wizards/classLiveDeviceList.h"
#include "engine/classWizardPosition.h"
#include "wizards/ui/frChooseWizardColor.h"

namespace {

// The attributes go into the XML as they are, so a quote inside a value has to be written as
// &quot; by the caller.
QString LiveFrameNode(const QString &attributes) {
  return QStringLiteral("<extraFunction functionType=\"9\" name=\"L\"><extraFunctionLive %1/></extraFunction>")
      .arg(attributes);
}

class LiveFrameTest : public ::testing::Test, public TCuesFixtureBase {
protected:
  // The frame and the function use the show and the positions, so those are declared first and
  // destroyed last. The frame goes before the function it edits.
  TKindShow show;
  TWizardFixturePositionsList positions;
  std::unique_ptr<TExtraFunction> f;
  std::unique_ptr<TfrmExtraFunctionEditorLive> fr;

  LiveFrameTest() {
    // "Stage" lands at index 1, behind an entry the list already has, which is why a test can tell
    // the first saved position from this one.
    positions.Add(QStringLiteral("Stage"));
    // Five fixtures in show order: wizard groups 1, 3, 1, none, 3.
    const int groups[] = {1, 3, 1, -1, 3};
    for (int k = 0; k < 5; ++k)
      GiveType(show.Add(KindFixture(QStringLiteral("Spot %1").arg(k + 1), 1 + 10 * k, 4, groups[k])), CHANNEL_DIMMER, 1);
    // Created only after the five fixtures are in the show whose context it is given.
    f = std::make_unique<TExtraFunction>(show.Context());
  }
  // Loads the function before building the frame, so the first refresh already sees the stored
  // values. The frame is really shown because the tests click on it with the mouse. A second call
  // replaces the earlier frame. The assertion only leaves this helper, not the calling test.
  void open(const QString &attributes) {
    DefineFrom(*f, LiveFrameNode(attributes));
    fr = std::make_unique<TfrmExtraFunctionEditorLive>(nullptr, &positions, nullptr, &show.devices, &show.groups);
    fr->SetExtraFunction(f.get());
    fr->RefreshFrame(0);
    fr->resize(800, 600);
    fr->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fr.get()));
  }
  TExtraFunctionLive &part() { return f->FExtraFunctionLive; }
  // Takes the colour number from 1 as the attributes do, while the array starts at 0. Gives -1
  // when the chooser has nothing chosen.
  int chosenColor(int n) const {
    for (int i = 0; i < TfrmChooseWizardColor::COLOR_COUNT; ++i)
      if (fr->frameColor[static_cast<size_t>(n - 1)]->IsChosen(i))
        return i;
    return -1;
  }
  static QStringList checkedRows(const QListWidget *list) {
    QStringList rows;
    for (int r = 0; r < list->count(); ++r)
      if (list->item(r)->checkState() == Qt::Checked)
        rows << list->item(r)->text();
    return rows;
  }
  void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2)); }
};

TEST_F(LiveFrameTest, StoredLiveColoursShowAsTheirRowsAndOpeningChangesNothing) {
  // Colour 3 = 5 with the colours switched off, a live colour (30), codes outside the table.
  open(QStringLiteral("positionName=\"Stage\" color3=\"5\" color4=\"30\" color5=\"99\" color6=\"-7\""));
  // Taken after opening, so it guards the checks that follow; the values asserted below are what
  // show that opening kept the stored colours.
  const QString stored = WriteXml(*f);
  struct TRow {
    int n;
    bool ticked;
    int shown;
  };
  // A code of 0 or more ticks its row and a negative one leaves it empty. Codes 30 and 99 are
  // ticked but show as choice 0, though the stored 30 remains, as the last check confirms.
  for (const TRow &row : {TRow{1, false, -1}, TRow{3, true, 5}, TRow{4, true, 0}, TRow{5, true, 0}, TRow{6, false, -1},
                          TRow{8, false, -1}}) {
    EXPECT_EQ(fr->ckLiveColor[static_cast<size_t>(row.n - 1)]->isChecked(), row.ticked) << row.n;
    EXPECT_EQ(chosenColor(row.n), row.shown) << row.n;
  }
  EXPECT_FALSE(fr->ckLiveColors->isChecked());
  EXPECT_FALSE(fr->TabShowsActive(fr->pgLiveColors));
  EXPECT_EQ(fr->tabs->currentWidget(), fr->pgLiveColors);
  EXPECT_EQ(WriteXml(*f), stored);
  EXPECT_FALSE(part().LiveColorActive());
  EXPECT_EQ(part().LiveColor(4), 30);
}

TEST_F(LiveFrameTest, ChoosingAndTickingColoursStoresThemAndSwitchesTheColoursOn) {
  open(QStringLiteral("positionName=\"Stage\" color3=\"30\""));
  // The live 3 button of row 3's chooser stores the live colour's code.
  click(fr->frameColor[2]->colors[30]);
  EXPECT_EQ(part().LiveColor(3), 30);
  EXPECT_TRUE(part().LiveColorActive());
  EXPECT_TRUE(fr->ckLiveColors->isChecked());
  EXPECT_TRUE(fr->TabShowsActive(fr->pgLiveColors));
  // Ticking an empty row takes colour 0, which its chooser then shows; unticking clears it.
  click(fr->ckLiveColor[0]);
  EXPECT_EQ(part().LiveColor(1), 0);
  EXPECT_EQ(chosenColor(1), 0);
  click(fr->frameColor[0]->colors[12]);
  EXPECT_EQ(part().LiveColor(1), 12);
  click(fr->ckLiveColor[0]);
  EXPECT_EQ(part().LiveColor(1), -1);
  EXPECT_EQ(chosenColor(1), -1);
  // The switch alone turns the colours off again.
  click(fr->ckLiveColors);
  EXPECT_FALSE(part().LiveColorActive());
  EXPECT_FALSE(fr->TabShowsActive(fr->pgLiveColors));
}

TEST_F(LiveFrameTest, StoredIndexAndKindAreTakenWithinTheirRanges) {
  struct TCase {
    const char *attributes;
    int index;
    // A pointer to member, because each case builds its own frame and no button exists yet when
    // the table is written. Null stands for no button checked.
    QRadioButton *TfrmExtraFunctionEditorLive::*radio;
    int kind;
  };
  // The index is held within 0 to 7, so 9 becomes 7 and -3 becomes 0.
  for (const TCase &c : {TCase{"index=\"9\" executeFor=\"1\"", 7, &TfrmExtraFunctionEditorLive::rdFixtures, dsDevice},
                         TCase{"index=\"-3\" executeFor=\"0\"", 0, &TfrmExtraFunctionEditorLive::rdWizardGroups, dsWizardGroup},
                         TCase{"index=\"4\" executeFor=\"7\" selectedFixtures=\"1\"", 4, nullptr, dsGroup}}) {
    SCOPED_TRACE(c.attributes);
    open(QString::fromLatin1(c.attributes) + QStringLiteral(" positionName=\"Stage\""));
    EXPECT_EQ(part().LiveIndex(), c.index);
    EXPECT_EQ(fr->cbLiveDeviceList->currentIndex(), c.index);
    for (QRadioButton *r : {fr->rdWizardGroups, fr->rdFixtures, fr->rdGroups})
      EXPECT_EQ(r->isChecked(), c.radio && r == fr.get()->*c.radio) << r->objectName().toStdString();
    EXPECT_EQ(part().ExecuteFor(), c.kind);
  }
  // The unknown kind is stored as a device-group selection without a group.
  EXPECT_TRUE(part().GetSelectedFixturesCommaList().isEmpty());
  EXPECT_FALSE(fr->lstGroups->isHidden());
  EXPECT_TRUE(fr->lstWizardGroups->isHidden());
}

TEST_F(LiveFrameTest, WizardGroupsListOnlyGroupsWithFixturesAndFollowTheStoredSelection) {
  open(QStringLiteral("positionName=\"Stage\" executeFor=\"0\" selectedFixtures=\"3,x,25,1\""));
  // The fixtures use only groups 1 and 3, hence two rows. Stored numbers start at 0 and labels at
  // 1, so they read "2" and "4".
  ASSERT_EQ(fr->lstWizardGroups->count(), 2);
  EXPECT_EQ(checkedRows(fr->lstWizardGroups), (QStringList{"2", "4"}));
  // Stored again from the ticked rows only: the unknown entries are gone.
  EXPECT_EQ(part().GetSelectedFixturesCommaList(), QStringLiteral("1,3"));
  // One entry per fixture in show order. The groups are 1, 3, 1, none, 3, so choosing 1 and 3
  // takes all but the fourth. Without group 1 only the second and fifth remain.
  EXPECT_EQ(part().Resolved()->Devices, (std::vector<uint8_t>{1, 1, 1, 0, 1}));
  fr->lstWizardGroups->item(0)->setCheckState(Qt::Unchecked);
  EXPECT_EQ(part().GetSelectedFixturesCommaList(), QStringLiteral("3"));
  EXPECT_EQ(part().Resolved()->Devices, (std::vector<uint8_t>{0, 1, 0, 0, 1}));
  // Refreshed after the selection was reset: nothing ticked.
  part().SetSelectedFixturesCommaList(QString());
  fr->RefreshFrame(0);
  EXPECT_TRUE(checkedRows(fr->lstWizardGroups).isEmpty());
}

TEST_F(LiveFrameTest, FixturesTickedInAnyOrderAreStoredInShowOrder) {
  open(QStringLiteral("positionName=\"Stage\" executeFor=\"1\" selectedFixtures=\"Gone,&quot;Spot 2&quot;\""));
  EXPECT_EQ(fr->lstFixtures->count(), 5);
  EXPECT_EQ(checkedRows(fr->lstFixtures), QStringList{"Spot 2"});
  // "Spot 2" is already ticked. Rows 4, 0 and 2 add Spots 5, 1 and 3, and the stored list still
  // comes out in show order.
  for (int row : {4, 0, 2})
    fr->lstFixtures->item(row)->setCheckState(Qt::Checked);
  EXPECT_EQ(part().SelectedDevices(), (QStringList{"Spot 1", "Spot 2", "Spot 3", "Spot 5"}));
  EXPECT_EQ(part().Resolved()->Devices, (std::vector<uint8_t>{1, 1, 1, 0, 1}));
  // Switching to wizard groups stores that kind at once.
  click(fr->rdWizardGroups);
  EXPECT_EQ(part().ExecuteFor(), dsWizardGroup);
  EXPECT_FALSE(fr->lstWizardGroups->isHidden());
}

TEST_F(LiveFrameTest, BasePositionAndSwitchesStoreTheOperatorsChoice) {
  open(QStringLiteral("positionName=\"Nowhere\" positionActive=\"true\" deviceListActive=\"true\""));
  // An unknown name becomes the first saved position; the position page opens first.
  EXPECT_EQ(part().PositionName(), positions.Get(0)->Name);
  EXPECT_EQ(fr->tabs->currentWidget(), fr->pgBasePosition);
  EXPECT_TRUE(fr->TabShowsActive(fr->pgBasePosition));
  EXPECT_TRUE(fr->TabShowsActive(fr->pgLiveDeviceList));
  fr->cbBasePosition->setCurrentIndex(1);
  EXPECT_EQ(part().PositionName(), QStringLiteral("Stage"));
  fr->cbLiveDeviceList->setCurrentIndex(5);
  EXPECT_EQ(part().LiveIndex(), 5);
  // The label counts from 1 while the stored index counts from 0, so index 5 reads 6.
  EXPECT_EQ(fr->cbLiveDeviceList->itemText(5), lLiveDeviceList + QStringLiteral(" 6"));
  // Switching the position off clears the mark on its tab too.
  click(fr->ckBasePosition);
  EXPECT_FALSE(part().LivePositionActive());
  EXPECT_FALSE(fr->TabShowsActive(fr->pgBasePosition));
  click(fr->ckActiveWhilePressed);
  EXPECT_TRUE(part().FActiveWhilePressed);
}

}  // namespace
