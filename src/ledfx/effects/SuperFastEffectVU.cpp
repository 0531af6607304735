/*
 * Draws level bars with a peak dot, driven either by the sound's frequency bands or by random
 * targets that a bar climbs to and falls from. RenderEffectFrame first brings FVUData and FColors
 * to the sizes that BarCount and Levels ask for, then draws each bar and has ProcessArrayItem
 * advance it for the next frame. A position along a bar is also its index into FColors.
 */
#include "ledfx/effects/SuperFastEffectVU.h"

#include "ledfx/effects/SuperFastEffectText.h"
#include "platform/Random.h"
#include "platform/Rtl.h"

#include <algorithm>

void TSuperFastEffectVU::InitializeEffect(TSuperFastEffectFlags &flags) {
  flags.UseDefaultTrail = false;
  flags.UseDefaultColorParameters = false;
  flags.RandomColorOption = false;
  DeclareParameters(ParameterTable);
  SetColors();
  SetVUData();
}

void TSuperFastEffectVU::SetParameterEffect(const QString &name, const TSuperFastValue &) {
  const TSuperFastEffectParameters &p = Parameters();
  if (name == QLatin1String("Real audio")) {
    FRealAudio = p.GetBooleanValue(name);
  } else if (name == QLatin1String("Direction")) {
    // Nothing is rebuilt here: RenderEffectFrame notices when a new direction or bar width changes
    // the number of bars or levels.
    FDirection = p.GetIntegerValue(name);
  } else if (name == QLatin1String("Bar width")) {
    FBarWidth = p.GetIntegerValue(name);
  } else if (name == QLatin1String("Hold time")) {
    FHoldTime = p.GetIntegerValue(name);
  } else if (name == QLatin1String("Fall delay")) {
    FFallDelay = p.GetIntegerValue(name);
  } else if (name == QLatin1String("Min color")) {
    FMinColor = p.GetColorValue(name);
    SetColors();
  } else if (name == QLatin1String("Max color")) {
    FMaxColor = p.GetColorValue(name);
    SetColors();
  } else if (name == QLatin1String("Max position")) {
    FMaxPosition = p.GetIntegerValue(name);
    SetColors();
  }
}

int32_t TSuperFastEffectVU::BarLength() const {
  return FDirection == 2 || FDirection == 3 ? FRenderBmp.Width() : FRenderBmp.Height();
}

int32_t TSuperFastEffectVU::BarCount() const {
  const int32_t across = FDirection == 2 || FDirection == 3 ? FRenderBmp.Height() : FRenderBmp.Width();
  // The extra bar fills the remainder: 64 pixels at width 5 give 13 bars. Where the width divides
  // evenly it lies outside and SetPixelTS clips it.
  return across / std::max(FBarWidth, 1) + 1;
}

int32_t TSuperFastEffectVU::Levels() const {
  const int32_t L = BarLength();
  const int32_t mp = FMaxPosition != 0 && FMaxPosition <= L ? FMaxPosition : L;
  // At least 2, because SetColors writes the first and last entries on their own.
  return std::max(mp, 2);
}

void TSuperFastEffectVU::SetColors() {
  const int32_t h = Levels();
  FColors.resize(size_t(h));
  const int32_t rs = RedComponent(FMinColor), gs = GreenComponent(FMinColor), bs = BlueComponent(FMinColor);
  const double rr = double(RedComponent(FMaxColor) - rs) / h, gr = double(GreenComponent(FMaxColor) - gs) / h,
               br = double(BlueComponent(FMaxColor) - bs) / h;
  // Clamped before the cast, since the + 1 in the ramp can give 256, which would wrap to 0.
  const auto T = [](double v) { return uint8_t(std::clamp<int64_t>(Trunc(v), 0, 255)); };
  // From 0 to 255 over 10 levels, entry 1 is 26 and entry 8 is 205; the ends are set exactly
  // below.
  for (int32_t i = 1; i <= h - 2; ++i)
    FColors[size_t(i)] = Color32(T(rs + (rr * i + 1)), T(gs + (gr * i + 1)), T(bs + (br * i + 1)));
  FColors[0] = FMinColor;
  FColors[size_t(h - 1)] = FMaxColor;
}

void TSuperFastEffectVU::SetVUData() {
  FVUData.resize(size_t(BarCount()));
  for (TRecVUData &bar : FVUData)
    RestartArrayItem(bar);
}

