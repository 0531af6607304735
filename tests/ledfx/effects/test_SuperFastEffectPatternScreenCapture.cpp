// The patterns effect (a painted tile repeated and moved) and the screen-capture effect (a screen
// area fed by the user-interface thread, scaled and tinted).
#include "CatalogueParameterTables.h"
#include "CatalogueTestUtil.h"
#include "ledfx/FakeScreenGrabber.h"
#include "ledfx/effects/SuperFastEffectPattern.h"
#include "ledfx/effects/SuperFastEffectScreenCapture.h"
#include "ledfx/engine/ScreenCaptureFeed.h"
#include "ledfx/engine/SuperFastEffectContainer.h"
#include "model/DMXColors.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

// The using-declarations make the frame step and the constructors public, so a test can advance
// the effect one frame at a time on its own thread and look at the canvas after each.
class TStepPattern : public TSuperFastEffectPattern {
public:
  using TSuperFastEffectPattern::RenderEffectFrame;
  using TSuperFastEffectPattern::TSuperFastEffectPattern;
};

class TStepCapture : public TSuperFastEffectScreenCapture {
public:
  using TSuperFastEffectScreenCapture::RenderEffectFrame;
  using TSuperFastEffectScreenCapture::TSuperFastEffectScreenCapture;
};

// Ownership passes from the pointer that Make returns to one of the derived type. The downcast
// holds because Make was asked for exactly T.
template <class T> std::unique_ptr<T> makeStepEffect(int32_t w, int32_t h) {
  auto e = TSuperFastEffect::Make<T>(w, h, nullptr);
  return std::unique_ptr<T>(static_cast<T *>(e.release()));
}

// A tile letter's colour comes as a TColor, whose bytes are ordered differently from a TColor32,
// so it is rebuilt channel by channel before it is compared with pixels.
TColor32 codeColour(char code) {
  const TColor c = VCtoC(QLatin1Char(code));
  return Color32(uint8_t(GetRValue(c)), uint8_t(GetGValue(c)), uint8_t(GetBValue(c)));
}

// The mask drops the alpha byte, so opaque black and fully transparent black both count as black.
bool allBlack(TSuperFastImage &bmp) {
  for (int32_t y = 0; y < bmp.Height(); ++y)
    for (int32_t x = 0; x < bmp.Width(); ++x)
      if ((bmp.Pixel(x, y) & 0xFFFFFFu) != 0)
        return false;
  return true;
}

// The effect is created through the container by its number, and the cast shows which class that
// number yields.
TEST(PatternEffect, IsEffectTwentySixWithHiddenSizesAndNoColourParameters) {
  TSuperFastEffectContainer c(8, 8, nullptr);
  c.SetEffectId(26);
  ASSERT_NE(dynamic_cast<TSuperFastEffectPattern *>(c.Effect()), nullptr);
  EXPECT_EQ(c.GetDescriptionForUI(), QLatin1String(": Patterns"));
  const TSuperFastEffectParameters &p = c.Effect()->Parameters();
  EXPECT_EQ(p.GetParameter(QStringLiteral("Pattern Width"))->ValueType, evtHiddenInteger);
  EXPECT_EQ(p.GetParameter(QStringLiteral("Pattern"))->ValueType, evtPattern);
  EXPECT_EQ(p.GetParameter(QStringLiteral("Effect color")), nullptr);
  EXPECT_NE(p.GetParameter(QStringLiteral("Show trail")), nullptr);
  ExpectParameterTable(*c.Effect(), kPatternParameters);
}

