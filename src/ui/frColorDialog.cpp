/*
 * Lets the operator pick a colour by hue, saturation and brightness. Mouse events go through pick
 * and ColorAt to SetSelectedColor, which repaints and signals the change. The dialog hands its
 * starting colour to the picker and reads the picker back when the modal loop ends. ChooseColor
 * wraps this into one call.
 */
#include "ui/DialogRoutines.h"
#include "ui/frColorDialog.h"

#include "ui/DMXUtils.h"
#include "ui/ScreenDPI.h"
#include "ui/sBitBtn.h"
#include "ui/sPanel.h"
#include "ui/language.h"

#include <QConicalGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>
#include <cmath>

THexaColorPicker::THexaColorPicker(QWidget *parent) : QWidget(parent) { setMinimumSize(200, 200); }

// The wheel is the largest square that leaves 32 pixels for the bar and a gap: in a 416 x 400
// picker the side is min(416, 368) = 368 and the left edge is 24.
QRect THexaColorPicker::wheelRect() const {
  const int barHeight = 24;
  const int side = qMin(width(), height() - barHeight - 8);
  return QRect((width() - side) / 2, 0, side, side);
}

QRect THexaColorPicker::barRect() const { return QRect(0, height() - 24, width(), 24); }

QColor THexaColorPicker::ColorAt(const QPoint &p) const {
  const QRect w = wheelRect();
  if (w.width() > 0 && w.contains(p)) {
    const double r = w.width() / 2.0;
    // Screen y grows downwards, so dy is flipped to make the angle run counter-clockwise from the
    // right, as the painted gradient does. A point straight above the centre gives hue 0.25; one
    // straight below gives -0.25, which becomes 0.75.
    const double dx = p.x() - (w.left() + r), dy = (w.top() + r) - p.y();
    const double d = std::sqrt(dx * dx + dy * dy);
    if (d > r)
      return QColor();
    double hue = std::atan2(dy, dx) / (2 * M_PI);
    if (hue < 0)
      hue += 1;
    return QColor::fromHsvF(float(hue), float(qMin(1.0, d / r)), 1.0f);
  }
  const QRect b = barRect();
  if (b.contains(p)) {
    const float v = float(p.x() - b.left()) / float(qMax(1, b.width() - 1));
    const QColor base = FColor.isValid() ? FColor : QColor(Qt::white);
    // The hue of a grey is -1 in Qt, which fromHsvF would reject, so it is raised to 0. The bar
    // changes the brightness alone and keeps hue and saturation.
    return QColor::fromHsvF(qMax(0.0f, base.hsvHueF()), base.hsvSaturationF(), qBound(0.0f, v, 1.0f));
  }
  return QColor();
}

void THexaColorPicker::SetSelectedColor(const QColor &color) {
  FColor = color;
  update();
  emit Changed();
}

// A point without a colour leaves the selection as it was, so a drag that strays off the wheel
// keeps the last colour.
void THexaColorPicker::pick(const QPoint &p) {
  const QColor c = ColorAt(p);
  if (c.isValid())
    SetSelectedColor(c);
}

void THexaColorPicker::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRect w = wheelRect();
  QConicalGradient hue(w.center(), 0);
  // Seven stops for six hues: the last one wraps to red again (6 % 6 = 0), so that the circle
  // closes without a seam.
  for (int i = 0; i <= 6; ++i)
    hue.setColorAt(i / 6.0, QColor::fromHsvF(float(i % 6) / 6.0f, 1.0f, 1.0f));
  painter.setPen(Qt::NoPen);
  painter.setBrush(hue);
  painter.drawEllipse(w);
  QRadialGradient white(w.center(), w.width() / 2.0);
  white.setColorAt(0, Qt::white);
  white.setColorAt(1, QColor(255, 255, 255, 0));
  painter.setBrush(white);
  painter.drawEllipse(w);
  QLinearGradient bar(barRect().topLeft(), barRect().topRight());
  bar.setColorAt(0, Qt::black);
  bar.setColorAt(1, QColor::fromHsvF(qMax(0.0f, FColor.hsvHueF()), FColor.hsvSaturationF(), 1.0f));
  painter.setBrush(bar);
  painter.drawRect(barRect());
  painter.setBrush(FColor);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawRect(QRect(2, 2, 28, 28)); // the selected colour
}

void THexaColorPicker::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton)
    pick(event->position().toPoint());
}

void THexaColorPicker::mouseMoveEvent(QMouseEvent *event) {
  // A move event has no button of its own; the held ones are in buttons().
  if (event->buttons() & Qt::LeftButton)
    pick(event->position().toPoint());
}

void THexaColorPicker::mouseDoubleClickEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton) {
    pick(event->position().toPoint());
    emit DoubleClicked();
  }
}

TfrmColorDialog::TfrmColorDialog(QWidget *parent) : QDialog(parent) {
  RegisterDialogRoutines(this);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(432, 463);
  pnl = new TsPanel(this);
  pnl->setGeometry(8, 8, 416, 400);
  FHexa = new THexaColorPicker(pnl);
  auto *layout = new QVBoxLayout(pnl);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FHexa);
  btOk = new TsBitBtn(this);
  btOk->setObjectName(QStringLiteral("btOk")); // the controller's confirm finds it by name
  btOk->setGeometry(118, 422, 90, 30);
  btOk->setDefault(true);
  btCancel = new TsBitBtn(this);
  btCancel->setGeometry(224, 422, 90, 30);
  btOk->setText(lOk);
  btCancel->setText(lCancel);
  setWindowTitle(lChooseColor);
  connect(btOk, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(btCancel, &QPushButton::clicked, this, &TfrmColorDialog::reject);
  connect(FHexa, &THexaColorPicker::DoubleClicked, this, [this] { done(mrOk); });
  HDPIResizeButtons(this);
}

// Escape and the close box end in reject as well, so every way of cancelling gives mrCancel.
void TfrmColorDialog::reject() { done(mrCancel); }

void TfrmColorDialog::SetColor(TColor color) {
  FColor = color;
  FHexa->SetSelectedColor(ColorToQColor(color));
}

bool TfrmColorDialog::Execute() {
  const int result = exec();
  // FColor changes even after a cancel, which is why ChooseColor returns its own argument in that
  // case.
  FColor = QColorToColor(FHexa->SelectedColor());
  return result == mrOk;
}

TColor ChooseColor(TColor color) {
  TfrmColorDialog dialog;
  dialog.SetColor(color);
  if (dialog.Execute())
    return dialog.FColor;
  return color;
}
