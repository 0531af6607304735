// The MIDI binding window over two binding sets and a fake MIDI system: the settings it writes at
// once, its own ports, learning and finding bindings by playing, MIDI thru, the action editors,
// removing, and binding files.
#include "bindings/LearnTestUtil.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "bindings/drivers/frInputMidiExecOnStart.h"
#include "bindings/frInputMIDIOpenDialog.h"
#include "bindings/frInputMidi.h"
#include "bindings/frInputMidiFeedback.h"
#include "bindings/frInputScenePlaybackCUEMap.h"
#include "bindings/frInputMidiEncoders.h"
#include "bindings/frInputMidiLearn.h"
#include "engine/ShowDefinition.h"
#include "platform/MessageHooks.h"
#include "ui/language.h"

namespace {

// Tests the window by pressing its real widgets while a fake backend stands in for the MIDI
// devices. Play puts bytes into the backend, advances the test clock and calls the timer slot of
// the window's own input, so a message passes through the window to the learn dialog, the row
// search or MIDI thru without waiting. Results are read from the two binding sets, the global
// settings, the rows and the bytes the backend was sent. Handlers for modal windows are registered
// before the click that opens them, because that click returns only once the window is closed. The
// settings are globals, so the fixture resets several before and after each test.
struct TNoPanels final : public IInputMidiFreeForms {
  void FillMidiFeedbackList(int32_t, QStringList &) override {}
  void RemoveAllFeedbackMidi(int32_t) override {}
  QString FreeFormTargetCaption(int32_t, int64_t) const override { return QString(); }
};

class InputMidiWindow : public LearnFixture {
protected:
  void SetUp() override {
    LearnFixture::SetUp();
    // As the main window does before it opens the window.
    Ports->closeMIDI();
    wpMIDIInputMTC = 0;
    wpMIDIThru1 = wpMIDIThru2 = false;
    wpMIDIExecOnStart1.clear();
    wpMIDIExecOnStart2.clear();
    Window = std::make_unique<TfrmInputMidi>(nullptr, Controller.get());
  }
  void TearDown() override {
    // The window was given a plain pointer to Controller, so it goes first, before the base
    // fixture is torn down.
    Window.reset();
    wpMIDIInputMTC = 0;
    wpMIDIThru1 = wpMIDIThru2 = false;
    wpMIDIExecOnStart1.clear();
    wpMIDIExecOnStart2.clear();
    LearnFixture::TearDown();
  }
  void Open() { Window->Open(Set1, Set2, Panels); }
  // Plays messages on device 1 or 2 and lets the window's input drain them.
  void Play(int device, const std::vector<TFakeMIDIBackend::TBytes> &messages) {
    // Devices count from 1 here and backend ports from 0: device 2 injects on port 1. This fits as
    // long as each device's input setting selects the port of the same position.
    ASSERT_TRUE(Backend->Inject(static_cast<uint32_t>(device - 1), messages));
    // The input drains on a delay, so the clock has to move by that much before the slot is
    // called; no event loop is needed.
    Clock.Advance(MIDI_DRAIN_DELAY_MS);
    // Looked up at each call, because changing tabs or choosing a device reopens the ports and an
    // older pointer could be stale.
    TMMMIDIIn *input = device == 1 ? Window->MidiInput1.get() : Window->MidiInput2.get();
    ASSERT_NE(input, nullptr);
    input->tmrTimer();
  }
  // The window shown and active, with the focus on the binding list (locating needs it).
  void FocusBindingList() {
    // Qt gives a widget the focus only inside an active window, and the pending events must be
    // handled before hasFocus can be relied on.
    Window->show();
    QApplication::setActiveWindow(Window.get());
    Window->lstMidi->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(Window->lstMidi->hasFocus());
  }
  QStringList Rows(QTreeWidget *list) const {
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      QStringList cells;
      for (int c = 0; c < list->columnCount(); ++c)
        cells << list->topLevelItem(i)->text(c);
      rows << cells.join(u'|');
    }
    return rows;
  }
  // Gives status, first and second data value of the selected row, such as "90|3C|No", and leaves
  // out the event name in column 1. A row can stay current after clearSelection, hence the extra
  // isSelected test; without a selection the result is an empty string.
  QString Selected() const {
    QTreeWidgetItem *row = Window->lstMidi->currentItem();
    return row && row->isSelected() ? row->text(0) + u'|' + row->text(2) + u'|' + row->text(3) : QString();
  }
  // Writes straight into the set, past the window, which shows the binding only after it loads the
  // list again. The set owns the object through a pointer, so the returned reference survives
  // growth of the vector but not removal of the binding.
  TActions &AddBinding(TActionsList &set, int status, int data1, int data2, bool useData2, bool shift = false) {
    auto b = std::make_unique<TActions>();
    b->MIDIMessage = static_cast<uint16_t>(status);
    b->data1 = static_cast<uint16_t>(data1);
    b->data2 = static_cast<uint16_t>(data2);
    b->UseData2 = useData2;
    b->Shift = shift;
    set.actionslist.push_back(std::move(b));
    return *set.actionslist.back();
  }
  // Finds the row by its text, so tests do not depend on the order of the list. The second data
  // value is hex, or lNo when the binding ignores it.
  void SelectBinding(const QString &status, const QString &data1, const QString &data2) {
    for (int i = 0; i < Window->lstMidi->topLevelItemCount(); ++i) {
      QTreeWidgetItem *row = Window->lstMidi->topLevelItem(i);
      if (row->text(0) == status && row->text(2) == data1 && row->text(3) == data2) {
        Window->lstMidi->setCurrentItem(row);
        return;
      }
    }
    FAIL() << "no row " << status.toStdString();
  }

