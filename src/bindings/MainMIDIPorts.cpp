#include "bindings/MainMIDIPorts.h"

#include <QLoggingCategory>
#include <algorithm>

#include "bindings/BindingTargets.h"
#include "bindings/MIDILearn.h"
#include "bindings/classAction.h"
#include "bindings/classMMMIDIController.h"
#include "model/DMXPublic.h"

Q_LOGGING_CATEGORY(lcMainMIDI, "veltrano.midi.ports")

TMainMIDIPorts::TMainMIDIPorts(TMMMIDIController &controller, TActionsList &set1, TActionsList &set2,
                               IBindingTargets &targets)
    : FController(controller), FSet1(set1), FSet2(set2), FTargets(targets) {}

TMainMIDIPorts::~TMainMIDIPorts() { closeMIDI(); }

void TMainMIDIPorts::closeMIDI() {
  FController.FreeAndNilIn(MIDIinput1);
  FController.FreeAndNilIn(MIDIinput2);
  FController.FreeAndNilOut(MIDIOutput1);
  FController.FreeAndNilOut(MIDIOutput2);
}

void TMainMIDIPorts::openMIDI() {
  closeMIDI();
  FController.Refresh();
  const auto openOutput = [this](int32_t &setting, std::unique_ptr<TMMMIDIOut> &port) {
    const int32_t count = static_cast<int32_t>(FController.StringListMidiOut().size());
    if (setting > count || setting < 0)
      setting = 0;
    if (count > 0 && setting > 0)
      port = FController.GetNewMidiOut(static_cast<uint32_t>(setting - 1));
  };
  const auto openInput = [this](int32_t &setting, std::unique_ptr<TMMMIDIIn> &port) {
    const int32_t count = static_cast<int32_t>(FController.StringListMidiIn().size());
    if (setting > count || setting < 0)
      setting = 0;
    if (count > 0 && setting > 0)
      port = FController.GetNewMidiIn(static_cast<uint32_t>(setting - 1),
                                      [this](TMMMIDIIn *sender) { MIDIInputMidiInput(sender); });
  };
  openOutput(wpMIDIOutput1, MIDIOutput1);
  openInput(wpMIDIInput1, MIDIinput1);
  openOutput(wpMIDIOutput2, MIDIOutput2);
  openInput(wpMIDIInput2, MIDIinput2);
  qCInfo(lcMainMIDI) << "MIDI devices:" << FController.StringListMidiIn().size() << "in,"
                     << FController.StringListMidiOut().size() << "out; open:" << bool(MIDIinput1) << bool(MIDIOutput1)
                     << bool(MIDIinput2) << bool(MIDIOutput2);
}

void TMainMIDIPorts::MIDIInputMidiInput(TMMMIDIIn *sender) {
  if (!sender)
    return;
  const int device = sender == MIDIinput1.get() ? 1 : sender == MIDIinput2.get() ? 2 : 0;
  if (device == 0)
    return;
  TActionsList &set = device == 1 ? FSet1 : FSet2;
  FBatch.clear();
  uint8_t status, data1, data2;
  while (sender->GetMessageCount() > 0 && sender->GetMidiEvent(status, data1, data2)) {
    if (status == 0xFE || status == 0xFF)
      continue;
    // A fader sending many values within one drain runs once, with its last value. Only control
    // changes merge: a note pressed, released and pressed again within one drain runs three
    // times, in order, so no press turns into a release.
    const bool controlChange = (status & 0xF0) == 0xB0;
    auto same = controlChange ? std::find_if(FBatch.begin(), FBatch.end(),
                                             [&](const TMessage &m) { return m.status == status && m.data1 == data1; })
                              : FBatch.end();
    if (same != FBatch.end())
      same->data2 = data2;
    else
      FBatch.push_back({status, data1, data2});
  }
  const bool failed = sender->Failed();
  // The messages run from a copy: a command may reopen the ports and drain again meanwhile.
  const std::vector<TMessage> batch = FBatch;
  for (const TMessage &m : batch)
    runMessage(device, set, m);
  if (!batch.empty() && OnDrained)
    OnDrained();
  if (failed) {
    qCWarning(lcMainMIDI) << "MIDI input" << device << "went away; it stays closed until MIDI is reconnected";
    std::unique_ptr<TMMMIDIIn> &port = device == 1 ? MIDIinput1 : MIDIinput2;
    if (port.get() == sender)
      FController.FreeAndNilIn(port);
  }
}

