#pragma once
// Stripes of two to six fixed colours that scroll across the canvas in one of four directions.

#include "ledfx/engine/SuperFastEffect.h"

#include <array>

class TSuperFastEffectScrollBar : public TSuperFastEffect {
public:
  using TSuperFastEffect::TSuperFastEffect;

  static constexpr std::array<TSuperFastParameterDecl, 10> ParameterTable{{
      {"Direction", evtListOption, "Right,Left,Down,Up", "0"},
      {"Step", evtInteger, "1,20", "1"},
      {"Line width", evtInteger, "1,50", "10"},
      {"Color count", evtInteger, "2,6", "2"},
      {"Color 1", evtColor, "", "0,255,0"},
      {"Color 2", evtColor, "", "128,0,128"},
      {"Color 3", evtColor, "", "0,0,255"},
      {"Color 4", evtColor, "", "255,255,0"},
      {"Color 5", evtColor, "", "255,0,0"},
      {"Color 6", evtColor, "", "255,255,255"},
  }};

  void ResetCounter() { FCurrentColorCount = FCurrentColorIndex = 0; }
  int32_t CurrentColorCount() const { return FCurrentColorCount; }
  int32_t CurrentColorIndex() const { return FCurrentColorIndex; }
  const std::array<TColor32, 6> &Colors() const { return FColors; }

protected:
  void InitializeEffect(TSuperFastEffectFlags &flags) override;
  void SetParameterEffect(const QString &name, const TSuperFastValue &value) override;
  void RenderEffectFrame() override;

private:
  // The colour of the next line: the local counter moves on by one pixel and, at the end of a
  // stripe, the local index by one colour.
  TColor32 GetLocalColor(int32_t &count, int32_t &index) const;

  int32_t FCurrentColorCount = 0;
  int32_t FCurrentColorIndex = 0;
  int32_t FStep = 1;
  int32_t FDirection = 0;
  int32_t FLineWidth = 10;
  std::array<TColor32, 6> FColors{};
  TColor32 FColor1 = clBlack32, FColor2 = clBlack32, FColor3 = clBlack32;
  TColor32 FColor4 = clBlack32, FColor5 = clBlack32, FColor6 = clBlack32;
  int32_t FColorCount = 2;
};
