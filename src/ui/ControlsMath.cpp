/*
 * Works out text colours, cell rectangles, scroll steps and slider positions as plain numbers,
 * without painting. For a grid, GridAxis sizes one axis, CellRect places a cell from both, and
 * CellAt searches those same rectangles. The auto-scroll stepper keeps state between calls: Start
 * sets the step and interval that Tick then changes. WrappedButtonRow chooses the buttons of a row
 * and evenWidths shares out its room.
 */
#include "ui/ControlsMath.h"

#include "platform/Rtl.h"
#include "ui/ScreenDPI.h"

#include <algorithm>

// The factor 0.75 puts the switch to black text at a weighted brightness of about 170: pure green
// gives 112 and takes white, yellow gives 169 and takes black.
int DrawnTextBrightness(TColor color) {
  const double r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
  return static_cast<int>(Round((0.299 * r + 0.587 * g + 0.114 * b) * 0.75));
}

bool DrawnTextIsBlack(TColor color) { return DrawnTextBrightness(color) > 127; }

TColor DrawnTextColor(TColor color) { return DrawnTextIsBlack(color) ? RGBColor(0, 0, 0) : RGBColor(255, 255, 255); }

TGridAxis GridAxis(int usable, int count, int fixedSize) {
  if (fixedSize > 0)
    return {fixedSize, 0};
  if (count <= 1)
    return {usable, 0};
  // The extra pixel makes the cells cover the axis, and the negative correction trims the last
  // one: 100 pixels over 3 cells give size 34 and correction -2, so the last is 32.
  const int size = usable / count + 1;
  return {size, usable - size * count};
}

TGridAxis TButtonGridGeometry::ColumnAxis() const {
  const int usable = Width - (HorizontalNavigation ? 2 * NavigationWidth : 0);
  return GridAxis(usable, Cols, ButtonWidth);
}

TGridAxis TButtonGridGeometry::RowAxis() const { return GridAxis(Height - Top(), Rows); }

QRect TButtonGridGeometry::CellRect(int x, int y) const {
  const TGridAxis c = ColumnAxis(), r = RowAxis();
  const int left = Offset() + x * c.Size;
  int right = left + c.Size + (x == Cols - 1 ? c.LastCorrection : 0);
  const int top = Top() + y * r.Size;
  int bottom = top + r.Size + (y == Rows - 1 ? r.LastCorrection : 0);
  return QRect(left, top, right - left, bottom - top);
}

bool TButtonGridGeometry::CellAt(int px, int py, int &x, int &y) const {
  x = y = -1;
  if (px >= Width - Offset())
    return false;
  for (int j = 0; j < Rows; ++j)
    for (int i = 0; i < Cols; ++i) {
      // Neighbouring cells share an edge and the first match in row order wins: if column 0 spans
      // 0 to 34, x 34 belongs to it, not to column 1.
      const QRect r = CellRect(i, j);
      // Both edges count: the span's right edge is left + width.
      if (px >= r.left() && px <= r.left() + r.width() && py >= r.top() && py <= r.top() + r.height()) {
        x = i;
        y = j;
        return true;
      }
    }
  return false;
}

int TButtonGridGeometry::ClampHorizontalPosition(int wanted) const {
  const int v = std::min(wanted, 0);
  // Positions run from 0 down to this limit: width 500 with 10 buttons of 80 and navigation of 20
  // gives -340, so a wanted -400 is held there.
  const int limit = Width - Cols * ButtonWidth - 2 * NavigationWidth;
  if (limit >= 0)
    return 0;
  return std::max(v, limit);
}

int TAutoScrollStepper::Start(int direction) {
  FStep = direction >= 0 ? START_STEP : -START_STEP;
  FInterval = START_INTERVAL;
  return FStep;
}

int TAutoScrollStepper::Tick() {
  const int move = FStep;
  // Doubling stops once the size passes 29, so a step of 16 grows to 32 and stays. The caller gets
  // the step from before doubling.
  if (FStep >= -29 && FStep <= 29)
    FStep *= 2;
  if (FInterval > 25)
    FInterval -= 20;
  return move;
}

int ClampFaderValue(int value) { return std::clamp(value, -1, 255); }

int FaderValueAtX(int x, int sliderLeft, int sliderRight) {
  if (x <= sliderLeft)
    return 0;
  if (x > sliderRight)
    return 255;
  // The returns above also keep a zero width from reaching the division. A slider from 10 to 110
  // gives 127 at x 60.
  const int width = sliderRight - sliderLeft;
  return static_cast<int>(Trunc(255.0 / width * (x - sliderLeft)));
}

int TFaderKeyRepeat::Step(int64_t nowMs) {
  int step = 1;
  if (nowMs - FLast < 50) {
    ++FCount;
    if (FCount > 2)
      step = (FCount - 2) / 2 + 1;
  }
  FLast = nowMs;
  return step;
}

namespace {
// Takes exclusive right and bottom edges. QRect::right() is left + width - 1, so the layout adds
// left and width itself.
QRect ltrb(int l, int t, int r, int b) { return QRect(l, t, r - l, b - t); }
} // namespace

