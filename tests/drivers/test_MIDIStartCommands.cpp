// Start texts checked and sent to an output that opens, with their pauses, and the APC mode switch
// sent to the APC20 / APC40 outputs, alone and in the real program's MIDI opening.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include "DriversTestUtil.h"
#include "bindings/AseqdumpPeerTestUtil.h"
#include "bindings/drivers/MIDIStartCommands.h"
#include "common/ChildProcesses.h"
#include "common/DeskHarness.h"
#include "mainwindow/frMain.h"

namespace {

using TBytes = TFakeMIDIBackend::TBytes;

// Runs the start-text sender and the APC mode switch at three depths: against a fake backend that
// records the bytes of each output, inside a desk harness built on that fake, and against
// aseqdump. The direct cases set up the fake first, then ask the global MIDI controller for an
// output, so the output writes into the fake's record. Most calls hand in a pause callback, which
// lets a case run without waiting and see when a pause was asked for. Byte lists are compared
// whole, so an extra, missing or reordered message fails as well.
TEST(MIDIStartCommands, TextsAreCheckedAndSentWhole) {
  TFakeMIDI midi({}, {SeqPort("Synth", 20)});
  std::unique_ptr<TMMMIDIOut> out = MMMIDIController().GetNewMidiOut(0);
  ASSERT_TRUE(out);
  // A message is three decimal numbers, a status of 128 to 255 and two data values of 0 to 127,
  // separated by spaces or line breaks; a tab, a sign, a hex prefix or a letter refuses the text.
  // Some refused rows begin with a good message and still expect nothing sent, so the whole text
  // has to be checked before the first send.
  const struct {
    const char *Text;
    bool Valid;
    std::vector<TBytes> Sent;
  } cases[] = {
      {"176 0 2   176 1 3", true, {{176, 0, 2}, {176, 1, 3}}},
      {"176 0 2\n", true, {{176, 0, 2}}},
      {"   176 0 2", true, {{176, 0, 2}}},
      {"176 0 2\r\n144 60 100\r\n", true, {{176, 0, 2}, {144, 60, 100}}},
      {"", true, {}},
      {"  \n ", true, {}},
      {"127 0 0", false, {}},
      {"144 60 128", false, {}},
      {"256 0 0", false, {}},
      {"176 0", false, {}},
      {"176 0 2 176", false, {}},
      {"0x90 60 100", false, {}},
      {"$90 60 100", false, {}},
      {"144 -1 100", false, {}},
      {"144\t60 100", false, {}},
      {"144 60 1OO", false, {}},
      {"144 60 100 abc def ghi", false, {}},
  };
  for (const auto &c : cases) {
    // Without this, messages of the previous row would still be in the record and the comparison
    // below would fail.
    midi.Backend->ClearSent();
    EXPECT_EQ(MidiExecuteCommandOnStart(QLatin1String(c.Text), out.get(), [](int) {}), c.Valid) << c.Text;
    EXPECT_EQ(midi.Backend->Sent(0), c.Sent) << c.Text;
  }
  // Without an output a valid text is still valid.
  EXPECT_TRUE(MidiExecuteCommandOnStart(QStringLiteral("176 0 2"), nullptr));
  // A refused message does not stop the others.
  midi.Backend->SetRefuseSend(true);
  // The result tells whether the text is valid, not whether it was delivered: the backend refuses
  // both messages and the call still returns true.
  EXPECT_TRUE(MidiExecuteCommandOnStart(QStringLiteral("176 0 2 176 1 3"), out.get(), [](int) {}));
  midi.Backend->SetRefuseSend(false);
  MMMIDIController().FreeAndNilOut(out);
}

// The callback notes how many messages had gone out at each pause, which shows the place of the
// pauses and not just their number.
TEST(MIDIStartCommands, LongTextsPauseBeforeEvery20thNumberAndHugeOnesAreRefused) {
  TFakeMIDI midi({}, {SeqPort("Synth", 20)});
  std::unique_ptr<TMMMIDIOut> out = MMMIDIController().GetNewMidiOut(0);
  QString text;
  // Twenty messages of three numbers make 60 numbers, so the last pause falls on the very last
  // number.
  for (int i = 0; i < 20; ++i)
    text += QStringLiteral("144 %1 100 ").arg(i);
  std::vector<size_t> sentAtPause;
  std::vector<int> pauses;
  ASSERT_TRUE(MidiExecuteCommandOnStart(text, out.get(), [&](int ms) {
    pauses.push_back(ms);
    sentAtPause.push_back(midi.Backend->Sent(0).size());
  }));
  // Number 20 is the second of message 7, number 40 the first of message 14 and number 60 the last
  // of message 20. A message goes out only once its third number is read, hence 6, 13 and 19
  // messages sent by then.
  EXPECT_EQ(pauses, (std::vector<int>{5, 5, 5}));
  // Before numbers 20, 40 and 60: after messages 6, 13 and 19.
  EXPECT_EQ(sentAtPause, (std::vector<size_t>{6, 13, 19}));
  EXPECT_EQ(midi.Backend->Sent(0).size(), 20u);

  // Up to 3,000 numbers are valid; more are refused unsent, however they end.
  QString limit;
  // A thousand lines of three numbers land exactly on the limit; the next check adds one more
  // message, 3,003 numbers, and must fail.
  for (int i = 0; i < MIDI_START_MAX_NUMBERS / 3; ++i)
    limit += QStringLiteral("176 7 0\n");
  EXPECT_TRUE(MidiCheckCommandOnStart(limit));
  EXPECT_FALSE(MidiCheckCommandOnStart(limit + QStringLiteral("176 7 0")));
  QString huge;
  huge.reserve(1 << 20);
  // Each round adds eight characters, so this ends at 131,072 well-formed messages. Their number
  // alone is the reason to refuse them.
  while (huge.size() < (1 << 20))
    huge += QStringLiteral("176 7 0 ");
  midi.Backend->ClearSent();
  int hugePauses = 0;
  EXPECT_FALSE(MidiExecuteCommandOnStart(huge, out.get(), [&](int) { ++hugePauses; }));
  EXPECT_TRUE(midi.Backend->Sent(0).empty());
  // No pause may be asked for either, or a huge text would hold up the caller before being
  // refused.
  EXPECT_EQ(hugePauses, 0);
  MMMIDIController().FreeAndNilOut(out);
}

// Models are told apart by the output's name. The third byte of each message is the index of the
// output it goes to, the fourth depends on the model, and the 0x41 given to the constructor comes
// back as the eighth.
TEST(MIDIAPC40Fix, EveryAPCOutputGetsItsModelsModeMessageAndABusyOneIsSkipped) {
  TFakeMIDIBackend fake;
  // The names cover the matching rules: "APC40 mkII" must get its own message and not that of the
  // APC40, "apc40" matches in spite of its case, and a name that holds both models gets both
  // messages, the APC20 one first.
  fake.SetOutputNames({SeqPort("Keys", 20), SeqPort("APC20", 24), QStringLiteral("APC40 mkII:APC40 mkII MIDI 1 28:0"),
                       SeqPort("apc40", 32), QStringLiteral("APC20 and APC40:x 36:0"), SeqPort("APC20", 40)});
  auto backend = std::make_unique<TForwardingMIDIBackend>(fake);
  // Ownership moves to the controller two lines below, so the plain pointer is kept to set the
  // refused output.
  TForwardingMIDIBackend *forwarding = backend.get();
  forwarding->RefuseOutputs = {1};  // the first APC20 is in use elsewhere
  InstallMIDIController(std::make_unique<TMMMIDIController>(std::move(backend)));
  TMIDIAPC40Fix(0x41).Apply(MMMIDIController());
  // Removes the controller while the fake, to which its backend forwards, still exists.
  InstallMIDIController(nullptr);

  EXPECT_TRUE(fake.Sent(0).empty());
  EXPECT_TRUE(fake.Sent(1).empty());
  EXPECT_EQ(fake.Sent(2), (std::vector<TBytes>{{0xF0, 0x47, 0x02, 0x29, 0x60, 0x00, 0x04, 0x41, 0x00, 0x00, 0x00, 0xF7}}));
  EXPECT_EQ(fake.Sent(3), (std::vector<TBytes>{{0xF0, 0x47, 0x03, 0x73, 0x60, 0x00, 0x04, 0x41, 0x08, 0x04, 0x01, 0xF7}}));
  EXPECT_EQ(fake.Sent(4), (std::vector<TBytes>{{0xF0, 0x47, 0x04, 0x7B, 0x60, 0x00, 0x04, 0x41, 0x08, 0x02, 0x01, 0xF7},
                                               {0xF0, 0x47, 0x04, 0x73, 0x60, 0x00, 0x04, 0x41, 0x08, 0x04, 0x01, 0xF7}}));
  // The second APC20 is served although the first could not be opened, so one failure does not end
  // the round.
  EXPECT_EQ(fake.Sent(5), (std::vector<TBytes>{{0xF0, 0x47, 0x05, 0x7B, 0x60, 0x00, 0x04, 0x41, 0x08, 0x02, 0x01, 0xF7}}));
}

TEST(MIDIStartCommandsDesk, TheProgramSwitchesAPCsAndSendsEachOpenOutputItsStartText) {
  TFakeMIDIBackend fake;
  const QStringList names{SeqPort("Keys", 20), QStringLiteral("APC40 mkII:APC40 mkII MIDI 1 28:0"), SeqPort("Synth", 32)};
  fake.SetInputNames(names);
  fake.SetOutputNames(names);
  TDeskOptions options;
  // Device numbers count from 1 here: output "1" is "Keys" at index 0 and output 2 is "Synth" at
  // index 2. The APC40 mkII at index 1 is left to neither.
  options.Config = QuietDeskConfig(QStringLiteral(
      "MIDIInput=\"1\" MIDIOutput=\"1\" MIDIInput2=\"0\" MIDIOutput2=\"3\" MIDIExecOnStart=\"176 0 2   176 1 3\" "
      "MIDIExecOnStart2=\"144 60 128\""));
  // The lambda holds the fake by reference, so the fake is declared before the desk and the inner
  // block ends the desk first.
  options.MIDIBackend = [&fake] { return std::unique_ptr<IMIDIBackend>(std::make_unique<TForwardingMIDIBackend>(fake)); };
  {
    TDeskHarness desk(options);
    ASSERT_TRUE(MIDIOutput1);
    ASSERT_TRUE(MIDIOutput2);
    EXPECT_EQ(fake.Sent(0), (std::vector<TBytes>{{176, 0, 2}, {176, 1, 3}}));
    // The mode message reaches an output that the configuration does not name, with its index 1 as
    // the third byte.
    EXPECT_EQ(fake.Sent(1),
              (std::vector<TBytes>{{0xF0, 0x47, 0x01, 0x29, 0x60, 0x00, 0x04, 0x41, 0x00, 0x00, 0x00, 0xF7}}));
    EXPECT_TRUE(fake.Sent(2).empty()) << "an invalid start text is not sent";
    // Reconnecting sends them again.
    fake.ClearSent();
    // The record was cleared just before, so the counts below come from this call alone: two start
    // messages and one mode message.
    desk.Main().openMIDI();
    EXPECT_EQ(fake.Sent(0).size(), 2u);
    EXPECT_EQ(fake.Sent(1).size(), 1u);
  }
}

// Peers: with an ALSA sequencer and aseqdump, a start text and the APC40 MKII mode message sent to
// "Midi Through" arrive with our exact bytes.
TEST(MIDIStartCommandsPeers, AseqdumpSeesTheStartMessagesAndTheModeSwitch) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  TAseqdumpThrough peer;
  // Start returns the reason why the peer can't run, empty on success, so a machine without the
  // tools skips this case and does not fail it.
  const QString why = peer.Start();
  if (!why.isEmpty())
    GTEST_SKIP() << why.toStdString();
  // No callback is given here, so the default pause applies; with six numbers the text ends before
  // the 20th and none is due.
  ASSERT_TRUE(MidiExecuteCommandOnStart(QStringLiteral("176 0 2   176 1 3"), peer.Out.get()));
  const std::vector<uint8_t> mode = TMIDIAPC40Fix(0x41).Message(0x29, 2);
  ASSERT_TRUE(peer.Out->PutLong(mode.data(), mode.size()));
  const QByteArray sysex("F0 47 02 29 60 00 04 41 00 00 00 F7");
  // The mode message is sent last, so by the time its bytes are read the two control changes
  // should be in the same text.
  const QByteArray seen = peer.ReadUntil(sysex);
  EXPECT_TRUE(seen.contains("controller 0, value 2")) << seen.constData();
  EXPECT_TRUE(seen.contains("controller 1, value 3")) << seen.constData();
  EXPECT_TRUE(seen.contains(sysex)) << seen.constData();
}

}  // namespace
