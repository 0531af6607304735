// The main window's two MIDI pairs over a fake MIDI system: which device feeds which set, Note On
// with velocity 0, free-form controls of either device, and the settings beyond the device lists.
#include <gtest/gtest.h>

#include "bindings/MainMIDIPortsTestUtil.h"

namespace {

// Sends raw three-byte messages through a fake system of two devices, A and B, and compares the
// calls the targets record with the expected texts, in order. The settings count devices from 1
// and use 0 for none, while Receive counts from 0, so Receive(0, ...) reaches input 1 and with it
// set 1. The settings must be in place before OpenPorts, and TearDown drops the ports before it
// zeroes the settings, which would otherwise outlast the test.
class MainMIDIPorts : public MainMIDIPortsTest {
protected:
  void SetUp() override {
    StartController({QStringLiteral("A"), QStringLiteral("B")});
    wpMIDIInput1 = 1;
    wpMIDIInput2 = 2;
    wpMIDIOutput1 = 0;
    wpMIDIOutput2 = 0;
    wpMIDINoteOnWithZero1 = true;
    wpMIDINoteOnWithZero2 = false;
    OpenPorts();
  }
  void TearDown() override {
    Ports.reset();
    wpMIDIInput1 = wpMIDIInput2 = 0;
    wpMIDINoteOnWithZero1 = wpMIDINoteOnWithZero2 = false;
  }
};

TEST_F(MainMIDIPorts, EachDeviceRunsItsOwnSetAndANoteOnWithZeroIsANoteOffWhereAsked) {
  ASSERT_TRUE(MIDIinput1 && MIDIinput2);
  for (TActionsList *set : {&Set1, &Set2}) {
    set->EditActionCode(QStringLiteral("CB01"), 0x90, 36, 0, 0, false, false);
    set->ActionMIDIDMXList().EditAction(0, 5, false, amdExtraFunctionCueMIDI, 0x90, 36, 0, false);
  }
  // Both devices get the same bytes, but the zero-velocity setting is on for input 1 alone. The
  // last number of a set's call is the message kind, (status - 128) / 16: 0 for a Note Off, 1 for
  // a Note On.
  Receive(0, {{0x90, 36, 0}});
  EXPECT_EQ(Targets.Calls, (QStringList{QStringLiteral("set1 CB01 0 0"), QStringLiteral("cue up 0 5")}));
  Targets.Calls.clear();
  Receive(1, {{0x90, 36, 0}});
  EXPECT_EQ(Targets.Calls, (QStringList{QStringLiteral("set2 CB01 0 1"), QStringLiteral("cue down 0 5")}));
}

TEST_F(MainMIDIPorts, TargetsOfEveryKind) {
  Set1.ActionMIDIDMXList().EditAction(1, 2, false, amdSceneMainMIDI, 0x90, 10, 0, false);
  Set1.ActionMIDIDMXList().EditAction(3, 4, false, amdScenePlaybackMIDI, 0xB0, 20, 0, false);
  Set1.ActionMIDIDMXList().EditAction(0, 7, false, amdExtraFunctionCueMIDI, 0xB0, 21, 0, false);
  Set1.ActionMIDIDMXList().EditAction(2, 9, false, amdFreeFormMIDI, 0xB0, 22, 0, false);
  Set1.ActionMIDIDMXList().EditAction(8, 9, false, amdFreeFormMIDI, 0xB0, 23, 0, false);  // no panel 8
  // Six messages give four calls: the two values of controller 21 make one cue off between them,
  // and controller 23 points at a panel that does not exist.
  Receive(0, {{0x90, 10, 1}, {0xB0, 20, 100}, {0xB0, 21, 127}, {0xB0, 21, 126}, {0xB0, 22, 64}, {0xB0, 23, 1}});
  EXPECT_EQ(Targets.Calls, (QStringList{QStringLiteral("scene 1 2"), QStringLiteral("playback 3 4 100"),
                                        QStringLiteral("cue off 0 7"), QStringLiteral("freeform 1 2 9 value 64")}));
  // Free-form controls are bound in set 1 for either device; the panel decides by its device.
  Targets.Calls.clear();
  Receive(1, {{0xB0, 22, 5}});
  EXPECT_EQ(Targets.Calls, QStringList{QStringLiteral("freeform 2 2 9 value 5")});
}

TEST_F(MainMIDIPorts, SettingsBeyondTheDeviceListsOpenNothingAndBecomeZero) {
  wpMIDIInput1 = 3;
  wpMIDIOutput1 = 5;
  wpMIDIInput2 = 0;
  wpMIDIOutput2 = 2;
  Ports->openMIDI();
  EXPECT_FALSE(MIDIinput1);
  EXPECT_FALSE(MIDIOutput1);
  EXPECT_FALSE(MIDIinput2);
  ASSERT_TRUE(MIDIOutput2);
  EXPECT_EQ(MIDIOutput2->GetId(), 1u);
  EXPECT_EQ(wpMIDIInput1, 0);
  EXPECT_EQ(wpMIDIOutput1, 0);
  Ports->closeMIDI();
  EXPECT_FALSE(MIDIOutput2);
  // SetUp had opened both inputs, so the zero sum also shows that reopening and closing left
  // neither behind.
  EXPECT_EQ(Backend->OpenInputs(0) + Backend->OpenInputs(1), 0);
}

}  // namespace
