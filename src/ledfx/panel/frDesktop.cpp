/*
 * Lets the operator choose a rectangle of the screen by dragging over a still picture of it. The
 * picture widget passes its mouse events to the dialog, which keeps the press point and the latest
 * point, stretches the rubber band between them and accepts on release. Choose runs the dialog
 * modally and afterwards turns the two points into the area text. The picture is grabbed while the
 * dialog is constructed, before it is shown, so the dialog does not appear in it.
 */
#include "ledfx/panel/frDesktop.h"

#include "ledfx/engine/SuperFastEffectParameter.h"
#include "platform/ScreenGrabber.h"
#include "ui/language.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QWidget>
#include <algorithm>
#include "ui/DialogRoutines.h"

TDesktopPicture::TDesktopPicture(TfrmDesktop *form, QImage picture)
    : QWidget(form), Picture(std::move(picture)), FForm(form) {
  setFixedSize(Picture.size());
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TDesktopPicture::paintEvent(QPaintEvent *) { QPainter(this).drawImage(0, 0, Picture); }
void TDesktopPicture::mousePressEvent(QMouseEvent *e) { FForm->bmpMouseDown(e->position().toPoint()); }
void TDesktopPicture::mouseMoveEvent(QMouseEvent *e) { FForm->bmpMouseMove(e->position().toPoint(), e->buttons()); }
void TDesktopPicture::mouseReleaseEvent(QMouseEvent *) { FForm->bmpMouseUp(); }

namespace {

// The screen as it is, or a dark picture of its size where it cannot be read; the hint on it.
QImage desktopPictureWithHint() {
  IScreenGrabber &grabber = ScreenGrabber();
  QRect screen = grabber.ScreenGeometry();
  // An empty rectangle would make a null image, which cannot be painted on.
  if (screen.isEmpty())
    screen = QRect(0, 0, 800, 600);
  QImage picture = grabber.Grab(screen);
  // A grab of another size is dropped too, because positions on the picture become screen pixels
  // without any scaling.
  if (picture.isNull() || picture.size() != screen.size()) {
    picture = QImage(screen.size(), QImage::Format_RGB32);
    picture.fill(QColor(24, 24, 24));
  } else {
    picture = picture.convertToFormat(QImage::Format_RGB32);
  }
  QPainter painter(&picture);
  QFont font(QStringLiteral("Tahoma"));
  font.setPointSize(9);
  painter.setFont(font);
  painter.setPen(Qt::red);
  const QRect text = painter.fontMetrics().boundingRect(lSelectDesktopArea);
  const int x = (picture.width() - text.width()) / 2;
  // drawText places the baseline, so the ascent is added to the centred top.
  const int y = (picture.height() - text.height()) / 2 + painter.fontMetrics().ascent();
  painter.drawText(x, y, lSelectDesktopArea);
  return picture;
}

} // namespace

TfrmDesktop::TfrmDesktop(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmDesktop"));
  bmp = new TDesktopPicture(this, desktopPictureWithHint());
  bmp->move(0, 0);
  setFixedSize(bmp->size());
  move(0, 0);
  FBand = new QRubberBand(QRubberBand::Rectangle, bmp);
}

TfrmDesktop::~TfrmDesktop() = default;

void TfrmDesktop::bmpMouseDown(const QPoint &p) {
  SelX = SelX1 = p.x();
  SelY = SelY1 = p.y();
  FBand->setGeometry(QRect(p, QSize(1, 1)));
  FBand->show();
  // The press grabs the mouse: the drag goes on beyond the window's edge (negative positions).
}

void TfrmDesktop::bmpMouseMove(const QPoint &p, Qt::MouseButtons buttons) {
  if (!(buttons & Qt::LeftButton))
    return;
  SelX1 = p.x();
  SelY1 = p.y();
  // Dragging up or left gives a rectangle of negative size; normalized swaps its corners so that
  // the band still shows.
  FBand->setGeometry(QRect(QPoint(SelX, SelY), QPoint(SelX1, SelY1)).normalized());
}

void TfrmDesktop::bmpMouseUp() { accept(); }

void TfrmDesktop::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape)
    reject();
  else
    QDialog::keyPressEvent(event);
}

QString TfrmDesktop::AreaText() const {
  // A drag from (300, 80) to (100, 82) gives left 100, right 300 and top 80; the height of 2 is
  // under 6, so bottom becomes 85 and the text is "100,80,300,85".
  int32_t left = std::min(SelX, SelX1), right = std::max(SelX, SelX1);
  int32_t top = std::min(SelY, SelY1), bottom = std::max(SelY, SelY1);
  // A click gives 5 x 5 at the point; nothing starts left of or above the screen.
  if (right - left < 6)
    right = left + 5;
  if (left < 0) {
    left = 0;
    right = 5;
  }
  if (bottom - top < 6)
    bottom = top + 5;
  if (top < 0) {
    top = 0;
    bottom = 5;
  }
  return QStringLiteral("%1,%2,%3,%4").arg(left).arg(top).arg(right).arg(bottom);
}

bool TfrmDesktop::Choose(TSuperFastEffectParameter &p) {
  if (exec() != QDialog::Accepted)
    return false;
  p.Value = AreaText();
  return true;
}
