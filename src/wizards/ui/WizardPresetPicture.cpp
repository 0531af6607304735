#include "wizards/ui/WizardPresetPicture.h"

#include "model/DMXColors.h"
#include "platform/WinColor.h"

QImage WizardPresetPicture(const QString &image) {
  constexpr int side = WIZARD_AUTO_IMAGE_SIDE;
  if (image.size() != side * side)
    return vandrelImageToImageN(image);
  QImage small(side, side, QImage::Format_ARGB32);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      small.setPixelColor(x, y, ColorToQColor(VCtoC(image[y * side + x])));
  return small.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}
