// The DMX input configuration window and its bulk-assignment window, opened offscreen over a
// binding set and driven through their controls.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "bindings/InputDMXEditing.h"
#include "bindings/classAction.h"
#include "bindings/frInputDMX.h"
#include "bindings/frInputDMXBulkAssign.h"
#include "common/ModalDialogs.h"
#include "engine/ShowDefinition.h"
#include "platform/MessageHooks.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sDialogs.h"
#include "ui/sButton.h"
#include "ui/sCheckBox.h"
#include "ui/sEdit.h"
#include "ui/sGroupBox.h"
#include "ui/sListBox.h"
#include "ui/sListView.h"
#include "ui/sSpinEdit.h"

namespace {

// Drives the DMX input window and its bulk-assignment window through their controls, offscreen.
// The fixture hands its own List to the window, which edits that set in place, so a test acts on a
// button, menu item or edit and then checks both the set, through Actions, and what the window
// shows, through Rows and the channel list. A second fixture further down adds the bulk window
// over the same set. Modal windows are answered by handlers registered before the call that opens
// them. The copy-to-scene flag and the map hook are process-wide and have to be put back after
// use.
class InputDMXWindow : public ::testing::Test {
protected:
  // The order matters: the action tables are ready before the window is built, since its menu is
  // made of catalogue lines, and the flag is cleared before, since the window's constructor reads
  // it for its check box.
  void SetUp() override {
    wpLanguage = QStringLiteral("en");
    pConfigLanguage();
    ActionInitializeTables();
    wpGC01CopyToScene = false;
    Window = std::make_unique<TfrmInputDMX>();
    Window->Setup(List, nullptr, nullptr);
  }
  // The window goes first, while the set it works on still exists, and the flag is cleared so that
  // no later test inherits it.
  void TearDown() override {
    Window.reset();
    wpGC01CopyToScene = false;
  }
  // The menu item of a code, as the "Add" menu offers it.
  QAction *MenuItem(const QString &code) const {
    // Entries that open a submenu are skipped, leaving the actions themselves. The code is taken
    // from the item's text. Callers trigger the result directly, so they must ask for a code the
    // menu offers.
    for (QAction *a : Window->mnuActions->findChildren<QAction *>())
      if (!a->menu() && ActionGetCode(a->text()) == code)
        return a;
    return nullptr;
  }
  // Channels count from 1 and rows from 0, and the row refers to the input universe shown at that
  // moment.
  void SelectChannel(int channel) { Window->lstDMXChannel->setCurrentRow(channel - 1); }
  // Each row becomes "code|universe|channel", such as "GC01|1|2". The first column shows the
  // description, so the code is extracted from it, which keeps the tests free of the catalogue's
  // wording.
  QStringList Rows() const {
    QStringList out;
    for (int i = 0; i < Window->lstAction->topLevelItemCount(); ++i) {
      const QTreeWidgetItem *r = Window->lstAction->topLevelItem(i);
      out << QStringLiteral("%1|%2|%3").arg(ActionGetCode(r->text(0)), r->text(1), r->text(2));
    }
    return out;
  }
  QTreeWidgetItem *Row(int i) const { return Window->lstAction->topLevelItem(i); }
  // Makes the row both current and selected, as a click would. The row must exist, since Row gives
  // null for an index outside the list.
  void SelectRow(int i) {
    Window->lstAction->setCurrentItem(Row(i));
    Row(i)->setSelected(true);
  }
  // Reads the set and not the window, so a change that only reached the display would be noticed.
  // The input number runs through all universes: channel 3 of universe 2 is 2 * 512 + 3 = 1027.
  std::vector<std::pair<QString, int>> Actions(int32_t input) const {
    std::vector<std::pair<QString, int>> out;
    if (const TActions *set = List.GetActionsByChannel(static_cast<uint16_t>(input)))
      for (const auto &a : set->actions)
        out.emplace_back(a->action, a->destinationChannel);
    return out;
  }

