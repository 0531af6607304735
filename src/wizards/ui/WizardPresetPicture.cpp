/*
 * Turns a preset's picture text into an image through the shared converter.
 */
#include "wizards/ui/WizardPresetPicture.h"

#include "model/DMXColors.h"

QImage WizardPresetPicture(const QString &image) { return vandrelImageToImageN(image); }