  TNoPanels Panels;
  std::unique_ptr<TfrmInputMidi> Window;
};

// Each option of each tab writes its own device's setting the moment it changes; loading a tab
// writes nothing.
TEST_F(InputMidiWindow, OptionsWriteTheTabsSettingAtOnce) {
  struct TCase {
    const char *name;
    // A pointer to member, since the table is built once and the box is looked up on the window in
    // each round.
    QCheckBox *TfrmInputMidi::*box;
    bool *setting1;
    bool *setting2;
  };
  const TCase cases[] = {
      {"thru", &TfrmInputMidi::ckMIDIThru, &wpMIDIThru1, &wpMIDIThru2},
      {"send note on", &TfrmInputMidi::ckMIDIScene, &wpMIDISendNoteOn1, &wpMIDISendNoteOn2},
      {"feedback", &TfrmInputMidi::ckFeedbackActive, &wpMIDIFeedback1, &wpMIDIFeedback2},
      {"GC01 to scene", &TfrmInputMidi::ckCopyMIDIToScene, &wpGC01CopyToScene1, &wpGC01CopyToScene2},
      {"note on with zero", &TfrmInputMidi::ckNoteOnWithZero, &wpMIDINoteOnWithZero1, &wpMIDINoteOnWithZero2},
  };
  // The two devices start with opposite values, so a box loaded from the wrong device, or a click
  // written to it, fails one of the checks.
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.name);
    *c.setting1 = false;
    *c.setting2 = true;
    // The previous round ended on the second tab; going back before Open makes each round begin
    // with device 1.
    Window->tabMIDI->setCurrentIndex(0);
    Open();
    QCheckBox *box = (*Window).*c.box;
    EXPECT_FALSE(box->isChecked());
    box->click();
    EXPECT_TRUE(*c.setting1);
    EXPECT_TRUE(*c.setting2);
    Window->tabMIDI->setCurrentIndex(1);
    EXPECT_TRUE(box->isChecked()) << "the tab shows device 2's setting";
    // Device 1 is true and device 2 goes to false, the reverse of the start, so the second tab is
    // shown to write its own setting too.
    box->click();
    EXPECT_FALSE(*c.setting2);
    EXPECT_TRUE(*c.setting1);
    *c.setting1 = *c.setting2 = false;
  }
  wpMIDIFeedback1 = true;
  // Coming from the second tab, this loads device 1's feedback setting without another Open, and
  // the button must follow it.
  Window->tabMIDI->setCurrentIndex(0);
  EXPECT_TRUE(Window->btFeedback->isEnabled());
  Window->ckFeedbackActive->click();
  EXPECT_FALSE(Window->btFeedback->isEnabled());
}

