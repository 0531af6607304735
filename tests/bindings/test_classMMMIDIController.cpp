// The MIDI ports over the fake backend: device lists, the input ring and its drain, sending, the
// message texts; and the ALSA backend on a machine without a sequencer.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include "bindings/AseqdumpPeerTestUtil.h"
#include "bindings/MIDIBackendFake.h"
#include "bindings/classMMMIDIController.h"
#include "common/ChildProcesses.h"
#include "platform/Clock.h"
#include "common/WaitUntil.h"

namespace {

using TBytes = TFakeMIDIBackend::TBytes;

struct TMIDIFixture {
  TFakeMIDIBackend *Backend = nullptr;
  TFakeClock Clock;
  std::unique_ptr<TMMMIDIController> Controller;
  int Drains = 0;
  std::vector<uint32_t> Drained;  // packed, in the order the drains read them

  explicit TMIDIFixture(int inputs = 2, int outputs = 2) {
    auto backend = std::make_unique<TFakeMIDIBackend>();
    Backend = backend.get();
    QStringList in, out;
    for (int i = 0; i < inputs; ++i)
      in << QStringLiteral("In %1").arg(i);
    for (int i = 0; i < outputs; ++i)
      out << QStringLiteral("Out %1").arg(i);
    Backend->SetInputNames(in);
    Backend->SetOutputNames(out);
    Controller = std::make_unique<TMMMIDIController>(std::move(backend), &Clock);
  }

