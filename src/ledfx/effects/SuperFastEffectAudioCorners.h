#pragma once
// A line that sweeps across the canvas from a corner, or from the top or bottom edge, each time
// the bass, mid or treble group of the audio companion triggers; its speed and thickness follow
// the strength of the rise.

#include "ledfx/engine/SuperFastEffect.h"

#include <array>

struct TCornerCoordinates {
  bool Active = false;
  TColor32 Color = clBlack32;
  int32_t Direction = 1; // 1..4 the corners clockwise from top-left, 5 top edge down, 6 bottom edge up
  int32_t Position = 0;  // pixels travelled
  int32_t Step = 1;      // pixels per step; also the thickness
};

class TSuperFastEffectAudioCorners : public TSuperFastEffect {
public:
  using TSuperFastEffect::TSuperFastEffect;

  static constexpr std::array<TSuperFastParameterDecl, 5> ParameterTable{{
      {"Style", evtListOption, "\"All sides\",Down,Up", "0"},
      {"Max line width", evtInteger, "1,20", "5"},
      {"Bass", evtBoolean, "", "true"},
      {"Mid", evtBoolean, "", "false"},
      {"Treble", evtBoolean, "", "false"},
  }};
  static constexpr int32_t SlotCount = 200;

  // Starts a line in the first free slot; with every slot running the trigger is dropped.
  void AddLine(int32_t step);
  const std::array<TCornerCoordinates, SlotCount> &Corners() const { return aCorners; }
  int32_t NextDirection() const { return nextDirection; }

protected:
  void InitializeEffect(TSuperFastEffectFlags &flags) override;
  void SetParameterEffect(const QString &name, const TSuperFastValue &value) override;
  void RenderEffectFrame() override;

private:
  void ProcessCorners();

  std::array<TCornerCoordinates, SlotCount> aCorners{};
  int32_t nextDirection = 1;
  int32_t FLineWidth = 5;
  int32_t FStyle = 0;
  bool FMid = false, FTreble = false, FBass = true;
};