TEST_F(InputMidiWindow, DeviceListsAndPorts) {
  // "MIDI Off" first, then the devices with their index; a stored number beyond the list is
  // shown and stored as off.
  wpMIDIInput1 = 7;
  // Stored numbers are positions in the list: 0 is off and 1 the first device. The outputs are
  // crossed on purpose, so that mixing up device and port shows.
  wpMIDIOutput1 = 2;
  wpMIDIOutput2 = 1;
  wpMIDIExecOnStart1 = QStringLiteral("176 1 2");
  wpMIDIExecOnStart2 = QStringLiteral("176 3 4");
  Backend->ClearSent();
  Open();
  ASSERT_EQ(Window->cbInput->count(), 3);
  EXPECT_EQ(Window->cbInput->itemText(0), QStringLiteral("MIDI Off"));
  // The number in brackets is the device's index from 0, one less than its position in the list.
  EXPECT_EQ(Window->cbInput->itemText(2), QStringLiteral("B - [1]"));
  EXPECT_EQ(Window->cbInput->currentIndex(), 0);
  EXPECT_EQ(wpMIDIInput1, 0);
  EXPECT_EQ(Window->MidiInput1, nullptr);
  ASSERT_NE(Window->MidiInput2, nullptr) << "the other device's ports are open too";
  EXPECT_EQ(Window->cbOutput->currentIndex(), 2);
  // A short message is packed with the status in the lowest byte: "176 1 2" is B0 01 02 and
  // becomes 0x0201B0.
  EXPECT_EQ(Backend->SentShort(1), std::vector<uint32_t>{0x0201B0u}) << "output 1 is device B";
  EXPECT_EQ(Backend->SentShort(0), std::vector<uint32_t>{0x0403B0u}) << "output 2 is device A";

  // Changing tabs reopens all four ports; each output that opens gets its start text again.
  Backend->ClearSent();
  Window->tabMIDI->setCurrentIndex(1);
  EXPECT_EQ(Backend->SentShort(1), std::vector<uint32_t>{0x0201B0u});
  EXPECT_EQ(Backend->SentShort(0), std::vector<uint32_t>{0x0403B0u});

  // Choosing a device stores its position and opens it.
  Window->cbInput->setCurrentIndex(1);
  EXPECT_EQ(wpMIDIInput2, 1);
  EXPECT_EQ(Controller->InputOf(0), Window->MidiInput2.get());

  // The time-code alert shows while the time code shares an input with either device.
  wpMIDIInputMTC = 1;
  // The global was changed behind the window's back, so the alert has to be asked to look again.
  // Device 2 uses input 1, the same as the time code.
  Window->RefreshAlert();
  EXPECT_FALSE(Window->lbAlert->isHidden());
  // Device 2 moves to input 2 and device 1 is off, so nothing shares input 1 any more; this time
  // the alert follows by itself.
  Window->cbInput->setCurrentIndex(2);
  EXPECT_TRUE(Window->lbAlert->isHidden());

  // Closing the window closes its ports.
  Window->done(QDialog::Accepted);
  EXPECT_EQ(Window->MidiInput1, nullptr);
  EXPECT_EQ(Window->MidiInput2, nullptr);
  EXPECT_EQ(Window->MidiOutput1, nullptr);
  EXPECT_EQ(Backend->OpenInputs(0) + Backend->OpenInputs(1), 0);
}

