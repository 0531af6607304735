/*
 * Turns picture text into two cached images, plain and keyed, whenever a picture setter runs;
 * assigning the text fields directly would leave the images as they were.
 */
#include "ui/ButtonContainerDefinition.h"

#include "model/DMXColors.h"

bool TButtonContainerDefinition::IsSelected() const {
  return ButtonShowsSelected(FSelected, FPageIndex, FSceneIndex, FMainWindowButton);
}

namespace {
void render(const QString &text, QImage &bitmap, QImage &keyed) {
  if (text.isEmpty()) {
    bitmap = keyed = QImage();
    return;
  }
  vandrelImageDrawToBitmap32(text, bitmap);
  bitmap = bitmap.convertToFormat(QImage::Format_ARGB32);
  keyed = bitmap;
  if (keyed.isNull())
    return;
  // Read before the loop, which zeroes pixel (0, 0) itself. Pixels of other colours get full
  // alpha, so only the key colour becomes see-through.
  const QRgb key = keyed.pixel(0, 0);
  for (int y = 0; y < keyed.height(); ++y) {
    // Writing through scanLine detaches keyed from the data it shares with bitmap, which keeps its
    // background.
    auto *line = reinterpret_cast<QRgb *>(keyed.scanLine(y));
    for (int x = 0; x < keyed.width(); ++x)
      line[x] = line[x] == key ? 0u : (line[x] | 0xFF000000u);
  }
}
} // namespace

void TButtonContainerDefinition::SetImage(const QString &v) {
  FImage = v;
  render(v, FImageBitmap32, FImageKeyed32);
}

void TButtonContainerDefinition::SetImageOff(const QString &v) {
  FImageOff = v;
  render(v, FImageOffBitmap32, FImageOffKeyed32);
}

void TButtonContainerDefinition::SetImage2nd(const QString &v) {
  FImage2nd = v;
  render(v, FImageBitmap322nd, FImageKeyed322nd);
}
