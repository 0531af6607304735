#pragma once
// Squares spinning around their own centres; the centres drift and bounce about the canvas or
// stand still in a grid, and the squares' size may follow an audio band.

#include "ledfx/engine/SuperFastEffect.h"

#include <QPoint>
#include <array>
#include <vector>

struct TRotatingCubes {
  double Fx = 0, Fy = 0; // centre
  double Vx = 0, Vy = 0; // drift per step
  TColor32 Color = clBlack32;
};

class TSuperFastEffectRotatingCubes : public TSuperFastEffect {
public:
  using TSuperFastEffect::TSuperFastEffect;

  static constexpr std::array<TSuperFastParameterDecl, 8> ParameterTable{{
      {"Direction", evtListOption, "Clockwise,Counterclockwise,Timer", "0"},
      {"Direction timer", evtInteger, "1,15", "2"},
      {"Angle step", evtInteger, "1,45", "5"},
      {"Size", evtInteger, "2,50", "10"},
      {"Count", evtInteger, "1,50", "1"},
      {"Align", evtBoolean, "", "False"},
      {"Angle increase", evtInteger, "0,45", "0"},
      {"Audio", evtBoolean, "", "False"},
  }};

  // The grid grows to hold n squares (a perfect square resets it); a new count places every
  // square anew.
  void SetCount(int32_t n);
  void SetAlign(bool value);
  QPoint GridPoint(int32_t i) const;
  const std::vector<TRotatingCubes> &Cubes() const { return RotatingCubes; }
  int32_t AlignXCount() const { return FAlignXCount; }
  int32_t AlignYCount() const { return FAlignYCount; }
  int32_t AlignWidth() const { return FAlignWidth; }
  int32_t AlignHeight() const { return FAlignHeight; }
  int32_t ForwardSign() const { return FForward; }
  float Angle() const { return FAngle; }

protected:
  void InitializeEffect(TSuperFastEffectFlags &flags) override;
  void SetParameterEffect(const QString &name, const TSuperFastValue &value) override;
  void RenderEffectFrame() override;

private:
  std::vector<TRotatingCubes> RotatingCubes;
  int32_t FAlignXCount = 0, FAlignYCount = 0;
  int32_t FAlignWidth = 0, FAlignHeight = 0;
  int32_t FSize = 10;
  int32_t FAngleStep = 5;
  int32_t FForward = 1;
  int32_t FTimer = 0;
  int32_t FDirectionTimer = 2;
  int32_t FDirectionMode = 0;
  int32_t FCount = 0;
  float FAngle = 0;
  bool FAlign = false;
  int32_t FAngleIncrease = 0;
  bool FAudio = false;
  TColor32 RandomColor = clBlack32;
};
