#pragma once
// The MIDI feedback messages of a panel button or fader, without a window: the second data byte
// or the colour (as one colour-table entry or three components in one of six orders) from the
// control's feedback settings, its state and its colour. Every data byte leaves with bit 7 clear;
// only the status byte is 128 or more.

#include "platform/WinColor.h"

#include <array>
#include <cstdint>

class IFreeFormMIDIFeedback;
class TMIDIFeedbackColorTable;

struct TFreeFormFeedbackMessage {
  uint8_t Status = 0, Data1 = 0, Data2 = 0;
  bool operator==(const TFreeFormFeedbackMessage &) const = default;
};

// At most three messages, without allocating (the 250 ms feedback walks every control).
struct TFreeFormFeedbackMessages {
  std::array<TFreeFormFeedbackMessage, 3> Items{};
  int Count = 0;
};

// table: the colour table of the panel's MIDI id (null: the table modes send nothing);
// inactivePercent: the binding set's brightness for controls that are off. Nothing is added when
// the status byte is below 128.
void FreeFormButtonFeedback(const IFreeFormMIDIFeedback &fb, bool selected, TColor color,
                            const TMIDIFeedbackColorTable *table, int32_t inactivePercent,
                            TFreeFormFeedbackMessages &out);
// level within min..max (the fader's level, not its raw position).
void FreeFormFaderFeedback(const IFreeFormMIDIFeedback &fb, int32_t level, int32_t min, int32_t max, TColor color,
                           const TMIDIFeedbackColorTable *table, int32_t inactivePercent,
                           TFreeFormFeedbackMessages &out);
