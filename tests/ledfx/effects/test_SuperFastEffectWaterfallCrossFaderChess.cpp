// The waterfall, the crossfader and the chessboard: streak movement and rebirth, bar phases and
// their folding, segment lengths, and the chessboard's pace and colours.
#include "CatalogueParameterTables.h"
#include "CatalogueTestUtil.h"

#include "ledfx/effects/SuperFastEffectChess.h"
#include "ledfx/effects/SuperFastEffectCrossFader.h"
#include "ledfx/effects/SuperFastEffectWaterfall.h"

#include <set>

namespace {

using TWaterfall = TStepped<TSuperFastEffectWaterfall>;
using TCrossFader = TStepped<TSuperFastEffectCrossFader>;
using TChess = TStepped<TSuperFastEffectChess>;

TEST(SuperFastEffectWaterfallCrossFaderChess, ParametersAndFlags) {
  auto water = MakeEffect<TSuperFastEffectWaterfall>(16, 16);
  ExpectParameterTable(*water, kWaterfallParameters);
  EXPECT_TRUE(water->Parameters().GetParameter(QStringLiteral("Show trail")));
  EXPECT_EQ(water->Parameters().GetParameter(QStringLiteral("Effect color"))->Value,
            QString::number(ColorToRgb(RGBColor(128, 128, 255))));
  EXPECT_EQ(water->ColorModeIndex(), csEffectColor);
  auto cross = MakeEffect<TSuperFastEffectCrossFader>(16, 16);
  ExpectParameterTable(*cross, kCrossFaderParameters);
  EXPECT_TRUE(cross->Parameters().GetParameter(QStringLiteral("Show trail")));
  EXPECT_EQ(cross->ColorModeIndex(), csRandomElements);
  auto chess = MakeEffect<TSuperFastEffectChess>(16, 16);
  ExpectParameterTable(*chess, kChessParameters);
  EXPECT_FALSE(chess->Parameters().GetParameter(QStringLiteral("Show trail")));
  EXPECT_EQ(chess->ColorModeIndex(), csRandomElements);
}

TEST(SuperFastEffectWaterfallCrossFaderChess, StreaksMoveAndAreReborn) {
  TSeededRandom seeded;
  auto water = MakeEffect<TWaterfall>(20, 10);
  water->SetParameter(QStringLiteral("Show trail"), false);
  ASSERT_EQ(water->WaterFalls().size(), 20u);
  for (const QPoint &p : water->WaterFalls()) {
    EXPECT_TRUE(p.x() >= 0 && p.x() < 20);
    EXPECT_TRUE(p.y() > -10 && p.y() <= 0); // first placed above the canvas
  }
  int reborn = 0;
  for (int step = 0; step < 60; ++step) {
    const std::vector<QPoint> before = water->WaterFalls();
    water->RenderEffectFrame();
    for (size_t i = 0; i < before.size(); ++i) {
      const QPoint now = water->WaterFalls()[i];
      if (before[i].y() + 1 - 3 > 10) {
        // Its top has passed the bottom edge: reborn near the top edge, not above it.
        EXPECT_TRUE(now.y() >= 0 && now.y() < 10);
        ++reborn;
      } else {
        EXPECT_EQ(now, before[i] + QPoint(0, 1)); // one pixel down per step
      }
    }
  }
  EXPECT_GT(reborn, 0);
  // A streak is two pixels wide and "Size" long, ending above its head.
  water->SetParameter(QStringLiteral("Count"), int32_t(1));
  water->RenderEffectFrame();
  const QPoint head = water->WaterFalls()[0];
  int want = 0;
  for (int y = head.y() - 3; y < head.y(); ++y)
    for (int x = head.x(); x < head.x() + 2; ++x)
      want += x >= 0 && x < 20 && y >= 0 && y < 10;
  EXPECT_EQ(LitPixels(water->RenderBmp()), want);
}

TEST(SuperFastEffectWaterfallCrossFaderChess, MoreStreaksKeepTheOldOnesAndDirectionsPlaceAfresh) {
  TSeededRandom seeded;
  auto water = MakeEffect<TWaterfall>(20, 10);
  for (int i = 0; i < 5; ++i)
    water->RenderEffectFrame();
  const std::vector<QPoint> twenty = water->WaterFalls();
  water->SetParameter(QStringLiteral("Count"), int32_t(25));
  ASSERT_EQ(water->WaterFalls().size(), 25u);
  EXPECT_TRUE(std::equal(twenty.begin(), twenty.end(), water->WaterFalls().begin()));
  // Each direction places its streaks where they enter.
  const struct {
    int32_t direction;
    QRect area; // where new streaks are placed
  } cases[] = {
      {1, QRect(0, 0, 20, 20)}, {2, QRect(-19, 0, 20, 10)}, {3, QRect(0, 0, 40, 10)}, {0, QRect(0, -9, 20, 10)}};
  for (const auto &c : cases) {
    water->SetParameter(QStringLiteral("Direction"), c.direction);
    for (const QPoint &p : water->WaterFalls())
      EXPECT_TRUE(c.area.contains(p)) << c.direction << " " << p.x() << "," << p.y();
  }
}

TEST(SuperFastEffectWaterfallCrossFaderChess, CrossfaderPhasesAndSegments) {
  TSeededRandom seeded;
  auto cross = MakeEffect<TCrossFader>(10, 20);
  cross->SetParameter(QStringLiteral("Show trail"), false);
  ASSERT_EQ(cross->BarCount(), 6);
  ASSERT_EQ(cross->Bars().size(), 6u);
  // "Increase" 0: even bars start at the top moving down the bar, odd ones at the far end.
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(cross->Bars()[i].MovingUp, i % 2 == 0) << i;
    EXPECT_EQ(cross->Bars()[i].CurrentValue, i % 2 == 0 ? 0 : 20 - 1) << i;
  }
  // Segments are "Step" + 1 long, across the bar's two pixels.
  for (const int32_t step : {1, 2, 3}) {
    cross->SetParameter(QStringLiteral("Step"), step);
    cross->RenderEffectFrame();
    EXPECT_EQ(LitPixels(cross->RenderBmp(), 0, 0, 1, 20), step + 1) << step;
    EXPECT_EQ(LitPixels(cross->RenderBmp(), 1, 0, 2, 20), step + 1) << step;
  }
  // The segments run the whole travel and turn: moving up stops at L - Step - 1.
  cross->SetParameter(QStringLiteral("Step"), int32_t(1));
  int turns = 0;
  bool up = cross->Bars()[0].MovingUp;
  for (int i = 0; i < 100; ++i) {
    cross->RenderEffectFrame();
    const TRecCrossFaderData &bar = cross->Bars()[0];
    ASSERT_GE(bar.CurrentValue, 0);
    ASSERT_LE(bar.CurrentValue, 18);
    turns += bar.MovingUp != up;
    up = bar.MovingUp;
  }
  EXPECT_GE(turns, 4);
}

