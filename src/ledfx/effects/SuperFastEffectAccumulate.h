#pragma once
// Bars that shoot across the canvas and pile up at the far side until the canvas is full, then
// peel off again one by one.

#include "ledfx/engine/SuperFastEffect.h"

#include <array>

class TSuperFastEffectAccumulate : public TSuperFastEffect {
public:
  using TSuperFastEffect::TSuperFastEffect;

  static constexpr std::array<TSuperFastParameterDecl, 3> ParameterTable{{
      {"Direction", evtListOption, "Left->Right,Right->Left,Top->Bottom,Bottom->Top", "0"},
      {"Line width", evtInteger, "1,20", "2"},
      {"Stop at end", evtBoolean, "", "false"},
  }};

  // A new direction starts filling from scratch on a black canvas.
  void SetDirectionIndex(uint32_t value);
  void SetLineWidth(int32_t value);
  void ResetVars();
  bool Filling() const { return FFilling; }
  int32_t PosStop() const { return FPosStop; }
  int32_t PosCurrent() const { return FPosCurrent; }

protected:
  void InitializeEffect(TSuperFastEffectFlags &flags) override;
  void SetParameterEffect(const QString &name, const TSuperFastValue &value) override;
  void RenderEffectFrame() override;

private:
  void DrawBar(bool vertical);
  // Two directions share a body: the forward one (left to right, top to bottom) and the
  // backward one, each along the size of its axis.
  void Forward(bool vertical, int32_t size);
  void Backward(bool vertical, int32_t size);

  bool FFilling = true;
  int32_t FPosStop = 0;
  int32_t FPosCurrent = 0;
  uint32_t FDirectionIndex = 0;
  int32_t FLineWidth = 2;
  bool FStopAtEnd = false;
};