// Playing a message teaches the learn dialog of "Add"; OK appends the binding to the selected
// tab's set, on the shift layer, and selects its row. No binding runs meanwhile.
TEST_F(InputMidiWindow, AddLearnsABindingByPlaying) {
  Open();
  // The binding has an action, so note 61 would leave a trace in Fired if the window let bindings
  // run while learning.
  AddBinding(Set1, 0x90, 61, 0, false).AddAction(QStringLiteral("SB01"));
  whenShown<TfrmInputMidiLearn>([this](TfrmInputMidiLearn *d) {
    Play(1, {{0x90, 61, 100}});
    EXPECT_FALSE(d->btOk->isEnabled()) << "61 already runs a binding of device 1";
    Play(1, {{0xFE}, {0xFF}});
    EXPECT_EQ(d->edData1->value(), 61) << "active sensing and reset teach nothing";
    Play(1, {{0x90, 60, 100}});
    EXPECT_EQ(d->edCommandType->value(), 0x90);
    EXPECT_EQ(d->edData1->value(), 60);
    EXPECT_EQ(d->edData2->value(), 100);
    ASSERT_TRUE(d->btOk->isEnabled());
    d->btOk->click();
  });
  Window->btnAddMidiClick();
  EXPECT_TRUE(Fired.isEmpty());
  ASSERT_EQ(Set1.actionslist.size(), 2u);
  const TActions &b = *Set1.actionslist.back();
  EXPECT_EQ(b.MIDIMessage, 0x90);
  EXPECT_EQ(b.data1, 60);
  EXPECT_EQ(b.data2, 100);
  // The learned 100 is stored in data2 but does not count, because the dialog's fixed-value box
  // was left unchecked; the row therefore shows "No" in place of 64.
  EXPECT_FALSE(b.UseData2);
  EXPECT_TRUE(b.actions.empty());
  EXPECT_EQ(Selected(), QStringLiteral("90|3C|") + lNo);
  EXPECT_TRUE(Window->btAddAction->isEnabled());

  // Closed without OK: nothing is added, yet the row of the last message heard is selected.
  Window->lstMidi->clearSelection();
  whenShown<TfrmInputMidiLearn>([this](TfrmInputMidiLearn *d) {
    // The value is 5 while the binding holds 100; the row is found all the same because the
    // binding ignores the second value.
    Play(1, {{0x90, 60, 5}});
    d->btCancel->click();
  });
  Window->btnAddMidiClick();
  EXPECT_EQ(Set1.actionslist.size(), 2u);
  EXPECT_EQ(Selected(), QStringLiteral("90|3C|") + lNo);

  // The OK test uses the sending device's set; the binding goes to the selected tab's set.
  Window->tabMIDI->setCurrentIndex(1);
  // Set directly on the sets, not through the shift box: the new binding must take its layer from
  // the set's flag.
  Set1.SetShiftActive(true);
  Set2.SetShiftActive(true);
  whenShown<TfrmInputMidiLearn>([this](TfrmInputMidiLearn *d) {
    // Played on device 1 while the second tab is selected, so the sending device and the receiving
    // set differ.
    Play(1, {{0xB0, 7, 64}});
    EXPECT_TRUE(d->btOk->isEnabled());
    d->ckFixedData2->setChecked(true);
    d->btOk->click();
  });
  Window->btnAddMidiClick();
  ASSERT_EQ(Set2.actionslist.size(), 1u);
  EXPECT_TRUE(Set2.actionslist[0]->Shift);
  EXPECT_TRUE(Set2.actionslist[0]->UseData2);
  EXPECT_EQ(Set2.actionslist[0]->data2, 64);
}

TEST_F(InputMidiWindow, EncoderWindowsLearnDialogIsAlwaysEnabled) {
  // Under "Add" this binding would keep OK disabled for the message played below.
  AddBinding(Set1, 0xB0, 16, 0, false);
  Open();
  whenShown<TfrmInputMidiEncoders>([this](TfrmInputMidiEncoders *e) {
    // Registered from inside the outer handler, before the click on btLearnInc opens the second
    // modal window; that click returns once the learn dialog has closed, so the value can be read
    // right after it.
    whenShown<TfrmInputMidiLearn>([this](TfrmInputMidiLearn *d) {
      Play(1, {{0xB0, 16, 1}});
      EXPECT_TRUE(d->btOk->isEnabled()) << "a bound message still teaches the encoder";
      d->btOk->click();
    });
    e->btLearnInc->click();
    EXPECT_EQ(e->edData1->value(), 16);
    e->btOk->click();
  });
  Window->btEncoderClick();
  // With both dialogs closed the window must hold no learn dialog, or a later message could go to
  // one that is gone.
  EXPECT_EQ(Window->wfrmInputMidiLearn, nullptr);
}

TEST_F(InputMidiWindow, PlayingFindsTheBindingOnlyWhileTheListHasTheFocus) {
  AddBinding(Set1, 0x90, 10, 0, false);
  // Both bindings of note 10 match value 100: this one exactly, the one above because it ignores
  // the value.
  AddBinding(Set1, 0x90, 10, 100, true);
  AddBinding(Set1, 0x90, 11, 0, false);
  Open();
  Window->cbOutput->setFocus();
  Play(1, {{0x90, 11, 1}});
  EXPECT_EQ(Selected(), QString()) << "the focus is on the output list";
  FocusBindingList();
  Play(1, {{0x90, 11, 1}});
  EXPECT_EQ(Selected(), QStringLiteral("90|0B|") + lNo);
  // An exact row and a "No" row of the same note: the repeated message moves between them.
  QStringList seen;
  // With the row of note 11 selected the search starts at the exact match (0A is 10, 64 is 100),
  // moves on to the "No" row and wraps back.
  for (int i = 0; i < 3; ++i) {
    Play(1, {{0x90, 10, 100}});
    seen << Selected();
  }
  EXPECT_EQ(seen, (QStringList{QStringLiteral("90|0A|64"), QStringLiteral("90|0A|") + lNo, QStringLiteral("90|0A|64")}));
  // Active sensing arrives by itself from many devices, so it must not move the selection.
  Play(1, {{0xFE}});
  EXPECT_EQ(Selected(), QStringLiteral("90|0A|64"));
}

