// The binding menu of a window's controls: its entries per code, their states by layer, what they
// store, and captions that follow the UI language.
#include "LearnTestUtil.h"

#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QComboBox>

#include "bindings/classActionPopupMenu.h"
#include "bindings/frInputDMXChannel.h"
#include "bindings/frInputMidiFeedbackLearn.h"

namespace {

// The entries of a submenu as short names: "learn CODE", "remove", "feedback CODE",
// "remove feedback", "-" for a line.
QStringList Shape(QMenu *sub) {
  QStringList out;
  for (QAction *a : sub->actions()) {
    // The separator test comes first. Learn and feedback captions are matched by their start
    // because the code follows the prompt, while the remove-feedback caption is compared whole.
    // Whatever matches nothing becomes "remove", so an unknown caption also shows up under that
    // name.
    if (a->isSeparator())
      out << QStringLiteral("-");
    else if (a->text().startsWith(lMIDIControlUsed) || a->text().startsWith(lDMXControlUsed))
      out << QStringLiteral("learn ") + ActionGetCode(a->text());
    else if (a->text().startsWith(lMIDIControlFeedback))
      out << QStringLiteral("feedback ") + ActionGetCode(a->text());
    else if (a->text() == lRemoveMIDIFeedback)
      out << QStringLiteral("remove feedback");
    else
      out << QStringLiteral("remove");
  }
  return out;
}

// On a button's menu, i is 0 for MIDI 1, 1 for MIDI 2 and 2 for DMX. The result is null for an
// entry that has no submenu.
QMenu *Sub(QMenu *menu, int i) { return menu->actions().at(i)->menu(); }

// Set1, Set2, DMX and Backend come from LearnFixture. Builder works on those same objects, so a
// test triggers a menu entry and then reads the result straight from the sets.
class ActionPopupMenuTest : public LearnFixture {
protected:
  // Declared before Builder, so it is destroyed after it and outlives the builder that holds its
  // menu.
  QPushButton Button;
  TActionPopupMenu Builder{Set1, Set2, DMX};
};

TEST_F(ActionPopupMenuTest, OneMenuWithLearnRemoveAndFeedbackPairsPerCode) {
  Builder.AddActionMenuButton(&Button, QStringLiteral("DB02,DB03"));
  QMenu *menu = Builder.MenuOf(&Button);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(Button.contextMenuPolicy(), Qt::CustomContextMenu);
  // The menu is never shown here, so the test brings its entries up to date by hand.
  Builder.RefreshMenu(menu);
  ASSERT_EQ(menu->actions().size(), 3);
  EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("MIDI 1 mapping"));
  EXPECT_EQ(menu->actions()[0]->data().toInt(), -1);
  EXPECT_EQ(menu->actions()[2]->data().toInt(), -3);
  // Only the first code, DB02, gets a feedback pair. DB03 has learn and remove alone, and lines
  // divide the groups.
  const QStringList midi = {QStringLiteral("learn DB02"),      QStringLiteral("remove"), QStringLiteral("-"),
                            QStringLiteral("feedback DB02"),   QStringLiteral("remove feedback"),
                            QStringLiteral("-"),               QStringLiteral("learn DB03"), QStringLiteral("remove")};
  EXPECT_EQ(Shape(Sub(menu, 0)), midi);
  EXPECT_EQ(Shape(Sub(menu, 1)), midi);
  // DMX has no feedback, so its submenu is the MIDI shape without the feedback pair.
  EXPECT_EQ(Shape(Sub(menu, 2)), (QStringList{QStringLiteral("learn DB02"), QStringLiteral("remove"), QStringLiteral("-"),
                                              QStringLiteral("learn DB03"), QStringLiteral("remove")}));
  // The code stands in brackets at the end of the caption, after the description. Shape() depends
  // on this, as it gets the code back from the caption text.
  EXPECT_EQ(Sub(menu, 0)->actions()[0]->text(),
            QStringLiteral("Trigger control by MIDI... (EDITDMX - Blackout {<127=off >126=on} [DB02])"));
  // The count goes by code: one button with two codes counts as 2 although it has a single menu.
  EXPECT_EQ(Builder.Count(), 2);
  Builder.Clear();
  EXPECT_EQ(Builder.MenuOf(&Button), nullptr);
}

