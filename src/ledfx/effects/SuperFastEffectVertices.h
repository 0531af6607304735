#pragma once
// A few bouncing points, joined to each other and to four far-away anchor points by lines.

#include "ledfx/engine/SuperFastEffect.h"

#include <array>
#include <vector>

struct TVerticeCoordinates {
  int32_t Fx = 0, Fy = 0; // position
  int32_t Vx = 0, Vy = 0; // displacement per step
};

class TSuperFastEffectVertices : public TSuperFastEffect {
public:
  using TSuperFastEffect::TSuperFastEffect;

  static constexpr int32_t MaxCount = 10;
  static constexpr std::array<TSuperFastParameterDecl, 1> ParameterTable{{
      {"Count", evtInteger, "1,10", "1"},
  }};

  // Points kept keep their state; new ones are placed at random and move diagonally, the first
  // one down-left and each further one the other way.
  void SetCount(int32_t n);
  int32_t Count() const { return FCount; }
  const std::vector<TVerticeCoordinates> &Vertices() const { return FVertices; }
  std::vector<TVerticeCoordinates> &Vertices() { return FVertices; }
  // The lines the last step drew (the line from point 0 to itself included).
  int32_t LastLineCount() const { return FLineCount; }

protected:
  void InitializeEffect(TSuperFastEffectFlags &flags) override;
  void SetParameterEffect(const QString &name, const TSuperFastValue &value) override;
  void RenderEffectFrame() override;

private:
  void line(const QPoint &from, const TVerticeCoordinates &to);

  std::vector<TVerticeCoordinates> FVertices;
  int32_t FCount = 0;
  int32_t FLineCount = 0;
};
