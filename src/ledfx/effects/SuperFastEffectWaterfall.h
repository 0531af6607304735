#pragma once
// Falling streaks like rain or a waterfall, in one of four directions; a streak that has left
// the canvas is reborn at its entering edge.

#include "ledfx/engine/SuperFastEffect.h"

#include <QPoint>
#include <array>
#include <vector>

class TSuperFastEffectWaterfall : public TSuperFastEffect {
public:
  using TSuperFastEffect::TSuperFastEffect;

  static constexpr std::array<TSuperFastParameterDecl, 4> ParameterTable{{
      {"Direction", evtListOption, "Up->Down, Down->Up, Left->Right, Right->Left", "0"},
      {"Count", evtInteger, "1,100", "20"},
      {"Size", evtInteger, "1,15", "3"},
      {"Step", evtInteger, "1,15", "1"},
  }};

  void SetCount(int32_t n);
  void SetDirection(int32_t d);
  const std::vector<QPoint> &WaterFalls() const { return FWaterFalls; }

protected:
  void InitializeEffect(TSuperFastEffectFlags &flags) override;
  void SetParameterEffect(const QString &name, const TSuperFastValue &value) override;
  void RenderEffectFrame() override;

private:
  void Place(QPoint &p);

  std::vector<QPoint> FWaterFalls; // the head of each streak
  int32_t FCount = 20;
  int32_t FSize = 3;
  int32_t FStep = 1;
  int32_t FDirection = 0;
};
