#pragma once
// Pictures of the computer's screen. The screen may be read only on the user-interface thread;
// where the platform gives nothing (Wayland, the offscreen platform) a grab is a null image and
// the callers show black. Tests install a grabber of their own.

#include <QImage>
#include <QRect>
#include <memory>

class IScreenGrabber {
public:
  virtual ~IScreenGrabber() = default;
  // The primary screen in screen pixels (its top left corner is (0, 0)).
  virtual QRect ScreenGeometry() const = 0;
  // The picture of r, which lies inside ScreenGeometry(): r's size, or null when the screen
  // cannot be read.
  virtual QImage Grab(const QRect &r) = 0;
};

// The grabber in use: the one installed, else the primary screen's.
IScreenGrabber &ScreenGrabber();
// Installs a grabber (null: the primary screen's again).
void SetScreenGrabber(std::shared_ptr<IScreenGrabber> grabber);
