// The sub-dimmer editor: what it lists and ticks, stepping through the ten sub-dimmers, clearing,
// and edits that persist into the show's "subdimmers" element.
#include <gtest/gtest.h>

#include <sstream>

#include <QListWidgetItem>
#include <QTest>

#include "SubDimmerWindowTestUtil.h"
#include "model/XMLUtil.h"
#include "ui/sButton.h"
#include "ui/sCheckListBox.h"
#include "ui/sEdit.h"
#include "ui/sLabel.h"
#include "ui/sRadioButton.h"

namespace {

// Captions come back in row order, so a comparison with the result checks the order of the rows as
// well as their content.
QStringList Texts(const TsCheckListBox *list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i)
    out << list->item(i)->text();
  return out;
}

// The result follows the rows and their spelling, not the order or the case in which the names
// were stored.
QStringList Ticked(const TsCheckListBox *list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->checkState() == Qt::Checked)
      out << list->item(i)->text();
  return out;
}

// The size check guards items[0] against a caption that has no row. A failed ASSERT leaves only
// this helper: the calling test records the failure and goes on without the tick.
void Tick(TsCheckListBox *list, const QString &text, bool on = true) {
  const auto items = list->findItems(text, Qt::MatchExactly);
  ASSERT_EQ(items.size(), 1) << text.toStdString();
  items[0]->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// The show is a base class, so its objects are built before the editor that receives their
// addresses and are destroyed after it.
class SubDimmerEditorTest : public ::testing::Test, protected TSubDimmerShow {
protected:
  // This SetUp is the editor's own and has nothing to do with googletest's hook of the same name.
  SubDimmerEditorTest() { editor.SetUp(&subDimmers, &devices, &groupNames); }
  TfrmSubDimmerEditor editor;
};

// Nothing is loaded here, so the values checked are those the editor has straight after SetUp.
TEST_F(SubDimmerEditorTest, ControlsAndTexts) {
  EXPECT_EQ(editor.lbName->text(), "Name");
  EXPECT_EQ(editor.rdGroups->text(), "Wizard groups");
  EXPECT_EQ(editor.rdFixtures->text(), "Fixtures");
  EXPECT_EQ(editor.btReset->text(), "Clear");
  EXPECT_EQ(editor.btOk->text(), "&OK");
  EXPECT_TRUE(editor.btOk->isDefault());
  EXPECT_TRUE(editor.rdGroups->isChecked());
  EXPECT_EQ(editor.edSubDimmerName->maxLength(), 20);
  EXPECT_EQ(editor.lstGroups->font().pixelSize(), 16);
  EXPECT_TRUE(editor.isModal() || editor.windowModality() != Qt::NonModal);
}

TEST_F(SubDimmerEditorTest, LoadListsWhatTheSubDimmerCanActOn) {
  // What each stored selection shows: the caption, the list in view and the ticked rows.
  struct Case {
    int id;
    bool forFixtures;
    QStringList fixtures, groups;
    QString caption;
    // Only stored entries that have a row are ticked, in both lists, whichever is in view. In the
    // second case "par2" ticks Par2 despite its case, while Truss and Gone have no row; of groups
    // 5, 7 and 9 only 5 has one. Its caption is "6" because captions count from 1.
    QStringList tickedFixtures, tickedGroups;
  } cases[] = {
      {0, false, {}, {"2"}, "Sub dimmer 1", {}, {"3 - Front"}},
      {4, true, {"par2", "Truss", "Gone"}, {"5", "7", "9"}, "Sub dimmer 5", {"Par2"}, {"6"}},
      {9, true, {"Wash", "Hazer"}, {}, "Sub dimmer 10", {"Wash", "Hazer"}, {}},
  };
  // One editor serves all cases, so each load must also remove the ticks of the case before.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.id);
    subDimmers[c.id].SetForFixtures(c.forFixtures);
    subDimmers[c.id].FixtureList() = c.fixtures;
    subDimmers[c.id].GroupList() = c.groups;
    subDimmers[c.id].SetSubDimmerName(QStringLiteral("Name %1").arg(c.id));
    editor.LoadData(c.id);
    EXPECT_EQ(editor.windowTitle(), c.caption);
    EXPECT_EQ(editor.wCurrentSubDimmerIndex, c.id);
    EXPECT_EQ(editor.edSubDimmerName->text(), QStringLiteral("Name %1").arg(c.id));
    EXPECT_EQ(editor.rdFixtures->isChecked(), c.forFixtures);
    // isVisibleTo tells whether the list would show if the editor did, so the check does not need
    // the window on screen.
    EXPECT_EQ(editor.lstFixtures->isVisibleTo(&editor), c.forFixtures);
    EXPECT_EQ(editor.lstGroups->isVisibleTo(&editor), !c.forFixtures);
    // Neither the LED generator nor a fixture only for 3D can be dimmed.
    EXPECT_EQ(Texts(editor.lstFixtures), (QStringList{"Par1", "Par2", "Wash", "Hazer"}));
    // Groups with a fixture only: 2 and 5 (group 7's fixture has no channel role, group 4's is
    // only for 3D).
    EXPECT_EQ(Texts(editor.lstGroups), (QStringList{"3 - Front", "6"}));
    // The row carries the group's own number, one less than its caption, and that is the number
    // GroupList holds.
    EXPECT_EQ(editor.lstGroups->item(1)->data(Qt::UserRole).toInt(), 5);
    EXPECT_EQ(Ticked(editor.lstFixtures), c.tickedFixtures);
    EXPECT_EQ(Ticked(editor.lstGroups), c.tickedGroups);
  }
  // Without a wizard controller a group shows its number.
  TfrmSubDimmerEditor plain;
  plain.SetUp(&subDimmers, &devices, nullptr);
  plain.LoadData(0);
  EXPECT_EQ(Texts(plain.lstGroups), (QStringList{"3", "6"}));
}

