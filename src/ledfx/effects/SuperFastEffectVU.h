#pragma once
// A bar-graph level meter with falling bars and peak-hold dots: it simulates music, or shows the
// sixteen band levels of the audio companion.

#include "ledfx/engine/SuperFastEffect.h"

#include <array>
#include <vector>

struct TRecVUData {
  bool MovingUp = true;
  int32_t Step = 1;         // rise or fall per step
  int32_t MaxValue = 0;     // the target, and where the peak dot sits
  int32_t CurrentValue = 0; // the bar's height minus 1; negative draws nothing
  int32_t MaxVisible = 0;   // steps the peak dot stays
};

class TSuperFastEffectVU : public TSuperFastEffect {
public:
  using TSuperFastEffect::TSuperFastEffect;

  static constexpr std::array<TSuperFastParameterDecl, 8> ParameterTable{{
      {"Real audio", evtBoolean, "", "false"},
      {"Direction", evtListOption, "Bottom->Top,Top->Bottom,Right->Left,Left->Right", "0"},
      {"Bar width", evtInteger, "1,100", "2"},
      {"Hold time", evtInteger, "0,60", "20"},
      {"Fall delay", evtInteger, "1,50", "1"},
      {"Min color", evtColor, "", "0,255,0"},
      {"Max color", evtColor, "", "255,0,0"},
      {"Max position", evtInteger, "0,150", "0"},
  }};

  // Bar length, bar count and number of levels for the current direction, bar width and size.
  int32_t BarLength() const;
  int32_t BarCount() const;
  int32_t Levels() const;
  const std::vector<TRecVUData> &Bars() const { return FVUData; }
  const std::vector<TColor32> &Colors() const { return FColors; }

protected:
  void InitializeEffect(TSuperFastEffectFlags &flags) override;
  void SetParameterEffect(const QString &name, const TSuperFastValue &value) override;
  void RenderEffectFrame() override;

private:
  void SetColors();
  void SetVUData();
  void RestartArrayItem(TRecVUData &bar);
  void ProcessArrayItem(size_t i, const std::array<uint8_t, 16> &bands);

  std::vector<TRecVUData> FVUData;
  std::vector<TColor32> FColors;
  int32_t FBarWidth = 2;
  TColor32 FMinColor = Color32(0, 255, 0), FMaxColor = Color32(255, 0, 0);
  int32_t FFallDelay = 1;
  int32_t FHoldTime = 20;
  int32_t FDirection = 0;
  int32_t FMaxPosition = 0;
  bool FRealAudio = false;
};
