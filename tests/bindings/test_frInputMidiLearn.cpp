// The learn dialogs through their entry functions, with messages routed by the main window's
// MIDI drain over a fake MIDI system.
#include "LearnTestUtil.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "bindings/MIDILearn.h"
#include "bindings/frInputDMXChannel.h"
#include "bindings/frInputMidiLearn.h"

namespace {

using TBytes = TFakeMIDIBackend::TBytes;

// Runs the learn dialog once without and once with the fixed data 2 box. The entry function
// returns only after the dialog closes, so the steps for the open dialog are handed to whenShown
// first. Receive then sends the message through the main window's drain, which passes it to the
// dialog held in windowMIDI. The stored entry is finally checked by looking up two different data
// 2 values.
TEST_F(LearnFixture, ControlChangeLearnedForASceneWithAndWithoutFixedData2) {
  for (bool fixed : {false, true}) {
    TActionsList set;
    bool okEnabled = false, shownWhileOpen = false;
    whenShown<TfrmInputMidiLearn>([&](TfrmInputMidiLearn *d) {
      // windowMIDI routes incoming messages to the dialog. It must point to it while it is open
      // and be null afterwards, or later messages would go to a closed window.
      shownWhileOpen = windowMIDI == d;
      EXPECT_EQ(d->edCommandType->value(), 128);
      EXPECT_FALSE(d->btOk->isEnabled());
      Receive(1, {TBytes{0xB0, 7, 64}});
      okEnabled = d->btOk->isEnabled();
      EXPECT_EQ(d->lbCommandType->text(), QStringLiteral("B0"));
      EXPECT_EQ(d->lbData2->text(), QStringLiteral("40"));
      EXPECT_EQ(d->lbCommandDescription->text(), QStringLiteral("Control Change channel 1"));
      d->ckFixedData2->setChecked(fixed);
      d->btOk->click();
    });
    // 3 and 5 are the page and index the new entry gets; the last argument is the device listened
    // to.
    ASSERT_TRUE(InputMIDIGetValues(set, 3, 5, false, amdSceneMainMIDI, true, 1));
    EXPECT_TRUE(shownWhileOpen);
    EXPECT_TRUE(okEnabled);
    EXPECT_EQ(windowMIDI, nullptr);
    ASSERT_EQ(set.ActionMIDIDMXList().Count(), 1);
    const TActionMIDIDMX &e = set.ActionMIDIDMXList().Item(0);
    // The learned 64 is stored in both rounds; UseData2 alone decides whether it takes part in
    // matching.
    EXPECT_EQ(std::tuple(e.Data, e.Data1, e.Data2, e.Page, e.Index, e.UseData2),
              std::tuple(uint16_t(0xB0), uint16_t(7), uint16_t(64), 3u, 5u, fixed));
    // Without the box every value of controller 7 changes the scene; with it only 64.
    std::vector<const TActionMIDIDMX *> found;
    set.ActionMIDIDMXList().GetMIDIActionsWithNoteTest(0xB0, 7, 10, false, found);
    EXPECT_EQ(found.size(), fixed ? 0u : 1u);
    // Emptied so that matches of the first lookup cannot count in the second.
    found.clear();
    set.ActionMIDIDMXList().GetMIDIActionsWithNoteTest(0xB0, 7, 64, false, found);
    EXPECT_EQ(found.size(), 1u);
  }
}

TEST_F(LearnFixture, FilterAndDeviceKeepOtherMessagesOutAndNothingRunsWhileLearning) {
  // Binds the very note received below, so a message that slipped past the dialog would show up in
  // Fired.
  Set1.EditActionCode(QStringLiteral("DB03"), 0x90, 40, 0, 0, false, false);
  TActionsList set;
  whenShown<TfrmInputMidiLearn>([&](TfrmInputMidiLearn *d) {
    Receive(1, {TBytes{0xE0, 0, 64}});  // Pitch Bend: filtered
    Receive(2, {TBytes{0x90, 40, 127}});  // the other device
    Receive(1, {TBytes{0x90, 40, 127}});  // bound to DB03: it teaches the dialog and runs nothing
    EXPECT_EQ(d->edCommandType->value(), 0x90);
    d->btCancel->click();
  });
  // Cancelling gives false and leaves the set without an entry, even though a message had been
  // learned.
  EXPECT_FALSE(InputMIDIGetValues(set, 0, 0, false, amdSceneMainMIDI, true, 1));
  EXPECT_EQ(set.ActionMIDIDMXList().Count(), 0);
  EXPECT_TRUE(Fired.isEmpty()) << Fired.join(u';').toStdString();

  // Starts as true, so the false checked later can only come from the steps inside the dialog.
  bool okEnabled = true;
  whenShown<TfrmInputMidiLearn>([&](TfrmInputMidiLearn *d) {
    Receive(1, {TBytes{0xE0, 0, 64}});
    okEnabled = d->btOk->isEnabled();
    EXPECT_EQ(d->edCommandType->value(), 128);
    // Closing by the window frame counts as cancelling.
    d->close();
  });
  EXPECT_FALSE(InputMIDIGetValues(set, 0, 0, false, amdSceneMainMIDI, true, 1));
  EXPECT_FALSE(okEnabled);
  // After the dialog the bindings run again.
  Receive(1, {TBytes{0x90, 40, 127}});
  // Data 2 of 127, the MIDI maximum, reaches the action as 255.
  EXPECT_EQ(Fired, QStringList{QStringLiteral("DB03 255")});
}

TEST_F(LearnFixture, LearningAnActionCodeMovesItToTheNewMessage) {
  Set2.EditActionCode(QStringLiteral("DB03"), 0x90, 35, 0, 0, false, false);
  whenShown<TfrmInputMidiLearn>([&](TfrmInputMidiLearn *d) {
    Receive(2, {TBytes{0x90, 36, 100}});
    d->btOk->click();
  });
  ASSERT_TRUE(InputMIDIActionGetValues(Set2, false, true, 2, QStringLiteral("DB03")));
  // The old note 35 no longer finds anything: learning moves the code instead of adding a second
  // binding.
  EXPECT_EQ(Set2.GetMIDIActions(0x90, 35, 0, false), nullptr);
  const TActions *b = Set2.GetMIDIActions(0x90, 36, 1, false);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->HasActionCode(QStringLiteral("DB03")));
  // One binding is left, so the one emptied by the move was removed from the list.
  EXPECT_EQ(Set2.actionslist.size(), 1u);
}

