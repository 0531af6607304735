// Arrow, sine, accumulate and spiral: parameters, speeds handed out in turn, start lines, the
// clamped curve, bars piling up and peeling off, the spiral's timer and wandering centre.
#include "CatalogueParameterTables.h"
#include "CatalogueTestUtil.h"

#include "ledfx/effects/SuperFastEffectAccumulate.h"
#include "ledfx/effects/SuperFastEffectArrow.h"
#include "ledfx/effects/SuperFastEffectSine.h"
#include "ledfx/effects/SuperFastEffectSpiral.h"
#include "platform/Rtl.h"

#include <cmath>
#include <numbers>

namespace {

using TArrow = TStepped<TSuperFastEffectArrow>;
using TSine = TStepped<TSuperFastEffectSine>;
using TAccumulate = TStepped<TSuperFastEffectAccumulate>;
using TSpiral = TStepped<TSuperFastEffectSpiral>;

TEST(SuperFastEffectArrowSineAccumulateSpiral, ParametersAndFlags) {
  TSeededRandom seeded;
  auto arrow = MakeEffect<TSuperFastEffectArrow>(16, 16);
  ExpectParameterTable(*arrow, kArrowParameters);
  EXPECT_FALSE(arrow->Parameters().GetParameter(QStringLiteral("Show trail")));
  EXPECT_EQ(arrow->Parameters().GetParameter(QStringLiteral("Effect color"))->Value, QStringLiteral("4294967295")); // white
  EXPECT_EQ(arrow->ColorModeIndex(), csEffectColor);
  auto sine = MakeEffect<TSuperFastEffectSine>(16, 16);
  ExpectParameterTable(*sine, kSineParameters);
  EXPECT_TRUE(sine->Parameters().GetParameter(QStringLiteral("Show trail")));
  EXPECT_EQ(sine->ColorModeIndex(), csEffectColor);
  auto accumulate = MakeEffect<TSuperFastEffectAccumulate>(16, 16);
  ExpectParameterTable(*accumulate, kAccumulateParameters);
  EXPECT_TRUE(accumulate->Parameters().GetParameter(QStringLiteral("Show trail")));
  EXPECT_EQ(accumulate->ColorModeIndex(), csEffectColor);
  auto spiral = MakeEffect<TSuperFastEffectSpiral>(16, 16);
  ExpectParameterTable(*spiral, kSpiralParameters);
  EXPECT_EQ(spiral->ColorModeIndex(), csRandomElements);
  EXPECT_EQ(spiral->LineCount(), 6);
  EXPECT_EQ(spiral->PointCount(), 20);
  EXPECT_EQ(spiral->Spiral().size(), 120u);
}

TEST(SuperFastEffectArrow, SpeedsComeInTurnAndArrowsStartOnTheirLine) {
  TSeededRandom seeded;
  auto a = Untrailed<TArrow>(40, 30);
  a->SetParameter(QStringLiteral("Count"), int32_t(4));
  a->SetParameter(QStringLiteral("Center offset"), int32_t(0));
  a->RenderEffectFrame();
  ASSERT_EQ(a->Arrows().size(), 4u);
  const int32_t speeds[] = {1, 2, 3, 1};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(a->Arrows()[i].Step, speeds[i]) << i;
    EXPECT_EQ(a->Arrows()[i].Position, QPoint(20, -1)) << i;
  }
  // Later steps move them along; a new count re-creates every arrow at its start line.
  for (int i = 0; i < 5; ++i)
    a->RenderEffectFrame();
  EXPECT_EQ(a->Arrows()[1].Position, QPoint(20, -1 + 5 * 2));
  a->SetParameter(QStringLiteral("Count"), int32_t(3));
  a->RenderEffectFrame();
  for (const TRecArrowData &arrow : a->Arrows())
    EXPECT_EQ(arrow.Position, QPoint(20, -1));
  // A new direction empties them: the next step creates them anew, across the canvas.
  a->SetParameter(QStringLiteral("Direction"), int32_t(3));
  EXPECT_TRUE(a->Arrows().empty());
  a->RenderEffectFrame();
  ASSERT_EQ(a->Arrows().size(), 3u);
  for (const TRecArrowData &arrow : a->Arrows())
    EXPECT_EQ(arrow.Position, QPoint(41, 15));
}

