// The main window's MIDI drain in bounded passes: a flood is read 512 messages at a time and the
// rest waits for the next pass of the event loop, in order; within a pass, a message bound only
// to scenes that repeats with nothing of its note or controller in between runs once, at its
// last place, and everything else runs as often as it came.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <functional>

#include "bindings/MainMIDIPortsTestUtil.h"
#include "common/WaitUntil.h"

namespace {

using TBytes = TFakeMIDIBackend::TBytes;

class MIDIPortsPasses : public MainMIDIPortsTest {
protected:
  void SetUp() override {
    StartController({QStringLiteral("A")});
    // Notes 36 and 37 select scenes A (0, 0) and B (0, 1); note 38 the first scene of the page
    // by code; note 40 toggles blackout; note 41 presses cue 2.
    Set1.ActionMIDIDMXList().EditAction(0, 0, false, amdSceneMainMIDI, 0x90, 36, 0, false);
    Set1.ActionMIDIDMXList().EditAction(0, 1, false, amdSceneMainMIDI, 0x90, 37, 0, false);
    Set1.EditActionCode(QStringLiteral("MX01"), 0x90, 38, 0, 0, false, false);
    Set1.EditActionCode(QStringLiteral("DB03"), 0x90, 40, 0, 0, false, false);
    Set1.ActionMIDIDMXList().EditAction(0, 2, false, amdExtraFunctionCueMIDI, 0x90, 41, 0, false);
    wpMIDIInput1 = 1;
    OpenPorts();
  }
  void TearDown() override {
    Ports.reset();
    wpMIDIInput1 = 0;
  }
  // Delivers the messages, runs the drain's first pass as the port's timer does, then the event
  // loop until nothing waits; the number of passes it took.
  int64_t ReceiveAll(const std::vector<TBytes> &messages) {
    Targets.Calls.clear();
    const int64_t before = Ports->DrainPasses();
    EXPECT_TRUE(Backend->Inject(0, messages));
    Clock.Advance(MIDI_DRAIN_DELAY_MS);
    MIDIinput1->tmrTimer();
    WaitUntil([&] { return Ports->PendingMessages(1) == 0 && MIDIinput1->GetMessageCount() == 0; },
              std::chrono::seconds(30), "the drain's passes to run every message", TWaitBy::RunningEvents);
    EXPECT_EQ(Ports->PendingMessages(1), 0);
    EXPECT_EQ(MIDIinput1->GetMessageCount(), 0);
    return Ports->DrainPasses() - before;
  }
};

TBytes On(int note) { return {0x90, uint8_t(note), 127}; }
TBytes Off(int note) { return {0x80, uint8_t(note), 0}; }

TEST_F(MIDIPortsPasses, RepeatsBoundOnlyToScenesRunOnceAtTheirLastPlace) {
  const QString a = QStringLiteral("scene 0 0"), b = QStringLiteral("scene 0 1");
  const QString mx01 = QStringLiteral("set1 MX01 255 1"), db03 = QStringLiteral("set1 DB03 255 1");
  struct Case {
    const char *what;
    std::vector<TBytes> messages;
    QStringList runs;
  };
  const Case cases[] = {
      {"one scene pressed three times", {On(36), On(36), On(36)}, {a}},
      {"two scenes alternating end on the last one", {On(36), On(37), On(36), On(37), On(36)}, {b, a}},
      {"a scene code repeats like a scene target", {On(38), On(36), On(38)}, {a, mx01}},
      {"on, off, on of one key runs both presses", {On(36), Off(36), On(36)}, {a, a}},
      {"another velocity is another message", {On(36), {0x90, 36, 100}, On(36)}, {a, a, a}},
      {"a message bound to something else stands between repeats", {On(36), On(40), On(36)}, {a, db03, a}},
      {"a cue stands between repeats too", {On(36), On(41), On(36)}, {a, QStringLiteral("cue down 0 2"), a}},
      {"an unbound note in between changes nothing", {On(36), On(50), On(36)}, {a}},
      {"toggles are never merged", {On(40), On(40), On(40)}, {db03, db03, db03}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // One pass reads them all; it runs them in one too, unless the computer held it past the
    // pass's time (the merges are made as the pass reads, so what runs is the same).
    const int64_t passes = ReceiveAll(c.messages);
    if (passes != 1)
      EXPECT_GE(Ports->LongestPass(), TMainMIDIPorts::DRAIN_PASS_TIME) << passes << " passes";
    EXPECT_EQ(Targets.Calls, c.runs);
  }
}

TEST_F(MIDIPortsPasses, AFloodIsReadInBoundedPassesInOrder) {
  struct Case {
    const char *what;
    int count;
    std::function<TBytes(int)> message;
    std::function<void(const QStringList &)> check;
  };
  const Case cases[] = {
      {"10,000 scene notes end on the last scene with a few recalls per pass", 10000,
       [](int i) { return On(36 + i % 2); },
       [](const QStringList &runs) {
         ASSERT_FALSE(runs.isEmpty());
         EXPECT_EQ(runs.last(), QStringLiteral("scene 0 1"));
         EXPECT_LE(runs.size(), 2 * (10000 / TMainMIDIPorts::DRAIN_PASS_MESSAGES + 1));
       }},
      {"2,001 blackout toggles all run", 2001, [](int) { return On(40); },
       [](const QStringList &runs) { EXPECT_EQ(runs.size(), 2001); }},
      {"81,920 unbound notes, on and off", MIDI_BUFFER_SIZE, [](int i) { return i % 2 ? Off(60) : On(60); },
       [](const QStringList &runs) { EXPECT_TRUE(runs.isEmpty()); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<TBytes> messages;
    for (int i = 0; i < c.count; ++i)
      messages.push_back(c.message(i));
    // The first pass reads one pass's worth; the rest waits in the ring for the next ones.
    Targets.Calls.clear();
    ASSERT_TRUE(Backend->Inject(0, messages));
    Clock.Advance(MIDI_DRAIN_DELAY_MS);
    MIDIinput1->tmrTimer();
    EXPECT_GE(MIDIinput1->GetMessageCount(), c.count - TMainMIDIPorts::DRAIN_PASS_MESSAGES);
    const QStringList first = Targets.Calls;
    const int64_t passes = ReceiveAll({});
    EXPECT_GE(passes, c.count / TMainMIDIPorts::DRAIN_PASS_MESSAGES - 1);
    c.check(first + Targets.Calls);
  }
}

TEST_F(MIDIPortsPasses, ADeviceThatVanishesDuringAFloodRunsWhatItSentThenCloses) {
  std::vector<TBytes> messages;
  for (int i = 0; i < 3000; ++i)
    messages.push_back(On(40));
  ASSERT_TRUE(Backend->Inject(0, messages));
  Backend->Vanish(0);
  Clock.Advance(MIDI_DRAIN_DELAY_MS);
  MIDIinput1->tmrTimer();
  WaitUntil([&] { return !MIDIinput1; }, std::chrono::seconds(30), "the vanished device's input to close",
            TWaitBy::RunningEvents);
  EXPECT_FALSE(MIDIinput1);
  EXPECT_EQ(Targets.Calls.size(), 3000);
  EXPECT_EQ(Ports->PendingMessages(1), 0);
}

}  // namespace
