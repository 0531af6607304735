// The pizza slice, scroll bars and waves: the rays each style draws (counts and angles, the audio
// band from a fake audio view), the turning and its timer, the stripes' movement with the phase
// that drops its remainder, and the zigzag phase and its bands.
#include "CatalogueParameterTables.h"
#include "CatalogueTestUtil.h"
#include "EffectTestUtil.h"

#include "ledfx/effects/SuperFastEffectChars.h"
#include "ledfx/effects/SuperFastEffectOpenClose.h"
#include "ledfx/effects/SuperFastEffectPizzaSlice.h"
#include "ledfx/effects/SuperFastEffectScrollBar.h"
#include "ledfx/effects/SuperFastEffectText.h"
#include "ledfx/effects/SuperFastEffectVertices.h"
#include "ledfx/effects/SuperFastEffectWave.h"
#include "ledfx/effects/SuperFastEffectYoYo.h"

#include <cmath>
#include <vector>

namespace {

using TPizza = TStepped<TSuperFastEffectPizzaSlice>;
using TBars = TStepped<TSuperFastEffectScrollBar>;
using TWave = TStepped<TSuperFastEffectWave>;

bool Has(const TSuperFastEffect &e, const char *name) { return e.Parameters().GetParameter(QLatin1String(name)); }

TEST(SuperFastEffectLastBatch, ParameterTablesAndFlags) {
  TSeededRandom seeded;
  auto pizza = MakeEffect<TSuperFastEffectPizzaSlice>(16, 16);
  ExpectParameterTable(*pizza, kPizzaSliceParameters);
  EXPECT_FALSE(Has(*pizza, "Show trail"));
  EXPECT_TRUE(Has(*pizza, "Color source"));
  auto bars = MakeEffect<TSuperFastEffectScrollBar>(16, 16);
  ExpectParameterTable(*bars, kScrollBarParameters);
  EXPECT_FALSE(Has(*bars, "Show trail"));
  EXPECT_FALSE(Has(*bars, "Color source"));
  EXPECT_FALSE(Has(*bars, "Effect color"));
  EXPECT_EQ(bars->Colors()[0], Color32(0, 255, 0));
  EXPECT_EQ(bars->Colors()[1], Color32(128, 0, 128));
  EXPECT_EQ(bars->Colors()[5], Color32(255, 255, 255));
  auto wave = MakeEffect<TSuperFastEffectWave>(16, 16);
  ExpectParameterTable(*wave, kWaveParameters);
  EXPECT_TRUE(Has(*wave, "Show trail"));
  EXPECT_TRUE(Has(*wave, "Color source"));
  auto open = MakeEffect<TSuperFastEffectOpenClose>(16, 16);
  ExpectParameterTable(*open, kOpenCloseParameters);
  EXPECT_TRUE(Has(*open, "Show trail"));
  auto chars = MakeEffect<TSuperFastEffectChars>(16, 16);
  ExpectParameterTable(*chars, kCharsParameters);
  EXPECT_FALSE(Has(*chars, "Show trail"));
  EXPECT_TRUE(Has(*chars, "Color source"));
  // The font row: this computer's families, "Tahoma" or the first by default, and the hidden
  // family name right after it.
  const TSuperFastEffectParameter *font = chars->Parameters().GetParameter(QStringLiteral("Text font"));
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->ValueRange, ScreenFontNamesCommaText());
  EXPECT_EQ(font->GetIntegerValue(), DefaultScreenFontIndex());
  const TSuperFastEffectParameter *name = chars->Parameters().GetParameter(QStringLiteral("Text font name"));
  ASSERT_NE(name, nullptr);
  EXPECT_FALSE(name->VisibleOnEditor);
  auto yoyo = MakeEffect<TSuperFastEffectYoYo>(16, 16);
  ExpectParameterTable(*yoyo, kYoYoParameters);
  EXPECT_FALSE(Has(*yoyo, "Show trail"));
  auto vertices = MakeEffect<TSuperFastEffectVertices>(16, 16);
  ExpectParameterTable(*vertices, kVerticesParameters);
  ASSERT_TRUE(Has(*vertices, "Show trail"));
  EXPECT_EQ(vertices->Parameters().GetParameter(QStringLiteral("Show trail"))->Value, QStringLiteral("false"));
  EXPECT_FALSE(vertices->ShowTrail());
  EXPECT_NE(vertices->ColorModeIndex(), csRandomElements);
  EXPECT_EQ(vertices->Count(), 1);
}

