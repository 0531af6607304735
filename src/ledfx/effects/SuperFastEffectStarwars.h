#pragma once
// A starfield flying towards the viewer: stars in space, projected onto the canvas by their
// depth, reborn far away when they pass the viewer.

#include "ledfx/engine/SuperFastEffect.h"

#include <array>
#include <vector>

struct TStar {
  int32_t X = 0, Y = 0; // position in space, 128 units per pixel of offset from the centre
  int32_t Z = 0;        // depth, counts down to 0
  int32_t vx = 0, vy = 0, vc = 0; // the star's top-left pixel and size in this step
};

class TSuperFastEffectStarwars : public TSuperFastEffect {
public:
  using TSuperFastEffect::TSuperFastEffect;

  static constexpr std::array<TSuperFastParameterDecl, 1> ParameterTable{{
      {"Count", evtInteger, "1,300", "100"},
  }};

  void SetCount(int32_t n);
  const std::vector<TStar> &Stars() const { return FStars; }
  int32_t XCenter() const { return FXCenter; }
  int32_t YCenter() const { return FYCenter; }

protected:
  void InitializeEffect(TSuperFastEffectFlags &flags) override;
  void SetParameterEffect(const QString &name, const TSuperFastValue &value) override;
  void RenderEffectFrame() override;

private:
  void NewPosition(TStar &s);

  std::vector<TStar> FStars;
  int32_t FCount = 0;
  int32_t FXCenter = 0, FYCenter = 0, FStarSize = 0;
};
