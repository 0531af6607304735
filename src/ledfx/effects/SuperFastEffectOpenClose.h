#pragma once
// Pairs of lines that open from the middle of the canvas or close in from its edges, horizontally
// or vertically, one after another or on each rise of the audio level; or one pair that swings
// out and back.

#include "ledfx/engine/SuperFastEffect.h"

#include <array>

struct TSuperFastEffectOpenCloseLine {
  bool Active = false;
  int32_t Position = 0; // pixels travelled
};

class TSuperFastEffectOpenClose : public TSuperFastEffect {
public:
  using TSuperFastEffect::TSuperFastEffect;

  static constexpr int32_t SlotCount = 40;
  static constexpr std::array<TSuperFastParameterDecl, 5> ParameterTable{{
      {"Direction", evtListOption,
       "\"Open Horizontal\",\"Open Vertical\",\"Close Horizontal\",\"Close Vertical\",\"Horizontal loop\","
       "\"Vertical loop\"",
       "0"},
      {"Step", evtInteger, "1,20", "1"},
      {"Line width", evtInteger, "1,50", "2"},
      {"Audio", evtBoolean, "", "false"},
      {"Stop at end", evtBoolean, "", "false"},
  }};

  // The next slot of the ring starts a pair at position 0, whatever it held.
  void NewLine();
  // Every slot stops; one pair starts right away.
  void ClearLines();
  const std::array<TSuperFastEffectOpenCloseLine, SlotCount> &Lines() const { return FLines; }
  int32_t NextActiveLine() const { return FNextActiveLine; }
  int32_t LoopPosition() const { return FLoopPosition; }
  bool LoopDirection() const { return FLoopDirection; }

protected:
  void InitializeEffect(TSuperFastEffectFlags &flags) override;
  void SetParameterEffect(const QString &name, const TSuperFastValue &value) override;
  void RenderEffectFrame() override;

private:
  void vertical(int32_t x, TColor32 color) { FRenderBmp.LineS(x, 0, x, FRenderBmp.Height(), color); }
  void horizontal(int32_t y, TColor32 color) { FRenderBmp.LineS(0, y, FRenderBmp.Width(), y, color); }

  std::array<TSuperFastEffectOpenCloseLine, SlotCount> FLines{};
  int32_t FNextActiveLine = 0;
  bool FLastAudio = false;
  int32_t FStep = 1;
  int32_t FDirection = 0;
  int32_t FLineWidth = 2;
  bool FAudio = false;
  bool FStopAtEnd = false;
  int32_t FLoopPosition = 0;
  bool FLoopDirection = false;
};