void TMainMIDIPorts::runMessage(int device, TActionsList &set, TMessage m) {
  int status = m.status;
  const bool noteOnAsOff = device == 1 ? wpMIDINoteOnWithZero1 : wpMIDINoteOnWithZero2;
  if (status >= 0x90 && status <= 0x9F && m.data2 == 0 && noteOnAsOff)
    status -= 16;
  int value = m.data2;
  set.ProcessEncoders(status, m.data1, value, FSet1.ShiftActive());
  const int kind = (status - 128) / 16;
  bool canSendFeedback = true;
  // While a learn dialog is open, the messages of its device teach it and run nothing; the other
  // device's messages run as usual. Thru and the feedback restart follow either way.
  if (!(windowMIDI && windowMIDI->ReceiveMIDIMessage(device, status, m.data1, value)))
    runBindings(device, set, status, m.data1, value, kind, canSendFeedback);
  // MIDI thru: the message as received (after the Note Off turn) to the device's own output.
  const bool thru = device == 1 ? wpMIDIThru1 : wpMIDIThru2;
  TMMMIDIOut *out = device == 1 ? MIDIOutput1.get() : MIDIOutput2.get();
  if (thru && out)
    out->PutShort(status, m.data1, m.data2);
  if (canSendFeedback && OnFeedbackRestart)
    OnFeedbackRestart(device);
}

void TMainMIDIPorts::runBindings(int device, TActionsList &set, int status, int data1, int value, int kind,
                                 bool &canSendFeedback) {
  set.ProcessMIDI(status, data1, value, kind, canSendFeedback);

  // Free-form controls are bound in set 1, without shift, for either device.
  FFound.clear();
  FSet1.ActionMIDIDMXList().GetMIDIActionsWithNoteTest(status, data1, value, false, FFound);
  for (const TActionMIDIDMX *e : FFound) {
    if (e->ActionType != amdFreeFormMIDI || e->Page >= 8)
      continue;
    const int32_t panel = static_cast<int32_t>(e->Page), tag = static_cast<int32_t>(e->Index);
    if (kind > 1)
      FTargets.FreeFormExternalMIDI(device, panel, tag, value & 0xFF);
    else
      FTargets.FreeFormExternalMidiIsPressed(device, panel, tag, kind == 1);
  }
  // Scenes, cues and playback scenes of the device's own set, with the MIDI shift.
  FFound.clear();
  set.ActionMIDIDMXList().GetMIDIActionsWithNoteTest(status, data1, value, FSet1.ShiftActive(), FFound);
  const std::vector<const TActionMIDIDMX *> found = FFound;
  for (const TActionMIDIDMX *e : found) {
    const int32_t page = static_cast<int32_t>(e->Page), index = static_cast<int32_t>(e->Index);
    const int level = e->UseData2 ? 255 : value;
    switch (e->ActionType) {
    case amdSceneMainMIDI:
      FTargets.ChangeStateExternal(page, index);
      break;
    case amdExtraFunctionCueMIDI:
      if (IBindingCues *cues = FTargets.Cues()) {
        if (kind > 1) {
          if (level < 127)
            cues->DeActivateWithTest(page, index);
          else
            cues->Activate(page, index);
        } else {
          cues->MidiIsPressed(page, index, kind == 1);
        }
      }
      break;
    case amdScenePlaybackMIDI:
      FTargets.ActivatePlayback(page, index, value, true);
      break;
    default:
      break;
    }
  }
}
