#pragma once
// The MIDI feedback sender: lights the LEDs and moves the motor faders of a generic controller
// from the state of every action code bound in a binding set's feedback list. The main window's
// two feedback timers call ProcessFeedback, one group of codes per tick; the state is read
// through the bindings facade at the moment of sending.
//
// Every message leaves with a status byte of 0x80 or more and data bytes of 0..127: an entry that
// would need anything else (a status or data byte from a damaged file, a colour mode the desk
// does not know) sends nothing.
//
// User-interface thread only; keeps no state between calls.

#include <QChar>
#include <cstdint>

class TActionFeedback;
class TActionFeedbackList;
class TKorvaneBindings;
class TMMMIDIOut;

// Where the messages go: a device's MIDI output, or a recorder in tests.
class IKorvaneFeedbackOutput {
public:
  virtual ~IKorvaneFeedbackOutput() = default;
  virtual void PutShort(int status, int data1, int data2) = 0;
};

// The feedback groups, as the timers walk them.
enum TKorvaneFeedbackGroup : int32_t {
  kfgGeneral = 0,
  kfgScenes,
  kfgPlayback,
  kfgPAD,
  kfgPixMix,
  kfgWizard,
  kfgCUEs,
  KORVANE_FEEDBACK_GROUP_COUNT
};

class TKorvaneBindingsFeedbackActions {
public:
  explicit TKorvaneBindingsFeedbackActions(TKorvaneBindings &bindings) : FKorvaneBindings(bindings) {}

  // Sends the feedback of group (0..6; any other sends nothing) for every entry of list whose
  // shift layer is shift. midiId is the device (0 or 1): it picks the cues' colour data.
  void ProcessFeedback(const TActionFeedbackList &list, IKorvaneFeedbackOutput &output, bool shift, int32_t midiId,
                       int32_t group);
  void ProcessFeedback(const TActionFeedbackList &list, TMMMIDIOut &output, bool shift, int32_t midiId,
                       int32_t group);

  // The four message builders (status = low byte of Data, data 1 = low byte of Data1).
  static void CommandBoolean(IKorvaneFeedbackOutput &output, const TActionFeedback &entry, bool state);
  // value clamped into min..max, data 2 moved from Data2Off towards Data2On by its share.
  static void CommandProportional(IKorvaneFeedbackOutput &output, const TActionFeedback &entry, int32_t value,
                                  int32_t min, int32_t max);
  static void Command(IKorvaneFeedbackOutput &output, const TActionFeedback &entry, int32_t data2);
  // Three messages on Data1, Data1 + 1 and Data1 + 2 in the entry's colour order (modes 2..7).
  static void CommandRGB(IKorvaneFeedbackOutput &output, const TActionFeedback &entry, int32_t r, int32_t g,
                         int32_t b);

  // nn of a code: characters 3 and 4 as a decimal number, -1 when they are not two digits.
  static int32_t CodeNumber(const QChar *code, int length);

private:
  void processEntry(const TActionFeedback &entry, IKorvaneFeedbackOutput &output, bool shift, int32_t midiId,
                    int32_t group);
  void cueButton(const TActionFeedback &entry, IKorvaneFeedbackOutput &output, int32_t nn, int32_t midiId);

  TKorvaneBindings &FKorvaneBindings;
};
