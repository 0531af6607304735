/*
 * Translates raw input into values a caller can act on: queue text into a kind and a name, an axis
 * position into a new coordinate, a key code into a page or scene index. Nothing is kept between
 * calls. DigitKeyPage knows only the digit codes, so a shifted symbol such as "!" has to pass
 * through KeyWithoutShift first.
 */
#include "mainwindow/MainKeyTimer.h"

#include <algorithm>

TActionEntryKind ClassifyActionEntry(const QString &entry, QString &name) {
  name.clear();
  if (entry.isEmpty())
    return aekDrop;
  if (entry.size() <= 5)
    return aekCommand;
  // The name follows the word without a separator. The list's word is tested first: it is not
  // a prefix of the other, but keeps the order of the longest match clear.
  static const QLatin1String listStart("TIMELINE_LIST_START"), start("TIMELINE_START"), stop("TIMELINE_STOP");
  if (entry.startsWith(listStart)) {
    name = entry.mid(listStart.size());
    return aekTimelineListStart;
  }
  if (entry.startsWith(start)) {
    name = entry.mid(start.size());
    return aekTimelineStart;
  }
  // Stop must match exactly, while the start words match as prefixes: "TIMELINE_START" alone is a
  // start with an empty name.
  if (entry == stop)
    return aekTimelineStop;
  return aekDrop;
}

int32_t JoystickFactor(int32_t sensibility) {
  if (sensibility == 1)
    return 8;
  if (sensibility == 2)
    return 50;
  return 200;
}

uint16_t JoystickMove(uint16_t coordinate, uint16_t axis, int32_t sensibility) {
  const int32_t delta = int32_t(axis) - 0x7FFF;
  if (delta == 0)
    return coordinate;
  // trunc toward zero, as the integer division does
  const int32_t moved = int32_t(coordinate) + delta / JoystickFactor(sensibility);
  // Clamped before narrowing, or 65535 + 163 (full deflection 32768 / 200) would wrap round to
  // 162. A deflection smaller than the divisor moves nothing.
  return uint16_t(std::clamp(moved, 0, 0xFFFF));
}

// Dropping other flags, such as the keypad's, lets DigitKeyPage compare whole sets with ==.
Qt::KeyboardModifiers KeyModifierSet(Qt::KeyboardModifiers modifiers) {
  return modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
}

int KeyWithoutShift(int key) {
  switch (key) {
  case Qt::Key_Exclam: return Qt::Key_1;
  case Qt::Key_At: return Qt::Key_2;
  case Qt::Key_NumberSign: return Qt::Key_3;
  case Qt::Key_Dollar: return Qt::Key_4;
  case Qt::Key_Percent: return Qt::Key_5;
  case Qt::Key_AsciiCircum: return Qt::Key_6;
  case Qt::Key_Ampersand: return Qt::Key_7;
  case Qt::Key_Asterisk: return Qt::Key_8;
  case Qt::Key_ParenLeft: return Qt::Key_9;
  case Qt::Key_ParenRight: return Qt::Key_0;
  case Qt::Key_Less: return Qt::Key_Comma;
  case Qt::Key_Greater: return Qt::Key_Period;
  default: return key;
  }
}

int32_t DigitKeyPage(int key, Qt::KeyboardModifiers modifiers) {
  if (key < Qt::Key_0 || key > Qt::Key_9)
    return -1;
  const Qt::KeyboardModifiers set = KeyModifierSet(modifiers);
  if (set == Qt::AltModifier)
    return -1;
  // Key_0 sorts below Key_1, so it needs its own case. Ctrl+Shift+3 gives 2 + 30 = 32.
  int32_t page = key == Qt::Key_0 ? 9 : key - Qt::Key_1;
  if (set == Qt::ShiftModifier)
    page += 10;
  else if (set == Qt::ControlModifier)
    page += 20;
  else if (set == (Qt::ControlModifier | Qt::ShiftModifier))
    page += 30;
  return page;
}

int32_t SceneLetterIndex(int key) {
  // The position in this table is the scene index, so Z is 9; reordering it remaps the keys.
  static const int keys[16] = {Qt::Key_A, Qt::Key_S, Qt::Key_D, Qt::Key_F, Qt::Key_G, Qt::Key_H,
                               Qt::Key_J, Qt::Key_K, Qt::Key_L, Qt::Key_Z, Qt::Key_X, Qt::Key_C,
                               Qt::Key_V, Qt::Key_B, Qt::Key_N, Qt::Key_M};
  for (int i = 0; i < 16; ++i)
    if (keys[i] == key)
      return i;
  return -1;
}
