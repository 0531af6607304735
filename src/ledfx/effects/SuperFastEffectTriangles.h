#pragma once
// Triangles whose corners bounce about the canvas, each corner with a speed and a colour of its
// own; optionally every corner is joined to the next into one closed path.

#include "ledfx/engine/SuperFastEffect.h"

#include <array>
#include <vector>

struct TTriangleCoordinate {
  int32_t X = 0, Y = 0;
  int32_t DirX = 1, DirY = -1; // displacement per step, never 0
  TColor32 Color = clBlack32;  // the corner's own random solid colour
};

class TSuperFastEffectTriangles : public TSuperFastEffect {
public:
  using TSuperFastEffect::TSuperFastEffect;

  static constexpr std::array<TSuperFastParameterDecl, 2> ParameterTable{{
      {"Count", evtInteger, "1,100", "1"},
      {"Join points", evtBoolean, "", "false"},
  }};

  // Keeps the existing corners; three fresh ones per new triangle.
  void SetCount(int32_t n);
  void ResetCorner(TTriangleCoordinate &c);
  void ProcessTriangleCoordinate(TTriangleCoordinate &c);
  std::vector<TTriangleCoordinate> &Triangles() { return FTriangles; }
  int32_t Count() const { return FCount; }
  bool JoinPoints() const { return FJoinPoints; }

protected:
  void InitializeEffect(TSuperFastEffectFlags &flags) override;
  void SetParameterEffect(const QString &name, const TSuperFastValue &value) override;
  void RenderEffectFrame() override;

private:
  std::vector<TTriangleCoordinate> FTriangles;
  int32_t FCount = 0;
  bool FJoinPoints = false;
};
