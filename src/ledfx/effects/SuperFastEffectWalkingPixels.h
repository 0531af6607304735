#pragma once
// Pixels that snake across the canvas row by row or column by column, each with a tail of its
// last positions whose alpha falls towards the head.

#include "ledfx/engine/SuperFastEffect.h"

#include <array>
#include <vector>

struct TWalkingPixelCoordinateXY {
  int32_t X = 0, Y = 0;
};

struct TWalkingPixelCoordinate {
  // Entry 0 is the head, entry k where the head was k steps ago; "Fade In" + 1 entries.
  std::vector<TWalkingPixelCoordinateXY> Pos;
  int32_t DirX = 1, DirY = 1; // +1 or -1
  TColor32 Color = clBlack32; // the walker's own random solid colour
  bool Horizontal = false;    // runs along rows, steps to the next row at a side edge
};

class TSuperFastEffectWalkingPixels : public TSuperFastEffect {
public:
  using TSuperFastEffect::TSuperFastEffect;

  static constexpr std::array<TSuperFastParameterDecl, 2> ParameterTable{{
      {"Count", evtInteger, "1,100", "1"},
      {"Fade In", evtInteger, "0,50", "0"},
  }};

  // Keeps the existing walkers unless the tail length changed since they were built.
  void SetCount(int32_t n);
  // Rebuilds every walker with the new tail length.
  void SetFadeIn(int32_t v);
  void ResetWalker(TWalkingPixelCoordinate &w);
  void ProcessWalkingPixelCoordinate(TWalkingPixelCoordinate &w);
  std::vector<TWalkingPixelCoordinate> &WalkingPixels() { return FWalkingPixels; }
  int32_t Count() const { return FCount; }
  int32_t FadeIn() const { return FFadeIn; }

protected:
  void InitializeEffect(TSuperFastEffectFlags &flags) override;
  void SetParameterEffect(const QString &name, const TSuperFastValue &value) override;
  void RenderEffectFrame() override;

private:
  std::vector<TWalkingPixelCoordinate> FWalkingPixels;
  int32_t FCount = 0;
  int32_t FFadeIn = 0;
  int32_t FCurrentFadeIn = -1;
};
