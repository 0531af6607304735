/*
 * Draws a fader and turns mouse, keyboard and wheel input into a position between FMin and FMax.
 * The input handlers go through SetPosition, which limits the value, has RecalcRects lay out the
 * slider, thumb and ticks, asks for a repaint and then notifies the owner. Painting works from
 * those stored rectangles, so they have to be up to date before a paint. Positions are stored as
 * they lie on screen; only GetLevel and SetLevel turn a vertical fader's value round.
 */
#include "ui/sTrackBar.h"

#include "platform/Clock.h"
#include "platform/Rtl.h"
#include "ui/ScreenDPI.h"
#include "ui/UIGlobalColors.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace {
// A key press this soon after the previous one counts as a repeat and speeds the fader up.
constexpr int64_t KEY_REPEAT_MS = 50;

void fillRect(QPainter &p, const TTrackBarRect &r, TColor32 color) {
  p.fillRect(QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top), QColor::fromRgba(color));
}

void frameRect(QPainter &p, const TTrackBarRect &r, TColor32 color) {
  // Without this check a rectangle with no width but some height would still get its one pixel
  // side lines.
  if (r.Right <= r.Left || r.Bottom <= r.Top)
    return;
  const QColor c = QColor::fromRgba(color);
  const int w = r.Right - r.Left, h = r.Bottom - r.Top;
  p.fillRect(QRect(r.Left, r.Top, w, 1), c);
  p.fillRect(QRect(r.Left, r.Bottom - 1, w, 1), c);
  p.fillRect(QRect(r.Left, r.Top, 1, h), c);
  p.fillRect(QRect(r.Right - 1, r.Top, 1, h), c);
}
} // namespace

TsTrackBar::TsTrackBar(QWidget *parent)
    : QWidget(parent), TRACKBAR_BORDER_SMALL(ScaleToScreen(6)), TRACKBAR_BORDER_LARGE(ScaleToScreen(12)),
      TRACKBAR_THUMB_BORDER(ScaleToScreen(2)), TRACKBAR_POS_COUNT(ScaleToScreen(5)) {
  FLastKey = SystemClock().NowMs();
  // Not opaque: the track's background colour may be see-through, and what lies under it must
  // be painted again after a resize, or the old picture shows through.
  setFocusPolicy(Qt::StrongFocus); // a press focuses the fader; the arrow keys then move it
  resize(45, 45);
}

void TsTrackBar::SetBgColor(TColor value) {
  FBgColor = value;
  update();
}

// With Min 0 and Max 255, a vertical fader at position 55 has level 200. The same formula converts
// back in SetLevel, where a level out of range is limited by SetPosition: 300 gives -45, then 0,
// which reads back as 255.
int TsTrackBar::GetLevel() const {
  return FOrientation == trVertical ? FMax + FMin - FPosition : FPosition;
}

void TsTrackBar::SetLevel(int value) {
  SetPosition(FOrientation == trVertical ? FMax + FMin - value : value);
}

void TsTrackBar::SetPosition(int value) {
  if (value == FPosition)
    return;
  if (value < FMin)
    value = FMin;
  if (value > FMax)
    value = FMax;
  // Position and layout are stored before the handler runs, so it reads the new state. If it sets
  // the same position again, the first check returns, which ends a loop between linked faders.
  FPosition = value;
  RecalcRects();
  update();
  // Also when the limited value equals the old position: owners learn that the end was hit.
  if (FOnChange)
    FOnChange(this);
  emit Changed();
}