TEST(PatternEffect, TheDefaultBarMovesRightWhileSwingingOnTheSine) {
  auto e = makeStepEffect<TStepPattern>(20, 20);
  ASSERT_EQ(e->PatternImage().Width(), 5);
  ASSERT_EQ(e->PatternImage().Height(), 5);
  TSuperFastImage &out = e->RenderBmp();
  const TColor32 a = codeColour('A');
  e->SetParameter(QStringLiteral("Show trail"), false); // each step on black, not over its fading trail
  // Step 1 at offset (0, 0): the bar on row 2 of every tile, columns 1..3.
  e->RenderEffectFrame();
  // The tile is 5 x 5 and repeats, so row 7 shows the bar again because 7 mod 5 = 2.
  EXPECT_EQ(out.Pixel(1, 2), a);
  EXPECT_EQ(out.Pixel(3, 7), a);
  EXPECT_EQ(out.Pixel(0, 2), clBlack32);
  EXPECT_EQ(out.Pixel(2, 1), clBlack32);
  // A frame is drawn at the current offset and the offset is advanced afterwards. X is therefore
  // already 1 here, although the picture just checked was drawn at 0.
  EXPECT_EQ(e->X(), 1);
  EXPECT_EQ(e->Y(), 0); // sin 0
  // Step 2: one to the right.
  e->RenderEffectFrame();
  EXPECT_EQ(out.Pixel(1, 2), clBlack32);
  EXPECT_EQ(out.Pixel(2, 2), a);
  EXPECT_EQ(out.Pixel(4, 2), a);
  EXPECT_EQ(e->Y(), 1); // Trunc(sin(pi / 20) x 10)
  // Step 3: two to the right and one down.
  e->RenderEffectFrame();
  // The offset is now (2, 1), so canvas pixel (3, 3) shows tile pixel (1, 2), the left end of the
  // bar.
  EXPECT_EQ(out.Pixel(3, 3), a);
  EXPECT_EQ(out.Pixel(3, 2), clBlack32);
}

TEST(PatternEffect, TilesThatCannotBeDrawnLeaveTheFrameBlack) {
  struct TCase {
    const char *what;
    int32_t w, h;
    const char *text;
  };
  const TCase cases[] = {
      {"one pixel wide", 1, 5, "AAAAA"},
      {"one pixel high", 5, 1, "AAAAA"},
      {"only empty pixels", 2, 2, "XXXX"},
      {"text shorter than the size", 3, 3, "AAAA"},
      {"text longer than the size", 2, 2, "AAAAAAAAA"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.what);
    auto e = makeStepEffect<TStepPattern>(12, 12);
    e->SetParameter(QStringLiteral("Show trail"), false);
    // The sizes are set before the text, so the text is measured against them and is not reshaped
    // into a square of its own. Four letters do not fill 3 x 3, and nine do not fit 2 x 2.
    e->SetParameter(QStringLiteral("Pattern Width"), c.w);
    e->SetParameter(QStringLiteral("Pattern Height"), c.h);
    e->SetParameter(QStringLiteral("Pattern"), QString::fromLatin1(c.text));
    // Several frames are drawn because the offset moves between them, and the canvas has to stay
    // black at each one.
    for (int i = 0; i < 3; ++i) {
      e->RenderEffectFrame();
      EXPECT_TRUE(allBlack(e->RenderBmp()));
    }
  }
}

// A product that wrapped to 0 would equal the length of the empty text and pass as a match. With
// the sizes held to their range the two differ, and the 1 x 1 empty tile is used.
TEST(PatternEffect, ASizeFromAFileThatDoesNotMatchItsTextGivesTheEmptyTile) {
  TSuperFastEffectContainer c(8, 8, nullptr);
  // Sizes beyond the range are held to it; 65,536 x 65,536 would wrap to 0 in 32 bits.
  c.SetParametersAsString(QStringLiteral("S"), QStringLiteral("\"SEffectId=26\",\"SPattern Width=65536\","
                                                              "\"SPattern Height=65536\",\"SPattern=\""));
  auto *e = dynamic_cast<TSuperFastEffectPattern *>(c.Effect());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->PatternImage().Width(), 1);
  EXPECT_EQ(e->PatternImage().Height(), 1);
}