TEST_F(ActionPopupMenuTest, RemoveEntriesFollowTheLayerOfSetOne) {
  Builder.AddActionMenuButton(&Button, QStringLiteral("DB02"));
  QMenu *menu = Builder.MenuOf(&Button);
  // Stores DB02 in the unshifted layer of Set2 only. The next line then turns shift on in Set1, so
  // the menu looks at the layer that is still empty.
  Set2.EditActionCode(QStringLiteral("DB02"), 0x90, 1, 0, 0, false, false);
  Set1.SetShiftActive(true);
  Builder.RefreshMenu(menu);
  QAction *remove2 = Sub(menu, 1)->actions()[1];
  EXPECT_FALSE(remove2->isEnabled());
  // Adds the shifted entry beside the unshifted one, so each layer now holds its own DB02.
  Set2.EditActionCode(QStringLiteral("DB02"), 0x90, 2, 0, 0, true, false);
  Builder.RefreshMenu(menu);
  // The pointer taken before the second refresh is still used here: a refresh updates the existing
  // actions and must not rebuild them.
  EXPECT_TRUE(remove2->isEnabled());
  EXPECT_FALSE(Sub(menu, 0)->actions()[1]->isEnabled());
  // Removes from the active layer only. The shifted entry goes and the unshifted one stays.
  remove2->trigger();
  EXPECT_FALSE(Set2.HasActionCode(QStringLiteral("DB02"), true));
  EXPECT_TRUE(Set2.HasActionCode(QStringLiteral("DB02"), false));
}

TEST_F(ActionPopupMenuTest, FeedbackLearnStoresInItsSetAndPausesFeedback) {
  Builder.AddActionMenuButton(&Button, QStringLiteral("DB02"));
  QMenu *menu = Builder.MenuOf(&Button);
  Builder.RefreshMenu(menu);
  // Drops what was sent so far, so the lists read below hold only messages of this learn.
  Backend->ClearSent();
  bool pausedWhileOpen = false;
  std::vector<uint32_t> sentOnOpen;
  // Must be registered before the entry is triggered: the dialog opens inside trigger(), and the
  // lines after that call already read what this callback noted.
  whenShown<TfrmInputMidiFeedbackLearn>([&](TfrmInputMidiFeedbackLearn *d) {
    pausedWhileOpen = !wCanSendMIDIFeedback;
    // Outputs are counted from 0 here, so 1 is output 2, the one that belongs to Set2.
    sentOnOpen = Backend->SentShort(1);
    EXPECT_FALSE(d->cbColors->isVisibleTo(d));
    d->edData->setValue(144);
    d->edData1->setValue(10);
    d->edData2On->setValue(127);
    d->btOk->click();
  });
  Sub(menu, 1)->actions()[3]->trigger();  // MIDI 2: "Control feedback..."
  EXPECT_TRUE(pausedWhileOpen);
  EXPECT_TRUE(wCanSendMIDIFeedback);
  // The code had no entry: 128, 0, 0 was sent once to output 2.
  ASSERT_FALSE(sentOnOpen.empty());
  // A short message is packed with the status in the low byte, data 1 above it and data 2 above
  // that. 128, 0, 0 therefore gives 0x000080.
  EXPECT_EQ(sentOnOpen, std::vector<uint32_t>{0x000080});
  // Every edit was a test message on output 2, with data 2 on while that was edited.
  EXPECT_EQ(Backend->SentShort(1).back(), 144u | 10u << 8 | 127u << 16);
  EXPECT_TRUE(Backend->SentShort(0).empty());
  const TActionFeedback *e = Set2.ActionFeedbackList().FindByActionCode(QStringLiteral("DB02"), false);
  ASSERT_NE(e, nullptr);
  // The off value was not edited in the dialog and is stored as the 0 it started with.
  EXPECT_EQ(std::tuple(e->Data, e->Data1, e->Data2Off, e->Data2On), std::tuple(144, 10, 0, 127));
  EXPECT_EQ(Set1.ActionFeedbackList().Count(), 0);
  // The remove entry takes its enabled state from a refresh, which has to follow the learn.
  Builder.RefreshMenu(menu);
  QAction *removeFeedback2 = Sub(menu, 1)->actions()[4];
  EXPECT_TRUE(removeFeedback2->isEnabled());
  removeFeedback2->trigger();
  EXPECT_EQ(Set2.ActionFeedbackList().Count(), 0);

  // Cancel stores nothing and feedback comes back all the same.
  whenShown<TfrmInputMidiFeedbackLearn>([](TfrmInputMidiFeedbackLearn *d) { d->btCancel->click(); });
  Sub(menu, 0)->actions()[3]->trigger();
  EXPECT_TRUE(wCanSendMIDIFeedback);
  EXPECT_EQ(Set1.ActionFeedbackList().Count(), 0);
}

