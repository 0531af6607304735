#include "ui/hackForm.h"

#include "ui/ScreenGeometry.h"

#include <QWidget>
#include <QWindow>

namespace THackForm {

void InitialPosition(QWidget *window, QWidget *mainWindow) {
  if (!window)
    return;
  if (!mainWindow)
    mainWindow = ProgramMainWindow();
  // The whole monitor, not its work area.
  const QRect monitor = ScreenGeometry().MonitorOf(mainWindow);
  if (monitor.isEmpty())
    return;
  if (!(window->windowFlags() & Qt::FramelessWindowHint))
    window->setWindowFlags(window->windowFlags() | Qt::FramelessWindowHint);
  const int width = 250;
  window->setGeometry(monitor.left() + monitor.width() - width, monitor.top(), width, monitor.height());
}

namespace {
bool qualifies(const QWidget *w) {
  return w->isEnabled() && w->isVisibleTo(w->parentWidget()) && !w->isHidden() &&
         (w->focusPolicy() & Qt::TabFocus);
}
} // namespace

QWidget *NextControl(QWidget *container, QWidget *x) {
  if (!container || !x)
    return nullptr;
  // The container's direct children in tab order: follow the focus chain from the container
  // and keep the direct children it visits.
  QList<QWidget *> order;
  for (QWidget *w = container->nextInFocusChain(); w && w != container; w = w->nextInFocusChain())
    if (w->parentWidget() == container && !order.contains(w))
      order << w;
  const qsizetype start = order.indexOf(x);
  if (start < 0)
    return nullptr;
  for (qsizetype k = 1; k <= order.size(); ++k) {
    QWidget *candidate = order[(start + k) % order.size()];
    if (qualifies(candidate))
      return candidate;
  }
  return nullptr;
}

} // namespace THackForm
