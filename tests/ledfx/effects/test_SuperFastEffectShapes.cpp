// The shapes: the grid, the common life cycle, the smallest figures of the first step, letters
// of the text and the shapes' own colours.
#include "CatalogueParameterTables.h"
#include "CatalogueTestUtil.h"

#include "ledfx/effects/SuperFastEffectShapes.h"
#include "ledfx/effects/SuperFastEffectText.h"

#include <set>

namespace {

// Steps the shapes effect one frame at a time and compares its shape list, grid and rendered
// pixels with figures worked out by hand. The derived struct makes RenderEffectFrame callable from
// the tests and inherits the constructors, so MakeEffect can build it like the effect itself. Most
// tests set parameters, call RenderEffectFrame, then read Shapes() and RenderBmp(), which reflect
// the step just made. Order matters, because a shape's letter and colour are chosen at the restart
// step that ends a life, and raising the count restarts all shapes.
struct TShapes : TSuperFastEffectShapes {
  using TSuperFastEffectShapes::TSuperFastEffectShapes;
  using TSuperFastEffectShapes::RenderEffectFrame;
};

// Turns the trail off so that lit pixels come from the current step alone; the checks for an empty
// restart step depend on this.
std::unique_ptr<TShapes> Shapes(int32_t w, int32_t h) {
  auto s = MakeEffect<TShapes>(w, h);
  s->SetParameter(QStringLiteral("Show trail"), false);
  return s;
}

TEST(SuperFastEffectShapes, ParametersAndFlags) {
  auto s = MakeEffect<TSuperFastEffectShapes>(16, 16);
  ExpectParameterTable(*s, kShapesParameters);
  EXPECT_EQ(s->Parameters().GetParameter(QStringLiteral("Text font"))->Value, QString::number(DefaultScreenFontIndex()));
  // Checks only that the parameter exists; its value is not looked at.
  EXPECT_TRUE(s->Parameters().GetParameter(QStringLiteral("Show trail")));
  // The colour test at the end relies on this default, as it never picks a colour mode itself.
  EXPECT_EQ(s->ColorModeIndex(), csRandomElements);
  // Initialisation leaves the one shape of the default count.
  EXPECT_EQ(s->Shapes().size(), 1u);
}

TEST(SuperFastEffectShapes, TheGrid) {
  TSeededRandom seeded;
  const struct {
    int32_t w, h, count, xs, ys;
  } cases[] = {
      {40, 20, 9, 3, 3}, {40, 20, 1, 1, 1}, {40, 20, 2, 2, 1}, {40, 20, 5, 3, 2},
      {20, 40, 5, 2, 3}, {20, 20, 5, 2, 3}, {10, 10, 100, 10, 10}, {100, 4, 7, 4, 2},
  };
  for (const auto &c : cases) {
    auto s = Shapes(c.w, c.h);
    s->SetParameter(QStringLiteral("Count"), c.count);
    EXPECT_EQ(s->AlignXCount(), c.xs) << c.w << "x" << c.h << " " << c.count;
    EXPECT_EQ(s->AlignYCount(), c.ys) << c.w << "x" << c.h << " " << c.count;
    // The grid may have spare cells but never too few: 5 shapes on 40x20 get 3 x 2 = 6 cells.
    EXPECT_GE(s->AlignXCount() * s->AlignYCount(), c.count);
    // The spacing divides by one more than the columns, leaving a margin on both sides: 40 / (3 +
    // 1) = 10. It is integer division, so the remainder is dropped.
    EXPECT_EQ(s->AlignWidth(), c.w / (c.xs + 1));
    EXPECT_EQ(s->AlignHeight(), c.h / (c.ys + 1));
  }
  // Nine aligned shapes on a wide canvas sit at the quarter points.
  auto s = Shapes(40, 20);
  s->SetParameter(QStringLiteral("Count"), int32_t(9));
  s->SetParameter(QStringLiteral("Align"), true);
  std::vector<QPoint> got;
  for (const auto &shape : s->Shapes())
    got.emplace_back(shape.Fx, shape.Fy);
  // Shapes fill the grid row by row, x first: index 4 is column 1, row 1, so (2 x 10, 2 x 5) =
  // (20, 10).
  const std::vector<QPoint> want = {{10, 5}, {20, 5}, {30, 5}, {10, 10}, {20, 10}, {30, 10}, {10, 15}, {20, 15}, {30, 15}};
  EXPECT_EQ(got, want);
  // One aligned shape sits at the canvas centre.
  s->SetParameter(QStringLiteral("Count"), int32_t(1));
  s->SetParameter(QStringLiteral("Align"), false);
  // Lowering the count keeps the surviving shape where it was, so Align is switched off and on to
  // place it afresh: 40 / 2 = 20 and 20 / 2 = 10.
  s->SetParameter(QStringLiteral("Align"), true);
  EXPECT_EQ(QPoint(s->Shapes()[0].Fx, s->Shapes()[0].Fy), QPoint(20, 10));
}

TEST(SuperFastEffectShapes, AllShapesLiveTogetherAndRestartTogether) {
  TSeededRandom seeded;
  auto s = Shapes(30, 30);
  s->SetParameter(QStringLiteral("Size"), int32_t(4));
  s->SetParameter(QStringLiteral("Count"), int32_t(5));
  // Four drawn steps and one empty restart step, for every shape at once.
  for (int cycle = 0; cycle < 3; ++cycle) {
    for (int age = 1; age <= 4; ++age) {
      s->RenderEffectFrame();
      for (const auto &shape : s->Shapes()) {
        EXPECT_EQ(shape.Size, age);
        // Size counts steps, while Width also depends on "Step", left at its default here. With
        // "Step" at 1 the first width is 1, as a later test expects.
        EXPECT_EQ(shape.Width, 2 * age);
      }
      EXPECT_GT(LitPixels(s->RenderBmp()), 0);
    }
    s->RenderEffectFrame();
    for (const auto &shape : s->Shapes())
      EXPECT_EQ(shape.Size, 0);
    EXPECT_EQ(LitPixels(s->RenderBmp()), 0);
  }
  // Lowering the count keeps the rest in mid-growth; raising it restarts all of them.
  s->RenderEffectFrame();
  s->RenderEffectFrame();
  // A copy rather than a reference, because the count changes below alter the list it comes from.
  const TShapeCoordinates first = s->Shapes()[0];
  s->SetParameter(QStringLiteral("Count"), int32_t(3));
  ASSERT_EQ(s->Shapes().size(), 3u);
  EXPECT_EQ(s->Shapes()[0].Size, 2);
  EXPECT_EQ(s->Shapes()[0].Fx, first.Fx);
  s->SetParameter(QStringLiteral("Count"), int32_t(6));
  for (const auto &shape : s->Shapes())
    EXPECT_EQ(shape.Size, 0);
}

TEST(SuperFastEffectShapes, TheFirstStepOfStepOneDrawsTheSmallestFigure) {
  TSeededRandom seeded;
  // Each style is paired with the direct drawing call expected at width 1. Style 8 is absent
  // because it draws text, which has its own test.
  const struct {
    int32_t style;
    void (*draw)(TSuperFastImage &, int32_t, int32_t, TColor32);
  } cases[] = {
      {0, [](TSuperFastImage &b, int32_t x, int32_t y, TColor32 c) { b.FillRectS(x, y, x + 2, y + 2, c); }},
      {1, [](TSuperFastImage &b, int32_t x, int32_t y, TColor32 c) { b.FillRectS(x, y, x + 2, y + 2, c); }},
      {2, [](TSuperFastImage &b, int32_t x, int32_t y, TColor32 c) { b.DrawCircle2(x, y, 3, b.Width(), b.Height(), c); }},
      {3, [](TSuperFastImage &b, int32_t x, int32_t y, TColor32 c) { b.DrawCircle2(x, y, 3, b.Width(), b.Height(), c); }},
      {4, [](TSuperFastImage &b, int32_t x, int32_t y, TColor32 c) { b.DrawDiamond(x, y, 3, c); }},
      {5, [](TSuperFastImage &b, int32_t x, int32_t y, TColor32 c) { b.DrawDiamond(x, y, 3, c); }},
      {6, [](TSuperFastImage &b, int32_t x, int32_t y, TColor32 c) { b.DrawStar(x, y, 3, c); }},
      {7, [](TSuperFastImage &b, int32_t x, int32_t y, TColor32 c) { b.DrawStar(x, y, 3, c); }},
      {9, [](TSuperFastImage &b, int32_t x, int32_t y, TColor32 c) { b.FillHeart(x, y, 3, c); }},
  };
  for (const auto &c : cases) {
    auto s = Shapes(24, 24);
    s->SetParameter(QStringLiteral("Style"), c.style);
    s->SetParameter(QStringLiteral("Step"), int32_t(1));
    s->SetParameter(QStringLiteral("Align"), true); // at the centre
    s->RenderEffectFrame();
    const TShapeCoordinates &shape = s->Shapes()[0];
    ASSERT_EQ(shape.Width, 1);
    TSuperFastImage want(24, 24);
    // Position and colour are taken from the shape itself, so the random colour needs no fixed
    // value and only the figure is compared.
    c.draw(want, shape.Fx, shape.Fy, shape.Color);
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 24; ++x)
        ASSERT_EQ(s->RenderBmp().Pixel(x, y), want.Pixel(x, y)) << c.style << " " << x << "," << y;
  }
}