TEST_F(ActionPopupMenuTest, DMXLearnAndRemoveAndACodeWithoutFeedback) {
  // Counts the change callback: storing a mapping and removing it must each report once, which
  // gives the 2 at the end.
  int changes = 0;
  Builder.SetOnChange([&changes] { ++changes; });
  Builder.AddActionMenuFader(&Button, QStringLiteral("UF01"));
  QMenu *menu = Builder.MenuOf(&Button);
  Builder.RefreshMenu(menu);
  EXPECT_EQ(Shape(Sub(menu, 0)), (QStringList{QStringLiteral("learn UF01"), QStringLiteral("remove")}));
  whenShown<TfrmInputDMXChannel>([](TfrmInputDMXChannel *d) {
    d->edChannel->setValue(3);
    d->btOk->click();
  });
  Sub(menu, 2)->actions()[0]->trigger();
  // An assertion that stops the test, since the next line dereferences the result for channel 3.
  ASSERT_NE(DMX.GetActionsByChannel(3), nullptr);
  EXPECT_TRUE(DMX.GetActionsByChannel(3)->HasActionCode(QStringLiteral("UF01")));
  Builder.RefreshMenu(menu);
  Sub(menu, 2)->actions()[1]->trigger();
  EXPECT_FALSE(DMX.HasActionCode(QStringLiteral("UF01"), false));
  EXPECT_EQ(changes, 2);
}

TEST_F(ActionPopupMenuTest, ExistingMenusAndCaptionsThatFollowTheLanguage) {
  QMenu own;
  own.addAction(QStringLiteral("Window's own entry"));
  Builder.AddActionMenuExistingMenu(&own, QStringLiteral("CP00"));
  // The window's own entry plus the three added submenus. They are appended, so MIDI 1 sits at
  // index 1 here and not at 0.
  ASSERT_EQ(own.actions().size(), 4);
  EXPECT_EQ(own.actions()[1]->text(), QStringLiteral("MIDI 1 mapping"));
  Builder.AddActionMenuButton(&Button, QStringLiteral("CB01"));
  wpLanguage = QStringLiteral("br");
  pConfigLanguage();
  QMenu *menu = Builder.MenuOf(&Button);
  // Emitted by hand in place of opening the menu. The captions are renewed on this signal, so a
  // language change reaches a menu when it is next about to show.
  emit menu->aboutToShow();
  EXPECT_EQ(menu->actions()[0]->text(), lMIDIMap1);
  // Makes sure the language really changed. Otherwise the comparison above would also hold with
  // the old English caption.
  EXPECT_NE(lMIDIMap1, QStringLiteral("MIDI 1 mapping"));
  // Ends the builder's record of CP00, leaving only CB01 in the count. The submenus already added
  // stay in the window's menu, which still has four entries at the end.
  Builder.RemoveActionFromExistingMenu(QStringLiteral("CP00"));
  EXPECT_EQ(Builder.Count(), 1);
  Builder.Clear();
  // The window's own menu stays.
  EXPECT_EQ(own.actions().size(), 4);
  // The language is global state, so it is set back for tests that compare English captions.
  wpLanguage = QStringLiteral("en");
  pConfigLanguage();
}

}  // namespace
