/*
 * Edits a closed pan/tilt figure with the mouse and exports it as an evenly spaced step table. The
 * points live in one flat number list, pan at 2k and tilt at 2k + 1, which painting, dragging and
 * export all read. A left press selects a point and the moves after it drag that point; each
 * change is reported through the callbacks. Painting goes to an off-screen image first and is then
 * copied to the widget.
 */
#include "wizards/ui/componentPanTiltEdit.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <charconv>
#include <vector>

#include "platform/Rtl.h"
#include "ui/UIGlobalColors.h"

namespace {

// Both axes of the widget cover -15000 to 15000, so there is room around the usual -10000 to
// 10000.
constexpr double kPanTiltPlaneSpan = 30000.0;
constexpr int kPanTiltPlaneHalf = 15000;

// "0.00000000" with "." whatever the process locale: std::to_chars never consults it.
void AppendPanTiltStepNumber(QString &out, double value) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 8);
  const char *begin = buf;
  // A tiny negative value rounds to zero; it is written without a sign.
  if (buf[0] == '-' && std::all_of(buf + 1, res.ptr, [](char c) { return c == '0' || c == '.'; }))
    ++begin;
  out.append(QLatin1StringView(begin, res.ptr - begin));
}

// The skin's colours may be symbolic system colours: resolved through the look in use.
QColor PanTiltPaintColor(TColor c) { return QColor::fromRgb(Color32(c)); }

} // namespace

TPanTiltEdit::TPanTiltEdit(QWidget *parent) : QWidget(parent) {
  // The copied image covers the whole widget, so Qt need not erase the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(false);
}

// Tilt grows upwards while pixel rows grow downwards, hence the reversed subtraction. At 300 x
// 300, pan 0 and tilt 7500 land on (150, 75).
QPoint TPanTiltEdit::PatternToPixel(int pan, int tilt) const {
  const int x = static_cast<int>(Trunc((pan + kPanTiltPlaneHalf) / kPanTiltPlaneSpan * width()));
  const int y = static_cast<int>(Trunc((kPanTiltPlaneHalf - tilt) / kPanTiltPlaneSpan * height()));
  return {x, y};
}

QPoint TPanTiltEdit::PixelToPattern(int x, int y) const {
  const int w = std::max(1, width());
  const int h = std::max(1, height());
  // A drag that leaves the widget is held at its edge. The far edge w itself is allowed, because
  // only x = w gives the full 15000.
  x = std::clamp(x, 0, w);
  y = std::clamp(y, 0, h);
  const int a = static_cast<int>(Trunc(static_cast<double>(x) / w * kPanTiltPlaneSpan));
  const int b = static_cast<int>(Trunc(static_cast<double>(y) / h * kPanTiltPlaneSpan));
  return {a - kPanTiltPlaneHalf, kPanTiltPlaneHalf - b};
}

