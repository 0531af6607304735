#pragma once
// The whole-picture pixel loops of the LED engine that run several times in every output cycle:
// a picture drawn onto opaque black at a weight, and two pictures so drawn and added, meeting
// in their brighter bytes, or merged as the mixers' OR and XOR modes merge them. They work on several pixels at a time in 16-bit lanes, written with
// the compiler's vector types rather than a processor's instructions, so that every target builds
// them: four pixels a step everywhere, eight where the processor has 32-byte vectors (chosen when
// the program starts). Both give exactly the bytes of the per-pixel formula they replace (see
// SuperFastOverBlackPixel).
//
// Threads: plain functions over the caller's buffers; besides them they read only the loop
// width (an atomic the tests set).

#include "ledfx/engine/SuperFastImage.h"

#include <cstddef>
#include <cstdint>

// One pixel drawn with a master weight (0..255) onto opaque black, as BlendColor32 rounds: each
// colour byte v becomes (v x w + 127) div 255 with w = (alpha x master + 127) div 255; the
// alpha byte is left 0. An opaque pixel at master 255 keeps its colour, a transparent one or a
// master of 0 gives black.
constexpr TColor32 SuperFastOverBlackPixel(TColor32 c, uint32_t master) {
  const uint32_t w = ((c >> 24) * master + 127) / 255;
  const auto byte = [w](uint32_t v) { return (v * w + 127) / 255; };
  return (byte((c >> 16) & 0xFF) << 16) | (byte((c >> 8) & 0xFF) << 8) | byte(c & 0xFF);
}

// dest[i] = SuperFastOverBlackPixel(source[i], master), made opaque. a master above 255
// counts as 255; a null source gives black. dest may be source.
void SuperFastOverBlack(const TColor32 *source, uint32_t master, TColor32 *dest, size_t count);

// dest[i] = left[i] and right[i], each drawn onto black at its master, added byte by byte and
// limited to 255, opaque. A null source adds nothing; masters above 255 count as 255. dest may
// be either source.
void SuperFastAddOverBlack(const TColor32 *left, uint32_t masterLeft, const TColor32 *right, uint32_t masterRight,
                           TColor32 *dest, size_t count);

// dest[i] = the brighter of each colour byte of current[i] and next[i], each drawn onto black at
// its master, opaque: the crossfade of an effect between the frame it shows and the one it drew.
// A null source gives nothing. dest may be either source.
void SuperFastMaxOverBlack(const TColor32 *current, uint32_t masterCurrent, const TColor32 *next,
                           uint32_t masterNext, TColor32 *dest, size_t count);

// How SuperFastMergeOverBlack meets two pictures drawn onto black, a pixel being lit when it is
// anything but opaque black: smOr gives the lit one where exactly one of the two is lit;
// smXorRight (smXorLeft) the right (left) one where both are lit; black everywhere else.
enum TSuperFastMerge : uint8_t { smOr, smXorRight, smXorLeft };

// dest[i] = left[i] and right[i], each drawn onto black at its master, opaque, met by merge: the
// mixers' OR and XOR modes. A null source is black everywhere; masters above 255 count as 255.
// dest may be either source.
void SuperFastMergeOverBlack(const TColor32 *left, uint32_t masterLeft, const TColor32 *right, uint32_t masterRight,
                             TSuperFastMerge merge, TColor32 *dest, size_t count);

// dest[3i], dest[3i + 1], dest[3i + 2] = red, green and blue of source[i] & mask, as levels
// from 0 to 255: a row of the picture laid onto a pixel panel's channels, three a pixel.
void SuperFastSpreadRGB(const TColor32 *source, uint32_t mask, int32_t *dest, size_t count);

// levels[i] = int32_t(Trunc(std::sin(theta[i]) * 128 + 128)): the level 0..256 of a sine as the
// stripes and rings of the LED effects scale it, to the last bit. The sines are worked out
// several at a time by a polynomial whose error is far below the distance to the next level; a
// sine near a level's edge (or a phase beyond a million, or not a number) is std::sin's.
void SuperFastSineLevels(const double *theta, int32_t *levels, size_t count);
// levels[i] = the level of the phase std::sqrt(squares[i] + rowSquare) / size + offset, the
// phase worked out in those operations: a row of rings about a centre (squares holding each
// column's squared distance, rowSquare the row's).
void SuperFastRingLevels(const double *squares, double rowSquare, double size, double offset, int32_t *levels,
                         size_t count);

// True when the eight-pixel loops run. The tests switch them off to check the four-pixel ones on
// a processor that has both.
bool SuperFastKernelsWide();
void SetSuperFastKernelsPortableOnly(bool portableOnly);