// ----------------------------------------------------------------------------------------------
// Pizza slice

TEST(SuperFastEffectPizzaSlice, RaysOfEachStyle) {
  TInstalledAudio audio;
  const struct {
    const char *what;
    int32_t style, precision, lineWidth, level;
    double angle;
    int32_t rays;
    double first, last;
  } cases[] = {
      {"sine, precision 1", 0, 1, 5, 0, 0, 181, 0, 360},
      {"sine, precision 12", 0, 12, 5, 0, 0, 2161, 0, 360},
      {"adjust size, width 5 at 10.0", 1, 1, 5, 0, 10.0, 21, 10, 15},
      {"adjust size, width 5 at 10.7", 1, 1, 5, 0, 10.7, 21, 10, 15},
      {"adjust size, width 180", 1, 1, 180, 0, 0, 721, 0, 180},
      {"audio, level 40 at 100", 2, 1, 5, 40, 100, 161, 20, 60},
      {"audio, silent band", 2, 1, 5, 0, 100, 1, 100, 100},
      {"audio, full band", 2, 1, 5, 255, 300, 1021, -210, 45},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    auto e = MakeEffect<TPizza>(20, 20);
    e->SetParameter(QStringLiteral("Style"), c.style);
    e->SetParameter(QStringLiteral("Precision"), c.precision);
    e->SetParameter(QStringLiteral("Line width"), c.lineWidth);
    e->SetParameter(QStringLiteral("Tonwell frequency"), int32_t(7));
    audio.view.Audio.Frequencies.fill(3);
    audio.view.Audio.Frequencies[7] = uint8_t(c.level);
    e->SetAngle(c.angle);
    e->RenderEffectFrame();
    EXPECT_EQ(e->LastRayCount(), c.rays);
    EXPECT_DOUBLE_EQ(e->LastFirstRay(), c.first);
    EXPECT_DOUBLE_EQ(e->LastLastRay(), c.last);
  }
}

TEST(SuperFastEffectPizzaSlice, ARayAtNoDegreesPointsDownAndTheBandIsClamped) {
  TInstalledAudio audio;
  auto e = MakeEffect<TPizza>(21, 21);
  e->SetParameter(QStringLiteral("Style"), int32_t(1));
  e->SetParameter(QStringLiteral("Line width"), int32_t(1));
  e->SetAngle(0);
  e->RenderEffectFrame();
  const TSuperFastImage &b = e->RenderBmp();
  EXPECT_EQ(b.Pixel(10, 10), Color32(255, 0, 0));
  EXPECT_GT(LitPixels(b, 0, 11, 21, 21), 9);
  EXPECT_EQ(LitPixels(b, 0, 0, 21, 10), 0);
  // The band follows the audio view's entry, kept to the sixteen bands.
  e->SetTonwellFrequency(99);
  EXPECT_EQ(e->TonwellFrequency(), 15);
  e->SetTonwellFrequency(-3);
  EXPECT_EQ(e->TonwellFrequency(), 0);
}