TEST(SuperFastEffectShapes, LettersOfTheText) {
  TSeededRandom seeded;
  auto s = Shapes(40, 40);
  s->SetParameter(QStringLiteral("Style"), int32_t(8));
  s->SetParameter(QStringLiteral("Only chars"), true);
  s->SetParameter(QStringLiteral("Count"), int32_t(4));
  s->SetParameter(QStringLiteral("Text"), QStringLiteral("AB"));
  s->SetParameter(QStringLiteral("Size"), int32_t(10));
  // Before the first restart no letter has been chosen: nothing is drawn.
  s->RenderEffectFrame();
  EXPECT_EQ(LitPixels(s->RenderBmp()), 0);
  // With the step above this makes 11: ten of growth for "Size" 10, then the restart that chooses
  // the letters.
  for (int i = 0; i < 10; ++i)
    s->RenderEffectFrame();
  for (const auto &shape : s->Shapes()) {
    ASSERT_TRUE(shape.HasLetter);
    EXPECT_TRUE(shape.Letter == u'A' || shape.Letter == u'B');
  }
  s->RenderEffectFrame();
  s->RenderEffectFrame();
  EXPECT_GT(LitPixels(s->RenderBmp()), 0);
  // An empty text gives empty letters: nothing drawn, nothing read past the text.
  s->SetParameter(QStringLiteral("Text"), QString());
  bool restarted = false;
  // A life takes 11 steps, so 24 steps are sure to include a restart wherever the shapes stand
  // now.
  for (int i = 0; i < 24; ++i) {
    s->RenderEffectFrame();
    restarted |= s->Shapes()[0].Size == 0;
    // Shapes may keep their old letters until they restart, so the checks begin only then and stay
    // on afterwards.
    if (restarted) {
      for (const auto &shape : s->Shapes())
        EXPECT_FALSE(shape.HasLetter);
      EXPECT_EQ(LitPixels(s->RenderBmp()), 0);
    }
  }
  EXPECT_TRUE(restarted);
  // The whole text, when not only chars.
  s->SetParameter(QStringLiteral("Text"), QStringLiteral("Hi"));
  s->SetParameter(QStringLiteral("Only chars"), false);
  int lit = 0;
  for (int i = 0; i < 4; ++i) {
    s->RenderEffectFrame();
    // Summed over four steps, since any single one could be the empty restart step.
    lit += LitPixels(s->RenderBmp());
  }
  EXPECT_GT(lit, 0);
}

