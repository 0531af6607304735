#pragma once
// Spiral arms turning around a centre that may wander: each point of an arm keeps the direction
// its arm had a few steps before, which bends the arm.

#include "ledfx/engine/SuperFastEffect.h"

#include <array>
#include <vector>

struct TSpiralCoordinates {
  double Fx = 0, Fy = 0; // sine and cosine of the point's direction
};

class TSuperFastEffectSpiral : public TSuperFastEffect {
public:
  using TSuperFastEffect::TSuperFastEffect;

  static constexpr std::array<TSuperFastParameterDecl, 7> ParameterTable{{
      {"Direction", evtListOption, "Clockwise,Counterclockwise,Timer", "0"},
      {"Direction timer", evtInteger, "1,15", "2"},
      {"Angle step", evtInteger, "5,45", "45"},
      {"Point size", evtInteger, "1,50", "1"},
      {"Line count", evtInteger, "4,12", "6"},
      {"Point count", evtInteger, "2,50", "20"},
      {"Distance to center", evtInteger, "0,100", "0"},
  }};

  // Rebuilds the arms when their shape changed.
  void ResetArray();
  void MoveSpiral();
  // Point j of arm i.
  const TSpiralCoordinates &Point(int32_t i, int32_t j) const { return FSpiral[size_t(i) * size_t(FPointCount) + size_t(j)]; }
  const std::vector<TSpiralCoordinates> &Spiral() const { return FSpiral; }
  int32_t LineCount() const { return FLineCount; }
  int32_t PointCount() const { return FPointCount; }
  double StartAngle() const { return StartAngle_; }
  bool Forward() const { return FForward; }
  int32_t Timer() const { return FTimer; }
  int32_t OffsetX() const { return OffsetX_; }
  int32_t OffsetY() const { return OffsetY_; }
  int32_t DistanceTimerXValue() const { return DistanceTimerXValue_; }

protected:
  void InitializeEffect(TSuperFastEffectFlags &flags) override;
  void SetParameterEffect(const QString &name, const TSuperFastValue &value) override;
  void RenderEffectFrame() override;

private:
  std::vector<TSpiralCoordinates> FSpiral; // FLineCount arms of FPointCount points, arm by arm
  int32_t FArrayLines = 0, FArrayPoints = 0; // the shape the array was built for
  double StartAngle_ = 0;
  int32_t DirX = 1, DirY = 1;
  int32_t OffsetX_ = 0, OffsetY_ = 0;
  TColor32 RandomColor = clBlack32;
  int32_t DistanceTimerX = 0, DistanceTimerY = 0;
  int32_t DistanceTimerXValue_ = 3, DistanceTimerYValue = 3;
  int32_t FSize = 1;
  int32_t FPointCount = 1, FLineCount = 1;
  int32_t FAngleStep = 45;
  bool FForward = false;
  int32_t FTimer = 0;
  int32_t FDirectionTimer = 2;
  int32_t FDirectionMode = 0;
  int32_t FDistanceToCenter = 0;
};
