// Escape, triangles and walking pixels: parameters, the escape's walk through its phases, corners
// kept when triangles grow, tails whose alpha falls towards the head.
#include "CatalogueParameterTables.h"
#include "CatalogueTestUtil.h"

#include "ledfx/effects/SuperFastEffectEscape.h"
#include "ledfx/effects/SuperFastEffectTriangles.h"
#include "ledfx/effects/SuperFastEffectWalkingPixels.h"

#include <set>

namespace {

using TEscape = TStepped<TSuperFastEffectEscape>;
using TTriangles = TStepped<TSuperFastEffectTriangles>;
using TWalking = TStepped<TSuperFastEffectWalkingPixels>;

// With default parameters each effect starts with one element, but a triangle is stored as its
// three corners, so the triangles effect begins with three entries.
TEST(SuperFastEffectEscapeTrianglesWalkingPixels, ParametersAndFlags) {
  TSeededRandom seeded;
  auto escape = MakeEffect<TSuperFastEffectEscape>(16, 16);
  ExpectParameterTable(*escape, kEscapeParameters);
  EXPECT_EQ(escape->Escapes().size(), 1u);
  auto triangles = MakeEffect<TSuperFastEffectTriangles>(16, 16);
  ExpectParameterTable(*triangles, kTrianglesParameters);
  EXPECT_EQ(triangles->Triangles().size(), 3u);
  auto walking = MakeEffect<TSuperFastEffectWalkingPixels>(16, 16);
  ExpectParameterTable(*walking, kWalkingPixelsParameters);
  EXPECT_EQ(walking->WalkingPixels().size(), 1u);
  // The three pointers have different types, so they are cast to the shared base class for one
  // loop to check the flags they have in common.
  for (const TSuperFastEffect *e : {static_cast<TSuperFastEffect *>(escape.get()), static_cast<TSuperFastEffect *>(triangles.get()),
                                    static_cast<TSuperFastEffect *>(walking.get())}) {
    EXPECT_TRUE(e->Parameters().GetParameter(QStringLiteral("Show trail")));
    EXPECT_TRUE(e->Parameters().GetParameter(QStringLiteral("Effect color")));
    EXPECT_EQ(e->ColorModeIndex(), csRandomElements);
  }
}

TEST(SuperFastEffectEscape, SizeOneWalksTurnsFliesAndReentersAtAnEdge) {
  TSeededRandom seeded;
  auto e = Untrailed<TEscape>(40, 40);
  // The reference points into the effect's own list, so writing to it steers the effect. It stays
  // valid because this test never changes "Count", which may move the list.
  TEscapeCoordinate &p = e->Escapes()[0];
  p = TEscapeCoordinate{};
  p.X = 5;
  p.Y = 20;
  p.StopPoint = 7;
  p.EscapeSpeed = 2;
  p.ChangeCount = 2;
  // State expected after each frame, from X 5 moving right. X 8 is the first value beyond
  // StopPoint 7 and sets Escaped; that turn is not counted. After it, plain steps and turns
  // alternate, going up, left, then down. Once two turns are counted (ChangeCount), the point
  // flies on by EscapeSpeed, so Y goes from 20 to 22.
  const struct {
    int32_t x, y, dirX, dirY, turns;
    bool escaped;
  } steps[] = {
      {6, 20, 1, 0, 0, false},  {7, 20, 1, 0, 0, false},
      {8, 20, 0, -1, 0, true},  // past the stop point: painted there and turned upwards
      {8, 19, 0, -1, 0, true},  // a plain step
      {7, 19, -1, 0, 1, true},  // a step with a turn
      {6, 19, -1, 0, 1, true},  {6, 20, 0, 1, 2, true},
      {6, 22, 0, 1, 2, true},   // flight at two pixels per step
  };
  // Zero means no colour recorded yet; the first frame fills it in and the later rows compare
  // against it.
  TColor32 colour = 0;
  for (const auto &s : steps) {
    SCOPED_TRACE(testing::Message() << s.x << "," << s.y);
    e->RenderEffectFrame();
    if (!colour)
      colour = p.Color;
    EXPECT_EQ(p.X, s.x);
    EXPECT_EQ(p.Y, s.y);
    EXPECT_EQ(p.DirX, s.dirX);
    EXPECT_EQ(p.DirY, s.dirY);
    EXPECT_EQ(p.CurrentChangeCount, s.turns);
    EXPECT_EQ(p.Escaped, s.escaped);
    EXPECT_EQ(p.Color, colour); // the colour taken on entry stays
  }
  EXPECT_NE(colour, clBlack32);
  // Y jumped from 20 to 22, so a lit pixel at 21 shows that the flight draws the whole stretch and
  // not just its end points.
  EXPECT_EQ(e->RenderBmp().Pixel(6, 21), colour); // the flight's line
  // It flies off the canvas and comes back in at an edge, taking a new colour at its next step.
  bool reentered = false;
  // From Y 22 at two pixels per frame the point passes 40 after about ten frames, so 40 frames
  // leave ample room for the re-entry.
  for (int i = 0; i < 40 && !reentered; ++i) {
    e->RenderEffectFrame();
    if (!p.Escaped) {
      reentered = true;
      // Black is the mark for a colour still to be chosen; the frame rendered after the loop
      // replaces it.
      EXPECT_EQ(p.Color, clBlack32);
      // The far edges count as 40, the canvas size, which is one beyond the last pixel 39.
      EXPECT_TRUE(p.X == 0 || p.X == 40 || p.Y == 0 || p.Y == 40) << p.X << "," << p.Y;
      EXPECT_GE(p.ChangeCount, 1);
      EXPECT_LE(p.ChangeCount, 6);
    }
  }
  ASSERT_TRUE(reentered);
  e->RenderEffectFrame();
  EXPECT_NE(p.Color, clBlack32);
}

TEST(SuperFastEffectEscape, NewPointsMayStartAnywhereAndTheCountKeepsTheFirst) {
  TSeededRandom seeded;
  auto e = Untrailed<TEscape>(40, 40);
  e->SetParameter(QStringLiteral("Count"), int32_t(100));
  int inside = 0;
  // Strictly inside leaves out points on an edge, where re-entering points appear. More than half
  // of the hundred must therefore have started in the interior.
  for (const TEscapeCoordinate &p : e->Escapes())
    inside += p.X > 0 && p.X < 40 && p.Y > 0 && p.Y < 40;
  EXPECT_GT(inside, 50);
  // A copy, not a reference, because shrinking the list follows before the comparison.
  const TEscapeCoordinate first = e->Escapes()[0];
  e->SetParameter(QStringLiteral("Count"), int32_t(3));
  ASSERT_EQ(e->Escapes().size(), 3u);
  EXPECT_EQ(e->Escapes()[0].X, first.X);
  EXPECT_EQ(e->Escapes()[0].StopPoint, first.StopPoint);
  // Every point keeps moving within reach of the canvas.
  e->SetParameter(QStringLiteral("Count"), int32_t(100));
  e->SetParameter(QStringLiteral("Size"), int32_t(10));
  for (int i = 0; i < 500; ++i) {
    e->RenderEffectFrame();
    for (const TEscapeCoordinate &p : e->Escapes()) {
      // The limits allow 60 pixels beyond each side of the 40 pixel canvas, since points in flight
      // leave it before they return.
      ASSERT_TRUE(p.X >= -60 && p.X <= 100 && p.Y >= -60 && p.Y <= 100) << p.X << "," << p.Y;
    }
  }
}

TEST(SuperFastEffectTriangles, GrowingKeepsTheCornersAndNoSpeedIsZero) {
  TSeededRandom seeded;
  auto t = Untrailed<TTriangles>(30, 20);
  t->SetParameter(QStringLiteral("Count"), int32_t(2));
  ASSERT_EQ(t->Triangles().size(), 6u);
  // Moving the corners first makes the later comparison cover their current state and not just
  // where they started.
  for (int i = 0; i < 20; ++i)
    t->RenderEffectFrame();
  const std::vector<TTriangleCoordinate> six = t->Triangles();
  t->SetParameter(QStringLiteral("Count"), int32_t(3));
  ASSERT_EQ(t->Triangles().size(), 9u);
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(t->Triangles()[i].X, six[i].X);
    EXPECT_EQ(t->Triangles()[i].Y, six[i].Y);
    EXPECT_EQ(t->Triangles()[i].DirX, six[i].DirX);
    EXPECT_EQ(t->Triangles()[i].Color, six[i].Color);
  }
  for (size_t i = 6; i < 9; ++i) {
    const TTriangleCoordinate &c = t->Triangles()[i];
    EXPECT_TRUE(c.X >= 0 && c.X < 30 && c.Y >= 0 && c.Y < 20);
    // The permitted speeds are -2, -1 and 1. Zero is excluded because a corner with it would stand
    // still on that axis.
    EXPECT_TRUE(c.DirX >= -2 && c.DirX <= 1 && c.DirX != 0);
    EXPECT_TRUE(c.DirY >= -2 && c.DirY <= 1 && c.DirY != 0);
  }
  for (int i = 0; i < 500; ++i) {
    t->RenderEffectFrame();
    for (const TTriangleCoordinate &c : t->Triangles()) {
      ASSERT_NE(c.DirX, 0);
      ASSERT_NE(c.DirY, 0);
      // One loose range serves both axes, although the canvas is 30 wide and 20 high.
      ASSERT_TRUE(c.X >= -3 && c.X <= 60 && c.Y >= -3 && c.Y <= 60) << c.X << "," << c.Y;
    }
  }
}

