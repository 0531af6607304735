#pragma once
// LED pixel formats: how one picture pixel becomes DMX values (the 36 colour modes) and in which
// order a frame's pixels take their channels (the fill modes). Every writer and reader of pixel
// channels follows these definitions.
//
// Nothing here allocates or checks bounds: the callers check a pixel's first and last channel
// (LedPixelLastChannel) against their buffer before they write it.

#include "model/XYChannelList.h"
#include "model/DMXColors.h"
#include "platform/WinColor.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

inline constexpr int LED_COLOR_MODE_COUNT = 36;

// Brightness of a colour: 0.114 x red + 0.587 x green + 0.299 x blue, rounded half to even. The
// weights of red and blue are the system's own and are kept as they are.
inline uint8_t LedMonoValue(uint8_t r, uint8_t g, uint8_t b) {
  // In thousandths, so that an exact half is seen as one and goes to the even neighbour.
  const uint32_t s = 114u * r + 587u * g + 299u * b;
  const uint32_t q = s / 1000;
  const uint32_t rest = s - q * 1000;
  // Without a branch: the rest of a picture's pixels is as good as random.
  return static_cast<uint8_t>(q + (uint32_t(rest > 500) | (uint32_t(rest == 500) & q & 1u)));
}

// The components of one pixel as the colour modes read them.
struct TLedPixel {
  uint8_t R = 0, G = 0, B = 0;
  uint8_t W = 0, A = 0;
  uint8_t Mono = 0;   // colour mode 0
  uint8_t Dimmer = 255; // colour modes 3 and 4
};

// Channels one pixel takes (0 for a colour mode outside 0..35).
int LedChannelsPerPixel(int colorMode);
// How far the running channel moves after a pixel: the channel count, 1 in mode 5 and 2 in
// mode 9 (whose colours lie in planes of n = pixels of the frame).
int LedPixelAdvance(int colorMode);
// The highest channel a pixel at channel c writes (n = pixels of the frame).
int64_t LedPixelLastChannel(int colorMode, int64_t c, int64_t n);
// Writes one pixel at channel c; channels[k] is channel k. Colour modes outside 0..35 write
// nothing.
namespace led_detail {
// Top 3 bits of a in 7..5, top 3 of b in 4..2, top 2 of c in 1..0.
constexpr int32_t pack332(uint8_t a, uint8_t b, uint8_t c) { return (a & 0xE0) | ((b >> 5) << 2) | (c >> 6); }
} // namespace
[[gnu::always_inline]] inline void LedWritePixel(int32_t *ch, int colorMode, int64_t c, int64_t n, const TLedPixel &p) {
  int32_t *o = ch + c;
  const auto put = [o](std::initializer_list<int32_t> values) {
    int32_t *q = o;
    for (int32_t v : values)
      *q++ = v;
  };
  const int32_t R = p.R, G = p.G, B = p.B, W = p.W, A = p.A;
  switch (colorMode) {
  case 0: o[0] = p.Mono; break;
  case 1: o[0] = led_detail::pack332(p.R, p.G, p.B); break;
  case 2: put({R, G, B}); break;
  case 3: put({R, G, B, p.Dimmer}); break;
  case 4: put({p.Dimmer, R, G, B}); break;
  case 5:
    o[0] = R;
    o[n] = G;
    o[2 * n] = B;
    break;
  case 6: put({255 - R, 255 - G, 255 - B}); break;
  case 7: put({255 - R, 255 - G, 255 - B, 255 - R, 255 - G, 255 - B}); break;
  case 8: put({R, G, B, R, G, B}); break;
  case 9:
    o[0] = o[1] = R;
    o[2 * n] = o[2 * n + 1] = G;
    o[4 * n] = o[4 * n + 1] = B;
    break;
  case 10: o[0] = TColorToSTARColorValue(RGBColor(R, G, B)) & 0xFF; break;
  case 11: put({B, R, G}); break;
  case 12: put({G, B, R}); break;
  case 13: put({R, B, G}); break;
  case 14: put({B, G, R}); break;
  case 15: put({G, R, B}); break;
  case 16: o[0] = led_detail::pack332(p.B, p.R, p.G); break;
  case 17: o[0] = led_detail::pack332(p.G, p.B, p.R); break;
  case 18: o[0] = led_detail::pack332(p.R, p.B, p.G); break;
  case 19: o[0] = led_detail::pack332(p.B, p.G, p.R); break;
  case 20: o[0] = led_detail::pack332(p.G, p.R, p.B); break;
  case 21: put({R, G, B, W}); break;
  case 22: o[0] = (R & 0xE0) | ((G >> 6) << 3) | (B >> 5); break;
  case 23: put({255 - B, 255 - G, 255 - R}); break;
  case 24: put({255 - B, 255 - G, 255 - R, 255 - B, 255 - G, 255 - R}); break;
  case 25: o[0] = ((B >> 6) << 6) | ((G >> 5) << 3) | (R >> 5); break;
  case 26: o[0] = TColorToSTAR2ColorValue(RGBColor(R, G, B)) & 0xFF; break;
  case 27: put({R, G, B, A}); break;
  case 28: put({R, G, B, A, W}); break;
  case 29: put({R, G, B, W, A}); break;
  case 30: put({W, R, G, B}); break;
  case 31: put({B, R, G, W}); break;
  case 32: put({G, B, R, W}); break;
  case 33: put({R, B, G, W}); break;
  case 34: put({B, G, R, W}); break;
  case 35: put({G, R, B, W}); break;
  default: break;
  }
}

