/*
 * Declares the wave effect, whose options land in clamped or cast fields and whose phase advances
 * as frames are drawn.
 */
#pragma once
// A sine curve across the canvas whose phase scrolls by one step each frame.

#include "ledfx/engine/SuperFastEffect.h"

#include <array>

class TSuperFastEffectSine : public TSuperFastEffect {
public:
  using TSuperFastEffect::TSuperFastEffect;

  static constexpr std::array<TSuperFastParameterDecl, 3> ParameterTable{{
      {"Direction", evtListOption, "Left->Right, Right->Left, Up->Down, Down->Up", "0"},
      {"Step", evtInteger, "1,50", "3"},
      {"Amplitude", evtInteger, "10,100", "100"},
  }};

  double Angle() const { return FAngle; }

protected:
  void InitializeEffect(TSuperFastEffectFlags &flags) override;
  void SetParameterEffect(const QString &name, const TSuperFastValue &value) override;
  void RenderEffectFrame() override;

private:
  // Phase in radians, set back to 0 by InitializeEffect.
  double FAngle = 0;
  int32_t FStep = 3;
  // Unsigned, so a negative index becomes a huge one that matches no direction.
  uint32_t FDirection = 0;
  int32_t FAmplitude = 100;
};
