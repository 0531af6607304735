/*
 * Drives the main window's group list and checks which fixtures each step or click leaves
 * selected. The setup fills a TDeviceGroups with three groups, attaches it to a real TfrmMain and
 * puts fakes for the fixture selector and the wizard into the window's TextsLinks. Both fakes and
 * the refresh callback write to one shared call log, so a test can check the order of calls across
 * them, or clear the log and prove that a later step did nothing.
 */
#include "mainwindow/frMain.h"

#include "MainTextsFakes.h"
#include "model/classDeviceGroups.h"

#include <QAction>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Groups G1 = A, B; G2 = C; G3 = D, over the fixtures A..D, in a window with its controls.
class GroupList : public ::testing::Test {
protected:
  GroupList() : selector(log), wizard(log) {
    for (const char *name : {"A", "B", "C", "D"}) {
      fixtures.push_back(std::make_unique<TDevice>());
      fixtures.back()->DeviceName = name;
      // The selector gets a raw pointer; each TDevice has its own heap block, so it stays put
      // while the vector grows.
      selector.Known.push_back(fixtures.back().get());
    }
    groups.Add("G1", "A,B");
    groups.Add("G2", "c");
    groups.Add("G3", "D");
    w.CreateControls();
    auto &k = w.TextsLinks;
    w.AttachDeviceGroups(&groups);
    k.Selector = &selector;
    k.EditWizard = &wizard;
    k.RefreshWizCSelection = [this] { log.add("RefreshWizC"); };
  }
  // Runs before any member is destroyed, so groups has no callback left to call while the window
  // is torn down.
  ~GroupList() override { groups.Changed = nullptr; }

  void click(int row, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    // visualItemRect gives viewport coordinates, so the click must go to the viewport, not to the
    // list.
    QListWidget *list = w.lstGroups;
    const QRect r = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, keys, r.center());
  }

  // Members are built in this order and destroyed in reverse: the log must precede the fakes that
  // take it, and the window, last here, goes before everything it points to.
  TCallLog log;
  std::vector<std::unique_ptr<TDevice>> fixtures;
  TDeviceGroups groups;
  TFakeSelector selector;
  TFakeWizard wizard;
  TfrmMain w;
};

} // namespace

TEST_F(GroupList, ListShowsTheGroups) {
  ASSERT_EQ(w.lstGroups->count(), 3);
  EXPECT_EQ(w.lstGroups->item(1)->text(), "G2");
  EXPECT_EQ(w.lstGroups->currentRow(), -1);
}

TEST_F(GroupList, NextFromNoneAppliesTheFirst) {
  w.FSelectedFixtureInGroupId = 3;
  w.SelectNextGroup();
  EXPECT_EQ(w.lstGroups->currentRow(), 0);
  EXPECT_EQ(selector.SelectedNames(), QStringList({"A", "B"}));
  EXPECT_EQ(w.FSelectedFixtureInGroupId, -1);
  // The wizard takes the group itself, so the selection handling leaves it alone and clears the flag.
  EXPECT_EQ(log.calls, QStringList({"ClearSelection", "WizardGroup(G1,replace)", "RefreshWizC"}));
  EXPECT_FALSE(w.ignoreSelectionForFTempExtraFunctionEditDMXWizard);
}

TEST_F(GroupList, SteppingStopsAtBothEnds) {
  w.lstGroups->setCurrentRow(2);
  // Setting the row from code emits no click, so the handler is called directly to apply G3.
  w.lstGroupsClick();
  EXPECT_EQ(selector.SelectedNames(), QStringList({"D"}));
  log.calls.clear();
  w.SelectNextGroup();
  EXPECT_EQ(w.lstGroups->currentRow(), 2);
  EXPECT_EQ(selector.SelectedNames(), QStringList({"D"}));
  EXPECT_TRUE(log.calls.isEmpty());

  w.SelectPriorGroup();
  EXPECT_EQ(w.lstGroups->currentRow(), 1);
  EXPECT_EQ(selector.SelectedNames(), QStringList({"C"})); // found without regard to case
  w.SelectPriorGroup();
  EXPECT_EQ(w.lstGroups->currentRow(), 0);
  log.calls.clear();
  w.SelectPriorGroup();
  EXPECT_EQ(w.lstGroups->currentRow(), 0);
  EXPECT_TRUE(log.calls.isEmpty());
  EXPECT_EQ(selector.SelectedNames(), QStringList({"A", "B"}));
}

// From row -1 only a step forward has a target (row 0); a step back must not wrap round to row 2.
TEST_F(GroupList, PriorWithNoGroupHighlightedDoesNothing) {
  w.SelectPriorGroup();
  EXPECT_EQ(w.lstGroups->currentRow(), -1);
  EXPECT_TRUE(log.calls.isEmpty());
}

TEST_F(GroupList, ClickReplacesCtrlClickAdds) {
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  click(0);
  EXPECT_EQ(selector.SelectedNames(), QStringList({"A", "B"}));
  click(1, Qt::ControlModifier);
  EXPECT_EQ(selector.SelectedNames(), QStringList({"A", "B", "C"}));
  EXPECT_TRUE(log.calls.contains("WizardGroup(G2,add)"));
  // A plain click after it replaces the selection again.
  click(2);
  EXPECT_EQ(selector.SelectedNames(), QStringList({"D"}));
  EXPECT_EQ(log.calls.back(), "RefreshWizC");
  EXPECT_TRUE(log.calls.contains("WizardGroup(G3,replace)"));
}

TEST_F(GroupList, TouchCtrlButtonAdds) {
  bool touchCtrl = false;
  // Captures a local by reference, while the window lives on after the test body: nothing may call
  // it during teardown.
  w.TextsLinks.TouchCtrlDown = [&] { return touchCtrl; };
  w.SelectNextGroup();
  touchCtrl = true;
  w.SelectNextGroup();
  EXPECT_EQ(selector.SelectedNames(), QStringList({"A", "B", "C"}));
}

TEST_F(GroupList, LanguageCommandRunsTheChooser) {
  int runs = 0;
  w.TextsLinks.ConfigLanguage = [&] { ++runs; };
  w.mnuLanguageClick();
  EXPECT_EQ(runs, 1);
  w.findChild<QAction *>("mnuLanguage")->trigger();
  EXPECT_EQ(runs, 2);
}

TEST_F(GroupList, ListFollowsTheGroupsBothWays) {
  w.SelectNextGroup();
  w.SelectNextGroup();
  EXPECT_EQ(groups.GetItemIndex(), 1);
  groups.Add("G4", "A");
  ASSERT_EQ(w.lstGroups->count(), 4);
  EXPECT_EQ(w.lstGroups->item(3)->text(), "G4");
  EXPECT_EQ(w.lstGroups->currentRow(), 1);
  // The other direction: an index set in the groups moves the list's highlight, here from row 1 to
  // 3.
  groups.SetItemIndex(3);
  EXPECT_EQ(w.lstGroups->currentRow(), 3);
  groups.DeleteByIndex(3);
  EXPECT_EQ(w.lstGroups->count(), 3);
}

// Does without the GroupList fixture, whose window lasts until the test body has ended and whose
// destructor clears Changed itself.
TEST(GroupListLifetime, GroupsOutlivingTheWindowAreSafe) {
  TDeviceGroups groups;
  {
    TfrmMain w;
    w.CreateControls();
    w.AttachDeviceGroups(&groups);
  }
  groups.Add("G1", "A"); // the window is gone: nothing to refresh
  EXPECT_EQ(groups.Count(), 1);
}
