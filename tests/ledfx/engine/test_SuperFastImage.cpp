#include "ledfx/engine/SuperFastImage.h"

#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <utility>
#include <vector>

namespace {

using Cells = std::set<std::pair<int, int>>;
constexpr TColor32 kRed = 0xFFFF0000u;

// The cells that are not opaque black.
Cells painted(const TSuperFastImage &img) {
  Cells cells;
  for (int y = 0; y < img.Height(); ++y)
    for (int x = 0; x < img.Width(); ++x)
      if (img.Pixel(x, y) != clBlack32)
        cells.insert({x, y});
  return cells;
}

TEST(SuperFastImage, ANewBitmapIsOpaqueBlackAndContiguous) {
  TSuperFastImage img(5, 3);
  EXPECT_EQ(img.Width(), 5);
  EXPECT_EQ(img.Height(), 3);
  EXPECT_TRUE(painted(img).empty());
  img.Bits()[5 * 2 + 4] = kRed;
  EXPECT_EQ(img.Pixel(4, 2), kRed);
  // The QImage view shares the pixels.
  QImage view = img.AsQImage();
  EXPECT_EQ(view.pixel(4, 2), kRed);
  view.setPixel(1, 1, 0xFF00FF00u);
  EXPECT_EQ(img.Pixel(1, 1), 0xFF00FF00u);
  EXPECT_EQ(img.DrawMode, dmBlend);
  EXPECT_EQ(img.CombineMode, cmBlend);
}

TEST(SuperFastImage, IntegerPrimitivesArePixelExact) {
  struct Case {
    const char *what;
    void (*draw)(TSuperFastImage &);
    Cells cells;
  };
  const Case cases[] = {
      {"LineS leaves out its end point", [](TSuperFastImage &i) { i.LineS(1, 1, 4, 1, kRed); }, {{1, 1}, {2, 1}, {3, 1}}},
      {"LineS with its end point", [](TSuperFastImage &i) { i.LineS(1, 1, 1, 3, kRed, true); }, {{1, 1}, {1, 2}, {1, 3}}},
      {"diagonal LineS", [](TSuperFastImage &i) { i.LineS(0, 0, 3, 3, kRed); }, {{0, 0}, {1, 1}, {2, 2}}},
      {"LineS clipped", [](TSuperFastImage &i) { i.LineS(-100, 2, 2, 2, kRed); }, {{0, 2}, {1, 2}}},
      {"LineS far outside", [](TSuperFastImage &i) { i.LineS(-2000000000, -5, 2000000000, -5, kRed); }, {}},
      {"VertLineS with both ends", [](TSuperFastImage &i) { i.VertLineS(2, 3, 1, kRed); }, {{2, 1}, {2, 2}, {2, 3}}},
      {"HorzLineS with both ends", [](TSuperFastImage &i) { i.HorzLineS(5, 0, 7, kRed); }, {{5, 0}, {6, 0}, {7, 0}}},
      {"FillRectS is half-open", [](TSuperFastImage &i) { i.FillRectS(1, 1, 3, 3, kRed); }, {{1, 1}, {2, 1}, {1, 2}, {2, 2}}},
      {"FrameRectS", [](TSuperFastImage &i) { i.FrameRectS(0, 0, 3, 3, kRed); },
       {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}},
      {"SetPixelS outside", [](TSuperFastImage &i) { i.SetPixelS(8, 0, kRed); i.SetPixelS(-1, 0, kRed); }, {}},
      {"DrawCircle1 radius 0", [](TSuperFastImage &i) { i.DrawCircle1(4, 4, 0, kRed); }, {}},
      {"DrawCircle1 radius -2", [](TSuperFastImage &i) { i.DrawCircle1(4, 4, -2, kRed); }, {}},
      {"DrawCircle1 radius 1", [](TSuperFastImage &i) { i.DrawCircle1(4, 4, 1, kRed); },
       {{3, 3}, {3, 4}, {3, 5}, {4, 3}, {4, 4}, {4, 5}}},
      // The side columns' lines have length 0: their only point is the end point.
      {"FillCircle2 radius 1", [](TSuperFastImage &i) { i.FillCircle2(4, 4, 1, kRed); }, {{4, 3}, {4, 4}}},
      {"FillCircle2 radius 2", [](TSuperFastImage &i) { i.FillCircle2(4, 4, 2, kRed); },
       {{3, 2}, {3, 3}, {3, 4}, {3, 5}, {5, 2}, {5, 3}, {5, 4}, {5, 5}, {4, 2}, {4, 3}, {4, 4}, {4, 5}}},
      {"FillHeart width 5", [](TSuperFastImage &i) { i.FillHeart(4, 4, 5, kRed); },
       {{4, 4}, {4, 5}, {4, 6}, {3, 3}, {3, 4}, {3, 5}, {5, 3}, {5, 4}, {5, 5}, {6, 4}, {2, 4}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TSuperFastImage img(8, 8);
    c.draw(img);
    EXPECT_EQ(painted(img), c.cells);
  }
}

TEST(SuperFastImage, ClipRectLimitsThePrimitives) {
  TSuperFastImage img(8, 8);
  img.SetClipRect(QRect(2, 2, 3, 3));
  img.FillRectS(0, 0, 8, 8, kRed);
  Cells want;
  for (int y = 2; y < 5; ++y)
    for (int x = 2; x < 5; ++x)
      want.insert({x, y});
  EXPECT_EQ(painted(img), want);
  img.SetClipRect(QRect(-5, -5, 100, 100));
  EXPECT_EQ(img.ClipRect(), QRect(0, 0, 8, 8));
}

TEST(SuperFastImage, FillHeartOfWidthSixIsADiamondAndTwoLobes) {
  TSuperFastImage heart(16, 16), parts(16, 16);
  heart.FillHeart(8, 8, 6, kRed);
  parts.FillDiamond(8, 7, 6, kRed);
  parts.FillCircle2(6, 5, 3, kRed);
  parts.FillCircle2(10, 5, 3, kRed);
  EXPECT_EQ(std::vector<TColor32>(heart.Bits(), heart.Bits() + 256), std::vector<TColor32>(parts.Bits(), parts.Bits() + 256));
}

// Mended: bounds larger than the bitmap do not write past its pixels.
TEST(SuperFastImage, DrawCircle2StaysInsideItsBoundsAndTheBitmap) {
  TSuperFastImage img(10, 10);
  img.DrawCircle2(5, 5, 4, 6, 100, kRed);
  for (const auto &cell : painted(img))
    EXPECT_LT(cell.first, 6);
  EXPECT_FALSE(painted(img).empty());
  TSuperFastImage small(4, 4);
  small.DrawCircle2(2, 2, 30, 1000, 1000, kRed); // every point off the bitmap
  EXPECT_TRUE(painted(small).empty());
}

TEST(SuperFastImage, FadeOutKeepsAlpha) {
  TSuperFastImage img(2, 1);
  img.Bits()[0] = Color32(10, 200, 255, 128);
  img.Bits()[1] = Color32(1, 2, 3);
  img.FadeOut(0);
  EXPECT_EQ(img.Pixel(0, 0), Color32(10, 200, 255, 128));
  img.FadeOut(100);
  EXPECT_EQ(img.Pixel(0, 0), Color32(0, 100, 155, 128));
  img.FadeOut(255);
  EXPECT_EQ(img.Pixel(0, 0), Color32(0, 0, 0, 128));
  EXPECT_EQ(img.Pixel(1, 0), clBlack32);
}

// The fade works on several pixels at a time: on bitmaps whose pixel count is and is not a
// multiple of four, with every kind of byte, each pixel must end as the per-pixel rule says
// (each colour byte lowered by the amount and floored at 0, alpha unchanged).
TEST(SuperFastImage, FadeOutLowersEveryPixelByTheRuleOnAnySize) {
  struct Case {
    int32_t width, height;
  };
  const Case sizes[] = {{1, 1}, {3, 1}, {4, 1}, {5, 1}, {7, 3}, {16, 5}};
  for (const Case &size : sizes)
    for (const int amount : {1, 2, 31, 100, 200, 254, 255}) {
      TSuperFastImage img(size.width, size.height);
      uint32_t seed = uint32_t(size.width * 131 + size.height * 7 + amount);
      std::vector<TColor32> before;
      for (int i = 0; i < size.width * size.height; ++i) {
        seed = seed * 1664525u + 1013904223u;
        img.Bits()[i] = seed;
        before.push_back(seed);
      }
      img.FadeOut(uint8_t(amount));
      for (size_t i = 0; i < before.size(); ++i) {
        const TColor32 c = before[i];
        const auto lower = [&](uint8_t v) { return uint8_t(v > amount ? v - amount : 0); };
        ASSERT_EQ(img.Bits()[i], Color32(lower(RedComponent(c)), lower(GreenComponent(c)), lower(BlueComponent(c)),
                                         AlphaComponent(c)))
            << size.width << " x " << size.height << ", amount " << amount << ", pixel " << i;
      }
    }
}

// The blend works two bytes at a time: at every weight, over pixels of every kind of byte, it
// must give what each byte's own rounded division gives.
TEST(SuperFastImage, TheBlendGivesEachBytesRoundedMixAtEveryWeight) {
  const auto byteByByte = [](TColor32 src, TColor32 dst, uint32_t w) {
    const auto mix = [&](int shift) {
      return ((((src >> shift) & 0xFF) * w + ((dst >> shift) & 0xFF) * (255 - w) + 127) / 255) << shift;
    };
    const uint32_t a = w + (((dst >> 24) & 0xFF) * (255 - w) + 127) / 255;
    return (std::min<uint32_t>(a, 255) << 24) | mix(16) | mix(8) | mix(0);
  };
  std::vector<TColor32> pixels = {0x00000000u, 0xFFFFFFFFu, 0xFF000000u, 0x00FFFFFFu, 0x80808080u, 0x7F7F7F7Fu,
                                  0x01FE01FEu, 0xFE01FE01u};
  uint32_t seed = 12345;
  for (int i = 0; i < 120; ++i) {
    seed = seed * 1664525u + 1013904223u;
    pixels.push_back(seed);
  }
  for (uint32_t w = 1; w < 255; ++w)
    for (const TColor32 src : pixels)
      for (const TColor32 dst : pixels)
        ASSERT_EQ(BlendColor32(src, dst, w), byteByByte(src, dst, w)) << std::hex << src << " over " << dst << " at "
                                                                       << std::dec << w;
}

TEST(SuperFastImage, DrawBlendsByPixelAlphaAndMasterAlpha) {
  struct Case {
    TColor32 src;
    uint8_t master;
    TDrawMode mode;
    TColor32 result; // over opaque blue
  };
  const Case cases[] = {
      {kRed, 255, dmBlend, kRed},
      {kRed, 0, dmBlend, 0xFF0000FFu},
      {kRed, 128, dmBlend, Color32(128, 0, 127)},
      {Color32(255, 0, 0, 0), 255, dmBlend, 0xFF0000FFu},
      {Color32(255, 0, 0, 0), 0, dmOpaque, Color32(255, 0, 0, 0)},
  };
  for (const Case &c : cases) {
    TSuperFastImage src(2, 2), dst(4, 4);
    src.Clear(c.src);
    src.SetMasterAlpha(c.master);
    src.DrawMode = c.mode;
    dst.Clear(0xFF0000FFu);
    dst.Draw(3, 3, src); // only (3, 3) is on the destination
    EXPECT_EQ(dst.Pixel(3, 3), c.result) << int(c.master);
    EXPECT_EQ(dst.Pixel(2, 2), 0xFF0000FFu);
  }
  EXPECT_EQ(BlendColor32(0x12345678u, 0x9ABCDEF0u, 255), 0x12345678u);
  EXPECT_EQ(BlendColor32(0x12345678u, 0x9ABCDEF0u, 0), 0x9ABCDEF0u);
}

TEST(SuperFastImage, DrawPartsAssignAndFlips) {
  TSuperFastImage src(3, 2);
  for (int k = 0; k < 6; ++k)
    src.Bits()[k] = Color32(uint8_t(k + 1), 0, 0);
  TSuperFastImage dst(3, 2);
  dst.Draw(0, 0, QRect(1, 0, 2, 1), src);
  EXPECT_EQ(dst.Pixel(0, 0), Color32(2, 0, 0));
  EXPECT_EQ(dst.Pixel(1, 0), Color32(3, 0, 0));
  EXPECT_EQ(dst.Pixel(2, 0), clBlack32);

  TSuperFastImage big(6, 4);
  src.DrawTo(big, QRect(0, 0, 6, 4), QRect(0, 0, 3, 2)); // doubled
  EXPECT_EQ(big.Pixel(5, 3), Color32(6, 0, 0));
  EXPECT_EQ(big.Pixel(1, 1), Color32(1, 0, 0));

  TSuperFastImage copy;
  src.SetMasterAlpha(40);
  copy.Assign(src);
  EXPECT_EQ(copy.Width(), 3);
  EXPECT_EQ(copy.MasterAlpha(), 40);
  copy.FlipHorz();
  EXPECT_EQ(copy.Pixel(0, 0), Color32(3, 0, 0));
  copy.FlipVert();
  EXPECT_EQ(copy.Pixel(0, 0), Color32(6, 0, 0));
  EXPECT_EQ(copy.Pixel(2, 1), Color32(1, 0, 0));
}

TEST(SuperFastImage, PolygonsFillEvenOddAndStayInTheClip) {
  // A pentagram drawn as one polygon: the even-odd rule leaves its middle empty.
  TSuperFastImage img(40, 40);
  const std::vector<QPointF> star = {{20, 2}, {30.6, 34.6}, {2.9, 14.4}, {37.1, 14.4}, {9.4, 34.6}};
  img.PolygonFS(star, kRed);
  EXPECT_EQ(img.Pixel(20, 21), clBlack32);
  EXPECT_EQ(img.Pixel(20, 6), kRed);
  EXPECT_EQ(img.Pixel(0, 39), clBlack32);
  // A square of whole pixels is painted fully, its neighbours not at all.
  TSuperFastImage sq(6, 6);
  sq.SetClipRect(QRect(0, 0, 3, 6));
  sq.PolygonFS(std::vector<QPointF>{{1, 1}, {5, 1}, {5, 4}, {1, 4}}, kRed);
  EXPECT_EQ(sq.Pixel(1, 1), kRed);
  EXPECT_EQ(sq.Pixel(2, 3), kRed);
  EXPECT_EQ(sq.Pixel(3, 2), clBlack32); // outside the clip
  EXPECT_EQ(sq.Pixel(1, 4), clBlack32);
}

// The edges of a filled polygon are anti-aliased by the area each pixel has inside it; the
// outline of width 1 covers the pixels along the border and leaves the inside alone.
TEST(SuperFastImage, PolygonEdgesBlendByTheCoveredAreaAndTheOutlineFollowsTheBorder) {
  struct Case {
    const char *name;
    std::vector<QPointF> points;
    int x, y;
    int red;  // the red level expected there (over black)
  };
  const std::vector<Case> cases = {
      {"a pixel half inside", {{1, 1}, {4.5, 1}, {4.5, 4}, {1, 4}}, 4, 2, 128},
      {"a pixel a quarter inside (two half edges)", {{1.5, 1.5}, {5, 1.5}, {5, 5}, {1.5, 5}}, 1, 1, 64},
      {"a pixel wholly inside", {{1.5, 1.5}, {5, 1.5}, {5, 5}, {1.5, 5}}, 3, 3, 255},
      {"a pixel outside", {{1.5, 1.5}, {5, 1.5}, {5, 5}, {1.5, 5}}, 5, 3, 0},
      {"a pixel on the diagonal of a triangle", {{0, 0}, {8, 0}, {0, 8}}, 7, 0, 128},
  };
  for (const Case &c : cases) {
    TSuperFastImage img(8, 8);
    img.PolygonFS(c.points, kRed);
    EXPECT_NEAR(RedComponent(img.Pixel(c.x, c.y)), c.red, 2) << c.name;
    EXPECT_EQ(AlphaComponent(img.Pixel(c.x, c.y)), 255) << c.name;
  }
  // The outline of a square through pixel centres: its border pixels fully, the inside not.
  TSuperFastImage img(10, 10);
  img.PolylineFS(std::vector<QPointF>{{2.5, 2.5}, {7.5, 2.5}, {7.5, 7.5}, {2.5, 7.5}}, kRed);
  for (int k = 3; k <= 7; ++k) {
    EXPECT_EQ(img.Pixel(k, 2), kRed) << k;
    EXPECT_EQ(img.Pixel(7, k), kRed) << k;
    EXPECT_EQ(img.Pixel(2, k), kRed) << k;
  }
  EXPECT_EQ(img.Pixel(2, 2), kRed) << "the corner is closed";
  EXPECT_EQ(img.Pixel(5, 5), clBlack32);
  EXPECT_EQ(img.Pixel(4, 4), clBlack32);
  // An open line has no closing side.
  TSuperFastImage open(10, 10);
  open.PolylineFS(std::vector<QPointF>{{2.5, 2.5}, {7.5, 2.5}, {7.5, 7.5}}, kRed, false);
  EXPECT_EQ(open.Pixel(5, 2), kRed);
  EXPECT_EQ(open.Pixel(2, 5), clBlack32);
}

// An edge pixel's weight is the covered share times the colour's alpha rounded half away from
// zero: a pixel half inside takes 128 of 255, 64 of alpha 127 (63.5), 2 of alpha 3 (1.5).
TEST(SuperFastImage, AHalfCoveredPixelRoundsItsWeightHalfUp) {
  for (const uint8_t alpha : {uint8_t(255), uint8_t(127), uint8_t(3), uint8_t(1)}) {
    TSuperFastImage img(8, 8);
    const TColor32 colour = Color32(255, 255, 255, alpha);
    img.PolygonFS(std::vector<QPointF>{{1, 1}, {4.5, 1}, {4.5, 4}, {1, 4}}, colour);
    const uint32_t weight = (uint32_t(alpha) + 1) / 2;
    EXPECT_EQ(img.Pixel(4, 2), BlendColor32(colour | 0xFF000000u, clBlack32, weight)) << int(alpha);
  }
}

TEST(SuperFastImage, AStarOfWidthOneHasItsInnerCornersNextToTheCentre) {
  const auto c = SuperFastStarCorners(10, 10, 1);
  const std::vector<QPointF> want = {{12, 9}, {10, 9}, {10, 8}, {10, 9}, {8, 9},
                                     {9, 10}, {9, 12}, {10, 11}, {11, 12}, {11, 10}};
  EXPECT_EQ(std::vector<QPointF>(c.begin(), c.end()), want);
}

TEST(SuperFastImage, FilledFiguresStayNearTheirCentre) {
  TSuperFastImage img(30, 30);
  img.FillStar(15, 15, 1, kRed); // outer radius 2
  for (const auto &cell : painted(img)) {
    EXPECT_LE(std::abs(cell.first - 15), 3);
    EXPECT_LE(std::abs(cell.second - 15), 3);
  }
  EXPECT_FALSE(painted(img).empty());
  TSuperFastImage d(30, 30);
  d.FillDiamond(15, 15, 8, kRed);
  EXPECT_EQ(d.Pixel(15, 15), kRed);
  EXPECT_EQ(d.Pixel(11, 11), clBlack32);
}

TEST(SuperFastImage, TextIsDrawnWithoutAntialiasing) {
  TSuperFastImage img(60, 20, true);
  img.Font = QFont(QStringLiteral("DejaVu Sans"), 10);
  img.RenderText(1, 1, QStringLiteral("Hi 8"), kRed);
  const Cells cells = painted(img);
  EXPECT_FALSE(cells.empty());
  for (const auto &cell : cells)
    EXPECT_EQ(img.Pixel(cell.first, cell.second), kRed);
  EXPECT_GT(img.TextWidth(QStringLiteral("Hi 8")), 0);
  EXPECT_GT(img.TextHeight(QStringLiteral("Hi 8")), 0);
}

// A band is the union of its line's copies drawn one by one: lines of every slope and direction
// (steep, flat, diagonal, a point, lines starting or ending far beyond the canvas), copies down
// or across, with and without a clip rectangle, over a canvas that already holds a picture.
TEST(SuperFastImage, LineBandsAreTheirLinesCopiesDrawnOneByOne) {
  uint32_t state = 2463534242u;
  const auto next = [&](int32_t from, int32_t to) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return from + int32_t(state % uint32_t(to - from + 1));
  };
  for (int i = 0; i < 3000; ++i) {
    TSuperFastImage band(41, 29), lines(41, 29);
    for (TSuperFastImage *img : {&band, &lines})
      for (int32_t p = 0; p < 41 * 29; ++p)
        img->Bits()[p] = Color32(uint8_t(p), uint8_t(p * 7), uint8_t(i));
    if (i % 3 == 1) {
      const QRect clip(next(-5, 30), next(-5, 20), next(0, 30), next(0, 25));
      band.SetClipRect(clip);
      lines.SetClipRect(clip);
    }
    const int32_t reach = i % 4 == 0 ? 400 : 60;
    const int32_t x1 = next(-reach, reach), y1 = next(-reach, reach);
    const int32_t x2 = i % 5 == 0 ? x1 + next(-3, 3) : next(-reach, reach);
    const int32_t y2 = i % 7 == 0 ? y1 + next(-3, 3) : next(-reach, reach);
    const int32_t b = next(-1, 12);
    const bool down = i % 2 == 0;
    const TColor32 colour = Color32(250, 1, uint8_t(i), uint8_t(next(0, 255)));
    band.LineBandS(x1, y1, x2, y2, b, down, colour);
    for (int32_t j = -b; j <= b; ++j)
      lines.LineS(x1 + (down ? 0 : j), y1 + (down ? j : 0), x2 + (down ? 0 : j), y2 + (down ? j : 0), colour);
    ASSERT_TRUE(std::equal(band.Bits(), band.Bits() + 41 * 29, lines.Bits()))
        << i << ": " << x1 << "," << y1 << " to " << x2 << "," << y2 << " b " << b << (down ? " down" : " across");
  }
}

// FNV-1a over every pixel of a canvas after each shape of a table is drawn onto it: filled and
// outlined stars, diamonds and hearts of many sizes (some partly off the canvas), polygons with
// fractional corners (concave, self-crossing, one of 70 corners), open and closed outlines,
// translucent colours over what is there, and a clip rectangle.
uint64_t polygonSceneHash() {
  uint64_t hash = 14695981039346656037ull;
  const auto fold = [&](const TSuperFastImage &img) {
    for (int32_t i = 0; i < img.Width() * img.Height(); ++i) {
      hash ^= img.Bits()[i];
      hash *= 1099511628211ull;
    }
  };
  TSuperFastImage img(97, 61);
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1)
      img.SetClipRect(QRect(9, 5, 70, 44));
    for (int i = 0; i < 40; ++i) {
      const TColor32 colour = Color32(uint8_t(i * 37), uint8_t(255 - i * 11), uint8_t(i * 5), uint8_t(i % 3 == 0 ? 255 : 40 + i * 5));
      const int32_t x = (i * 29) % 120 - 12, y = (i * 17) % 80 - 10, w = 1 + (i * 7) % 31;
      switch (i % 6) {
      case 0: img.FillStar(x, y, w, colour); break;
      case 1: img.DrawStar(x, y, w, colour); break;
      case 2: img.FillDiamond(x, y, w, colour); break;
      case 3: img.DrawDiamond(x, y, w, colour); break;
      case 4: img.FillHeart(x, y, w, colour); break;
      default: img.FillStar(x, y, w / 3 + 1, colour); break;
      }
      fold(img);
    }
    const std::vector<QPointF> concave{{3.3, 2.7}, {40.9, 5.1}, {20.2, 18.45}, {44.6, 40.8}, {1.1, 33.3}};
    const std::vector<QPointF> crossing{{10.5, 10.5}, {80.25, 50.75}, {80.25, 10.5}, {10.5, 50.75}};
    std::vector<QPointF> many;
    for (int k = 0; k < 70; ++k)
      many.emplace_back(48.5 + std::cos(k * 0.09) * (20 + k % 7) + 0.3, 30.2 + std::sin(k * 0.09) * (18 + k % 5));
    img.PolygonFS(concave, 0xFF20C040u);
    fold(img);
    img.PolygonFS(crossing, 0x80FF8000u);
    fold(img);
    img.PolygonFS(many, 0xC00080FFu);
    fold(img);
    img.PolylineFS(concave, 0xFFFFFFFFu);
    fold(img);
    img.PolylineFS(crossing, 0x60FF00FFu, false);
    fold(img);
    img.PolylineFS(many, 0xFF10F0F0u);
    fold(img);
    // Beyond the canvas on every side.
    img.PolygonFS(std::vector<QPointF>{{-30.5, -20.25}, {130.75, -5.5}, {110.1, 90.9}, {-10.2, 70.7}}, 0x30FFFFFFu);
    fold(img);
  }
  return hash;
}