TEST(SuperFastEffectArrow, LineWidthsAndOffsetsStayInTheirRanges) {
  TSeededRandom seeded;
  const struct {
    int32_t lineWidth, minWidth, maxWidth;
  } cases[] = {{2, 2, 2}, {3, 2, 2}, {10, 2, 9}, {25, 2, 24}};
  for (const auto &c : cases) {
    auto a = Untrailed<TArrow>(40, 30);
    a->SetParameter(QStringLiteral("Count"), int32_t(100));
    a->SetParameter(QStringLiteral("Line width"), c.lineWidth);
    a->SetParameter(QStringLiteral("Direction"), int32_t(2));
    a->RenderEffectFrame();
    for (const TRecArrowData &arrow : a->Arrows()) {
      EXPECT_GE(arrow.Width, c.minWidth) << c.lineWidth;
      EXPECT_LE(arrow.Width, c.maxWidth) << c.lineWidth;
      EXPECT_EQ(arrow.Position.x(), -1);
      EXPECT_GE(arrow.Position.y(), 15 - 5);
      EXPECT_LT(arrow.Position.y(), 15 + 5);
      // The colour is the effect colour (white) at a random brightness.
      EXPECT_EQ(RedComponent(arrow.Color), GreenComponent(arrow.Color));
      EXPECT_EQ(RedComponent(arrow.Color), BlueComponent(arrow.Color));
    }
  }
  // The arrows fly and are replaced once they are more than "Angle" beyond the far edge.
  auto a = Untrailed<TArrow>(40, 30);
  for (int i = 0; i < 200; ++i) {
    a->RenderEffectFrame();
    for (const TRecArrowData &arrow : a->Arrows())
      ASSERT_LE(arrow.Position.y(), 30 + 20 + 3);
  }
}

TEST(SuperFastEffectSine, TheCurveIsClampedToTheCanvasAndTheLinesJoinIt) {
  TSeededRandom seeded;
  auto s = Untrailed<TSine>(40, 10);
  s->SetParameter(QStringLiteral("Color source"), int32_t(0));
  s->SetParameter(QStringLiteral("Step"), int32_t(15)); // one radian per pixel and per step
  s->RenderEffectFrame();
  // b = 5, c = 6: the peaks at 11 and -1 are held on rows 9 and 0.
  bool top = false, bottom = false;
  for (int32_t x = 0; x < 40; ++x) {
    const int32_t y = std::clamp(5 + int32_t(Trunc(std::sin(double(x)) * 6)), 0, 9);
    EXPECT_NE(s->RenderBmp().Pixel(x, y), clBlack32) << x;
    top |= y == 0;
    bottom |= y == 9;
  }
  EXPECT_TRUE(top);
  EXPECT_TRUE(bottom);
  EXPECT_DOUBLE_EQ(s->Angle(), 1.0);
  // Every direction draws inside the canvas, a connected curve of at least one pixel per column
  // (row).
  for (int32_t direction = 0; direction < 4; ++direction) {
    auto d = Untrailed<TSine>(24, 16);
    d->SetParameter(QStringLiteral("Direction"), direction);
    d->SetParameter(QStringLiteral("Amplitude"), int32_t(50));
    d->RenderEffectFrame();
    const bool horizontal = direction < 2;
    for (int32_t i = 0; i < (horizontal ? 24 : 16); ++i) {
      const int lit = horizontal ? LitPixels(d->RenderBmp(), i, 0, i + 1, 16) : LitPixels(d->RenderBmp(), 0, i, 24, i + 1);
      EXPECT_GE(lit, 1) << direction << " " << i;
    }
  }
}

TEST(SuperFastEffectAccumulate, BarsPileUpThenPeelOff) {
  TSeededRandom seeded;
  auto a = Untrailed<TAccumulate>(10, 4);
  // Line width 2 on 10 columns: the first bar takes 5 steps to arrive.
  for (int i = 0; i < 4; ++i)
    a->RenderEffectFrame();
  EXPECT_EQ(a->PosStop(), 10);
  a->RenderEffectFrame();
  EXPECT_EQ(a->PosStop(), 8);
  EXPECT_EQ(a->PosCurrent(), 0);
  // Later bars have shorter ways: 4, 3, 2, 1 and 1 more steps until the block is full.
  const int32_t stops[] = {6, 4, 2, 0, -2};
  const int32_t ways[] = {4, 3, 2, 1, 1};
  for (size_t k = 0; k < 5; ++k) {
    for (int i = 0; i < ways[k]; ++i) {
      EXPECT_TRUE(a->Filling());
      a->RenderEffectFrame();
    }
    if (k < 4) {
      EXPECT_EQ(a->PosStop(), stops[k]) << k;
    }
  }
  EXPECT_FALSE(a->Filling());
  EXPECT_EQ(a->PosStop(), 10);
  // Peeling: the block shrinks from the right two columns at a time, until the canvas is empty
  // and filling starts again.
  a->RenderEffectFrame();
  EXPECT_EQ(LitPixels(a->RenderBmp(), 0, 0, 10, 1), 10);
  for (int i = 0; i < 60 && !a->Filling(); ++i) {
    const int32_t stop = a->PosStop();
    a->RenderEffectFrame();
    if (!a->Filling()) {
      EXPECT_TRUE(stop - a->PosStop() == 0 || stop - a->PosStop() == 2) << stop << " " << a->PosStop();
    }
  }
  EXPECT_TRUE(a->Filling());
}

