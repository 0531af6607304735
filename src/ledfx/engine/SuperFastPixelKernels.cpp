/*
 * Draws one or two rows of pixels onto opaque black at given weights, spreads pixels into separate
 * channel levels, and turns phases into sine levels. The two kernel namespaces define the same
 * type and helper names at different vector widths, and the loop texts are included into each, so
 * one source yields both builds. A public function first settles absent or weightless sources,
 * then hands the whole vector steps to superFastKernelSteps, which picks the width and returns how
 * many elements were covered. A per-element loop finishes the remainder with the same formula, so
 * the result doesn't depend on where the vector part stops. SuperFastSpreadRGB is a plain loop
 * without vector steps. The shared state is the width choice: a constant set at start-up and one
 * atomic switch.
 */
#include "ledfx/engine/SuperFastPixelKernels.h"

#include "platform/Rtl.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>

// The shuffles below pick bytes by their position in memory; with the other byte order lane 3 of a
// pixel would not be its alpha.
static_assert(std::endian::native == std::endian::little, "the lanes take a pixel's bytes as blue, green, red, alpha");

namespace {

// The level of a sine as the effects scale it, by std::sin itself.
int32_t sineLevelExactly(double theta) { return int32_t(Trunc(std::sin(theta) * 128 + 128)); }

} // namespace

