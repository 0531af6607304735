#pragma once
// The show's LED frames as the wizards see them: the channel kind's matrix mode, the colour
// kind's matrix mode and the colour of pixel fixtures (bars, moving and round panels) go through
// the frames' wizard mapping. The frames are read only in the output cycle; they change only in
// their synchronisation inside the engine pause.
//
// Wizards that take the LED panel's picture ("Use effect from PIXMIX") are handed the master
// mixer's pixels; they map the picture the pixel mapping maps in the same cycle instead: the one
// the last finished render left, or the copy kept while a render is still out. A late render
// draws in the mixer (it clears it first), so what it holds then is never a whole picture.

#include "ledfx/engine/WizardMatrix.h"

#include <functional>

class TLedFrames;
class TSuperFastImage;

// The LED panel's master picture as the pixel mapping maps it in this cycle (output cycle; set by
// the main window, which keeps the copy; unset or null: the picture handed over).
std::function<const TSuperFastImage *()> &WizardMappedMasterPicture();

class TWizardLedFrames final : public IWizardLedFrames, public IWizardColorLedFrames {
public:
  explicit TWizardLedFrames(TLedFrames &frames) : FFrames(frames) {}

  void ProcessForWizard(TProcessOutput &po, const QImage &image, TFixtureResourceFilter filter,
                        const std::vector<TWizardDeviceChannel *> &entries, bool onOffValues,
                        bool ledFrameBlackout) override;
  void ProcessLEDFrameColorWizard(TProcessOutput &po, const TDevice &device, int32_t pixel, bool useRGB,
                                  bool useWhite, bool useAmbar, uint8_t red, uint8_t green, uint8_t blue,
                                  uint8_t white, uint8_t amber, uint8_t level) override;
  void ProcessForWizard(TProcessOutputExt *poExt, TProcessOutput *poColors, TProcessOutput &po, const QImage &image,
                        const std::vector<TDevice *> &fixtures, bool useRGB, bool useWhite, bool useAmbar,
                        bool ledFrameBlackout) override;

private:
  TLedFrames &FFrames;
};