void TsTrackBar::RecalcRects() {
  const int range = FMax - FMin;
  if (range <= 0) // an empty or reversed range lays nothing out
    return;
  const int S = TRACKBAR_BORDER_SMALL, L = TRACKBAR_BORDER_LARGE, T = TRACKBAR_THUMB_BORDER;
  const int W = width(), H = height();
  // A short range gets one tick for each value: 0 to 10 gives 11. Since range is at least 1 here,
  // n - 1 is not zero for such a range in the divisions below.
  const int n = range < 16 ? range + 1 : TRACKBAR_POS_COUNT;
  if (int(FRectPos.size()) != n)
    FRectPos.resize(n);
  if (FOrientation == trHorizontal) {
    // A low control would turn the slider inside out, so it keeps 4 pixels of height: with L 12, T
    // 2 and H 20, Top 14 and Bottom 6 become 2 and 6.
    FRectSlider = {S + T, L + T, W - S - T, H - L - T};
    if (FRectSlider.Top > FRectSlider.Bottom || FRectSlider.Bottom - FRectSlider.Top < 4)
      FRectSlider.Top = FRectSlider.Bottom - 4;
    const int p = int(Trunc(double(FRectSlider.Right - FRectSlider.Left) / range * (FPosition - FMin)));
    // The thumb is 2 * S wide and starts S before its point on the slider, so its centre lies at
    // FRectSlider.Left + p. At Max its right edge is W - T.
    FRectThumb = {p + T, T, p + T + 2 * S, H - T};
    double x = FRectSlider.Left;
    // The 2 taken off is the width of a tick, so the last one ends flush with the slider: five
    // ticks from 8 to 208 start at 8, 57, 107, 156 and 206.
    const double step = double(FRectSlider.Right - FRectSlider.Left - 2) / (n - 1);
    for (auto &tick : FRectPos) {
      tick.Left = int(Trunc(x));
      tick.Right = tick.Left + 2;
      tick.Top = FRectSlider.Bottom + 4;
      tick.Bottom = tick.Top + 2;
      x += step;
    }
  } else {
    FRectSlider = {L + T, S + T, W - L - T, H - S - T};
    const int p = int(Trunc(double(FRectSlider.Bottom - FRectSlider.Top) / range * (FPosition - FMin)));
    FRectThumb = {T, p + T, W - T, p + T + 2 * S};
    double y = FRectSlider.Top;
    const double step = double(FRectSlider.Bottom - FRectSlider.Top - 2) / (n - 1);
    for (auto &tick : FRectPos) {
      tick.Top = int(Trunc(y));
      tick.Bottom = tick.Top + 2;
      tick.Left = FRectSlider.Right + 4;
      tick.Right = tick.Left + 2;
      y += step;
    }
  }
}

void TsTrackBar::DoPaintBuffer() {
  const QSize size = this->size();
  // Premultiplied: the painter fills on its direct paths (plain ARGB sends every span through a
  // thread pool, dearer than the drawing for a control this size).
  if (FBuffer.size() != size)
    FBuffer = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
  const TColor32 back = FUseBgColor ? Color32(FBgColor) : UIBackColor32;
  FBuffer.fill(QColor::fromRgba(back));
  QPainter p(&FBuffer);
  // The knob stands out from the control's background whatever the skin or the owner's colour.
  if (isEnabled()) {
    for (const auto &tick : FRectPos)
      fillRect(p, tick, UISliderColor32);
    // FUseBgColor chooses only the surrounding colour; the track of an enabled fader is filled
    // with FBgColor either way.
    fillRect(p, FRectSlider, Color32(FBgColor));
    frameRect(p, FRectSlider, UISliderColor32);
    fillRect(p, FRectThumb, ReadableOn(UIThumbColor32, back));
    if (hasFocus())
      frameRect(p, {0, 0, size.width(), size.height()}, UIFocusColor32);
  } else {
    // A disabled fader shows neither ticks nor a track fill nor the focus frame.
    frameRect(p, FRectSlider, UIDisableColor32);
    fillRect(p, FRectThumb, ReadableOn(UIDisableColor32, back));
  }
}

void TsTrackBar::paintEvent(QPaintEvent *) {
  DoPaintBuffer();
  QPainter painter(this);
  painter.drawImage(0, 0, FBuffer);
}

void TsTrackBar::resizeEvent(QResizeEvent *event) {
  // The rectangles depend on the widget's size, so they must follow it before the next paint.
  RecalcRects();
  QWidget::resizeEvent(event);
}

// Puts the thumb's centre under the pointer. On a slider from 8 to 208 with range 0 to 100, x =
// 108 gives 50. Points beyond the ends give Min or Max, and for a slider of no length these two
// cases catch every point, so the division by its length is not reached.
void TsTrackBar::MoveThumbTo(int x, int y) {
  int value;
  if (FOrientation == trHorizontal) {
    if (x <= FRectSlider.Left)
      value = FMin;
    else if (x > FRectSlider.Right)
      value = FMax;
    else
      value = FMin + int(Trunc(double(FMax - FMin) / (FRectSlider.Right - FRectSlider.Left) *
                               (x - FRectSlider.Left)));
  } else {
    if (y <= FRectSlider.Top)
      value = FMin;
    else if (y > FRectSlider.Bottom)
      value = FMax;
    else
      value = FMin + int(Trunc(double(FMax - FMin) / (FRectSlider.Bottom - FRectSlider.Top) *
                               (y - FRectSlider.Top)));
  }
  SetPosition(value);
}

