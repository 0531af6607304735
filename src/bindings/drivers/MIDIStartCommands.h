#pragma once
// What a MIDI output is told when it opens: the operator's start text (short messages written as
// decimal numbers, three per message) and, for Akai APC20 / APC40 / APC40 MKII outputs, the
// System Exclusive message that puts the controller into the mode the desk drives.
//
// User-interface thread only; the pauses between start messages block it briefly.

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class TMMMIDIController;
class TMMMIDIOut;

// Longer start texts are refused: sent with their pauses on the user-interface thread, they
// would hold the desk for seconds at every start.
inline constexpr int MIDI_START_MAX_NUMBERS = 3000;

// Waits the given milliseconds; null: the thread sleeps.
using TMIDIStartSleeper = std::function<void(int ms)>;

// Checks a start text: numbers separated by blanks or line breaks, in groups of status
// (128..255), data 1 and data 2 (0..127), at most MIDI_START_MAX_NUMBERS. On success the numbers
// go into `numbers` when given.
bool MidiCheckCommandOnStart(const QString &text, std::vector<int> *numbers = nullptr);
// Checks the text and, when it is valid and output is open, sends it whole, pausing 5 ms before
// every 20th number. Returns the validity (also when nothing could be sent); a refused message
// does not stop the others.
bool MidiExecuteCommandOnStart(const QString &text, TMMMIDIOut *output, const TMIDIStartSleeper &sleep = {});

// The APC mode switch.
class TMIDIAPC40Fix {
public:
  explicit TMIDIAPC40Fix(uint8_t mode = 0x41) : FMode(mode) {}
  // For every output whose name holds "APC20" and/or "APC40" (any case): opens it, sends the
  // model's mode message, closes it. An output that cannot open is skipped.
  void Apply(TMMMIDIController &controller) const;
  // The message for the output at `position`: model 0x7B (APC20), 0x73 (APC40), 0x29 (MKII).
  std::vector<uint8_t> Message(uint8_t model, int position) const;

private:
  uint8_t FMode;
};

// The main window's MIDI opening: the mode switch before its ports open (device lists read
// again first), and each open output's start text after.
void MIDIApplyAPCFixBeforeOpen(uint8_t mode);
void MIDISendStartCommandsAfterOpen();
