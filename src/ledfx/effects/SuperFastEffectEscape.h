#pragma once
// Points that run in from the edges, circle a few times around a small square path and fly off
// again; a point that has left the canvas comes back in from an edge with a new colour.

#include "ledfx/engine/SuperFastEffect.h"

#include <array>
#include <vector>

struct TEscapeCoordinate {
  int32_t X = 0, Y = 0;
  int32_t DirX = 1, DirY = 0;      // one of (1, 0), (-1, 0), (0, 1), (0, -1)
  int32_t StopPoint = 0;           // distance from the entry edge where circling starts
  int32_t EscapeSpeed = 1;         // pixels per step in flight, 1 or 2
  bool Escaped = false;            // past the stop point
  int32_t ChangeCount = 1;         // turns to make while circling, 1..6
  int32_t CurrentSize = 0;         // plain steps made on the current side
  int32_t CurrentChangeCount = 0;  // turns made so far
  TColor32 Color = clBlack32;      // opaque black: no colour taken yet
};

class TSuperFastEffectEscape : public TSuperFastEffect {
public:
  using TSuperFastEffect::TSuperFastEffect;

  static constexpr std::array<TSuperFastParameterDecl, 2> ParameterTable{{
      {"Count", evtInteger, "1,100", "1"},
      {"Size", evtInteger, "1,10", "1"},
  }};

  // Keeps the first points; new ones may start anywhere on the canvas.
  void SetCount(int32_t n);
  // A fresh approach from one of the four sides; anywhere places it on the canvas, else on the
  // side's edge.
  void ResetEscape(TEscapeCoordinate &e, bool anywhere);
  static void Turn(TEscapeCoordinate &e);
  std::vector<TEscapeCoordinate> &Escapes() { return FEscapes; }
  int32_t Count() const { return FCount; }
  int32_t EffectSize() const { return FEffectSize; }

protected:
  void InitializeEffect(TSuperFastEffectFlags &flags) override;
  void SetParameterEffect(const QString &name, const TSuperFastValue &value) override;
  void RenderEffectFrame() override;

private:
  std::vector<TEscapeCoordinate> FEscapes;
  int32_t FCount = 0;
  int32_t FEffectSize = 1;
};
