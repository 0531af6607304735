#pragma once
// Chevron-shaped arrows that fly across the canvas in one of four directions, each at its own
// speed, thickness and brightness.

#include "ledfx/engine/SuperFastEffect.h"

#include <QPoint>
#include <array>
#include <vector>

struct TRecArrowData {
  int32_t Step = 1;     // pixels per step
  QPoint Position;      // the tip of the chevron
  TColor32 Color = clBlack32;
  int32_t Width = 2;    // the chevron is drawn 2 x (Width div 2) + 1 times, one pixel apart
};

class TSuperFastEffectArrow : public TSuperFastEffect {
public:
  using TSuperFastEffect::TSuperFastEffect;

  static constexpr std::array<TSuperFastParameterDecl, 6> ParameterTable{{
      {"Angle", evtInteger, "10,200", "20"},
      {"Direction", evtListOption, "Up->Down, Down->Up, Left->Right, Right->Left", "0"},
      {"Count", evtInteger, "1,100", "2"},
      {"Step", evtInteger, "2,15", "2"},
      {"Line width", evtInteger, "2,25", "10"},
      {"Center offset", evtInteger, "0,25", "5"},
  }};

  // A stored direction that differs empties the arrows: the next step creates them anew.
  void SetDirection(int32_t direction);
  void NewArrow(TRecArrowData &a);
  const std::vector<TRecArrowData> &Arrows() const { return FArrows; }
  int32_t Count() const { return FCount; }
  int32_t Direction() const { return FDirection; }

protected:
  void InitializeEffect(TSuperFastEffectFlags &flags) override;
  void SetParameterEffect(const QString &name, const TSuperFastValue &value) override;
  void RenderEffectFrame() override;

private:
  void RefreshArrows();

  int32_t GlobalStep = 0; // hands out the speeds 1, 2, ..., "Step" + 1, 1, ...
  int32_t FCount = 2;
  int32_t FDirection = 0;
  int32_t FStep = 1;
  std::vector<TRecArrowData> FArrows;
  int32_t FAngle = 20;
  int32_t FLineWidth = 10;
  int32_t FCenterOffset = 5;
};
