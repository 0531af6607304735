#include "ledfx/effects/SuperFastEffectChess.h"

#include <algorithm>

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
  ClearFrame();
  if (++FChangeTimeCount > FChangeTime) {
    FChangeTimeCount = 0;
    FInvert = !FInvert;
    FColor1 = GetColor();
  }
  const int32_t size = int32_t(std::clamp<uint32_t>(FSize, 1, 75));
  const int32_t W = FRenderBmp.Width(), H = FRenderBmp.Height();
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
}
