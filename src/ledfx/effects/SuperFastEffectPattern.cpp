#include "ledfx/effects/SuperFastEffectPattern.h"

#include "model/DMXColors.h"

#include <cmath>
#include <numbers>

void TSuperFastEffectPattern::InitializeEffect(TSuperFastEffectFlags &flags) {
  FPatternImage.SetSize(1, 1);
  FPatternImage.Clear(0);
  FPatternImage.DrawMode = dmBlend;
  FPatternImage.CombineMode = cmBlend;
  FPatternHeight = FPatternWidth = 5;
  flags.UseDefaultTrail = true;
  flags.UseDefaultColorParameters = false; // the tile brings its own colours
  DeclareParameters(ParameterTable);
  // Only now: the defaults above set the size before the pattern, as a stored slot does.
  FUseWidthEqualHeight = true;
}

void TSuperFastEffectPattern::SetParameterEffect(const QString &name, const TSuperFastValue &) {
  const TSuperFastEffectParameters &p = Parameters();
  if (name == QLatin1String("Pattern"))
    SetPattern(p.GetFreeTextValue(name));
  else if (name == QLatin1String("Direction X"))
    SetDirX(p.GetIntegerValue(name));
  else if (name == QLatin1String("Direction Y"))
    SetDirY(p.GetIntegerValue(name));
  else if (name == QLatin1String("Direction timer"))
    SetDirTimer(p.GetIntegerValue(name));
  else if (name == QLatin1String("Pattern Width"))
    SetPatternWidth(p.GetIntegerValue(name));
  else if (name == QLatin1String("Pattern Height"))
    SetPatternHeight(p.GetIntegerValue(name));
}

void TSuperFastEffectPattern::SetPatternWidth(int32_t value) {
  FPatternWidth = value;
  FUseWidthEqualHeight = false;
}

void TSuperFastEffectPattern::SetPatternHeight(int32_t value) {
  FPatternHeight = value;
  FUseWidthEqualHeight = false;
}

void TSuperFastEffectPattern::SetPattern(const QString &text) {
  if (FUseWidthEqualHeight && !text.isEmpty()) {
    // A square tile until the effect is told a size; the hidden parameters show the side.
    const auto side = static_cast<int32_t>(std::sqrt(static_cast<double>(text.size())));
    FPatternWidth = FPatternHeight = side;
    Parameters().SetValue(QStringLiteral("Pattern Width"), side);
    Parameters().SetValue(QStringLiteral("Pattern Height"), side);
  }
  if (text == FPattern && FPatternImage.Width() == FPatternWidth && FPatternImage.Height() == FPatternHeight)
    return;
  FX = 0;
  FY = 0;
  FPattern = text;
  // The product in 64 bits: sizes from a file may be anything.
  const bool valid = FPatternWidth > 0 && FPatternHeight > 0 &&
                     int64_t(FPatternWidth) * int64_t(FPatternHeight) == int64_t(text.size());
  if (!valid) {
    FPatternImage.SetSize(1, 1);
    FPatternImage.Clear(0);
    return;
  }
  FPatternImage.SetSize(FPatternWidth, FPatternHeight);
  const QChar *code = text.constData();
  for (int32_t y = 0; y < FPatternHeight; ++y) {
    TColor32 *row = FPatternImage.ScanLine(y);
    for (int32_t x = 0; x < FPatternWidth; ++x, ++code) {
      if (*code == QLatin1Char('X')) {
        row[x] = 0;
        continue;
      }
      const TColor c = VCtoC(*code);
      row[x] = Color32(uint8_t(GetRValue(c)), uint8_t(GetGValue(c)), uint8_t(GetBValue(c)));
    }
  }
}

void TSuperFastEffectPattern::moveAxis(int32_t mode, int32_t &offset, int32_t tile, int32_t &counter,
                                       bool &timerForward, int32_t timerSteps, bool firstModeIncrements,
                                       int32_t sineOffset) {
  const auto increment = [&] {
    if (++offset >= tile)
      offset = 0;
  };
  const auto decrement = [&] {
    if (--offset < 0)
      offset = tile - 1;
  };
  switch (mode) {
  case 0:
    offset = 0;
    break;
  case 1:
    firstModeIncrements ? increment() : decrement();
    break;
  case 2:
    firstModeIncrements ? decrement() : increment();
    break;
  case 3:
    // The step that turns already moves the new way, so every leg after the first is one longer.
    if (++counter > timerSteps) {
      timerForward = !timerForward;
      counter = 0;
    }
    timerForward ? increment() : decrement();
    break;
  case 4:
    offset = sineOffset;
    break;
  default:
    break;
  }
}

void TSuperFastEffectPattern::RenderEffectFrame() {
  ClearFrame();
  const int32_t tw = FPatternImage.Width(), th = FPatternImage.Height();
  const int32_t RW = FRenderBmp.Width(), RH = FRenderBmp.Height();
  if (tw > 1 && th > 1) {
    // The first tile's corner at or left of (above) the edge; tiles wholly outside are skipped,
    // which draws the same picture as starting further out.
    int32_t x0 = FX % tw, y0 = FY % th;
    if (x0 > 0)
      x0 -= tw;
    if (y0 > 0)
      y0 -= th;
    FRenderBmp.DrawMode = dmBlend;
    for (int32_t y = y0; y < RH; y += th)
      for (int32_t x = x0; x < RW; x += tw)
        FRenderBmp.Draw(x, y, FPatternImage);
    FRenderBmp.DrawMode = dmOpaque;
  }
  const double s = std::sin(FSinAngle);
  const int32_t timerSteps = FDirTimer * 25;
  // Mode 1 is "Right" across (counting up) but "Up" down the matrix (counting down); the timer's
  // forward leg counts up on both.
  moveAxis(FDirX, FX, tw, FTimerCounterX, FTimerDirX, timerSteps, true, static_cast<int32_t>(s * RW / 2));
  moveAxis(FDirY, FY, th, FTimerCounterY, FTimerDirY, timerSteps, false, static_cast<int32_t>(s * RH / 2));
  FSinAngle += std::numbers::pi / 20;
}
