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

QRect InsideFittingArea(const QRect &inside, const QMargins &frame, const QRect &area) {
  // A frame drawn inside the window (no window manager's frame) takes no room of its own.
  const QMargins m(std::max(0, frame.left()), std::max(0, frame.top()), std::max(0, frame.right()),
                   std::max(0, frame.bottom()));
  const QSize extra(m.left() + m.right(), m.top() + m.bottom());
  const QSize size = inside.size().boundedTo((area.size() - extra).expandedTo(QSize(1, 1)));
  const QSize outer = size + extra;
  const QPoint at = inside.topLeft() - QPoint(m.left(), m.top());
  const int x = std::clamp(at.x(), area.left(), std::max(area.left(), area.left() + area.width() - outer.width()));
  const int y = std::clamp(at.y(), area.top(), std::max(area.top(), area.top() + area.height() - outer.height()));
  return QRect(QPoint(x + m.left(), y + m.top()), size);
}

namespace {

// Gives a window the inside's place `fitted` (from InsideFittingArea): a least size beyond it
// gives way, so that the layout is compressed rather than a row of buttons put off-screen. A
// maximised or full-screen window keeps the place its window manager gives it.
void applyFit(QWidget *window, const QRect &inside, const QRect &fitted, bool throughHandle) {
  if (fitted.size() != inside.size() &&
      (window->minimumWidth() > fitted.width() || window->minimumHeight() > fitted.height()))
    window->setMinimumSize(window->minimumSize().boundedTo(fitted.size()));
  if (fitted == inside || window->isMaximized() || window->isFullScreen())
    return;
  if (throughHandle) {
    window->windowHandle()->setGeometry(fitted);
    return;
  }
  if (fitted.size() != inside.size())
    window->resize(fitted.size());
  if (fitted.topLeft() != inside.topLeft())
    window->move(window->pos() + (fitted.topLeft() - inside.topLeft()));
}

} // namespace

void FitWindowToWorkArea(QWidget *window) {
  if (!window || !window->isWindow())
    return;
  const QRect area = WorkAreaOf(window);
  if (area.isEmpty())
    return;
  // The frame the window manager adds (none before the first show, none offscreen).
  const QRect outer = window->frameGeometry(), inside = window->geometry();
  const QMargins frame(inside.left() - outer.left(), inside.top() - outer.top(), outer.right() - inside.right(),
                       outer.bottom() - inside.bottom());
  applyFit(window, inside, InsideFittingArea(inside, frame, area), false);
}

namespace {

// How often and how long a window's frame is looked for: a loaded machine's window manager may
// frame a window seconds after it was shown.
constexpr int kFrameWatchMs = 50;
constexpr int kFrameWatchTicks = 200;
// A framed window that stands still this many looks where it was not asked to stand is where its
// window manager put it.
constexpr int kFrameSettledTicks = 10;

} // namespace

void FitFrameWhenFramed(QWidget *window) {
  if (!window || !window->isWindow() || !window->isVisible() || !window->windowHandle() ||
      window->windowState() != Qt::WindowNoState)
    return;
  // Already framed: the caller fitted the window with its frame.
  if (!window->windowHandle()->frameMargins().isNull())
    return;
  const QPoint frameAt = window->frameGeometry().topLeft();
  const QRect placed = window->windowHandle()->geometry();
  // The window system reports its frame with no event of its own: it is looked for.
  auto *watch = new QTimer(window);
  watch->setInterval(kFrameWatchMs);
  struct TWatchState {
    int Ticks = 0, Still = 0;
    QRect Last;
  };
  auto state = std::make_shared<TWatchState>();
  QObject::connect(watch, &QTimer::timeout, window, [window, watch, state, frameAt, placed] {
    QWindow *handle = window->windowHandle();
    if (!handle || !window->isVisible() || window->windowState() != Qt::WindowNoState ||
        ++state->Ticks > kFrameWatchTicks) {
      watch->deleteLater();
      return;
    }
    const QMargins frame = handle->frameMargins();
    if (frame.isNull())
      return;
    const QPoint offset(frame.left(), frame.top());
    const QRect inside = handle->geometry();
    state->Still = inside == state->Last ? state->Still + 1 : 0;
    state->Last = inside;
    QRect wanted;
    if (inside.topLeft() - offset == frameAt || inside == placed)
      // Framed where asked, or around the inside's place: the frame goes where it was asked for.
      wanted = QRect(frameAt + offset, inside.size());
    else if (state->Still >= kFrameSettledTicks)
      wanted = inside;
    else
      return;  // still on its way (a configuration of the window manager's not yet come back)
    watch->deleteLater();
    const QRect area = WorkAreaOf(window);
    applyFit(window, inside, area.isEmpty() ? wanted : InsideFittingArea(wanted, frame, area), true);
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