TEST(PatternEffect, TheTimerMovesLeftFiftyStepsThenFiftyOneEachWay) {
  auto e = makeStepEffect<TStepPattern>(10, 10);
  e->SetParameter(QStringLiteral("Direction Y"), int32_t(0));
  e->SetParameter(QStringLiteral("Direction X"), int32_t(3));
  e->SetParameter(QStringLiteral("Direction timer"), int32_t(2));
  std::vector<int> legs;
  // Zero matches neither direction, so the first step always opens a leg and legs.back() is never
  // called on an empty vector.
  int last = 0;
  // The one step beyond the three legs proves that the third one ends: had it run on, its count
  // would be 52.
  for (int step = 0; step < 50 + 51 + 51 + 1; ++step) {
    const int before = e->X();
    e->RenderEffectFrame();
    // The offset may wrap at the tile width of 5, so the difference is taken modulo 5. A move from
    // 4 to 0 gives (-4 + 5) % 5 = 1, a step right, and one from 0 to 4 gives 9 % 5 = 4, a step
    // left.
    const int dir = (e->X() - before + 5) % 5 == 1 ? 1 : -1;
    if (dir != last)
      legs.push_back(0);
    ++legs.back();
    last = dir;
  }
  ASSERT_GE(legs.size(), 3u);
  EXPECT_EQ(legs[0], 50);
  EXPECT_EQ(legs[1], 51);
  EXPECT_EQ(legs[2], 51);
}

TEST(PatternEffect, ATextIsSquareUntilASizeIsSet) {
  auto e = makeStepEffect<TStepPattern>(10, 10);
  const QString sixteen = QStringLiteral("ABCDABCDABCDABCD");
  e->SetParameter(QStringLiteral("Pattern"), sixteen);
  EXPECT_EQ(e->PatternImage().Width(), 4);
  EXPECT_EQ(e->PatternImage().Height(), 4);
  // The side worked out from the text, 4 for sixteen letters, is also written back to the hidden
  // size parameters, so they agree with the tile.
  EXPECT_EQ(e->Parameters().GetIntegerValue(QStringLiteral("Pattern Width")), 4);
  EXPECT_EQ(e->Parameters().GetIntegerValue(QStringLiteral("Pattern Height")), 4);
  // With the width alone changed, the size is 8 x 4 = 32 and the sixteen letters do not fill it;
  // they fit again once the height is 2. Setting the text after that must keep 8 x 2 and not
  // return to the square.
  e->SetParameter(QStringLiteral("Pattern Width"), int32_t(8));
  e->SetParameter(QStringLiteral("Pattern Height"), int32_t(2));
  e->SetParameter(QStringLiteral("Pattern"), sixteen);
  EXPECT_EQ(e->PatternImage().Width(), 8);
  EXPECT_EQ(e->PatternImage().Height(), 2);
  // Letters fill the tile row by row, so pixel (5, 1) is letter 1 * 8 + 5 = 13 counted from 0, a
  // "B".
  EXPECT_EQ(e->PatternImage().Pixel(5, 1), codeColour('B'));
}

// Six letters form no square, so the tile can only come out right if the stored 3 x 2 is used. The
// rows are "AXB" and "XCX", and "X" gives a pixel of 0 with its alpha cleared too.
TEST(PatternEffect, AStoredSlotBuildsItsTileAtItsStoredSize) {
  TSuperFastEffectContainer c(6, 4, nullptr);
  c.SetParametersAsString(QStringLiteral("S"), QStringLiteral("\"SEffectId=26\",\"SPattern Width=3\","
                                                              "\"SPattern Height=2\",\"SPattern=AXBXCX\""));
  auto *e = dynamic_cast<TSuperFastEffectPattern *>(c.Effect());
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(e->PatternImage().Width(), 3);
  ASSERT_EQ(e->PatternImage().Height(), 2);
  EXPECT_EQ(e->PatternImage().Pixel(0, 0), codeColour('A'));
  EXPECT_EQ(e->PatternImage().Pixel(1, 0), 0u); // transparent
  EXPECT_EQ(e->PatternImage().Pixel(2, 1), 0u);
  EXPECT_EQ(e->PatternImage().Pixel(1, 1), codeColour('C'));
}

