#include "ledfx/effects/SuperFastEffectScroll.h"

#include "platform/Random.h"
#include "platform/Rtl.h"

#include <algorithm>
#include <cmath>

void TSuperFastEffectScroll::InitializeEffect(TSuperFastEffectFlags &flags) {
  flags.UseDefaultTrail = false;
  flags.UseDefaultColorParameters = true;
  flags.RandomColorOption = false;
  FTables.Build();
  FSize = 20;
  FTime = 0;
  DeclareParameters(ParameterTable);
}

void TSuperFastEffectScroll::SetParameterEffect(const QString &name, const TSuperFastValue &) {
  const TSuperFastEffectParameters &p = Parameters();
  if (name == QLatin1String("Style")) {
    ClearRenderBmp();
    FStyle = p.GetIntegerValue(name);
  } else if (name == QLatin1String("Scroll color")) {
    FScrollColor = p.GetIntegerValue(name);
  } else if (name == QLatin1String("Reverse")) {
    FReverse = p.GetBooleanValue(name);
  } else if (name == QLatin1String("Size")) {
    FSize = p.GetIntegerValue(name);
  }
}

void TSuperFastEffectScroll::SetRandomColor() {
  TRandomGenerator &random = GlobalRandom();
  if (random.Random(10) < 4)
    FScrollColor = random.Random(8);
}

TColor32 TSuperFastEffectScroll::GetColor(int32_t v) {
  // Levels run 0..256 (a sine of exactly 1 reaches 256); the tables hold 361 entries.
  const size_t i = size_t(std::clamp(v, 0, 360));
  const uint8_t byte = uint8_t(v); // the single channels take the level as a byte: 256 is 0
  const TRGB &e = FTables.ArrayRGB[i];
  switch (FScrollColor) {
  case 0: return Color32(e.r, e.g, e.b);
  case 1: return Color32(byte, 0, 0);
  case 2: return Color32(0, byte, 0);
  case 3: return Color32(0, 0, byte);
  case 4: return Color32(e.r, e.g, 0);
  case 5: return Color32(e.r, 0, e.b);
  case 6: return Color32(0, e.g, e.b);
  case 7: return Color32(255, 255, 255, byte);
  case 8: {
    const TRGB &p = FTables.ArrayPSY[i];
    return Color32(p.r, p.g, p.b);
  }
  case 9: return FTables.ArrayZebra[i].r > 0 ? TSuperFastEffect::GetColor() : clBlack32;
  default:
    return (TSuperFastEffect::GetColor() & 0x00FFFFFFu) | (TColor32(std::clamp(v, 0, 255)) << 24);
  }
}

void TSuperFastEffectScroll::RenderEffectFrame() {
  FTime += FReverse ? -1 : 1;
  TSuperFastImage &bmp = FRenderBmp;
  const int32_t W = bmp.Width(), H = bmp.Height();
  const double S = std::max(FSize, 1), T = FTime;
  const double w = W, h = H;
  const auto set = [&](int32_t x, int32_t y, double theta) {
    bmp.SetPixelS(x, y, GetColor(int32_t(Trunc(std::sin(theta) * 128 + 128))));
  };
  const auto every = [&](auto &&theta) {
    for (int32_t x = 0; x <= W; ++x)
      for (int32_t y = 0; y <= H; ++y)
        set(x, y, theta(double(x), double(y)));
  };
  switch (FStyle) {
  case 0: every([&](double x, double) { return (x + T) / S; }); break;
  case 1: every([&](double, double y) { return (y + T) / S; }); break;
  case 2: every([&](double x, double y) { return (x + y + T) / S; }); break;
  case 3: every([&](double x, double y) { return (y + T - x) / S; }); break;
  case 4: {
    const int32_t mid = int32_t(Round(w / 2));
    for (int32_t x = 0; x <= mid; ++x)
      for (int32_t y = 0; y <= H; ++y)
        set(x, y, (x - T) / S);
    for (int32_t x = W; x >= mid; --x)
      for (int32_t y = 0; y <= H; ++y)
        set(x, y, ((w - x) - T) / S);
    break;
  }
  case 5: {
    const int32_t mid = int32_t(Round(h / 2));
    for (int32_t x = 0; x <= W; ++x) {
      for (int32_t y = 0; y <= mid; ++y)
        set(x, y, (y - T) / S);
      for (int32_t y = H; y >= mid; --y)
        set(x, y, ((h - y) - T) / S);
    }
    break;
  }
  case 6:
    every([&](double x, double y) { return std::sqrt((x - w / 2) * (x - w / 2) + (y - h / 2) * (y - h / 2)) / S + T / 20; });
    break;
  default: {
    // Four quarters, each measured from a point beyond its outer corner; later quarters
    // overwrite the shared middle row and column.
    const int32_t midX = int32_t(Round(w / 2)), midY = int32_t(Round(h / 2));
    const auto quarter = [&](bool right, bool bottom) {
      const int32_t x0 = right ? W : 0, x1 = midX;
      const int32_t y0 = bottom ? H : 0, y1 = midY;
      const int32_t dxStep = right ? -1 : 1, dyStep = bottom ? -1 : 1;
      for (int32_t x = x0; right ? x >= x1 : x <= x1; x += dxStep)
        for (int32_t y = y0; bottom ? y >= y1 : y <= y1; y += dyStep) {
          const double dx = right ? (w - x) + w / 2 : x + w / 2;
          const double dy = bottom ? (h - y) + h / 2 : y + h / 2;
          set(x, y, std::sqrt(dx * dx + dy * dy) / S - T / 20);
        }
    };
    quarter(false, false);
    quarter(true, false);
    quarter(false, true);
    quarter(true, true);
    break;
  }
  }
}