TEST(SuperFastEffectWaterfallCrossFaderChess, CrossfaderStartFoldingAlwaysEnds) {
  const struct {
    int32_t i, travel, step, increase, want;
  } cases[] = {
      {0, 10, 1, 3, 3},             // within the travel
      {0, 10, 1, 17, 3},            // folded once: reflected
      {0, 10, 1, 25, 5},            // folded twice: not reflected
      {0, 10, 1, 20, 0},            // exactly twice the travel: once, reflected (20 -> 10 -> 0)
      {1, 10, 1, 7, 5},             // odd bar below 0: folded once, reflected
      {1, 10, 1, 1, 7},             // odd bar within: far end minus step and phase
      {0, 0, 1, 5, 5},              // no travel (a canvas of height 0 would have looped for ever)
      {1, 0, 1, 5, -11},
      {0, 7, 1, 1000000000, 6},     // a huge phase: one division, not a billion subtractions
      {1, 7, 3, 1000000000, 6},
  };
  for (const auto &c : cases)
    EXPECT_EQ(TSuperFastEffectCrossFader::StartPosition(c.i, c.travel, c.step, c.increase), c.want)
        << c.i << " " << c.travel << " " << c.increase;
}

TEST(SuperFastEffectWaterfallCrossFaderChess, CrossfaderRandomChangesSpeedOnlyAtTurns) {
  TSeededRandom seeded;
  auto cross = MakeEffect<TCrossFader>(6, 30);
  cross->SetParameter(QStringLiteral("Random"), true);
  for (int i = 0; i < 200; ++i) {
    const std::vector<TRecCrossFaderData> before = cross->Bars();
    cross->RenderEffectFrame();
    for (size_t b = 0; b < before.size(); ++b) {
      const TRecCrossFaderData &now = cross->Bars()[b];
      ASSERT_TRUE(now.Step >= 1 && now.Step <= 3);
      if (now.MovingUp == before[b].MovingUp) {
        ASSERT_EQ(now.Step, before[b].Step) << i;
      }
    }
  }
}

TEST(SuperFastEffectWaterfallCrossFaderChess, ChessboardPaceAndColours) {
  TSeededRandom seeded;
  auto chess = MakeEffect<TChess>(8, 8);
  // Change time 20: the first step swaps (any parameter set swaps at the next step), then every
  // Twenty-one steps, each time with a new first colour (random by default).
  std::vector<int> swaps;
  std::vector<TColor32> colours;
  bool invert = chess->Invert();
  for (int step = 1; step <= 70; ++step) {
    chess->RenderEffectFrame();
    if (chess->Invert() != invert) {
      swaps.push_back(step);
      colours.push_back(chess->Color1());
      invert = chess->Invert();
    }
  }
  EXPECT_EQ(swaps, (std::vector<int>{1, 22, 43, 64}));
  // (Seven solid colours: two swaps in a row may draw the same one, four rarely all do.)
  EXPECT_GT(std::set<TColor32>(colours.begin(), colours.end()).size(), 1u);
  // Cells of size 2 alternate; the top-left cell is the first colour after an odd number of swaps.
  const TColor32 c1 = chess->Color1();
  const TSuperFastImage &bmp = chess->RenderBmp();
  const TColor32 topLeft = bmp.Pixel(0, 0);
  EXPECT_TRUE(topLeft == c1 || topLeft == clBlack32);
  EXPECT_EQ(bmp.Pixel(1, 1), topLeft);
  EXPECT_NE(bmp.Pixel(2, 0), topLeft);
  EXPECT_NE(bmp.Pixel(0, 2), topLeft);
  EXPECT_EQ(bmp.Pixel(2, 2), topLeft);
  // Setting a parameter swaps at the next step.
  chess->SetParameter(QStringLiteral("Size"), int32_t(3));
  chess->RenderEffectFrame();
  EXPECT_NE(chess->Invert(), invert);
  // "Color 2" equal to the first colour: the whole board is one colour.
  chess->SetParameter(QStringLiteral("Color source"), int32_t(0)); // the effect colour, red
  chess->SetParameter(QStringLiteral("Color 2"), QStringLiteral("255,0,0"));
  chess->RenderEffectFrame();
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      ASSERT_EQ(bmp.Pixel(x, y), Color32(255, 0, 0));
}

} // namespace
