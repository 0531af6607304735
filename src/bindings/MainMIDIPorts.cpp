/*
 * Drains the two MIDI inputs in bounded passes and turns their messages into commands, target
 * calls, thru output and feedback restarts. An input's callback or the zero-interval timer leads
 * to drainPass, which lets collect read and merge waiting messages into the device's batch and
 * hands them to runMessage one by one. runMessage offers a message to an open learn dialog and
 * otherwise calls runBindings. Both devices share the timer, the scratch list FFound and set 1's
 * shift flag, and a command that runs an event loop can re-enter this code.
 */
#include "bindings/MainMIDIPorts.h"

#include <QLoggingCategory>
#include <algorithm>

#include "bindings/BindingTargets.h"
#include "bindings/MIDILearn.h"
#include "bindings/classAction.h"
#include "bindings/classMMMIDIController.h"
#include "model/DMXPublic.h"

Q_LOGGING_CATEGORY(lcMainMIDI, "veltrano.midi.ports")

namespace {

// Keys of the merging: one per channel-message kind (Note Off and Note On share the note's),
// channel and data 1.
constexpr int kKeyCount = 8 * 16 * 128;
// The masks keep the result within 0..kKeyCount - 1 for whatever bytes arrive. Note 60 with status
// 0x83 has family 0, raised to 1: (1 * 16 + 3) * 128 + 60 = 2492, the same key as with status
// 0x93.
int keyOf(int status, int data1) {
  int family = (status >> 4) & 7;
  if (family == 0)
    family = 1;  // a Note Off belongs to its note
  return (family * 16 + (status & 0x0F)) * 128 + (data1 & 0x7F);
}

// Action codes that select one scene whatever was selected before: the same code and value
// twice select it once.
bool isSceneCode(const QString &code) {
  if (code == QLatin1String("MF04") || code == QLatin1String("MF06"))
    return true;
  return code.size() == 4 && code[0] == u'M' && (code[1] == u'X' || code[1] == u'Y') && code[2].isDigit() &&
         code[3].isDigit();
}

}  // namespace

TMainMIDIPorts::TMainMIDIPorts(TMMMIDIController &controller, TActionsList &set1, TActionsList &set2,
                               IBindingTargets &targets)
    : FController(controller), FSet1(set1), FSet2(set2), FTargets(targets), FLastOfKey(kKeyCount, -1) {
  FNextPass.setSingleShot(true);
  FNextPass.setInterval(0);
  QObject::connect(&FNextPass, &QTimer::timeout, [this] {
    for (int device = 1; device <= 2; ++device) {
      // One timer serves both devices, so each is checked for work of its own. A failed input
      // counts as work even with nothing waiting, because the end of a pass is where it gets
      // closed.
      const TPending &p = FPending[static_cast<size_t>(device - 1)];
      TMMMIDIIn *input = device == 1 ? MIDIinput1.get() : MIDIinput2.get();
      if (p.next < p.batch.size() || (input && (input->GetMessageCount() > 0 || input->Failed())))
        drainPass(device);
    }
  });
}

TMainMIDIPorts::~TMainMIDIPorts() { closeMIDI(); }

// FPending is left as it is: messages already read from an input can still run in a later pass
// after its port is gone.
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
    // setting is a reference to the stored setting, so the correction to 0 stays there. With two
    // devices, 3 becomes 0 and opens nothing, while 2 opens the device at index 1.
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
  if (device != 0)
    drainPass(device);
}

int TMainMIDIPorts::PendingMessages(int device) const {
  if (device < 1 || device > 2)
    return 0;
  const TPending &p = FPending[static_cast<size_t>(device - 1)];
  return static_cast<int>(std::count_if(p.batch.begin() + static_cast<std::ptrdiff_t>(std::min(p.next, p.batch.size())),
                                        p.batch.end(), [](const TMessage &m) { return !m.dropped; }));
}

