/*
 * Sweeps a band or fan of lines over the whole canvas, or inside each LED frame when split.
 * RenderEffectFrame paints the background, matches the number of sweep states to the number of
 * areas and calls RenderRadar for the areas to draw. That works on a copy of the area's state,
 * draws and moves it by style and stores it back, which carries the sweep from frame to frame.
 */
#include "ledfx/effects/SuperFastEffectRadar.h"

#include "ledfx/engine/SuperFastFrameInfo.h"
#include "platform/Random.h"
#include "platform/Rtl.h"

#include <cmath>
#include <numbers>

void TSuperFastEffectRadar::InitializeEffect(TSuperFastEffectFlags &flags) {
  flags.UseDefaultTrail = true;
  flags.UseDefaultColorParameters = true;
  flags.RandomColorOption = false;
  FSplit = false;
  DeclareParameters(ParameterTable);
}

void TSuperFastEffectRadar::SetParameterEffect(const QString &name, const TSuperFastValue &) {
  const TSuperFastEffectParameters &p = Parameters();
  if (name == QLatin1String("Style"))
    SetStyleIndex(static_cast<uint32_t>(p.GetIntegerValue(name)));
  else if (name == QLatin1String("Line width"))
    FLineWidth = static_cast<uint32_t>(p.GetIntegerValue(name));
  else if (name == QLatin1String("Step"))
    FStep = static_cast<uint32_t>(p.GetIntegerValue(name));
  else if (name == QLatin1String("Split"))
    FSplit = p.GetBooleanValue(name);
  else if (name == QLatin1String("Background"))
    FBackground = p.GetColorValue(name);
}

void TSuperFastEffectRadar::SetStyleIndex(uint32_t style) {
  // The emptied list fails the next frame's size check and is refilled with fresh states. An old
  // position cannot be kept, being pixels in some styles and degrees in others.
  if (style != FStyleIndex)
    FVars.clear();
  FStyleIndex = style;
}

void TSuperFastEffectRadar::ResetVars(size_t i, int32_t w, int32_t h) {
  TRandomGenerator &random = GlobalRandom();
  TSuperFastEffectVars &v = FVars[i];
  v.FPosition = 1;
  v.FDrawDir = true;
  v.FMovingCenterX = random.Random(w);
  v.FMovingCenterY = random.Random(h);
  v.FMovingCenterStepX = random.Random(6) - 3;
  v.FMovingCenterStepY = random.Random(6) - 3;
}

void TSuperFastEffectRadar::RenderEffectFrame() {
  // A background of its own replaces the trail.
  if (FBackground == clBlack32)
    ClearFrame();
  else
    FRenderBmp.Clear(FBackground);
  if (FSplit) {
    // The frames' rectangles change only inside an engine pause: their count read once is stable
    // for this step. The areas follow a new count only (that is when they allocate).
    const std::vector<TSuperFastFrameInfo> &frames = SuperFastFrameInfoArray;
    const size_t count = frames.size();
    if (FVars.size() != count) {
      FVars.resize(count);
      for (size_t i = 0; i < count; ++i)
        ResetVars(i, frames[i].w, frames[i].h);
    }
    for (size_t i = 0; i < count; ++i) {
      const TSuperFastFrameInfo f = frames[i];
      if (f.w > 1 || f.h > 1)
        RenderRadar(f.x, f.y, f.w, f.h, i);
    }
  } else {
    if (FVars.size() != 1) {
      FVars.resize(1);
      ResetVars(0, FRenderBmp.Width(), FRenderBmp.Height());
    }
    RenderRadar(0, 0, FRenderBmp.Width(), FRenderBmp.Height(), 0);
  }
}

