#pragma once
// Repeats a painted tile over the whole matrix and moves the tiling: standing, one pixel per step
// either way, back and forth on a timer, or swinging on a sine (both axes share one phase). The
// tile comes from the pattern text: one colour code per pixel, row after row, "X" transparent.
// A text that does not fill width x height exactly gives an empty 1 x 1 tile, which is not drawn.

#include "ledfx/engine/SuperFastEffect.h"

#include <array>

class TSuperFastEffectPattern : public TSuperFastEffect {
public:
  using TSuperFastEffect::TSuperFastEffect;

  static constexpr std::array<TSuperFastParameterDecl, 6> ParameterTable{{
      {"Pattern Width", evtHiddenInteger, "1,1000", "5"},
      {"Pattern Height", evtHiddenInteger, "1,1000", "5"},
      {"Pattern", evtPattern, "", "XXXXXXXXXXXAAAXXXXXXXXXXX"},
      {"Direction X", evtListOption, "Stop,Right,Left,Timer,Sine", "1"},
      {"Direction Y", evtListOption, "Stop,Up,Down,Timer,Sine", "4"},
      {"Direction timer", evtInteger, "1,15", "2"},
  }};

  void SetPattern(const QString &text);
  void SetPatternWidth(int32_t value);
  void SetPatternHeight(int32_t value);
  void SetDirX(int32_t value) { FDirX = value; }
  void SetDirY(int32_t value) { FDirY = value; }
  void SetDirTimer(int32_t value) { FDirTimer = value; }
  const QString &Pattern() const { return FPattern; }
  int32_t PatternWidth() const { return FPatternWidth; }
  int32_t PatternHeight() const { return FPatternHeight; }
  const TSuperFastImage &PatternImage() const { return FPatternImage; }
  int32_t X() const { return FX; }
  int32_t Y() const { return FY; }

protected:
  void InitializeEffect(TSuperFastEffectFlags &flags) override;
  void SetParameterEffect(const QString &name, const TSuperFastValue &value) override;
  void RenderEffectFrame() override;

private:
  // One step of an axis by its mode.
  static void moveAxis(int32_t mode, int32_t &offset, int32_t tile, int32_t &counter, bool &timerForward,
                       int32_t timerSteps, bool firstModeIncrements, int32_t sineOffset);

  int32_t FX = 0, FY = 0;
  int32_t FTimerCounterX = 0, FTimerCounterY = 0;
  bool FTimerDirX = false, FTimerDirY = false;
  double FSinAngle = 0.0;
  TSuperFastImage FPatternImage{1, 1};
  QString FPattern;
  int32_t FDirY = 0, FDirX = 0, FDirTimer = 2;
  int32_t FPatternHeight = 5, FPatternWidth = 5;
  bool FUseWidthEqualHeight = false; // switched on once the defaults are applied
};
