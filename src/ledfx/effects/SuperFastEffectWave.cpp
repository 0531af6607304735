#include "ledfx/effects/SuperFastEffectWave.h"

#include <algorithm>

void TSuperFastEffectWave::InitializeEffect(TSuperFastEffectFlags &flags) {
  flags.UseDefaultTrail = true;
  flags.UseDefaultColorParameters = true;
  DeclareParameters(ParameterTable);
}

void TSuperFastEffectWave::SetParameterEffect(const QString &name, const TSuperFastValue &) {
  const TSuperFastEffectParameters &p = Parameters();
  if (name == QLatin1String("Direction"))
    FDirection = uint32_t(p.GetIntegerValue(name));
  else if (name == QLatin1String("Line width"))
    FLineWidth = std::clamp(p.GetIntegerValue(name), 1, 50);
  else if (name == QLatin1String("Sections"))
    FSections = std::clamp(p.GetIntegerValue(name), 2, 20);
}

void TSuperFastEffectWave::RenderEffectFrame() {
  ClearFrame();
  const int32_t w = FRenderBmp.Width(), h = FRenderBmp.Height();
  const bool vertical = FDirection == 1;
  // Bands run along the rows (or the columns); the other side is the length the zigzags cover.
  const int32_t across = vertical ? w : h, along = vertical ? h : w;
  const int32_t a = across / FSections;
  // Fewer rows (or columns) than bands: a band of no size has no stroke to draw, and the stroke
  // loop would never advance. The step draws nothing.
  if (a == 0)
    return;
  if (FCurrentPosition < 2 * a - 1)
    ++FCurrentPosition;
  else
    FCurrentPosition = 0;
  bool f = false;
  for (int32_t i = 1; i <= FSections; ++i) {
    const int32_t from = a * (i - 1), to = a * i;
    for (int32_t s = 0; s < along + 4 * a; s += a) {
      const int32_t o0 = i % 2 == 0 ? s + FCurrentPosition - 2 * a : s - FCurrentPosition - 2 * a;
      for (int32_t o = o0; o <= o0 + FLineWidth; ++o) {
        const TColor32 color = GetColor();
        if (!vertical) {
          if (f)
            FRenderBmp.LineS(o, to, o + a, from, color);
          else
            FRenderBmp.LineS(o, from, o + a, to, color);
        } else {
          if (f)
            FRenderBmp.LineS(to, o + a, from, o, color);
          else
            FRenderBmp.LineS(from, o + a, to, o, color);
        }
      }
      f = !f;
    }
  }
}
