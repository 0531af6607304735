#pragma once
// The whole canvas in one colour, lit always or only on the audio triggers chosen, optionally
// strobing: a strobe of n lights the first step of every n + 1.

#include "ledfx/engine/SuperFastEffect.h"

#include <array>

class TSuperFastEffectFixedColor : public TSuperFastEffect {
public:
  using TSuperFastEffect::TSuperFastEffect;

  static constexpr std::array<TSuperFastParameterDecl, 5> ParameterTable{{
      {"Use audio", evtBoolean, "", "false"},
      {"Bass", evtBoolean, "", "false"},
      {"Mid", evtBoolean, "", "false"},
      {"Treble", evtBoolean, "", "false"},
      {"Strobe", evtInteger, "0,10", "0"},
  }};

protected:
  void InitializeEffect(TSuperFastEffectFlags &flags) override;
  void SetParameterEffect(const QString &name, const TSuperFastValue &value) override;
  void RenderEffectFrame() override;

private:
  int32_t FStrobe = 0;
  int32_t FStrobeCount = 0;
  bool FBass = false, FMid = false, FTreble = false, FUseAudio = false;
};
