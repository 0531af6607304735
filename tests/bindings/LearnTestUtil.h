/*
 * Messages travel from Receive into the fake backend, through the port's timer routine and the
 * binding sets, and end as text in Fired for action codes or in Targets.Calls for scene changes.
 * Nothing runs by itself: the clock is fake and the timer is called by hand. The device choices
 * and the two inputs are globals shared with the program, so SetUp fills them and TearDown puts
 * them back.
 */
#pragma once
// A fake MIDI system with both device pairs of the main window open over two binding sets, for
// the learn dialogs and binding menus: messages are delivered and drained as the program does.

#include <gtest/gtest.h>

#include <QAbstractButton>

#include "bindings/BindingTargets.h"
#include "bindings/MIDIBackendFake.h"
#include "bindings/MainMIDIPorts.h"
#include "bindings/classAction.h"
#include "bindings/classMMMIDIController.h"
#include "common/ModalDialogs.h"
#include "model/DMXPublic.h"
#include "platform/Clock.h"
#include "ui/language.h"
#include "ui/language1.h"

struct TLearnTargets final : public IBindingTargets {
  QStringList Calls;
  void ChangeStateExternal(int32_t page, int32_t index) override {
    Calls << QStringLiteral("scene %1 %2").arg(page).arg(index);
  }
  // With no cues and empty bodies below, only scene changes leave a trace here.
  IBindingCues *Cues() override { return nullptr; }
  void ActivatePlayback(int32_t, int32_t, int32_t, bool) override {}
  void FreeFormExternalDMX(int32_t, int32_t, int32_t) override {}
  void FreeFormExternalMIDI(int32_t, int32_t, int32_t, int32_t) override {}
  void FreeFormExternalMidiIsPressed(int32_t, int32_t, int32_t, bool) override {}
};

class LearnFixture : public ::testing::Test {
protected:
  void SetUp() override {
    wpLanguage = QStringLiteral("en");
    pConfigLanguage();
    ActionInitializeTables();
    MidiInitializeFeedbackTable();
    auto backend = std::make_unique<TFakeMIDIBackend>();
    // The pointer is taken before the move, as the controller then owns the backend; it is valid
    // only while Controller lives.
    Backend = backend.get();
    Backend->SetInputNames({QStringLiteral("A"), QStringLiteral("B")});
    Backend->SetOutputNames({QStringLiteral("A"), QStringLiteral("B")});
    Controller = std::make_unique<TMMMIDIController>(std::move(backend), &Clock);
    // The three sets write to one list without naming themselves: code DB03 with value 77 becomes
    // "DB03 77" whichever set ran it.
    for (TActionsList *set : {&Set1, &Set2, &DMX})
      set->SetOnExecuteAction([this](const QString &code, int32_t value, int32_t, int32_t, int32_t) {
        Fired << QStringLiteral("%1 %2").arg(code).arg(value);
      });
    Set2.SetShiftSet(&Set1);
    // Device numbers count from 1, so 1 is "A" and 2 is "B"; 0 stands for no device.
    wpMIDIInput1 = 1;
    wpMIDIInput2 = 2;
    wpMIDIOutput1 = 1;
    wpMIDIOutput2 = 2;
    Ports = std::make_unique<TMainMIDIPorts>(*Controller, Set1, Set2, Targets);
    Ports->openMIDI();
  }
  void TearDown() override {
    // The ports hold references to the controller, the sets and the targets, so they go first.
    Ports.reset();
    wpMIDIInput1 = wpMIDIInput2 = wpMIDIOutput1 = wpMIDIOutput2 = 0;
    wCanSendMIDIFeedback = true;
  }
  // Delivers and drains messages of device 1 or 2.
  void Receive(int device, const std::vector<TFakeMIDIBackend::TBytes> &messages) {
    // Device 1 is index 0 at the backend. A failed assertion here leaves only Receive, not the
    // calling test.
    ASSERT_TRUE(Backend->Inject(static_cast<uint32_t>(device - 1), messages));
    Clock.Advance(MIDI_DRAIN_DELAY_MS);
    (device == 1 ? MIDIinput1 : MIDIinput2)->tmrTimer();
  }

  TFakeMIDIBackend *Backend = nullptr;
  TFakeClock Clock;
  std::unique_ptr<TMMMIDIController> Controller;
  TActionsList Set1, Set2, DMX;
  TLearnTargets Targets;
  QStringList Fired;
  std::unique_ptr<TMainMIDIPorts> Ports;
};
