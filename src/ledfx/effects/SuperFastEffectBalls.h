#pragma once
// Bouncing balls: filled discs that move by their own speed and bounce off the edges with a new
// random speed; each ball keeps a random solid colour of its own for "Random elements".

#include "ledfx/engine/SuperFastEffect.h"

#include <array>
#include <vector>

struct TBallCoordinates {
  int32_t Fx = 0, Fy = 0; // position in pixels
  int32_t Vx = 0, Vy = 0; // displacement per step
  TColor32 Color = clBlack32;
};

class TSuperFastEffectBalls : public TSuperFastEffect {
public:
  using TSuperFastEffect::TSuperFastEffect;

  static constexpr std::array<TSuperFastParameterDecl, 2> ParameterTable{{
      {"Count", evtInteger, "1,100", "3"},
      {"Size", evtInteger, "1,50", "1"},
  }};

  // Keeps the first balls; new ones get random places and alternating diagonal speeds.
  void SetCount(int32_t n);
  const std::vector<TBallCoordinates> &Balls() const { return FBalls; }
  int32_t Count() const { return FCount; }
  uint32_t Size() const { return FSize; }

protected:
  void InitializeEffect(TSuperFastEffectFlags &flags) override;
  void SetParameterEffect(const QString &name, const TSuperFastValue &value) override;
  void RenderEffectFrame() override;

private:
  std::vector<TBallCoordinates> FBalls;
  int32_t FCount = 0;
  uint32_t FSize = 0;
};