TEST_F(InputMidiWindow, ThruCopiesEachMessageToItsOwnDevicesOutput) {
  wpMIDIOutput1 = 1;
  wpMIDIOutput2 = 2;
  Open();
  // Drops whatever opening the ports may have sent, so that the counts below contain thru messages
  // only.
  Backend->ClearSent();
  Play(1, {{0x90, 1, 2}});
  EXPECT_TRUE(Backend->SentShort(0).empty()) << "thru is off";
  Window->ckMIDIThru->click();
  ASSERT_TRUE(wpMIDIThru1);
  // Active sensing between two notes is left out of the copy; the note-off 80 01 00 arrives as
  // 0x000180.
  Play(1, {{0x90, 1, 2}, {0xFE}, {0x80, 1, 0}});
  Play(2, {{0x90, 5, 5}});
  EXPECT_EQ(Backend->SentShort(0), (std::vector<uint32_t>{0x020190u, 0x000180u}));
  EXPECT_TRUE(Backend->SentShort(1).empty()) << "device 2's thru is off";
  Backend->SetRefuseSend(true);
  Play(1, {{0x90, 3, 3}});
  Backend->SetRefuseSend(false);
  Play(1, {{0x90, 4, 4}});
  EXPECT_EQ(Backend->SentShort(0).back(), 0x040490u) << "a refused send does not stop the next message";
}

TEST_F(InputMidiWindow, ActionsAreAddedEditedAndRemoved) {
  TActions &b = AddBinding(Set1, 0x90, 1, 0, false);
  b.AddAction(QStringLiteral("ZZ99"));  // a code without a catalogue line
  Open();
  // The action editors work on the selected binding, so a row has to be chosen before addAction
  // has a target.
  SelectBinding(QStringLiteral("90"), QStringLiteral("01"), lNo);
  EXPECT_EQ(Window->lstAction->topLevelItemCount(), 0) << "an unknown code shows no row";

  const QString gc01 = ActionGetDescription(QStringLiteral("GC01"));
  const QString db01 = ActionGetDescription(QStringLiteral("DB01"));
  ASSERT_FALSE(gc01.isEmpty());
  // A new GC01 takes only the channel field: 17 is stored, not 3 * 512 + 17.
  Window->edUniverse->setValue(3);
  Window->edChannel->setValue(17);
  Window->addAction(gc01);
  Window->addAction(gc01);
  Window->addAction(db01);
  Window->addAction(db01);
  // The order is now ZZ99, GC01, GC01, DB01. ZZ99 has no row, so the position of a row is not the
  // position of its action in the binding.
  ASSERT_EQ(b.actions.size(), 4u) << "a second GC01 is added, a second DB01 dropped";
  EXPECT_EQ(b.actions[1]->destinationChannel, 17) << "the universe field is not added in";
  EXPECT_EQ(b.actions[3]->destinationChannel, 0);
  EXPECT_EQ(b.actions[0]->action, QStringLiteral("ZZ99"));
  EXPECT_EQ(Window->lstAction->topLevelItemCount(), 3);

  // Editing a GC01 row writes its destination, fixed value and flags.
  QTreeWidgetItem *row = nullptr;
  // Keeps the last GC01 row. Which of the two equal actions lies behind it is not assumed;
  // getTAction is asked for it below.
  for (int i = 0; i < Window->lstAction->topLevelItemCount(); ++i)
    if (Window->lstAction->topLevelItem(i)->text(0) == gc01)
      row = Window->lstAction->topLevelItem(i);
  ASSERT_NE(row, nullptr);
  Window->lstAction->setCurrentItem(row);
  EXPECT_EQ(row->text(1), QStringLiteral("0"));
  EXPECT_EQ(row->text(2), QStringLiteral("17"));
  EXPECT_TRUE(Window->edUniverse->isEnabled());
  EXPECT_TRUE(Window->btRemoveAction->isEnabled());
  Window->edUniverse->setValue(1);
  Window->ckFixed->setChecked(true);
  Window->edFixedValue->setValue(200);
  Window->ckNoFeedback->setChecked(true);
  TAction *edited = Window->getTAction();
  ASSERT_NE(edited, nullptr);
  // Editing does combine the fields, as universe * 512 + channel: 1 * 512 + 17 is 529.
  EXPECT_EQ(edited->destinationChannel, 512 + 17);
  EXPECT_TRUE(edited->useFixedValue);
  EXPECT_EQ(edited->fixedValue, 200);
  EXPECT_TRUE(edited->noFeedback);
  EXPECT_EQ(row->text(3), QStringLiteral("200"));

  // Other codes: only the two flags are editable.
  for (int i = 0; i < Window->lstAction->topLevelItemCount(); ++i)
    if (Window->lstAction->topLevelItem(i)->text(0) == db01)
      Window->lstAction->setCurrentItem(Window->lstAction->topLevelItem(i));
  EXPECT_FALSE(Window->edChannel->isEnabled());
  EXPECT_TRUE(Window->ckChangeToMaxValue->isEnabled());
  Window->ckChangeToMaxValue->setChecked(true);
  // DB01 is the fourth action but only the third row, so this fails if the row number is used as
  // an index into the actions.
  EXPECT_TRUE(b.actions[3]->useMaxValue);

  Window->btRemoveActionClick();
  EXPECT_EQ(b.actions.size(), 3u);
  EXPECT_FALSE(b.HasActionCode(QStringLiteral("DB01")));
  EXPECT_TRUE(b.HasActionCode(QStringLiteral("ZZ99"))) << "the unknown code stays in the binding";
}