TEST_F(SubDimmerEditorTest, RadioButtonsShowTheMatchingList) {
  editor.LoadData(0);
  editor.rdFixtures->click();
  EXPECT_TRUE(editor.lstFixtures->isVisibleTo(&editor));
  EXPECT_FALSE(editor.lstGroups->isVisibleTo(&editor));
  editor.rdGroups->click();
  EXPECT_FALSE(editor.lstFixtures->isVisibleTo(&editor));
  EXPECT_TRUE(editor.lstGroups->isVisibleTo(&editor));
}

TEST_F(SubDimmerEditorTest, SaveStoresOnlyTheChosenKind) {
  subDimmers[2].FixtureList() = {"Wash"};
  subDimmers[2].GroupList() = {"5"};
  editor.LoadData(2);
  editor.edSubDimmerName->setText("Back");
  Tick(editor.lstGroups, "3 - Front");
  Tick(editor.lstGroups, "6", false);
  Tick(editor.lstFixtures, "Par1");  // the other kind's ticks are not stored
  editor.SaveData();
  EXPECT_EQ(subDimmers[2].SubDimmerName(), "Back");
  EXPECT_FALSE(subDimmers[2].ForFixtures());
  // In group mode the ticks replace the stored groups: 2 comes in and 5 goes. The fixtures stay at
  // Wash although Par1 is ticked as well.
  EXPECT_EQ(subDimmers[2].GroupList(), QStringList{"2"});
  EXPECT_EQ(subDimmers[2].FixtureList(), QStringList{"Wash"});

  // Switching the kind does not reload the lists, so the earlier tick on Par1 is still there and
  // this second save stores it along with Wash.
  editor.rdFixtures->click();
  editor.SaveData();
  EXPECT_TRUE(subDimmers[2].ForFixtures());
  EXPECT_EQ(subDimmers[2].FixtureList(), (QStringList{"Par1", "Wash"}));
  EXPECT_EQ(subDimmers[2].GroupList(), QStringList{"2"});
}

TEST_F(SubDimmerEditorTest, ClearUnticksBothListsUntilSaved) {
  subDimmers[1].SetForFixtures(true);
  subDimmers[1].FixtureList() = {"Par1", "Wash"};
  subDimmers[1].GroupList() = {"2"};
  editor.LoadData(1);
  QTest::mouseClick(editor.btReset, Qt::LeftButton);
  EXPECT_TRUE(Ticked(editor.lstFixtures).isEmpty());
  EXPECT_TRUE(Ticked(editor.lstGroups).isEmpty());
  EXPECT_EQ(subDimmers[1].FixtureList().size(), 2);  // stored by the next save only
  editor.SaveData();
  EXPECT_TRUE(subDimmers[1].FixtureList().isEmpty());
  // Clear leaves the chosen kind alone, so the save emptied the fixtures only; group 2 stays
  // stored although its tick is gone.
  EXPECT_EQ(subDimmers[1].GroupList(), QStringList{"2"});
}

TEST_F(SubDimmerEditorTest, PriorAndNextWrapAndKeepTheEdits) {
  struct Case {
    int from;
    bool next;
    int to;
  } cases[] = {{9, true, 0}, {0, false, 9}, {4, true, 5}, {4, false, 3}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.from);
    // Without this reset the second case would fail: it steps from 0 back to 9, where the first
    // case left the name "Edited" and a group. It has to come before the load, which fills the
    // controls from the stored values.
    subDimmers.ResetForNewShow();
    editor.LoadData(c.from);
    editor.edSubDimmerName->setText("Edited");
    Tick(editor.lstGroups, "6");
    // The click must save the sub-dimmer being left before it loads the next one; the checks below
    // look at both halves.
    QTest::mouseClick(c.next ? editor.btNext : editor.btPrior, Qt::LeftButton);
    EXPECT_EQ(editor.wCurrentSubDimmerIndex, c.to);
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Sub dimmer %1").arg(c.to + 1));
    EXPECT_EQ(editor.edSubDimmerName->text(), "");
    EXPECT_TRUE(Ticked(editor.lstGroups).isEmpty());
    EXPECT_EQ(subDimmers.GetName(c.from), "Edited");
    EXPECT_EQ(subDimmers[c.from].GroupList(), QStringList{"5"});
  }
}

