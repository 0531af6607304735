#pragma once
// The main window's two MIDI pairs over the fake MIDI system, for the tests of their drains: the
// targets record what they are asked, both binding sets record the codes they run, and Receive
// delivers one device's messages and drains them as the port's timer would.

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>
#include <vector>

#include "bindings/BindingTargets.h"
#include "bindings/MIDIBackendFake.h"
#include "bindings/MainMIDIPorts.h"
#include "bindings/classAction.h"
#include "bindings/classMMMIDIController.h"
#include "model/DMXPublic.h"
#include "platform/Clock.h"

struct TRecordingBindingTargets final : public IBindingTargets, public IBindingCues {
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

class MainMIDIPortsTest : public ::testing::Test {
protected:
  // A fake MIDI system with inputs "A" and "B" and the given outputs; set 2 shifts to set 1.
  void StartController(const QStringList &outputs) {
    auto backend = std::make_unique<TFakeMIDIBackend>();
    Backend = backend.get();
    Backend->SetInputNames({QStringLiteral("A"), QStringLiteral("B")});
    Backend->SetOutputNames(outputs);
    Controller = std::make_unique<TMMMIDIController>(std::move(backend), &Clock);
    for (TActionsList *set : {&Set1, &Set2})
      set->SetOnExecuteAction([this, set](const QString &code, int32_t value, int32_t, int32_t kind, int32_t) {
        Targets.add(QStringLiteral("set%1 %2 %3 %4").arg(set == &Set1 ? 1 : 2).arg(code).arg(value).arg(kind));
      });
    Set2.SetShiftSet(&Set1);
  }
  void OpenPorts() {
    Ports = std::make_unique<TMainMIDIPorts>(*Controller, Set1, Set2, Targets);
    Ports->openMIDI();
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
  TRecordingBindingTargets Targets;
  std::unique_ptr<TMainMIDIPorts> Ports;
};
