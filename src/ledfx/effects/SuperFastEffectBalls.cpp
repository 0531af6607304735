#include "ledfx/effects/SuperFastEffectBalls.h"

#include "platform/Random.h"

void TSuperFastEffectBalls::InitializeEffect(TSuperFastEffectFlags &flags) {
  flags.UseDefaultTrail = true;
  flags.UseDefaultColorParameters = true;
  flags.RandomColorOption = true;
  FBalls.clear();
  FCount = 0;
  // Room for the largest count, so that changing it never moves the balls in memory.
  FBalls.reserve(100);
  GlobalRandom().Randomize();
  DeclareParameters(ParameterTable);
  // The first declaration placed the balls before the size of the drawing was final: place them
  // afresh.
  SetCount(0);
  SetCount(3);
}

void TSuperFastEffectBalls::SetParameterEffect(const QString &name, const TSuperFastValue &) {
  if (name == QLatin1String("Count"))
    SetCount(Parameters().GetIntegerValue(name));
  else if (name == QLatin1String("Size"))
    FSize = static_cast<uint32_t>(Parameters().GetIntegerValue(name));
}

void TSuperFastEffectBalls::SetCount(int32_t n) {
  n = std::max(n, 0);
  if (n == FCount)
    return;
  const size_t old = FBalls.size();
  FBalls.resize(static_cast<size_t>(n));
  if (FBalls.size() > old) {
    TRandomGenerator &random = GlobalRandom();
    random.Randomize();
    int32_t s = 1;
    for (size_t i = old; i < FBalls.size(); ++i) {
      TBallCoordinates &b = FBalls[i];
      b.Fx = random.Random(FRenderBmp.Width());
      b.Fy = random.Random(FRenderBmp.Height());
      b.Vx = -s;
      b.Vy = s;
      b.Color = TSuperFastColorChanger::GetRandomSolidColor();
      s = -s;
    }
  }
  FCount = n;
}

void TSuperFastEffectBalls::RenderEffectFrame() {
  ClearFrame();
  TRandomGenerator &random = GlobalRandom();
  const int32_t width = FRenderBmp.Width(), height = FRenderBmp.Height();
  const bool ownColors = ColorModeIndex() == csRandomElements;
  // Radius 2 x size; the size is 1..50 through its range, and kept there for a stored value.
  const int32_t radius = 2 * static_cast<int32_t>(std::min<uint32_t>(FSize, 50));
  for (TBallCoordinates &b : FBalls) {
    const int32_t a = random.Random(2) + 1;
    b.Fx += b.Vx;
    if (b.Fx <= 0) {
      b.Fx = 0;
      b.Vx = random.Random(width / 20) + a;
    }
    if (b.Fx > width) {
      b.Fx = width;
      b.Vx = -(random.Random(width / 20) + a);
    }
    const int32_t c = random.Random(2) + 1;
    b.Fy += b.Vy;
    if (b.Fy <= 0) {
      b.Fy = 0;
      b.Vy = random.Random(height / 20) + c;
    }
    if (b.Fy > height) {
      b.Fy = height;
      b.Vy = -(random.Random(height / 20) + c);
    }
    FRenderBmp.FillCircle2(b.Fx, b.Fy, radius, ownColors ? b.Color : GetColor());
  }
}