TEST_F(InputMidiWindow, RemovingBindings) {
  AddBinding(Set1, 0x90, 1, 0, false);
  AddBinding(Set1, 0x90, 2, 0, false);
  AddBinding(Set1, 0x90, 3, 0, false, true);
  // One entry in each of the set's other lists, to show that removing all bindings leaves targets,
  // feedback and encoders alone.
  Set1.ActionMIDIDMXList().EditAction(0, 1, false, amdSceneMainMIDI, 0x90, 9, 0, false);
  Set1.ActionFeedbackList().SetByActionCode(QStringLiteral("DB02"), 0x90, 1, 0, 127, false, 0);
  ASSERT_TRUE(Set1.MIDIEncoders().AddEncoder(0xB0, 1, 63, 65, false));
  Open();
  EXPECT_EQ(Rows(Window->lstMidi).size(), 2) << "the shift layer's binding is not shown";
  EXPECT_FALSE(Window->btnRemoveMidi->isEnabled());
  SelectBinding(QStringLiteral("90"), QStringLiteral("02"), lNo);
  EXPECT_TRUE(Window->btnRemoveMidi->isEnabled());
  Window->btnRemoveMidiClick();
  ASSERT_EQ(Set1.actionslist.size(), 2u);
  // The later bindings move up: index 1 is now the shift binding with note 3, which was not
  // visible when its neighbour was removed.
  EXPECT_EQ(Set1.actionslist[1]->data1, 3);

  Window->ckShift->click();
  EXPECT_TRUE(Set1.ShiftActive());
  EXPECT_TRUE(Set2.ShiftActive()) << "the shift box sets both sets' flags";
  EXPECT_EQ(Rows(Window->lstMidi), QStringList{QStringLiteral("90|") + MidiEventName(0x90) + QStringLiteral("|03|") + lNo});

  // Pressed with the shift layer shown; note 1 of the other layer must go as well although it has
  // no row at this moment.
  Window->btRemoveAllClick();
  EXPECT_TRUE(Set1.actionslist.empty()) << "both layers go";
  EXPECT_EQ(Set1.ActionMIDIDMXList().Count(), 1);
  EXPECT_EQ(Set1.ActionFeedbackList().Count(), 1);
  EXPECT_EQ(Set1.MIDIEncoders().Count(), 1);
  EXPECT_EQ(Window->lstMidi->topLevelItemCount(), 0);
}

