#include "ledfx/effects/SuperFastEffectScroll.h"

#include "ledfx/engine/SuperFastPixelKernels.h"
#include "platform/Random.h"
#include "platform/Rtl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void TSuperFastEffectScroll::InitializeEffect(TSuperFastEffectFlags &flags) {
  flags.UseDefaultTrail = false;
  flags.UseDefaultColorParameters = true;
  flags.RandomColorOption = false;
  (void)SuperFastColorTables();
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
  const TRGB &e = SuperFastColorTables().ArrayRGB[i];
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
    const TRGB &p = SuperFastColorTables().ArrayPSY[i];
    return Color32(p.r, p.g, p.b);
  }
  case 9: return SuperFastColorTables().ArrayZebra[i].r > 0 ? TSuperFastEffect::GetColor() : clBlack32;
  default:
    return (TSuperFastEffect::GetColor() & 0x00FFFFFFu) | (TColor32(std::clamp(v, 0, 255)) << 24);
  }
}

namespace {

// The level 0..256 of a stripe at a phase: the sine scaled and truncated. A phase of no value
// (NaN) gives 0, as truncation gives it.
inline int32_t scrollLevel(double theta) {
  const double v = std::sin(theta) * 128 + 128;
  return v >= 0 && v <= 256 ? int32_t(v) : 0;
}

} // namespace

bool TSuperFastEffectScroll::colorPerPixel() const {
  // Only the variants that take the effect colour ask the colour source, and only the source
  // that draws a random colour at each call gives each pixel a colour of its own.
  return ColorModeIndex() == csRandomElements && (FScrollColor < 0 || FScrollColor > 8);
}

void TSuperFastEffectScroll::RenderEffectFrame() {
  FTime += FReverse ? -1 : 1;
  TSuperFastImage &bmp = FRenderBmp;
  const int32_t W = bmp.Width(), H = bmp.Height();
  if (colorPerPixel() || bmp.ClipRect() != QRect(0, 0, W, H)) {
    renderPixelByPixel();
    return;
  }
  if (W == 0 || H == 0)
    return;
  // A level's colour is the same wherever it falls in one frame: asked once a level.
  for (int32_t v = 0; v <= 256; ++v)
    FLevelColors[size_t(v)] = GetColor(v);
  const auto colour = [&](double theta) { return FLevelColors[size_t(scrollLevel(theta))]; };
  const double S = std::max(FSize, 1), T = FTime;
  const double w = W, h = H;
  const size_t rowBytes = size_t(W) * sizeof(TColor32);
  const auto copyRow = [&](int32_t to, int32_t from) { std::memcpy(bmp.ScanLine(to), bmp.ScanLine(from), rowBytes); };
  // Every style depends on the column alone, the row alone, their sum or difference, or is
  // mirrored about the middle: each distinct phase is worked out once (in the very expression
  // drawing pixel by pixel uses, so the levels are the same to the last bit) and the rest of the
  // picture is copied from where it is drawn.
  switch (FStyle) {
  case 0:
  case 4: {
    const int32_t mid = int32_t(Round(w / 2));
    TColor32 *line = bmp.ScanLine(0);
    for (int32_t x = 0; x < W; ++x)
      line[x] = colour(FStyle == 0 ? (double(x) + T) / S : x < mid ? (x - T) / S : ((w - x) - T) / S);
    for (int32_t y = 1; y < H; ++y)
      copyRow(y, 0);
    break;
  }
  case 1:
  case 5: {
    const int32_t mid = int32_t(Round(h / 2));
    for (int32_t y = 0; y < H; ++y)
      std::fill_n(bmp.ScanLine(y), W,
                  colour(FStyle == 1 ? (double(y) + T) / S : y < mid ? (y - T) / S : ((h - y) - T) / S));
    break;
  }
  case 2:
  case 3: {
    // Along a diagonal the phase stays: each row is the one above moved by a pixel, with one
    // new pixel at its end.
    const bool right = FStyle == 3;
    const auto theta = [&](double x, double y) { return right ? (y + T - x) / S : (x + y + T) / S; };
    TColor32 *line = bmp.ScanLine(0);
    for (int32_t x = 0; x < W; ++x)
      line[x] = colour(theta(x, 0));
    for (int32_t y = 1; y < H; ++y) {
      const TColor32 *above = bmp.ScanLine(y - 1);
      line = bmp.ScanLine(y);
      if (right) {
        std::copy_n(above, W - 1, line + 1);
        line[0] = colour(theta(0, y));
      } else {
        std::copy_n(above + 1, W - 1, line);
        line[W - 1] = colour(theta(W - 1, y));
      }
    }
    break;
  }
  default:
    renderMirrored();
    break;
  }
}

