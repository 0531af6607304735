#include "ledfx/effects/SuperFastEffectChess.h"

#include <algorithm>
#include <cstring>

void TSuperFastEffectChess::InitializeEffect(TSuperFastEffectFlags &flags) {
  flags.UseDefaultTrail = false;
  flags.UseDefaultColorParameters = true;
  flags.RandomColorOption = true;
  DeclareParameters(ParameterTable);
}

void TSuperFastEffectChess::SetParameterEffect(const QString &name, const TSuperFastValue &) {
  const TSuperFastEffectParameters &p = Parameters();
  if (name == QLatin1String("Change time"))
    FChangeTime = p.GetIntegerValue(name);
  else if (name == QLatin1String("Size"))
    FSize = static_cast<uint32_t>(p.GetIntegerValue(name));
  else if (name == QLatin1String("Color 2"))
    FColor2 = p.GetColorValue(name);
  else
    return;
  // Any change shows at the next step.
  FChangeTimeCount = 1000;
}

void TSuperFastEffectChess::RenderEffectFrame() {
  const int32_t W = FRenderBmp.Width(), H = FRenderBmp.Height();
  // The cells cover the whole drawing: what it held before cannot show, unless a clip keeps
  // part of it out of their reach.
  const bool whole = FRenderBmp.ClipRect() == QRect(0, 0, W, H);
  if (!whole)
    ClearFrame();
  if (++FChangeTimeCount > FChangeTime) {
    FChangeTimeCount = 0;
    FInvert = !FInvert;
    FColor1 = GetColor();
  }
  const int32_t size = int32_t(std::clamp<uint32_t>(FSize, 1, 75));
  if (!whole) {
    bool invert = FInvert;
    for (int32_t x = 0; x < W; x += size) {
      TColor32 previous = invert ? FColor1 : FColor2;
      for (int32_t y = 0; y < H; y += size) {
        const TColor32 cell = previous == FColor1 ? FColor2 : FColor1;
        previous = cell;
        FRenderBmp.FillRectS(x, y, x + size, y + size, cell);
      }
      invert = !invert;
    }
    return;
  }
  // Each column of cells starts with the colour its neighbour does not, and colours alternate
  // down it: the cell in column i and row j is the second colour when the board's inversion, i
  // and j are odd an odd number of times (of two equal colours every cell has that one). So
  // there are two kinds of row: the first row of cells and the second, each drawn once; every
  // other row is a copy of the first row of its kind.
  const auto drawRow = [&](int32_t y, bool oddRow) {
    TColor32 *line = FRenderBmp.ScanLine(y);
    bool second = FInvert != oddRow;
    for (int32_t x = 0; x < W; x += size, second = !second)
      std::fill_n(line + x, std::min(size, W - x), second ? FColor2 : FColor1);
  };
  drawRow(0, false);
  if (size < H)
    drawRow(size, true);
  const size_t rowBytes = size_t(W) * sizeof(TColor32);
  for (int32_t y = 1; y < H; ++y)
    if (y != size)
      std::memcpy(FRenderBmp.ScanLine(y), FRenderBmp.ScanLine((y / size) % 2 == 0 ? 0 : size), rowBytes);
}