// The fill keeps only the edges a row can cross, sorts a sub-row's few crossings itself, adds a
// run four pixels at a time and draws and clears only the columns it touched: none of that may
// change a byte. The hash is the one the plain scan (every edge tested on every sub-row, the
// whole box cleared and drawn) gives for this table.
TEST(SuperFastImage, PolygonFillsKeepTheirBytesOverATableOfShapes) {
  // (One canvas takes every shape of the table in turn: a fill that left coverage behind would
  // change every later one.)
  EXPECT_EQ(polygonSceneHash(), 0x945d1726ad22be63ull);
}

} // namespace

// Stars are laid from a shape worked out once per width: against the same star filled and
// outlined as any polygon, on a wide canvas (far-off centres round their sums differently), at
// the edges, beyond them and inside a clip, in opaque and translucent colours, no channel of any
// pixel is off by more than one level, and almost every pixel is the same. A star too wide to
// keep is filled as the polygon itself.
TEST(SuperFastImage, StarsFromTheirShapeMatchTheStarsFilledAsPolygons) {
  int64_t pixels = 0, differing = 0;
  for (const int32_t width : {1, 2, 3, 5, 8, 13, 20, 31, 64, 70}) {
    for (const bool clip : {false, true}) {
      TSuperFastImage shaped(420, 130), direct(420, 130);
      shaped.Clear(0xFF102030u);
      direct.Clear(0xFF102030u);
      if (clip) {
        shaped.SetClipRect(QRect(37, 11, 300, 90));
        direct.SetClipRect(QRect(37, 11, 300, 90));
      }
      int i = 0;
      for (const int32_t x : {-40, 0, 3, 57, 200, 399, 419, 460})
        for (const int32_t y : {-30, 0, 64, 129, 150}) {
          const TColor32 colour = i % 3 == 0 ? 0x80FF4020u : Color32(uint8_t(i * 37), uint8_t(200 - i), uint8_t(i * 11));
          const auto corners = SuperFastStarCorners(x, y, width);
          if (i++ % 2 == 0) {
            shaped.FillStar(x, y, width, colour);
            direct.PolygonFS(corners, colour);
            direct.PolylineFS(corners, colour);
          } else {
            shaped.DrawStar(x, y, width, colour);
            direct.PolylineFS(corners, colour);
          }
        }
      for (int32_t p = 0; p < shaped.Width() * shaped.Height(); ++p) {
        const TColor32 a = shaped.Bits()[p], b = direct.Bits()[p];
        ++pixels;
        if (a == b)
          continue;
        ++differing;
        EXPECT_NE(width, 70) << "a star too wide to keep is the polygon's";
        for (const int shift : {0, 8, 16, 24})
          ASSERT_LE(std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)), 1)
              << "width " << width << ", pixel " << p % shaped.Width() << "," << p / shaped.Width();
      }
    }
  }
  EXPECT_LT(differing * 1000, pixels) << differing << " of " << pixels << " pixels differ";
}