void TSuperFastEffectScroll::renderMirrored() {
  TSuperFastImage &bmp = FRenderBmp;
  const int32_t W = bmp.Width(), H = bmp.Height();
  const double S = std::max(FSize, 1), T = FTime;
  const double w = W, h = H;
  const bool circle = FStyle == 6;
  const int32_t midX = int32_t(Round(w / 2)), midY = int32_t(Round(h / 2));
  // The phase of a pixel is sqrt(dx * dx + dy * dy) / S + offset, as drawing pixel by pixel
  // works it out: dx and dy from the middle for the circle, and for the hyperbola from a point
  // beyond the outer corner of the pixel's quarter (the quarters meet on the middle row and
  // column, where the right and lower ones, drawn later, win). Subtracting T / 20 is adding its
  // negative, to the last bit.
  const auto distance = [&](int32_t x, double half, int32_t mid, double extent) {
    if (circle)
      return x - half;
    return x >= mid ? (extent - x) + half : x + half;
  };
  const double offset = circle ? T / 20 : -(T / 20);
  // Column x and column W - x have one phase (their distances from the middle are the same
  // number of opposite sign, or the same quarter's); so have row y and row H - y. The later
  // one of each pair is a copy.
  const auto columnFrom = [&](int32_t x) {
    return circle ? (x >= 1 && W - x < x ? W - x : x) : (x >= midX && W - x < midX ? W - x : x);
  };
  const auto rowFrom = [&](int32_t y) {
    return circle ? (y >= 1 && H - y < y ? H - y : y) : (y >= midY && H - y < midY ? H - y : y);
  };
  // On a square canvas the picture is mirrored about its diagonal too (a sum of two squares is
  // the same in either order): the pixels left of the diagonal are those above it.
  const bool square = W == H;
  // The columns a row works out are the first ones, up to lastOwn.
  int32_t lastOwn = W - 1;
  while (lastOwn > 0 && columnFrom(lastOwn) != lastOwn)
    --lastOwn;
  const size_t rowBytes = size_t(W) * sizeof(TColor32);
  constexpr int32_t CHUNK = 128;
  std::array<double, CHUNK> squares;
  std::array<int32_t, CHUNK> levels;
  for (int32_t y = 0; y < H; ++y) {
    TColor32 *line = bmp.ScanLine(y);
    if (const int32_t from = rowFrom(y); from != y) {
      std::memcpy(line, bmp.ScanLine(from), rowBytes);
      continue;
    }
    int32_t x = 0;
    if (square)
      for (; x < std::min(y, lastOwn + 1); ++x)
        line[x] = bmp.ScanLine(x)[y];
    const double dy = distance(y, h / 2, midY, h);
    while (x <= lastOwn) {
      // Whole vector steps: a few columns past the last are worked out and left unused.
      const int32_t n = std::min(CHUNK, lastOwn + 1 - x), worked = std::min(CHUNK, (n + 3) & ~3);
      for (int32_t i = 0; i < worked; ++i) {
        const double dx = distance(x + i, w / 2, midX, w);
        squares[size_t(i)] = dx * dx;
      }
      SuperFastRingLevels(squares.data(), dy * dy, S, offset, levels.data(), size_t(worked));
      for (int32_t i = 0; i < n; ++i, ++x)
        line[x] = FLevelColors[size_t(levels[size_t(i)])];
    }
    // The columns past lastOwn are those of W - x.
    std::reverse_copy(line + 1, line + W - lastOwn, line + lastOwn + 1);
  }
}

void TSuperFastEffectScroll::renderPixelByPixel() {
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
