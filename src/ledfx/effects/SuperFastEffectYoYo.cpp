/*
 * Slides one rectangle back and forth by adding or subtracting the step on both of its edges along
 * one axis. The style picks the axis and the starting side, and FFirstRound flips at each turn to
 * reverse the motion. ResetVars restores both position and phase, after a change of style or
 * canvas size.
 */
#include "ledfx/effects/SuperFastEffectYoYo.h"

#include <algorithm>

void TSuperFastEffectYoYo::InitializeEffect(TSuperFastEffectFlags &flags) {
  flags.UseDefaultTrail = false;
  flags.UseDefaultColorParameters = true;
  DeclareParameters(ParameterTable);
}

void TSuperFastEffectYoYo::SetParameterEffect(const QString &name, const TSuperFastValue &) {
  const TSuperFastEffectParameters &p = Parameters();
  if (name == QLatin1String("Style"))
    SetStyleIndex(p.GetIntegerValue(name));
  else if (name == QLatin1String("Step"))
    FStep = std::clamp(p.GetIntegerValue(name), 1, 10);
}

void TSuperFastEffectYoYo::SetStyleIndex(int32_t value) {
  if (value == FStyleIndex)
    return;
  FStyleIndex = value;
  ResetVars();
}

void TSuperFastEffectYoYo::ResetVars() {
  const int32_t w = FRenderBmp.Width(), h = FRenderBmp.Height();
  FFirstRound = true;
  switch (FStyleIndex) {
  case 1: FX1 = w, FY1 = 0, FX2 = 2 * w, FY2 = h; break;
  case 2: FX1 = 0, FY1 = -h, FX2 = w, FY2 = 0; break;
  case 3: FX1 = 0, FY1 = h, FX2 = w, FY2 = 2 * h; break;
  default: FX1 = -w, FY1 = 0, FX2 = 0, FY2 = h; break; // a style beyond the list starts left
  }
}

void TSuperFastEffectYoYo::RenderEffectFrame() {
  ClearFrame();
  const int32_t w = FRenderBmp.Width(), h = FRenderBmp.Height();
  // The stored size starts at 0 x 0, so the first step on a real canvas also places the block
  // here.
  if (w != FLastWidth || h != FLastHeight) {
    FLastWidth = w;
    FLastHeight = h;
    ResetVars();
  }
  const int32_t s = FStep;
  // Horizontal styles move the columns, vertical ones the rows; the start side sets whether the
  // first round grows or shrinks them. Turning is tested on the new position.
  const bool horizontal = FStyleIndex != 2 && FStyleIndex != 3;
  const bool growFirst = FStyleIndex != 1 && FStyleIndex != 3;
  int32_t &a = horizontal ? FX1 : FY1;
  int32_t &b = horizontal ? FX2 : FY2;
  const int32_t size = horizontal ? w : h;
  // Starting right or bottom has growFirst false, so the first round shrinks the coordinates and
  // the second grows them.
  const bool grow = FFirstRound == growFirst;
  if (grow) {
    a += s;
    b += s;
    // The block turns only after passing the edge: with a width of 10 and a step of 3, starting
    // left, a runs -10, -7 and so on to 8 and 11, and 11 turns it.
    if (a > size)
      FFirstRound = !FFirstRound;
  } else {
    a -= s;
    b -= s;
    if (b < 0)
      FFirstRound = !FFirstRound;
  }
  FRenderBmp.FillRectS(FX1, FY1, FX2, FY2, GetColor());
}
