#pragma once
// Colour reading of a grabbed control, for the desk cases that check what a window draws.
#include <QColor>
#include <QImage>
#include <QRect>
#include <cstdlib>

// Pixels inside `r` of `image` within `tolerance` (per channel) of `colour`.
inline int DeskPixelsNear(const QImage &image, const QRect &r, const QColor &colour, int tolerance = 24) {
  int n = 0;
  const QRect inside = r.intersected(image.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) <= tolerance && std::abs(c.green() - colour.green()) <= tolerance &&
          std::abs(c.blue() - colour.blue()) <= tolerance)
        ++n;
    }
  return n;
}

// Whether two colours are too close for an operator to tell apart.
inline bool DeskColoursNear(const QColor &a, const QColor &b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 60;
}
