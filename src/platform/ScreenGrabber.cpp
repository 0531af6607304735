/*
 * Reads the primary screen through Qt unless another grabber is installed. The shared pointer
 * behind installedScreenGrabber holds the replacement, and ScreenGrabber looks at it on each call.
 */
#include "platform/ScreenGrabber.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace {

class TPrimaryScreenGrabber final : public IScreenGrabber {
public:
  QRect ScreenGeometry() const override {
    const QScreen *s = QGuiApplication::primaryScreen();
    // The origin is set to zero because geometry() gives the screen's place on the virtual
    // desktop, while Grab counts from the screen's own corner.
    return s ? QRect(QPoint(0, 0), s->geometry().size()) : QRect();
  }
  QImage Grab(const QRect &r) override {
    QScreen *s = QGuiApplication::primaryScreen();
    if (!s || r.isEmpty())
      return {};
    // Window 0 is the whole screen; the rectangle is in the screen's own coordinates.
    const QPixmap p = s->grabWindow(0, r.left(), r.top(), r.width(), r.height());
    return p.isNull() ? QImage() : p.toImage();
  }
};

std::shared_ptr<IScreenGrabber> &installedScreenGrabber() {
  static std::shared_ptr<IScreenGrabber> grabber;
  return grabber;
}

} // namespace

IScreenGrabber &ScreenGrabber() {
  static TPrimaryScreenGrabber primary;
  if (const auto &g = installedScreenGrabber())
    return *g;
  return primary;
}

// Drops this module's hold on the previous grabber, so a reference obtained from ScreenGrabber()
// should not be kept across this call.
void SetScreenGrabber(std::shared_ptr<IScreenGrabber> grabber) { installedScreenGrabber() = std::move(grabber); }
