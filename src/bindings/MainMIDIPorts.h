#pragma once
// The main window's two MIDI input/output pairs: opening them as the settings name them
// (wpMIDIInput1/2, wpMIDIOutput1/2: 1-based positions in the device lists, 0 for none) and routing
// every drained input message to the device's binding set, the target bindings and the MIDI thru.
// The ports are the MIDI globals MIDIinput1/2 and MIDIOutput1/2.
//
// User-interface thread only.

#include <cstdint>
#include <functional>
#include <vector>

class IBindingTargets;
class TActionMIDIDMX;
class TActionsList;
class TMMMIDIController;
class TMMMIDIIn;
class TMMMIDIOut;
class QString;

class TMainMIDIPorts {
public:
  // set1 and set2 are the bindings of devices 1 and 2; set 1's shift flag is the MIDI shift.
  TMainMIDIPorts(TMMMIDIController &controller, TActionsList &set1, TActionsList &set2, IBindingTargets &targets);
  // Closes both pairs.
  ~TMainMIDIPorts();
  TMainMIDIPorts(const TMainMIDIPorts &) = delete;
  TMainMIDIPorts &operator=(const TMainMIDIPorts &) = delete;

  // (Re)opens both pairs from the settings, reading the device lists again first. A setting beyond
  // its device list becomes 0 (no device); a device that does not open leaves its port closed.
  void openMIDI();
  void closeMIDI();

  // The drain of both inputs: reads every waiting message, skips active sensing (0xFE) and reset
  // (0xFF), keeps per control change (status 0xBn, data 1) only the latest data 2 in first-seen
  // order, keeps every other message as it came, and runs each kept message. An input whose device went away is closed after its last messages ran.
  void MIDIInputMidiInput(TMMMIDIIn *sender);

  // After each message of device 1 or 2 whose bindings allow feedback: the device's feedback
  // timer restarts so the controller shows the result soon.
  std::function<void(int device)> OnFeedbackRestart;
  // After every drain that read at least one message (the MIDI shift may have changed).
  std::function<void()> OnDrained;

private:
  struct TMessage {
    uint8_t status, data1, data2;
  };
  void runMessage(int device, TActionsList &set, TMessage m);
  void runBindings(int device, TActionsList &set, int status, int data1, int value, int kind, bool &canSendFeedback);

  TMMMIDIController &FController;
  TActionsList &FSet1;
  TActionsList &FSet2;
  IBindingTargets &FTargets;
  std::vector<TMessage> FBatch;  // reused by every drain
  std::vector<const TActionMIDIDMX *> FFound;
};
