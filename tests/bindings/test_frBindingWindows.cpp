// The feedback list window, the colour-table window and the encoder window over binding sets.
#include "LearnTestUtil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

#include "bindings/FreeFormMIDIFeedback.h"
#include "bindings/frInputMidiEncoders.h"
#include "bindings/frInputMidiFeedback.h"
#include "bindings/frInputMidiLearn.h"
#include "bindings/frMidiFeedbackColorTable.h"
#include "platform/MessageHooks.h"

namespace {

// Stands in for the free-form panels, whose feedback rows the window lists after those of the
// actions. Only MIDI id 1 gets the prepared Lines, while clearing is recorded for whichever id is
// passed. Clearing also empties Lines, so a list filled afterwards no longer shows the custom
// rows.
struct TFakePanels final : public IFreeFormMIDIFeedbackManager {
  QStringList Lines;
  QList<int> Cleared;
  void FillMidiFeedbackList(int32_t midiId, QStringList &lines) override {
    if (midiId == 1)
      lines << Lines;
  }
  void RemoveAllFeedbackMidi(int32_t midiId) override {
    Cleared << midiId;
    Lines.clear();
  }
};

// Panels is declared before Window and so is destroyed after it, which matters because the window
// still calls the panels after Open has returned.
class FeedbackWindow : public LearnFixture {
protected:
  // Finds a row by its code in square brackets, as in "EDITDMX - Blackout [DB02]", so the same
  // letters elsewhere in a name do not match. Returns null when the current filter hides the row.
  QTreeWidgetItem *Row(const QString &code) {
    for (int i = 0; i < Window->lstFeedback->topLevelItemCount(); ++i)
      if (Window->lstFeedback->topLevelItem(i)->text(0).contains(u'[' + code + u']'))
        return Window->lstFeedback->topLevelItem(i);
    return nullptr;
  }
  void Select(const QString &code) {
    QTreeWidgetItem *row = Row(code);
    // A failed ASSERT leaves only this helper; the calling test goes on with whatever row was
    // current before.
    ASSERT_NE(row, nullptr) << code.toStdString();
    Window->lstFeedback->setCurrentItem(row);
  }
  // Made after the fixture applied the UI language: the window reads its texts when built.
  void SetUp() override {
    LearnFixture::SetUp();
    Window = std::make_unique<TfrmInputMidiFeedback>();
  }
  TFakePanels Panels;
  std::unique_ptr<TfrmInputMidiFeedback> Window;
};

TEST_F(FeedbackWindow, FilterGivesTheMatchingRowsAndEntriesShowTheirValues) {
  Set1.ActionFeedbackList().SetByActionCode(QStringLiteral("DB02"), 144, 10, 0, 127, false, 0);
  // The parts between the bars are the name, status, data 1, off value and on value. They skip the
  // group column, so the third part, "1 (01)", lands in column 3.
  Panels.Lines << QStringLiteral("*Custom 1, Fader (blackout)|176 (B0)|1 (01)|0 (00)|127 (7F)");
  Window->Open(1, Set1, MIDIOutput1.get(), Panels);
  // 257 action rows plus the one custom line.
  EXPECT_EQ(Window->lstFeedback->topLevelItemCount(), 258);
  // Setting the text filters at once and ignores case: "blackout" finds "Blackout [DB02]" as well
  // as the custom row.
  Window->edFilter->setText(QStringLiteral("blackout"));
  ASSERT_EQ(Window->lstFeedback->topLevelItemCount(), 2);
  QTreeWidgetItem *row = Window->lstFeedback->topLevelItem(0);
  EXPECT_EQ(row->text(0), QStringLiteral("EDITDMX - Blackout [DB02]"));
  EXPECT_EQ(row->text(1), QStringLiteral("General"));
  EXPECT_EQ(row->text(2), QStringLiteral("144 (90)"));
  EXPECT_EQ(row->text(5), QStringLiteral("127 (7F)"));
  EXPECT_EQ(Window->lstFeedback->topLevelItem(1)->text(0), QStringLiteral("*Custom 1, Fader (blackout)"));
  EXPECT_EQ(Window->lstFeedback->topLevelItem(1)->text(3), QStringLiteral("1 (01)"));
  Window->lstFeedback->setCurrentItem(Window->lstFeedback->topLevelItem(1));
  // isVisibleTo asks whether the panel would appear if the window were shown, so the check does
  // not depend on the window being on screen. A custom row swaps the edit panel for the free-form
  // one.
  EXPECT_TRUE(Window->pnlFreeForm->isVisibleTo(Window.get()));
  EXPECT_FALSE(Window->pnlEdit->isVisibleTo(Window.get()));
}

TEST_F(FeedbackWindow, ShiftShowsTheOtherLayerAndEditingCreatesTheEntry) {
  Window->Open(1, Set1, nullptr, Panels);
  // The box drives the shift state of the binding set itself, not just the view, and the rows then
  // show the entries of that layer.
  Window->ckShift->click();
  EXPECT_TRUE(Set1.ShiftActive());
  Select(QStringLiteral("AF01"));
  EXPECT_TRUE(Window->btClearMidiValues->isEnabled());
  EXPECT_TRUE(Row(QStringLiteral("AF01"))->text(2).isEmpty());
  // AF01 has no entry yet; the first edited field creates one in the active layer, and the second
  // edit changes that same entry.
  Window->edData->setValue(176);
  Window->edData2On->setValue(100);
  const TActionFeedback *e = Set1.ActionFeedbackList().FindByActionCode(QStringLiteral("AF01"), true);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(std::tuple(e->Data, e->Data2On), std::tuple(176, 100));
  EXPECT_EQ(Row(QStringLiteral("AF01"))->text(5), QStringLiteral("100 (64)"));
  EXPECT_EQ(Window->lbData2On->text(), QStringLiteral("64"));
  Window->ckShift->click();
  EXPECT_TRUE(Row(QStringLiteral("AF01"))->text(2).isEmpty()) << "the entry belongs to the shift layer";
  Window->ckShift->click();
  // The row is selected again after the layer changes, so the clear button has a current row to
  // work on.
  Select(QStringLiteral("AF01"));
  Window->btClearMidiValues->click();
  // Clearing removes the entry altogether instead of leaving one with zero values.
  EXPECT_EQ(Set1.ActionFeedbackList().Count(), 0);
  EXPECT_TRUE(Row(QStringLiteral("AF01"))->text(2).isEmpty());
}

TEST_F(FeedbackWindow, ColourModesOfCueRows) {
  Window->Open(1, Set1, nullptr, Panels);
  Select(QStringLiteral("DB02"));
  EXPECT_FALSE(Window->cbColors->isVisibleTo(Window.get())) << "only cue buttons have colour modes";
  Select(QStringLiteral("CB05"));
  EXPECT_TRUE(Window->cbColors->isVisibleTo(Window.get()));
  Window->cbColors->setCurrentIndex(2);  // "3 Chs->RGB"
  EXPECT_FALSE(Window->edData2Off->isVisibleTo(Window.get()));
  EXPECT_FALSE(Window->edData2On->isVisibleTo(Window.get()));
  EXPECT_FALSE(Window->btColorTable->isVisibleTo(Window.get()));
  // Three consecutive data 1 numbers must fit below 128: starting at 125 they are 125, 126 and
  // 127.
  EXPECT_EQ(Window->edData1->maximum(), 125);
  // The spin box clamps 127 to its maximum, and the clamped 125 is what reaches the entry.
  Window->edData1->setValue(127);
  EXPECT_EQ(Set1.ActionFeedbackList().FindByActionCode(QStringLiteral("CB05"), false)->Data1, 125);
  // Index 1 is the colour table mode. It brings back the table button and the full data 1 range,
  // and is stored as ColorTable 1.
  Window->cbColors->setCurrentIndex(1);
  EXPECT_TRUE(Window->btColorTable->isVisibleTo(Window.get()));
  EXPECT_EQ(Window->edData1->maximum(), 127);
  EXPECT_EQ(Set1.ActionFeedbackList().FindByActionCode(QStringLiteral("CB05"), false)->ColorTable, 1u);
}

TEST_F(FeedbackWindow, OpeningAndClosingKeepsTheSettingsAndClearAllEmptiesBoth) {
  Set1.SetMIDIFeedbackInactiveColorPercent(95);
  Set1.SetMIDIFeedbackRefreshAfterCommand(200);
  Set1.ActionFeedbackList().SetByActionCode(QStringLiteral("DB02"), 144, 10, 0, 127, true, 0);
  Panels.Lines << QStringLiteral("*Custom 1, Button|144 (90)|1 (01)|0 (00)|127 (7F)");
  // Filling the controls on opening must not write changed values back into the set, so both
  // settings are compared after a plain open and close.
  Window->Open(1, Set1, nullptr, Panels);
  Window->Close();
  EXPECT_EQ(Set1.MIDIFeedbackInactiveColorPercent(), 95);
  EXPECT_EQ(Set1.MIDIFeedbackRefreshAfterCommand(), 200);
  Window->btClearList->click();
  EXPECT_EQ(Set1.ActionFeedbackList().Count(), 0);
  EXPECT_EQ(Panels.Cleared, QList<int>{1});
  // Only the 257 action rows remain: DB02 keeps its row without values, while the custom row is
  // gone because the panels were cleared too.
  EXPECT_EQ(Window->lstFeedback->topLevelItemCount(), 257);
}

TEST_F(FeedbackWindow, TestMessagesGoToTheWindowsOutput) {
  Window->Open(2, Set2, MIDIOutput2.get(), Panels);
  // Drops whatever was sent before, so the list below holds only the messages caused by the two
  // edits.
  Backend->ClearSent();
  Window->edTestData1->setValue(60);
  Window->edTestData2->setValue(127);
  EXPECT_EQ(Window->lbTestData1->text(), QStringLiteral("3C"));
  // Each edit sends one message, packed as status, data 1 << 8 and data 2 << 16. The first goes
  // out with data 2 still 0 (0x003C90), the second with 127 (0x7F3C90). Window 2 uses backend
  // device 1.
  EXPECT_EQ(Backend->SentShort(1), (std::vector<uint32_t>{0x003C90, 0x7F3C90}));
  EXPECT_EQ(Window->edTestData2->maximum(), 127);
}

TEST(MidiFeedbackColorTableWindow, EditWritesTheFieldsBackAndKeepsWhatItCannotShow) {
  TMIDIFeedbackColorTable table;
  // 0xFF is above the field's limit of 127, so the window shows 127. Storing that shown value
  // would alter a byte nobody edited; it has to stay 0xFF.
  table.midiDataOff[3] = 0xFF;
  // The steps are registered before Edit, which returns only once the window has been closed.
  whenShown<TfrmMidiFeedbackColorTable>([](TfrmMidiFeedbackColorTable *w) {
    EXPECT_EQ(w->edOff[3]->value(), 127);
    w->edOn[1]->setValue(5);
    w->close();  // closing by the title bar stores too
  });
  TfrmMidiFeedbackColorTable w;
  w.Edit(table);
  EXPECT_EQ(table.midiDataOn[1], 5);
  EXPECT_EQ(table.midiDataOff[3], 0xFF);
}

TEST(MidiEncodersWindow, AddRefusesASecondEncoderOnOneControlAndLearnsFromTheController) {
  TMIDIEncoders encoders;
  TfrmInputMidiLearn learn;
  learn.AlwaysEnabled = true;
  TfrmInputMidiEncoders w(encoders, learn);
  w.edData1->setValue(7);
  w.ckProportional->setChecked(true);
  // Must exist before the first Add, so that the error text of the refused second one is
  // collected.
  TScopedMessageCapture messages;
  EXPECT_TRUE(w.Add());
  EXPECT_FALSE(w.Add());
  EXPECT_EQ(messages.errors, QStringList{lEncodersMIDIAddError});
  ASSERT_EQ(encoders.Count(), 1);
  ASSERT_EQ(w.lstEncoders->topLevelItemCount(), 1);
  EXPECT_EQ(w.lstEncoders->topLevelItem(0)->text(0), QStringLiteral("176 (B0)"));
  EXPECT_EQ(w.lstEncoders->topLevelItem(0)->text(2), QStringLiteral("prop"));

  whenShown<TfrmInputMidiLearn>([](TfrmInputMidiLearn *d) {
    EXPECT_FALSE(d->btOk->isEnabled());
    d->ReceiveMIDIMessage(1, 0xB1, 9, 65);
    d->btOk->click();
  });
  // The learn button of the increment field also takes over status and data 1. Message B1 09 41
  // therefore fills 0xB1, 9 and 65, the last into edData2Inc.
  w.btLearnInc->click();
  EXPECT_EQ(std::tuple(w.edData->value(), w.edData1->value(), w.edData2Inc->value()), std::tuple(0xB1, 9, 65));
  EXPECT_EQ(w.lbData->text(), QStringLiteral("B1"));
  w.btRemoveAll->click();
  EXPECT_EQ(encoders.Count(), 0);
}

}  // namespace
