#pragma once
// Clicks as a pointer does: at a point of the screen, on whatever window and widget show there
// (under an X server the server's own stacking decides which window that is), at the point's
// place inside that widget. Desk cases take the point from a control's own geometry.

#include <QApplication>
#include <QDeadlineTimer>
#include <QMainWindow>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include "common/WaitUntil.h"

// The widget a pointer at `global` is over, or null. An open pop-up menu is above everything
// (window systems without stacking of their own, such as the offscreen one, do not know that).
inline QWidget *WidgetAtScreen(const QPoint &global) {
  if (QWidget *popup = QApplication::activePopupWidget(); popup && popup->frameGeometry().contains(global)) {
    QWidget *child = popup->childAt(popup->mapFromGlobal(global));
    return child ? child : popup;
  }
  return QApplication::widgetAt(global);
}

// Presses and releases `button` at the screen point; the widget that took the click (null when
// nothing of the program shows there).
inline QWidget *ClickAtScreen(const QPoint &global, Qt::MouseButton button = Qt::LeftButton) {
  QWidget *w = WidgetAtScreen(global);
  if (w)
    QTest::mouseClick(w, button, {}, w->mapFromGlobal(global));
  return w;
}

// Shows a window normal, its frame at the top-left corner of its screen's work area and `size`
// big (frame included), and waits until the window system has done so (at most five seconds).
// False when the window did not take that place and size.
inline bool ShowWindowFramed(QWidget &window, const QSize &size) {
  // A window that was just created may still be taking its first place (the desk's main window
  // waits far above the screen until then); let that finish first.
  if (!QTest::qWaitFor([&window] { return window.frameGeometry().top() > -1000; }, 5000))
    return false;
  QTest::qWait(300);
  window.setWindowState(Qt::WindowNoState);
  window.showNormal();
  const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  const QPoint corner = screen ? screen->availableGeometry().topLeft() : QPoint();
  const auto frameMargins = [&window] {
    return window.windowHandle() ? window.windowHandle()->frameMargins() : QMargins();
  };
  const auto place = [&] {
    const QMargins m = frameMargins();
    window.move(corner);
    window.resize(size.width() - m.left() - m.right(), size.height() - m.top() - m.bottom());
  };
  place();
  const auto placed = [&] { return window.frameGeometry() == QRect(corner, size); };
  // The frame's margins are known once the window manager framed the window: place it again then.
  // A window that cannot take that place is the caller's to judge: the wait gives up quietly.
  const QDeadlineTimer deadline(5000);
  while (!placed() && !deadline.hasExpired()) {
    QTest::qWait(100);
    if (!placed())
      place();
  }
  QTest::qWait(50);
  return placed();
}

// Sends one mouse event to `w` at its own point `at` (presses, moves and releases a case puts
// together itself, such as a drag).
inline void SendMouseEvent(QWidget &w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
                           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QMouseEvent e(type, QPointF(at), w.mapToGlobal(QPointF(at)), button, held, modifiers);
  QApplication::sendEvent(&w, &e);
}
