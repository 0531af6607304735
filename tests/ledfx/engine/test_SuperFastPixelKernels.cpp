// The whole-picture pixel loops against the per-pixel formulas they replace: a picture drawn onto
// black at a weight as BlendColor32 draws it, and two such pictures added or meeting in their
// brighter bytes. Every (value, alpha, master) is gone through, on pixel counts that leave a
// partial last step and in place, by the four-pixel loops and (where the processor has them)
// the eight-pixel ones; and again on opaque pictures, whose whole steps take shorter ways.
#include "ledfx/engine/SuperFastPixelKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Every alpha with every colour byte: pixel i has alpha i / 256 and its three colour bytes made
// from i % 256 (each a different one, so that a byte taken from the wrong lane shows).
std::vector<TColor32> everyAlphaAndValue(uint32_t salt) {
  std::vector<TColor32> pixels(65536);
  for (uint32_t i = 0; i < pixels.size(); ++i) {
    const uint32_t v = (i + salt) & 0xFF;
    pixels[i] = Color32(uint8_t(v), uint8_t(255 - v), uint8_t(v ^ 0x5A), uint8_t(i >> 8));
  }
  return pixels;
}

// Runs check once with every loop width this processor has.
template <class Check>
void forEveryKernelWidth(Check check) {
  for (const bool portableOnly : {true, false}) {
    SetSuperFastKernelsPortableOnly(portableOnly);
    SCOPED_TRACE(SuperFastKernelsWide() ? "eight pixels a step" : "four pixels a step");
    check();
  }
  SetSuperFastKernelsPortableOnly(false);
}

// The same pictures with every pixel opaque, as the effects mostly draw them (the loops take
// whole opaque steps a shorter way).
void makeOpaque(std::vector<TColor32> &pixels) {
  for (TColor32 &c : pixels)
    c |= 0xFF000000u;
}

// The per-pixel formula of drawing onto black, through BlendColor32 (made opaque).
TColor32 kernelReferenceOverBlack(TColor32 c, uint32_t master) {
  const uint32_t m = std::min<uint32_t>(master, 255);
  return BlendColor32(c, clBlack32, (AlphaComponent(c) * m + 127) / 255) | 0xFF000000u;
}

TEST(SuperFastPixelKernels, OnePixelOverBlackIsTheBlendOntoBlackForEveryValueAlphaAndMaster) {
  for (uint32_t master = 0; master <= 255; ++master) {
    const TSuperFastOverBlack lookedUp(master);
    for (uint32_t alpha = 0; alpha <= 255; ++alpha)
      for (uint32_t v = 0; v <= 255; ++v) {
        const TColor32 c = Color32(uint8_t(v), uint8_t(255 - v), uint8_t(v ^ 0x5A), uint8_t(alpha));
        const TColor32 expected = kernelReferenceOverBlack(c, master);
        ASSERT_EQ(SuperFastOverBlackPixel(c, master) | 0xFF000000u, expected) << master << ' ' << alpha << ' ' << v;
        ASSERT_EQ(lookedUp(c) | 0xFF000000u, expected) << master << ' ' << alpha << ' ' << v;
      }
  }
}

TEST(SuperFastPixelKernels, PictureOverBlackMatchesThePixelFormulaForEveryMaster) {
  const std::vector<TColor32> source = everyAlphaAndValue(0);
  forEveryKernelWidth([&] {
    // An odd count leaves a partial last step.
    std::vector<TColor32> dest(source.size() - 3);
    // Masters above 255 count as 255.
    for (uint32_t master = 0; master <= 256; ++master) {
      SuperFastOverBlack(source.data(), master, dest.data(), dest.size());
      for (size_t i = 0; i < dest.size(); ++i)
        ASSERT_EQ(dest[i], kernelReferenceOverBlack(source[i], master)) << master << ' ' << i;
    }
    // Opaque throughout, at every master.
    std::vector<TColor32> opaque = source;
    makeOpaque(opaque);
    for (uint32_t master = 0; master <= 256; ++master) {
      SuperFastOverBlack(opaque.data(), master, dest.data(), dest.size());
      for (size_t i = 0; i < dest.size(); ++i)
        ASSERT_EQ(dest[i], kernelReferenceOverBlack(opaque[i], master)) << "opaque " << master << ' ' << i;
    }
    // In place.
    std::vector<TColor32> inPlace = source;
    SuperFastOverBlack(inPlace.data(), 77, inPlace.data(), inPlace.size());
    for (size_t i = 0; i < inPlace.size(); ++i)
      ASSERT_EQ(inPlace[i], kernelReferenceOverBlack(source[i], 77)) << i;
  });
}

