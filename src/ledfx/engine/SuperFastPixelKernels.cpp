#include "ledfx/engine/SuperFastPixelKernels.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

static_assert(std::endian::native == std::endian::little, "the lanes take a pixel's bytes as blue, green, red, alpha");

// The bytes of two pixels (blue, green, red, alpha each), widened to 16 bits a lane; four pixels
// are loaded and stored at once as two of these.
using TPixelLanes = uint16_t __attribute__((vector_size(16)));
using TPixelQuadBytes = uint8_t __attribute__((vector_size(16)));

constexpr TPixelLanes kPixelLanesOpaque = {0, 0, 0, 255, 0, 0, 0, 255};
// The alpha bytes of two pixels read as one 64-bit word.
constexpr uint64_t kPixelPairAlpha = 0xFF000000FF000000ull;

TPixelLanes pixelLanesBroadcast(uint32_t v) { return TPixelLanes{} + uint16_t(v); }

// Four pixels: the first two into lo, the last two into hi.
void pixelLanesLoad(const TColor32 *p, TPixelLanes &lo, TPixelLanes &hi) {
  TPixelQuadBytes b;
  std::memcpy(&b, p, sizeof b);
  const TPixelQuadBytes zero = {};
  lo = reinterpret_cast<TPixelLanes>(
      __builtin_shufflevector(b, zero, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23));
  hi = reinterpret_cast<TPixelLanes>(
      __builtin_shufflevector(b, zero, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31));
}

// The low byte of every lane, four pixels.
void pixelLanesStore(TColor32 *p, TPixelLanes lo, TPixelLanes hi) {
  const TPixelQuadBytes b = __builtin_shufflevector(reinterpret_cast<TPixelQuadBytes>(lo),
                                                    reinterpret_cast<TPixelQuadBytes>(hi), 0, 2, 4, 6, 8, 10, 12,
                                                    14, 16, 18, 20, 22, 24, 26, 28, 30);
  std::memcpy(p, &b, sizeof b);
}

// True when all four pixels are opaque.
bool pixelQuadOpaque(const TColor32 *p) {
  uint64_t a, b;
  std::memcpy(&a, p, sizeof a);
  std::memcpy(&b, p + 2, sizeof b);
  return (a & b & kPixelPairAlpha) == kPixelPairAlpha;
}

// (a x b + 127) div 255 in every lane, for a and b up to 255: with t = a x b + 128 it is
// (t + t div 256) div 256, exactly (the tests go through every pair).
TPixelLanes pixelLanesMulDiv255(TPixelLanes a, TPixelLanes b) {
  const TPixelLanes t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}

// Two pixels drawn onto black at a master weight (every lane of master holds it). Opaque pixels
// are weighted by the master itself: (255 x master + 127) div 255 is master.
TPixelLanes pixelLanesOverBlack(TPixelLanes v, TPixelLanes master, bool opaque) {
  if (opaque)
    return pixelLanesMulDiv255(v, master);
  const TPixelLanes alpha = __builtin_shufflevector(v, v, 3, 3, 3, 3, 7, 7, 7, 7);
  return pixelLanesMulDiv255(v, pixelLanesMulDiv255(alpha, master));
}

TColor32 pixelAddBytes(TColor32 a, TColor32 b) {
  const auto sum = [&](int shift) { return std::min<uint32_t>(255, ((a >> shift) & 0xFF) + ((b >> shift) & 0xFF)) << shift; };
  return clBlack32 | sum(16) | sum(8) | sum(0);
}

TColor32 pixelMaxBytes(TColor32 a, TColor32 b) {
  return clBlack32 | std::max(a & 0xFF0000u, b & 0xFF0000u) | std::max(a & 0xFF00u, b & 0xFF00u) |
         std::max(a & 0xFFu, b & 0xFFu);
}

// The two-source loops: combine(lanesA, lanesB) on pairs, pixel(a, b) on a last odd pixel.
template <class Lanes, class Pixel>
void pixelPairsCombine(const TColor32 *a, uint32_t masterA, const TColor32 *b, uint32_t masterB, TColor32 *dest,
                       size_t count, Lanes &&combine, Pixel &&pixel) {
  const uint32_t ma = a ? std::min<uint32_t>(masterA, 255) : 0;
  const uint32_t mb = b ? std::min<uint32_t>(masterB, 255) : 0;
  if (ma == 0 && mb == 0) {
    std::fill_n(dest, count, clBlack32);
    return;
  }
  if (mb == 0) {
    SuperFastOverBlack(a, ma, dest, count);
    return;
  }
  if (ma == 0) {
    SuperFastOverBlack(b, mb, dest, count);
    return;
  }
  const TPixelLanes la = pixelLanesBroadcast(ma), lb = pixelLanesBroadcast(mb);
  size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const bool opaqueA = pixelQuadOpaque(a + i), opaqueB = pixelQuadOpaque(b + i);
    TPixelLanes a0, a1, b0, b1;
    pixelLanesLoad(a + i, a0, a1);
    pixelLanesLoad(b + i, b0, b1);
    pixelLanesStore(dest + i,
                    combine(pixelLanesOverBlack(a0, la, opaqueA), pixelLanesOverBlack(b0, lb, opaqueB)) |
                        kPixelLanesOpaque,
                    combine(pixelLanesOverBlack(a1, la, opaqueA), pixelLanesOverBlack(b1, lb, opaqueB)) |
                        kPixelLanesOpaque);
  }
  for (; i < count; ++i)
    dest[i] = pixel(SuperFastOverBlackPixel(a[i], ma), SuperFastOverBlackPixel(b[i], mb));
}

} // namespace

void SuperFastOverBlack(const TColor32 *source, uint32_t master, TColor32 *dest, size_t count) {
  const uint32_t m = std::min<uint32_t>(master, 255);
  if (m == 0) {
    std::fill_n(dest, count, clBlack32);
    return;
  }
  const TPixelLanes lanes = pixelLanesBroadcast(m);
  size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const bool opaque = pixelQuadOpaque(source + i);
    if (opaque && m == 255) {
      // Drawn at full weight an opaque pixel is itself.
      std::memmove(dest + i, source + i, 4 * sizeof(TColor32));
      continue;
    }
    TPixelLanes lo, hi;
    pixelLanesLoad(source + i, lo, hi);
    pixelLanesStore(dest + i, pixelLanesOverBlack(lo, lanes, opaque) | kPixelLanesOpaque,
                    pixelLanesOverBlack(hi, lanes, opaque) | kPixelLanesOpaque);
  }
  for (; i < count; ++i)
    dest[i] = clBlack32 | SuperFastOverBlackPixel(source[i], m);
}

void SuperFastAddOverBlack(const TColor32 *left, uint32_t masterLeft, const TColor32 *right, uint32_t masterRight,
                           TColor32 *dest, size_t count) {
  pixelPairsCombine(
      left, masterLeft, right, masterRight, dest, count,
      [](TPixelLanes x, TPixelLanes y) {
        // Each sum is at most 510: one at 256 or more becomes all ones, which the narrowing to
        // bytes keeps as 255.
        const TPixelLanes s = x + y;
        return s | (TPixelLanes{} - (s >> 8));
      },
      pixelAddBytes);
}

void SuperFastMaxOverBlack(const TColor32 *current, uint32_t masterCurrent, const TColor32 *next,
                           uint32_t masterNext, TColor32 *dest, size_t count) {
  pixelPairsCombine(
      current, masterCurrent, next, masterNext, dest, count,
      [](TPixelLanes x, TPixelLanes y) { return x > y ? x : y; }, pixelMaxBytes);
}