TFaderLayout FaderLayout(int width, int presetCount, int shownValue, const TFaderSizes &sizes) {
  auto s = [&](int px) { return MulDiv(px, sizes.Ppi, 96); };
  const int W = width;
  const int icon = s(sizes.Icon);
  TFaderLayout l;
  int x = 0, y = 0;
  for (int i = 0; i < presetCount; ++i) {
    if (i > 0) {
      const int next = x + icon + s(4);
      // At 96 ppi with icons of 24 and width 120, the buttons step to 0, 28 and 56; a fourth at 84
      // would reach 108, past the limit of 96, and wraps.
      if (next + icon < W - icon) {
        x = next;
      } else {
        x = 0;
        y += icon + s(1);
      }
    }
    l.Buttons.push_back(ltrb(x + s(3), y, x + s(3) + icon + s(2), y + icon));
  }
  const int t = presetCount > 0 ? y + icon + s(1) : 0;
  const int lh = s(12);
  l.Name = ltrb(0, t, W - s(sizes.LabelOff), t + lh);
  l.Off = ltrb(W - s(sizes.LabelOff), t, W, t + lh);
  l.Effect = ltrb(W - s(65), t, W - s(35), t + lh);
  l.TrackBar = ltrb(s(2), t + s(13), W - s(2), t + s(45));
  l.Slider = ltrb(l.TrackBar.left() + s(8), l.TrackBar.top() + s(14), l.TrackBar.left() + l.TrackBar.width() - s(8),
                  t + s(45) - s(14));
  const int sliderWidth = l.Slider.width();
  const int v = std::max(shownValue, 0);
  // At 96 ppi the thumb is 12 wide and starts 6 before the slider, so its centre marks the value.
  // A value of -1 is drawn like 0.
  const int thumbLeft = l.TrackBar.left() + s(2) + static_cast<int>(Trunc(static_cast<double>(sliderWidth) / 255 * v));
  l.Thumb = ltrb(thumbLeft, l.TrackBar.top() + s(2), thumbLeft + s(12), l.TrackBar.top() + l.TrackBar.height() - s(2));
  const int markTop = l.Slider.top() + l.Slider.height() + s(4);
  const int mark = s(2);
  for (int i = 0; i < TRACKBAR_POS_COUNT; ++i) {
    const int left = l.Slider.left() + (sliderWidth - mark) * i / (TRACKBAR_POS_COUNT - 1);
    l.Marks.push_back(QRect(left, markTop, mark, mark));
  }
  l.Height = l.TrackBar.top() + l.TrackBar.height() + s(5);
  return l;
}

QStringList MergePresetNames(const std::vector<QStringList> &fixtureLists) {
  QStringList result;
  for (const QStringList &names : fixtureLists) {
    for (const QString &name : names)
      if (!result.contains(name))
        result.append(name);
    result.erase(std::remove_if(result.begin(), result.end(), [&](const QString &n) { return !names.contains(n); }),
                 result.end());
  }
  return result;
}

namespace {
// The widths of one row's buttons over `room` pixels: the narrowest raised to a common level
// until the room is used, none below its need.
std::vector<int> evenWidths(const std::vector<int> &needs, int room) {
  std::vector<int> sorted = needs;
  std::sort(sorted.begin(), sorted.end());
  const int n = static_cast<int>(sorted.size());
  int level = 0;
  int wider = 0;  // the needs of the buttons above the ones raised
  // Tries to level all buttons, then sets the widest aside until the level covers the rest: needs
  // 30, 50 and 100 in 240 fail at 80, then reach 70, giving 70, 70 and 100. If no level fits, it
  // stays 0 and each button keeps its need.
  for (int k = n; k >= 1; --k) {
    const int candidate = (room - wider) / k;
    if (candidate >= sorted[static_cast<size_t>(k - 1)]) {
      level = candidate;
      break;
    }
    wider += sorted[static_cast<size_t>(k - 1)];
  }
  std::vector<int> widths;
  int used = 0;
  for (int need : needs) {
    widths.push_back(std::max(need, level));
    used += widths.back();
  }
  // The pixels the division left go to the first button.
  if (!widths.empty() && used < room)
    widths.front() += room - used;
  return widths;
}
}  // namespace

std::vector<TRowPlace> WrappedButtonRow(const std::vector<int> &needs, int room, int gap) {
  std::vector<TRowPlace> places(needs.size());
  size_t first = 0;
  int row = 0;
  while (first < needs.size()) {
    // The buttons that fit beside each other, at least one.
    size_t end = first + 1;
    int used = needs[first];
    while (end < needs.size() && used + gap + needs[end] <= room) {
      used += gap + needs[end];
      ++end;
    }
    const std::vector<int> rowNeeds(needs.begin() + static_cast<std::ptrdiff_t>(first),
                                    needs.begin() + static_cast<std::ptrdiff_t>(end));
    // Only the gaps between buttons come off the room. Three needs of 60 in 150 with gap 10 give
    // two buttons of 70 at 0 and 80, then one of 150 in the next row.
    const std::vector<int> widths = evenWidths(rowNeeds, room - gap * static_cast<int>(end - first - 1));
    int left = 0;
    for (size_t i = first; i < end; ++i) {
      places[i] = {row, left, widths[i - first]};
      left += widths[i - first] + gap;
    }
    first = end;
    ++row;
  }
  return places;
}
