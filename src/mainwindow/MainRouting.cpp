/*
 * Turns window states, keys, wheel deltas and control names into routing decisions, with plain
 * functions that keep no state and touch no widget. For Backspace, the window found from the
 * active states is the starting point for the search through the visible ones. The key and wheel
 * functions share one set of pad steps, so Ctrl+Up and a forward turn without Ctrl both decrease
 * tilt.
 */
#include "mainwindow/MainRouting.h"

// Later tests overwrite earlier ones: with Playback and Cues both active the result is rwCues.
TRoutingWindow CurrentRoutingWindow(const TRoutingWindowStates &active) {
  TRoutingWindow current = rwMain;
  if (active.DMXSignal)
    current = rwDMXSignal;
  if (active.Playback)
    current = rwPlayback;
  if (active.Timeline)
    current = rwTimeline;
  if (active.Cues)
    current = rwCues;
  return current;
}

TRoutingWindow NextRoutingWindow(TRoutingWindow current, const TRoutingWindowStates &visible) {
  switch (current) {
  case rwMain:
    if (visible.DMXSignal)
      return rwDMXSignal;
    // Falling through passes over hidden windows: from rwMain with only Timeline visible, control
    // reaches the rwPlayback case and returns rwTimeline.
    [[fallthrough]];
  case rwDMXSignal:
    if (visible.Playback)
      return rwPlayback;
    [[fallthrough]];
  case rwPlayback:
    if (visible.Timeline)
      return rwTimeline;
    return rwMain;
  case rwTimeline:
    return visible.Cues ? rwCues : rwMain;
  case rwCues:
    return rwMain;
  }
  return rwMain;
}

TPadStep PadKeyUpStep(int key, Qt::KeyboardModifiers modifiers) {
  if (!modifiers.testFlag(Qt::ControlModifier))
    return psNone;
  const bool fine = modifiers.testFlag(Qt::ShiftModifier);
  switch (key) {
  case Qt::Key_Up:
    return fine ? psDecFineTilt : psDecTilt;
  case Qt::Key_Down:
    return fine ? psAddFineTilt : psAddTilt;
  case Qt::Key_Left:
    return fine ? psDecFinePan : psDecPan;
  case Qt::Key_Right:
    return fine ? psAddFinePan : psAddPan;
  default:
    return psNone;
  }
}

TPadStep PadWheelStep(int delta, Qt::KeyboardModifiers modifiers) {
  const bool forward = delta > 0;
  const bool fine = modifiers.testFlag(Qt::ShiftModifier);
  if (modifiers.testFlag(Qt::ControlModifier)) {
    if (forward)
      return fine ? psDecFinePan : psDecPan;
    return fine ? psAddFinePan : psAddPan;
  }
  if (forward)
    return fine ? psDecFineTilt : psDecTilt;
  return fine ? psAddFineTilt : psAddTilt;
}

// Division truncates toward zero: from position 100, delta 120 gives 92, -120 gives 108, and 14
// leaves 100.
int32_t WheelScrollPosition(int32_t position, int32_t delta) {
  // In 64 bits: a far-out position and a huge delta must not wrap before the bar clamps.
  const int64_t moved = int64_t(position) - int64_t(delta) / 15;
  if (moved > INT32_MAX)
    return INT32_MAX;
  if (moved < INT32_MIN)
    return INT32_MIN;
  return int32_t(moved);
}

TWheelTarget WheelTargetOfPath(const QStringList &names) {
  // Only directly adjacent names match, and the first matching pair from the top wins; lists
  // shorter than two names give wtNone.
  for (qsizetype i = 0; i + 1 < names.size(); ++i) {
    if (names[i] == QLatin1String("pnlParameters")) {
      if (names[i + 1] == QLatin1String("pnlFunctions"))
        return wtFunctions;
      if (names[i + 1] == QLatin1String("pnlDescriptions"))
        return wtDescriptions;
    }
    if (names[i] == QLatin1String("pnlPadRight") && names[i + 1] == QLatin1String("PadView"))
      return wtPadView;
  }
  return wtNone;
}
