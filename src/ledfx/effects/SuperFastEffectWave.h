/*
 * The render step advances one offset shared by all bands and adds it in even bands but subtracts
 * it in odd ones, which makes neighbours drift apart.
 */
#pragma once
// Zigzag lines in bands across the canvas; neighbouring bands run in opposite directions.

#include "ledfx/engine/SuperFastEffect.h"

#include <array>

class TSuperFastEffectWave : public TSuperFastEffect {
public:
  using TSuperFastEffect::TSuperFastEffect;

  static constexpr std::array<TSuperFastParameterDecl, 3> ParameterTable{{
      {"Direction", evtListOption, "Horizontal,Vertical", "0"},
      {"Line width", evtInteger, "1,50", "2"},
      {"Sections", evtInteger, "2,20", "2"},
  }};

  int32_t CurrentPosition() const { return FCurrentPosition; }

protected:
  void InitializeEffect(TSuperFastEffectFlags &flags) override;
  void SetParameterEffect(const QString &name, const TSuperFastValue &value) override;
  void RenderEffectFrame() override;

private:
  // Runs from 0 to twice the band size minus 1: 64 rows in 2 sections give bands of 32 and offsets
  // 0 to 63. An offset too large after a settings change returns to 0.
  int32_t FCurrentPosition = 0;
  // 1 is vertical; other values draw horizontally.
  uint32_t FDirection = 0;
  int32_t FSections = 2;
  int32_t FLineWidth = 2;
};