TEST_F(SubDimmerEditorTest, SelectedRowsStayAcrossSteps) {
  editor.LoadData(0);
  // Both selections are on the last row of their list, so the deletions further down put them out
  // of range.
  editor.lstFixtures->setCurrentRow(3);
  editor.lstGroups->setCurrentRow(1);
  editor.btNextClick();
  EXPECT_EQ(editor.lstFixtures->currentRow(), 3);
  EXPECT_EQ(editor.lstGroups->currentRow(), 1);
  // A row beyond the refilled list is dropped.
  devices.DeleteByIndex(5);  // Hazer
  // The higher index was deleted first, so this one still points at Wash.
  devices.DeleteByIndex(3);  // Wash: group 5 goes too
  editor.btNextClick();
  EXPECT_EQ(editor.lstFixtures->count(), 2);
  // Two rows are left, so row 3 no longer exists; the selection is not moved to the nearest row
  // but given up.
  EXPECT_EQ(editor.lstFixtures->currentRow(), -1);
  EXPECT_EQ(editor.lstGroups->count(), 1);
  EXPECT_EQ(editor.lstGroups->currentRow(), -1);
}

TEST_F(SubDimmerEditorTest, NamesAreLimitedWhenTypedButKeptWhenStored) {
  editor.LoadData(0);
  // The field must be empty first, since text already in it would count towards the limit of 20.
  editor.edSubDimmerName->clear();
  QTest::keyClicks(editor.edSubDimmerName, "abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(editor.edSubDimmerName->text(), "abcdefghijklmnopqrst");
  // A longer name from a show file survives a visit to the editor.
  const QString stored = "A name of thirty-one characters";
  subDimmers[1].SetSubDimmerName(stored);
  // A Qt line edit cuts text set by code to maxLength too, so loading and saving must allow for
  // the longer name, or only 20 of its 31 characters would be written back.
  editor.LoadData(1);
  editor.SaveData();
  EXPECT_EQ(subDimmers.GetName(1), stored);
  // The allowance for a long name must not outlast it: the next sub-dimmer has the usual limit
  // again.
  editor.LoadData(2);
  EXPECT_EQ(editor.edSubDimmerName->maxLength(), 20);
}

TEST_F(SubDimmerEditorTest, EditsPersistIntoTheShowXML) {
  // The level is set outside the editor, and saving there must leave it as it is.
  subDimmers.SetDimmer(3, 65);
  editor.LoadData(3);
  editor.edSubDimmerName->setText("Side, left");
  editor.rdFixtures->click();
  Tick(editor.lstFixtures, "Par1");
  Tick(editor.lstFixtures, "Wash");
  editor.btNextClick();  // saves 3, opens 4
  Tick(editor.lstGroups, "3 - Front");
  Tick(editor.lstGroups, "6");
  // No step follows the edits to sub-dimmer 4, so they need a save of their own.
  editor.SaveData();

  pugi::xml_document doc;
  TXMLNode root = AddChild(doc, "subdimmers");
  subDimmers.getXML(root);
  std::ostringstream text;
  // Raw format adds no indentation or line breaks, but the searches below still depend on the
  // order of the attributes.
  doc.save(text, "", pugi::format_raw);
  const std::string xml = text.str();
  EXPECT_NE(xml.find(R"(<subdimmer name="Side, left" fixtures="Par1,Wash" groups="" forFixtures="true" level="65")"),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find(R"(<subdimmer name="" fixtures="" groups="2,5" forFixtures="false" level="0")"), std::string::npos)
      << xml;

  TSubDimmers read(&view);
  read.Define(root);
  EXPECT_EQ(read.GetName(3), "Side, left");
  EXPECT_TRUE(read[3].ForFixtures());
  EXPECT_EQ(read[3].FixtureList(), (QStringList{"Par1", "Wash"}));
  EXPECT_EQ(read.GetDimmer(3), 65);
  EXPECT_EQ(read[4].GroupList(), (QStringList{"2", "5"}));
  // No refresh is called after Define, so reading the XML must itself work out the governed
  // channels.
  EXPECT_TRUE(read[3].Active());
  EXPECT_EQ(read[4].ChannelMask()[5], 1);  // Wash's dimmer through group 5
}

} // namespace
