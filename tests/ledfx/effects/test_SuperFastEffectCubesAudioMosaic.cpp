// Rotating cubes, audio balls, audio corners and the mosaic: the cubes' grid and audio size, the
// circles and lines that band-group triggers start (fake audio view), and the mosaic's grid,
// fades and coverage.
#include "CatalogueParameterTables.h"
#include "CatalogueTestUtil.h"
#include "EffectTestUtil.h"

#include "ledfx/effects/SuperFastEffectAudioBallsBassMidTreble.h"
#include "ledfx/effects/SuperFastEffectAudioCorners.h"
#include "ledfx/effects/SuperFastEffectMosaic.h"
#include "ledfx/effects/SuperFastEffectRotatingCubes.h"

#include <algorithm>

namespace {

using TCubes = TStepped<TSuperFastEffectRotatingCubes>;
using TBalls = TStepped<TSuperFastEffectAudioBallsBassMidTreble>;
using TCorners = TStepped<TSuperFastEffectAudioCorners>;
using TMosaic = TStepped<TSuperFastEffectMosaic>;

std::vector<QPoint> Centres(const TSuperFastEffectRotatingCubes &c) {
  std::vector<QPoint> out;
  for (const TRotatingCubes &cube : c.Cubes())
    out.emplace_back(int(cube.Fx), int(cube.Fy));
  return out;
}

TEST(SuperFastEffectCubesAudioMosaic, ParametersAndFlags) {
  TSeededRandom seeded;
  auto cubes = MakeEffect<TSuperFastEffectRotatingCubes>(16, 16);
  ExpectParameterTable(*cubes, kRotatingCubesParameters);
  EXPECT_EQ(cubes->ColorModeIndex(), csRandomElements);
  EXPECT_TRUE(cubes->Parameters().GetParameter(QStringLiteral("Show trail")));
  auto balls = MakeEffect<TSuperFastEffectAudioBallsBassMidTreble>(16, 16);
  ExpectParameterTable(*balls, kAudioBallsBassMidTrebleParameters);
  EXPECT_TRUE(balls->Parameters().GetParameter(QStringLiteral("Show trail")));
  EXPECT_FALSE(balls->Parameters().GetParameter(QStringLiteral("Color source")));
  EXPECT_FALSE(balls->Parameters().GetParameter(QStringLiteral("Effect color")));
  auto corners = MakeEffect<TSuperFastEffectAudioCorners>(16, 16);
  ExpectParameterTable(*corners, kAudioCornersParameters);
  EXPECT_TRUE(corners->Parameters().GetParameter(QStringLiteral("Color source")));
  EXPECT_EQ(corners->ColorModeIndex(), csEffectColor);
  auto mosaic = MakeEffect<TSuperFastEffectMosaic>(16, 16);
  ExpectParameterTable(*mosaic, kMosaicParameters);
  EXPECT_FALSE(mosaic->Parameters().GetParameter(QStringLiteral("Show trail")));
  EXPECT_FALSE(mosaic->Parameters().GetParameter(QStringLiteral("Color source")));
}

TEST(SuperFastEffectRotatingCubes, TheAlignmentGrid) {
  TSeededRandom seeded;
  auto c = Untrailed<TCubes>(30, 30);
  c->SetParameter(QStringLiteral("Align"), true);
  EXPECT_EQ(Centres(*c), (std::vector<QPoint>{{15, 15}}));
  c->SetParameter(QStringLiteral("Count"), int32_t(4));
  EXPECT_EQ(Centres(*c), (std::vector<QPoint>{{10, 10}, {20, 10}, {10, 20}, {20, 20}}));
  // Three squares right after "Align" was switched: a row on a wide canvas, a column on a tall one.
  const struct {
    int32_t w, h, xs, ys;
  } threes[] = {{40, 20, 3, 1}, {20, 40, 1, 3}};
  for (const auto &t : threes) {
    auto d = Untrailed<TCubes>(t.w, t.h);
    d->SetParameter(QStringLiteral("Count"), int32_t(3));
    d->SetParameter(QStringLiteral("Align"), true);
    EXPECT_EQ(d->AlignXCount(), t.xs) << t.w << "x" << t.h;
    EXPECT_EQ(d->AlignYCount(), t.ys) << t.w << "x" << t.h;
  }
  // Fifty on a wide canvas give an 8 x 7 grid, which three afterwards keep: the first row.
  auto w = Untrailed<TCubes>(40, 20);
  w->SetParameter(QStringLiteral("Align"), true);
  w->SetParameter(QStringLiteral("Count"), int32_t(50));
  EXPECT_EQ(w->AlignXCount(), 8);
  EXPECT_EQ(w->AlignYCount(), 7);
  w->SetParameter(QStringLiteral("Count"), int32_t(3));
  EXPECT_EQ(w->AlignXCount(), 8);
  EXPECT_EQ(w->AlignYCount(), 7);
  EXPECT_EQ(Centres(*w), (std::vector<QPoint>{{4, 2}, {8, 2}, {12, 2}}));
  // Aligned squares stand still.
  for (int i = 0; i < 20; ++i)
    w->RenderEffectFrame();
  EXPECT_EQ(Centres(*w), (std::vector<QPoint>{{4, 2}, {8, 2}, {12, 2}}));
}

TEST(SuperFastEffectRotatingCubes, AudioSizeDriftAndTimer) {
  TSeededRandom seeded;
  TInstalledAudio audio;
  auto c = Untrailed<TCubes>(40, 40);
  c->SetParameter(QStringLiteral("Align"), true);
  c->SetParameter(QStringLiteral("Count"), int32_t(4));
  c->SetParameter(QStringLiteral("Audio"), true);
  c->SetParameter(QStringLiteral("Size"), int32_t(6));
  audio.view.Audio.Frequencies[2] = 0;
  c->RenderEffectFrame();
  // Size 0: every corner on the centre, so no line has a pixel to draw.
  EXPECT_LE(LitPixels(c->RenderBmp()), 4);
  audio.view.Audio.Frequencies[2] = 255;
  c->RenderEffectFrame();
  EXPECT_GT(LitPixels(c->RenderBmp()), 4 * 12);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      if (c->RenderBmp().Pixel(x, y) != clBlack32) {
        // Within the size of some centre.
        bool near = false;
        for (const QPoint &p : Centres(*c))
          near |= std::abs(x - p.x()) <= 6 && std::abs(y - p.y()) <= 6;
        ASSERT_TRUE(near) << x << "," << y;
      }
  // Drifting squares stay on the canvas (0 .. size).
  auto d = Untrailed<TCubes>(20, 10);
  d->SetParameter(QStringLiteral("Count"), int32_t(50));
  for (int i = 0; i < 300; ++i) {
    d->RenderEffectFrame();
    for (const TRotatingCubes &cube : d->Cubes())
      ASSERT_TRUE(cube.Fx >= 0 && cube.Fx <= 20 && cube.Fy >= 0 && cube.Fy <= 10);
  }
  // Timer with "Direction timer" 1: a reversal every 26 steps.
  d->SetParameter(QStringLiteral("Direction"), int32_t(2));
  d->SetParameter(QStringLiteral("Direction timer"), int32_t(1));
  std::vector<int> flips;
  int32_t sign = d->ForwardSign();
  for (int i = 1; i <= 100; ++i) {
    d->RenderEffectFrame();
    if (d->ForwardSign() != sign)
      flips.push_back(i);
    sign = d->ForwardSign();
  }
  EXPECT_EQ(flips.front(), 1); // the timer ran on meanwhile
  for (size_t k = 1; k < flips.size(); ++k)
    EXPECT_EQ(flips[k] - flips[k - 1], 26);
}

TEST(SuperFastEffectAudioBalls, ARiseGivesItsRadius) {
  const struct {
    int32_t rise, maxSize, radius;
  } cases[] = {{250, 60, 30}, {800, 60, 60}, {500, 60, 60}, {0, 60, 0}, {499, 5, 4}, {100, 300, 60}};
  for (const auto &c : cases)
    EXPECT_EQ(TSuperFastEffectAudioBallsBassMidTreble::Radius(c.rise, c.maxSize), c.radius) << c.rise;
  TSeededRandom seeded;
  TInstalledAudio audio;
  auto b = Untrailed<TBalls>(200, 200);
  b->RenderEffectFrame();
  EXPECT_EQ(LitPixels(b->RenderBmp()), 0); // no trigger, nothing new
  audio.view.Audio.Low = true;
  audio.view.Audio.DeltaLow = 250;
  b->RenderEffectFrame();
  int minX = 200, maxX = -1, minY = 200, maxY = -1;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) {
      const TColor32 p = b->RenderBmp().Pixel(x, y);
      if (p == clBlack32)
        continue;
      ASSERT_EQ(p, Color32(0, 255, 255)); // the bass colour
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
  ASSERT_GE(maxX, 0);
  EXPECT_LE(maxX - minX, 61);
  EXPECT_LE(maxY - minY, 61);
  // A group that is off drops nothing; the three groups in their colours.
  b->SetParameter(QStringLiteral("Bass"), false);
  b->RenderEffectFrame();
  EXPECT_EQ(LitPixels(b->RenderBmp()), 0);
  audio.view.Audio = {};
  audio.view.Audio.Mid = audio.view.Audio.High = true;
  audio.view.Audio.DeltaMid = audio.view.Audio.DeltaHigh = 500;
  b->RenderEffectFrame();
  bool mid = false, treble = false;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) {
      mid |= b->RenderBmp().Pixel(x, y) == Color32(128, 0, 128);
      treble |= b->RenderBmp().Pixel(x, y) == Color32(255, 255, 0);
    }
  EXPECT_TRUE(mid);
  EXPECT_TRUE(treble);
}

