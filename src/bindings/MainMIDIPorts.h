#pragma once
// The main window's two MIDI input/output pairs: opening them as the settings name them
// (wpMIDIInput1/2, wpMIDIOutput1/2: 1-based positions in the device lists, 0 for none) and routing
// every drained input message to the device's binding set, the target bindings and the MIDI thru.
// The ports are the MIDI globals MIDIinput1/2 and MIDIOutput1/2.
//
// User-interface thread only.

#include <QTimer>
#include <array>
#include <chrono>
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

  // The drain of both inputs, one bounded pass at a time so that a flood of messages never holds
  // the user-interface thread: a pass reads at most DRAIN_PASS_MESSAGES waiting messages and
  // stops running them once it has taken DRAIN_PASS_TIME; what is left runs in the next pass,
  // which the event loop starts after what was queued meanwhile (windows, timers, the output
  // pause). Messages run in the order they came, with two merges within a pass:
  //  - control changes (status 0xBn, data 1) keep only the latest data 2, in first-seen order;
  //  - a message that is bound only to scenes (scene targets, scene codes) and repeats exactly
  //    (status, data 1, data 2) with no other message of its note or controller in between runs
  //    once, at its last place, since selecting the same scene again changes nothing; a message
  //    bound to anything else stands between such repeats.
  // Everything else runs as often as it came: a note pressed, released and pressed again runs
  // three times. Active sensing (0xFE) and reset (0xFF) are skipped. An input whose device went
  // away is closed once its last messages ran.
  void MIDIInputMidiInput(TMMMIDIIn *sender);
  static constexpr int DRAIN_PASS_MESSAGES = 512;
  static constexpr std::chrono::milliseconds DRAIN_PASS_TIME{8};
  // Passes run so far (for tests: a burst takes several), and the longest one.
  int64_t DrainPasses() const { return FDrainPasses; }
  std::chrono::nanoseconds LongestPass() const { return FLongestPass; }
  // Messages waiting for a later pass of device 1 or 2 (read from the ring, not yet run).
  int PendingMessages(int device) const;

  // After each message of device 1 or 2 whose bindings allow feedback: the device's feedback
  // timer restarts so the controller shows the result soon.
  std::function<void(int device)> OnFeedbackRestart;
  // After every drain that read at least one message (the MIDI shift may have changed).
  std::function<void()> OnDrained;

private:
  struct TMessage {
    uint8_t status, data1, data2;
    bool dropped;  // merged into a later repeat
  };
  // What the bindings of a message do, for the merging of repeats.
  enum TRole { roUnbound, roScene, roOther, roShift };
  struct TPending {
    std::vector<TMessage> batch;  // read from the ring, run from `next` on
    size_t next = 0;
    bool running = false;
  };
  void drainPass(int device);
  void collect(int device, TMMMIDIIn &input, TPending &pending);
  TRole role(int device, TActionsList &set, const TMessage &m);
  int effectiveStatus(int device, const TMessage &m) const;
  void runMessage(int device, TActionsList &set, TMessage m);
  void runBindings(int device, TActionsList &set, int status, int data1, int value, int kind, bool &canSendFeedback);

  TMMMIDIController &FController;
  TActionsList &FSet1;
  TActionsList &FSet2;
  IBindingTargets &FTargets;
  std::array<TPending, 2> FPending;
  QTimer FNextPass;  // starts the next pass of the devices with work left
  int64_t FDrainPasses = 0;
  std::chrono::nanoseconds FLongestPass{0};
  std::vector<const TActionMIDIDMX *> FFound;
  std::vector<int32_t> FLastOfKey;  // per (channel message kind, channel, data 1): index in the batch, -1
  std::vector<int32_t> FKeysUsed;
};
