/*
 * Forwards the wizards' matrix and pixel colour output to the LED frames' own mapping. Both matrix
 * overloads pass their image through mappedPicture first, which swaps the LED generator's master
 * picture for the one being mapped this cycle and leaves other images alone. The single-colour
 * call takes no image and skips that step.
 */
#include "ledfx/engine/WizardLedFrames.h"

#include "ledfx/engine/WizardEffectContainer.h"
#include "ledfx/engine/classLedFrame.h"

std::function<const TSuperFastImage *()> &WizardMappedMasterPicture() {
  static std::function<const TSuperFastImage *()> mapped;
  return mapped;
}

namespace {
// The master picture is the LED generator's: it is read once this cycle's render has been
// collected, as the pixel mapping reads it. Any other picture is mapped as it is.
TLedImageView mappedPicture(const QImage &image) {
  // Compares pixel addresses, not contents: a QImage sharing the master's buffer matches, an equal
  // picture elsewhere does not. The null test comes first because two null images would both give
  // a null address and match.
  if (image.isNull() || image.constBits() != WizardMatrixLinks().MasterPicture.constBits())
    return LedImageView(image);
  AwaitLEDRender();
  // Looked up only after the wait, so the choice reflects this cycle's render. An unset function
  // or a null result falls through to the image handed over.
  if (const auto &mapped = WizardMappedMasterPicture())
    if (const TSuperFastImage *picture = mapped())
      return LedImageView(picture);
  return LedImageView(image);
}
}  // namespace

void TWizardLedFrames::ProcessForWizard(TProcessOutput &po, const QImage &image, TFixtureResourceFilter filter,
                                        const std::vector<TWizardDeviceChannel *> &entries, bool onOffValues,
                                        bool ledFrameBlackout) {
  // The channel entries take the place of a fixture list here, and all three colour flags are on.
  FFrames.ProcessForWizard(nullptr, nullptr, &po, mappedPicture(image), filter, nullptr, &entries, true, true, true,
                           onOffValues, ledFrameBlackout);
}

void TWizardLedFrames::ProcessLEDFrameColorWizard(TProcessOutput &po, const TDevice &device, int32_t pixel,
                                                  bool useRGB, bool useWhite, bool useAmbar, uint8_t red,
                                                  uint8_t green, uint8_t blue, uint8_t white, uint8_t amber,
                                                  uint8_t level) {
  // A static call: it does not touch FFrames.
  TLedFrames::ProcessLEDFrameColorWizard(po, device, pixel, useRGB, useWhite, useAmbar, red, green, blue, white,
                                         amber, level);
}

void TWizardLedFrames::ProcessForWizard(TProcessOutputExt *poExt, TProcessOutput *poColors, TProcessOutput &po,
                                        const QImage &image, const std::vector<TDevice *> &fixtures, bool useRGB,
                                        bool useWhite, bool useAmbar, bool ledFrameBlackout) {
  // The reverse of the overload above: fixtures instead of entries, the filter fixed to colour,
  // and on/off values disabled.
  FFrames.ProcessForWizard(poExt, poColors, &po, mappedPicture(image), frfColor, &fixtures, nullptr, useRGB, useWhite,
                           useAmbar, false, ledFrameBlackout);
}
