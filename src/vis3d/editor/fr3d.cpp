/*
 * Hosts the 3D view in a window of its own and passes input on: keys to the main window's handlers
 * where they are set, wheel turns to the view.
 */
#include "vis3d/editor/fr3d.h"

#include "ui/DMXUtilsForms.h"
#include "vis3d/editor/frame3d.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWheelEvent>

Tfrm3d::Tfrm3d(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frm3d"));
  setWindowTitle(QStringLiteral("3D"));
  resize(336, 237);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
}

void Tfrm3d::SetFrame3D(Tframe3dview *frame) {
  Frame3D = frame;
  if (frame) {
    // The window becomes the frame's parent and so destroys it along with itself.
    frame->setParent(this);
    layout()->addWidget(frame);
  }
}

void Tfrm3d::keyPressEvent(QKeyEvent *e) {
  if (OnMainKeyDown)
    OnMainKeyDown(e);
  else
    QWidget::keyPressEvent(e);
}

void Tfrm3d::keyReleaseEvent(QKeyEvent *e) {
  if (OnMainKeyUp)
    OnMainKeyUp(e);
  else
    QWidget::keyReleaseEvent(e);
}

void Tfrm3d::wheelEvent(QWheelEvent *e) {
  if (!Frame3D) {
    QWidget::wheelEvent(e);
    return;
  }
  // Qt gives the delta in eighths of a degree, so one notch of a common wheel arrives as 120 or
  // -120.
  Frame3D->MouseWheel(e->angleDelta().y());
  e->accept();
}

void Tfrm3d::showEvent(QShowEvent *e) {
  // A window remembered on a monitor that is gone comes back onto one.
  IsFormInMonitor(this);
  QWidget::showEvent(e);
}
