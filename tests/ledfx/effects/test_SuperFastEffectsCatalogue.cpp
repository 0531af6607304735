// Balls, fire and the fixed colour: parameters, drawing and audio, with a seeded generator and a
// fake audio view.
#include "CatalogueParameterTables.h"
#include "EffectTestUtil.h"

#include "ledfx/effects/SuperFastEffectBalls.h"
#include "ledfx/effects/SuperFastEffectFire.h"
#include "ledfx/effects/SuperFastEffectFixedColor.h"
#include "model/DMXColors.h"
#include "platform/Random.h"

#include <gtest/gtest.h>

namespace {

// Reseeding inside the effects draws from a known seed for the length of a test.
struct TFixedRandom {
  TFixedRandom() { GlobalRandom().FixRandomize(4242); }
  ~TFixedRandom() { GlobalRandom().UnfixRandomize(); }
};

template <class T> std::unique_ptr<T> Make(int32_t w, int32_t h, TSuperFastColorChanger *global = nullptr) {
  auto e = std::make_unique<T>(w, h, global);
  e->Initialize();
  return e;
}

template <size_t N> void ExpectTable(const TSuperFastEffect &e, const TExpectedParameter (&table)[N]) {
  ASSERT_GE(size_t(e.Parameters().Count()), N);
  for (size_t i = 0; i < N; ++i) {
    const TSuperFastEffectParameter *p = e.Parameters().Items(int32_t(i));
    EXPECT_EQ(p->Name, QLatin1String(table[i].Name));
    EXPECT_EQ(p->ValueType, table[i].Kind);
    EXPECT_EQ(p->ValueRange, QLatin1String(table[i].Range));
    EXPECT_EQ(p->Value, QLatin1String(table[i].Default));
  }
  EXPECT_EQ(e.Parameters().Items(int32_t(N))->Name, QStringLiteral("PosResEnabled"));
}

TEST(SuperFastEffectsCatalogue, OwnParametersComeFirstThenTheDefaults) {
  TFixedRandom fixed;
  auto balls = Make<TSuperFastEffectBalls>(20, 20);
  ExpectTable(*balls, kBallsParameters);
  EXPECT_TRUE(balls->Parameters().GetParameter(QStringLiteral("Show trail")));
  EXPECT_EQ(balls->ColorModeIndex(), csRandomElements);
  auto fire = Make<TSuperFastEffectFire>(20, 20);
  ExpectTable(*fire, kFireParameters);
  EXPECT_FALSE(fire->Parameters().GetParameter(QStringLiteral("Show trail")));
  EXPECT_FALSE(fire->Parameters().GetParameter(QStringLiteral("Color source")));
  auto fixed2 = Make<TSuperFastEffectFixedColor>(20, 20);
  ExpectTable(*fixed2, kFixedColorParameters);
  EXPECT_FALSE(fixed2->Parameters().GetParameter(QStringLiteral("Show trail")));
  EXPECT_EQ(fixed2->ColorModeIndex(), csEffectColor);
}

TEST(SuperFastEffectsCatalogue, BallsStartAsThreeAndGrowWithoutMovingTheFirst) {
  TFixedRandom fixed;
  auto balls = Make<TSuperFastEffectBalls>(30, 30);
  ASSERT_EQ(balls->Balls().size(), 3u);
  const std::vector<TBallCoordinates> three = balls->Balls();
  balls->SetParameter(QStringLiteral("Count"), int32_t(5));
  ASSERT_EQ(balls->Balls().size(), 5u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(balls->Balls()[i].Fx, three[i].Fx);
    EXPECT_EQ(balls->Balls()[i].Vx, three[i].Vx);
  }
  EXPECT_EQ(balls->Balls()[3].Vx, -1);
  EXPECT_EQ(balls->Balls()[3].Vy, 1);
  EXPECT_EQ(balls->Balls()[4].Vx, 1);
  EXPECT_EQ(balls->Balls()[4].Vy, -1);
  for (const auto &b : balls->Balls()) {
    EXPECT_TRUE(b.Fx >= 0 && b.Fx < 30 && b.Fy >= 0 && b.Fy < 30);
    EXPECT_NE(b.Color & 0xFFFFFF, 0u);
  }
  // Beyond the range the count is kept to 1..100.
  balls->SetParameter(QStringLiteral("Count"), int32_t(1000));
  EXPECT_EQ(balls->Count(), 100);
  balls->SetParameter(QStringLiteral("Count"), int32_t(-2));
  EXPECT_EQ(balls->Count(), 1);
}

TEST(SuperFastEffectsCatalogue, BallsOnANarrowCanvasBounceSlowly) {
  TFixedRandom fixed;
  auto balls = Make<TSuperFastEffectBalls>(12, 12);
  balls->SetMasterSpeed(-40);
  for (int cycle = 0; cycle < 300; ++cycle) {
    balls->Render(false);
    for (const auto &b : balls->Balls()) {
      ASSERT_TRUE(std::abs(b.Vx) >= 1 && std::abs(b.Vx) <= 2) << b.Vx;
      ASSERT_TRUE(std::abs(b.Vy) >= 1 && std::abs(b.Vy) <= 2) << b.Vy;
      ASSERT_TRUE(b.Fx >= 0 && b.Fx <= 12 && b.Fy >= 0 && b.Fy <= 12);
    }
  }
}

TEST(SuperFastEffectsCatalogue, BallColoursByColourSource) {
  TFixedRandom fixed;
  TInstalledLiveColors live;
  live.view.Index[1] = 14; // Blue
  auto balls = Make<TSuperFastEffectBalls>(40, 40);
  balls->SetParameter(QStringLiteral("Show trail"), false);
  balls->SetParameter(QStringLiteral("Count"), int32_t(1));
  balls->SetParameter(QStringLiteral("Size"), int32_t(2));
  balls->SetMasterSpeed(0);
  const auto centreColour = [&] {
    const TBallCoordinates &b = balls->Balls()[0];
    return balls->RenderBmp().PixelS(std::min(b.Fx, 39), std::min(b.Fy, 39));
  };
  // "Random elements": the ball keeps its own colour from step to step.
  for (int i = 0; i < 10; ++i) {
    balls->Render(false);
    EXPECT_EQ(centreColour(), balls->Balls()[0].Color);
  }
  balls->SetParameter(QStringLiteral("Color source"), int32_t(6));
  for (int i = 0; i < 3; ++i) {
    balls->Render(false);
    EXPECT_EQ(centreColour(), ColorToRgb(a24[14].c));
  }
}

TEST(SuperFastEffectsCatalogue, FirePalette) {
  auto tall = Make<TSuperFastEffectFire>(4, 10);
  const auto &p = tall->ColorArray();
  ASSERT_EQ(p.size(), 10u);
  EXPECT_EQ(tall->MaxFireValue(), 9);
  EXPECT_EQ(p[9], Color32(255, 255, 255));
  EXPECT_EQ(p[8], Color32(255, 255, 255));
  // k = 1: red falls by trunc(26.5) = 26, green by 43, blue by 60.
  EXPECT_EQ(p[7], Color32(229, 212, 195));
  EXPECT_EQ(p[0], clBlack32);
  tall->SetParameter(QStringLiteral("Color"), int32_t(2));
  EXPECT_EQ(tall->ColorArray()[7], Color32(195, 212, 229));
  tall->SetParameter(QStringLiteral("Color"), int32_t(9)); // another value is red
  EXPECT_EQ(tall->ColorArray()[7], Color32(229, 212, 195));

  auto flat = Make<TSuperFastEffectFire>(5, 1);
  ASSERT_EQ(flat->ColorArray().size(), 1u);
  EXPECT_EQ(flat->ColorArray()[0], clBlack32);
  flat->SetMasterSpeed(0);
  for (int i = 0; i < 10; ++i)
    flat->Render(false);
  EXPECT_EQ(flat->Pixel(2, 0), clBlack32);
}

int Burning(const TSuperFastEffect &e) {
  int n = 0;
  for (int y = 0; y < e.Height(); ++y)
    for (int x = 0; x < e.Width(); ++x)
      n += (e.Pixel(x, y) & 0xFFFFFF) != 0;
  return n;
}

TEST(SuperFastEffectsCatalogue, FireOnAudioFeedsFiveStepsPerTrigger) {
  TFixedRandom fixed;
  // One column: the cooling clears the one seed cell each step, so a hot seed cell shows that
  // this step fed.
  auto fire = Make<TSuperFastEffectFire>(1, 16);
  fire->SetParameter(QStringLiteral("Audio"), true);
  fire->SetMasterSpeed(0);
  fire->SetMerge(false);
  // Without triggers nothing is fed: the fire stays dark.
  for (int i = 0; i < 40; ++i)
    fire->Render(false);
  EXPECT_EQ(Burning(*fire), 0);
  const auto seeded = [&] { return fire->Heat(0, 16) == fire->MaxFireValue() ? 1 : 0; };
  // One trigger: this step and the four after it feed, the sixth does not.
  fire->Render(true);
  EXPECT_GT(seeded(), 0);
  for (int i = 0; i < 4; ++i) {
    fire->Render(false);
    EXPECT_GT(seeded(), 0) << i;
  }
  fire->Render(false);
  EXPECT_EQ(seeded(), 0);
  EXPECT_GT(Burning(*fire), 0);
  // Cooling and spreading take it dark again.
  for (int i = 0; i < 60; ++i)
    fire->Render(false);
  EXPECT_EQ(Burning(*fire), 0);
}

// The fire's heat map against the plain rules (cool, feed, spread column by column from the
// bottom up, in place) with the same random draws, on rows the spreading does four cells at a
// time and cell by cell (a single column, one whole step, steps and a rest).
TEST(SuperFastEffectsCatalogue, FireFollowsTheSpreadingRules) {
  struct Probe : TSuperFastEffectFire {
    using TSuperFastEffectFire::TSuperFastEffectFire;
    using TSuperFastEffectFire::RenderEffectFrame;
  };
  for (const int w : {7, 1, 4, 33}) {
    SCOPED_TRACE(w);
    const int h = 9;
    auto fire = Make<Probe>(w, h);
    fire->SetParameter(QStringLiteral("Fire count"), int32_t(5));
    std::vector<std::vector<int>> map(size_t(w + 2), std::vector<int>(size_t(h + 1), 0));
    GlobalRandom().SetSeed(77);
    TRandomGenerator random(77);
    for (int step = 0; step < 25; ++step) {
      fire->RenderEffectFrame();
      for (int i = 0; i < w; ++i)
        map[size_t(random.Random(w))][size_t(h)] = 0;
      for (int i = 0; i <= 5; ++i)
        map[size_t(random.Random(w))][size_t(h)] = fire->MaxFireValue();
      for (int c = 1; c <= w; ++c)
        for (int r = h - 1; r >= 0; --r)
          map[size_t(c)][size_t(r)] =
              std::max((map[size_t(c - 1)][size_t(r + 1)] + map[size_t(c)][size_t(r + 1)] +
                        map[size_t(c + 1)][size_t(r + 1)]) / 3, 0);
      for (int c = 0; c <= w + 1; ++c)
        for (int r = 0; r <= h; ++r)
          ASSERT_EQ(fire->Heat(c, r), map[size_t(c)][size_t(r)]) << step << " " << c << "," << r;
    }
    // Each drawn pixel is the palette entry of its cell's heat.
    for (int x = 0; x < w; ++x)
      EXPECT_EQ(fire->RenderBmp().Pixel(x, 3), fire->ColorArray()[size_t(map[size_t(x + 1)][3])]);
  }
}

TEST(SuperFastEffectsCatalogue, FireRisesFromTheChosenEdge) {
  for (const int direction : {0, 1}) {
    TFixedRandom fixed;
    auto fire = Make<TSuperFastEffectFire>(16, 16);
    fire->SetParameter(QStringLiteral("Direction"), int32_t(direction));
    fire->SetParameter(QStringLiteral("Fire count"), int32_t(200));
    fire->SetMasterSpeed(0);
    for (int i = 0; i < 10; ++i)
      fire->Render(false);
    const auto rowHeat = [&](int y) {
      int sum = 0;
      for (int x = 0; x < 16; ++x)
        sum += RedComponent(fire->Pixel(x, y)) + GreenComponent(fire->Pixel(x, y));
      return sum;
    };
    const int hotRow = direction == 0 ? 15 : 0, coldRow = direction == 0 ? 0 : 15;
    EXPECT_GT(rowHeat(hotRow), rowHeat(coldRow)) << direction;
  }
}

TEST(SuperFastEffectsCatalogue, FixedColourFollowsAudioAndStrobes) {
  TInstalledAudio audio;
  TSuperFastColorChanger global;
  auto e = Make<TSuperFastEffectFixedColor>(4, 4, &global);
  e->SetParameter(QStringLiteral("Effect color"), QStringLiteral("4278255360")); // green
  const auto draw = [&](bool level) {
    e->ChangeNow = false;
    e->SetMasterSpeed(0);
    e->Render(level);
    return e->RenderBmp().Pixel(1, 1);
  };
  EXPECT_EQ(draw(false), Color32(0, 255, 0));
  // Bass on and no bass trigger: fully transparent black, not opaque black.
  e->SetParameter(QStringLiteral("Bass"), true);
  EXPECT_EQ(draw(false), 0u);
  audio.view.Audio.Low = true;
  EXPECT_EQ(draw(false), Color32(0, 255, 0));
  audio.view.Audio.Low = false;
  audio.view.Audio.High = true; // treble is off
  EXPECT_EQ(draw(false), 0u);
  e->SetParameter(QStringLiteral("Use audio"), true);
  EXPECT_EQ(draw(true), Color32(0, 255, 0));
  e->SetParameter(QStringLiteral("Use audio"), false);
  e->SetParameter(QStringLiteral("Bass"), false);
  audio.view.Audio.High = false;
  // The global fixed colour as source.
  global.SetRGB(1, 2, 3);
  e->SetParameter(QStringLiteral("Color source"), int32_t(csGlobalFixed));
  EXPECT_EQ(draw(false), Color32(1, 2, 3));

  struct Case {
    int32_t strobe;
    const char *lit; // one character per step
  };
  const Case cases[] = {{0, "LLLLLL"}, {1, "L-L-L-"}, {2, "L--L--"}, {10, "L----------L"}};
  for (const Case &c : cases) {
    auto s = Make<TSuperFastEffectFixedColor>(2, 2);
    s->SetParameter(QStringLiteral("Strobe"), int32_t(c.strobe));
    s->SetMasterSpeed(0);
    s->Render(false); // primes two frames: steps 1 and 2 of the cycle
    std::string seen = "L-";
    if (c.strobe == 0)
      seen = "LL";
    for (size_t i = 2; i < strlen(c.lit); ++i) {
      s->Render(false);
      seen += s->RenderBmp().Pixel(0, 0) != 0 ? 'L' : '-';
    }
    if (c.strobe == 1 || c.strobe == 0)
      EXPECT_EQ(seen, c.lit) << c.strobe;
    else
      EXPECT_EQ(seen.substr(2), std::string(c.lit).substr(2)) << c.strobe;
  }
}

} // namespace
