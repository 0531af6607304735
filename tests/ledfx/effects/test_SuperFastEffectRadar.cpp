// The radar: sweeps, wrap-around and turning positions, the band's width, split mode over the LED
// frames' rectangles and the background, with a seeded generator.
#include "CatalogueParameterTables.h"
#include "CatalogueTestUtil.h"

#include "ledfx/effects/SuperFastEffectRadar.h"
#include "ledfx/engine/SuperFastFrameInfo.h"

namespace {

struct TRadar : TSuperFastEffectRadar {
  using TSuperFastEffectRadar::TSuperFastEffectRadar;
  using TSuperFastEffectRadar::RenderEffectFrame;
};

std::unique_ptr<TRadar> Radar(int32_t w, int32_t h, int32_t style, int32_t step) {
  auto r = MakeEffect<TRadar>(w, h);
  r->SetParameter(QStringLiteral("Show trail"), false);
  r->SetParameter(QStringLiteral("Style"), style);
  r->SetParameter(QStringLiteral("Step"), step);
  return r;
}

bool ColumnLit(const TSuperFastImage &img, int x) { return LitPixels(img, x, 0, x + 1, img.Height()) == img.Height(); }
bool RowLit(const TSuperFastImage &img, int y, int x0, int x1) { return LitPixels(img, x0, y, x1, y + 1) == x1 - x0; }

TEST(SuperFastEffectRadar, ParametersAndFlags) {
  auto r = MakeEffect<TSuperFastEffectRadar>(8, 8);
  ExpectParameterTable(*r, kRadarParameters);
  EXPECT_TRUE(r->Parameters().GetParameter(QStringLiteral("Show trail")));
  EXPECT_EQ(r->ColorModeIndex(), csEffectColor);
  EXPECT_FALSE(r->Parameters().GetParameter(QStringLiteral("Color source"))->ValueRange.contains(
      QStringLiteral("Random elements")));
}

TEST(SuperFastEffectRadar, LinearStylesVisitTheirPositions) {
  TSeededRandom seeded;
  struct Case {
    const char *name;
    int32_t style, step, size;
    std::vector<int32_t> drawnAt; // the line's offset drawn in each step
    std::vector<int32_t> after;   // the position after each step
  };
  const Case cases[] = {
      {"Left<->Right starts at 1 and moves right", 0, 1, 10, {1, 2, 3}, {2, 3, 4}},
      {"Left<->Right turns at the far edge", 0, 4, 10, {1, 5, 9, 10, 6, 2, -2}, {5, 9, 10, 6, 2, -2, 2}},
      {"Right wraps to -1", 7, 3, 10, {1, 4, 7, -1, 2}, {4, 7, -1, 2, 5}},
      {"Left wraps to width + 1", 6, 1, 10, {1, 0, 11, 10}, {0, 11, 10, 9}},
      {"Down wraps to -1", 9, 3, 10, {1, 4, 7, -1}, {4, 7, -1, 2}},
      {"Up wraps to height + 1", 8, 2, 10, {1, 11, 9}, {11, 9, 7}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    auto r = Radar(c.size, c.size, c.style, c.step);
    const bool vertical = c.style == 0 || c.style == 6 || c.style == 7;
    for (size_t i = 0; i < c.drawnAt.size(); ++i) {
      r->RenderEffectFrame();
      const int32_t at = c.drawnAt[i];
      if (at >= 0 && at < c.size) {
        if (vertical)
          EXPECT_TRUE(ColumnLit(r->RenderBmp(), at)) << i;
        else
          EXPECT_TRUE(RowLit(r->RenderBmp(), at, 0, c.size)) << i;
        EXPECT_EQ(LitPixels(r->RenderBmp()), c.size) << i;
      } else {
        EXPECT_EQ(LitPixels(r->RenderBmp()), 0) << i;
      }
      EXPECT_EQ(r->Vars()[0].FPosition, c.after[i]) << i;
    }
  }
}

TEST(SuperFastEffectRadar, TurningStylesWrapTheirAngle) {
  TSeededRandom seeded;
  struct Case {
    int32_t style, step;
    std::vector<int32_t> after;
  };
  const Case cases[] = {
      {2, 2, {359, 357}},   // clockwise from 1: below 0 becomes 359
      {3, 10, {11, 21}},    // counterclockwise
      {4, 2, {359, 357}},   // the same with the wandering centre
      {5, 10, {11, 21}},
  };
  for (const Case &c : cases) {
    auto r = Radar(16, 16, c.style, c.step);
    for (int32_t want : c.after) {
      r->RenderEffectFrame();
      EXPECT_EQ(r->Vars()[0].FPosition, want) << c.style;
    }
    EXPECT_GT(LitPixels(r->RenderBmp()), 0) << c.style;
  }
  // Near 360 the counterclockwise angle wraps to 0.
  auto r = Radar(16, 16, 3, 10);
  for (int i = 0; i < 35; ++i)
    r->RenderEffectFrame();
  EXPECT_EQ(r->Vars()[0].FPosition, 351);
  r->RenderEffectFrame();
  EXPECT_EQ(r->Vars()[0].FPosition, 0);
}

TEST(SuperFastEffectRadar, LineWidthGivesTheBand) {
  TSeededRandom seeded;
  // At position 1: width 1 one line; other widths 2 x (width div 2) lines from 1 - width div 2.
  const struct {
    int32_t width;
    int lit;
  } cases[] = {{1, 1}, {2, 2}, {3, 2}, {4, 3}, {6, 4}, {180, 20}};
  for (const auto &c : cases) {
    auto r = Radar(20, 5, 0, 1);
    r->SetParameter(QStringLiteral("Line width"), c.width);
    r->RenderEffectFrame();
    EXPECT_EQ(LitPixels(r->RenderBmp()) / 5, c.lit) << c.width;
  }
}

TEST(SuperFastEffectRadar, SplitDrawsInsideEveryFrameAndSkipsSinglePixels) {
  TSeededRandom seeded;
  const std::vector<TSuperFastFrameInfo> saved = SuperFastFrameInfoArray;
  SuperFastFrameInfoArray = {{0, 0, 4, 4}, {5, 0, 1, 1}, {6, 0, 4, 4}};
  auto r = Radar(10, 4, 9, 1); // "Down"
  r->SetParameter(QStringLiteral("Split"), true);
  r->RenderEffectFrame();
  ASSERT_EQ(r->Vars().size(), 3u);
  // Row 1 across each area's full width; the 1 x 1 frame is skipped but keeps its entry.
  EXPECT_TRUE(RowLit(r->RenderBmp(), 1, 0, 4));
  EXPECT_TRUE(RowLit(r->RenderBmp(), 1, 6, 10));
  EXPECT_EQ(r->RenderBmp().Pixel(4, 1), clBlack32);
  EXPECT_EQ(r->RenderBmp().Pixel(5, 1), clBlack32);
  EXPECT_EQ(LitPixels(r->RenderBmp()), 8);
  EXPECT_EQ(r->Vars()[0].FPosition, 2);
  EXPECT_EQ(r->Vars()[1].FPosition, 1);
  EXPECT_EQ(r->Vars()[2].FPosition, 2);
  // The clip is the whole bitmap again after drawing.
  EXPECT_EQ(r->RenderBmp().ClipRect(), QRect(0, 0, 10, 4));
  // A frame that leaves: the areas follow the new count, starting afresh.
  SuperFastFrameInfoArray.pop_back();
  r->RenderEffectFrame();
  ASSERT_EQ(r->Vars().size(), 2u);
  EXPECT_EQ(r->Vars()[0].FPosition, 2);
  // No frames: nothing drawn.
  SuperFastFrameInfoArray.clear();
  r->RenderEffectFrame();
  EXPECT_EQ(LitPixels(r->RenderBmp()), 0);
  SuperFastFrameInfoArray = saved;
}

TEST(SuperFastEffectRadar, ABackgroundReplacesTheTrailAndAStyleChangeRestarts) {
  TSeededRandom seeded;
  auto r = Radar(10, 3, 7, 1);
  r->SetParameter(QStringLiteral("Show trail"), true);
  r->SetParameter(QStringLiteral("Background"), QStringLiteral("0,0,255"));
  for (int i = 0; i < 3; ++i)
    r->RenderEffectFrame();
  // Only the line of the last step shows on the blue background: no fading trail.
  for (int x = 0; x < 10; ++x)
    EXPECT_EQ(r->RenderBmp().Pixel(x, 0), x == 3 ? Color32(255, 0, 0) : Color32(0, 0, 255)) << x;
  r->SetParameter(QStringLiteral("Style"), int32_t(6));
  EXPECT_TRUE(r->Vars().empty());
  r->RenderEffectFrame();
  EXPECT_EQ(r->Vars()[0].FPosition, 0);
  // The same style again keeps the sweep.
  r->SetParameter(QStringLiteral("Style"), int32_t(6));
  EXPECT_EQ(r->Vars().size(), 1u);
}

} // namespace
