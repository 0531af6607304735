#include "ledfx/effects/SuperFastEffectGIF.h"

#include "ledfx/engine/LedFrameDMXChannels.h"
#include "ledfx/engine/classGIFlibrary.h"

#include <array>
#include <cstring>

void TSuperFastEffectGIF::InitializeEffect(TSuperFastEffectFlags &flags) {
  FGIFLib = GetGIFLibInstance();
  flags.UseDefaultTrail = false;
  flags.UseDefaultColorParameters = true; // GetColor serves the tint
  DeclareParameters(ParameterTable);
}

void TSuperFastEffectGIF::SetParameterEffect(const QString &name, const TSuperFastValue &) {
  const TSuperFastEffectParameters &p = Parameters();
  if (name == QLatin1String("GIF"))
    SetGIFFileName(p.GetGifFilename(name));
  else if (name == QLatin1String("Use colors"))
    FUseColors = p.GetBooleanValue(name);
}

void TSuperFastEffectGIF::SetGIFFileName(const QString &value) {
  FGIFFileName = value;
  FGIFFile = FGIFLib ? FGIFLib->GetGifFile(FGIFFileName) : nullptr;
}

namespace {

// The whole frame scaled into the whole bitmap, nearest neighbour: pixel (x, y) takes the frame's
// pixel (x * fw / w, y * fh / h), worked out by stepping (no division a pixel); a row that takes
// the same frame row as the one above is copied from it.
void drawScaled(const TColor32 *frame, int32_t fw, int32_t fh, TSuperFastImage &bmp) {
  const int32_t w = bmp.Width(), h = bmp.Height();
  int32_t sy = 0, drawn = -1;
  int64_t ry = 0;
  for (int32_t y = 0; y < h; ++y) {
    TColor32 *dest = bmp.ScanLine(y);
    if (sy == drawn) {
      std::memcpy(dest, bmp.ScanLine(y - 1), size_t(w) * sizeof(TColor32));
    } else {
      const TColor32 *row = frame + size_t(sy) * size_t(fw);
      int32_t sx = 0;
      int64_t rx = 0;
      for (int32_t x = 0; x < w; ++x) {
        dest[x] = row[sx];
        for (rx += fw; rx >= w; rx -= w)
          ++sx;
      }
      drawn = sy;
    }
    for (ry += fh; ry >= h; ry -= h)
      ++sy;
  }
}

} // namespace

void TSuperFastEffectGIF::RenderEffectFrame() {
  // Held while this render draws: a decode put in place meanwhile frees the old frames after it.
  const std::shared_ptr<const TGIFFrames> held = FGIFFile ? FGIFFile->HeldFrames() : nullptr;
  const TGIFFrames *frames = held.get();
  // While the library is set to another canvas, this effect is being made anew for it. Otherwise
  // a frame covers every pixel of the drawing, so there is nothing to clear first.
  if (!frames || frames->Count == 0 || frames->Width <= 0 || frames->Height <= 0 || FGIFLib->Width() != Width() ||
      FGIFLib->Height() != Height()) {
    FRenderBmp.Clear(0);
    return;
  }
  if (++FCurrentFrame >= frames->Count)
    FCurrentFrame = 0;
  const TColor32 *source = frames->Frame(FCurrentFrame);
  const int32_t w = FRenderBmp.Width(), h = FRenderBmp.Height();
  if (w == frames->Width && h == frames->Height)
    std::memcpy(FRenderBmp.Bits(), source, static_cast<size_t>(w) * static_cast<size_t>(h) * sizeof(TColor32));
  else
    // Frames kept at the file's size (smaller than the canvas), or a placed window of its own
    // size: the whole frame onto the whole drawing.
    drawScaled(source, frames->Width, frames->Height, FRenderBmp);
  if (FUseColors)
    SuperFastTintByGrey(FRenderBmp, SuperFastTintColor(*this));
}

TColor32 SuperFastTintColor(TSuperFastEffect &effect) {
  const uint8_t b = BlueComponent(effect.GetColor());
  const uint8_t g = GreenComponent(effect.GetColor());
  const uint8_t r = RedComponent(effect.GetColor());
  return Color32(r, g, b);
}

void SuperFastTintByGrey(TSuperFastImage &bmp, TColor32 tint) {
  const uint32_t tr = RedComponent(tint), tg = GreenComponent(tint), tb = BlueComponent(tint);
  // The tinted colour of each of the 256 greys, once per step instead of once per pixel.
  std::array<TColor32, 256> tinted;
  for (uint32_t grey = 0; grey < 256; ++grey)
    tinted[grey] = Color32(static_cast<uint8_t>(grey * tr / 255), static_cast<uint8_t>(grey * tg / 255),
                           static_cast<uint8_t>(grey * tb / 255), 255);
  TColor32 *p = bmp.Bits();
  TColor32 *const end = p + static_cast<size_t>(bmp.Width()) * static_cast<size_t>(bmp.Height());
  for (; p != end; ++p)
    // Luma with the usual weights (blue 0.114, red 0.299): a pure blue pixel under a red tint
    // gives 29, a pure red one 76.
    *p = tinted[LedMonoValue(BlueComponent(*p), GreenComponent(*p), RedComponent(*p))];
}
