// The heaviest drawing loops of the matrix effects (the scroll's styles, the chessboard, the
// mosaic's moving tiles, the arrows) are written for speed, row by row, with runs, tables and
// mirrored halves. Each must draw exactly what drawing pixel by pixel draws: every case renders
// a few dozen frames from a seeded generator and holds the fingerprint of all of them (and of
// what the generator gives afterwards, so that a loop that draws a different number of random
// values shows too) against the one the per-pixel drawing gave.
#include "CatalogueTestUtil.h"
#include "ledfx/PixelFingerprint.h"

#include "ledfx/effects/SuperFastEffectArrow.h"
#include "ledfx/effects/SuperFastEffectChess.h"
#include "ledfx/effects/SuperFastEffectMosaic.h"
#include "ledfx/effects/SuperFastEffectScroll.h"

#include <QStringList>

#include <cmath>
#include <vector>

namespace {

enum TKind { kScroll, kChess, kMosaic, kArrow };

struct TFingerprintCase {
  TKind kind;
  int32_t width, height;
  const char *parameters;  // "name=value;name=value"
  int32_t colourSource;    // -1: the effect's own
  int32_t speed;           // 0: frame by frame; else whole output cycles at this master speed
  uint64_t want;
};

constexpr int kFrames = 30;

template <class E> uint64_t fingerprint(const TFingerprintCase &c) {
  TSeededRandom seeded(977);
  TSuperFastColorChanger global;
  auto e = MakeEffect<TStepped<E>>(c.width, c.height, &global);
  for (const QString &item : QString::fromLatin1(c.parameters).split(u';', Qt::SkipEmptyParts)) {
    const qsizetype eq = item.indexOf(u'=');
    EXPECT_TRUE(e->SetParameter(item.left(eq), item.mid(eq + 1))) << qPrintable(item);
  }
  if (c.colourSource >= 0)
    e->SetColorModeIndex(c.colourSource);
  TPixelFingerprint print;
  if (c.speed == 0) {
    for (int f = 0; f < kFrames; ++f) {
      e->Step(f % 8 == 0);
      print.Add(e->RenderBmp());
    }
  } else {
    e->SetMasterSpeed(c.speed);
    e->SetMerge(true);
    for (int f = 0; f < kFrames; ++f) {
      global.Calculate();
      e->Render(f % 8 == 0);
      print.Add(*e);
    }
  }
  print.Add(uint32_t(GlobalRandom().Random(1 << 30)));
  return print.Hash;
}

uint64_t fingerprintOf(const TFingerprintCase &c) {
  switch (c.kind) {
  case kScroll: return fingerprint<TSuperFastEffectScroll>(c);
  case kChess: return fingerprint<TSuperFastEffectChess>(c);
  case kMosaic: return fingerprint<TSuperFastEffectMosaic>(c);
  default: return fingerprint<TSuperFastEffectArrow>(c);
  }
}

void expectFingerprints(std::span<const TFingerprintCase> cases) {
  for (const TFingerprintCase &c : cases)
    EXPECT_EQ(fingerprintOf(c), c.want) << std::hex << "0x" << fingerprintOf(c) << std::dec << " for " << c.width
                                        << " x " << c.height << " " << c.parameters << " source " << c.colourSource
                                        << " speed " << c.speed;
}

// Every style on canvases of odd and even sides, square and not (the mirrored halves and the
// diagonal), at the smallest and largest size, reversed, with the colour variants that take a
// level as a byte, as alpha, from a table and from the effect colour, and with a colour source
// that draws a random colour for every pixel.
TEST(SuperFastEffectFingerprints, ScrollStyles) {
  const TFingerprintCase cases[] = {
      {kScroll, 37, 23, "Style=0", -1, 0, 0x380351e265756879},
      {kScroll, 37, 23, "Style=1;Scroll color=7", -1, 0, 0x2f4f655cd86de424},
      {kScroll, 37, 23, "Style=2;Size=1", -1, 0, 0x47014a2e4d104221},
      {kScroll, 37, 23, "Style=3;Reverse=true;Scroll color=8", -1, 0, 0x8e16996c9b43699d},
      {kScroll, 37, 23, "Style=4;Size=3", -1, 0, 0xa6e613630e487608},
      {kScroll, 37, 23, "Style=5;Size=3;Scroll color=1", -1, 0, 0x8ae8a01bc4b5f13e},
      {kScroll, 37, 23, "Style=6;Size=2", -1, 0, 0x9cfb792778752206},
      {kScroll, 37, 23, "Style=7;Size=2;Scroll color=10", -1, 0, 0xa2e680a44024f13e},
      {kScroll, 40, 40, "Style=4;Size=1", -1, 0, 0xae23c796badc1986},
      {kScroll, 40, 40, "Style=5;Size=1", -1, 0, 0x21cea1599b916a16},
      {kScroll, 40, 40, "Style=6;Size=1;Scroll color=9", -1, 0, 0x982c2896bb4b4346},
      {kScroll, 40, 40, "Style=7;Size=1;Reverse=true", -1, 0, 0x947bec4f72f3cf83},
      {kScroll, 33, 33, "Style=6;Size=4;Scroll color=7", -1, 0, 0xdb00640a1b11ff50},
      {kScroll, 33, 33, "Style=7;Size=100", -1, 0, 0xe96e5cef74337fea},
      {kScroll, 64, 17, "Style=6;Size=5;Scroll color=2", -1, 0, 0x8614d1e466987446},
      {kScroll, 17, 64, "Style=7;Size=5;Scroll color=3", -1, 0, 0x6997110204669e1a},
      {kScroll, 1, 1, "Style=7", -1, 0, 0x3f43baddfd10aa8},
      {kScroll, 2, 5, "Style=6", -1, 0, 0xee6aaf7ebd152f29},
      {kScroll, 5, 2, "Style=2;Size=1", -1, 0, 0x1ffa8c9547456861},
      {kScroll, 29, 31, "Style=3;Size=1;Scroll color=4", -1, 0, 0x1193c6d1b2a5d2be},
      {kScroll, 30, 20, "Style=6;Scroll color=9", csRandomElements, 0, 0xc17058bae1082651},
      {kScroll, 30, 20, "Style=2;Scroll color=10", csRandomElements, 0, 0x76f4f17ecb496c47},
      {kScroll, 30, 20, "Style=7;Scroll color=10", csChangeFast, -40, 0x1fedf25498fa3bef},
      {kScroll, 48, 48, "Style=6;Size=2", -1, -40, 0xefc5e673e67248a5},
  };
  expectFingerprints(cases);
}

// Cells of one pixel up to the largest, on sides that are and are not whole numbers of cells,
// with the second colour equal to the first, and colours that change as the board swaps.
TEST(SuperFastEffectFingerprints, ChessboardSizes) {
  const TFingerprintCase cases[] = {
      {kChess, 41, 23, "Size=1;Change time=2", -1, 0, 0x7e6f0c5a7dff7b7c},
      {kChess, 40, 40, "Size=2;Change time=3;Color 2=0,0,255", -1, 0, 0x88753ebd26a07fac},
      {kChess, 41, 23, "Size=3;Change time=2", csChangeFast, -40, 0x7682c0b5925dc7cf},
      {kChess, 50, 30, "Size=7;Change time=2;Color 2=255,0,0", -1, 0, 0xaff1b2c28df720ac},
      {kChess, 50, 30, "Size=75;Change time=2", -1, 0, 0xca909b2089a5a0c},
      {kChess, 1, 1, "Size=1;Change time=2", -1, 0, 0x2d86d2277781ecec},
      {kChess, 3, 17, "Size=1;Change time=2;Color 2=10,20,30", csRandomElements, 0, 0xb0c9aa9798b970be},
  };
  expectFingerprints(cases);
}

// The largest grid moving on canvases of several shapes (tiles smaller than a pixel among them),
// a still grid and a small one.
TEST(SuperFastEffectFingerprints, MosaicTiles) {
  const TFingerprintCase cases[] = {
      {kMosaic, 128, 64, "Count X=50;Count Y=50;Move=true", -1, 0, 0xcc44ef3c53b0a572},
      {kMosaic, 97, 61, "Count X=50;Count Y=50;Move=true", -1, 0, 0x43fbc36fd88375c2},
      {kMosaic, 40, 40, "Count X=50;Count Y=50;Move=true", -1, 0, 0x30c37fe70bf98fbc},
      {kMosaic, 97, 61, "Count X=7;Count Y=5;Move=true", -1, 0, 0x30f737d968734b8a},
      {kMosaic, 97, 61, "Count X=3;Count Y=3", -1, 0, 0xda43cd5994d01851},
      {kMosaic, 64, 64, "Count X=13;Count Y=29;Move=true", -1, -40, 0xb3c3cf8120a53e7c},
  };
  expectFingerprints(cases);
}

// The tiles' fill over a table of polygons of three to nine corners (the fill takes eight):
// convex, concave and self-crossing, with whole and fractional corners, thinner than a pixel,
// partly beyond the canvas, in opaque and translucent colours, with and without a clip.
TEST(SuperFastEffectFingerprints, PolygonFills) {
  uint32_t state = 88172645u;
  const auto next = [&](int32_t range) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return int32_t(state % uint32_t(range));
  };
  TSuperFastImage canvas(37, 23);
  TPixelFingerprint print;
  for (int i = 0; i < 600; ++i) {
    // Each draw is named in its order (the last argument first): the order in which a call's
    // arguments are worked out differs from one compiler to the next.
    QRect clip(0, 0, 37, 23);
    if (i % 5 == 4) {
      const int32_t h = 3 + next(20), w = 4 + next(30), y = next(8), x = next(10);
      clip = QRect(x, y, w, h);
    }
    canvas.SetClipRect(clip);
    std::vector<QPointF> corners;
    const int count = 3 + next(7);
    const double cx = next(45) - 4, cy = next(31) - 4, reach = 1 + next(i % 3 == 0 ? 4 : 20);
    for (int k = 0; k < count; ++k) {
      const double x = cx + (next(2001) - 1000) / 1000.0 * reach, y = cy + (next(2001) - 1000) / 1000.0 * reach;
      corners.emplace_back(i % 4 == 0 ? std::round(x) : x, i % 4 == 0 ? std::round(y) : y);
    }
    const uint8_t alpha = i % 3 == 2 ? uint8_t(next(256)) : uint8_t(255);
    const uint8_t blue = uint8_t(next(256)), green = uint8_t(next(256)), red = uint8_t(next(256));
    const TColor32 colour = Color32(red, green, blue, alpha);
    TSuperFastEffectMosaic::FillPolygonAA(canvas, corners, colour);
    print.Add(canvas);
  }
  EXPECT_EQ(print.Hash, 0xa5bae27e83e605d6u) << std::hex << "0x" << print.Hash;
}

