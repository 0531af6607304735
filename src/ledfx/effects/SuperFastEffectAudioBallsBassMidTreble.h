#pragma once
// A filled circle at a random place whenever the bass, mid or treble group of the audio
// companion triggers, its radius following the strength of the rise.

#include "ledfx/engine/SuperFastEffect.h"

#include <array>

class TSuperFastEffectAudioBallsBassMidTreble : public TSuperFastEffect {
public:
  using TSuperFastEffect::TSuperFastEffect;

  static constexpr std::array<TSuperFastParameterDecl, 9> ParameterTable{{
      {"Bass", evtBoolean, "", "true"},
      {"Bass max size", evtInteger, "5,300", "60"},
      {"Bass color", evtColor, "", "0,255,255"},
      {"Mid", evtBoolean, "", "true"},
      {"Mid max size", evtInteger, "5,300", "40"},
      {"Mid color", evtColor, "", "128,0,128"},
      {"Treble", evtBoolean, "", "true"},
      {"Treble max size", evtInteger, "5,300", "20"},
      {"Treble color", evtColor, "", "255,255,0"},
  }};

  // The radius a rise gives: rises of 500 and more reach the maximum size.
  static int32_t Radius(int32_t rise, int32_t maxSize);

protected:
  void InitializeEffect(TSuperFastEffectFlags &flags) override;
  void SetParameterEffect(const QString &name, const TSuperFastValue &value) override;
  void RenderEffectFrame() override;

private:
  bool FBass = true, FMid = true, FTreble = true;
  int32_t FBassMaxSize = 60, FMidMaxSize = 40, FTrebleMaxSize = 20;
  TColor32 FBassColor = Color32(0, 255, 255), FMidColor = Color32(128, 0, 128), FTrebleColor = Color32(255, 255, 0);
};
