// The starfield and the VU meter: star sizes and rebirth, bars and levels, the colour ramp and
// the audio bands through a fake audio view.
#include "CatalogueParameterTables.h"
#include "CatalogueTestUtil.h"
#include "EffectTestUtil.h"

#include "ledfx/effects/SuperFastEffectStarwars.h"
#include "ledfx/effects/SuperFastEffectVU.h"

namespace {

using TStars = TStepped<TSuperFastEffectStarwars>;
using TVU = TStepped<TSuperFastEffectVU>;

TEST(SuperFastEffectStarwarsVU, ParametersAndFlags) {
  auto stars = MakeEffect<TSuperFastEffectStarwars>(16, 16);
  ExpectParameterTable(*stars, kStarwarsParameters);
  EXPECT_TRUE(stars->Parameters().GetParameter(QStringLiteral("Show trail")));
  EXPECT_EQ(stars->Parameters().GetParameter(QStringLiteral("Effect color"))->Value,
            QString::number(ColorToRgb(clWhite)));
  auto vu = MakeEffect<TSuperFastEffectVU>(16, 16);
  ExpectParameterTable(*vu, kVUParameters);
  EXPECT_FALSE(vu->Parameters().GetParameter(QStringLiteral("Show trail")));
  EXPECT_FALSE(vu->Parameters().GetParameter(QStringLiteral("Color source")));
}

TEST(SuperFastEffectStarwarsVU, StarsStayInTheirDepthAndSize) {
  TSeededRandom seeded;
  auto stars = MakeEffect<TStars>(40, 30);
  stars->SetParameter(QStringLiteral("Show trail"), false);
  ASSERT_EQ(stars->Stars().size(), 100u);
  EXPECT_EQ(stars->XCenter(), 20);
  EXPECT_EQ(stars->YCenter(), 15);
  for (const TStar &s : stars->Stars())
    EXPECT_EQ(s.Z, 1); // new stars start at depth 1
  int reborn = 0;
  for (int step = 0; step < 200; ++step) {
    std::vector<int32_t> before;
    for (const TStar &s : stars->Stars())
      before.push_back(s.Z);
    stars->RenderEffectFrame();
    int lit = 0;
    for (size_t i = 0; i < stars->Stars().size(); ++i) {
      const TStar &s = stars->Stars()[i];
      // A size of 5 or more is drawn as one pixel, as is a far star of size 0.
      ASSERT_GE(s.vc, 0);
      ASSERT_LE(s.vc, 4);
      ASSERT_GE(s.Z, 1);
      ASSERT_LE(s.Z, 100);
      // A reborn star starts at a depth equal to the star count.
      if (s.Z > before[i]) {
        EXPECT_EQ(s.Z, 100);
        ++reborn;
      }
      lit += std::max(s.vc, 1) * std::max(s.vc, 1);
    }
    ASSERT_LE(LitPixels(stars->RenderBmp()), lit);
  }
  EXPECT_GT(reborn, 0);
  // More stars: a deeper field.
  stars->SetParameter(QStringLiteral("Count"), int32_t(300));
  for (int step = 0; step < 100; ++step)
    stars->RenderEffectFrame();
  EXPECT_GT(std::max_element(stars->Stars().begin(), stars->Stars().end(),
                             [](const TStar &a, const TStar &b) { return a.Z < b.Z; })->Z,
            100);
}

TEST(SuperFastEffectStarwarsVU, BarsLevelsAndRamp) {
  TSeededRandom seeded;
  auto vu = MakeEffect<TVU>(32, 32);
  // A canvas 32 pixels wide at bar width 2: 17 bars, the last one beyond the canvas.
  EXPECT_EQ(vu->BarCount(), 17);
  vu->RenderEffectFrame();
  EXPECT_EQ(vu->Bars().size(), 17u);
  const struct {
    int32_t direction, barWidth, maxPosition;
    int bars, length, levels;
  } cases[] = {
      {0, 2, 0, 17, 32, 32}, {2, 2, 0, 17, 32, 32}, {0, 1, 10, 33, 32, 10}, {0, 100, 0, 1, 32, 32},
      {0, 2, 150, 17, 32, 32}, // a maximum beyond the bar: the whole bar
      {0, 2, 1, 17, 32, 2},    // at least two levels
  };
  for (const auto &c : cases) {
    auto e = MakeEffect<TVU>(32, 32);
    e->SetParameter(QStringLiteral("Direction"), c.direction);
    e->SetParameter(QStringLiteral("Bar width"), c.barWidth);
    e->SetParameter(QStringLiteral("Max position"), c.maxPosition);
    e->RenderEffectFrame();
    EXPECT_EQ(int(e->Bars().size()), c.bars) << c.barWidth;
    EXPECT_EQ(e->BarLength(), c.length);
    EXPECT_EQ(e->Levels(), c.levels) << c.maxPosition;
    ASSERT_EQ(int(e->Colors().size()), c.levels);
    EXPECT_EQ(e->Colors().front(), Color32(0, 255, 0));
    EXPECT_EQ(e->Colors().back(), Color32(255, 0, 0));
  }
  // "Max position" 10: a ten-entry ramp; simulated targets stay below 10.
  vu->SetParameter(QStringLiteral("Max position"), int32_t(10));
  ASSERT_EQ(vu->Colors().size(), 10u);
  // Entry i: min + rate x i + 1 in every channel, truncated (rate = (max - min) / 10).
  EXPECT_EQ(vu->Colors()[1], Color32(26, 230, 1));
  EXPECT_EQ(vu->Colors()[5], Color32(128, 128, 1));
  // (Bars that were higher before finish their fall first.)
  for (int step = 0; step < 100; ++step)
    vu->RenderEffectFrame();
  for (int step = 0; step < 300; ++step) {
    vu->RenderEffectFrame();
    for (const TRecVUData &bar : vu->Bars()) {
      ASSERT_LT(bar.MaxValue, 10);
      ASSERT_LT(bar.CurrentValue, 10);
    }
  }
}

TEST(SuperFastEffectStarwarsVU, BarsDrawTheirLevelsInEveryDirection) {
  TSeededRandom seeded;
  for (int32_t direction = 0; direction < 4; ++direction) {
    auto vu = MakeEffect<TVU>(12, 12);
    vu->SetParameter(QStringLiteral("Direction"), direction);
    vu->SetParameter(QStringLiteral("Bar width"), int32_t(3));
    vu->SetParameter(QStringLiteral("Hold time"), int32_t(0));
    vu->RenderEffectFrame();
    for (int step = 0; step < 5; ++step) {
      const std::vector<TRecVUData> bars = vu->Bars();
      vu->RenderEffectFrame();
      // Every bar lights its levels 0 .. CurrentValue across its three pixels (bar 4 lies beyond).
      int want = 0;
      for (size_t i = 0; i < 4; ++i)
        if (bars[i].CurrentValue >= 0 && bars[i].CurrentValue < 12)
          want += 3 * (bars[i].CurrentValue + 1);
      EXPECT_EQ(LitPixels(vu->RenderBmp()), want) << direction;
      // The base level of bar 0 is at the base edge of the direction.
      const QPoint base[] = {{0, 11}, {0, 0}, {11, 0}, {0, 0}};
      EXPECT_EQ(vu->RenderBmp().Pixel(base[direction].x(), base[direction].y()), Color32(0, 255, 0)) << direction;
    }
  }
}

TEST(SuperFastEffectStarwarsVU, RealAudioShowsTheBands) {
  TInstalledAudio audio;
  for (int b = 0; b < 16; ++b)
    audio.view.Audio.Frequencies[size_t(b)] = uint8_t(16 * b + 15);
  const struct {
    int32_t width;
    int bars;
    int perBand;
  } cases[] = {{31, 16, 1}, {63, 32, 2}};
  for (const auto &c : cases) {
    auto vu = MakeEffect<TVU>(c.width, 51);
    vu->SetParameter(QStringLiteral("Real audio"), true);
    vu->RenderEffectFrame();
    ASSERT_EQ(int(vu->Bars().size()), c.bars);
    for (int i = 0; i < c.bars; ++i) {
      const int band = i / c.perBand;
      EXPECT_EQ(vu->Bars()[size_t(i)].CurrentValue, (16 * band + 15) * 51 / 255 - 1) << i;
      EXPECT_EQ(vu->Bars()[size_t(i)].MaxVisible, 20);
    }
  }
  // Silence: every bar at -1; only the peak dots fade.
  auto vu = MakeEffect<TVU>(31, 51);
  vu->SetParameter(QStringLiteral("Real audio"), true);
  vu->SetParameter(QStringLiteral("Hold time"), int32_t(3));
  vu->RenderEffectFrame();
  audio.view.Audio.Frequencies.fill(0);
  // One dot per bar, two pixels wide (the last bar's second column lies beyond the canvas). The
  // first silent step still draws the loud bars it read before.
  const int peaks = 15 * 2 + 1;
  for (int step = 0; step < 6; ++step) {
    vu->RenderEffectFrame();
    for (const TRecVUData &bar : vu->Bars())
      EXPECT_EQ(bar.CurrentValue, -1);
    if (step > 0) {
      EXPECT_EQ(LitPixels(vu->RenderBmp()), step < 3 ? peaks : 0) << step;
    }
  }
}

} // namespace
