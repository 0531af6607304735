#pragma once
// The one decoder of LED pixel channels back into a colour, for everything that shows what the
// LED engine wrote: the built-in 3D models (reading their own value arrays) and the external
// visualiser's records (reading the output buffer). It mirrors the engine's encoder
// (LedWritePixel), so that view, visualiser and engine agree on every colour mode.
//
// value(offset) gives the channel value at the pixel's first channel + offset; what an
// accessor returns for a place outside its data is its own choice (the models give 0).

#include "model/DMXColors.h"
#include "platform/WinColor.h"

#include <algorithm>
#include <cstdint>

// Decodes one pixel of colorMode (k = pixels of the frame, the distance between the colour
// planes of modes 5 and 9) into r, g, b; returns how far the running channel moves on. A colour
// mode outside 0..35 decodes as mode 0.
template <class TValueAt>
inline int32_t Decode3DPixel(int32_t colorMode, const TValueAt &value, int64_t k, int32_t &r, int32_t &g,
                             int32_t &b) {
  const auto V = [&](int64_t offset) -> int32_t { return value(offset); };
  const auto sat = [](int32_t v) { return std::min(v, 255); };
  // One byte split into three bit fields: top three bits, middle three moved to the top, low
  // two moved to the top (the engine's 3-3-2 packing).
  const auto split = [&](int32_t &hi, int32_t &mid, int32_t &lo) {
    const int32_t v = V(0);
    hi = v & 0xE0;
    mid = (v & 0x1C) << 3;
    lo = (v & 3) << 6;
  };
  switch (colorMode) {
  case 1: split(r, g, b); return 1;
  case 2: r = V(0); g = V(1); b = V(2); return 3;
  case 3: r = V(0); g = V(1); b = V(2); return 4;
  case 4: r = V(1); g = V(2); b = V(3); return 4;
  case 5: r = V(0); g = V(k); b = V(2 * k); return 1;
  case 6: r = 255 - V(0); g = 255 - V(1); b = 255 - V(2); return 3;
  case 7: r = 255 - V(0); g = 255 - V(1); b = 255 - V(2); return 6;
  case 8: r = V(0); g = V(1); b = V(2); return 6;
  case 9: r = V(0); g = V(2 * k); b = V(4 * k); return 2;
  case 10: case 26: {
    const TColor c = colorMode == 10 ? STARColorValueToTColor(V(0)) : STAR2ColorValueToTColor(V(0));
    r = GetRValue(c); g = GetGValue(c); b = GetBValue(c);
    return 1;
  }
  case 11: b = V(0); r = V(1); g = V(2); return 3;
  case 12: g = V(0); b = V(1); r = V(2); return 3;
  case 13: r = V(0); b = V(1); g = V(2); return 3;
  case 14: b = V(0); g = V(1); r = V(2); return 3;
  case 15: g = V(0); r = V(1); b = V(2); return 3;
  case 16: split(b, r, g); return 1;
  case 17: split(g, b, r); return 1;
  case 18: split(r, b, g); return 1;
  case 19: split(b, g, r); return 1;
  case 20: split(g, r, b); return 1;
  case 21: {
    const int32_t w = V(3);
    r = sat(w + V(0)); g = sat(w + V(1)); b = sat(w + V(2));
    return 4;
  }
  case 22: {
    // RRRGGBBB as the engine packs it: red bits 7..5, green 4..3, blue 2..0.
    const int32_t v = V(0);
    r = v & 0xE0; g = (v & 0x18) << 3; b = (v & 0x07) << 5;
    return 1;
  }
  case 23: r = 255 - V(2); g = 255 - V(1); b = 255 - V(0); return 3;
  case 24: r = 255 - V(2); g = 255 - V(1); b = 255 - V(0); return 6;
  case 25: {
    // BBGGGRRR: red bits 2..0, green 5..3, blue 7..6.
    const int32_t v = V(0);
    b = v & 0xC0; g = (v & 0x38) << 2; r = (v & 7) << 5;
    return 1;
  }
  case 27: {
    const int32_t a = V(3);
    r = sat(a + V(0)); g = sat(a / 2 + V(1)); b = V(2);
    return 4;
  }
  case 28: case 29: {
    const int32_t a = colorMode == 28 ? V(3) : V(4), w = colorMode == 28 ? V(4) : V(3);
    r = sat(a + w + V(0)); g = sat(a / 2 + w + V(1)); b = sat(w + V(2));
    return 5;
  }
  case 30: {
    const int32_t w = V(0);
    r = sat(w + V(1)); g = sat(w + V(2)); b = sat(w + V(3));
    return 4;
  }
  case 31: case 32: case 33: case 34: case 35: {
    const int32_t w = V(3);
    const int32_t c0 = sat(w + V(0)), c1 = sat(w + V(1)), c2 = sat(w + V(2));
    switch (colorMode) {
    case 31: b = c0; r = c1; g = c2; break;
    case 32: g = c0; b = c1; r = c2; break;
    case 33: r = c0; b = c1; g = c2; break;
    case 34: b = c0; g = c1; r = c2; break;
    default: g = c0; r = c1; b = c2; break;
    }
    return 4;
  }
  default: r = g = b = V(0); return 1;
  }
}

// The highest offset from the pixel's first channel that decoding reads (k as above), so that a
// caller can tell a pixel whose channels lie past its data.
inline int64_t Decode3DPixelLastOffset(int32_t colorMode, int64_t k) {
  switch (colorMode) {
  case 2: case 3: case 6: case 11: case 12: case 13: case 14: case 15: case 23: return 2;
  case 4: case 21: case 27: case 30: case 31: case 32: case 33: case 34: case 35: return 3;
  case 7: case 8: case 24: return 2;
  case 28: case 29: return 4;
  case 5: return 2 * k;
  case 9: return 4 * k;
  default: return 0;
  }
}
