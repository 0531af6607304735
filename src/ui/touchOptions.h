#pragma once
// Touch use of the desk: the touch mode, in which the program's combo boxes and spin edits open
// large pop-ups at the right edge of the screen, and the one font size of every list control.
// The configuration keeps both ("touchLevel1Active", "touchListFontSize"); the options dialog
// edits them.
//
// User-interface thread only.

#include <QList>
#include <QPointer>
#include <QWidget>
#include <cstdint>

class QWidget;
class QListWidget;

extern bool touchLevel1Active;
extern int32_t touchListFontSize; // points; kept within 10..20 by UpdateListFontSizeForTouch

inline constexpr int32_t TOUCH_LIST_FONT_MIN = 10;
inline constexpr int32_t TOUCH_LIST_FONT_MAX = 20;

// Limits touchListFontSize to 10..20 (the setting keeps the limited value), then gives every
// list control inside window whose class is exactly TsListView the font size, and every one
// whose class is exactly TsListBox or TsCheckListBox the font size and its item height.
void UpdateListFontSizeForTouch(QWidget *window);

// The row height of a list at that font size: trunc(size × 1.6) scaled from 96 to ppi.
int TouchListItemHeight(int fontSize, int ppi);
// The row height UpdateListFontSizeForTouch gave a list (0: none given).
int ListItemHeight(const QListWidget *list);

// ---- the pop-ups' layout rules --------------------------------------------------------------

// Item buttons of a combo box pop-up: window height div items - 1, at least 40 pixels.
int TouchComboButtonHeight(int windowHeight, int itemCount);
// Whether the item buttons may move by delta: the first button's top never goes below the panel's
// top and the last button's bottom never rises above the panel's bottom (a list that fits never
// moves).
bool TouchComboCanMove(int firstTop, int lastBottom, int panelHeight, int delta);
// A press that moved further than this from where it began is a drag, not a choice.
inline constexpr int TOUCH_DRAG_THRESHOLD = 10;

// The ready values of a spin edit pop-up of that window height, top to bottom.
QList<int> TouchSpinValues(int minValue, int maxValue, int windowHeight);
// Top of the value column and the pitch of its buttons.
inline constexpr int TOUCH_SPIN_VALUES_TOP = 350;
inline constexpr int TOUCH_SPIN_VALUE_PITCH = 41;

// The value the pad gives for the digits typed so far (no integer: minValue).
int TouchTypedValue(const QString &typed, int minValue);
// The typed digits after "Back": fewer than two characters become empty, else the last goes.
QString TouchBack(const QString &typed);

// The pop-up window's title; the controller mode treats a window of that title as not in front.
inline constexpr const char *TOUCH_HELPER_TITLE = "KorvaneTouchHelper";

// A touch pop-up window: frameless, above the program's other windows, never taking the focus
// from the control it serves, titled TOUCH_HELPER_TITLE and placed as a strip at the right edge
// of the main window's monitor. Owned by the caller.
QWidget *NewTouchHelperWindow();
// Hides the pop-up and frees it once the event being handled has returned: the pop-up may be
// closed from inside the click of one of its own buttons. Clears the pointer.
void CloseTouchHelperWindow(QPointer<QWidget> &window);
// A flat pop-up button with the font "Tahoma" at that size, which never takes the focus.
class QToolButton;
QToolButton *NewTouchButton(QWidget *parent, const QString &caption, int pointSize, bool bold = false);