void TSuperFastEffectRadar::RenderRadar(int32_t px, int32_t py, int32_t pw, int32_t ph, size_t i) {
  TSuperFastImage &bmp = FRenderBmp;
  // Rays and wide bands reach past their area, so they are clipped to it; the full clip is
  // restored at the end for whatever draws next.
  bmp.SetClipRect(QRect(px, py, pw, ph));
  TSuperFastEffectVars v = FVars[i];
  int32_t &P = v.FPosition;
  // Only the range keeps these small: stored values beyond it are held to it.
  const int32_t S = int32_t(std::min<uint32_t>(FStep, 10));
  int32_t half = int32_t(std::min<uint32_t>(FLineWidth, 180)) / 2;
  int32_t start = -half;
  // Widths 0 and 1 halve to nothing and would draw no line, so they get the single offset 0. Width
  // 6 covers offsets -3 to 2.
  if (half == 0) {
    start = 0;
    half = 1;
  }
  const auto vertical = [&] {
    for (int32_t k = start; k < half; ++k)
      bmp.VertLineS(px + P + k, py, py + ph, GetColor());
  };
  const auto horizontal = [&] {
    for (int32_t k = start; k < half; ++k)
      bmp.HorzLineS(px, py + P + k, px + pw, GetColor());
  };
  // The far end is held to the length, while the near end may dip below 0 by less than a step:
  // from 2 with step 5 the position goes to -3 and climbs from there.
  const auto backAndForth = [&](int32_t length) {
    if (v.FDrawDir) {
      P += S;
      if (P >= length) {
        P = length;
        v.FDrawDir = false;
      }
    } else {
      P -= S;
      if (P <= 0)
        v.FDrawDir = true;
    }
  };
  // Passing either end snaps to 359 or 0 and drops the remainder: 357 plus 5 becomes 0.
  const auto turn = [&](bool clockwise) {
    if (clockwise) {
      P -= S;
      if (P < 0)
        P = 359;
    } else {
      P += S;
      if (P >= 360)
        P = 0;
    }
  };
  const auto raysFromCentre = [&] {
    const int32_t cx = pw / 2, cy = ph / 2;
    const TColor32 color = GetColor();
    for (int32_t k = start; k < half; ++k) {
      // The end point lies beyond the area's edge at every angle, so rays fill the area: at 20 x
      // 10, angle 0 runs from (10, 5) to (30, 5).
      const float a = static_cast<float>((P + k) * std::numbers::pi / 180.0);
      bmp.LineS(px + cx, py + cy, px + cx + int32_t(Trunc(std::cos(double(a)) * pw)),
                py + cy + int32_t(Trunc(std::sin(double(a)) * ph)), color);
    }
  };
  const auto raysFromWanderingCentre = [&] {
    TRandomGenerator &random = GlobalRandom();
    // Moves the centre along one axis and holds it within 0..size. A new step of 0 becomes 1 so
    // that the centre never stalls; at the far edge it then waits there until a negative step is
    // drawn.
    const auto wander = [&random](int32_t &c, int32_t &step, int32_t size) {
      c += step;
      if (c <= 0) {
        c = 0;
        step = random.Random(3);
      } else if (c > size) {
        c = size;
        step = -random.Random(3);
      }
      if (step == 0)
        step = 1;
    };
    wander(v.FMovingCenterX, v.FMovingCenterStepX, pw);
    wander(v.FMovingCenterY, v.FMovingCenterStepY, ph);
    const int32_t cx = v.FMovingCenterX, cy = v.FMovingCenterY;
    const TColor32 color = GetColor();
    for (int32_t k = start; k < half; ++k) {
      // Rays half a degree apart make the fan half as wide as around the fixed centre: width 40
      // spans 19.5 degrees instead of 39.
      const double a = (P + k / 2.0) * std::numbers::pi / 180.0;
      bmp.LineS(px + cx, py + cy, px + cx + int32_t(Trunc(std::sin(a) * 2 * cx)),
                py + cy + int32_t(Trunc(std::cos(a) * 2 * cy)), color);
    }
  };

  // Band styles draw before moving, so a fresh state first shows position 1. Turning styles move
  // first, so with step 1 their first angle is 0 or 2.
  switch (FStyleIndex) {
  case 0: vertical(); backAndForth(pw); break;
  case 1: horizontal(); backAndForth(ph); break;
  case 2: turn(true); raysFromCentre(); break;
  case 3: turn(false); raysFromCentre(); break;
  case 4: turn(true); raysFromWanderingCentre(); break;
  case 5: turn(false); raysFromWanderingCentre(); break;
  case 6:
    vertical();
    // One-way sweeps restart just outside the area, at 21 here for a width of 20 and at -1 in the
    // opposite sweep, so the band enters over the edge.
    P -= S;
    if (P < 0)
      P = pw + 1;
    break;
  case 7:
    vertical();
    P += S;
    if (P >= pw)
      P = -1;
    break;
  case 8:
    horizontal();
    P -= S;
    if (P < 0)
      P = ph + 1;
    break;
  case 9:
    horizontal();
    P += S;
    if (P >= ph)
      P = -1;
    break;
  default: break; // a style beyond the list draws nothing
  }
  FVars[i] = v;
  bmp.SetClipRect(QRect(0, 0, bmp.Width(), bmp.Height()));
}