TEST(SuperFastEffectTriangles, OneTriangleJoinedIsTheSameTriangleAndLinesTakeTheirStartCornersColour) {
  TSeededRandom seeded;
  // Overwrites the randomly placed corners, so both effects start from the same triangle. It needs
  // at least three entries, which the default count of one triangle provides.
  const auto place = [](TTriangles &t) {
    const TTriangleCoordinate corners[] = {
        {5, 5, 1, 1, Color32(255, 0, 0)}, {30, 6, 1, 1, Color32(0, 255, 0)}, {8, 30, 1, 1, Color32(0, 0, 255)}};
    std::copy(std::begin(corners), std::end(corners), t.Triangles().begin());
  };
  auto off = Untrailed<TTriangles>(40, 40);
  auto on = Untrailed<TTriangles>(40, 40);
  on->SetParameter(QStringLiteral("Join points"), true);
  place(*off);
  place(*on);
  off->RenderEffectFrame();
  on->RenderEffectFrame();
  int lit = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      ASSERT_EQ(off->RenderBmp().Pixel(x, y), on->RenderBmp().Pixel(x, y)) << x << "," << y;
      lit += off->RenderBmp().Pixel(x, y) != clBlack32;
    }
  // After the move the sides span about 25, 24 and 25 pixels, roughly 74 together. Two sides alone
  // could not exceed 60, so this proves that all three are drawn.
  EXPECT_GT(lit, 60);
  // "Random elements": each line starts in its corner's colour (the corners moved by one).
  EXPECT_EQ(off->RenderBmp().Pixel(6, 6), Color32(255, 0, 0));
  EXPECT_EQ(off->RenderBmp().Pixel(31, 7), Color32(0, 255, 0));
  EXPECT_EQ(off->RenderBmp().Pixel(9, 31), Color32(0, 0, 255));
  // Another colour source draws every line in its colour.
  off->SetParameter(QStringLiteral("Color source"), int32_t(0));
  // The colour is passed as a decimal number: 4278255360 is 0xFF00FF00, opaque green.
  off->SetParameter(QStringLiteral("Effect color"), QStringLiteral("4278255360")); // green
  off->RenderEffectFrame();
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      const TColor32 c = off->RenderBmp().Pixel(x, y);
      // This also requires the red and blue pixels of the previous frame to be gone.
      ASSERT_TRUE(c == clBlack32 || c == Color32(0, 255, 0)) << x << "," << y;
    }
}