TEST_F(LearnFixture, DMXDialogShowsUniverseAndChannelAndBindsTheInputChannel) {
  // Input channels are numbered through all universes, 512 to each, with universes from 0 and
  // channels from 1. 1025 = 2 × 512 + 1 is shown as universe 2, channel 1.
  DMX.ActionMIDIDMXList().EditAction(1, 2, false, amdSceneMainDMX, 1025, 0, 0, false);
  std::pair<int, int> shown;
  whenShown<TfrmInputDMXChannel>([&](TfrmInputDMXChannel *d) {
    shown = {d->edUniverse->value(), d->edChannel->value()};
    // The highest input: 15 × 512 + 512 = 8192, which has to equal CHANNEL_COUNT_INPUT_CONST.
    d->edUniverse->setValue(15);
    d->edChannel->setValue(512);
    d->btOk->click();
  });
  ASSERT_TRUE(InputDMXGetChannel(DMX, 1, 2, amdSceneMainDMX));
  EXPECT_EQ(shown, std::pair(2, 1));
  // Still one entry: the scene's existing binding was changed, not joined by another.
  ASSERT_EQ(DMX.ActionMIDIDMXList().Count(), 1);
  EXPECT_EQ(DMX.ActionMIDIDMXList().Item(0).Data, CHANNEL_COUNT_INPUT_CONST);

  // An action code: the fields show its channel, OK moves it.
  DMX.AddToDMXChannel(600, QStringLiteral("UF01"));
  whenShown<TfrmInputDMXChannel>([&](TfrmInputDMXChannel *d) {
    shown = {d->edUniverse->value(), d->edChannel->value()};
    d->edUniverse->setValue(0);
    d->edChannel->setValue(3);
    d->btOk->click();
  });
  ASSERT_TRUE(InputDMXGetActionChannel(DMX, QStringLiteral("UF01")));
  // 600 = 1 × 512 + 88, hence universe 1, channel 88. The new fields 0 and 3 give channel 3.
  EXPECT_EQ(shown, std::pair(1, 88));
  EXPECT_EQ(DMX.GetActionsByChannel(600), nullptr);
  ASSERT_NE(DMX.GetActionsByChannel(3), nullptr);
  EXPECT_TRUE(DMX.GetActionsByChannel(3)->HasActionCode(QStringLiteral("UF01")));

  // UF02 has no channel yet; cancelling must not leave a binding for it behind.
  whenShown<TfrmInputDMXChannel>([](TfrmInputDMXChannel *d) { d->btCancel->click(); });
  EXPECT_FALSE(InputDMXGetActionChannel(DMX, QStringLiteral("UF02")));
  EXPECT_FALSE(DMX.HasActionCode(QStringLiteral("UF02"), false));
}

