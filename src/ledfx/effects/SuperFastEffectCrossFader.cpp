/*
 * Draws parallel bars, each with a segment that slides to one end of its travel and back. A new
 * direction, increase, step or randomness goes through Rebuild, which sizes the list and starts
 * the bars afresh. A new bar width waits for the next render, which rebuilds if the count no
 * longer fits. Each render draws a bar before advancing it, so its start position is shown too.
 */
#include "ledfx/effects/SuperFastEffectCrossFader.h"

#include "ledfx/effects/SuperFastEffectText.h"
#include "platform/Random.h"

#include <algorithm>

void TSuperFastEffectCrossFader::InitializeEffect(TSuperFastEffectFlags &flags) {
  flags.UseDefaultTrail = true;
  flags.UseDefaultColorParameters = true;
  flags.RandomColorOption = true;
  DeclareParameters(ParameterTable);
  Rebuild();
}

void TSuperFastEffectCrossFader::SetParameterEffect(const QString &name, const TSuperFastValue &) {
  const TSuperFastEffectParameters &p = Parameters();
  const auto store = [this](auto &field, auto value) {
    // An equal value is ignored, since a rebuild throws the bars back to their starts.
    if (field == value)
      return;
    field = value;
    Rebuild();
  };
  if (name == QLatin1String("Direction"))
    store(FDirection, static_cast<uint32_t>(p.GetIntegerValue(name)));
  else if (name == QLatin1String("Increase"))
    store(FIncrease, p.GetIntegerValue(name));
  else if (name == QLatin1String("Step"))
    store(FMinStep, p.GetIntegerValue(name));
  else if (name == QLatin1String("Random"))
    store(FRandomEffect, p.GetBooleanValue(name));
  else if (name == QLatin1String("Bar width"))
    FBarWidth = p.GetIntegerValue(name);
}

int32_t TSuperFastEffectCrossFader::BarCount() const {
  const int32_t across = FDirection == 1 ? FRenderBmp.Height() : FRenderBmp.Width();
  // The extra bar covers what the division leaves over: 7 pixels in bars of 2 give 4 bars, the
  // last reaching one pixel past the drawing.
  return across / std::max(FBarWidth, 1) + 1;
}

int32_t TSuperFastEffectCrossFader::TravelLength() const {
  return FDirection == 1 ? FRenderBmp.Width() : FRenderBmp.Height();
}

int32_t TSuperFastEffectCrossFader::StartPosition(int32_t i, int32_t travel, int32_t step, int32_t increase) {
  // The phase is folded into the travel by reflection. Done by division rather than by taking
  // the travel off again and again, so that no travel (0) and no phase (however large) can keep
  // it from ending; the count of folds says whether the segment ends reflected.
  const int64_t L = travel;
  int64_t p = 0;
  int64_t folds = 0;
  // Even bars count from the near end: with travel 10 and increase 4, bar 2 gives 12, one fold
  // leaves 2, and the odd count mirrors it to 8.
  if (i % 2 == 0) {
    p = int64_t(increase) * (i + 1);
    if (L > 0 && p > L) {
      folds = (p - 1) / L;
      p -= folds * L;
    }
  } else {
    // Odd bars count from the far end: with travel 10, increase 4 and step 1, bar 3 gives -7, one
    // fold lifts it to 3, mirrored to 7.
    p = L - step - int64_t(increase) * (i + 1);
    if (L > 0 && p < 0) {
      folds = (-p + L - 1) / L;
      p += folds * L;
    }
  }
  if (folds % 2 != 0)
    p = L - p;
  return int32_t(p);
}

void TSuperFastEffectCrossFader::Restart(size_t i) {
  TRecCrossFaderData &bar = FCrossFaderData[i];
  // The step must be set first: an odd bar's start depends on it.
  bar.Step = FMinStep + (FRandomEffect ? GlobalRandom().Random(3) : 0);
  bar.MovingUp = i % 2 == 0;
  bar.CurrentValue = StartPosition(int32_t(i), TravelLength(), bar.Step, FIncrease);
  bar.Color = TSuperFastColorChanger::GetRandomSolidColor();
}

void TSuperFastEffectCrossFader::Rebuild() {
  FCrossFaderData.resize(size_t(BarCount()));
  for (size_t i = 0; i < FCrossFaderData.size(); ++i)
    Restart(i);
}

void TSuperFastEffectCrossFader::Advance(TRecCrossFaderData &bar) {
  const int32_t L = TravelLength();
  bool turned = false;
  if (bar.MovingUp) {
    bar.CurrentValue += bar.Step;
    // The segment fills Step + 1 pixels, so with travel 10 and step 1 it stops at 8 and covers 8
    // and 9.
    if (bar.CurrentValue >= L - bar.Step - 1) {
      bar.CurrentValue = L - bar.Step - 1;
      bar.MovingUp = false;
      turned = true;
    }
  } else {
    bar.CurrentValue -= bar.Step;
    if (bar.CurrentValue <= bar.Step) {
      bar.CurrentValue = 0;
      bar.MovingUp = true;
      turned = true;
    }
  }
  if (turned && FRandomEffect)
    bar.Step = FMinStep + GlobalRandom().Random(3);
}

void TSuperFastEffectCrossFader::RenderEffectFrame() {
  const TColor32 stepColor = GetColor();
  if (FCrossFaderData.size() != size_t(BarCount()))
    Rebuild();
  ClearFrame();
  const bool ownColors = ColorModeIndex() == csRandomElements;
  const bool horizontal = FDirection == 1;
  const int32_t barWidth = std::max(FBarWidth, 1);
  for (size_t i = 0; i < FCrossFaderData.size(); ++i) {
    TRecCrossFaderData &bar = FCrossFaderData[i];
    const TColor32 color = ownColors ? bar.Color : stepColor;
    for (int32_t c = 0; c < barWidth; ++c) {
      const int32_t k = int32_t(i) * barWidth + c;
      for (int32_t j = bar.CurrentValue; j <= bar.CurrentValue + bar.Step; ++j) {
        if (horizontal)
          SetPixelTS(FRenderBmp, j, k, color);
        else
          SetPixelTS(FRenderBmp, k, j, color);
      }
    }
    Advance(bar);
  }
}
