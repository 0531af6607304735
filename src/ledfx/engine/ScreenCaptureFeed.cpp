/*
 * Keeps one shared list of capture targets and one of pumps, and turns timer ticks into delivered
 * pictures. The first target to register and the last to leave post setActive to the pumps; a
 * running pump calls CaptureScreenAreasNow at each timeout. One mutex guards both lists and is let
 * go before a target is called, so a slow grab blocks no registration.
 */
#include "ledfx/engine/ScreenCaptureFeed.h"

#include "platform/ScreenGrabber.h"

#include <QMetaObject>
#include <QTimer>
#include <algorithm>
#include <mutex>
#include <vector>

namespace {

struct TScreenCaptureRegistry {
  std::mutex lock;
  std::vector<IScreenCaptureTarget *> targets;
  std::vector<TScreenCapturePump *> pumps;
};

TScreenCaptureRegistry &screenCaptureRegistry() {
  static TScreenCaptureRegistry r;
  return r;
}

// Tells the pumps, on their own thread, whether an effect is there to be fed.
void tellScreenCapturePumps(const std::vector<TScreenCapturePump *> &pumps, bool active) {
  // Queued because the callers hold the registry's lock: setActive takes that lock again through
  // ScreenCaptureCount, and a std::mutex cannot be locked twice by one thread.
  for (TScreenCapturePump *pump : pumps)
    QMetaObject::invokeMethod(pump, "setActive", Qt::QueuedConnection, Q_ARG(bool, active));
}

} // namespace

void RegisterScreenCapture(IScreenCaptureTarget *target) {
  TScreenCaptureRegistry &r = screenCaptureRegistry();
  std::lock_guard guard(r.lock);
  r.targets.push_back(target);
  if (r.targets.size() == 1)
    tellScreenCapturePumps(r.pumps, true);
}

void UnregisterScreenCapture(IScreenCaptureTarget *target) {
  TScreenCaptureRegistry &r = screenCaptureRegistry();
  std::lock_guard guard(r.lock);
  const auto it = std::find(r.targets.begin(), r.targets.end(), target);
  if (it == r.targets.end())
    return;
  r.targets.erase(it);
  if (r.targets.empty())
    tellScreenCapturePumps(r.pumps, false);
}

int ScreenCaptureCount() {
  TScreenCaptureRegistry &r = screenCaptureRegistry();
  std::lock_guard guard(r.lock);
  return static_cast<int>(r.targets.size());
}

void CaptureScreenAreasNow() {
  TScreenCaptureRegistry &r = screenCaptureRegistry();
  // A copy: an effect may only go away on this same thread, but not while the list is held.
  std::vector<IScreenCaptureTarget *> targets;
  {
    std::lock_guard guard(r.lock);
    targets = r.targets;
  }
  IScreenGrabber &grabber = ScreenGrabber();
  const QRect screen = grabber.ScreenGeometry();
  for (IScreenCaptureTarget *t : targets) {
    const QRect area = t->CaptureArea();
    // An area 100 x 50 at (-10, 5) on a screen starting at (0, 0) is cut to 90 x 50 at (0, 5).
    // With no overlap the target still gets its call, with a null picture.
    const QRect onScreen = area.intersected(screen);
    QImage picture;
    if (!onScreen.isEmpty())
      picture = grabber.Grab(onScreen);
    t->DeliverCapture(picture, onScreen.topLeft());
  }
}

TScreenCapturePump::TScreenCapturePump(QObject *parent) : QObject(parent), FTimer(new QTimer(this)) {
  FTimer->setInterval(INTERVAL_MS);
  connect(FTimer, &QTimer::timeout, this, [] { CaptureScreenAreasNow(); });
  TScreenCaptureRegistry &r = screenCaptureRegistry();
  std::lock_guard guard(r.lock);
  r.pumps.push_back(this);
  // Targets registered before this pump existed told only the pumps listed then, so a late pump
  // has to start itself.
  if (!r.targets.empty())
    FTimer->start();
}

TScreenCapturePump::~TScreenCapturePump() {
  TScreenCaptureRegistry &r = screenCaptureRegistry();
  std::lock_guard guard(r.lock);
  // Taken off under the lock, so no later registration posts to a destroyed pump.
  std::erase(r.pumps, this);
}

bool TScreenCapturePump::Running() const { return FTimer->isActive(); }

// If a target registers and leaves before the messages arrive, true finds a count of 0 and starts
// nothing.
void TScreenCapturePump::setActive(bool active) {
  // The registry's word may be stale by the time it arrives: the list decides.
  if (active && ScreenCaptureCount() > 0) {
    if (!FTimer->isActive()) {
      FTimer->start();
      CaptureScreenAreasNow(); // the first picture without waiting a period
    }
  } else if (!active && ScreenCaptureCount() == 0) {
    FTimer->stop();
  }
}
