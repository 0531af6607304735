// The main window's two MIDI pairs over a fake MIDI system: which device feeds which set, Note On
// with velocity 0, free-form controls of either device, and the settings beyond the device lists.
#include <gtest/gtest.h>

#include "bindings/BindingTargets.h"
#include "bindings/MIDIBackendFake.h"
#include "bindings/MainMIDIPorts.h"
#include "bindings/classAction.h"
#include "bindings/classMMMIDIController.h"
#include "model/DMXPublic.h"
#include "platform/Clock.h"

namespace {

struct TRecordingTargets final : public IBindingTargets, public IBindingCues {
  QStringList Calls;
  void add(const QString &s) { Calls << s; }
  void ChangeStateExternal(int32_t page, int32_t index) override { add(QStringLiteral("scene %1 %2").arg(page).arg(index)); }
  IBindingCues *Cues() override { return this; }
  void ActivatePlayback(int32_t page, int32_t index, int32_t level, bool) override {
    add(QStringLiteral("playback %1 %2 %3").arg(page).arg(index).arg(level));
  }
  void FreeFormExternalDMX(int32_t, int32_t, int32_t) override {}
  void FreeFormExternalMIDI(int32_t device, int32_t panel, int32_t tag, int32_t value) override {
    add(QStringLiteral("freeform %1 %2 %3 value %4").arg(device).arg(panel).arg(tag).arg(value));
  }
  void FreeFormExternalMidiIsPressed(int32_t device, int32_t panel, int32_t tag, bool pressed) override {
    add(QStringLiteral("freeform %1 %2 %3 %4").arg(device).arg(panel).arg(tag).arg(pressed ? "down" : "up"));
  }
  void ActivateByValue(int32_t, int32_t) override {}
  void DeActivateByValue(int32_t, int32_t) override {}
  void Activate(int32_t page, int32_t index) override { add(QStringLiteral("cue on %1 %2").arg(page).arg(index)); }
  void DeActivateWithTest(int32_t page, int32_t index) override {
    add(QStringLiteral("cue off %1 %2").arg(page).arg(index));
  }
  void MidiIsPressed(int32_t page, int32_t index, bool pressed) override {
    add(QStringLiteral("cue %1 %2 %3").arg(pressed ? "down" : "up").arg(page).arg(index));
  }
};

class MainMIDIPorts : public ::testing::Test {
protected:
  void SetUp() override {
    auto backend = std::make_unique<TFakeMIDIBackend>();
    Backend = backend.get();
    Backend->SetInputNames({QStringLiteral("A"), QStringLiteral("B")});
    Backend->SetOutputNames({QStringLiteral("A"), QStringLiteral("B")});
    Controller = std::make_unique<TMMMIDIController>(std::move(backend), &Clock);
    for (TActionsList *set : {&Set1, &Set2})
      set->SetOnExecuteAction([this, set](const QString &code, int32_t value, int32_t, int32_t kind, int32_t) {
        Targets.add(QStringLiteral("set%1 %2 %3 %4").arg(set == &Set1 ? 1 : 2).arg(code).arg(value).arg(kind));
      });
    Set2.SetShiftSet(&Set1);
    wpMIDIInput1 = 1;
    wpMIDIInput2 = 2;
    wpMIDIOutput1 = 0;
    wpMIDIOutput2 = 0;
    wpMIDINoteOnWithZero1 = true;
    wpMIDINoteOnWithZero2 = false;
    Ports = std::make_unique<TMainMIDIPorts>(*Controller, Set1, Set2, Targets);
    Ports->openMIDI();
  }
  void TearDown() override {
    Ports.reset();
    wpMIDIInput1 = wpMIDIInput2 = 0;
    wpMIDINoteOnWithZero1 = wpMIDINoteOnWithZero2 = false;
  }
  // Delivers and drains one device's messages.
  void Receive(uint32_t device, const std::vector<TFakeMIDIBackend::TBytes> &messages) {
    ASSERT_TRUE(Backend->Inject(device, messages));
    Clock.Advance(MIDI_DRAIN_DELAY_MS);
    (device == 0 ? MIDIinput1 : MIDIinput2)->tmrTimer();
  }

  TFakeMIDIBackend *Backend = nullptr;
  TFakeClock Clock;
  std::unique_ptr<TMMMIDIController> Controller;
  TActionsList Set1, Set2;
  TRecordingTargets Targets;
  std::unique_ptr<TMainMIDIPorts> Ports;
};

TEST_F(MainMIDIPorts, EachDeviceRunsItsOwnSetAndANoteOnWithZeroIsANoteOffWhereAsked) {
  ASSERT_TRUE(MIDIinput1 && MIDIinput2);
  for (TActionsList *set : {&Set1, &Set2}) {
    set->EditActionCode(QStringLiteral("CB01"), 0x90, 36, 0, 0, false, false);
    set->ActionMIDIDMXList().EditAction(0, 5, false, amdExtraFunctionCueMIDI, 0x90, 36, 0, false);
  }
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
  EXPECT_EQ(Backend->OpenInputs(0) + Backend->OpenInputs(1), 0);
}

}  // namespace
