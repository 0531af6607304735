#pragma once
// A block the size of the canvas that slides in from one side, across and out, and back again.

#include "ledfx/engine/SuperFastEffect.h"

#include <array>

class TSuperFastEffectYoYo : public TSuperFastEffect {
public:
  using TSuperFastEffect::TSuperFastEffect;

  static constexpr std::array<TSuperFastParameterDecl, 2> ParameterTable{{
      {"Style", evtListOption, "\"Start left\",\"Start right\",\"Start top\",\"Start bottom\"", "0"},
      {"Step", evtInteger, "1,10", "1"},
  }};

  // A new style places the block anew at once.
  void SetStyleIndex(int32_t value);
  // Places the block just outside the canvas on its starting side, moving away from it.
  void ResetVars();
  QRect Block() const { return QRect(QPoint(FX1, FY1), QPoint(FX2 - 1, FY2 - 1)); }
  int32_t X1() const { return FX1; }
  int32_t Y1() const { return FY1; }
  int32_t X2() const { return FX2; }
  int32_t Y2() const { return FY2; }
  bool FirstRound() const { return FFirstRound; }

protected:
  void InitializeEffect(TSuperFastEffectFlags &flags) override;
  void SetParameterEffect(const QString &name, const TSuperFastValue &value) override;
  void RenderEffectFrame() override;

private:
  int32_t FStyleIndex = 0;
  int32_t FStep = 1;
  int32_t FX1 = 0, FY1 = 0, FX2 = 0, FY2 = 0;
  int32_t FLastWidth = 0, FLastHeight = 0;
  bool FFirstRound = true;
};
