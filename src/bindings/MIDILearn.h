#pragma once
// The open MIDI learn dialog as the MIDI drains see it. While a learn dialog of the entry
// functions is shown, windowMIDI points to it: the drains offer it every message instead of
// running bindings, and the dialog keeps those of its own device that pass its filter.
//
// User-interface thread only.

#include <cstdint>

class IMIDILearnWindow {
public:
  virtual ~IMIDILearnWindow() = default;
  // A message of MIDI device `senderId` (1, 2). True when the dialog took it as the learned
  // message (its device, and a Note On or Control Change when it learns only those).
  virtual bool ReceiveMIDIMessage(int32_t senderId, int status, int data1, int data2) = 0;
};

extern IMIDILearnWindow *windowMIDI;

// The dialog's rule: the message comes from its device and, with the filter on, is a Note On or
// a Control Change.
bool MIDILearnAccepts(int32_t dialogSenderId, bool onlyNoteOnAndControlChange, int32_t senderId, int status);