TEST(SuperFastEffectWalkingPixels, FadeInFiftyPaintsFiftyOnePositionsFadingTowardsTheHead) {
  TSeededRandom seeded;
  auto w = Untrailed<TWalking>(60, 60);
  w->SetParameter(QStringLiteral("Color source"), int32_t(0));
  w->SetParameter(QStringLiteral("Effect color"), QStringLiteral("4294967295")); // white
  w->SetParameter(QStringLiteral("Fade In"), int32_t(50));
  ASSERT_EQ(w->WalkingPixels().size(), 1u);
  // "Fade In" 50 stores the head at index 0 and 50 further positions behind it. The reference is
  // used only until the parameters change again below.
  const TWalkingPixelCoordinate &walker = w->WalkingPixels()[0];
  ASSERT_EQ(walker.Pos.size(), 51u);
  w->RenderEffectFrame();
  std::set<std::pair<int, int>> distinct;
  for (size_t k = 0; k < walker.Pos.size(); ++k) {
    const TWalkingPixelCoordinateXY p = walker.Pos[k];
    distinct.insert({p.X, p.Y});
    const TColor32 c = w->RenderBmp().Pixel(p.X, p.Y);
    EXPECT_EQ(c & 0xFFFFFF, 0xFFFFFFu) << k;
    // Alpha rises by 5 per position away from the head: index 0 gives 255 - 250 = 5, index 25
    // gives 130 and index 50 gives 255.
    EXPECT_EQ(AlphaComponent(c), 255 - (50 - int(k)) * 5) << k; // the head is the faintest
  }
  // A position visited twice would hold one alpha for two indices, so the walker must not cross
  // its own tail here.
  EXPECT_EQ(distinct.size(), 51u);
  EXPECT_EQ(LitPixels(w->RenderBmp()), 51);
  // Fade In 0: one pixel per walker in full colour.
  w->SetParameter(QStringLiteral("Fade In"), int32_t(0));
  w->SetParameter(QStringLiteral("Count"), int32_t(5));
  w->RenderEffectFrame();
  int lit = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x)
      if (w->RenderBmp().Pixel(x, y) != clBlack32) {
        ++lit;
        EXPECT_EQ(w->RenderBmp().Pixel(x, y), 0xFFFFFFFFu);
      }
  // Walkers may share a pixel, so five of them can light fewer than five pixels.
  EXPECT_GE(lit, 1);
  EXPECT_LE(lit, 5);
}