TEST(SuperFastEffectPizzaSlice, TurningAndTheDirectionTimer) {
  auto e = MakeEffect<TPizza>(20, 20);
  e->SetParameter(QStringLiteral("Count"), int32_t(15));
  e->SetParameter(QStringLiteral("Direction"), int32_t(1)); // counter-clockwise: the angle grows
  e->RenderEffectFrame();
  EXPECT_DOUBLE_EQ(e->Angle(), 1.0);
  e->SetParameter(QStringLiteral("Step"), int32_t(51));
  e->RenderEffectFrame();
  EXPECT_DOUBLE_EQ(e->Angle(), 3.0);
  // Clockwise from 1.0 by 2.0 wraps below 0.
  e->SetParameter(QStringLiteral("Direction"), int32_t(0));
  e->SetAngle(1.0);
  e->RenderEffectFrame();
  EXPECT_DOUBLE_EQ(e->Angle(), 359.0);

  // "Timer" with "Direction timer" 2 reverses every 51 steps.
  auto t = MakeEffect<TPizza>(20, 20);
  t->SetParameter(QStringLiteral("Direction"), int32_t(2));
  std::vector<int> flips;
  bool last = t->Forward();
  for (int step = 1; step <= 160; ++step) {
    t->RenderEffectFrame();
    if (t->Forward() != last)
      flips.push_back(step);
    last = t->Forward();
  }
  EXPECT_EQ(flips, (std::vector<int>{51, 102, 153}));
  // The timer counts in the other modes too: switching to "Timer" after 60 steps reverses at once.
  auto u = MakeEffect<TPizza>(20, 20);
  for (int step = 0; step < 60; ++step)
    u->RenderEffectFrame();
  const bool before = u->Forward();
  u->SetParameter(QStringLiteral("Direction"), int32_t(2));
  u->RenderEffectFrame();
  EXPECT_NE(u->Forward(), before);
  EXPECT_EQ(u->Timer(), 0);
}

// ----------------------------------------------------------------------------------------------
// Scroll bars

// The left edge of the first stripe boundary from the left in the middle row.
int Boundary(const TSuperFastImage &b) {
  const int y = b.Height() / 2;
  for (int x = 1; x < b.Width(); ++x)
    if (b.Pixel(x, y) != b.Pixel(x - 1, y))
      return x;
  return -1;
}

