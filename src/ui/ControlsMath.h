#pragma once
// The arithmetic of the main window's drawn controls (button grid, fixture map, parameter fader),
// kept apart from the widgets so that it can be checked without a window.

#include "platform/WinColor.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

// ---- Text on a coloured tile (button grids, panel buttons and faders, timeline scene cells).

// round((0.299 red + 0.587 green + 0.114 blue) x 0.75), red being the low byte, rounded half to
// even.
int DrawnTextBrightness(TColor color);
// Black text above brightness 127, else white.
bool DrawnTextIsBlack(TColor color);
TColor DrawnTextColor(TColor color);

// ---- Button grid geometry.

// One axis of the grid: every cell is Size wide except the last, which is Size + LastCorrection.
struct TGridAxis {
  int Size = 0;
  int LastCorrection = 0;
};
// The cells of `count` columns (or rows) over `usable` pixels: one cell takes all; more share
// usable div count + 1 each, the last one narrower. A fixed size gives that size and no correction.
TGridAxis GridAxis(int usable, int count, int fixedSize = 0);

struct TButtonGridGeometry {
  int Width = 0, Height = 0;
  int Cols = 1, Rows = 1;
  int ButtonWidth = 0;          // fixed cell width; 0: cells share the width
  bool HorizontalNavigation = false;
  bool CaptionVisible = false;
  int HorizontalPosition = 0;   // 0 or negative
  int NavigationWidth = 40;     // BC_NAVIGATION_BUTTON_WIDTH
  int CaptionHeight = 25;       // BC_CAPTION_HEIGHT

  TGridAxis ColumnAxis() const;
  TGridAxis RowAxis() const;
  // Left edge of cell column 0 (scroll offset plus the left arrow zone).
  int Offset() const { return HorizontalPosition + (HorizontalNavigation ? NavigationWidth : 0); }
  int Top() const { return CaptionVisible ? CaptionHeight : 0; }
  // The cell's rectangle, right and bottom edges exclusive in QRect terms (x spans left..right).
  QRect CellRect(int x, int y) const;
  // The cell under a point, row-major first match with both edges inclusive (a shared edge
  // belongs to the left or upper cell); false when none.
  bool CellAt(int px, int py, int &x, int &y) const;
  // The scroll position a wanted value gives: never above 0, and 0 unless the fixed-width
  // columns are wider than the control.
  int ClampHorizontalPosition(int wanted) const;
};

// The auto-scroll while an arrow zone is held: each tick moves by the step, which doubles while
// it lies within -29..29; the interval drops by 20 ms while above 25 ms.
class TAutoScrollStepper {
public:
  static constexpr int START_STEP = 5;
  static constexpr int START_INTERVAL = 200;
  // direction +1 (left zone: content moves right) or -1; returns the move of the press itself.
  int Start(int direction);
  // The move of one tick; Interval() is then the wait for the next.
  int Tick();
  void Stop() { FInterval = START_INTERVAL; }
  int Step() const { return FStep; }
  int Interval() const { return FInterval; }

private:
  int FStep = 0;
  int FInterval = START_INTERVAL;
};

// Drag-to-scroll: a travel of more than 5 px (either way) starts scrolling or moving the parent.
constexpr bool DragTravelStarts(int travel) { return travel > 5 || travel < -5; }

// ---- Parameter fader.

// -1 (off) .. 255.
int ClampFaderValue(int value);
// The value under x: zero at or left of the slider, 255 right of it, else
// trunc(255 / width x (x - left)).
int FaderValueAtX(int x, int sliderLeft, int sliderRight);

// Arrow-key acceleration: a key within 50 ms of the previous one counts as a repeat; from the
// third repeat on the step grows by one every second repeat (1, 1, 1, 2, 2, 3, 3, 4, ...).
class TFaderKeyRepeat {
public:
  int Step(int64_t nowMs);
  void Release() { FCount = 0; }
  int Count() const { return FCount; }

private:
  int64_t FLast = INT64_MIN / 2;
  int FCount = 0;
};

// The fader's rectangles at width W (sizes at the screen's scale, given by the caller).
struct TFaderSizes {
  int Icon = 32;
  int LabelOff = 30;
  int LabelEffect = 30;
  int Scale(int px96) const { return px96 * Ppi / 96; }
  int Ppi = 96;
};
struct TFaderLayout {
  std::vector<QRect> Buttons;
  QRect Name, Effect, Off, TrackBar, Slider, Thumb;
  std::vector<QRect> Marks;  // TRACKBAR_POS_COUNT of them
  int Height = 0;
};
inline constexpr int TRACKBAR_POS_COUNT = 5;
TFaderLayout FaderLayout(int width, int presetCount, int shownValue, const TFaderSizes &sizes = {});

// The presets of a fader over the fixtures' name lists, in the fixtures' order: the names of the
// last fixture that has a list, those it shares with earlier fixtures keeping their earlier place.
QStringList MergePresetNames(const std::vector<QStringList> &fixtureLists);

// ---- A row of captioned buttons that wraps.

// Where each of a row's buttons stands when they are laid out in order over rows `room` pixels
// wide, `gap` pixels apart: a button goes to the next row only when it does not fit beside the
// ones before it at the width its caption needs (one wider than a row has a row of its own).
// Each row's spare room goes to its buttons, the narrowest raised to a common width first, so a
// row keeps even widths without cutting a caption.
struct TRowPlace {
  int Row = 0;
  int Left = 0;
  int Width = 0;
};
std::vector<TRowPlace> WrappedButtonRow(const std::vector<int> &needs, int room, int gap);
