#include "mainwindow/ModalStacking.h"

#include <QApplication>
#include <QEvent>
#include <QThread>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

namespace {
// Marks a window whose stay-on-top was taken off while a modal window blocks it.
constexpr const char *kOnTopWhileUnblocked = "veltranoOnTopWhileUnblocked";

void setOnTop(QWindow *window, bool on) {
  if (window && window->flags().testFlag(Qt::WindowStaysOnTopHint) != on)
    window->setFlags(window->flags().setFlag(Qt::WindowStaysOnTopHint, on));
}
}  // namespace

bool TModalAboveFloating::eventFilter(QObject *watched, QEvent *event) {
  const QEvent::Type type = event->type();
  if ((type == QEvent::Show || type == QEvent::WindowBlocked || type == QEvent::WindowUnblocked) &&
      watched->isWidgetType()) {
    auto *w = static_cast<QWidget *>(watched);
    QWindow *window = w->isWindow() ? w->windowHandle() : nullptr;
    if (window && type == QEvent::Show && w->windowModality() != Qt::NonModal) {
      // The window exists but is not mapped yet when its widget gets the show event: the flag
      // goes with the request to map it. Set on the native window only, so that the widget is
      // not created again.
      setOnTop(window, true);
    } else if (window && type == QEvent::WindowBlocked && window->flags().testFlag(Qt::WindowStaysOnTopHint) &&
               w->windowModality() == Qt::NonModal) {
      // A floating window blocked by a modal one leaves the top layer until it is unblocked, so
      // that neither a raise nor a click brings it over the modal window.
      w->setProperty(kOnTopWhileUnblocked, true);
      setOnTop(window, false);
    } else if (window && type == QEvent::WindowUnblocked && w->property(kOnTopWhileUnblocked).toBool()) {
      w->setProperty(kOnTopWhileUnblocked, QVariant());
      setOnTop(window, true);
    }
  }
  return QObject::eventFilter(watched, event);
}

bool CloseWaitsForModalLoop(QObject *context, int &retries, int limit, const std::function<void()> &retry) {
  QWidget *modal = QApplication::activePopupWidget();
  if (!modal)
    modal = QApplication::activeModalWidget();
  if (!modal || QThread::currentThread()->loopLevel() == 0 || retries >= limit)
    return false;
  ++retries;
  modal->close();
  QTimer::singleShot(10, context, retry);
  return true;
}