TEST(SuperFastEffectAudioCorners, LinesStartFromTheCornersInTurnAndEnd) {
  TSeededRandom seeded;
  TInstalledAudio audio;
  auto c = Untrailed<TCorners>(20, 10);
  c->SetParameter(QStringLiteral("Color source"), int32_t(0));
  c->RenderEffectFrame();
  EXPECT_EQ(LitPixels(c->RenderBmp()), 0);
  audio.view.Audio.Low = true;
  audio.view.Audio.DeltaLow = 500; // step 6, drawn seven lines thick
  for (int i = 0; i < 5; ++i)
    c->RenderEffectFrame();
  const int32_t directions[] = {1, 2, 3, 4, 1};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_TRUE(c->Corners()[i].Active);
    EXPECT_EQ(c->Corners()[i].Direction, directions[i]) << i;
    EXPECT_EQ(c->Corners()[i].Step, 6);
  }
  EXPECT_EQ(c->Corners()[4].Position, 0);
  EXPECT_EQ(c->Corners()[0].Position, 4 * 6);
  EXPECT_GT(LitPixels(c->RenderBmp()), 0);
  // A small rise gives step 1; "Down" starts from the top edge.
  c->SetParameter(QStringLiteral("Style"), int32_t(1));
  audio.view.Audio.DeltaLow = 10;
  c->RenderEffectFrame();
  EXPECT_EQ(c->Corners()[5].Step, 1);
  EXPECT_EQ(c->Corners()[5].Direction, 5);
  // Without triggers the running lines move on and end once beyond W + H.
  audio.view.Audio.Low = false;
  for (int i = 0; i < 40; ++i)
    c->RenderEffectFrame();
  for (const TCornerCoordinates &slot : c->Corners())
    EXPECT_FALSE(slot.Active);
  c->RenderEffectFrame();
  EXPECT_EQ(LitPixels(c->RenderBmp()), 0);
  // Mid and treble start lines when switched on: bass, then mid, then treble in one step.
  c->SetParameter(QStringLiteral("Mid"), true);
  c->SetParameter(QStringLiteral("Treble"), true);
  c->SetParameter(QStringLiteral("Style"), int32_t(0));
  audio.view.Audio.Low = audio.view.Audio.Mid = audio.view.Audio.High = true;
  audio.view.Audio.DeltaLow = 0;
  audio.view.Audio.DeltaMid = 250;
  audio.view.Audio.DeltaHigh = 500;
  c->RenderEffectFrame();
  EXPECT_EQ(c->Corners()[0].Step, 1);
  EXPECT_EQ(c->Corners()[1].Step, 3);
  EXPECT_EQ(c->Corners()[2].Step, 6);
}