// The most arrows at the widest lines in every direction, steep and flat angles, on canvases
// smaller than the arrows' offsets (whose tips start beyond an edge).
TEST(SuperFastEffectFingerprints, ArrowChevrons) {
  const TFingerprintCase cases[] = {
      {kArrow, 80, 80, "Count=100;Line width=25;Direction=0", -1, 0, 0x46c57f5c4d11d9b6},
      {kArrow, 80, 80, "Count=100;Line width=25;Direction=1;Step=15", -1, 0, 0x4b56a39b1b51d164},
      {kArrow, 77, 53, "Count=100;Line width=25;Direction=2;Angle=200", -1, 0, 0x2d7243c6d639aacc},
      {kArrow, 53, 77, "Count=100;Line width=25;Direction=3;Angle=10", -1, 0, 0x18a0bae9d7bea88a},
      {kArrow, 8, 8, "Count=100;Line width=25;Direction=0;Center offset=25", -1, 0, 0x5f3dc89cd2dd1649},
      {kArrow, 9, 7, "Count=30;Line width=7;Direction=3;Center offset=25;Angle=10", -1, 0, 0x53de32471d09fc74},
      {kArrow, 120, 40, "Count=20;Line width=3;Direction=2;Angle=150", csChangeFast, -40, 0x27e6f4d1d38dfa54},
      {kArrow, 40, 120, "Count=100;Line width=25;Direction=1;Angle=100", -1, 0, 0xcde95517de976a34},
  };
  expectFingerprints(cases);
}

} // namespace
