// The whole-picture pixel loops against the per-pixel formulas they replace: a picture drawn onto
// black at a weight as BlendColor32 draws it, and two such pictures added or meeting in their
// brighter bytes. Every (value, alpha, master) is gone through, on pixel counts that leave a
// partial last step and in place, by the four-pixel loops and (where the processor has them)
// the eight-pixel ones; and again on opaque pictures, whose whole steps take shorter ways. Then
// the mixers' merge of two pictures, and the levels of sines and rings the effects draw.
#include "ledfx/engine/SuperFastPixelKernels.h"
#include "platform/Rtl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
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

// A rule for whole pixels from one for each colour byte (at a shift), opaque.
template <class Bytes> auto byteWise(Bytes combine) {
  return [combine](TColor32 x, TColor32 y) {
    return clBlack32 | combine(x, y, 16) | combine(x, y, 8) | combine(x, y, 0);
  };
}

template <class Kernel, class Pixels>
void checkTwoSourceKernel(Kernel kernel, Pixels combine) {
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
        expected[i] = combine(x, y);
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
    checkTwoSourceKernel(SuperFastAddOverBlack, byteWise([](TColor32 x, TColor32 y, int shift) {
      return std::min<uint32_t>(255, ((x >> shift) & 0xFF) + ((y >> shift) & 0xFF)) << shift;
    }));
  });
}

TEST(SuperFastPixelKernels, TheBrighterBytesOfTwoPicturesMatchThePixelFormula) {
  forEveryKernelWidth([] {
    checkTwoSourceKernel(SuperFastMaxOverBlack, byteWise([](TColor32 x, TColor32 y, int shift) {
      return std::max((x >> shift) & 0xFF, (y >> shift) & 0xFF) << shift;
    }));
  });
}

// The mixers' OR and XOR: a pixel is lit when it is anything but opaque black once drawn.
TEST(SuperFastPixelKernels, MergingTwoPicturesMatchesTheMixersPixelRule) {
  forEveryKernelWidth([] {
    for (const TSuperFastMerge merge : {smOr, smXorRight, smXorLeft}) {
      SCOPED_TRACE(int(merge));
      checkTwoSourceKernel(
          [merge](const TColor32 *a, uint32_t ma, const TColor32 *b, uint32_t mb, TColor32 *dest, size_t count) {
            SuperFastMergeOverBlack(a, ma, b, mb, merge, dest, count);
          },
          [merge](TColor32 x, TColor32 y) {
            const bool litX = x != clBlack32, litY = y != clBlack32;
            if (merge == smOr)
              return litX && !litY ? x : !litX && litY ? y : clBlack32;
            return litX && litY ? (merge == smXorRight ? y : x) : clBlack32;
          });
    }
  });
}

// The sine levels against std::sin's (by each loop width), over phases spread up to and beyond the limit of the
// polynomial's range, and over phases at the very edges between two levels (where the levels of
// the two differ unless std::sin's own is taken), in whole turns away from them too.
TEST(SuperFastPixelKernels, SineLevelsAreThoseOfStdSin) {
  std::vector<double> phases;
  uint64_t state = 0x9E3779B97F4A7C15ull;
  const auto next = [&] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return double(state >> 11) / double(1ull << 53);
  };
  for (const double range : {1.0, 10.0, 1000.0, 1.0e5, 9.9e5, 1.0e7})
    for (int i = 0; i < 20000; ++i)
      phases.push_back((next() * 2 - 1) * range);
  for (int level = 0; level <= 256; ++level) {
    const double edge = std::asin(std::clamp((level - 128) / 128.0, -1.0, 1.0));
    for (const double turns : {0.0, 1.0, -3.0, 1000.0, 150000.0})
      for (const double base : {edge, 3.141592653589793 - edge}) {
        double t = base + turns * 6.283185307179586;
        for (int step = 0; step < 6; ++step) {
          phases.push_back(t);
          t = std::nextafter(t, 1e300);
        }
        phases.push_back(std::nextafter(base + turns * 6.283185307179586, -1e300));
      }
  }
  for (const double odd : {0.0, -0.0, 1.0e6, -1.0e6, 1.0e6 + 1, 1e300, -1e300, 5e-324, std::nan(""),
                           std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()})
    phases.push_back(odd);
  // Odd counts leave a last phase outside the whole steps.
  phases.push_back(0.5);
  forEveryKernelWidth([&] {
    std::vector<int32_t> levels(phases.size(), -7);
    SuperFastSineLevels(phases.data(), levels.data(), phases.size());
    for (size_t i = 0; i < phases.size(); ++i)
      ASSERT_EQ(levels[i], int32_t(Trunc(std::sin(phases[i]) * 128 + 128))) << std::hexfloat << phases[i];
  });
}

// The rings' phases are the scalar expression's to the last bit: rows of squared distances (of
// whole and half pixels, as odd and even canvases give them) at sizes 1 to 100 and offsets of
// either sign, the long-running ones among them.
TEST(SuperFastPixelKernels, RingLevelsAreThoseOfTheScalarExpression) {
  std::vector<double> squares;
  for (int x = 0; x < 1501; ++x)
    squares.push_back((x - 750.5) * (x - 750.5));
  for (int x = 0; x < 333; ++x)
    squares.push_back((x + 166.0) * (x + 166.0));
  const struct {
    double rowSquare, size, offset;
  } cases[] = {{0, 1, 0}, {0.25, 20, 0.05}, {5.0625e5, 7, -3.15}, {2.5e3, 100, 1.0e4 / 20}, {1.0, 3, -1.2e6 / 20},
               {4.0e6, 1, 2.5e7 / 20}, {12.25, 20, -1.0 / 20}};
  forEveryKernelWidth([&] {
    for (const auto &c : cases) {
      std::vector<int32_t> levels(squares.size(), -7);
      SuperFastRingLevels(squares.data(), c.rowSquare, c.size, c.offset, levels.data(), squares.size());
      for (size_t i = 0; i < squares.size(); ++i) {
        const double phase = std::sqrt(squares[i] + c.rowSquare) / c.size + c.offset;
        ASSERT_EQ(levels[i], int32_t(Trunc(std::sin(phase) * 128 + 128)))
            << i << " " << c.rowSquare << " " << c.size << " " << c.offset;
      }
    }
  });
}

} // namespace