void TMainMIDIPorts::drainPass(int device) {
  TPending &p = FPending[static_cast<size_t>(device - 1)];
  // collect clears and refills the batch that the loop below walks by index, so a nested call for
  // the same device must not get past here. The other device has its own flag and can still drain.
  if (p.running) {
    // A command of this device's pass runs an event loop: the pass goes on when it returns.
    FNextPass.start();
    return;
  }
  TMMMIDIIn *input = device == 1 ? MIDIinput1.get() : MIDIinput2.get();
  if (p.next >= p.batch.size()) {
    p.batch.clear();
    p.next = 0;
    if (input)
      collect(device, *input, p);
  }
  ++FDrainPasses;
  TActionsList &set = device == 1 ? FSet1 : FSet2;
  const auto start = std::chrono::steady_clock::now();
  bool ran = false;
  p.running = true;
  // A command may reopen the ports meanwhile; each message is copied out before it runs.
  while (p.next < p.batch.size()) {
    const TMessage m = p.batch[p.next++];
    if (m.dropped)
      continue;
    runMessage(device, set, m);
    ran = true;
    // The time is checked after a message has run, so a pass with work makes progress even when
    // one command takes longer than the limit.
    if (std::chrono::steady_clock::now() - start >= DRAIN_PASS_TIME)
      break;
  }
  p.running = false;
  if (ran && OnDrained)
    OnDrained();
  FLongestPass = std::max<std::chrono::nanoseconds>(FLongestPass, std::chrono::steady_clock::now() - start);
  // The commands and OnDrained may have closed or reopened the ports, so the pointer taken before
  // the loop may be stale.
  input = device == 1 ? MIDIinput1.get() : MIDIinput2.get();
  if (p.next < p.batch.size() || (input && input->GetMessageCount() > 0)) {
    FNextPass.start();
    return;
  }
  p.batch.clear();
  p.next = 0;
  if (input && input->Failed()) {
    qCWarning(lcMainMIDI) << "MIDI input" << device << "went away; it stays closed until MIDI is reconnected";
    FController.FreeAndNilIn(device == 1 ? MIDIinput1 : MIDIinput2);
  }
}

// FLastOfKey gives the batch index of the latest message with the same key, or -1. A key enters
// FKeysUsed once, since both paths below set last, and the reset at the end touches those entries
// instead of all 16384.
void TMainMIDIPorts::collect(int device, TMMMIDIIn &input, TPending &pending) {
  std::vector<TMessage> &batch = pending.batch;
  int32_t barrier = -1;  // the last message bound to something other than scenes
  uint8_t status, data1, data2;
  for (int read = 0; read < DRAIN_PASS_MESSAGES && input.GetMessageCount() > 0 &&
                     input.GetMidiEvent(status, data1, data2);
       ++read) {
    if (status == 0xFE || status == 0xFF)
      continue;
    const TMessage m{status, data1, data2, false};
    const int key = keyOf(status, data1);
    int32_t &last = FLastOfKey[static_cast<size_t>(key)];
    if (last < 0)
      FKeysUsed.push_back(key);
    // A fader sending many values runs once, with its last value, where it first moved.
    if ((status & 0xF0) == 0xB0) {
      // Values 10, 64 and 90 of one controller leave a single message with 90, at the place of the
      // 10.
      if (last >= 0)
        batch[static_cast<size_t>(last)].data2 = data2;
      else {
        last = static_cast<int32_t>(batch.size());
        batch.push_back(m);
      }
      continue;
    }
    // An open learn dialog is to be offered the messages as they came, so nothing but control
    // changes is merged then.
    const TRole r = windowMIDI ? roOther : role(device, device == 1 ? FSet1 : FSet2, m);
    // A scene message at index 0, another command at 1 and the same scene message at 2 all run,
    // because 0 is not above barrier 1. Without the command, the earlier repeat is dropped. A
    // release in between also prevents the merge: last then points to the Note Off, whose status
    // differs.
    if (r == roScene && last > barrier) {
      TMessage &earlier = batch[static_cast<size_t>(last)];
      if (earlier.status == status && earlier.data1 == data1 && earlier.data2 == data2)
        earlier.dropped = true;
    }
    last = static_cast<int32_t>(batch.size());
    batch.push_back(m);
    if (r == roOther || r == roShift)
      barrier = last;
    // The messages after a shift are bound with the shift it sets: they wait for the next pass.
    if (r == roShift)
      break;
  }
  for (int key : FKeysUsed)
    FLastOfKey[static_cast<size_t>(key)] = -1;
  FKeysUsed.clear();
}

