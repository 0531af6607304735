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
  // One axis of a ball: a kick of 1 or 2 is drawn, the ball moves, and at an edge it stops there
  // and leaves with a new speed of up to a twentieth of the size plus the kick.
  const auto move = [&random](int32_t &position, int32_t &speed, int32_t size) {
    const int32_t kick = random.Random(2) + 1;
    position += speed;
    if (position <= 0) {
      position = 0;
      speed = random.Random(size / 20) + kick;
    }
    if (position > size) {
      position = size;
      speed = -(random.Random(size / 20) + kick);
    }
  };
  for (TBallCoordinates &b : FBalls) {
    move(b.Fx, b.Vx, width);
    move(b.Fy, b.Vy, height);
    FRenderBmp.FillCircle2(b.Fx, b.Fy, radius, ownColors ? b.Color : GetColor());
  }
}