TEST(SuperFastEffectAudioCorners, TwoHundredLinesAtMost) {
  TSeededRandom seeded;
  TInstalledAudio audio;
  auto c = Untrailed<TCorners>(300, 300);
  audio.view.Audio.Low = true;
  audio.view.Audio.DeltaLow = 1;
  for (int i = 0; i < 230; ++i)
    c->RenderEffectFrame();
  EXPECT_EQ(std::count_if(c->Corners().begin(), c->Corners().end(), [](const auto &s) { return s.Active; }), 200);
  // The oldest line moved 230 steps; the 200th started at step 200: the later triggers were dropped.
  EXPECT_EQ(c->Corners()[0].Position, 229);
  EXPECT_EQ(c->Corners()[199].Position, 30);
}

TEST(SuperFastEffectMosaic, TheGridAndTilesCoveringTheCanvas) {
  TSeededRandom seeded;
  auto m = MakeEffect<TMosaic>(10, 10);
  m->RenderEffectFrame();
  const double starts[] = {0, 3, 7, 10};
  for (int32_t i = 0; i <= 3; ++i) {
    EXPECT_EQ(m->Original(i, 0).x(), starts[i]) << i;
    EXPECT_EQ(m->Original(0, i).y(), starts[i]) << i;
  }
  // Default counts on 30 x 30: nine tiles of 10 x 10, each wholly in its own fading colour.
  auto d = MakeEffect<TMosaic>(30, 30);
  const std::array<TColor32, 6> colours = d->Colors();
  for (int step = 0; step < 30; ++step) {
    d->RenderEffectFrame();
    for (int32_t tx = 0; tx < 3; ++tx)
      for (int32_t ty = 0; ty < 3; ++ty) {
        const TPolyDraw &p = d->Draw(tx, ty);
        ASSERT_NE(std::find(colours.begin(), colours.end(), p.color), colours.end());
        ASSERT_GE(p.fadeStep, 0);
        ASSERT_LE(p.fadeStep, std::max(p.fadeTotal, 0));
        ASSERT_LE(RedComponent(p.colorFade), RedComponent(p.color));
        ASSERT_LE(GreenComponent(p.colorFade), GreenComponent(p.color));
        ASSERT_LE(BlueComponent(p.colorFade), BlueComponent(p.color));
        for (int y = ty * 10; y < ty * 10 + 10; ++y)
          for (int x = tx * 10; x < tx * 10 + 10; ++x)
            ASSERT_EQ(d->RenderBmp().Pixel(x, y), p.colorFade) << x << "," << y;
      }
  }
  // Fifty by fifty use every point of the arrays; the last one sits on the far corner.
  auto f = MakeEffect<TMosaic>(100, 100);
  f->SetParameter(QStringLiteral("Count X"), int32_t(50));
  f->SetParameter(QStringLiteral("Count Y"), int32_t(50));
  f->RenderEffectFrame();
  EXPECT_EQ(f->Original(50, 50), QPointF(100, 100));
  EXPECT_EQ(f->Original(25, 49), QPointF(50, 98));
}