// Four pixels a step in 16-byte vectors: what every processor of the platform has.
namespace SuperFastKernels4 {

using TKernelLanes = uint16_t __attribute__((vector_size(16)));
using TKernelBytes = uint8_t __attribute__((vector_size(16)));
// Sixteen bytes at four bytes a pixel; each step reads and writes this many whole pixels.
constexpr int KERNEL_PIXELS = 4;
// One lane vector holds two pixels of four lanes, so 255 stands in the alpha lanes 3 and 7.
constexpr TKernelLanes kernelOpaqueLanes = {0, 0, 0, 255, 0, 0, 0, 255};

// Widens four pixels to 16-bit lanes by pairing each byte with a zero as its high byte: lo gets
// pixels 0 and 1, hi pixels 2 and 3. The room is needed for weighting, where 255 x 255 + 127 =
// 65152 still fits a lane. memcpy lets p have any pixel alignment, but all 16 bytes must be
// readable.
inline void kernelLoad(const TColor32 *p, TKernelLanes &lo, TKernelLanes &hi) {
  TKernelBytes b;
  std::memcpy(&b, p, sizeof b);
  const TKernelBytes zero = {};
  lo = reinterpret_cast<TKernelLanes>(
      __builtin_shufflevector(b, zero, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23));
  hi = reinterpret_cast<TKernelLanes>(
      __builtin_shufflevector(b, zero, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31));
}

// The inverse of kernelLoad: keeps the low byte of each lane and drops the high one. It doesn't
// saturate, so lanes must already be within 0 to 255; a lane of 256 would come out as 0.
inline TKernelBytes kernelPack(TKernelLanes lo, TKernelLanes hi) {
  return __builtin_shufflevector(reinterpret_cast<TKernelBytes>(lo), reinterpret_cast<TKernelBytes>(hi), 0, 2, 4, 6,
                                 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
}

// Repeats each pixel's alpha over its own four lanes, so that one lane-wise multiplication can
// weight a whole pixel.
inline TKernelLanes kernelAlpha(TKernelLanes v) { return __builtin_shufflevector(v, v, 3, 3, 3, 3, 7, 7, 7, 7); }

using TKernelDoubles = double __attribute__((vector_size(16)));
using TKernelWhole = int64_t __attribute__((vector_size(16)));
using TKernelLevels = int32_t __attribute__((vector_size(8)));
// Also the number of 32-bit levels in TKernelLevels, so one step of phases fills one vector of
// levels.
constexpr int KERNEL_DOUBLES = 2;

// Both branches round correctly, as std::sqrt does, so a phase comes out the same in a vector step
// and in the per-value remainder.
inline TKernelDoubles kernelSqrt(TKernelDoubles v) {
#if defined(__SSE2__)
  return __builtin_ia32_sqrtpd(v);
#else
  return TKernelDoubles{std::sqrt(v[0]), std::sqrt(v[1])};
#endif
}

#include "ledfx/engine/SuperFastPixelKernelLoops.inc"
#include "ledfx/engine/SuperFastSineLevelLoops.inc"

} // namespace SuperFastKernels4

// Eight pixels a step in 32-byte vectors, built for the processors that have them and chosen
// when the program starts on one: the same arithmetic, so the same bytes.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define SUPERFAST_KERNELS_WIDE 1
#pragma GCC push_options
#pragma GCC target("avx2")
namespace SuperFastKernels8 {

using TKernelLanes = uint16_t __attribute__((vector_size(32)));
using TKernelBytes = uint8_t __attribute__((vector_size(32)));
constexpr int KERNEL_PIXELS = 8;
constexpr TKernelLanes kernelOpaqueLanes = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};

// As the four-pixel version, with lo holding pixels 0 to 3 and hi pixels 4 to 7. The indices run
// straight across both 16-byte halves, which keeps the pixels in memory order.
inline void kernelLoad(const TColor32 *p, TKernelLanes &lo, TKernelLanes &hi) {
  TKernelBytes b;
  std::memcpy(&b, p, sizeof b);
  const TKernelBytes zero = {};
  lo = reinterpret_cast<TKernelLanes>(__builtin_shufflevector(b, zero, 0, 32, 1, 33, 2, 34, 3, 35, 4, 36, 5, 37, 6, 38,
                                                              7, 39, 8, 40, 9, 41, 10, 42, 11, 43, 12, 44, 13, 45, 14,
                                                              46, 15, 47));
  hi = reinterpret_cast<TKernelLanes>(__builtin_shufflevector(b, zero, 16, 48, 17, 49, 18, 50, 19, 51, 20, 52, 21, 53,
                                                              22, 54, 23, 55, 24, 56, 25, 57, 26, 58, 27, 59, 28, 60,
                                                              29, 61, 30, 62, 31, 63));
}

// Takes the even bytes of lo and then of hi, restoring the order kernelLoad read; here too each
// lane must be within 0 to 255.
inline TKernelBytes kernelPack(TKernelLanes lo, TKernelLanes hi) {
  return __builtin_shufflevector(reinterpret_cast<TKernelBytes>(lo), reinterpret_cast<TKernelBytes>(hi), 0, 2, 4, 6,
                                 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36, 38, 40, 42, 44, 46, 48, 50,
                                 52, 54, 56, 58, 60, 62);
}

inline TKernelLanes kernelAlpha(TKernelLanes v) {
  return __builtin_shufflevector(v, v, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
}

using TKernelDoubles = double __attribute__((vector_size(32)));
using TKernelWhole = int64_t __attribute__((vector_size(32)));
using TKernelLevels = int32_t __attribute__((vector_size(16)));
constexpr int KERNEL_DOUBLES = 4;

inline TKernelDoubles kernelSqrt(TKernelDoubles v) { return __builtin_ia32_sqrtpd256(v); }

#include "ledfx/engine/SuperFastPixelKernelLoops.inc"
#include "ledfx/engine/SuperFastSineLevelLoops.inc"

} // namespace SuperFastKernels8
#pragma GCC pop_options
#endif

namespace {

#ifdef SUPERFAST_KERNELS_WIDE
// Asked once, before main (the processor's features are read first, as a constructor must).
const bool kSuperFastKernelsWideAvailable = (__builtin_cpu_init(), __builtin_cpu_supports("avx2") != 0);
#else
// Without the wide build the constant is still defined, so superFastKernelsWide compiles unchanged
// and answers false.
const bool kSuperFastKernelsWideAvailable = false;
#endif
// Relaxed access is enough: the flag guards no other data, and a change seen late merely runs the
// other width, which gives the same bytes.
std::atomic<bool> gSuperFastKernelsPortableOnly{false};

// A call made during static initialisation, before the constant above is set, reads it as false
// and takes the portable loops.
bool superFastKernelsWide() {
  return kSuperFastKernelsWideAvailable && !gSuperFastKernelsPortableOnly.load(std::memory_order_relaxed);
}

// Runs the whole steps of a loop in the chosen width; returns how many pixels (or, with the
// widths of the sine loops, values) they covered.
template <size_t PORTABLE_WIDTH = SuperFastKernels4::KERNEL_PIXELS, size_t WIDE_WIDTH = 8, class Portable, class Wide>
size_t superFastKernelSteps(size_t count, Portable &&portable, [[maybe_unused]] Wide &&wide) {
#ifdef SUPERFAST_KERNELS_WIDE
  // Read once per call, so the width that runs and the count returned agree even if the switch
  // changes meanwhile.
  if (superFastKernelsWide()) {
    // For 21 pixels this makes 2 steps and returns 16, leaving 5 to the caller; the portable path
    // makes 5 steps, returns 20 and leaves 1. A count below the width gives 0 steps.
    const size_t steps = count / WIDE_WIDTH;
    wide(steps);
    return steps * WIDE_WIDTH;
  }
#endif
  const size_t steps = count / PORTABLE_WIDTH;
  portable(steps);
  return steps * PORTABLE_WIDTH;
}

#ifdef SUPERFAST_KERNELS_WIDE
// The template defaults are written as plain numbers because the wide namespace doesn't exist in
// every build; this ties them to its real widths.
static_assert(SuperFastKernels8::KERNEL_PIXELS == 8 && SuperFastKernels8::KERNEL_DOUBLES == 4);
#endif
// The widths of the sine loops.
template <class Portable, class Wide> size_t superFastSineSteps(size_t count, Portable &&portable, Wide &&wide) {
  // Here a width counts doubles, 2 or 4 a step, not pixels.
  return superFastKernelSteps<SuperFastKernels4::KERNEL_DOUBLES, 4>(count, portable, wide);
}

// Each colour byte is added and limited on its own, so nothing carries into the next colour: 200 +
// 100 gives 255. The alpha of the inputs is ignored.
TColor32 pixelAddBytes(TColor32 a, TColor32 b) {
  const auto sum = [&](int shift) { return std::min<uint32_t>(255, ((a >> shift) & 0xFF) + ((b >> shift) & 0xFF)) << shift; };
  return clBlack32 | sum(16) | sum(8) | sum(0);
}

// Masked bytes in the same position compare correctly without being shifted down.
TColor32 pixelMaxBytes(TColor32 a, TColor32 b) {
  return clBlack32 | std::max(a & 0xFF0000u, b & 0xFF0000u) | std::max(a & 0xFF00u, b & 0xFF00u) |
         std::max(a & 0xFFu, b & 0xFFu);
}

// Two weighted sources combined (added when add, else their brighter bytes); an absent source or
// one at weight 0 gives nothing.
void pixelCombine(const TColor32 *a, uint32_t masterA, const TColor32 *b, uint32_t masterB, TColor32 *dest,
                  size_t count, bool add) {
  // A null source becomes weight 0, so the tests below cover both cases and neither pointer is
  // read unless its weight is above 0.
  const uint32_t ma = a ? std::min<uint32_t>(masterA, 255) : 0;
  const uint32_t mb = b ? std::min<uint32_t>(masterB, 255) : 0;
  // Adding black and taking the brighter byte against black both leave the other picture, so one
  // shortcut serves both modes. With both weights 0 the call fills black.
  if (mb == 0) {
    SuperFastOverBlack(a, ma, dest, count);
    return;
  }
  if (ma == 0) {
    SuperFastOverBlack(b, mb, dest, count);
    return;
  }
  const size_t done = superFastKernelSteps(
      count, [&](size_t steps) { SuperFastKernels4::kernelCombineSteps(a, ma, b, mb, dest, steps, add); },
      [&]([[maybe_unused]] size_t steps) {
#ifdef SUPERFAST_KERNELS_WIDE
        SuperFastKernels8::kernelCombineSteps(a, ma, b, mb, dest, steps, add);
#endif
      });
  // Both sources are read at i before dest[i] is written, which is what allows dest to be either
  // of them.
  for (size_t i = done; i < count; ++i) {
    const TColor32 x = SuperFastOverBlackPixel(a[i], ma), y = SuperFastOverBlackPixel(b[i], mb);
    dest[i] = add ? pixelAddBytes(x, y) : pixelMaxBytes(x, y);
  }
}

} // namespace

void SetSuperFastKernelsPortableOnly(bool portableOnly) {
  gSuperFastKernelsPortableOnly.store(portableOnly, std::memory_order_relaxed);
}

bool SuperFastKernelsWide() { return superFastKernelsWide(); }

void SuperFastOverBlack(const TColor32 *source, uint32_t master, TColor32 *dest, size_t count) {
  // Limiting the weight to 255 keeps the products within a 16-bit lane.
  const uint32_t m = source ? std::min<uint32_t>(master, 255) : 0;
  if (m == 0) {
    std::fill_n(dest, count, clBlack32);
    return;
  }
  // Example: alpha 128 at master 200 gives the weight (25600 + 127) / 255 = 100, and a colour byte
  // of 200 then becomes (20000 + 127) / 255 = 78.
  const size_t done = superFastKernelSteps(
      count, [&](size_t steps) { SuperFastKernels4::kernelOverBlackSteps(source, m, dest, steps); },
      [&]([[maybe_unused]] size_t steps) {
#ifdef SUPERFAST_KERNELS_WIDE
        SuperFastKernels8::kernelOverBlackSteps(source, m, dest, steps);
#endif
      });
  for (size_t i = done; i < count; ++i)
    dest[i] = clBlack32 | SuperFastOverBlackPixel(source[i], m);
}

void SuperFastAddOverBlack(const TColor32 *left, uint32_t masterLeft, const TColor32 *right, uint32_t masterRight,
                           TColor32 *dest, size_t count) {
  pixelCombine(left, masterLeft, right, masterRight, dest, count, true);
}

void SuperFastMaxOverBlack(const TColor32 *current, uint32_t masterCurrent, const TColor32 *next,
                           uint32_t masterNext, TColor32 *dest, size_t count) {
  pixelCombine(current, masterCurrent, next, masterNext, dest, count, false);
}

void SuperFastMergeOverBlack(const TColor32 *left, uint32_t masterLeft, const TColor32 *right, uint32_t masterRight,
                             TSuperFastMerge merge, TColor32 *dest, size_t count) {
  const uint32_t ml = left ? std::min<uint32_t>(masterLeft, 255) : 0;
  const uint32_t mr = right ? std::min<uint32_t>(masterRight, 255) : 0;
  // Against a black picture OR leaves the other one as it is drawn, and XOR leaves nothing lit.
  if (ml == 0 || mr == 0) {
    // If both weights are 0 this passes the right source with weight 0, which gives black.
    if (merge == smOr)
      SuperFastOverBlack(ml == 0 ? right : left, ml == 0 ? mr : ml, dest, count);
    else
      std::fill_n(dest, count, clBlack32);
    return;
  }
  const size_t done = superFastKernelSteps(
      count, [&](size_t steps) { SuperFastKernels4::kernelMergeSteps(left, ml, right, mr, merge, dest, steps); },
      [&]([[maybe_unused]] size_t steps) {
#ifdef SUPERFAST_KERNELS_WIDE
        SuperFastKernels8::kernelMergeSteps(left, ml, right, mr, merge, dest, steps);
#endif
      });
  for (size_t i = done; i < count; ++i) {
    // The alpha must be filled in before the comparison: the pixel formula leaves it 0, and a
    // black pixel would then differ from clBlack32 and count as lit.
    const TColor32 x = clBlack32 | SuperFastOverBlackPixel(left[i], ml);
    const TColor32 y = clBlack32 | SuperFastOverBlackPixel(right[i], mr);
    // Lit is judged after weighting, so a colour byte of 1 at weight 100 rounds to (100 + 127) /
    // 255 = 0 and counts as black.
    const bool both = x != clBlack32 && y != clBlack32;
    switch (merge) {
    // When neither pixel is lit this yields y, which is then opaque black.
    case smOr: dest[i] = both ? clBlack32 : (x != clBlack32 ? x : y); break;
    case smXorRight: dest[i] = both ? y : clBlack32; break;
    default: dest[i] = both ? x : clBlack32; break;
    }
  }
}

// dest needs room for 3 x count values. The mask acts on the packed pixel before it is split, so a
// mask of 0x00FF00 leaves green and gives 0 for red and blue.
void SuperFastSpreadRGB(const TColor32 *source, uint32_t mask, int32_t *dest, size_t count) {
  for (size_t i = 0; i < count; ++i, dest += 3) {
    const TColor32 px = source[i] & mask;
    dest[0] = RedComponent(px);
    dest[1] = GreenComponent(px);
    dest[2] = BlueComponent(px);
  }
}

// Phases are in radians: 0 gives level 128, and a sine of 1 gives 256, one more than a byte holds.
void SuperFastSineLevels(const double *theta, int32_t *levels, size_t count) {
  const size_t done = superFastSineSteps(
      count, [&](size_t steps) { SuperFastKernels4::kernelSineLevelSteps(theta, levels, steps); },
      [&]([[maybe_unused]] size_t steps) {
#ifdef SUPERFAST_KERNELS_WIDE
        SuperFastKernels8::kernelSineLevelSteps(theta, levels, steps);
#endif
      });
  for (size_t i = done; i < count; ++i)
    levels[i] = sineLevelExactly(theta[i]);
}

void SuperFastRingLevels(const double *squares, double rowSquare, double size, double offset, int32_t *levels,
                         size_t count) {
  const size_t done = superFastSineSteps(
      count,
      [&](size_t steps) { SuperFastKernels4::kernelRingLevelSteps(squares, rowSquare, size, offset, levels, steps); },
      [&]([[maybe_unused]] size_t steps) {
#ifdef SUPERFAST_KERNELS_WIDE
        SuperFastKernels8::kernelRingLevelSteps(squares, rowSquare, size, offset, levels, steps);
#endif
      });
  // The operations keep the order of the documented formula; regrouping them could change the last
  // bit of the phase and so a level near its edge.
  for (size_t i = done; i < count; ++i)
    levels[i] = sineLevelExactly(std::sqrt(squares[i] + rowSquare) / size + offset);
}

#undef SUPERFAST_KERNELS_WIDE
