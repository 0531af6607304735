// The device sequences window and its recording window, on a small patch of their own.
#include "setup/frShowSetupDeviceSequence.h"

#include "PatchTestUtil.h"

#include "model/classDevices.h"
#include "model/classDevicesSequences.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sButton.h"
#include "ui/sListBox.h"
#include "ui/sListView.h"

#include <gtest/gtest.h>

namespace {

// Drives a real window on a small patch with nobody at the screen: its question for a name is
// answered from names, its paused changes run at once and are counted in pauses, and error
// messages land in messages. The tests click buttons or edit the model directly, then compare
// rows() with the expected order. devices is declared before window, so the window, which gets a
// plain pointer to it, is destroyed first.
class DeviceSequencesTest : public ::testing::Test {
public:
  void SetUp() override {
    pSetEnglish();
    pSetEnglish1();
    devices = PatchTestDevices();
    for (const char *name : {"A", "B", "C", "D", "E"})
      AddPatchTestFixture(*devices, QString::fromLatin1(name), 1, 1);
    window = std::make_unique<TfrmShowSetupDeviceSequence>();
    // An empty list acts as Cancel, so a test that queues too few answers ends the question
    // instead of being asked again and again.
    window->AskName = [this](QString &name) {
      if (names.isEmpty())
        return false;
      name = names.takeFirst();
      return true;
    };
    // The hook has to run the change itself, or the edit it carries would be lost.
    window->RunPaused = [this](const std::function<void()> &change) {
      ++pauses;
      change();
    };
    window->SetupSequence(devices.get(), false, false);
  }
  QStringList rows() const {
    QStringList l;
    for (int i = 0; i < window->lst->topLevelItemCount(); ++i)
      l << window->lst->topLevelItem(i)->text(0);
    return l;
  }
  // Matches the whole row text, so a grouped step needs "C, D, E" and a plain "C" would miss it.
  // It only adds ticks; rows not named keep their state.
  void tick(const QStringList &texts) {
    for (int i = 0; i < window->lst->topLevelItemCount(); ++i) {
      QTreeWidgetItem *row = window->lst->topLevelItem(i);
      if (texts.contains(row->text(0)))
        row->setCheckState(0, Qt::Checked);
    }
  }
  void selectRow(int index) { window->lst->setCurrentItem(window->lst->topLevelItem(index)); }
  TDevice *dev(const char *name) const { return devices->GetDevice(QString::fromLatin1(name)); }
  // Compares pointers, not names, and gives the position in the patch, so orders can be written as
  // numbers; -1 for a fixture that is not there.
  int indexOf(const TDevice *d) const {
    for (int i = 0; i < devices->Count(); ++i)
      if (devices->Get(i) == d)
        return i;
    return -1;
  }

  std::unique_ptr<TDevices> devices;
  std::unique_ptr<TfrmShowSetupDeviceSequence> window;
  QStringList names;
  int pauses = 0;
  TScopedMessageCapture messages;
};

// Makes one string per step, B and C in one step giving "B+C", so grouping and order are compared
// in one go.
QStringList stepNames(const std::vector<QStringList> &steps) {
  QStringList l;
  for (const QStringList &s : steps)
    l << s.join(u'+');
  return l;
}

} // namespace

// The window's edits of a sequence, each from a new sequence of the five fixtures A..E.
TEST_F(DeviceSequencesTest, EditingSteps) {
  struct TSequenceCase {
    const char *what;
    std::function<void(DeviceSequencesTest &)> act;
    QStringList rows;
  } cases[] = {
      {"a new sequence lists one row per fixture, the generator's step has none", [](DeviceSequencesTest &) {},
       {"A", "B", "C", "D", "E"}},
      {"group B and D", [](DeviceSequencesTest &t) {
         t.tick({"B", "D"});
         EXPECT_TRUE(t.window->btGroup->isEnabled());
         t.window->btGroup->click();
       },
       {"A", "B, D", "C", "E"}},
      {"ungroup the last step of C, D and E", [](DeviceSequencesTest &t) {
         t.tick({"C", "D", "E"});
         t.window->btGroup->click();
         ASSERT_EQ(t.rows().last(), "C, D, E");
         t.tick({"C, D, E"});
         // A single ticked row leaves nothing to join, even when it already holds three fixtures.
         EXPECT_FALSE(t.window->btGroup->isEnabled());
         t.window->btUnGroup->click();
       },
       {"A", "B", "C", "D", "E"}},
      {"move down the first row; up is off there", [](DeviceSequencesTest &t) {
         t.selectRow(0);
         EXPECT_FALSE(t.window->btFixUp->isEnabled());
         t.window->btFixDown->click();
         // The selection travels with the moved fixture instead of staying on the first row.
         EXPECT_EQ(t.window->lst->currentItem()->text(0), "A");
       },
       {"B", "A", "C", "D", "E"}},
      {"shuffle 1 of the six steps (the generator's first)", [](DeviceSequencesTest &t) { t.window->btShuffle->click(); },
       {"B", "A", "D", "C", "E"}},
      {"reset after a move", [](DeviceSequencesTest &t) {
         // Row 2 is C, so the move gives A, C, B, D, E before the reset restores the patch order.
         t.selectRow(2);
         t.window->btFixUp->click();
         t.window->btReset->click();
       },
       {"A", "B", "C", "D", "E"}},
  };
  for (const TSequenceCase &c : cases) {
    SCOPED_TRACE(c.what);
    // The sequences are emptied behind the window's back, so its own list must be refreshed before
    // the next one is made.
    devices->DevicesSequences().Clear();
    window->RefreshSequenceList();
    names = {QStringLiteral("my *seq 1")};
    window->btNewSequence->click();
    ASSERT_EQ(devices->DevicesSequences().Count(), 1);
    EXPECT_EQ(devices->DevicesSequences().Get(0)->GetName(), "my_seq_1");
    c.act(*this);
    EXPECT_EQ(rows(), c.rows);
  }
  // The total over all cases, so it shows that edits use the hook but not which ones.
  EXPECT_GT(pauses, 0);
}

