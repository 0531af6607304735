/*
 * Draws straight rays from the middle of the canvas, then turns the angle for the next frame.
 * Parameter changes land in fields, the numeric ones clamped so that the loops and the band index
 * stay bounded. Each frame settles the turning direction, then one of three styles calls Ray in a
 * loop and Turn once at the end; a style outside these draws nothing and leaves the angle at rest.
 */
#include "ledfx/effects/SuperFastEffectPizzaSlice.h"

#include "ledfx/engine/SuperFastEffectTypes.h"
#include "platform/Rtl.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void TSuperFastEffectPizzaSlice::InitializeEffect(TSuperFastEffectFlags &flags) {
  flags.UseDefaultTrail = false;
  flags.UseDefaultColorParameters = true;
  FAngle = 0;
  FTimer = 0;
  DeclareParameters(ParameterTable);
}

void TSuperFastEffectPizzaSlice::SetTonwellFrequency(int32_t value) { FTonwellFrequency = std::clamp(value, 0, 15); }

void TSuperFastEffectPizzaSlice::SetParameterEffect(const QString &name, const TSuperFastValue &) {
  const TSuperFastEffectParameters &p = Parameters();
  // Stored texts beyond a range draw as the nearest bound: the ray loops stay bounded.
  if (name == QLatin1String("Direction"))
    FDirectionMode = p.GetIntegerValue(name);
  else if (name == QLatin1String("Direction timer"))
    FDirectionTimer = std::clamp(p.GetIntegerValue(name), 1, 15);
  else if (name == QLatin1String("Style"))
    FStyle = p.GetIntegerValue(name);
  else if (name == QLatin1String("Count"))
    FCount = std::clamp(p.GetIntegerValue(name), 1, 50);
  else if (name == QLatin1String("Step"))
    FStep = std::clamp(p.GetIntegerValue(name), 1, 60);
  else if (name == QLatin1String("Precision"))
    FPrecision = std::clamp(p.GetIntegerValue(name), 1, 12);
  else if (name == QLatin1String("Line width"))
    FLineWidth = std::clamp(p.GetIntegerValue(name), 1, 180);
  else if (name == QLatin1String("Tonwell frequency"))
    SetTonwellFrequency(p.GetIntegerValue(name));
}

void TSuperFastEffectPizzaSlice::Ray(double degrees, TColor32 color) {
  const int32_t w = FRenderBmp.Width(), h = FRenderBmp.Height();
  const int32_t cx = w / 2, cy = h / 2;
  const double r = degrees * std::numbers::pi / 180.0;
  FRenderBmp.LineS(cx, cy, cx + int32_t(Trunc(std::sin(r) * w)), cy + int32_t(Trunc(std::cos(r) * h)), color);
  // The zero count marks the first ray, so a frame must reset it before drawing.
  if (FRayCount == 0)
    FFirstRay = degrees;
  FLastRay = degrees;
  ++FRayCount;
}

void TSuperFastEffectPizzaSlice::Turn(double amount) {
  if (FForward) {
    FAngle += amount;
    // One correction is enough for an angle already in range, as no style turns by more than 60 a
    // frame: 350 plus 20 becomes 10.
    if (FAngle > 360)
      FAngle -= 360;
  } else {
    FAngle -= amount;
    if (FAngle < 0)
      FAngle += 360;
  }
}

void TSuperFastEffectPizzaSlice::RenderEffectFrame() {
  ClearFrame();
  FRayCount = 0;
  ++FTimer;
  if (FDirectionMode == 0) {
    FForward = false;
  } else if (FDirectionMode == 1) {
    FForward = true;
  } else if (FDirectionMode == 2 && FTimer > 25 * FDirectionTimer) {
    // With a direction timer of 2 this is reached on the 51st frame after a flip. Fixed directions
    // count frames too, so changing to the timer can flip at once.
    FTimer = 0;
    FForward = !FForward;
  }
  const double m = FCount / 15.0;
  if (FStyle == 0) {
    // The sine advances by m / 3.8, that is count / 57, radians per degree, so a count of 3 gives
    // about three waves round the circle. Precision 1 puts rays 2 degrees apart, 181 in all.
    const double k = FPrecision / 2.0;
    const int32_t last = int32_t(Trunc(360 * k));
    for (int32_t c = 0; c <= last; ++c) {
      // A sine of exactly 1 would give 256, which a byte level would read as 0: the brightest ray
      // stays at full level instead of going dark.
      const int64_t level = Trunc((std::sin(FAngle + c * m / (k * 3.8)) + 1) * 128);
      Ray(c / k, TSuperFastColorChanger::FadeOutColor(GetColor(), uint8_t(std::clamp<int64_t>(level, 0, 255))));
    }
    Turn(m + (FStep - 1) / 50.0);
  } else if (FStyle == 1) {
    const TColor32 color = GetColor();
    const int64_t start = Trunc(FAngle);
    // Rays lie a quarter degree apart: width 5 at angle 10 takes 21 rays, from 10 to 15 degrees.
    const int64_t count = Trunc(FAngle + 4.0 * FLineWidth) - start + 1;
    for (int64_t i = 0; i < count; ++i)
      Ray(double(start) + 0.25 * double(i), color);
    Turn(FStep);
  } else if (FStyle == 2) {
    const TColor32 color = GetColor();
    SetTonwellFrequency(FTonwellFrequency);
    const int32_t level = ReadSuperFastAudio().Frequencies[size_t(FTonwellFrequency)];
    const int64_t start = Trunc(FAngle - 2.0 * level);
    for (int32_t i = 0; i <= 4 * level; ++i)
      Ray(double(start) + 0.25 * i, color);
    Turn(FStep);
  }
}