void TsTrackBar::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton) {
    FMoveThumb = true;
    const QPoint p = event->position().toPoint();
    MoveThumbTo(p.x(), p.y());
  }
  QWidget::mousePressEvent(event);
}

void TsTrackBar::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton)
    FMoveThumb = false;
  QWidget::mouseReleaseEvent(event);
}

void TsTrackBar::mouseMoveEvent(QMouseEvent *event) {
  // The button state is tested as well as the flag, so the fader stops following the pointer if
  // the release never arrived.
  if (FMoveThumb && (event->buttons() & Qt::LeftButton)) {
    const QPoint p = event->position().toPoint();
    MoveThumbTo(p.x(), p.y());
  }
  QWidget::mouseMoveEvent(event);
}

void TsTrackBar::keyPressEvent(QKeyEvent *event) {
  const int64_t now = SystemClock().NowMs();
  int step = 1;
  // The step grows with the count of quick presses: counts up to 3 move by 1, 4 and 5 by 2, 6 and
  // 7 by 3. A slower press moves by 1 but leaves the count alone; the real key release clears it.
  if (FLastKey + KEY_REPEAT_MS > now) {
    ++FLastKeyCounter;
    if (FLastKeyCounter > 2)
      step = (FLastKeyCounter - 2) / 2 + 1;
  }
  const int key = event->key();
  bool handled = true;
  // Up lowers a vertical fader's position and so raises its level; on a horizontal one Up raises
  // the position. Other keys go to QWidget below.
  if (FOrientation == trVertical) {
    if (key == Qt::Key_Left || key == Qt::Key_Up)
      SetPosition(FPosition - step);
    else if (key == Qt::Key_Right || key == Qt::Key_Down)
      SetPosition(FPosition + step);
    else
      handled = false;
  } else {
    if (key == Qt::Key_Left || key == Qt::Key_Down)
      SetPosition(FPosition - step);
    else if (key == Qt::Key_Up || key == Qt::Key_Right)
      SetPosition(FPosition + step);
    else
      handled = false;
  }
  FLastKey = now;
  if (!handled)
    QWidget::keyPressEvent(event);
}

void TsTrackBar::keyReleaseEvent(QKeyEvent *event) {
  // Qt reports a held key's repeats as release/press pairs: only the real release ends them.
  if (!event->isAutoRepeat())
    FLastKeyCounter = 0;
  QWidget::keyReleaseEvent(event);
}

void TsTrackBar::wheelEvent(QWheelEvent *event) {
  const QPoint angle = event->angleDelta();
  // A wheel event with only a sideways turn counts too. The size of the turn is ignored: one event
  // moves one position.
  const int delta = angle.y() != 0 ? angle.y() : angle.x();
  if (FOrientation == trVertical)
    SetPosition(delta > 0 ? FPosition - 1 : FPosition + 1);
  else
    SetPosition(delta > 0 ? FPosition + 1 : FPosition - 1);
  // An accepted event is not passed on to the parent, so a scroll area around the fader stays
  // still.
  event->accept();
}

void TsTrackBar::focusInEvent(QFocusEvent *event) {
  // The focus frame is part of the picture, so gaining or losing the focus needs a repaint.
  update();
  QWidget::focusInEvent(event);
}

void TsTrackBar::focusOutEvent(QFocusEvent *event) {
  update();
  QWidget::focusOutEvent(event);
}

void TsTrackBar::changeEvent(QEvent *event) {
  if (event->type() == QEvent::EnabledChange) {
    if (!isEnabled() && hasFocus() && window() != this) {
      // The window moves the focus on to the next control that can take it.
      QWidget *next = nextInFocusChain();
      // The focus chain is a ring, so the search ends at this fader when no other visible, enabled
      // control of the window takes the Tab focus.
      while (next && next != this &&
             !(next->isEnabled() && next->isVisible() && (next->focusPolicy() & Qt::TabFocus) &&
               next->window() == window()))
        next = next->nextInFocusChain();
      if (next && next != this)
        next->setFocus(Qt::TabFocusReason);
      else
        clearFocus();
    }
    update();
  }
  QWidget::changeEvent(event);
}