TEST(SuperFastEffectAccumulate, BarWidthsStopAtEndAndDirection) {
  TSeededRandom seeded;
  const struct {
    int32_t lineWidth, columns;
  } widths[] = {{1, 1}, {2, 2}, {3, 2}, {20, 20}};
  for (const auto &c : widths) {
    auto a = Untrailed<TAccumulate>(60, 2);
    a->SetParameter(QStringLiteral("Line width"), c.lineWidth);
    a->RenderEffectFrame();
    a->RenderEffectFrame(); // the second bar position lies wholly on the canvas
    EXPECT_EQ(LitPixels(a->RenderBmp(), 0, 0, 60, 1), c.columns) << c.lineWidth;
  }
  // "Stop at end": the canvas fills and stays full; a bar keeps appearing at the start.
  auto a = Untrailed<TAccumulate>(10, 3);
  a->SetParameter(QStringLiteral("Stop at end"), true);
  for (int i = 0; i < 200; ++i) {
    a->RenderEffectFrame();
    ASSERT_TRUE(a->Filling());
  }
  EXPECT_EQ(LitPixels(a->RenderBmp()), 30);
  EXPECT_GE(a->PosStop(), -2); // the edge stays just beyond the canvas however long it holds
  // Turned off while full, the next arrival starts peeling.
  a->SetParameter(QStringLiteral("Stop at end"), false);
  a->RenderEffectFrame();
  a->RenderEffectFrame();
  EXPECT_FALSE(a->Filling());
  // A new direction clears the canvas and starts from scratch.
  a->SetParameter(QStringLiteral("Direction"), int32_t(3));
  EXPECT_EQ(LitPixels(a->RenderBmp()), 0);
  EXPECT_TRUE(a->Filling());
  EXPECT_EQ(a->PosStop(), 0);
  EXPECT_EQ(a->PosCurrent(), 3);
  for (uint32_t d = 0; d < 4; ++d) {
    auto b = Untrailed<TAccumulate>(7, 5);
    b->SetParameter(QStringLiteral("Direction"), int32_t(d));
    bool full = false;
    for (int i = 0; i < 100; ++i) {
      b->RenderEffectFrame();
      full |= LitPixels(b->RenderBmp()) == 35;
    }
    EXPECT_TRUE(full) << d;
  }
}

TEST(SuperFastEffectSpiral, TimerReversesEvery51AdvancesAndTheTurnPerStep) {
  TSeededRandom seeded;
  auto s = Untrailed<TSpiral>(40, 40);
  s->SetParameter(QStringLiteral("Direction"), int32_t(2));
  std::vector<int> flips;
  bool forward = s->Forward();
  for (int i = 1; i <= 300; ++i) {
    s->MoveSpiral();
    if (s->Forward() != forward)
      flips.push_back(i);
    forward = s->Forward();
  }
  ASSERT_GE(flips.size(), 4u);
  for (size_t k = 1; k < flips.size(); ++k)
    EXPECT_EQ(flips[k] - flips[k - 1], 51);
  // Counterclockwise: 2 pi / (6 x 45) per advance.
  s->SetParameter(QStringLiteral("Direction"), int32_t(1));
  const double before = (s->MoveSpiral(), s->StartAngle());
  s->MoveSpiral();
  EXPECT_NEAR(s->StartAngle() - before, 2 * std::numbers::pi / 270, 1e-12);
  // The same shape does not rebuild; a new one does, starting at angle 0.
  s->SetParameter(QStringLiteral("Line count"), int32_t(6));
  EXPECT_NE(s->StartAngle(), 0.0);
  s->SetParameter(QStringLiteral("Point count"), int32_t(50));
  s->SetParameter(QStringLiteral("Line count"), int32_t(12));
  EXPECT_EQ(s->Spiral().size(), 600u);
  // Point j of every arm keeps the direction point j - 1 had one advance before.
  const TSpiralCoordinates p = s->Point(3, 7);
  s->MoveSpiral();
  EXPECT_EQ(s->Point(3, 8).Fx, p.Fx);
  EXPECT_EQ(s->Point(3, 8).Fy, p.Fy);
}

TEST(SuperFastEffectSpiral, TheCentreStaysOrWandersWithinTheDistance) {
  TSeededRandom seeded;
  auto s = Untrailed<TSpiral>(40, 40);
  s->SetParameter(QStringLiteral("Color source"), int32_t(0));
  s->SetParameter(QStringLiteral("Point size"), int32_t(2));
  s->RenderEffectFrame();
  EXPECT_NE(s->RenderBmp().Pixel(20, 20), clBlack32); // the arms start at the centre
  EXPECT_EQ(s->OffsetX(), 0);
  s->SetParameter(QStringLiteral("Distance to center"), int32_t(10));
  // One pixel per four steps at first (the timers count from the start).
  const int32_t offsets[] = {0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3};
  for (const int32_t offset : offsets) {
    s->RenderEffectFrame();
    EXPECT_EQ(s->OffsetX(), offset);
    EXPECT_EQ(s->OffsetY(), offset);
  }
  for (int i = 0; i < 400; ++i) {
    s->RenderEffectFrame();
    ASSERT_LE(std::abs(s->OffsetX()), 10);
    ASSERT_LE(std::abs(s->OffsetY()), 10);
  }
  // After a bounce the wait is 2 to 5 steps.
  EXPECT_GE(s->DistanceTimerXValue(), 1);
  EXPECT_LE(s->DistanceTimerXValue(), 4);
}

} // namespace
