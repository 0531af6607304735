#include "ui/ScreenGeometry.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <memory>

namespace {

class TPlatformScreenGeometry final : public IScreenGeometry {
public:
  QRect MonitorOf(const QWidget *window) const override {
    QScreen *screen = nullptr;
    if (window)
      screen = QGuiApplication::screenAt(window->frameGeometry().center());
    if (!screen && window)
      screen = window->screen();
    if (!screen)
      screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
  }
  QList<QRect> WorkAreas() const override {
    QList<QRect> areas;
    for (const QScreen *screen : QGuiApplication::screens())
      areas << screen->availableGeometry();
    return areas;
  }
};

// The installed provider, owned here between SetScreenGeometry calls. A plain pointer: nothing
// is destroyed at the program's exit, when windows and tests may still ask for the screens.
IScreenGeometry *installedScreenGeometry = nullptr;

} // namespace

const IScreenGeometry &ScreenGeometry() {
  static const TPlatformScreenGeometry platform;
  return installedScreenGeometry ? *installedScreenGeometry : static_cast<const IScreenGeometry &>(platform);
}

std::unique_ptr<IScreenGeometry> SetScreenGeometry(std::unique_ptr<IScreenGeometry> provider) {
  std::unique_ptr<IScreenGeometry> previous(installedScreenGeometry);
  installedScreenGeometry = provider.release();
  return previous;
}

QWidget *ProgramMainWindow() {
  for (QWidget *w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("frmMain"))
      return w;
  return nullptr;
}

QRect WorkAreaOf(const QWidget *window) {
  const QList<QRect> areas = ScreenGeometry().WorkAreas();
  if (areas.isEmpty())
    return {};
  const QPoint centre = ScreenGeometry().MonitorOf(window).center();
  for (const QRect &area : areas)
    if (area.contains(centre))
      return area;
  return areas.first();
}

void FitWindowToWorkArea(QWidget *window, bool sideBorders) {
  if (!window || !window->isWindow())
    return;
  const QRect area = WorkAreaOf(window);
  if (area.isEmpty())
    return;
  // The frame the window manager adds (none before the first show, none offscreen).
  const QRect frame = window->frameGeometry(), client = window->geometry();
  const QSize frameExtra(sideBorders ? std::max(0, frame.width() - client.width()) : 0,
                         std::max(0, frame.height() - client.height()));
  const QSize room = (area.size() - frameExtra).expandedTo(QSize(1, 1));
  if (window->width() > room.width() || window->height() > room.height()) {
    // A size or a least size beyond the screen gives way: the layout is compressed rather than
    // a row of buttons put off-screen.
    if (window->minimumWidth() > room.width() || window->minimumHeight() > room.height())
      window->setMinimumSize(window->minimumSize().boundedTo(room));
    if (window->isMaximized() || window->isFullScreen())
      return;
    window->resize(window->size().boundedTo(room));
  }
  if (window->isMaximized() || window->isFullScreen())
    return;
  const QSize outer = window->size() + frameExtra;
  const QPoint at = window->frameGeometry().topLeft();
  const int x = std::clamp(at.x(), area.left(), std::max(area.left(), area.left() + area.width() - outer.width()));
  const int y = std::clamp(at.y(), area.top(), std::max(area.top(), area.top() + area.height() - outer.height()));
  if (x != at.x() || y != at.y())
    window->move(x, y);
}

void KeepFramePositionWhenFramed(QWidget *window) {
  if (!window || !window->isWindow() || !window->isVisible() || !window->windowHandle() ||
      window->windowState() != Qt::WindowNoState)
    return;
  // Already framed: the frame is where it was asked for.
  if (!window->windowHandle()->frameMargins().isNull())
    return;
  const QPoint frameAt = window->frameGeometry().topLeft();
  const QRect placed = window->windowHandle()->geometry();
  // The window system reports its frame with no event of its own: it is looked at every 50 ms,
  // for as long as a loaded machine may take to frame a window.
  auto *watch = new QTimer(window);
  watch->setInterval(50);
  auto ticks = std::make_shared<int>(0);
  QObject::connect(watch, &QTimer::timeout, window, [window, watch, ticks, frameAt, placed] {
    QWindow *handle = window->windowHandle();
    if (!handle || !window->isVisible() || window->windowState() != Qt::WindowNoState || ++*ticks > 100) {
      watch->deleteLater();
      return;
    }
    const QMargins frame = handle->frameMargins();
    if (frame.isNull())
      return;
    const QPoint offset(frame.left(), frame.top());
    const QRect inside = handle->geometry();
    if (inside.topLeft() - offset == frameAt) {
      watch->deleteLater();
    } else if (inside == placed) {
      // Framed around the inside's place: the frame goes where it was asked for, once.
      watch->deleteLater();
      handle->setGeometry(QRect(frameAt + offset, placed.size()));
    }
    // Otherwise the window is still on its way (a configuration of the window manager's not yet
    // come back) or was moved since: it is left as it stands.
  });
  watch->start();
}

namespace {

// How long a window manager takes to frame a window it was asked to show.
constexpr int kFrameSettleMs = 200;

class TFitTheScreenFilter final : public QObject {
public:
  TFitTheScreenFilter() { setObjectName(QStringLiteral("windowsFitTheScreen")); }
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() != QEvent::Show || !watched->isWidgetType())
      return false;
    auto *window = static_cast<QWidget *>(watched);
    // Pop-ups (menus, lists, hints) place themselves; only windows an operator moves are fitted.
    // The main window is shown out of sight while the program starts and is placed (and fitted)
    // by its initialisation.
    const Qt::WindowType type = window->windowType();
    if (window->isWindow() && (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool) &&
        window != ProgramMainWindow()) {
      FitWindowToWorkArea(window);
      // A window manager adds its frame after the show: the window is fitted again with it.
      QTimer::singleShot(kFrameSettleMs, window, [window] {
        if (window->isVisible())
          FitWindowToWorkArea(window);
      });
    }
    return false;
  }
};

} // namespace

std::unique_ptr<QObject> InstallWindowsFitTheScreen() {
  auto filter = std::make_unique<TFitTheScreenFilter>();
  if (qApp)
    qApp->installEventFilter(filter.get());
  return filter;
}
