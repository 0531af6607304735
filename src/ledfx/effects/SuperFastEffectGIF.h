#pragma once
// Plays an animated GIF: one ready-made frame of the GIF frame library per effect step (the
// animation runs at the effect speed, not at the file's own delays), scaled to the canvas (nearest
// pixel) where the library keeps it smaller (at the file's own size), optionally tinted with the
// effect colour by the frame's brightness. Draws nothing while the file has no frames (not
// decoded yet, missing, unreadable) or the library is set to another canvas than the effect's.

#include "ledfx/engine/SuperFastEffect.h"

#include <array>

class TGIFfile;

// Every pixel of bmp becomes opaque, each channel its grey level (the LED frames' mono weights)
// times the tint's channel div 255; one lookup per pixel.
void SuperFastTintByGrey(TSuperFastImage &bmp, TColor32 tint);
class TSuperFastEffect;
// The tint of a step: blue, green and red from three successive colours of the effect (a
// changing colour source moves between the calls).
TColor32 SuperFastTintColor(TSuperFastEffect &effect);
class TGIFlib;

class TSuperFastEffectGIF : public TSuperFastEffect {
public:
  using TSuperFastEffect::TSuperFastEffect;

  static constexpr std::array<TSuperFastParameterDecl, 2> ParameterTable{{
      {"GIF", evtGifFile, "", ""},
      {"Use colors", evtBoolean, "", "false"},
  }};

  void SetGIFFileName(const QString &value);
  const QString &GIFFileName() const { return FGIFFileName; }
  void SetUseColors(bool value) { FUseColors = value; }
  bool UseColors() const { return FUseColors; }
  TGIFfile *GIFFile() const { return FGIFFile; }
  int32_t CurrentFrame() const { return FCurrentFrame; }

protected:
  void InitializeEffect(TSuperFastEffectFlags &flags) override;
  void SetParameterEffect(const QString &name, const TSuperFastValue &value) override;
  void RenderEffectFrame() override;
  // A frame, or the clear while there is none, covers every pixel.
  bool DrawsWholeFrame() const override { return true; }

private:
  TGIFfile *FGIFFile = nullptr; // owned by the library
  TGIFlib *FGIFLib = nullptr;
  int32_t FCurrentFrame = 0;
  QString FGIFFileName;
  bool FUseColors = false;
};