TEST(SuperFastEffectMosaic, FadesColoursAndMove) {
  TSeededRandom seeded;
  auto m = MakeEffect<TMosaic>(30, 30);
  m->RenderEffectFrame();
  // One brightening step: 6 of 10 of the colour.
  TPolyDraw &p = m->Draw(1, 1);
  p.color = Color32(200, 100, 50);
  p.fadeIn = true;
  p.fadeStep = 5;
  p.fadeTotal = 10;
  m->UpdateColor(1, 1);
  EXPECT_EQ(p.colorFade, Color32(120, 60, 30));
  // A fade of total 0 is drawn black.
  p.fadeIn = true;
  p.fadeTotal = 0;
  p.fadeStep = -5;
  m->UpdateColor(1, 1);
  EXPECT_EQ(p.colorFade, clBlack32);
  // A new "Color 3" rebuilds the grid at the next step with fresh colours from the six.
  m->SetParameter(QStringLiteral("Color 3"), QStringLiteral("1,2,3"));
  m->RenderEffectFrame();
  const std::array<TColor32, 6> colours = m->Colors();
  EXPECT_EQ(colours[2], Color32(1, 2, 3));
  for (int32_t i = 0; i <= 3; ++i)
    for (int32_t j = 0; j <= 3; ++j)
      EXPECT_NE(std::find(colours.begin(), colours.end(), m->Draw(i, j).color), colours.end());
  // With "Move" the border points stay on the border; inner points stay within a fifth of a tile.
  m->SetParameter(QStringLiteral("Move"), true);
  for (int step = 0; step < 200; ++step) {
    m->RenderEffectFrame();
    for (int32_t k = 0; k <= 3; ++k) {
      ASSERT_EQ(m->Moved(0, k).x(), 0);
      ASSERT_EQ(m->Moved(3, k).x(), 30);
      ASSERT_EQ(m->Moved(k, 0).y(), 0);
      ASSERT_EQ(m->Moved(k, 3).y(), 30);
      for (int32_t l = 0; l <= 3; ++l) {
        ASSERT_LE(std::abs(m->Moved(k, l).x() - m->Original(k, l).x()), 2.0 + 0.5);
        ASSERT_LE(std::abs(m->Moved(k, l).y() - m->Original(k, l).y()), 2.0 + 0.5);
      }
    }
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 30; ++x)
        ASSERT_EQ(AlphaComponent(m->RenderBmp().Pixel(x, y)), 255);
  }
  // Beyond the parameter range the counts used are kept within the arrays.
  m->SetParameter(QStringLiteral("Count X"), int32_t(999));
  m->SetParameter(QStringLiteral("Count Y"), int32_t(1));
  EXPECT_EQ(m->CountX(), 50);
  EXPECT_EQ(m->CountY(), 2);
  m->RenderEffectFrame();
  EXPECT_EQ(m->Original(50, 2), QPointF(30, 30));
}

