/*
 * Paints nine numbered switches for one address value. SetValue stores the number and requests a
 * repaint; paintEvent then derives the knobs and the warning colour from it through the DMX map
 * helpers.
 */
#include "setup/DipSwitch.h"

#include "setup/DMXMap.h"
#include "ui/UIGlobalColors.h"

#include <QPainter>

namespace {
constexpr int SPACE_BETWEEN_DIPS = 17;
} // namespace

TDipSwitch::TDipSwitch(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("dip"));
  setFixedSize(175, 37);
}

void TDipSwitch::SetValue(int32_t value) {
  if (value == FValue)
    return;
  FValue = value;
  update();
}

void TDipSwitch::paintEvent(QPaintEvent *) {
  QPainter p(this);
  // The skin's colours may be symbolic system colours: resolved through the look in use.
  p.fillRect(rect(), ResolveColor(FColor));
  const QColor draw = DipSwitchUnreachable(FValue) ? QColor(Qt::red) : ResolveColor(FForeColor);
  QFont font(QStringLiteral("Arial"));
  font.setPointSize(7);
  p.setFont(font);
  p.setPen(draw);
  const int ascent = p.fontMetrics().ascent();
  p.drawText(2, 5 + ascent, QStringLiteral("ON"));
  const std::array<bool, 9> knobs = DipSwitchKnobs(FValue);
  for (int n = 1; n <= 9; ++n) {
    // Switch 9 starts at 8 * 17 = 136, so its frame ends at x = 166, inside the fixed width of
    // 175.
    const int x0 = (n - 1) * SPACE_BETWEEN_DIPS;
    p.setPen(draw);
    p.setBrush(Qt::NoBrush);
    p.drawLine(x0 + 20, 5, x0 + 30, 5);
    p.drawLine(x0 + 30, 5, x0 + 30, 25);
    p.drawLine(x0 + 30, 25, x0 + 20, 25);
    p.drawLine(x0 + 20, 25, x0 + 20, 5);
    const bool on = knobs[static_cast<size_t>(n - 1)];
    // Both corner points belong to the rectangle: an on knob fills rows 7 to 14, an off knob 15 to
    // 21.
    p.fillRect(QRect(QPoint(x0 + 22, on ? 7 : 15), QPoint(x0 + 27, on ? 14 : 21)), draw);
    p.drawText(x0 + 23, 25 + ascent, QString::number(n));
  }
}