void TSuperFastEffectVU::RestartArrayItem(TRecVUData &bar) {
  TRandomGenerator &random = GlobalRandom();
  const int32_t L = BarLength();
  // On a length of 32, a Max position of 0 draws 0 to 32, and 32 is lowered to 31; a Max position
  // of 10 draws 0 to 9.
  int32_t target = FMaxPosition == 0 || FMaxPosition > L - 1 ? random.Random(L + 1) : random.Random(FMaxPosition);
  if (target >= L)
    target = L - 1;
  bar.MaxValue = target;
  bar.MovingUp = true;
  bar.Step = random.Random(target) + 1;
  bar.CurrentValue = 0;
  bar.MaxVisible = 0;
}

void TSuperFastEffectVU::ProcessArrayItem(size_t i, const std::array<uint8_t, 16> &bands) {
  TRecVUData &bar = FVUData[i];
  if (FRealAudio) {
    const size_t band = std::min<size_t>(15, size_t(Trunc(16.0 * double(i) / double(FVUData.size()))));
    // On a length of 32, band value 255 gives 31 and 0 gives -1, which draws no bar.
    const int32_t v = int32_t(Trunc(double(bands[band]) * BarLength() / 255.0)) - 1;
    // Compared with the previous frame, not with the peak, so a small rise after a fall brings the
    // dot down to the new level.
    if (v > bar.CurrentValue) {
      bar.MaxValue = v;
      bar.MaxVisible = FHoldTime;
    } else if (bar.MaxVisible > 0) {
      --bar.MaxVisible;
    }
    bar.CurrentValue = v;
    return;
  }
  if (bar.MovingUp) {
    bar.CurrentValue += bar.Step;
    // Landing exactly on the target is not yet a turn: target 10 with step 5 goes 5, 10, and turns
    // on the third frame.
    if (bar.CurrentValue > bar.MaxValue) {
      bar.CurrentValue = bar.MaxValue;
      bar.MovingUp = false;
      bar.MaxVisible = FHoldTime;
      // Used as the drop per frame, so a larger value falls faster.
      bar.Step = FFallDelay;
    }
  } else {
    if (bar.MaxVisible > 0)
      --bar.MaxVisible;
    bar.CurrentValue -= bar.Step;
    if (bar.CurrentValue <= 0) {
      // The peak dot shows for the rest of its hold time at the new target.
      const int32_t visible = bar.MaxVisible;
      RestartArrayItem(bar);
      bar.MaxVisible = visible;
    }
  }
}

void TSuperFastEffectVU::RenderEffectFrame() {
  if (FVUData.size() != size_t(BarCount()))
    SetVUData();
  const int32_t mp = Levels();
  if (FColors.size() != size_t(mp))
    SetColors();
  ClearFrame();
  const std::array<uint8_t, 16> bands = ReadSuperFastAudio().Frequencies;
  const int32_t W = FRenderBmp.Width(), H = FRenderBmp.Height();
  const int32_t barWidth = std::max(FBarWidth, 1);
  // k runs across the bars and j along them from their base, which is the bottom, top, right or
  // left edge for directions 0 to 3.
  const auto put = [&](int32_t k, int32_t j, TColor32 c) {
    switch (FDirection) {
    case 0: SetPixelTS(FRenderBmp, k, H - 1 - j, c); break;
    case 1: SetPixelTS(FRenderBmp, k, j, c); break;
    case 2: SetPixelTS(FRenderBmp, W - 1 - j, k, c); break;
    case 3: SetPixelTS(FRenderBmp, j, k, c); break;
    default: break; // a direction beyond the list draws nothing
    }
  };
  for (size_t i = 0; i < FVUData.size(); ++i) {
    const TRecVUData &bar = FVUData[i];
    for (int32_t c = 0; c < barWidth; ++c) {
      const int32_t k = int32_t(i) * barWidth + c;
      // The upper bound keeps j inside FColors, which has mp entries.
      if (bar.CurrentValue >= 0 && bar.CurrentValue < mp)
        for (int32_t j = 0; j <= bar.CurrentValue; ++j)
          put(k, j, FColors[size_t(j)]);
      if (bar.MaxVisible > 0 && bar.MaxValue >= 0 && bar.MaxValue < mp)
        put(k, bar.MaxValue, FColors[size_t(bar.MaxValue)]);
    }
    ProcessArrayItem(i, bands);
  }
}
