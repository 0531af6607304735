#pragma once
// A radar: a band of lines that sweeps back and forth, runs one way and wraps, or turns round
// the centre (or a wandering centre) like a radar beam; over the whole canvas or inside every
// LED frame separately.

#include "ledfx/engine/SuperFastEffect.h"

#include <array>
#include <vector>

// The sweep of one drawing area.
struct TSuperFastEffectVars {
  int32_t FPosition = 1; // pixel offset from the area's left or top edge, or an angle in degrees
  bool FDrawDir = true;  // back and forth: the position grows
  int32_t FMovingCenterX = 0, FMovingCenterY = 0;
  int32_t FMovingCenterStepX = 0, FMovingCenterStepY = 0;
};

class TSuperFastEffectRadar : public TSuperFastEffect {
public:
  using TSuperFastEffect::TSuperFastEffect;

  static constexpr std::array<TSuperFastParameterDecl, 5> ParameterTable{{
      {"Style", evtListOption,
       "Left<->Right,Up<->Down,Clockwise,Counterclockwise,\"Clockwise with moving center\","
       "\"Counterclockwise with moving center\",Left,Right,Up,Down",
       "0"},
      {"Line width", evtInteger, "1,180", "1"},
      {"Step", evtInteger, "1,10", "1"},
      {"Split", evtBoolean, "", "false"},
      {"Background", evtColor, "", "0,0,0"},
  }};

  // A changed style starts every area afresh.
  void SetStyleIndex(uint32_t style);
  const std::vector<TSuperFastEffectVars> &Vars() const { return FVars; }

protected:
  void InitializeEffect(TSuperFastEffectFlags &flags) override;
  void SetParameterEffect(const QString &name, const TSuperFastValue &value) override;
  void RenderEffectFrame() override;

private:
  void ResetVars(size_t i, int32_t w, int32_t h);
  void RenderRadar(int32_t px, int32_t py, int32_t pw, int32_t ph, size_t i);

  uint32_t FStyleIndex = 0;
  uint32_t FLineWidth = 1;
  uint32_t FStep = 1;
  bool FSplit = false;
  TColor32 FBackground = clBlack32;
  std::vector<TSuperFastEffectVars> FVars;
};