TEST(SuperFastEffectMosaic, TheAntiAliasedFillCoversWhatItShould) {
  // A triangle: pixels wholly inside take the colour, pixels outside stay black, pixels on the
  // slanted edge take a mix between the two.
  TSuperFastImage bmp(20, 20);
  const std::array<QPointF, 3> triangle{QPointF(2, 2), QPointF(18, 2), QPointF(2, 18)};
  TSuperFastEffectMosaic::FillPolygonAA(bmp, triangle, Color32(200, 0, 0));
  int partial = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      const TColor32 p = bmp.Pixel(x, y);
      const bool inside = x >= 2 && y >= 2 && x + y <= 18, outside = x < 2 || y < 2 || x + y >= 20;
      if (inside) {
        EXPECT_EQ(p, Color32(200, 0, 0)) << x << "," << y;
      } else if (outside) {
        EXPECT_EQ(p, clBlack32) << x << "," << y;
      } else {
        EXPECT_GT(RedComponent(p), 0) << x << "," << y;
        EXPECT_LT(RedComponent(p), 200) << x << "," << y;
        ++partial;
      }
    }
  EXPECT_GT(partial, 10);
  // A self-crossing bow tie by the even-odd rule, a polygon beyond the bitmap, degenerate ones.
  TSuperFastImage tie(10, 10);
  const std::array<QPointF, 4> bow{QPointF(0, 0), QPointF(10, 10), QPointF(10, 0), QPointF(0, 10)};
  TSuperFastEffectMosaic::FillPolygonAA(tie, bow, Color32(0, 0, 255));
  EXPECT_EQ(tie.Pixel(1, 5), Color32(0, 0, 255));
  EXPECT_EQ(tie.Pixel(8, 5), Color32(0, 0, 255));
  EXPECT_EQ(tie.Pixel(5, 1), clBlack32);
  const std::array<QPointF, 4> far{QPointF(-1e12, -5), QPointF(1e12, -5), QPointF(1e12, 1e12), QPointF(-1e12, 1e12)};
  TSuperFastEffectMosaic::FillPolygonAA(tie, far, Color32(0, 255, 0));
  EXPECT_EQ(tie.Pixel(5, 1), Color32(0, 255, 0));
  TSuperFastImage flat(5, 5);
  const std::array<QPointF, 4> line{QPointF(1, 1), QPointF(4, 1), QPointF(4, 1), QPointF(1, 1)};
  TSuperFastEffectMosaic::FillPolygonAA(flat, line, Color32(0, 255, 0));
  EXPECT_EQ(LitPixels(flat), 0);
}

} // namespace
