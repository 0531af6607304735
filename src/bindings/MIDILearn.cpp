/*
 * Decides by sender and status whether a learn dialog takes a message: filtered, 0x93 passes and
 * 0x83 does not.
 */
#include "bindings/MIDILearn.h"

IMIDILearnWindow *windowMIDI = nullptr;

bool MIDILearnAccepts(int32_t dialogSenderId, bool onlyNoteOnAndControlChange, int32_t senderId, int status) {
  if (senderId != dialogSenderId)
    return false;
  if (!onlyNoteOnAndControlChange)
    return true;
  const int kind = (status >> 4) & 0x0F;
  return kind == 0x9 || kind == 0xB;
}