TEST(SuperFastEffectScrollBar, StripesMoveByTheStepAndDropTheRemainder) {
  const struct {
    int32_t step;
    std::vector<int> moves;
  } cases[] = {
      {1, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      // From phase 3: 6, 9, then 0 with the next colour (1 pixel), 3, 6, 9, 0.
      {3, {3, 3, 1, 3, 3, 3, 1, 3}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.step);
    auto e = MakeEffect<TBars>(40, 4);
    e->SetParameter(QStringLiteral("Step"), c.step);
    e->RenderEffectFrame();
    int at = Boundary(e->RenderBmp());
    std::vector<int> moves;
    for (size_t i = 0; i < c.moves.size(); ++i) {
      e->RenderEffectFrame();
      const int next = Boundary(e->RenderBmp());
      moves.push_back(((next - at) % 10 + 10) % 10);
      at = next;
    }
    EXPECT_EQ(moves, c.moves);
    // Stripes of 10 in the two default colours.
    const TSuperFastImage &b = e->RenderBmp();
    for (int x = 0; x < 40; ++x)
      EXPECT_TRUE(b.Pixel(x, 0) == Color32(0, 255, 0) || b.Pixel(x, 0) == Color32(128, 0, 128)) << x;
    EXPECT_EQ(b.Pixel(at, 0), b.Pixel(at + 9, 0));
    EXPECT_NE(b.Pixel(at, 0), b.Pixel(at + 10, 0));
  }
}

TEST(SuperFastEffectScrollBar, DirectionsAndALoweredColourCount) {
  // Each direction paints the whole canvas in stripes across its movement.
  for (int32_t d = 0; d < 4; ++d) {
    auto e = MakeEffect<TBars>(12, 12);
    e->SetParameter(QStringLiteral("Direction"), d);
    e->SetParameter(QStringLiteral("Line width"), int32_t(3));
    e->RenderEffectFrame();
    const TSuperFastImage &b = e->RenderBmp();
    EXPECT_EQ(LitPixels(b), 144) << d;
    const bool columns = d < 2;
    EXPECT_EQ(b.Pixel(4, 1) == b.Pixel(columns ? 4 : 9, columns ? 9 : 1), true) << d;
  }
  // Six colours, the index moved to 3; two colours then keep index 3 until it moves on, and it
  // wraps within the new count.
  auto e = MakeEffect<TBars>(12, 4);
  e->SetParameter(QStringLiteral("Color count"), int32_t(6));
  e->SetParameter(QStringLiteral("Line width"), int32_t(2));
  for (int i = 0; i < 6; ++i)
    e->RenderEffectFrame();
  ASSERT_EQ(e->CurrentColorIndex(), 3);
  e->SetParameter(QStringLiteral("Color count"), int32_t(2));
  e->RenderEffectFrame();
  EXPECT_EQ(e->CurrentColorIndex(), 3);
  e->RenderEffectFrame();
  EXPECT_EQ(e->CurrentColorIndex(), 0);
}

// ----------------------------------------------------------------------------------------------
// Waves

TEST(SuperFastEffectWave, PhaseBandsAndBandsOfNoSize) {
  auto e = MakeEffect<TWave>(30, 20);
  e->SetParameter(QStringLiteral("Show trail"), false);
  std::vector<int32_t> phases;
  for (int i = 0; i < 40; ++i) {
    e->RenderEffectFrame();
    phases.push_back(e->CurrentPosition());
  }
  std::vector<int32_t> want;
  for (int i = 0; i < 40; ++i)
    want.push_back((i + 1) % 20);
  EXPECT_EQ(phases, want);
  EXPECT_GT(LitPixels(e->RenderBmp(), 0, 0, 30, 10), 0);
  EXPECT_GT(LitPixels(e->RenderBmp(), 0, 10, 30, 20), 0);

  // Rows (or columns) fewer than the sections: nothing is drawn and the step ends.
  for (int32_t d = 0; d < 2; ++d) {
    auto small = MakeEffect<TWave>(d == 0 ? 30 : 3, d == 0 ? 3 : 30);
    small->SetParameter(QStringLiteral("Direction"), d);
    small->SetParameter(QStringLiteral("Sections"), int32_t(5));
    small->RenderEffectFrame();
    EXPECT_EQ(LitPixels(small->RenderBmp()), 0) << d;
    EXPECT_EQ(small->CurrentPosition(), 0) << d;
  }
}

TEST(SuperFastEffectWave, StrokesAreLineWidthPlusOneWideAndBandsRunOpposite) {
  // With line width 1 every stroke is two pixels wide: inside the canvas no row of a band holds a
  // lone lit pixel.
  auto one = MakeEffect<TWave>(40, 20);
  one->SetParameter(QStringLiteral("Show trail"), false);
  one->SetParameter(QStringLiteral("Line width"), int32_t(1));
  one->RenderEffectFrame();
  const TSuperFastImage &b = one->RenderBmp();
  int runs = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 1; x < 39; ++x) {
      const auto lit = [&](int at) { return (b.Pixel(at, y) & 0xFFFFFF) != 0; };
      if (lit(x) && !lit(x - 1)) {
        int end = x;
        while (end < 40 && lit(end))
          ++end;
        if (end < 40) {
          EXPECT_GE(end - x, 2) << x << "," << y;
          ++runs;
        }
      }
    }
  EXPECT_GT(runs, 20);
  // Vertical: the bands are columns.
  auto v = MakeEffect<TWave>(20, 30);
  v->SetParameter(QStringLiteral("Show trail"), false);
  v->SetParameter(QStringLiteral("Direction"), int32_t(1));
  v->RenderEffectFrame();
  EXPECT_GT(LitPixels(v->RenderBmp(), 0, 0, 10, 30), 0);
  EXPECT_GT(LitPixels(v->RenderBmp(), 10, 0, 20, 30), 0);
  // Neighbouring bands move in opposite directions: one step on, the second band's picture is
  // the old one shifted one way, the first band's shifted the other way.
  auto h = MakeEffect<TWave>(60, 20);
  h->SetParameter(QStringLiteral("Show trail"), false);
  h->RenderEffectFrame();
  TSuperFastImage before(60, 20);
  before.Assign(h->RenderBmp());
  h->RenderEffectFrame();
  const auto shifted = [&](int y0, int y1, int dx) {
    for (int y = y0; y < y1; ++y)
      for (int x = 25; x < 35; ++x)
        if ((h->RenderBmp().Pixel(x, y) != 0xFF000000u) != (before.Pixel(x - dx, y) != 0xFF000000u))
          return false;
    return true;
  };
  EXPECT_TRUE(shifted(1, 9, -1));
  EXPECT_TRUE(shifted(11, 19, 1));
}

} // namespace