TEST_F(DeviceSequencesTest, NamesAndShuffle1) {
  names = {QStringLiteral("Front")};
  window->btNewSequence->click();
  // A taken name and an empty one are refused with the message; the question comes again.
  names = {QStringLiteral("Front"), QStringLiteral("***"), QStringLiteral("Front 2")};
  // The stars are cleaned away, which is why "***" counts as an empty name.
  window->btDuplicateSequence->click();
  EXPECT_EQ(messages.errors, (QStringList{lDevicesSequenceErrorAlreadyExists, lDevicesSequenceErrorAlreadyExists}));
  ASSERT_EQ(devices->DevicesSequences().Count(), 2);
  EXPECT_EQ(devices->DevicesSequences().Get(1)->GetName(), "Front_2");
  // The copy holds the five fixtures' steps and the generator's, which has no row in the window.
  EXPECT_EQ(devices->DevicesSequences().Get(1)->Count(), 6);
  window->lstSequence->setCurrentRow(1);
  window->mnuRemoveDevicesSequence->trigger();
  EXPECT_EQ(devices->DevicesSequences().Count(), 1);

  // The orders are positions in the patch. The first and last steps stay and the pairs between
  // them swap: six steps give 0, then 2 1, then 4 3, then 5. With five, step 3 could only swap
  // with the last one, so both stay.
  struct TShuffleCase {
    int steps;
    std::vector<int> order;
  } cases[] = {{4, {0, 2, 1, 3}}, {5, {0, 2, 1, 3, 4}}, {6, {0, 2, 1, 4, 3, 5}}};
  for (const TShuffleCase &c : cases) {
    TDevicesSequence s;
    std::vector<TDevice *> all;
    for (int i = 0; i < c.steps; ++i)
      all.push_back(devices->Get(i));
    // Reset gives each fixture a step of its own, so Get(0) below stands for the whole step.
    s.Reset(all);
    s.Shuffle1();
    std::vector<int> got;
    for (int i = 0; i < s.Count(); ++i)
      got.push_back(indexOf(s.Get(i)->Get(0)));
    EXPECT_EQ(got, c.order) << c.steps;
  }
}

// The recording rules, each case from an empty recording.
TEST_F(DeviceSequencesTest, RecordingRules) {
  // Each letter is one fixture's name, so "AB" is a single click that selects both A and B.
  struct TClick {
    const char *fixtures;  // selected together, or "+" / "-" for group mode on / off
  };
  // A fixture is in one step at a time: clicking A again takes it out of its old step and appends
  // it. The first click of an empty recording stands alone even in group mode; the group begins
  // with the next one.
  struct TRecordCase {
    const char *what;
    std::vector<const char *> clicks;
    QStringList steps;
  } cases[] = {
      {"group off: A, B, A gives B then A", {"A", "B", "A"}, {"B", "A"}},
      {"A, then group on with B and C", {"A", "+", "B", "C"}, {"A", "B+C"}},
      {"group off and on again starts a new step", {"A", "+", "B", "C", "-", "+", "D"}, {"A", "B+C", "D"}},
      {"group on before the first click", {"+", "A", "B", "C"}, {"A", "B+C"}},
      {"two fixtures selected at once", {"AB", "C"}, {"A", "B", "C"}},
  };
  for (const TRecordCase &c : cases) {
    SCOPED_TRACE(c.what);
    TDeviceSequenceRecording r;
    for (const char *click : c.clicks) {
      const QString k = QString::fromLatin1(click);
      if (k == "+" || k == "-") {
        r.SetGroupMode(k == "+");
        continue;
      }
      std::vector<const TDevice *> selected;
      for (QChar ch : k)
        selected.push_back(devices->GetDevice(QString(ch)));
      r.AddDevices(selected);
    }
    EXPECT_EQ(stepNames(r.Steps()), c.steps);
  }
}

// Confirming a partial recording: the recorded steps first, then every other fixture; a fixture
// removed from the patch while the recording was open is skipped.
TEST_F(DeviceSequencesTest, ConfirmedRecordingRebuildsTheSequence) {
  names = {QStringLiteral("Rec")};
  window->btNewSequence->click();
  TDeviceSequenceRecording r;
  r.AddDevices({dev("C")});
  r.SetGroupMode(true);
  // Both are selected in group mode, so they form one step, E+A.
  r.AddDevices({dev("E"), dev("A")});
  // A goes while the recording is open (its steps keep the name only).
  const std::unique_ptr<TDevice> removed = devices->DeleteByIndex(indexOf(dev("A")));
  TDevicesSequence &s = *devices->DevicesSequences().Get(0);
  r.ApplyTo(s, *devices);
  // ApplyTo changes the sequence without the window, so the list is rebuilt before rows() reads
  // it.
  window->RefreshList();
  EXPECT_EQ(rows(), (QStringList{"C", "E", "B", "D"}));
}