// Channels per pixel and in total of a frame; fill modes 4 and 5 count pixelCount pixels, the
// others colCount x rowCount.
void LedFrameDMXChannelCount(int32_t colorMode, int32_t fillMode, int32_t colCount, int32_t rowCount,
                             int32_t pixelCount, int32_t &channelsPerPixel, int32_t &totalChannels);

// The order in which a frame's pixels are visited and the first channel of each, without
// allocating: Start, then Next until it returns false; after writing a pixel of fill modes 0..3
// the caller moves the running channel on with Advance.
class TLedFillCursor {
public:
  struct TSetup {
    int32_t FillMode = 0;
    int32_t PosX = 0, PosY = 0; // canvas cell of the frame's top-left pixel
    int32_t Cols = 0, Rows = 0;
    bool InvertHorizontal = false, InvertVertical = false;
    int64_t StartChannel = 0;
    const int32_t *CustomMap = nullptr; // fill mode 4: entry (row x Cols + col); m > 0 is channel start + m - 1
    size_t CustomMapSize = 0;
    const TXYChannelList *PixelMap = nullptr; // fill mode 5
  };

  void Start(const TSetup &setup);
  // The next pixel: X, Y (canvas cell) and Channel (its first channel); false at the end.
  inline bool Next();
  void Advance(int64_t channels) { FRunning += channels; }

  int32_t X = 0, Y = 0;
  int64_t Channel = 0;

private:
  TSetup F;
  int64_t FRunning = 0;
  int32_t FInner = 0, FOuter = 0, FInnerCount = 0, FOuterCount = 0;
  int32_t FEntry = 0;
};

[[gnu::always_inline]] inline bool TLedFillCursor::Next() {
  if (F.FillMode == 5) {
    if (!F.PixelMap || FEntry >= F.PixelMap->GetCount())
      return false;
    const TXYChannel *e = F.PixelMap->Get(FEntry++);
    X = e->X;
    Y = e->Y;
    Channel = e->Channel;
    return true;
  }
  while (FOuter < FOuterCount) {
    const int32_t i = FInner, o = FOuter;
    if (++FInner >= FInnerCount) {
      FInner = 0;
      ++FOuter;
    }
    int32_t col = 0, row = 0;
    switch (F.FillMode) {
    case 1:
      col = F.InvertHorizontal ? F.Cols - 1 - o : o;
      row = F.InvertVertical ? F.Rows - 1 - i : i;
      break;
    case 2:
      row = F.InvertVertical ? F.Rows - 1 - o : o;
      col = ((o & 1) == 0) != F.InvertHorizontal ? i : F.Cols - 1 - i;
      break;
    case 3:
      col = F.InvertHorizontal ? F.Cols - 1 - o : o;
      row = ((o & 1) == 0) != F.InvertVertical ? i : F.Rows - 1 - i;
      break;
    default: // 0 and 4: by rows
      col = F.InvertHorizontal ? F.Cols - 1 - i : i;
      row = F.InvertVertical ? F.Rows - 1 - o : o;
      break;
    }
    X = F.PosX + col;
    Y = F.PosY + row;
    if (F.FillMode == 4) {
      const size_t k = static_cast<size_t>(row) * static_cast<size_t>(F.Cols) + static_cast<size_t>(col);
      const int32_t m = k < F.CustomMapSize && F.CustomMap ? F.CustomMap[k] : 0;
      if (m <= 0)
        continue;
      Channel = F.StartChannel + m - 1;
      return true;
    }
    Channel = FRunning;
    return true;
  }
  return false;
}