void TPanTiltEdit::PaintPicture() {
  if (FbmpTemp.size() != size())
    FbmpTemp = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  QPainter p(&FbmpTemp);
  QFont font(QStringLiteral("Arial"));
  font.setPointSize(5);
  p.setFont(font);
  const QColor back = PanTiltPaintColor(FColor);
  const QColor high = PanTiltPaintColor(FHighlightColor);
  p.fillRect(FbmpTemp.rect(), back);

  const int W = width() - 1;
  const int H = height() - 1;
  p.setPen(QPen(PanTiltPaintColor(FGridColor), 3, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(0, H / 2, W, H / 2);
  p.drawLine(W / 2, 0, W / 2, H);
  p.setPen(QPen(PanTiltPaintColor(FGridColor), 1));
  // The inner box from 16 to 84 percent marks about -10200 to 10200 on both axes.
  const int l = static_cast<int>(Trunc(0.16 * W)), t = static_cast<int>(Trunc(0.16 * H));
  const int r = static_cast<int>(Trunc(0.84 * W)), b = static_cast<int>(Trunc(0.84 * H));
  p.drawLine(l, t, r, t);
  p.drawLine(r, t, r, b);
  p.drawLine(r, b, l, b);
  p.drawLine(l, b, l, t);

  const int count = FPanTiltList.Count() / 2;
  QPoint previous;
  QPoint first;
  p.setBackground(back);
  for (int k = 0; k < count; ++k) {
    const QPoint pt = PatternToPixel(FPanTiltList[2 * k], FPanTiltList[2 * k + 1]);
    p.setPen(QPen(high, 1));
    if (k > 0)
      p.drawLine(previous, pt);
    else
      first = pt;
    if (k == PanTiltIndex) {
      p.setPen(PanTiltPaintColor(FPointColor));
      p.setBrush(PanTiltPaintColor(FPointColor));
      p.drawEllipse(QRect(pt.x() - 5, pt.y() - 5, 10, 10));
    } else {
      p.setPen(high);
      p.setBrush(high);
      p.drawEllipse(QRect(pt.x() - 3, pt.y() - 3, 6, 6));
    }
    p.setBrush(Qt::NoBrush);
    // The number on the background colour, as an opaque text would be.
    const QStaticText &number = numberText(k + 1, font);
    const QPoint at(pt.x() + 5, pt.y() - 3);
    p.fillRect(QRect(at, number.size().toSize()), back);
    p.setPen(high);
    p.drawStaticText(at, number);
    previous = pt;
  }
  // Closes the figure from the last point to the first; a single point has no line.
  if (count >= 2) {
    p.setPen(QPen(high, 1));
    p.drawLine(previous, first);
  }
}

// Caches the laid-out texts "1", "2" and so on, and adds those missing up to the wanted number,
// which must be at least 1. A change of font discards them, since the layout belongs to the font.
const QStaticText &TPanTiltEdit::numberText(int number, const QFont &font) {
  if (FNumberFont != font) {
    FNumberTexts.clear();
    FNumberFont = font;
  }
  while (static_cast<int>(FNumberTexts.size()) < number) {
    QStaticText text(QString::number(FNumberTexts.size() + 1));
    text.setTextFormat(Qt::PlainText);
    text.prepare(QTransform(), font);
    FNumberTexts.push_back(std::move(text));
  }
  return FNumberTexts[static_cast<size_t>(number - 1)];
}

void TPanTiltEdit::paintEvent(QPaintEvent *) {
  PaintPicture();
  QPainter screen(this);
  screen.drawImage(0, 0, FbmpTemp);
}

void TPanTiltEdit::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  FbmpTemp = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
}

void TPanTiltEdit::mousePressEvent(QMouseEvent *event) {
  const QPoint pos = event->position().toPoint();
  startx = pos.x();
  starty = pos.y();
  // Dropping the selection makes the call below search for a point; with the old index still set
  // it would move that point to the pressed place.
  PanTiltIndex = -1;
  pOnMouseMove(pos.x(), pos.y(), event->buttons().testFlag(Qt::LeftButton));
  update();
}

void TPanTiltEdit::mouseMoveEvent(QMouseEvent *event) {
  const QPoint pos = event->position().toPoint();
  pOnMouseMove(pos.x(), pos.y(), event->buttons().testFlag(Qt::LeftButton));
}

// Without a selection this looks for a point near the mouse, and with one it moves that point. A
// press that hits nothing keeps searching during the drag, so it can pick up a point on its way.
void TPanTiltEdit::pOnMouseMove(int x, int y, bool leftDown) {
  if (!leftDown)
    return;
  const QPoint pt = PixelToPattern(x, y);
  const int pan = pt.x();
  const int tilt = pt.y();
  if (PanTiltIndex >= 0) {
    // The list may have become shorter since the point was selected.
    if (2 * PanTiltIndex + 1 >= FPanTiltList.Count())
      return;
    FPanTiltList.SetInteger(2 * PanTiltIndex, pan);
    FPanTiltList.SetInteger(2 * PanTiltIndex + 1, tilt);
    update();
    // Stored before the callback, so that its handler can read the new values.
    Pan = pan;
    Tilt = tilt;
    if (FOnUpdatePanTilt)
      FOnUpdatePanTilt(this);
    return;
  }
  const int count = FPanTiltList.Count() / 2;
  for (int k = 0; k < count; ++k) {
    const int kp = FPanTiltList[2 * k];
    const int kt = FPanTiltList[2 * k + 1];
    // The search does not stop at a hit: where points overlap, the last one, drawn on top, stays
    // selected, and the callback runs for each hit.
    if (kp > pan - PT_FIND_FACTOR && kp < pan + PT_FIND_FACTOR && kt > tilt - PT_FIND_FACTOR &&
        kt < tilt + PT_FIND_FACTOR) {
      PanTiltIndex = k;
      if (FOnChangePanTiltIndex)
        FOnChangePanTiltIndex(this);
    }
  }
}

QString TPanTiltEdit::GetStepTableAsString(int stepCount) const {
  const int pc = FPanTiltList.Count() / 2;
  // Without a point no slot can be set (and the spacing would divide by zero).
  if (pc == 0 || stepCount <= 0)
    return QStringLiteral("()");
  const int n = stepCount;
  std::vector<TStepRec> table(static_cast<size_t>(n));
  // Four points over 10 steps are 2.5 apart and take slots 0, 2, 5 and 7. With more points than
  // steps several share a slot and the last one stays.
  const double spacing = static_cast<double>(n) / pc;
  for (int i = 0; i < pc; ++i) {
    const int slot = static_cast<int>(Trunc(i * spacing));
    if (slot < 0 || slot >= n)
      continue;
    table[slot] = {FPanTiltList[2 * i] / 10000.0, FPanTiltList[2 * i + 1] / 10000.0, true};
  }
  // Fill every run of unset slots on the straight line between the set slots around it; the last
  // run closes the figure towards slot 0 standing at position n.
  int p = 0;
  // Slot 0 is always set by the first point, so each run starts at a set slot. In the example
  // above, slots 8 and 9 lie one third and two thirds of the way from slot 7 to slot 0.
  while (p < n) {
    int q = p + 1;
    while (q < n && !table[q].set)
      ++q;
    const TStepRec &to = q < n ? table[q] : table[0];
    const TStepRec from = table[p];
    for (int m = 1; p + m < q; ++m) {
      table[p + m].x = from.x + m * (to.x - from.x) / (q - p);
      table[p + m].y = from.y + m * (to.y - from.y) / (q - p);
    }
    p = q;
  }
  QString out;
  // An entry takes about 33 characters with both signs, so 36 a step avoids growing the string in
  // the loop.
  out.reserve(n * 36 + 2);
  out.append(QLatin1Char('('));
  for (int i = 0; i < n; ++i) {
    if (i > 0)
      out.append(QLatin1StringView(", "));
    out.append(QLatin1StringView("(X:"));
    AppendPanTiltStepNumber(out, table[i].x);
    out.append(QLatin1StringView("; Y:"));
    AppendPanTiltStepNumber(out, table[i].y);
    out.append(QLatin1StringView(")\r"));
  }
  out.append(QLatin1Char(')'));
  return out;
}