TEST(SuperFastEffectWalkingPixels, CountKeepsWalkersFadeInRebuildsThem) {
  TSeededRandom seeded;
  auto w = Untrailed<TWalking>(50, 50);
  w->SetParameter(QStringLiteral("Count"), int32_t(3));
  std::vector<TWalkingPixelCoordinateXY> heads;
  for (const auto &walker : w->WalkingPixels())
    heads.push_back(walker.Pos[0]);
  w->SetParameter(QStringLiteral("Count"), int32_t(4));
  ASSERT_EQ(w->WalkingPixels().size(), 4u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(w->WalkingPixels()[i].Pos[0].X, heads[i].X);
    EXPECT_EQ(w->WalkingPixels()[i].Pos[0].Y, heads[i].Y);
  }
  w->SetParameter(QStringLiteral("Fade In"), int32_t(7));
  ASSERT_EQ(w->WalkingPixels().size(), 4u);
  int moved = 0;
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(w->WalkingPixels()[i].Pos.size(), 8u);
    // The fourth walker has no recorded head to compare with.
    if (i < 3)
      moved += w->WalkingPixels()[i].Pos[0].X != heads[i].X || w->WalkingPixels()[i].Pos[0].Y != heads[i].Y;
  }
  // A rebuilt walker can land on its old spot by chance, so one changed head is enough.
  EXPECT_GT(moved, 0);
}

TEST(SuperFastEffectWalkingPixels, AHorizontalWalkerOnTheBottomRowStaysThereUntilTheNextSide) {
  TSeededRandom seeded;
  auto w = Untrailed<TWalking>(10, 6);
  TWalkingPixelCoordinate &walker = w->WalkingPixels()[0];
  walker.Horizontal = true;
  walker.Pos[0] = {9, 5};
  walker.DirX = 1;
  walker.DirY = 1;
  // Calling the step directly moves the walker once per call, so each position can be checked.
  w->ProcessWalkingPixelCoordinate(walker);
  // Beyond the right edge: a row down, which is beyond the bottom: back on the last row, turned.
  EXPECT_EQ(walker.Pos[0].X, 8);
  EXPECT_EQ(walker.Pos[0].Y, 5);
  EXPECT_EQ(walker.DirX, -1);
  EXPECT_EQ(walker.DirY, -1);
  for (int x = 7; x >= 0; --x) {
    w->ProcessWalkingPixelCoordinate(walker);
    EXPECT_EQ(walker.Pos[0].X, x);
    EXPECT_EQ(walker.Pos[0].Y, 5);
  }
  // The step beyond the left edge changes the row instead of X. It goes up to row 4 because DirY
  // was turned to -1 at the bottom.
  w->ProcessWalkingPixelCoordinate(walker);
  EXPECT_EQ(walker.Pos[0].X, 0);
  EXPECT_EQ(walker.Pos[0].Y, 4);
  // Random elements: each walker in its own colour.
  w->SetParameter(QStringLiteral("Count"), int32_t(4));
  w->RenderEffectFrame();
  const auto &all = w->WalkingPixels();
  for (const auto &wp : all) {
    // The count includes the walker itself, so 1 means that no other head is on its pixel. Shared
    // pixels are skipped, as they can show just one of the colours.
    const auto shared = std::count_if(all.begin(), all.end(), [&](const auto &o) {
      return o.Pos[0].X == wp.Pos[0].X && o.Pos[0].Y == wp.Pos[0].Y;
    });
    if (shared == 1) {
      // The mask drops the alpha byte, leaving red, green and blue to compare.
      EXPECT_EQ(w->RenderBmp().Pixel(wp.Pos[0].X, wp.Pos[0].Y) & 0xFFFFFF, wp.Color & 0xFFFFFF);
    }
  }
}

} // namespace
