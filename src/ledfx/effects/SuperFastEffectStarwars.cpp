/*
 * Projects stars onto the canvas by dividing their position by their depth, so they spread
 * outwards as the depth falls. SetCount measures the canvas and places the stars;
 * RenderEffectFrame then projects and ages them in one pass and draws them in a second.
 */
#include "ledfx/effects/SuperFastEffectStarwars.h"

#include "platform/Random.h"
#include "platform/Rtl.h"

#include <algorithm>

void TSuperFastEffectStarwars::InitializeEffect(TSuperFastEffectFlags &flags) {
  flags.UseDefaultTrail = true;
  flags.UseDefaultColorParameters = true;
  flags.RandomColorOption = false;
  flags.DefaultFixedColor = clWhite;
  // Room for the largest count: changing it never moves the stars in memory.
  FStars.reserve(300);
  DeclareParameters(ParameterTable);
}

void TSuperFastEffectStarwars::SetParameterEffect(const QString &name, const TSuperFastValue &) {
  if (name == QLatin1String("Count"))
    SetCount(Parameters().GetIntegerValue(name));
}

void TSuperFastEffectStarwars::NewPosition(TStar &s) {
  TRandomGenerator &random = GlobalRandom();
  s.X = (random.Random(2 * FXCenter) - FXCenter) * 128;
  s.Y = (random.Random(2 * FYCenter) - FYCenter) * 128;
}

void TSuperFastEffectStarwars::SetCount(int32_t n) {
  n = std::clamp(n, 0, 300);
  if (n == FCount)
    return;
  FCount = n;
  ClearRenderBmp();
  FStars.resize(size_t(n));
  // NewPosition needs the centre, so it is measured before the stars are placed.
  FXCenter = int32_t(Round(FRenderBmp.Width() / 2.0));
  FYCenter = int32_t(Round(FRenderBmp.Height() / 2.0));
  FStarSize = (FXCenter + FYCenter) / 2;
  GlobalRandom().Randomize();
  for (TStar &s : FStars) {
    s.vx = -1;
    s.vy = -1;
    s.vc = 0;
    NewPosition(s);
    s.Z += 1;
  }
}

void TSuperFastEffectStarwars::RenderEffectFrame() {
  ClearFrame();
  TRandomGenerator &random = GlobalRandom();
  for (TStar &s : FStars) {
    const int32_t z = std::max(s.Z, 1);
    // With FStarSize 32, depth 100 gives 0, drawn as one pixel, and depth 8 gives 4.
    s.vc = FStarSize / z;
    s.vx = s.X / z + FXCenter - s.vc;
    s.vy = s.Y / z + FYCenter - s.vc;
    s.Z -= random.Random(3);
    if (s.Z <= 0) {
      // FCount is also the far depth, so more stars make a deeper field.
      s.Z = FCount;
      NewPosition(s);
    }
  }
  for (TStar &s : FStars) {
    if (s.vc > 4)
      s.vc = 1;
    const int32_t size = s.vc <= 0 ? 1 : s.vc;
    FRenderBmp.FillRectS(s.vx, s.vy, s.vx + size, s.vy + size, GetColor());
  }
}
