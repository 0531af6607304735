#pragma once
// The pure rules of the main window's keyboard and its 50 ms key timer, apart from the window so
// that they are tested and reused without one: what an action-queue entry asks for, how the
// joystick moves the active pad, which page a digit key chooses and what key a shifted symbol of
// the keyboard stands for.

#include <QString>
#include <Qt>
#include <cstdint>

// An entry of the action queue (wpActionBuffer).
enum TActionEntryKind {
  aekCommand,           // up to 5 characters: a command code for the dispatcher
  aekTimelineStop,      // "TIMELINE_STOP"
  aekTimelineStart,     // "TIMELINE_START" + name
  aekTimelineListStart, // "TIMELINE_LIST_START" + name
  aekDrop               // anything else
};
// What the entry asks for; name receives the timeline's or the list's name.
TActionEntryKind ClassifyActionEntry(const QString &entry, QString &name);

// The divisor of the joystick's deflection per key-timer tick for a sensitivity setting.
int32_t JoystickFactor(int32_t sensibility);
// A pad coordinate moved by an axis position (0x7FFF centred) at that sensitivity, kept
// within 0..0xFFFF.
uint16_t JoystickMove(uint16_t coordinate, uint16_t axis, int32_t sensibility);

// The modifier sets the key handlers tell apart (Shift, Ctrl and Alt only).
Qt::KeyboardModifiers KeyModifierSet(Qt::KeyboardModifiers modifiers);
// The key a shifted symbol stands for on the keyboard ("!" is Shift+1, "<" Shift+comma, ...), so
// that Shift+digit and Shift+comma mean the same on every layout Qt reports them with.
int KeyWithoutShift(int key);
// The pending page that a digit key (Qt::Key_0..Key_9) chooses with that modifier set: "1".."9"
// are 0..8 and "0" is 9, plus 10 with Shift, 20 with Ctrl and 30 with Ctrl+Shift; -1 when the key
// is no digit or Alt alone is held.
int32_t DigitKeyPage(int key, Qt::KeyboardModifiers modifiers);
// The scene index 0..15 of a scene letter key (A S D F G H J K L Z X C V B N M), else -1.
int32_t SceneLetterIndex(int key);
