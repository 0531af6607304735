#pragma once
// A fire: a map of heat values fed with hot seeds along one edge, cooled at random and spread
// away from that edge by averaging; each heat value is drawn in a palette from white through the
// chosen colour to black.

#include "ledfx/engine/SuperFastEffect.h"

#include <array>
#include <vector>

class TSuperFastEffectFire : public TSuperFastEffect {
public:
  using TSuperFastEffect::TSuperFastEffect;

  static constexpr std::array<TSuperFastParameterDecl, 4> ParameterTable{{
      {"Audio", evtBoolean, "", "false"},
      {"Direction", evtListOption, "Bottom->Top,Top->Bottom", "0"},
      {"Color", evtListOption, "Red,Green,Blue", "0"},
      {"Fire count", evtInteger, "5,200", "20"},
  }};

  void SetColorIndex(uint32_t index);
  const std::vector<TColor32> &ColorArray() const { return FColorArray; }
  int32_t MaxFireValue() const { return FMaxFireValue; }
  // Heat of map cell (column 0..width + 1, row 0..height; row height is the seed row).
  int32_t Heat(int32_t column, int32_t row) const { return FFireMap[cell(column, row)]; }

protected:
  void InitializeEffect(TSuperFastEffectFlags &flags) override;
  void SetParameterEffect(const QString &name, const TSuperFastValue &value) override;
  void ResetEffect() override;
  void RenderEffectFrame() override;
  bool DrawsWholeFrame() const override;

private:
  size_t cell(int32_t column, int32_t row) const {
    return static_cast<size_t>(row) * static_cast<size_t>(FMapColumns) + static_cast<size_t>(column);
  }
  void PopulateColorArray();

  // (width + 2) x (height + 1), row by row. A heat lies in 0 .. height - 1 (the palette's
  // entries; the LED area is at most 1500 pixels high), which 16 bits hold.
  std::vector<uint16_t> FFireMap;
  int32_t FMapColumns = 0, FMapRows = 0;
  std::vector<uint16_t> FRowOld, FRowBelowOld; // old values of two map rows while spreading
  std::vector<TColor32> FColorArray;
  int32_t FMaxFireValue = 0;
  int32_t FFireCount = 0;
  uint32_t FColorIndex = 0;
  uint32_t FDirection = 0;
  bool FUseAudio = false;
  int32_t FFireAudioCount = 0;
};