// With the setting on, a Note On with velocity 0 becomes the Note Off of its channel: 0x93 turns
// into 0x83.
int TMainMIDIPorts::effectiveStatus(int device, const TMessage &m) const {
  const bool noteOnAsOff = device == 1 ? wpMIDINoteOnWithZero1 : wpMIDINoteOnWithZero2;
  if (m.status >= 0x90 && m.status <= 0x9F && m.data2 == 0 && noteOnAsOff)
    return m.status - 16;
  return m.status;
}

// Repeats the lookups of runBindings without running anything, so a binding kind added there needs
// its answer here too, or its repeats could be merged away as scenes.
TMainMIDIPorts::TRole TMainMIDIPorts::role(int device, TActionsList &set, const TMessage &m) {
  const int status = effectiveStatus(device, m);
  const int kind = (status - 128) / 16;
  bool scene = false;
  if (const TActions *codes = set.GetMIDIActions(status, m.data1, m.data2, set.ShiftActive()))
    for (const auto &a : codes->actions) {
      if (a->action == QLatin1String("SS01") || a->action == QLatin1String("SS02"))
        return roShift;
      if (!isSceneCode(a->action))
        return roOther;
      scene = true;
    }
  // A Note Off also releases what its Note On pressed.
  if (kind == 0)
    if (const TActions *press = set.GetMIDIActionsNoteOn(status, m.data1, m.data2, set.ShiftActive()))
      if (!press->actions.empty())
        return roOther;
  FFound.clear();
  FSet1.ActionMIDIDMXList().GetMIDIActionsWithNoteTest(status, m.data1, m.data2, false, FFound);
  for (const TActionMIDIDMX *e : FFound)
    if (e->ActionType == amdFreeFormMIDI && e->Page < 8)
      return roOther;
  FFound.clear();
  set.ActionMIDIDMXList().GetMIDIActionsWithNoteTest(status, m.data1, m.data2, FSet1.ShiftActive(), FFound);
  for (const TActionMIDIDMX *e : FFound) {
    if (e->ActionType == amdSceneMainMIDI)
      scene = true;
    else if (e->ActionType == amdExtraFunctionCueMIDI || e->ActionType == amdScenePlaybackMIDI)
      return roOther;
  }
  return scene ? roScene : roUnbound;
}

void TMainMIDIPorts::runMessage(int device, TActionsList &set, TMessage m) {
  const int status = effectiveStatus(device, m);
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
  // Looked up after the bindings ran, since a command may have reopened the ports.
  TMMMIDIOut *out = device == 1 ? MIDIOutput1.get() : MIDIOutput2.get();
  if (thru && out)
    out->PutShort(status, m.data1, m.data2);
  if (canSendFeedback && OnFeedbackRestart)
    OnFeedbackRestart(device);
}

void TMainMIDIPorts::runBindings(int device, TActionsList &set, int status, int data1, int value, int kind,
                                 bool &canSendFeedback) {
  // This runs first, so a shift it sets on set 1 already applies to the scene lookup below.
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
  // A target call that leads to another pass refills FFound; the copy keeps this loop's iterators
  // valid.
  const std::vector<const TActionMIDIDMX *> found = FFound;
  for (const TActionMIDIDMX *e : found) {
    const int32_t page = static_cast<int32_t>(e->Page), index = static_cast<int32_t>(e->Index);
    // With UseData2 the data byte has already matched exactly, so it counts as a full press: a
    // controller learned at value 5 gives 255 and activates the cue. Without it, 127 activates and
    // 126 deactivates.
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
