/*
 * Paints two colour pictures pixel by pixel and returns each as a new image. The hue field takes
 * one base colour per column and lets shade grade it down the rows; the patch picture looks each
 * pixel up in a fixed table.
 */
#include "pads/PadPictures.h"

#include <QColor>
#include <algorithm>
#include <cmath>

namespace {
constexpr int PAD_PICTURE_SIZE = 256;
constexpr int HUE_COLUMNS = 244;

// From white (row 0) through the colour (middle row) to black (last row).
QRgb shade(const QColor &c, int row) {
  const int mid = PAD_PICTURE_SIZE / 2;
  auto mix = [](int a, int b, double t) { return static_cast<int>(std::lround(a + (b - a) * t)); };
  if (row <= mid) {
    // Row 64 gives t = 0.5, so red (255, 0, 0) becomes (255, 128, 128); row 128 gives the pure
    // colour.
    const double t = row / double(mid);
    return qRgb(mix(255, c.red(), t), mix(255, c.green(), t), mix(255, c.blue(), t));
  }
  const double t = (row - mid) / double(PAD_PICTURE_SIZE - 1 - mid);
  return qRgb(mix(c.red(), 0, t), mix(c.green(), 0, t), mix(c.blue(), 0, t));
}
}  // namespace

QImage CreatePadHuePicture() {
  QImage image(PAD_PICTURE_SIZE, PAD_PICTURE_SIZE, QImage::Format_ARGB32);
  for (int col = 0; col < PAD_PICTURE_SIZE; ++col) {
    // Column 122 gives 122 * 360 / 244 = 180 and column 243 gives 358; the 12 columns from 244 on
    // are grey.
    const QColor c = col < HUE_COLUMNS ? QColor::fromHsv(col * 360 / HUE_COLUMNS % 360, 255, 255)
                                       : QColor(128, 128, 128);
    for (int row = 0; row < PAD_PICTURE_SIZE; ++row)
      image.setPixel(col, row, shade(c, row));
  }
  return image;
}

QImage CreatePadPatchPicture() {
  static const QRgb patches[4][6] = {
      {qRgb(255, 0, 0), qRgb(255, 128, 0), qRgb(255, 255, 0), qRgb(0, 255, 0), qRgb(0, 255, 255), qRgb(0, 0, 255)},
      {qRgb(128, 0, 255), qRgb(255, 0, 255), qRgb(255, 0, 128), qRgb(255, 255, 255), qRgb(255, 200, 150),
       qRgb(150, 200, 255)},
      {qRgb(128, 0, 0), qRgb(128, 64, 0), qRgb(128, 128, 0), qRgb(0, 128, 0), qRgb(0, 128, 128), qRgb(0, 0, 128)},
      {qRgb(64, 0, 128), qRgb(128, 0, 128), qRgb(128, 0, 64), qRgb(128, 128, 128), qRgb(64, 64, 64), qRgb(0, 0, 0)}};
  QImage image(PAD_PICTURE_SIZE, PAD_PICTURE_SIZE, QImage::Format_ARGB32);
  // Each table row covers 64 picture rows; 256 does not divide by 6, so the patches are 42 or 43
  // pixels wide.
  for (int row = 0; row < PAD_PICTURE_SIZE; ++row)
    for (int col = 0; col < PAD_PICTURE_SIZE; ++col)
      image.setPixel(col, row, patches[row * 4 / PAD_PICTURE_SIZE][col * 6 / PAD_PICTURE_SIZE]);
  return image;
}
