#pragma once
// Rays from the centre of the canvas: a full circle whose brightness follows a turning sine (pie
// slices that turn), one slice of fixed width that turns, or a slice whose width follows one band
// of the audio companion.

#include "ledfx/engine/SuperFastEffect.h"

#include <array>

class TSuperFastEffectPizzaSlice : public TSuperFastEffect {
public:
  using TSuperFastEffect::TSuperFastEffect;

  static constexpr std::array<TSuperFastParameterDecl, 8> ParameterTable{{
      {"Direction", evtListOption, "Clockwise,Counterclockwise,Timer", "0"},
      {"Direction timer", evtInteger, "1,15", "2"},
      {"Style", evtListOption, "\"Sine\",\"Adjust size\",\"Audio\"", "0"},
      {"Count", evtInteger, "1,50", "3"},
      {"Step", evtInteger, "1,60", "1"},
      {"Precision", evtInteger, "1,12", "1"},
      {"Line width", evtInteger, "1,180", "5"},
      {"Tonwell frequency", evtInteger, "0,15", "2"},
  }};

  // The audio band (kept to 0..15) that the audio style follows.
  void SetTonwellFrequency(int32_t value);
  int32_t TonwellFrequency() const { return FTonwellFrequency; }
  double Angle() const { return FAngle; }
  void SetAngle(double value) { FAngle = value; }
  bool Forward() const { return FForward; }
  int32_t Timer() const { return FTimer; }
  // What the last step drew: the number of rays and the angles of the first and last one.
  int32_t LastRayCount() const { return FRayCount; }
  double LastFirstRay() const { return FFirstRay; }
  double LastLastRay() const { return FLastRay; }

protected:
  void InitializeEffect(TSuperFastEffectFlags &flags) override;
  void SetParameterEffect(const QString &name, const TSuperFastValue &value) override;
  void RenderEffectFrame() override;

private:
  // A ray at d degrees from the centre, reaching a canvas size beyond the centre; 0 degrees
  // points down and angles grow towards the right. The end point is left out.
  void Ray(double degrees, TColor32 color);
  // The turning angle moves by amount in the current direction, kept within 0..360.
  void Turn(double amount);

  int32_t FTimer = 0;
  double FAngle = 0;
  int32_t FCount = 3;
  int32_t FStyle = 0;
  int32_t FStep = 1;
  int32_t FPrecision = 1;
  bool FForward = false;
  int32_t FDirectionMode = 0;
  int32_t FDirectionTimer = 2;
  int32_t FLineWidth = 5;
  int32_t FTonwellFrequency = 2;
  int32_t FRayCount = 0;
  double FFirstRay = 0, FLastRay = 0;
};
