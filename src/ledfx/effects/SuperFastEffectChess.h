#pragma once
// A chessboard whose two colours swap places at a set pace; the first colour is taken anew at
// every swap.

#include "ledfx/engine/SuperFastEffect.h"

#include <array>

class TSuperFastEffectChess : public TSuperFastEffect {
public:
  using TSuperFastEffect::TSuperFastEffect;

  static constexpr std::array<TSuperFastParameterDecl, 3> ParameterTable{{
      {"Change time", evtInteger, "2,100", "20"},
      {"Size", evtInteger, "1,75", "2"},
      {"Color 2", evtColor, "", "0,0,0"},
  }};

  bool Invert() const { return FInvert; }
  TColor32 Color1() const { return FColor1; }

protected:
  void InitializeEffect(TSuperFastEffectFlags &flags) override;
  void SetParameterEffect(const QString &name, const TSuperFastValue &value) override;
  void RenderEffectFrame() override;

private:
  uint32_t FSize = 2;
  TColor32 FColor1 = 0;
  TColor32 FColor2 = clBlack32;
  bool FInvert = false;
  int32_t FChangeTime = 20;
  int32_t FChangeTimeCount = 0;
};
