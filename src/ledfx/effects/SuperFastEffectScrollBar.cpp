/*
 * Covers the canvas with parallel lines, one colour to a line, so that equal neighbours form the
 * stripes. The members keep only a phase: a position within a stripe and a colour index. Each
 * frame first moves that phase on, then walks copies of it across the canvas through
 * GetLocalColor. Because the copies are dropped afterwards, the speed does not depend on the size
 * of the canvas.
 */
#include "ledfx/effects/SuperFastEffectScrollBar.h"

#include <algorithm>

void TSuperFastEffectScrollBar::InitializeEffect(TSuperFastEffectFlags &flags) {
  ResetCounter();
  flags.UseDefaultTrail = false;
  flags.UseDefaultColorParameters = false;
  DeclareParameters(ParameterTable);
}

void TSuperFastEffectScrollBar::SetParameterEffect(const QString &name, const TSuperFastValue &) {
  const TSuperFastEffectParameters &p = Parameters();
  TColor32 *const fields[6] = {&FColor1, &FColor2, &FColor3, &FColor4, &FColor5, &FColor6};
  if (name == QLatin1String("Direction")) {
    FDirection = p.GetIntegerValue(name);
  } else if (name == QLatin1String("Step")) {
    FStep = std::clamp(p.GetIntegerValue(name), 1, 20);
  } else if (name == QLatin1String("Line width")) {
    FLineWidth = std::clamp(p.GetIntegerValue(name), 1, 50);
  } else if (name == QLatin1String("Color count")) {
    FColorCount = std::clamp(p.GetIntegerValue(name), 2, 6);
  } else if (name.size() == 7 && name.startsWith(QLatin1String("Color ")) && name[6] >= u'1' && name[6] <= u'6') {
    const int n = name[6].unicode() - u'1';
    *fields[n] = FColors[size_t(n)] = p.GetColorValue(name);
  }
}

TColor32 TSuperFastEffectScrollBar::GetLocalColor(int32_t &count, int32_t &index) const {
  ++count;
  if (count >= FLineWidth) {
    count = 0;
    ++index;
    if (index >= FColorCount)
      index = 0;
  }
  // Lowering "Color count" can leave the index beyond the new count, such as 5 with a count of 2.
  // That stripe keeps its old colour to its end, and only then does the index wrap to 0.
  return FColors[size_t(std::clamp(index, 0, 5))];
}

void TSuperFastEffectScrollBar::RenderEffectFrame() {
  FRenderBmp.Clear();
  // The phase drops its remainder at the end of a stripe: a step of 3 on stripes of 10 moves the
  // stripes 3, 3, 3 and then 1 pixel.
  FCurrentColorCount += FStep;
  if (FCurrentColorCount >= FLineWidth) {
    FCurrentColorCount = 0;
    ++FCurrentColorIndex;
    if (FCurrentColorIndex >= FColorCount)
      FCurrentColorIndex = 0;
  }
  int32_t count = FCurrentColorCount, index = FCurrentColorIndex;
  const int32_t w = FRenderBmp.Width(), h = FRenderBmp.Height();
  const int32_t last = FDirection == 2 || FDirection == 3 ? h : w;
  // The bound is inclusive because w - i and h - i start at w or h, so only i = last reaches
  // coordinate 0.
  for (int32_t i = 0; i <= last; ++i) {
    const TColor32 color = GetLocalColor(count, index);
    switch (FDirection) {
    case 0: FRenderBmp.LineS(w - i, 0, w - i, h, color); break;
    case 1: FRenderBmp.LineS(i, 0, i, h, color); break;
    case 2: FRenderBmp.LineS(0, h - i, w, h - i, color); break;
    case 3: FRenderBmp.LineS(0, i, w, i, color); break;
    default: break;
    }
  }
}