// ---------------------------------------------------------------------------------------------

class ScreenCaptureEffect : public ::testing::Test {
protected:
  // GoogleTest builds a new fixture for each test, so a repainted screen or a grab count does not
  // carry over to the next.
  TInstalledScreen screen{CoordinateScreen(200, 100)};
  TFakeScreenGrabber &grabber() { return *screen.grabber; }
  // The expected colour of a screen pixel holds its x in red and its y in green. Both fit in a
  // byte because the screen is only 200 x 100.
  static TColor32 at(int x, int y) { return Color32(uint8_t(x), uint8_t(y), 0); }
};

TEST_F(ScreenCaptureEffect, IsEffectEighteenAndRegisteredOnlyWhileItLives) {
  // The count is compared with its starting value, so the test does not depend on it being zero.
  const int before = ScreenCaptureCount();
  {
    TSuperFastEffectContainer c(8, 8, nullptr);
    c.SetEffectId(18);
    ASSERT_NE(dynamic_cast<TSuperFastEffectScreenCapture *>(c.Effect()), nullptr);
    EXPECT_EQ(c.GetDescriptionForUI(), QLatin1String(": Screen capture"));
    EXPECT_EQ(c.Effect()->Parameters().GetParameter(QStringLiteral("Screen area"))->Value, QStringLiteral("0,0,20,20"));
    ExpectParameterTable(*c.Effect(), kScreenCaptureParameters);
    EXPECT_EQ(ScreenCaptureCount(), before + 1);
    // Choosing another effect has to remove the capture from the feed at once, while the container
    // itself lives on.
    c.SetEffectId(1);
    EXPECT_EQ(ScreenCaptureCount(), before);
  }
}

TEST_F(ScreenCaptureEffect, ShowsTheAreaScaledByNearestPixel) {
  struct TCase {
    const char *area;
    int32_t w, h;
    QRect expected; // the area the pixels come from
  };
  // The area text is left, top, right, bottom, with the right and bottom edges outside the area:
  // "10,10,15,15" covers 5 x 5 pixels.
  const TCase cases[] = {
      {"0,0,20,20", 20, 20, QRect(0, 0, 20, 20)},     // the default: the top left 20 x 20
      {"10,10,15,15", 64, 32, QRect(10, 10, 5, 5)},   // 5 x 5 onto 64 x 32: blocks
      {"30,30,10,10", 20, 20, QRect(10, 10, 20, 20)}, // given the wrong way round: normalised
      {"40,5,40,5", 4, 4, QRect(40, 5, 1, 1)},        // empty: one pixel
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.area);
    auto e = makeStepEffect<TStepCapture>(c.w, c.h);
    e->SetParameter(QStringLiteral("Screen area"), QString::fromLatin1(c.area));
    // The parameter keeps the text exactly as given; only the area derived from it is put in order
    // or widened to one pixel.
    EXPECT_EQ(e->Parameters().GetParameter(QStringLiteral("Screen area"))->Value, QLatin1String(c.area));
    EXPECT_EQ(e->CaptureArea(), c.expected);
    // The grab has to come after the area is set and before the frame, since the frame shows only
    // what was last delivered for that area.
    CaptureScreenAreasNow();
    e->RenderEffectFrame();
    TSuperFastImage &out = e->RenderBmp();
    // The source pixel is found by integer division, rounding down. With 5 source columns on 64, x
    // = 12 gives 60 / 64 = 0 and x = 13 gives 65 / 64 = 1, so the first block is 13 pixels wide.
    for (int32_t y = 0; y < c.h; ++y)
      for (int32_t x = 0; x < c.w; ++x)
        ASSERT_EQ(out.Pixel(x, y), at(c.expected.left() + x * c.expected.width() / c.w,
                                     c.expected.top() + y * c.expected.height() / c.h))
            << x << "," << y;
  }
}