  std::unique_ptr<TMMMIDIIn> Open(uint32_t id) {
    return Controller->GetNewMidiIn(id, [this](TMMMIDIIn *in) {
      ++Drains;
      uint8_t s, d1, d2;
      while (in->GetMessageCount() > 0 && in->GetMidiEvent(s, d1, d2))
        Drained.push_back(s | d1 << 8 | d2 << 16);
    });
  }
};

TEST(MIDIPorts, DeviceListsStopInputsAtId255AndKeepEveryOutput) {
  struct TCase {
    int inputs, outputs, listedIn, listedOut;
  } cases[] = {{0, 0, 0, 0}, {3, 1, 3, 1}, {256, 2, 256, 2}, {257, 300, 256, 300}};
  for (const TCase &c : cases) {
    TMIDIFixture f(c.inputs, c.outputs);
    EXPECT_EQ(f.Controller->StringListMidiIn().size(), c.listedIn) << c.inputs;
    EXPECT_EQ(f.Controller->StringListMidiOut().size(), c.listedOut) << c.outputs;
  }
  TMIDIFixture f(2, 0);
  f.Backend->SetInputNames({QStringLiteral("A")});
  f.Controller->Refresh();
  EXPECT_EQ(f.Controller->StringListMidiIn(), QStringList{QStringLiteral("A")});
}

TEST(MIDIPorts, WithoutASequencerTheListsAreEmptyAndNothingOpens) {
  if (QFileInfo::exists(QStringLiteral("/dev/snd/seq")))
    GTEST_SKIP() << "this machine has an ALSA sequencer; the case is for machines without one";
  TMMMIDIController controller(CreateRtMidiBackend());
  EXPECT_TRUE(controller.StringListMidiIn().isEmpty());
  EXPECT_TRUE(controller.StringListMidiOut().isEmpty());
  EXPECT_EQ(controller.GetNewMidiIn(0, [](TMMMIDIIn *) {}), nullptr);
  EXPECT_EQ(controller.GetNewMidiOut(0), nullptr);
}

TEST(MIDIPorts, OpeningBeyondTheListOrARefusingDeviceGivesNothing) {
  TMIDIFixture f;
  EXPECT_EQ(f.Controller->GetNewMidiIn(2, {}), nullptr);
  EXPECT_EQ(f.Controller->GetNewMidiIn(256, {}), nullptr);
  EXPECT_EQ(f.Controller->GetNewMidiOut(5), nullptr);
  f.Backend->SetRefuseOpen(true);
  EXPECT_EQ(f.Open(0), nullptr);
  EXPECT_EQ(f.Controller->InputOf(0), nullptr);
}

// Three Note Ons 2 ms apart, then silence: one drain about 5 ms after the third, with all three in
// arrival order.
TEST(MIDIPorts, ABurstIsDrainedOnceAfterItsLastMessage) {
  TMIDIFixture f;
  auto in = f.Open(0);
  ASSERT_TRUE(in);
  for (int note = 60; note < 63; ++note) {
    ASSERT_TRUE(f.Backend->Inject(0, {{0x90, static_cast<uint8_t>(note), 100}}));
    in->tmrTimer();  // the timer coming early: too soon after a message, nothing runs
    EXPECT_EQ(f.Drains, 0);
    f.Clock.Advance(2);
  }
  f.Clock.Advance(2);  // 4 ms after the third
  in->tmrTimer();
  EXPECT_EQ(f.Drains, 0);
  f.Clock.Advance(1);
  in->tmrTimer();
  EXPECT_EQ(f.Drains, 1);
  EXPECT_EQ(f.Drained, (std::vector<uint32_t>{0x643C90, 0x643D90, 0x643E90}));
  in->tmrTimer();
  EXPECT_EQ(f.Drains, 1);
}

// The same through the real timer and the program's clock: the count of drains, not their time.
TEST(MIDIPorts, TheDrainTimerRunsTheOwnerOnTheUserInterfaceThread) {
  auto backend = std::make_unique<TFakeMIDIBackend>();
  TFakeMIDIBackend &fake = *backend;
  fake.SetInputNames({QStringLiteral("In")});
  TMMMIDIController controller(std::move(backend));
  int drains = 0, messages = 0;
  auto in = controller.GetNewMidiIn(0, [&](TMMMIDIIn *input) {
    ++drains;
    uint8_t s, d1, d2;
    while (input->GetMidiEvent(s, d1, d2))
      ++messages;
  });
  ASSERT_TRUE(in);
  ASSERT_TRUE(fake.Inject(0, {{0xB0, 7, 1}, {0xB0, 7, 2}, {0xB0, 7, 3}}));
  QElapsedTimer waited;
  waited.start();
  while (messages < 3 && waited.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_EQ(messages, 3);
  EXPECT_GE(drains, 1);
}

TEST(MIDIPorts, AFullRingKeepsTheOldMessagesAndCountsTheDropped) {
  TMIDIFixture f;
  auto in = f.Open(0);
  ASSERT_TRUE(in);
  const uint8_t message[3] = {0xB0, 1, 2};
  for (int i = 0; i < MIDI_BUFFER_SIZE + 1; ++i)
    in->MidiMessage(message, 3);
  EXPECT_EQ(in->GetMessageCount(), MIDI_BUFFER_SIZE);
  EXPECT_EQ(in->DroppedFull(), 1u);
  // Half read, the ring takes as many new ones again, wrapping round.
  uint8_t s, d1, d2;
  for (int i = 0; i < MIDI_BUFFER_SIZE / 2; ++i)
    ASSERT_TRUE(in->GetMidiEvent(s, d1, d2));
  for (int i = 0; i < MIDI_BUFFER_SIZE / 2; ++i) {
    const uint8_t next[3] = {0x90, static_cast<uint8_t>(i % 128), 1};
    in->MidiMessage(next, 3);
  }
  EXPECT_EQ(in->GetMessageCount(), MIDI_BUFFER_SIZE);
  EXPECT_EQ(in->DroppedFull(), 1u);
  for (int i = 0; i < MIDI_BUFFER_SIZE / 2; ++i)
    ASSERT_TRUE(in->GetMidiEvent(s, d1, d2));
  ASSERT_TRUE(in->GetMidiEvent(s, d1, d2));
  EXPECT_EQ(s, 0x90);
  EXPECT_EQ(d1, 0);
  in->ResetArrayBuffer();
  EXPECT_EQ(in->GetMessageCount(), 0);
  EXPECT_FALSE(in->GetMidiEvent(s, d1, d2));
}

TEST(MIDIPorts, MalformedMessagesAreDroppedAndCountedSystemExclusiveIgnored) {
  TMIDIFixture f;
  auto in = f.Open(0);
  ASSERT_TRUE(in);
  struct TCase {
    TBytes bytes;
    bool kept;
    bool counted;
  } cases[] = {
      {{0x90, 60, 127}, true, false},
      {{0xC0, 5}, true, false},
      {{0xF8}, true, false},
      {{0x3C, 60, 127}, false, true},         // a status below 0x80
      {{0x90, 200, 1}, false, true},          // a data byte above 127
      {{0xB0, 1, 2, 3}, false, true},         // too long for a short message
      {{0xF0, 0x47, 0x00, 0xF7}, false, false},  // System Exclusive is not received
  };
  uint64_t counted = 0;
  for (const TCase &c : cases) {
    const int before = in->GetMessageCount();
    ASSERT_TRUE(f.Backend->Inject(0, {c.bytes}));
    EXPECT_EQ(in->GetMessageCount(), before + (c.kept ? 1 : 0)) << int(c.bytes[0]);
    counted += c.counted ? 1 : 0;
    EXPECT_EQ(in->DroppedMalformed(), counted) << int(c.bytes[0]);
  }
}

// The bindings and the time code may listen to one device: one port feeds every open input of
// it, each into its own ring; closing one leaves the others receiving.
TEST(MIDIPorts, EveryOpenInputOfADeviceReceivesThroughOnePort) {
  TMIDIFixture f;
  auto first = f.Open(1);
  auto second = f.Open(1);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(f.Backend->OpenInputs(1), 1);
  EXPECT_EQ(f.Controller->InputOf(1), second.get());
  ASSERT_TRUE(f.Backend->Inject(1, {{0x90, 1, 1}, {0xF1, 0x21}}));
  EXPECT_EQ(first->GetMessageCount(), 2);
  EXPECT_EQ(second->GetMessageCount(), 2);
  f.Controller->FreeAndNilIn(second);
  EXPECT_EQ(f.Controller->InputOf(1), first.get());
  EXPECT_EQ(f.Backend->OpenInputs(1), 1);
  ASSERT_TRUE(f.Backend->Inject(1, {{0x90, 2, 1}}));
  EXPECT_EQ(first->GetMessageCount(), 3);
  f.Controller->FreeAndNilIn(first);
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(f.Controller->InputOf(1), nullptr);
  EXPECT_EQ(f.Backend->OpenInputs(1), 0);
  EXPECT_FALSE(f.Backend->Inject(1, {{0x90, 3, 1}}));  // closed: nothing receives it
  f.Controller->FreeAndNilIn(first);                    // an empty reference: nothing

  // A device feeds a bounded number of inputs; one freed makes room again.
  std::vector<std::unique_ptr<TMMMIDIIn>> inputs;
  for (int i = 0; i < MIDI_INPUTS_PER_DEVICE; ++i) {
    inputs.push_back(f.Open(0));
    ASSERT_TRUE(inputs.back()) << i;
  }
  EXPECT_FALSE(f.Open(0));
  f.Controller->FreeAndNilIn(inputs.front());
  EXPECT_TRUE(f.Open(0));
}

// A device that went away is opened again by the next input opened on it (a reconnect of the
// time code while the bindings' input stays), and both hear it.
TEST(MIDIPorts, AnInputOpenedAfterTheDeviceFailedOpensItAgain) {
  TMIDIFixture f;
  auto bindings = f.Open(0);
  auto timecode = f.Open(0);
  ASSERT_TRUE(bindings && timecode);
  f.Backend->Vanish(0);
  WaitUntil([&] { return bindings->Failed() && timecode->Failed(); }, std::chrono::seconds(30),
            "both inputs to see the device go", TWaitBy::RunningEvents);
  ASSERT_TRUE(bindings->Failed() && timecode->Failed());
  f.Controller->FreeAndNilIn(timecode);
  timecode = f.Open(0);
  ASSERT_TRUE(timecode);
  EXPECT_EQ(f.Backend->OpenInputs(0), 1);
  ASSERT_TRUE(f.Backend->Inject(0, {{0xF1, 0x10}}));
  EXPECT_EQ(timecode->GetMessageCount(), 1);
  EXPECT_EQ(bindings->GetMessageCount(), 1);
}

TEST(MIDIPorts, AVanishingDeviceIsReportedToItsOwnerWithWhatCameBefore) {
  TMIDIFixture f;
  auto in = f.Open(0);
  ASSERT_TRUE(in);
  ASSERT_TRUE(f.Backend->Inject(0, {{0xB0, 1, 10}}));
  f.Backend->Vanish(0);
  EXPECT_TRUE(in->Failed());
  f.Clock.Advance(MIDI_DRAIN_DELAY_MS);
  in->tmrTimer();
  EXPECT_EQ(f.Drains, 1);
  EXPECT_EQ(f.Drained, std::vector<uint32_t>{0x0A01B0});
  // The owner closes it, as the main window does with an input that failed.
  f.Controller->FreeAndNilIn(in);
  EXPECT_EQ(f.Backend->OpenInputs(0), 0);
}

TEST(MIDIPorts, ACancelledInputIsNotDrained) {
  TMIDIFixture f;
  auto in = f.Open(0);
  ASSERT_TRUE(f.Backend->Inject(0, {{0x90, 1, 1}}));
  in->Cancel();
  f.Clock.Advance(10);
  in->tmrTimer();
  EXPECT_EQ(f.Drains, 0);
  EXPECT_EQ(in->GetMessageCount(), 1);
}

TEST(MIDIPorts, PutShortSendsTheStatusAndItsDataBytesAndRefusesTheRest) {
  TMIDIFixture f;
  auto out = f.Controller->GetNewMidiOut(1);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->GetId(), 1u);
  ASSERT_TRUE(out->PutShort(0x90, 60, 127));
  EXPECT_EQ(f.Backend->SentShort(1), std::vector<uint32_t>{0x7F3C90});
  struct TCase {
    int status, data1, data2;
    bool sent;
    TBytes bytes;
  } cases[] = {
      {0xB0, 7, 0, true, {0xB0, 7, 0}},
      {0xC3, 5, 0, true, {0xC3, 5}},       // program change: one data byte
      {0xF8, 0, 0, true, {0xF8}},          // timing clock: none
      {0x7F, 0, 0, false, {}},             // not a status
      {0x90, 128, 0, false, {}},           // data 1 above 127 would become a status byte
      {0x90, 60, 200, false, {}},
      {0x90, -1, 0, false, {}},
      {0xF0, 0, 0, false, {}},             // System Exclusive goes through PutLong
      {0x190, 0, 0, false, {}},
  };
  for (const TCase &c : cases) {
    f.Backend->ClearSent();
    EXPECT_EQ(out->PutShort(c.status, c.data1, c.data2), c.sent) << c.status << " " << c.data1 << " " << c.data2;
    const auto sent = f.Backend->Sent(1);
    if (c.sent)
      EXPECT_EQ(sent, std::vector<TBytes>{c.bytes}) << c.status;
    else
      EXPECT_TRUE(sent.empty()) << c.status;
  }
  f.Backend->SetRefuseSend(true);
  EXPECT_FALSE(out->PutShort(0x90, 1, 1));
}

TEST(MIDIPorts, PutLongSendsOneSystemExclusiveMessageOnly) {
  TMIDIFixture f;
  auto out = f.Controller->GetNewMidiOut(0);
  ASSERT_TRUE(out);
  const TBytes modeSwitch{0xF0, 0x47, 0x00, 0x73, 0x60, 0x00, 0x04, 0x41, 0x08, 0x02, 0x01, 0xF7};
  ASSERT_TRUE(out->PutLong(modeSwitch.data(), modeSwitch.size()));
  EXPECT_EQ(f.Backend->Sent(0), std::vector<TBytes>{modeSwitch});
  TBytes longest(65535, 0x01);
  longest.front() = 0xF0;
  longest.back() = 0xF7;
  EXPECT_TRUE(out->PutLong(longest.data(), longest.size()));
  TBytes tooLong(65536, 0x01);
  tooLong.front() = 0xF0;
  tooLong.back() = 0xF7;
  const TBytes refused[] = {{0x90, 60, 127}, {0xF0, 0x47}, {0xF0, 0x90, 0xF7}, {0xF7}, tooLong};
  f.Backend->ClearSent();
  for (const TBytes &b : refused)
    EXPECT_FALSE(out->PutLong(b.data(), b.size())) << b.size();
  EXPECT_FALSE(out->PutLong(nullptr, 4));
  EXPECT_TRUE(f.Backend->Sent(0).empty());
  f.Controller->FreeAndNilOut(out);
  EXPECT_EQ(out, nullptr);
}

TEST(MIDIPorts, MessageTexts) {
  const std::pair<int, const char *> data[] = {{0, "0 (00)"}, {127, "127 (7F)"}, {144, "144 (90)"}};
  for (const auto &[n, text] : data)
    EXPECT_EQ(MidiDataToString(n), QLatin1String(text));
  const std::pair<int, const char *> names[] = {{0xB0, "Control Change channel 1"},
                                                {0xEF, "Pitch Bend channel 16"},
                                                {0x91, "Note On channel 2"},
                                                {0x80, "Note Off channel 1"},
                                                {0xF8, "error"},
                                                {0xF0, "error"}};
  for (const auto &[status, text] : names)
    EXPECT_EQ(MidiEventName(status), QLatin1String(text)) << status;
  EXPECT_EQ(MidiGetMidiMessage(0x7F3C90), 0x90);
  EXPECT_EQ(MidiGetMidiData1(0x7F3C90), 0x3C);
  EXPECT_EQ(MidiGetMidiData2(0x7F3C90), 0x7F);
}

}  // namespace

namespace {

// Peers: on a machine with an ALSA sequencer (for example the snd-seq-dummy module) and alsa-utils,
// aseqdump listening on "Midi Through" shows the bytes our output sends through RtMidi.
TEST(MIDIPortsPeers, AseqdumpSeesTheBytesOfPutShortAndPutLong) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  TAseqdumpThrough peer;
  const QString why = peer.Start();
  if (!why.isEmpty())
    GTEST_SKIP() << why.toStdString();
  ASSERT_TRUE(peer.Out->PutShort(0x90, 60, 127));
  const uint8_t sysex[] = {0xF0, 0x47, 0x00, 0x73, 0xF7};
  ASSERT_TRUE(peer.Out->PutLong(sysex, sizeof sysex));
  const QByteArray seen = peer.ReadUntil("F0 47 00 73 F7");
  EXPECT_TRUE(seen.contains("note 60, velocity 127")) << seen.constData();
  EXPECT_TRUE(seen.contains("F0 47 00 73 F7")) << seen.constData();
}

}  // namespace
