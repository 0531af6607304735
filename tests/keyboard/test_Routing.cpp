// The routing tables of the main window (mainwindow/MainRouting.h) and the Backspace window cycle
// over five test windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <climits>

#include "mainwindow/MainRouting.h"
#include "mainwindow/frMainRouting.h"

namespace {

// Gives the failure messages of both cycle tests a readable window, since the enumerator alone
// would print as a number or raw value.
const char *windowName(TRoutingWindow w) {
  switch (w) {
  case rwMain:
    return "main";
  case rwDMXSignal:
    return "dmx";
  case rwPlayback:
    return "playback";
  case rwTimeline:
    return "timeline";
  case rwCues:
    return "cues";
  }
  // Reached by a value that is none of the five enumerators, such as 4, the slot left empty in
  // byNumber below.
  return "?";
}

// Visible windows as letters: D DMX-signal, P playback, T timeline, C cues.
TRoutingWindowStates states(const char *letters) {
  // The loop below can set a flag but never clear one, so the result depends on a new
  // TRoutingWindowStates starting with its flags false; an empty string returns it untouched.
  TRoutingWindowStates s;
  // Order and repeats of the letters make no difference and unknown letters are ignored. The
  // pointer must be a non-null, terminated string.
  for (const char *c = letters; *c; ++c) {
    s.DMXSignal |= *c == 'D';
    s.Playback |= *c == 'P';
    s.Timeline |= *c == 'T';
    s.Cues |= *c == 'C';
  }
  return s;
}

// One row for both cycle tests: the pure table lookup and the run over real widgets. The rows are
// brace-initialised, so the field order is part of their meaning.
struct CycleCase {
  TRoutingWindow current;
  const char *visible;
  TRoutingWindow target;
};

// Every row of the cycle with its fallbacks; the current window counts as visible.
const CycleCase kCycle[] = {
    {rwMain, "DPTC", rwDMXSignal},
    {rwMain, "PTC", rwPlayback},
    {rwMain, "TC", rwTimeline},
    {rwMain, "C", rwMain},  // the cues window is reached only from the timeline window
    {rwMain, "", rwMain},
    {rwDMXSignal, "DPTC", rwPlayback},
    {rwDMXSignal, "DTC", rwTimeline},
    {rwDMXSignal, "DC", rwMain},
    {rwPlayback, "DPTC", rwTimeline},
    {rwPlayback, "DPC", rwMain},
    {rwTimeline, "DPTC", rwCues},
    {rwTimeline, "DPT", rwMain},
    {rwCues, "DPTC", rwMain},
    {rwCues, "C", rwMain},
};

}  // namespace

TEST(Routing, TheBackspaceCycleTable) {
  for (const CycleCase &c : kCycle)
    EXPECT_EQ(NextRoutingWindow(c.current, states(c.visible)), c.target)
        << windowName(c.current) << " with " << c.visible;
  // The active window: the last of DMX-signal, playback, timeline and cues that is active.
  EXPECT_EQ(CurrentRoutingWindow(states("")), rwMain);
  // Here the letters stand for active windows, not visible ones. With "DT" both flags are set and
  // the timeline wins because it comes later in the order.
  EXPECT_EQ(CurrentRoutingWindow(states("D")), rwDMXSignal);
  EXPECT_EQ(CurrentRoutingWindow(states("C")), rwCues);
  EXPECT_EQ(CurrentRoutingWindow(states("DT")), rwTimeline);
}

// The same table over real top-level windows: the target becomes the active window.
TEST(Routing, TheBackspaceCycleMovesTheActiveWindow) {
  QWidget main, dmx, playback, timeline, cues;
  // Indexed by the TRoutingWindow value, so the order must follow the enumerators. Slot 4 belongs
  // to no window and stays null, which is why the loop below tests each pointer.
  QWidget *byNumber[6] = {&main, &dmx, &playback, &timeline, nullptr, &cues};
  for (QWidget *w : byNumber)
    if (w)
      w->resize(100, 80);
  for (const CycleCase &c : kCycle) {
    const TRoutingWindowStates visible = states(c.visible);
    main.show();
    // The widgets are reused from row to row, so each visibility is set anew. The current window
    // is shown even if its row omits its letter, as a hidden window could not become active.
    dmx.setVisible(visible.DMXSignal || c.current == rwDMXSignal);
    playback.setVisible(visible.Playback || c.current == rwPlayback);
    timeline.setVisible(visible.Timeline || c.current == rwTimeline);
    cues.setVisible(visible.Cues || c.current == rwCues);
    QWidget *current = byNumber[c.current];
    current->activateWindow();
    QApplication::setActiveWindow(current);
    QApplication::processEvents();
    // Activation arrives through events, hence processEvents first. Without the right starting
    // window the step would prove nothing, so a failure here ends the whole test, not just this
    // row.
    ASSERT_TRUE(current->isActiveWindow()) << windowName(c.current);
    // The current window is not passed in; it has to be found from the widgets' own state, which
    // is why the activation above must have taken effect.
    FocusNextRoutingWindow(&main, &dmx, &playback, &timeline, &cues);
    QApplication::processEvents();
    EXPECT_TRUE(byNumber[c.target]->isActiveWindow())
        << windowName(c.current) << " with " << c.visible << ": expected " << windowName(c.target);
  }
  // Absent tool windows: the main window stays.
  main.activateWindow();
  QApplication::setActiveWindow(&main);
  FocusNextRoutingWindow(&main, nullptr, nullptr, nullptr, nullptr);
  QApplication::processEvents();
  EXPECT_TRUE(main.isActiveWindow());
}

