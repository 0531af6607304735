#pragma once
// A screen of the test's own picture, installed as the program's screen grabber for the life of
// the object; grabs are counted.

#include "platform/ScreenGrabber.h"

#include <QImage>
#include <memory>

class TFakeScreenGrabber final : public IScreenGrabber {
public:
  explicit TFakeScreenGrabber(QImage screen) : Screen(std::move(screen)) {}
  QRect ScreenGeometry() const override { return Screen.rect(); }
  QImage Grab(const QRect &r) override {
    ++Grabs;
    return Screen.copy(r);
  }
  QImage Screen;
  int Grabs = 0;
};

// A picture whose pixel (x, y) is (x, y, 0): every grabbed pixel says where it came from.
inline QImage CoordinateScreen(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, 0));
  return img;
}

struct TInstalledScreen {
  std::shared_ptr<TFakeScreenGrabber> grabber;
  explicit TInstalledScreen(QImage screen) : grabber(std::make_shared<TFakeScreenGrabber>(std::move(screen))) {
    SetScreenGrabber(grabber);
  }
  ~TInstalledScreen() { SetScreenGrabber(nullptr); }
  TInstalledScreen(const TInstalledScreen &) = delete;
  TInstalledScreen &operator=(const TInstalledScreen &) = delete;
};
