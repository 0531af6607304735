/*
 * Converts colour tables to and from text, and copies their entries into a controller's functions
 * so that sending feedback needs no colour lookup. One index, found from a function's kind and
 * colour, selects both its on and its off value. The functions hold copies, so after a change to
 * the table, a colour or a kind the update has to run again for that device.
 */
#include "bindings/classMIDIFeedbackColorTable.h"

#include "bindings/classAction.h"
#include "extrafunctions/classExtraFunction.h"
#include "extrafunctions/classExtraFunctionController.h"

std::array<int32_t, 2> MIDIFeedbackInactiveColorPercent{};

namespace {

int hexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9')
    return u - u'0';
  if (u >= u'A' && u <= u'F')
    return u - u'A' + 10;
  if (u >= u'a' && u <= u'f')
    return u - u'a' + 10;
  return -1;
}

}  // namespace

void TMIDIFeedbackColorTable::Clear() {
  midiDataOn.fill(0);
  midiDataOff.fill(0);
}

// Each value is padded to two digits, so 10 becomes "0A" and every entry keeps its fixed place in
// the text.
QString TMIDIFeedbackColorTable::GetAsString() const {
  QString s;
  s.reserve(MIDI_FEEDBACK_COLOR_COUNT * 4);
  for (const auto *values : {&midiDataOn, &midiDataOff})
    for (uint8_t v : *values)
      s += QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper();
  return s;
}

void TMIDIFeedbackColorTable::SetAsString(const QString &text) {
  Clear();
  int perState = 0;
  // Nine entries, two states and two digits each give 36 characters.
  if (text.size() == MIDI_FEEDBACK_COLOR_COUNT * 4)
    perState = MIDI_FEEDBACK_COLOR_COUNT;
  else if (text.size() == (MIDI_FEEDBACK_COLOR_COUNT - 1) * 4)
    perState = MIDI_FEEDBACK_COLOR_COUNT - 1;
  else
    return;
  // Parsed aside and copied at the end, so a bad digit halfway cannot leave a partly filled table.
  TMIDIFeedbackColorTable read;
  for (int i = 0; i < perState * 2; ++i) {
    const int hi = hexDigit(text[2 * i]), lo = hexDigit(text[2 * i + 1]);
    if (hi < 0 || lo < 0)
      return;  // not a table: all zero, as for a wrong length
    // With eight entries per state, byte 9 (characters 18 and 19) goes to off entry 1.
    auto &values = i < perState ? read.midiDataOn : read.midiDataOff;
    values[static_cast<size_t>(i % perState)] = static_cast<uint8_t>(hi * 16 + lo);
  }
  *this = read;
}

int MIDIFeedbackColorTableGetColorIndex(uint8_t r, uint8_t g, uint8_t b) {
  const bool R = r > 0, G = g > 0, B = b > 0;
  if (R && !G && !B)
    return 1;
  if (!R && G && !B)
    return 2;
  if (!R && !G && B)
    return 3;
  // (200, 200, 0) gives yellow, (255, 128, 0) orange.
  if (R && G && !B)
    return g >= r ? 4 : 7;
  if (!R && G && B)
    return 5;
  if (R && !G && B)
    return 6;
  // Three non-zero components also end here: (255, 1, 1) counts as white, not red.
  return 0;
}

void MIDIFeedbackColorTableUpdateTable(TActionsList &set, TExtraFunctionController &controller, int deviceIndex) {
  if (deviceIndex < 0 || deviceIndex > 1)
    return;
  const size_t device = static_cast<size_t>(deviceIndex);
  const TMIDIFeedbackColorTable &table =
      deviceIndex == 0 ? set.MIDIFeedbackColorTable1() : set.MIDIFeedbackColorTable2();
  MIDIFeedbackInactiveColorPercent[device] = set.MIDIFeedbackInactiveColorPercent();
  for (int i = 0; i < controller.Count(); ++i) {
    TExtraFunction *f = controller.Item(i);
    if (!f)
      continue;
    int index = MIDI_FEEDBACK_COLOR_INACTIVE;
    if (f->FFunctionType != tefOff) {
      // Colours are 0x00BBGGRR.
      const uint32_t c = f->GetUIColor();
      // 0x000080FF splits into red 255, green 128, blue 0, hence index 7.
      index = MIDIFeedbackColorTableGetColorIndex(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    }
    f->MIDIFeedbackOnColor[device] = table.midiDataOn[static_cast<size_t>(index)];
    f->MIDIFeedbackOffColor[device] = table.midiDataOff[static_cast<size_t>(index)];
  }
}

bool MIDIFeedbackColorTableCanUseColorTable(const QString &code) { return code.startsWith(QLatin1String("CB")); }