TEST(SuperFastEffectShapes, RandomElementsKeepOneColourForALife) {
  TSeededRandom seeded;
  auto s = Shapes(30, 30);
  s->SetParameter(QStringLiteral("Style"), int32_t(1));
  s->SetParameter(QStringLiteral("Align"), true);
  s->SetParameter(QStringLiteral("Size"), int32_t(3));
  std::vector<TColor32> lives;
  for (int step = 0; step < 40; ++step) {
    s->RenderEffectFrame();
    const TShapeCoordinates &shape = s->Shapes()[0];
    // The colour for the next life is already set at the restart step, so it is recorded here.
    // Nothing is drawn in this step, hence no pixel check.
    if (shape.Size == 0) {
      lives.push_back(shape.Color);
      continue;
    }
    EXPECT_EQ(s->RenderBmp().Pixel(shape.Fx, shape.Fy), shape.Color);
    // Steps before the first restart have no recorded colour to compare with.
    if (!lives.empty()) {
      EXPECT_EQ(shape.Color, lives.back());
    }
  }
  // "Size" 3 gives lives of four steps, so 40 steps hold about ten restarts.
  ASSERT_GE(lives.size(), 5u);
  // Two lives may draw the same colour by chance, so only one difference among them all is
  // required.
  EXPECT_GT(std::set<TColor32>(lives.begin(), lives.end()).size(), 1u);
}

} // namespace
