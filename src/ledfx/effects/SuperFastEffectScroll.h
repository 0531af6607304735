#pragma once
// The scroll: sine stripes, mirrored stripes, rings or a hyperbola that move across the canvas,
// coloured by level through the plasma's colour tables and variants.

#include "ledfx/effects/SuperFastEffectPlasma.h"

class TSuperFastEffectScroll : public TSuperFastEffect {
public:
  using TSuperFastEffect::TSuperFastEffect;

  static constexpr std::array<TSuperFastParameterDecl, 4> ParameterTable{{
      {"Style", evtListOption,
       "Horizontal,Vertical,\"Diagonal left\",\"Diagonal right\", \"Horizontal symetric\",\"Vertical symetric\","
       "Circle,Hyperbola",
       "0"},
      {"Scroll color", evtListOption, SUPERFAST_COLOR_VARIANTS, "0"},
      {"Reverse", evtBoolean, "", "False"},
      {"Size", evtInteger, "1,100", "20"},
  }};

  // The colour of a level 0..256 by the "Scroll color" variant.
  TColor32 GetColor(int32_t v);
  using TSuperFastEffect::GetColor;
  int32_t Time() const { return FTime; }
  int32_t ScrollColor() const { return FScrollColor; }
  void SetRandomColor() override;

protected:
  void InitializeEffect(TSuperFastEffectFlags &flags) override;
  void SetParameterEffect(const QString &name, const TSuperFastValue &value) override;
  void RenderEffectFrame() override;

private:
  // Whether the colour source must be asked for every pixel, in the order of drawing (it gives
  // each call a colour of its own).
  bool colorPerPixel() const;
  // The circle and the hyperbola, drawn once for each distinct phase.
  void renderMirrored();
  // Every pixel asked for its colour, as the colour source may need.
  void renderPixelByPixel();

  // The colour of each level in the frame being drawn.
  std::array<TColor32, 257> FLevelColors{};
  int32_t FSize = 20;
  int32_t FStyle = 0;
  bool FReverse = false;
  int32_t FScrollColor = 0;
  int32_t FTime = 0;
};