// The comparison is case-sensitive, and another extension is kept and added to, not replaced.
// ExportFileName is static, so no window is needed.
TEST(InputMidiFiles, ExportAppendsTheExtensionUnlessItIsExactlyThere) {
  const struct {
    const char *chosen, *written;
  } cases[] = {
      {"/x/apc.midiinputaction", "/x/apc.midiinputaction"},
      {"/x/apc", "/x/apc.midiinputaction"},
      {"/x/apc.xml", "/x/apc.xml.midiinputaction"},
      {"/x/apc.MIDIInputAction", "/x/apc.MIDIInputAction.midiinputaction"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(TfrmInputMidi::ExportFileName(QLatin1String(c.chosen)), QLatin1String(c.written)) << c.chosen;
}

TEST_F(InputMidiWindow, ImportReplacesTheSetAndBadFilesChangeNothing) {
  QTemporaryDir dir;
  // A set exported from device 2 and imported into device 1.
  AddBinding(Set2, 0x90, 7, 0, false).AddAction(QStringLiteral("DB01"));
  // A target in the same set, to show that the file carries more than the bindings.
  Set2.ActionMIDIDMXList().EditAction(0, 2, false, amdSceneMainMIDI, 0x90, 8, 0, false);
  Open();
  Window->tabMIDI->setCurrentIndex(1);
  const QString file = dir.filePath(QStringLiteral("apc"));
  ASSERT_TRUE(Window->ExportFile(file));
  ASSERT_TRUE(QFile::exists(file + QStringLiteral(".midiinputaction")));

  // Differs from the exported binding in status and note, so a merge in place of a replacement
  // would leave two.
  AddBinding(Set1, 0x80, 1, 0, false);
  Window->tabMIDI->setCurrentIndex(0);
  TScopedMessageCapture capture;
  ASSERT_TRUE(Window->ImportFile(file + QStringLiteral(".midiinputaction")));
  ASSERT_EQ(Set1.actionslist.size(), 1u) << "the import replaces the bindings";
  EXPECT_EQ(Set1.actionslist[0]->data1, 7);
  EXPECT_EQ(Set1.ActionMIDIDMXList().Count(), 1);
  EXPECT_EQ(Rows(Window->lstMidi).size(), 1);
  EXPECT_TRUE(capture.errors.isEmpty());

  const auto write = [&dir](const char *name, const QByteArray &content) {
    const QString path = dir.filePath(QLatin1String(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return path;
  };
  // The spaces alone are one byte over the limit, and the 17 characters of the opening tag are
  // added on top.
  QByteArray huge(static_cast<qsizetype>(MIDI_BINDING_FILE_MAX_BYTES + 1), ' ');
  huge.prepend("<midiinputaction>");
  // The files are written while this table is being filled; the last entry only builds a path and
  // leaves the file absent.
  const struct {
    const char *what;
    QString path;
  } bad[] = {
      {"another kind", write("in.dmxinputaction", "<dmxinputaction><actions channel=\"3\"/></dmxinputaction>")},
      {"corrupt", write("bad.midiinputaction", "<midiinputaction><actions MIDIMessage=\"144\"")},
      {"empty", write("empty.midiinputaction", "")},
      {"huge", write("huge.midiinputaction", huge)},
      {"missing", dir.filePath(QStringLiteral("none.midiinputaction"))},
  };
  for (const auto &c : bad) {
    SCOPED_TRACE(c.what);
    capture.errors.clear();
    EXPECT_FALSE(Window->ImportFile(c.path));
    EXPECT_EQ(capture.errors, QStringList{lErrInvalidFile});
    // Set1 still holds the result of the good import, so a refused file must leave both its
    // binding and its target in place, with exactly one error told.
    ASSERT_EQ(Set1.actionslist.size(), 1u);
    EXPECT_EQ(Set1.actionslist[0]->data1, 7);
    EXPECT_EQ(Set1.ActionMIDIDMXList().Count(), 1);
  }
}

// The buttons reach their windows with the selected tab's set, output and device.
TEST_F(InputMidiWindow, ButtonsOpenTheirWindowsForTheSelectedTab) {
  QTemporaryDir dir;
  const QString oldBase = wpBaseDir;
  // Export and import look for their "midi" folder under this global; pointing it at the temporary
  // folder keeps the test away from real files.
  wpBaseDir = dir.path() + u'/';
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("midi")));
  wpMIDIOutput2 = 2;
  // Set2 gets the only target, so the map's single row below proves that the selected tab's set
  // was passed on.
  Set2.ActionMIDIDMXList().EditAction(0, 4, false, amdSceneMainMIDI, 0x90, 1, 0, false);
  Open();
  Window->tabMIDI->setCurrentIndex(1);

  // The feedback window's shift box ends up on both sets and in the window's own box.
  whenShown<TfrmInputMidiFeedback>([](TfrmInputMidiFeedback *f) {
    f->ckShift->click();
    f->btOk->click();
  });
  Window->btFeedbackClick();
  EXPECT_TRUE(Set2.ShiftActive());
  EXPECT_TRUE(Set1.ShiftActive());
  EXPECT_TRUE(Window->ckShift->isChecked());

  // Start commands of device 2, tested on its open output.
  Backend->ClearSent();
  whenShown<TfrmInputMidiExecOnStart>([](TfrmInputMidiExecOnStart *e) {
    e->memCommands->setPlainText(QStringLiteral("144 1 127"));
    // Test sends the text as it stands, before OK stores it: 144 1 127 is 90 01 7F and goes out as
    // 0x7F0190 on port 1, the device chosen for output 2.
    e->btTest->click();
    e->btOk->click();
  });
  Window->btExecOnStarClick();
  EXPECT_EQ(wpMIDIExecOnStart2, QStringLiteral("144 1 127"));
  EXPECT_EQ(Backend->SentShort(1), std::vector<uint32_t>{0x7F0190u});

  // The map of device 2's targets.
  int rows = -1;
  whenShown<TfrmInputScenePlaybackCUEMap>([&rows](TfrmInputScenePlaybackCUEMap *m) {
    rows = m->lstMap->topLevelItemCount();
    m->btOk->click();
  });
  Window->btScenesPlaybackCUEsMapClick();
  EXPECT_EQ(rows, 1);

  // Export through the save dialog into the "midi" folder, import through the picker there.
  AddBinding(Set2, 0x90, 33, 0, false, true);
  whenShown<QFileDialog>([](QFileDialog *f) {
    EXPECT_EQ(QDir(f->directory()).dirName(), QStringLiteral("midi"));
    f->selectFile(f->directory().filePath(QStringLiteral("pads")));
    // accept is protected in QFileDialog but public in QDialog, hence the cast.
    static_cast<QDialog *>(f)->accept();
  });
  Window->btSaveClick();
  ASSERT_TRUE(QFile::exists(dir.filePath(QStringLiteral("midi/pads.midiinputaction"))));
  // Import goes to the selected tab's set, so the file exported from device 2 lands in device 1.
  Window->tabMIDI->setCurrentIndex(0);
  whenShown<TfrmInputMIDIOpenDialog>([](TfrmInputMIDIOpenDialog *p) {
    EXPECT_EQ(p->lstFiles->count(), 1);
    p->btOk->click();
  });
  Window->btOpenClick();
  ASSERT_EQ(Set1.actionslist.size(), 1u);
  EXPECT_EQ(Set1.actionslist[0]->data1, 33);
  EXPECT_EQ(Set1.ActionMIDIDMXList().Count(), 1);
  EXPECT_EQ(Window->lstMidi->topLevelItemCount(), 1) << "the shift layer is shown";
  wpBaseDir = oldBase;
}

}  // namespace

namespace {
// Global because qInstallMessageHandler takes a plain function, and a lambda that captures
// anything cannot be turned into one.
QStringList gInputMidiLog;
}  // namespace

// A binding file that cannot be written is told in the desk's language, naming the file as it is;
// the log keeps the English reason.
TEST_F(InputMidiWindow, AnExportThatFailsIsToldInTheLanguageAndLoggedInEnglish) {
  Open();
  QTemporaryDir dir;
  // A folder that does not exist: nothing can be written there.
  const QString file = dir.filePath(QStringLiteral("none/apc & \"%1\""));
  const QString before = wpLanguage;
  for (const char *language : {"br", "sp"}) {
    SCOPED_TRACE(language);
    wpLanguage = QLatin1String(language);
    pConfigLanguage();
    gInputMidiLog.clear();
    // Installed only around the export and put back before the checks, so the log holds nothing
    // from the rest of the test.
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &text) { gInputMidiLog << text; });
    TScopedMessageCapture capture;
    const bool written = Window->ExportFile(file);
    qInstallMessageHandler(previous);
    EXPECT_FALSE(written);
    const QString told = FillPlaceholders(lErrBindingFileWrite, file + QStringLiteral(".midiinputaction"));
    EXPECT_EQ(capture.errors, QStringList{told});
    // Guards the check above: if the translation were the English text, comparing with
    // lErrBindingFileWrite would still pass.
    EXPECT_FALSE(told.contains(QLatin1String("cannot be written"))) << told.toStdString();
    EXPECT_TRUE(gInputMidiLog.join(u'\n').contains(QLatin1String("cannot be written")))
        << gInputMidiLog.join(u'\n').toStdString();
  }
  // The language is global and its texts are loaded by pConfigLanguage, so both steps are needed
  // to leave later tests as they were.
  wpLanguage = before;
  pConfigLanguage();
}
