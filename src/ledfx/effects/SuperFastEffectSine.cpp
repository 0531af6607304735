/*
 * Draws one sine curve per frame as a chain of line segments that runs along one axis and swings
 * about the middle of the other. Parameter changes are stored in fields for the next
 * RenderEffectFrame, and the phase in FAngle carries the motion between frames.
 */
#include "ledfx/effects/SuperFastEffectSine.h"

#include "platform/Rtl.h"

#include <algorithm>
#include <cmath>

void TSuperFastEffectSine::InitializeEffect(TSuperFastEffectFlags &flags) {
  flags.UseDefaultTrail = true;
  flags.UseDefaultColorParameters = true;
  FAngle = 0;
  DeclareParameters(ParameterTable);
}

void TSuperFastEffectSine::SetParameterEffect(const QString &name, const TSuperFastValue &) {
  const TSuperFastEffectParameters &p = Parameters();
  if (name == QLatin1String("Direction"))
    FDirection = uint32_t(p.GetIntegerValue(name));
  else if (name == QLatin1String("Step"))
    FStep = std::clamp(p.GetIntegerValue(name), 1, 50);
  else if (name == QLatin1String("Amplitude"))
    FAmplitude = std::clamp(p.GetIntegerValue(name), 10, 100);
}

void TSuperFastEffectSine::RenderEffectFrame() {
  ClearFrame();
  // Radians per pixel: Step 3 gives 0.2, so a full wave spans about 31 pixels.
  const double s = FStep / 15.0;
  const int32_t W = FRenderBmp.Width(), H = FRenderBmp.Height();
  // The curve's offset from the middle b at phase position d, kept on the canvas (0 .. size - 1).
  const auto at = [&](int32_t b, int32_t c, int32_t d, int32_t size) {
    const int32_t v = b + int32_t(Trunc(std::sin(FAngle + d * s) * c));
    return std::clamp(v, 0, size - 1);
  };
  switch (FDirection) {
  case 0: {
    // With H = 16 and amplitude 100, b is 8 and c is 9. The extra 1 makes up for Trunc: a sine
    // just short of -1 still gives -8 and reaches row 0.
    const int32_t b = H / 2, c = int32_t(Trunc((b + 1) * FAmplitude / 100.0));
    int32_t previous = 0;
    // Starting at -1 gives previous a real value before the first segment is drawn.
    for (int32_t x = -1; x <= W; ++x) {
      const int32_t y = at(b, c, x, H);
      if (x >= 0)
        FRenderBmp.LineS(x - 1, previous, x, y, GetColor());
      previous = y;
    }
    break;
  }
  case 1: {
    const int32_t b = H / 2, c = int32_t(Trunc((b + 1) * FAmplitude / 100.0));
    int32_t previous = 0;
    for (int32_t d = -1; d <= W + 1; ++d) {
      const int32_t y = at(b, c, d, H);
      // The first segment joins columns W + 2 and W + 1, so the initial 0 in previous stays
      // outside the canvas.
      FRenderBmp.LineS(W - d + 1, previous, W - d, y, GetColor());
      previous = y;
    }
    break;
  }
  case 2: {
    const int32_t b = W / 2, c = int32_t(Trunc((b + 1) * FAmplitude / 100.0));
    int32_t previous = 0;
    for (int32_t d = -1; d <= H + 1; ++d) {
      const int32_t x = at(b, c, d, W);
      FRenderBmp.LineS(previous, H - d + 1, x, H - d, GetColor());
      previous = x;
    }
    break;
  }
  case 3: {
    const int32_t b = W / 2, c = int32_t(Trunc((b + 1) * FAmplitude / 100.0));
    int32_t previous = 0;
    for (int32_t y = -1; y <= H; ++y) {
      const int32_t x = at(b, c, y, W);
      if (y >= 0)
        FRenderBmp.LineS(previous, y - 1, x, y, GetColor());
      previous = x;
    }
    break;
  }
  default: break; // a direction beyond the list draws nothing
  }
  // One frame adds the phase of one pixel, so the curve moves one pixel per frame whatever the
  // Step; a larger Step only shortens the waves.
  FAngle += s;
  // The phase is brought back at 360 (not a full turn of 2 pi): it only keeps the value small.
  if (FAngle > 360)
    FAngle -= 360;
}