// The sources as the mixers and the effects' crossfade hand them over: odd counts (a last pixel
// alone), the result written over a source, absent sources, masters at and beyond the ends.
struct TKernelCase {
  const char *Name;
  uint32_t MasterA, MasterB;
  bool WithA, WithB;
  size_t Count;
  int InPlace; // 0: own buffer, 1: over a, 2: over b
};

const TKernelCase kKernelCases[] = {
    {"both at full weight", 255, 255, true, true, 65536, 0},
    {"the crossfader centre", 254, 254, true, true, 65536, 0},
    {"weights apart, odd count", 126, 255, true, true, 65535, 0},
    {"one at zero", 0, 200, true, true, 65536, 0},
    {"the other at zero", 200, 0, true, true, 65533, 0},
    {"both at zero", 0, 0, true, true, 65536, 0},
    {"beyond the end", 1000, 256, true, true, 65536, 0},
    {"no left source", 128, 77, false, true, 65536, 0},
    {"no right source", 128, 77, true, false, 65535, 0},
    {"neither source", 128, 77, false, false, 65536, 0},
    {"written over the left", 1, 254, true, true, 65535, 1},
    {"written over the right", 99, 3, true, true, 65536, 2},
    {"the centre, odd count, over the right", 254, 254, true, true, 65533, 2},
    {"a single pixel", 200, 100, true, true, 1, 0},
    {"one step and three", 200, 100, true, true, 11, 0},
    {"five", 31, 250, true, true, 5, 0},
    {"no pixel", 200, 100, true, true, 0, 0},
};

template <class Kernel, class Bytes>
void checkTwoSourceKernel(Kernel kernel, Bytes combine) {
  for (const bool opaque : {false, true}) {
    for (const TKernelCase &c : kKernelCases) {
      SCOPED_TRACE(c.Name);
      SCOPED_TRACE(opaque ? "opaque pictures" : "pictures of every alpha");
      std::vector<TColor32> a = everyAlphaAndValue(0), b = everyAlphaAndValue(101);
      // The right picture with its alphas in another order than the left one's.
      std::reverse(b.begin(), b.end());
      if (opaque) {
        makeOpaque(a);
        makeOpaque(b);
      }
      std::vector<TColor32> expected(c.Count);
      for (size_t i = 0; i < c.Count; ++i) {
        const TColor32 x = c.WithA ? kernelReferenceOverBlack(a[i], c.MasterA) : clBlack32;
        const TColor32 y = c.WithB ? kernelReferenceOverBlack(b[i], c.MasterB) : clBlack32;
        expected[i] = clBlack32 | combine(x, y, 16) | combine(x, y, 8) | combine(x, y, 0);
      }
      std::vector<TColor32> own(c.Count + 1, 0x12345678u);
      TColor32 *dest = c.InPlace == 1 ? a.data() : c.InPlace == 2 ? b.data() : own.data();
      kernel(c.WithA ? a.data() : nullptr, c.MasterA, c.WithB ? b.data() : nullptr, c.MasterB, dest, c.Count);
      for (size_t i = 0; i < c.Count; ++i)
        ASSERT_EQ(dest[i], expected[i]) << i;
      // Nothing beyond the count is written.
      if (c.InPlace == 0) {
        EXPECT_EQ(own[c.Count], 0x12345678u);
      }
    }
  }
}

TEST(SuperFastPixelKernels, AddingTwoPicturesMatchesThePixelFormula) {
  forEveryKernelWidth([] {
    checkTwoSourceKernel(SuperFastAddOverBlack, [](TColor32 x, TColor32 y, int shift) {
      return std::min<uint32_t>(255, ((x >> shift) & 0xFF) + ((y >> shift) & 0xFF)) << shift;
    });
  });
}

TEST(SuperFastPixelKernels, TheBrighterBytesOfTwoPicturesMatchThePixelFormula) {
  forEveryKernelWidth([] {
    checkTwoSourceKernel(SuperFastMaxOverBlack, [](TColor32 x, TColor32 y, int shift) {
      return std::max((x >> shift) & 0xFF, (y >> shift) & 0xFF) << shift;
    });
  });
}

} // namespace
