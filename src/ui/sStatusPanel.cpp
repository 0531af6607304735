#include "ui/sStatusPanel.h"

#include <QPainter>

TsStatusPanel::TsStatusPanel(QWidget *parent) : TsSpeedButton(parent) { setAutoRaise(false); }

void TsStatusPanel::SetColor(const QColor &color) {
  if (color == FColor)
    return;
  FColor = color;
  update();
}

void TsStatusPanel::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const bool own = FColor.isValid();
  const QColor face = own ? FColor : palette().color(QPalette::Button);
  const QRect r = rect();
  // A press shows as a slightly darker face, as a button's would.
  p.fillRect(r, isDown() ? face.darker(115) : face);
  p.setPen(face.darker(160));
  p.drawRect(r.adjusted(0, 0, -1, -1));
  // Lime and red carry black text; the skin's face its own button text.
  p.setPen(own ? QColor(Qt::black)
               : palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
  p.drawText(r, Qt::AlignCenter | Qt::TextShowMnemonic, text());
}
