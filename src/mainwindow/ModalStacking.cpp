#include "mainwindow/ModalStacking.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

bool TModalAboveFloating::eventFilter(QObject *watched, QEvent *event) {
  // The window exists but is not mapped yet when its widget gets the show event: the flag goes
  // with the request to map it. Set on the native window only, so the widget is not re-created.
  if (event->type() == QEvent::Show && watched->isWidgetType()) {
    auto *w = static_cast<QWidget *>(watched);
    if (w->isWindow() && w->windowModality() != Qt::NonModal)
      if (QWindow *window = w->windowHandle(); window && !window->flags().testFlag(Qt::WindowStaysOnTopHint))
        window->setFlags(window->flags() | Qt::WindowStaysOnTopHint);
  }
  return QObject::eventFilter(watched, event);
}
