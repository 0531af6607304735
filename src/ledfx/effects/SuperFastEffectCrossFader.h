#pragma once
// A row of short segments sliding back and forth along their bars in alternating phase, like
// the knobs of crossfaders.

#include "ledfx/engine/SuperFastEffect.h"

#include <array>
#include <vector>

struct TRecCrossFaderData {
  bool MovingUp = true;     // moving towards the far end
  int32_t Step = 1;         // movement per step; the segment is Step + 1 long
  int32_t CurrentValue = 0; // the segment's start along the bar
  TColor32 Color = clBlack32;
};

class TSuperFastEffectCrossFader : public TSuperFastEffect {
public:
  using TSuperFastEffect::TSuperFastEffect;

  static constexpr std::array<TSuperFastParameterDecl, 5> ParameterTable{{
      {"Direction", evtListOption, "Vertical,Horizontal", "0"},
      {"Bar width", evtInteger, "1,20", "2"},
      {"Increase", evtInteger, "0,5", "0"},
      {"Step", evtInteger, "1,3", "1"},
      {"Random", evtBoolean, "", "false"},
  }};

  int32_t BarCount() const;
  int32_t TravelLength() const;
  const std::vector<TRecCrossFaderData> &Bars() const { return FCrossFaderData; }
  // Where bar i starts (and whether it moves up), the phase folded into the travel length.
  static int32_t StartPosition(int32_t i, int32_t travel, int32_t step, int32_t increase);

protected:
  void InitializeEffect(TSuperFastEffectFlags &flags) override;
  void SetParameterEffect(const QString &name, const TSuperFastValue &value) override;
  void RenderEffectFrame() override;

private:
  void Rebuild();
  void Restart(size_t i);
  void Advance(TRecCrossFaderData &bar);

  std::vector<TRecCrossFaderData> FCrossFaderData;
  int32_t FBarWidth = 2;
  uint32_t FDirection = 0;
  int32_t FIncrease = 0;
  int32_t FMinStep = 1;
  bool FRandomEffect = false;
};