TEST(Routing, PadStepsOfKeysAndWheel) {
  const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, both = Qt::ControlModifier | Qt::ShiftModifier;
  // Ctrl is required for a step and Shift added to it selects the fine one; Shift alone gives
  // psNone.
  const struct {
    int key;
    Qt::KeyboardModifiers modifiers;
    TPadStep step;
  } keys[] = {
      {Qt::Key_Up, ctrl, psDecTilt},          {Qt::Key_Up, both, psDecFineTilt},
      {Qt::Key_Down, ctrl, psAddTilt},        {Qt::Key_Down, both, psAddFineTilt},
      {Qt::Key_Left, ctrl, psDecPan},         {Qt::Key_Left, both, psDecFinePan},
      {Qt::Key_Right, ctrl, psAddPan},        {Qt::Key_Right, both, psAddFinePan},
      {Qt::Key_Up, Qt::NoModifier, psNone},   {Qt::Key_Up, Qt::ShiftModifier, psNone},
      {Qt::Key_A, ctrl, psNone},              {Qt::Key_PageUp, ctrl, psNone},
  };
  for (const auto &c : keys)
    EXPECT_EQ(PadKeyUpStep(c.key, c.modifiers), c.step) << c.key << " " << c.modifiers.toInt();

  // Unlike the keys, the wheel needs no modifier: plain moves tilt, Ctrl switches to pan and Shift
  // makes either fine. Just the sign of delta counts, so 1 and INT_MAX give the same step.
  const struct {
    int delta;
    Qt::KeyboardModifiers modifiers;
    TPadStep step;
  } wheel[] = {
      {120, Qt::NoModifier, psDecTilt},    {-120, Qt::NoModifier, psAddTilt},
      {120, Qt::ShiftModifier, psDecFineTilt}, {-120, Qt::ShiftModifier, psAddFineTilt},
      {120, ctrl, psDecPan},               {-120, ctrl, psAddPan},
      {120, both, psDecFinePan},           {-120, both, psAddFinePan},
      {1, Qt::NoModifier, psDecTilt},      {0, Qt::NoModifier, psAddTilt},  // zero counts as backward
      {INT_MAX, Qt::NoModifier, psDecTilt}, {INT_MIN, ctrl, psAddPan},
  };
  for (const auto &c : wheel)
    EXPECT_EQ(PadWheelStep(c.delta, c.modifiers), c.step) << c.delta << " " << c.modifiers.toInt();
}

TEST(Routing, WheelScrollsByItsDivisionWhateverTheDelta) {
  // The results follow position - delta / 15, truncated toward zero: 100 - 120 / 15 = 92, while 14
  // / 15 = 0 leaves the position alone. The last two rows would overflow 32 bits and stay at the
  // limit instead.
  const struct {
    int32_t position, delta, result;
  } cases[] = {
      {100, 120, 92},   {100, -120, 108}, {100, 240, 84},  {0, 14, 0},   {0, -14, 0},
      {0, 16, -1},      {0, -16, 1},      {5, 12000, -795},  // the scroll bar clamps what is out of range
      {INT32_MAX, INT32_MIN, INT32_MAX},  {INT32_MIN, INT32_MAX, INT32_MIN},
  };
  for (const auto &c : cases)
    EXPECT_EQ(WheelScrollPosition(c.position, c.delta), c.result) << c.position << " " << c.delta;
}

TEST(Routing, WheelTargetsByTheNamesAtThePointer) {
  // Paths run from the outermost name to the innermost. A target needs its enclosing panel too:
  // pnlFunctions counts under pnlParameters, and PadView under pnlPadRight. Names further in, even
  // empty ones, do not spoil a match.
  const struct {
    QStringList path;
    TWheelTarget target;
  } cases[] = {
      {{"pnlMainScreen", "pnlRight", "pnlParameters", "pnlFunctions", "pnlF", ""}, wtFunctions},
      {{"pnlMain", "pnlParameters", "pnlFunctions"}, wtFunctions},
      {{"pnlMain", "pnlParameters", "pnlDescriptions", "vDescriptions"}, wtDescriptions},
      {{"pnlMain", "pnlParameters", "pnlButtonsParameter", "btFunction"}, wtNone},
      {{"pnlMain", "pnlPadRight", "PadView"}, wtPadView},
      {{"pnlMainScreen", "pnlLeft", "pnlMain", "pnlEditDMX", "pnlCenter", "pnlPad", "pnlPadRight", "PadView"},
       wtPadView},
      {{"pnlMain", "pnlPadRight"}, wtNone},  // beside the view
      {{"pnlMain", "PadView"}, wtNone},
      {{"pnlFunctions"}, wtNone},  // another window's panel of that name
      {{}, wtNone},
  };
  for (const auto &c : cases)
    EXPECT_EQ(WheelTargetOfPath(c.path), c.target) << c.path.join('/').toStdString();
}
