#pragma once
// The main window's routing tables, apart from the widgets so that they are tested whole: which
// window the Backspace key moves to, which step of the active pad's point a key release or a
// wheel message makes, how far the wheel moves the parameter lists and which part of the window
// a wheel message is over.

#include <QStringList>
#include <Qt>
#include <cstdint>

// The windows Backspace cycles through, with their fixed numbers (4 is no longer one of them).
enum TRoutingWindow { rwMain = 0, rwDMXSignal = 1, rwPlayback = 2, rwTimeline = 3, rwCues = 5 };

// Which of the four tool windows exist and are active, and which are visible.
struct TRoutingWindowStates {
  bool DMXSignal = false;
  bool Playback = false;
  bool Timeline = false;
  bool Cues = false;
};

// The window Backspace starts from: the last active one of the DMX-signal, playback, timeline and
// cues windows, in that order; the main window when none of them is active.
TRoutingWindow CurrentRoutingWindow(const TRoutingWindowStates &active);
// The window Backspace moves to from current, given which windows are visible. The cues window is
// reached only from the timeline window; a window that is not visible is passed over.
TRoutingWindow NextRoutingWindow(TRoutingWindow current, const TRoutingWindowStates &visible);

// One step of the active pad's point (coarse 256, fine 1 on one axis).
enum TPadStep {
  psNone,
  psAddPan,
  psDecPan,
  psAddFinePan,
  psDecFinePan,
  psAddTilt,
  psDecTilt,
  psAddFineTilt,
  psDecFineTilt
};
// The step a released key makes: the arrow keys with Ctrl held, fine with Shift too; none else.
TPadStep PadKeyUpStep(int key, Qt::KeyboardModifiers modifiers);
// The step one wheel message over the pad view makes: forward (delta > 0) decreases, backward
// increases; tilt without Ctrl, pan with it; fine with Shift. One step whatever the delta's size.
TPadStep PadWheelStep(int delta, Qt::KeyboardModifiers modifiers);

// The parameter list's scroll position after a wheel message: 8 per notch (120), upward for a
// forward turn, any delta size; the scroll bar clamps it.
int32_t WheelScrollPosition(int32_t position, int32_t delta);

// The part of the main window a wheel message is over.
enum TWheelTarget { wtNone, wtFunctions, wtDescriptions, wtPadView };
// From the object names of the controls at the pointer, from the window's top control down: the
// parameter panel's function or description list, or the pad view in the pad panel's right part.
TWheelTarget WheelTargetOfPath(const QStringList &names);