  // Declared before the window and so destroyed after it, because the window keeps working on this
  // set.
  TActionsList List;
  std::unique_ptr<TfrmInputDMX> Window;
};

using Action = std::pair<QString, int>;

TEST_F(InputDMXWindow, OpensWithTheTextsRangesAndChannelsOfUniverseZero) {
  EXPECT_EQ(Window->windowTitle(), "DMX input configuration");
  EXPECT_EQ(Window->lstDMXChannel->count(), 512);
  EXPECT_EQ(Window->lstDMXChannel->item(0)->text(), "1");
  EXPECT_EQ(Window->lstDMXChannel->item(511)->text(), "512");
  EXPECT_EQ(Window->btDefault512channel->text(), "Default (512 channels IN->OUT)");
  EXPECT_EQ(Window->ckCopyMIDIToScene->text(), "Copy \"GC01\" action to the \"Manual values\" on the active scene");
  EXPECT_EQ(Window->lstAction->headerItem()->text(0), "Actions");
  EXPECT_EQ(Window->lstAction->headerItem()->text(3), "Channel description");
  // Universes count from 0: 15 is the last of 16 input universes and 47 the last of 48 output
  // universes.
  EXPECT_EQ(Window->edInputUniverse->maximum(), 15);
  EXPECT_EQ(Window->edUniverse->maximum(), 47);
  EXPECT_EQ(Window->edChannel->minimum(), 1);
  EXPECT_EQ(Window->edChannel->maximum(), 512);
  EXPECT_EQ(Window->edChannel->value(), 1);
  // Every catalogue action can be added from the menu, the channel copy included.
  EXPECT_NE(MenuItem(QStringLiteral("FF05")), nullptr);
  EXPECT_NE(MenuItem(QStringLiteral("GC01")), nullptr);
  // The button needs the static map hook, which is empty here. A test that left the hook set would
  // make this check fail.
  EXPECT_FALSE(Window->btScenesPlaybackCUEsMap->isEnabled());
}

TEST_F(InputDMXWindow, AddingNeedsAChannelAndDropsRepeatsButCopies) {
  // Row -1 means that no channel is selected, so the menu action has nothing to bind to and must
  // not create a set.
  Window->lstDMXChannel->setCurrentRow(-1);
  MenuItem(QStringLiteral("FF05"))->trigger();
  EXPECT_TRUE(List.actionslist.empty());

  SelectChannel(3);
  MenuItem(QStringLiteral("FF05"))->trigger();
  MenuItem(QStringLiteral("FF05"))->trigger();
  Window->edUniverse->setValue(1);
  Window->edChannel->setValue(2);
  QTest::mouseClick(Window->btAddCopyChannel, Qt::LeftButton);
  QTest::mouseClick(Window->btAddCopyChannel, Qt::LeftButton);
  // The second FF05 is dropped while both copies stay. Universe 1 and channel 2 give 1 * 512 + 2 =
  // 514; FF05 gets destination 0.
  EXPECT_EQ(Actions(3), (std::vector<Action>{{"FF05", 0}, {"GC01", 514}, {"GC01", 514}}));
  EXPECT_EQ(Window->lstDMXChannel->item(2)->text(), "3 - [3]");
  EXPECT_EQ(Rows().size(), 3);
  EXPECT_TRUE(Rows().contains("FF05|0|0"));
  EXPECT_TRUE(Rows().contains("GC01|1|2"));

  // Another input universe shows its own channels.
  Window->edInputUniverse->setValue(2);
  EXPECT_EQ(Window->lstDMXChannel->item(2)->text(), "3");
  SelectChannel(3);
  // Channel 3 of universe 2 is a different input from channel 3 of universe 0, so the three
  // actions bound above must not appear.
  EXPECT_TRUE(Rows().isEmpty());
  MenuItem(QStringLiteral("FF01"))->trigger();
  EXPECT_EQ(Actions(2 * 512 + 3), (std::vector<Action>{{"FF01", 0}}));
  Window->edInputUniverse->setValue(0);
  EXPECT_EQ(Window->lstDMXChannel->item(2)->text(), "3 - [3]");
}

TEST_F(InputDMXWindow, TheDestinationMovesASelectedCopyOnly) {
  SelectChannel(1);
  MenuItem(QStringLiteral("FF05"))->trigger();
  Window->edChannel->setValue(10);
  Window->btAddCopyChannelClick();
  ASSERT_EQ(Window->lstAction->topLevelItemCount(), 2);
  // Rows are sorted by description while the set keeps the order of adding, so the copy's row is
  // looked up instead of assumed.
  const int copyRow = ActionGetCode(Row(0)->text(0)) == "GC01" ? 0 : 1;

  // A row that is not a copy: only the description follows.
  SelectRow(1 - copyRow);
  Window->edUniverse->setValue(3);
  // The edit now shows universe 3, but the copy, which is not selected, still goes to 10.
  EXPECT_EQ(Actions(1), (std::vector<Action>{{"FF05", 0}, {"GC01", 10}}));

  SelectRow(copyRow);
  // The new destination is built from both edits: universe 3, left over from the step above, and
  // channel 20 give 3 * 512 + 20 = 1556. Selecting the copy did not load its own universe 0 into
  // the edits, otherwise the result would be 20.
  Window->edChannel->setValue(20);
  EXPECT_EQ(Actions(1), (std::vector<Action>{{"FF05", 0}, {"GC01", 3 * 512 + 20}}));
  EXPECT_EQ(Row(copyRow)->text(1), "3");
  EXPECT_EQ(Row(copyRow)->text(2), "20");
  Window->edUniverse->setValue(0);
  EXPECT_EQ(Actions(1), (std::vector<Action>{{"FF05", 0}, {"GC01", 20}}));
}

TEST_F(InputDMXWindow, RemovingLeavesTheSetAndRemoveAllClearsEveryUniverse) {
  SelectChannel(4);
  MenuItem(QStringLiteral("FF04"))->trigger();
  SelectRow(0);
  QTest::mouseClick(Window->btRemoveAction, Qt::LeftButton);
  // Removing the last action leaves an empty set, which the row shows as a zero count.
  EXPECT_EQ(Window->lstDMXChannel->item(3)->text(), "4 - [0]");
  EXPECT_TRUE(Rows().isEmpty());
  // Nothing selected: nothing removed.
  MenuItem(QStringLiteral("FF04"))->trigger();
  Window->btRemoveActionClick();
  EXPECT_EQ(Actions(4).size(), 1u);

  // Input 5000 is channel 392 of universe 9, which is not on show. It is added straight to the set
  // to prove that removing everything reaches beyond the visible universe.
  InputDMXAddAction(List, 5000, QStringLiteral("FF01"), 0);
  QTest::mouseClick(Window->btRemoveAll, Qt::LeftButton);
  EXPECT_TRUE(List.actionslist.empty());
  // The bare number shows that the sets themselves are gone and not merely emptied.
  EXPECT_EQ(Window->lstDMXChannel->item(3)->text(), "4");
}

TEST_F(InputDMXWindow, DefaultsBindTheShownInputUniverse) {
  Window->edInputUniverse->setValue(3);
  // A copy chosen before the defaults keeps its destination while they move the edits.
  SelectChannel(600 - 512);
  Window->edChannel->setValue(7);
  Window->btAddCopyChannelClick();
  SelectRow(0);

  // The defaults reset the destination edits to universe 3, channel 1 while the copy to 7 is
  // selected. An edit change normally rewrites a selected copy, so without a guard this one would
  // lose its destination.
  QTest::mouseClick(Window->btDefault512channel, Qt::LeftButton);
  EXPECT_EQ(Actions(3 * 512 + 88), (std::vector<Action>{{"GC01", 7}, {"GC01", 3 * 512 + 88}}));
  for (int c : {1537, 1800, 2048})
    EXPECT_TRUE(Actions(c).back() == (Action{"GC01", c})) << c;
  // The extra copy on input 1624 shares that channel's set, so there are still 512 sets.
  EXPECT_EQ(List.actionslist.size(), 512u);
  EXPECT_EQ(Window->edChannel->value(), 1);
  EXPECT_EQ(Window->edUniverse->value(), 3);
  EXPECT_EQ(Window->lstDMXChannel->currentRow(), 0);
  // The group has to be usable again once the long run is over.
  EXPECT_TRUE(Window->groupDMXIn->isEnabled());
  EXPECT_EQ(Window->lstDMXChannel->item(511)->text(), "512 - [1]");

  QTest::mouseClick(Window->btDefault16channel, Qt::LeftButton);
  // The sixteen faders go on inputs 1537 to 1552, behind the copies already there; 1553 is the
  // first one left alone.
  EXPECT_EQ(Actions(1537), (std::vector<Action>{{"GC01", 1537}, {"FF01", 0}}));
  EXPECT_EQ(Actions(1552), (std::vector<Action>{{"GC01", 1552}, {"FF16", 0}}));
  EXPECT_EQ(Actions(1553), (std::vector<Action>{{"GC01", 1553}}));
  EXPECT_EQ(Window->lstDMXChannel->item(0)->text(), "1 - [2]");
  EXPECT_EQ(Rows().size(), 2);
}

TEST_F(InputDMXWindow, TheCopyToSceneBoxIsTheShowSetting) {
  // The flag is set before a second window is built because the box takes its state in the
  // constructor. The click writes the flag at once, without waiting for OK.
  wpGC01CopyToScene = true;
  TfrmInputDMX window;
  EXPECT_TRUE(window.ckCopyMIDIToScene->isChecked());
  QTest::mouseClick(window.ckCopyMIDIToScene, Qt::LeftButton);
  EXPECT_FALSE(wpGC01CopyToScene);
}

TEST_F(InputDMXWindow, TheMapButtonShowsTheTargetBindings) {
  TActionsList *shown = nullptr;
  // The hook is set before the window is built and set up, so a new window is needed here: the
  // fixture's own was made without the hook.
  TfrmInputDMX::ShowScenePlaybackCUEMap = [&shown](QWidget *, TActionsList &list, TFreeFormManager *) {
    shown = &list;
  };
  TfrmInputDMX window;
  window.Setup(List, nullptr, nullptr);
  ASSERT_TRUE(window.btScenesPlaybackCUEsMap->isEnabled());
  QTest::mouseClick(window.btScenesPlaybackCUEsMap, Qt::LeftButton);
  // The hook is static and its lambda refers to a local variable, so it must not stay set after
  // this test; it would also enable the button in later windows.
  TfrmInputDMX::ShowScenePlaybackCUEMap = nullptr;
  // Comparing addresses proves that the map receives the edited set itself and not a copy.
  EXPECT_EQ(shown, &List);
}

// A file name typed into a file dialog, then accepted. Typed, as an operator would: the list of
// the dialog's folder loads later than this, so a file chosen in it may not be there yet.
void TypeAndAccept(QFileDialog *d, const QString &path) {
  // This is the name Qt gives the edit in its own file dialog. A native platform dialog has no
  // such child, and the check below would fail.
  auto *name = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(name, nullptr);
  name->setText(path);
  // QFileDialog makes done() protected, while it is public in QDialog, hence the cast; the call is
  // virtual and still reaches the file dialog. Going straight to done() passes over the checks in
  // QFileDialog's accept().
  static_cast<QDialog *>(d)->done(QDialog::Accepted);
}

// Export and import through the window's own file dialogs; a bad file gives an error and keeps
// the set.
TEST_F(InputDMXWindow, FilesGoThroughTheDialogsAndBadOnesAreReported) {
  QTemporaryDir dir;
  TScopedMessageCapture messages;
  SelectChannel(2);
  MenuItem(QStringLiteral("FF02"))->trigger();
  // The handler is registered first because btSaveClick does not return until its dialog is
  // closed.
  whenShown<TsSaveDialog>([&dir](TsSaveDialog *d) { TypeAndAccept(d, dir.filePath(QStringLiteral("map.DMXINPUTACTION"))); });
  Window->btSaveClick();
  const QString file = dir.filePath(QStringLiteral("map.DMXINPUTACTION.dmxinputaction"));
  ASSERT_TRUE(QFile::exists(file));

  // The set is emptied so that the binding found after the import can only come from the file.
  Window->btRemoveAllClick();
  whenShown<TsOpenDialog>([&file](TsOpenDialog *d) { TypeAndAccept(d, file); });
  Window->btOpenClick();
  EXPECT_EQ(Actions(2), (std::vector<Action>{{"FF02", 0}}));
  EXPECT_EQ(Window->lstDMXChannel->item(1)->text(), "2 - [1]");
  EXPECT_TRUE(messages.errors.isEmpty());

  QFile bad(dir.filePath(QStringLiteral("bad.dmxinputaction")));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  // This is well-formed XML with the root of another kind of binding file, so it is refused for
  // its root and not for its syntax.
  bad.write("<midiinputaction/>");
  bad.close();
  Window->ImportFile(bad.fileName());
  // The operator reads the desk's words for a file it cannot take; the reason goes to the log.
  EXPECT_EQ(messages.errors, QStringList{lErrInvalidFile});
  EXPECT_EQ(Actions(2), (std::vector<Action>{{"FF02", 0}}));
}

// The bulk assignment from the window: picked in the special window, applied on OK.
TEST_F(InputDMXWindow, AddSpecialAppliesThePicksOnOkOnly) {
  InputDMXAddAction(List, 1, QStringLiteral("FF09"), 0);
  Window->edInputUniverse->setValue(2);
  // The dialog starts with the universe shown in the window and channel 1. Cancelling must leave
  // even the old action in place, although its removal is ticked by default.
  whenShown<TfrmInputDMXSpecial>([](TfrmInputDMXSpecial *d) {
    EXPECT_EQ(d->edInputUniverse->value(), 2);
    EXPECT_EQ(d->edStartChannel->value(), 1);
    d->btCancel->click();
  });
  Window->btAddSpecialClick();
  EXPECT_EQ(Actions(1), (std::vector<Action>{{"FF09", 0}}));

  whenShown<TfrmInputDMXSpecial>([](TfrmInputDMXSpecial *d) {
    for (const char *code : {"FF01", "FF02", "FF03"}) {
      // The code in brackets narrows the offer to a single line, so row 0 is certain to be the
      // wanted action.
      d->edFilter->setText(QStringLiteral("[%1]").arg(QLatin1String(code)));
      ASSERT_EQ(d->lstAll->count(), 1);
      d->lstAll->setCurrentRow(0);
      d->btAdd->click();
    }
    d->edStartChannel->setValue(500);
    d->btOk->click();
  });
  Window->btAddSpecialClick();
  // Old actions go from every universe: this one was in universe 0 while the picks go to universe
  // 2.
  EXPECT_EQ(Actions(1), (std::vector<Action>{}));  // removed with the old actions
  EXPECT_EQ(Actions(2 * 512 + 500), (std::vector<Action>{{"FF01", 0}}));
  EXPECT_EQ(Actions(2 * 512 + 502), (std::vector<Action>{{"FF03", 0}}));
  // The channel list is refreshed after OK; row 499 is channel 500, where the first pick landed.
  EXPECT_EQ(Window->lstDMXChannel->item(499)->text(), "500 - [1]");
}

// Puts the bulk window over the same set, with input universe 0. The base SetUp must run first
// because it builds the action tables. As a member of the derived class, the bulk window is
// destroyed before the base's set.
class InputDMXSpecialWindow : public InputDMXWindow {
protected:
  void SetUp() override {
    InputDMXWindow::SetUp();
    Special = std::make_unique<TfrmInputDMXSpecial>();
    Special->Prepare(List, 0);
  }
  // Leaves the filter on the picked code, so a test that looks at the whole offer afterwards has
  // to clear it first.
  void Pick(const QString &code) {
    Special->edFilter->setText(u'[' + code + u']');
    ASSERT_EQ(Special->lstAll->count(), 1) << code.toStdString();
    Special->lstAll->setCurrentRow(0);
    Special->btAddClick();
  }
  std::unique_ptr<TfrmInputDMXSpecial> Special;
};

TEST_F(InputDMXSpecialWindow, OffersTheCatalogueWithoutShiftsCopiesAndPicks) {
  EXPECT_EQ(Special->windowTitle(), "Add special");
  EXPECT_TRUE(Special->ckRemoveOldActions->isChecked());
  EXPECT_FALSE(Special->btOk->isEnabled());
  const int all = Special->lstAll->count();
  // The three lines left out are SS01, SS02 and GC01, checked one by one below.
  EXPECT_EQ(all, ActionStringList.size() - 3);
  for (const char *never : {"[SS01]", "[SS02]", "[GC01]"}) {
    Special->edFilter->setText(QLatin1String(never));
    EXPECT_EQ(Special->lstAll->count(), 0) << never;
  }
  // A filter matches anywhere in the line, in any case.
  const QString line = ActionGetDescription(QStringLiteral("FF05"));
  // Eight characters from inside the line show that a match need not begin at its start.
  Special->edFilter->setText(line.mid(3, 8).toUpper());
  EXPECT_TRUE(Special->lstAll->findItems(line, Qt::MatchExactly).size() == 1) << line.toStdString();
  Special->edFilter->setText(line.mid(3, 8).toLower());
  EXPECT_TRUE(Special->lstAll->findItems(line, Qt::MatchExactly).size() == 1);
  // The selected row stays selected while it is still offered.
  Special->edFilter->clear();
  const auto found = Special->lstAll->findItems(line, Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1);
  Special->lstAll->setCurrentItem(found.first());
  Special->edFilter->setText(QStringLiteral("fader"));
  ASSERT_NE(Special->lstAll->currentItem(), nullptr);
  EXPECT_EQ(Special->lstAll->currentItem()->text(), line);

  Pick(QStringLiteral("FF05"));
  Special->edFilter->clear();
  // A picked action leaves the offer, so it cannot be chosen twice.
  EXPECT_EQ(Special->lstAll->count(), all - 1);
  EXPECT_TRUE(Special->lstAll->findItems(line, Qt::MatchExactly).isEmpty());
  EXPECT_EQ(Special->lstSelected->item(0)->text(), line);
  EXPECT_TRUE(Special->btOk->isEnabled());
  EXPECT_EQ(Special->edStartChannel->maximum(), 511);
}

TEST_F(InputDMXSpecialWindow, PicksMoveAndGoAndTheStartFollowsTheirNumber) {
  for (const char *code : {"FF01", "FF02", "FF03"})
    Pick(QLatin1String(code));
  EXPECT_EQ(Special->SelectedActionList, (QStringList{"FF01", "FF02", "FF03"}));
  // Three picks need three consecutive channels, and the highest start follows as 512 - 3 = 509.
  EXPECT_EQ(Special->edStartChannel->maximum(), 509);

  // The steps build on each other: each starts from the picks the one before left, so they cannot
  // be reordered or run alone. Moving FF01 down gives FF02, FF01, FF03; moving the last up gives
  // FF02, FF03, FF01; removing row 1 then leaves FF02, FF01.
  struct TStep {
    const char *what;
    int select;
    std::function<void()> act;
    QStringList picks;
    int selectedAfter;
  } steps[] = {
      {"up at the top does nothing", 0, [this] { Special->btUpClick(); }, {"FF01", "FF02", "FF03"}, 0},
      {"down at the bottom does nothing", 2, [this] { Special->btDownClick(); }, {"FF01", "FF02", "FF03"}, 2},
      {"down moves with the pick", 0, [this] { Special->btDownClick(); }, {"FF02", "FF01", "FF03"}, 1},
      {"up moves with the pick", 2, [this] { Special->btUpClick(); }, {"FF02", "FF03", "FF01"}, 1},
      {"nothing selected", -1, [this] { Special->btUpClick(); }, {"FF02", "FF03", "FF01"}, -1},
      {"remove", 1, [this] { Special->btRemoveClick(); }, {"FF02", "FF01"}, 1},
  };
  for (const TStep &s : steps) {
    Special->lstSelected->setCurrentRow(s.select);
    s.act();
    EXPECT_EQ(Special->SelectedActionList, s.picks) << s.what;
    EXPECT_EQ(Special->lstSelected->currentRow(), s.selectedAfter) << s.what;
    // The visible list and SelectedActionList are kept side by side, so each change must reach
    // both in the same order.
    for (int i = 0; i < s.picks.size(); ++i)
      EXPECT_EQ(Special->lstSelected->item(i)->text(), ActionGetDescription(s.picks[i])) << s.what;
  }
  EXPECT_EQ(Special->edStartChannel->maximum(), 510);
  Special->btRemoveAllClick();
  EXPECT_TRUE(Special->SelectedActionList.isEmpty());
  EXPECT_FALSE(Special->btOk->isEnabled());
  // Without picks the start may go up to 512, but OK stays disabled.
  EXPECT_EQ(Special->edStartChannel->maximum(), 512);
}

TEST_F(InputDMXSpecialWindow, KeepingOldActionsAddsOnTop) {
  InputDMXAddAction(List, 3, QStringLiteral("FF09"), 0);
  InputDMXAddAction(List, 4, QStringLiteral("GC01"), 4);
  Pick(QStringLiteral("FF01"));
  Special->ckRemoveOldActions->setChecked(false);
  Special->edStartChannel->setValue(3);
  // Apply is called directly and reports success, so no modal run of the window is needed.
  ASSERT_TRUE(Special->Apply());
  // The pick goes behind the old action on channel 3, and channel 4 is untouched because one pick
  // fills one channel.
  EXPECT_EQ(Actions(3), (std::vector<Action>{{"FF09", 0}, {"FF01", 0}}));
  EXPECT_EQ(Actions(4), (std::vector<Action>{{"GC01", 4}}));
}

}  // namespace
