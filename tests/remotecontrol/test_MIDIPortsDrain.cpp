// The main window's MIDI pairs over the fake MIDI system: one drain's batch (control changes
// merge, every other message keeps its place), Note On with velocity 0, active sensing, the learn
// window, MIDI thru, start texts per output, and no MIDI system at all.
#include <gtest/gtest.h>

#include "bindings/MIDILearn.h"
#include "bindings/MainMIDIPortsTestUtil.h"

namespace {

// A learn window that learns from one device.
struct TLearnWindow final : public IMIDILearnWindow {
  int32_t Device = 1;
  QStringList Seen;
  bool ReceiveMIDIMessage(int32_t senderId, int status, int data1, int data2) override {
    if (!MIDILearnAccepts(Device, false, senderId, status))
      return false;
    Seen << QStringLiteral("%1 %2 %3").arg(status).arg(data1).arg(data2);
    return true;
  }
};

// The bindings hand the dispatcher the controller's value doubled onto 0..255 (127 gives 255).
class MIDIPortsDrain : public MainMIDIPortsTest {
protected:
  void SetUp() override {
    StartController({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    for (TActionsList *set : {&Set1, &Set2}) {
      set->EditActionCode(QStringLiteral("CB01"), 0x90, 36, 0, 0, false, false);
      set->EditActionCode(QStringLiteral("MD01"), 0xB0, 7, 0, 0, false, false);
    }
    wpMIDIInput1 = 1;
    wpMIDIInput2 = 2;
    wpMIDIOutput1 = 1;
    wpMIDIOutput2 = 2;
    wpMIDIThru1 = true;
    OpenPorts();
  }
  void TearDown() override {
    Ports.reset();
    windowMIDI = nullptr;
    wpMIDIInput1 = wpMIDIInput2 = wpMIDIOutput1 = wpMIDIOutput2 = 0;
    wpMIDINoteOnWithZero1 = wpMIDINoteOnWithZero2 = false;
    wpMIDIThru1 = wpMIDIThru2 = false;
    wpMIDIExecOnStart1.clear();
    wpMIDIExecOnStart2.clear();
  }
};

TEST_F(MIDIPortsDrain, OneDrainsBatch) {
  struct Case {
    const char *what;
    bool noteOnWithZero;
    std::vector<TFakeMIDIBackend::TBytes> messages;
    QStringList runs;
    size_t thru;  // messages echoed to output 1
  };
  std::vector<TFakeMIDIBackend::TBytes> fader;
  for (int v = 1; v <= 40; ++v)
    fader.push_back({0xB0, 7, uint8_t(v * 3)});
  const Case cases[] = {
      {"note on, off, on run three times in order", false,
       {{0x90, 36, 127}, {0x80, 36, 0}, {0x90, 36, 127}},
       {"set1 CB01 255 1", "set1 CB01 0 0", "set1 CB01 255 1"}, 3},
      {"a note on with velocity 0 and the setting off stays a note on", false, {{0x90, 36, 0}}, {"set1 CB01 0 1"}, 1},
      {"a note on with velocity 0 and the setting on is a note off", true, {{0x90, 36, 0}}, {"set1 CB01 0 0"}, 1},
      {"40 control changes of one fader run once with the last value", false, fader, {"set1 MD01 240 3"}, 1},
      {"control changes merge in place, notes keep their order", false,
       {{0xB0, 7, 10}, {0x90, 36, 127}, {0xB0, 7, 20}, {0x90, 36, 127}},
       {"set1 MD01 40 3", "set1 CB01 255 1", "set1 CB01 255 1"}, 3},
      {"active sensing and reset reach neither bindings nor thru", false, {{0xFE}, {0xFF}}, {}, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Targets.Calls.clear();
    Backend->ClearSent();
    wpMIDINoteOnWithZero1 = c.noteOnWithZero;
    Receive(0, c.messages);
    EXPECT_EQ(Targets.Calls, c.runs);
    EXPECT_EQ(Backend->SentShort(0).size(), c.thru);
  }
}

TEST_F(MIDIPortsDrain, LearnWindowTakesOnlyItsDeviceAndThruStillEchoes) {
  TLearnWindow learn;
  windowMIDI = &learn;
  Receive(0, {{0x90, 36, 127}});
  Receive(1, {{0x90, 36, 127}});
  EXPECT_EQ(learn.Seen, QStringList{QStringLiteral("144 36 127")});
  EXPECT_EQ(Targets.Calls, QStringList{QStringLiteral("set2 CB01 255 1")});
  EXPECT_EQ(Backend->SentShort(0), std::vector<uint32_t>{0x90u | 36u << 8 | 127u << 16});
}

// The start texts and the mode switch are the controller drivers' (their own tests); the ports
// only keep the output settings within the devices there are.
TEST_F(MIDIPortsDrain, AnOutputBeyondTheDevicesOpensNothing) {
  // An output index beyond the three devices becomes 0 and opens nothing.
  wpMIDIOutput2 = 5;
  Ports->openMIDI();
  EXPECT_EQ(wpMIDIOutput2, 0);
  EXPECT_FALSE(MIDIOutput2);
}

TEST(MIDIPortsNoDevice, EmptyListsOpenNothingAndNeverFail) {
  TFakeClock clock;
  TMMMIDIController controller(std::make_unique<TFakeMIDIBackend>(), &clock);
  TActionsList set1, set2;
  TRecordingBindingTargets targets;
  wpMIDIInput1 = wpMIDIOutput1 = wpMIDIInput2 = wpMIDIOutput2 = 1;
  TMainMIDIPorts ports(controller, set1, set2, targets);
  ports.openMIDI();
  EXPECT_TRUE(controller.StringListMidiIn().isEmpty());
  EXPECT_TRUE(controller.StringListMidiOut().isEmpty());
  EXPECT_FALSE(MIDIinput1 || MIDIinput2 || MIDIOutput1 || MIDIOutput2);
  EXPECT_EQ(wpMIDIInput1 + wpMIDIOutput1 + wpMIDIInput2 + wpMIDIOutput2, 0);
}

}  // namespace
