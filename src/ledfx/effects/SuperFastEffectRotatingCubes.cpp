#include "ledfx/effects/SuperFastEffectRotatingCubes.h"

#include "platform/Random.h"
#include "platform/Rtl.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr int32_t kMaxRotatingCubes = 50;
} // namespace

void TSuperFastEffectRotatingCubes::InitializeEffect(TSuperFastEffectFlags &flags) {
  // Room for the largest count: a new count never moves the squares in memory.
  RotatingCubes.reserve(kMaxRotatingCubes);
  SetCount(0);
  SetCount(1);
  FTimer = 0;
  FForward = 1;
  flags.UseDefaultTrail = true;
  flags.UseDefaultColorParameters = true;
  flags.RandomColorOption = true;
  GlobalRandom().Randomize();
  DeclareParameters(ParameterTable);
  RandomColor = TSuperFastColorChanger::GetRandomSolidColor();
}

void TSuperFastEffectRotatingCubes::SetParameterEffect(const QString &name, const TSuperFastValue &) {
  const TSuperFastEffectParameters &p = Parameters();
  // Each value is kept to its range: a stored text beyond it draws as the nearest bound.
  if (name == QLatin1String("Angle step"))
    FAngleStep = std::clamp(p.GetIntegerValue(name), 1, 45);
  else if (name == QLatin1String("Direction"))
    FDirectionMode = p.GetIntegerValue(name);
  else if (name == QLatin1String("Direction timer"))
    FDirectionTimer = std::clamp(p.GetIntegerValue(name), 1, 15);
  else if (name == QLatin1String("Size"))
    FSize = std::clamp(p.GetIntegerValue(name), 2, 50);
  else if (name == QLatin1String("Count"))
    SetCount(p.GetIntegerValue(name));
  else if (name == QLatin1String("Align"))
    SetAlign(p.GetBooleanValue(name));
  else if (name == QLatin1String("Angle increase"))
    FAngleIncrease = std::clamp(p.GetIntegerValue(name), 0, 45);
  else if (name == QLatin1String("Audio"))
    FAudio = p.GetBooleanValue(name);
}

void TSuperFastEffectRotatingCubes::SetCount(int32_t n) {
  n = std::clamp(n, 0, kMaxRotatingCubes);
  const int32_t old = FCount;
  FCount = n;
  const int32_t a = int32_t(Trunc(std::sqrt(double(n))));
  if (a * a == n) {
    FAlignXCount = FAlignYCount = a;
  } else {
    // The grid only grows here: the side along the longer side of the bitmap first.
    const bool wide = Height() < Width();
    if (FAlignXCount == 0 && FAlignYCount == 0)
      (wide ? FAlignXCount : FAlignYCount) = 1;
    if (FAlignXCount == 0 || FAlignYCount == 0) {
      ++FAlignXCount;
      ++FAlignYCount;
    }
    int32_t &first = wide ? FAlignXCount : FAlignYCount, &second = wide ? FAlignYCount : FAlignXCount;
    while (FAlignXCount * FAlignYCount < n) {
      ++first;
      if (FAlignXCount * FAlignYCount < n)
        ++second;
    }
  }
  FAlignWidth = FRenderBmp.Width() / (FAlignXCount + 1);
  FAlignHeight = FRenderBmp.Height() / (FAlignYCount + 1);
  if (n == old)
    return;
  RotatingCubes.clear();
  GlobalRandom().Randomize();
  TRandomGenerator &random = GlobalRandom();
  double b = 1;
  for (int32_t i = 0; i < n; ++i) {
    TRotatingCubes c;
    if (FAlign) {
      const QPoint p = GridPoint(i);
      c.Fx = p.x();
      c.Fy = p.y();
    } else {
      c.Fx = random.Random(FRenderBmp.Width());
      c.Fy = random.Random(FRenderBmp.Height());
    }
    c.Vx = -b;
    c.Vy = b;
    b = -b;
    c.Color = TSuperFastColorChanger::GetRandomSolidColor();
    RotatingCubes.push_back(c);
  }
}

QPoint TSuperFastEffectRotatingCubes::GridPoint(int32_t i) const {
  if (FCount == 1 || FAlignXCount <= 0)
    return QPoint(Width() / 2, Height() / 2);
  return QPoint(((i % FAlignXCount) + 1) * FAlignWidth, ((i / FAlignXCount) + 1) * FAlignHeight);
}

void TSuperFastEffectRotatingCubes::SetAlign(bool value) {
  if (value == FAlign)
    return;
  const int32_t count = FCount;
  SetCount(0);
  FAlign = value;
  SetCount(count);
}

void TSuperFastEffectRotatingCubes::RenderEffectFrame() {
  ClearFrame();
  ++FTimer;
  if (FDirectionMode == 0) {
    FForward = -1;
  } else if (FDirectionMode == 1) {
    FForward = 1;
  } else if (FDirectionMode == 2 && FTimer > 25 * FDirectionTimer) {
    FTimer = 0;
    FForward = -FForward;
  }
  double theta = FAngle;
  const int32_t s = FAudio ? int32_t(Trunc(FSize * ReadSuperFastAudio().Frequencies[2] / 255.0)) : FSize;
  const int32_t W = FRenderBmp.Width(), H = FRenderBmp.Height();
  const bool ownColors = ColorModeIndex() == csRandomElements;
  TRandomGenerator &random = GlobalRandom();
  // One axis of a drifting centre: at an edge it stops there and leaves with a new speed between
  // nought and 0.9, so that it may rest at the edge for a while.
  const auto drift = [&random](double &position, double &speed, int32_t size) {
    const double r = random.Random(10) / 10.0;
    position += speed;
    if (position <= 0) {
      position = 0;
      speed = r;
    } else if (position > size) {
      position = size;
      speed = -r;
    }
  };
  const double quarter = FForward * std::numbers::pi / 2;
  for (TRotatingCubes &c : RotatingCubes) {
    if (!FAlign) {
      drift(c.Fx, c.Vx, W);
      drift(c.Fy, c.Vy, H);
    }
    const TColor32 color = ownColors ? c.Color : GetColor();
    const int32_t fx = int32_t(Trunc(c.Fx)), fy = int32_t(Trunc(c.Fy));
    const auto corner = [&](double a) {
      return QPoint(int32_t(Trunc(std::sin(a) * s)) + fx, int32_t(Trunc(std::cos(a) * s)) + fy);
    };
    QPoint previous = corner(theta);
    for (int k = 0; k < 4; ++k) {
      theta += quarter;
      const QPoint next = corner(theta);
      FRenderBmp.LineS(previous.x(), previous.y(), next.x(), next.y(), color);
      previous = next;
    }
    theta += FAngleIncrease / 100.0;
  }
  FAngle += float(FAngleStep / 100.0 * FForward);
  // Whole turns change no corner: taking them off keeps the angle small enough for a float to
  // go on turning by hundredths in a show that runs for days.
  constexpr float turn = float(2 * std::numbers::pi);
  if (FAngle > turn)
    FAngle -= turn;
  else if (FAngle < -turn)
    FAngle += turn;
}
