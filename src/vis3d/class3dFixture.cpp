/*
 * Gives fixture models their front arrow and screen text, and colours pixel batches from channel
 * values. The text is made when first shown and afterwards only hidden, while Colour3dBatch leaves
 * order and decoding to Walk3dPixels and only decides how a decoded colour is stored.
 */
#include "vis3d/class3dFixture.h"

#include "model/DMXPublic.h"
#include "model/classDevice.h"
#include "platform/Rtl.h"

#include <algorithm>

Tgl3dFixture::Tgl3dFixture(TGLComponent *AOwner, TGLNodeKind kind) : Tgl3dbase(AOwner, kind) {
  FArrow = New3dPart<TGLArrowLine>(this, this);
  FArrow->SetScale(0.2f, 0.2f, 0.5f);
  FArrow->SetFrontEmission(clFuchsia);
  FArrow->SetVisible(false);
}

void Tgl3dFixture::UpdateHUDPosition(const T3dViewer *viewer, TColor color, int size, bool visible,
                                     int infoLevel) {
  if (!(visible && viewer && viewer->Camera && infoLevel > 0)) {
    if (FInfoText)
      FInfoText->SetVisible(false);
    return;
  }
  if (!FInfoText) {
    FInfoText = New3dPart<TGLHUDText>(this, this);
    FInfoText->SetFontName(FontName);
    FInfoText->SetVisible(false);
  }
  // The model's own coordinates, as its place on the stage when it hangs at the top.
  const QVector3D screen = WorldToScreen(*viewer->Camera, viewer->Viewport, Position());
  // Subtracting from the viewport height turns the y axis round: at height 600, a projected y of
  // 450 becomes 150.
  FInfoText->SetPosition(screen.x(), static_cast<float>(viewer->Viewport.Height - Round(screen.y())), screen.z());
  switch (infoLevel) {
  case 1: FInfoText->SetText(FTextChannel); break;
  case 2: FInfoText->SetText(FTextName); break;
  case 3: FInfoText->SetText(FTextChannel + QChar(13) + FTextName); break;
  // A level above 3 keeps the text set before.
  default: break;
  }
  FInfoText->SetFontSize(size);
  FInfoText->SetModulateColor(color);
  FInfoText->SetVisible(true);
}

int32_t Pixel3dChannelCount(int32_t colorMode) { return TDevice::DMXChannelCountPerPixel(colorMode); }

int64_t Pixel3dCells(int32_t rows, int32_t cols) {
  // A negative side counts as 0, and the product is taken in 64 bits.
  return static_cast<int64_t>(std::clamp(rows, 0, MAX_LED_PANEL_SIZE)) * std::clamp(cols, 0, MAX_LED_PANEL_SIZE);
}

void Colour3dBatch(TGLPixelBatch &batch, T3dPixelWalk walk, std::span<const uint8_t> values, int32_t dimmer) {
  // The walk is a copy, so the caller's P stays as it was.
  walk.P = batch.PixelCount();
  const auto present = [&](int64_t i) { return batch.PixelPresent(static_cast<int>(i)); };
  if (dimmer < 0) {
    Walk3dPixels(walk, values, present, [&](int64_t i, int32_t r, int32_t g, int32_t b) {
      batch.SetPixelColor(static_cast<int>(i), RGBColor(r, g, b));
    });
    return;
  }
  // Values above 255 count as full, since a plain cast would wrap 256 to 0. A dimmer of 0 also
  // comes here and gives black.
  const uint8_t d = static_cast<uint8_t>(std::min(dimmer, 255));
  Walk3dPixels(walk, values, present, [&](int64_t i, int32_t r, int32_t g, int32_t b) {
    batch.SetPixelColor(static_cast<int>(i), RGBColor(Dimmed3d(r, d), Dimmed3d(g, d), Dimmed3d(b, d)));
  });
}