TEST_F(ScreenCaptureEffect, WhatLiesOffTheScreenIsBlack) {
  auto e = makeStepEffect<TStepCapture>(10, 10);
  e->SetParameter(QStringLiteral("Screen area"), QStringLiteral("-5,0,5,10"));
  CaptureScreenAreasNow();
  e->RenderEffectFrame();
  // The area starts five columns left of the screen, so canvas columns 0 to 4 have no source and
  // column 5 shows screen column 0.
  EXPECT_EQ(e->RenderBmp().Pixel(4, 3), clBlack32);
  EXPECT_EQ(e->RenderBmp().Pixel(5, 3), at(0, 3));
  // Once in order, this area is 5000 + 2147483648 pixels wide, more than a signed 32-bit integer
  // can hold. It begins at row 5000, far below the screen, so black is the right picture.
  e->SetParameter(QStringLiteral("Screen area"), QStringLiteral("5000,5000,-2147483648,2147483647"));
  CaptureScreenAreasNow();
  e->RenderEffectFrame();
  EXPECT_TRUE(allBlack(e->RenderBmp()));
  e->SetParameter(QStringLiteral("Screen area"), QStringLiteral("5000,5000,5010,5010"));
  CaptureScreenAreasNow();
  e->RenderEffectFrame();
  EXPECT_TRUE(allBlack(e->RenderBmp()));
}

TEST_F(ScreenCaptureEffect, AStepNeverReadsTheScreenAndShowsTheNewestPicture) {
  auto e = makeStepEffect<TStepCapture>(4, 4);
  e->RenderEffectFrame();
  EXPECT_TRUE(allBlack(e->RenderBmp())); // nothing grabbed yet
  EXPECT_EQ(grabber().Grabs, 0);
  CaptureScreenAreasNow();
  grabber().Screen.fill(qRgb(9, 9, 9));
  CaptureScreenAreasNow(); // two pictures before a step: the newer one shows
  EXPECT_EQ(grabber().Grabs, 2);
  // Steps without a new grab repeat the last picture; it is not used up by the first one.
  for (int i = 0; i < 3; ++i) {
    e->RenderEffectFrame();
    EXPECT_EQ(e->RenderBmp().Pixel(3, 3), Color32(9, 9, 9));
  }
  EXPECT_EQ(grabber().Grabs, 2);
}

// The canvas has the size of the default 20 x 20 area, so screen and canvas pixels correspond one
// to one. White, the full brightness, gives the effect colour unchanged, and black stays black.
TEST_F(ScreenCaptureEffect, UseColorsTintsByBrightness) {
  grabber().Screen.fill(Qt::white);
  grabber().Screen.setPixel(1, 0, qRgb(0, 0, 0));
  auto e = makeStepEffect<TStepCapture>(20, 20);
  e->SetParameter(QStringLiteral("Effect color"), QStringLiteral("4278255360")); // opaque green
  e->SetParameter(QStringLiteral("Use colors"), true);
  CaptureScreenAreasNow();
  e->RenderEffectFrame();
  EXPECT_EQ(e->RenderBmp().Pixel(0, 0), Color32(0, 255, 0));
  EXPECT_EQ(e->RenderBmp().Pixel(1, 0), clBlack32);
}

TEST_F(ScreenCaptureEffect, ThePumpRunsOnlyWhileAnEffectExists) {
  TScreenCapturePump pump;
  // The pump reacts to effects coming and going through the event loop, so pending events are
  // processed before each check of Running.
  QCoreApplication::processEvents();
  EXPECT_FALSE(pump.Running());
  {
    TSuperFastEffectContainer c(8, 8, nullptr);
    c.SetEffectId(18);
    QCoreApplication::processEvents();
    EXPECT_TRUE(pump.Running());
    EXPECT_GE(grabber().Grabs, 1); // the first picture at once
  }
  // The effect is gone when the scope ends, but the pump stops only once its events have been
  // handled.
  QCoreApplication::processEvents();
  EXPECT_FALSE(pump.Running());
}

} // namespace