TEST_F(LearnFixture, ClearEmptiesTheFieldsAndDisablesOk) {
  TfrmInputMidiLearn d;
  d.MIDISenderId = 2;
  // With MIDISenderId set to 2, a message from device 1 is refused and the call returns false.
  EXPECT_FALSE(d.ReceiveMIDIMessage(1, 0x90, 1, 2));
  ASSERT_TRUE(d.ReceiveMIDIMessage(2, 0x91, 60, 127));
  EXPECT_TRUE(d.btOk->isEnabled());
  EXPECT_EQ(d.lbCommandDescription->text(), QStringLiteral("Note On channel 2"));
  // A hand edit shows its labels; the learned message stays.
  d.edData1->setValue(0x10);
  EXPECT_EQ(d.lbData1->text(), QStringLiteral("10"));
  // The Last fields keep what was received, so the edit to 0x10 changes the label while LastData1
  // stays 60.
  EXPECT_EQ(d.LastData1, 60);
  d.Clear();
  EXPECT_FALSE(d.btOk->isEnabled());
  EXPECT_EQ(d.lbCommandType->text(), QStringLiteral("00"));
  EXPECT_EQ(d.lbData2->text(), QStringLiteral("00"));
}

}  // namespace

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include "bindings/frInputMidiFeedbackLearn.h"
#include "common/ChildProcesses.h"

namespace {

// A real sequencer client sees the test message the feedback learn dialog sends on opening.
TEST(LearnPeers, AseqdumpSeesTheFeedbackLearnTestMessage) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  const QString aseqdump = QStandardPaths::findExecutable(QStringLiteral("aseqdump"));
  if (!QFile::exists(QStringLiteral("/dev/snd/seq")) || aseqdump.isEmpty())
    GTEST_SKIP() << "no ALSA sequencer or no aseqdump on this machine";
  QProcess dump;
  dump.start(aseqdump, {});
  ASSERT_TRUE(dump.waitForStarted(5000));
  // A started process has not necessarily opened its sequencer port yet. The pause comes before
  // the controller is made, so that the port can appear in its output list.
  QThread::msleep(300);
  TMMMIDIController controller(CreateRtMidiBackend());
  // -1 means not found; the loop ends at the first output whose name contains aseqdump.
  qsizetype port = -1;
  for (qsizetype i = 0; i < controller.StringListMidiOut().size() && port < 0; ++i)
    if (controller.StringListMidiOut()[i].contains(QStringLiteral("aseqdump"), Qt::CaseInsensitive))
      port = i;
  if (port < 0) {
    // The child is ended and waited for on this path too, so it does not outlive the skipped test.
    dump.kill();
    dump.waitForFinished();
    GTEST_SKIP() << "aseqdump's port is not listed";
  }
  // The dialog sends through this global output, so it has to be set before the learn function
  // runs.
  MIDIOutput1 = controller.GetNewMidiOut(static_cast<uint32_t>(port));
  ASSERT_TRUE(MIDIOutput1);
  TActionsList set;
  set.ActionFeedbackList().SetByActionCode(QStringLiteral("DB02"), 0x90, 60, 0, 127, false, 0);
  whenShown<TfrmInputMidiFeedbackLearn>([](TfrmInputMidiFeedbackLearn *d) { d->btCancel->click(); });
  FeedbackMIDILearn(set, QStringLiteral("DB02"), false, 1);
  // The output is global but its controller is local: it is closed and set to null here, before
  // the controller is destroyed at the end of the test.
  controller.FreeAndNilOut(MIDIOutput1);
  // Gives aseqdump time to print the note before it is killed; its output is read only after it
  // has ended.
  QThread::msleep(300);
  dump.kill();
  dump.waitForFinished();
  const QString out = QString::fromLocal8Bit(dump.readAllStandardOutput());
  EXPECT_TRUE(out.contains(QStringLiteral("Note on")) && out.contains(QStringLiteral("60"))) << out.toStdString();
}

}  // namespace
