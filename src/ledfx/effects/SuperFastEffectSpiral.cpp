/*
 * Keeps a short history of directions for evenly spaced arms and draws it around the centre as
 * joined lines. Once per frame MoveSpiral ages the history and adds a new direction;
 * RenderEffectFrame then puts point j at radius (j + 1) * FSize, so the outer points show the
 * older directions. A change of line or point count goes through ResetArray, which refills the
 * history.
 */
#include "ledfx/effects/SuperFastEffectSpiral.h"

#include "platform/Random.h"
#include "platform/Rtl.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void TSuperFastEffectSpiral::InitializeEffect(TSuperFastEffectFlags &flags) {
  FPointCount = 1;
  FLineCount = 1;
  FTimer = 0;
  flags.UseDefaultTrail = true;
  flags.UseDefaultColorParameters = true;
  flags.RandomColorOption = true;
  // Room for the largest shape (12 arms of 50 points): a rebuild never moves the points.
  FSpiral.reserve(12 * 50);
  GlobalRandom().Randomize();
  DeclareParameters(ParameterTable);
  DirX = DirY = 1;
  DistanceTimerXValue_ = DistanceTimerYValue = 3;
  RandomColor = TSuperFastColorChanger::GetRandomSolidColor();
}

void TSuperFastEffectSpiral::SetParameterEffect(const QString &name, const TSuperFastValue &) {
  const TSuperFastEffectParameters &p = Parameters();
  // Each value is kept to its range: a stored text beyond it draws as the nearest bound.
  if (name == QLatin1String("Angle step")) {
    FAngleStep = std::clamp(p.GetIntegerValue(name), 5, 45);
  } else if (name == QLatin1String("Direction")) {
    FDirectionMode = p.GetIntegerValue(name);
  } else if (name == QLatin1String("Direction timer")) {
    FDirectionTimer = std::clamp(p.GetIntegerValue(name), 1, 15);
  } else if (name == QLatin1String("Point size")) {
    FSize = std::clamp(p.GetIntegerValue(name), 1, 50);
  } else if (name == QLatin1String("Point count")) {
    FPointCount = std::clamp(p.GetIntegerValue(name), 1, 50);
    ResetArray();
  } else if (name == QLatin1String("Line count")) {
    FLineCount = std::clamp(p.GetIntegerValue(name), 1, 12);
    ResetArray();
  } else if (name == QLatin1String("Distance to center")) {
    FDistanceToCenter = std::clamp(p.GetIntegerValue(name), 0, 100);
  }
}

void TSuperFastEffectSpiral::ResetArray() {
  // Setting a count to its present value leaves the arms and their angle as they are.
  if (FArrayLines == FLineCount && FArrayPoints == FPointCount)
    return;
  FArrayLines = FLineCount;
  FArrayPoints = FPointCount;
  FSpiral.assign(size_t(FLineCount) * size_t(FPointCount), TSpiralCoordinates{});
  StartAngle_ = 0;
  // Each move fills one more slot per arm, so after FPointCount moves no zero point is left; these
  // moves also advance FTimer.
  for (int32_t i = 0; i <= FPointCount; ++i)
    MoveSpiral();
}

void TSuperFastEffectSpiral::MoveSpiral() {
  ++FTimer;
  if (FDirectionMode == 0) {
    FForward = false;
  } else if (FDirectionMode == 1) {
    FForward = true;
  } else if (FDirectionMode == 2 && FTimer > 25 * FDirectionTimer) {
    // A timer of 2 reverses on move 51. FTimer also counts in the fixed modes, so switching to the
    // timer late can reverse on the next move.
    FTimer = 0;
    FForward = !FForward;
  }
  constexpr double twoPi = 2 * std::numbers::pi;
  for (int32_t i = 0; i < FLineCount; ++i) {
    TSpiralCoordinates *arm = FSpiral.data() + size_t(i) * size_t(FPointCount);
    // From the far end down, since going up would copy point 0 into the whole arm.
    for (int32_t j = FPointCount - 1; j >= 1; --j)
      arm[j] = arm[j - 1];
    const double a = StartAngle_ + i * twoPi / FLineCount;
    arm[0] = {std::sin(a), std::cos(a)};
  }
  // With 6 lines and a step of 45 this is 360 / 270, about 1.33 degrees: an arm reaches its
  // neighbour's place after 45 moves, and a larger step turns more slowly.
  const double turn = twoPi / (double(FLineCount) * FAngleStep);
  StartAngle_ += FForward ? turn : -turn;
}

void TSuperFastEffectSpiral::RenderEffectFrame() {
  ++DistanceTimerX;
  ++DistanceTimerY;
  ClearFrame();
  MoveSpiral();
  int32_t cx = FRenderBmp.Width() / 2, cy = FRenderBmp.Height() / 2;
  if (FDistanceToCenter > 0) {
    TRandomGenerator &random = GlobalRandom();
    // One axis of the wandering centre: a move every few steps, a bounce at the limit with a new
    // wait of 2 to 5 steps.
    const auto wander = [&](int32_t &timer, int32_t &wait, int32_t &offset, int32_t &dir) {
      // The timer must exceed the wait, so a wait of 3 gives a move on every fourth frame.
      if (timer <= wait)
        return;
      timer = 0;
      offset += dir;
      // This also pulls the centre back to the limit after the distance was lowered.
      if (std::abs(offset) > FDistanceToCenter) {
        wait = 1 + random.Random(4);
        if (offset < 0) {
          offset = -FDistanceToCenter;
          dir = 1;
        } else {
          offset = FDistanceToCenter;
          dir = -1;
        }
      }
    };
    wander(DistanceTimerX, DistanceTimerXValue_, OffsetX_, DirX);
    wander(DistanceTimerY, DistanceTimerYValue, OffsetY_, DirY);
    cx += OffsetX_;
    cy += OffsetY_;
  }
  // With random elements the whole spiral has the one colour drawn at initialisation.
  const TColor32 color = ColorModeIndex() == csRandomElements ? RandomColor : GetColor();
  for (int32_t i = 0; i < FLineCount; ++i) {
    int32_t px = cx, py = cy;
    for (int32_t j = 0; j < FPointCount; ++j) {
      const TSpiralCoordinates &p = Point(i, j);
      const int32_t x = cx + int32_t(Trunc(p.Fx * (j + 1) * FSize));
      const int32_t y = cy + int32_t(Trunc(p.Fy * (j + 1) * FSize));
      FRenderBmp.LineS(px, py, x, y, color);
      px = x;
      py = y;
    }
  }
}
