#pragma once
// Feedback colour tables: a controller's data 2 numbers for the program's eight basic colours
// plus "inactive" (a button without a function), one value for the on state and one for the
// off state. Each binding set owns one table per MIDI device. Cue buttons take their feedback
// values from the table of the device they are sent to, by the nearest basic colour of the
// button's colour; MIDIFeedbackColorTableUpdateTable precomputes them into the buttons.
//
// User-interface thread only.

#include <QString>
#include <array>
#include <cstdint>

class TActionsList;
class TExtraFunctionController;

// Colour indexes: 0 white (also black and mixed), 1 red, 2 green, 3 blue, 4 yellow, 5 cyan,
// then 6 magenta, 7 orange and 8 inactive.
inline constexpr int MIDI_FEEDBACK_COLOR_COUNT = 9;
inline constexpr int MIDI_FEEDBACK_COLOR_INACTIVE = 8;

class TMIDIFeedbackColorTable {
public:
  std::array<uint8_t, MIDI_FEEDBACK_COLOR_COUNT> midiDataOn{};
  std::array<uint8_t, MIDI_FEEDBACK_COLOR_COUNT> midiDataOff{};

  void Clear();
  // Thirty-six upper-case hexadecimal digits: the nine on values, then the nine off values.
  QString GetAsString() const;
  // Reads the 36-character form, or the older 32-character one (eight on and eight off values;
  // the inactive entries stay 0). Digits are read in either letter case. Any other length, or a
  // character that is not a hexadecimal digit, leaves the whole table 0.
  void SetAsString(const QString &text);
  bool operator==(const TMIDIFeedbackColorTable &) const = default;
};

// The brightness in percent at which RGB feedback shows an inactive cue, by device index (0, 1);
// copied from the binding sets by MIDIFeedbackColorTableUpdateTable.
extern std::array<int32_t, 2> MIDIFeedbackInactiveColorPercent;

// The nearest basic colour (0..7) of an RGB colour; components are only tested for zero, except
// that red and green together are yellow when green is at least red, orange otherwise.
int MIDIFeedbackColorTableGetColorIndex(uint8_t r, uint8_t g, uint8_t b);

// Precomputes the on and off feedback values of device `deviceIndex` (0, 1) into every function
// of the controller, on all pages, from the set's table of that device; an empty button (kind
// off) takes the inactive entry.
void MIDIFeedbackColorTableUpdateTable(TActionsList &set, TExtraFunctionController &controller, int deviceIndex);

// Only cue-button codes ("CB..") offer the colour-table modes.
bool MIDIFeedbackColorTableCanUseColorTable(const QString &code);
