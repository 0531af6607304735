// The plasma and the scroll: their colour tables, the variants, the phase, the field and the
// random colour change.
#include "CatalogueParameterTables.h"
#include "CatalogueTestUtil.h"

#include "ledfx/effects/SuperFastEffectPlasma.h"
#include "ledfx/effects/SuperFastEffectScroll.h"

#include <set>

namespace {

using TPlasma = TStepped<TSuperFastEffectPlasma>;
using TScroll = TStepped<TSuperFastEffectScroll>;

TEST(SuperFastEffectPlasmaScroll, ParametersAndFlags) {
  auto plasma = MakeEffect<TSuperFastEffectPlasma>(8, 8);
  ExpectParameterTable(*plasma, kPlasmaParameters);
  auto scroll = MakeEffect<TSuperFastEffectScroll>(8, 8);
  ExpectParameterTable(*scroll, kScrollParameters);
  for (const TSuperFastEffect *e : {static_cast<TSuperFastEffect *>(plasma.get()), static_cast<TSuperFastEffect *>(scroll.get())}) {
    EXPECT_FALSE(e->Parameters().GetParameter(QStringLiteral("Show trail")));
    EXPECT_EQ(e->ColorModeIndex(), csEffectColor);
  }
}

TEST(SuperFastEffectPlasmaScroll, TheThreeTables) {
  TSuperFastColorTables t;
  t.Build();
  EXPECT_EQ(t.ArrayRGB[0], (TRGB{255, 0, 0}));
  EXPECT_EQ(t.ArrayRGB[120], TSuperFastEffect::HSVtoRGB(120, 255, 255));
  EXPECT_EQ(t.ArrayPSY[0], (TRGB{128, 128, 128}));
  EXPECT_EQ(t.ArrayPSY[16].r, 255); // sin of a quarter turn: 256, capped
  EXPECT_EQ(t.ArrayPSY[48].r, 0);
  // Zebra: runs of 11 after the first ten black entries.
  const struct {
    int from, to;
    uint8_t level;
  } runs[] = {{0, 9, 0}, {10, 20, 255}, {21, 31, 0}, {32, 42, 255}, {351, 360, 0}};
  for (const auto &run : runs)
    for (int i = run.from; i <= run.to; ++i)
      EXPECT_EQ(t.ArrayZebra[size_t(i)], (TRGB{run.level, run.level, run.level})) << i;
}

TEST(SuperFastEffectPlasmaScroll, ScrollColourOfALevel) {
  auto scroll = MakeEffect<TSuperFastEffectScroll>(8, 8);
  TSuperFastColorTables t;
  t.Build();
  const struct {
    int32_t variant, level;
    TColor32 want;
  } cases[] = {
      {1, 256, clBlack32},                      // the level as a byte: 256 is 0, not full red
      {2, 256, clBlack32},
      {3, 256, clBlack32},
      {1, 200, Color32(200, 0, 0)},
      {7, 256, Color32(255, 255, 255, 0)},      // transparent, not opaque white
      {7, 100, Color32(255, 255, 255, 100)},
      {0, 256, Color32(t.ArrayRGB[256].r, t.ArrayRGB[256].g, t.ArrayRGB[256].b)},
      {4, 60, Color32(t.ArrayRGB[60].r, t.ArrayRGB[60].g, 0)},
      {8, 16, Color32(255, t.ArrayPSY[16].g, t.ArrayPSY[16].b)},
      {9, 5, clBlack32},                        // zebra: black entries are opaque black
      {9, 15, Color32(255, 0, 0)},              // ... white ones the effect colour
      {10, 256, Color32(255, 0, 0, 255)},       // custom: the effect colour, alpha the level
      {10, 40, Color32(255, 0, 0, 40)},
      {77, 40, Color32(255, 0, 0, 40)},         // any other variant as custom
  };
  for (const auto &c : cases) {
    scroll->SetParameter(QStringLiteral("Scroll color"), c.variant);
    EXPECT_EQ(scroll->GetColor(c.level), c.want) << c.variant << " " << c.level;
  }
}

TEST(SuperFastEffectPlasmaScroll, ScrollPhaseAndStyles) {
  auto scroll = MakeEffect<TScroll>(12, 6);
  scroll->RenderEffectFrame();
  EXPECT_EQ(scroll->Time(), 1);
  // Horizontal: every column one level; grey shows the level as alpha.
  scroll->SetParameter(QStringLiteral("Scroll color"), int32_t(7));
  scroll->RenderEffectFrame();
  const auto level = [](double theta) { return uint8_t(std::trunc(std::sin(theta) * 128 + 128)); };
  for (int x = 0; x < 12; ++x)
    EXPECT_EQ(AlphaComponent(scroll->RenderBmp().Pixel(x, 3)), level((x + 2) / 20.0)) << x;
  // Reversed, the phase goes below zero and the colours still follow the sine.
  scroll->SetParameter(QStringLiteral("Reverse"), true);
  for (int i = 0; i < 5; ++i)
    scroll->RenderEffectFrame();
  EXPECT_EQ(scroll->Time(), -3);
  EXPECT_EQ(AlphaComponent(scroll->RenderBmp().Pixel(0, 0)), level(-3 / 20.0));
  // Mirrored horizontally: column x and column w - x match, the middle column takes the second.
  scroll->SetParameter(QStringLiteral("Style"), int32_t(4));
  scroll->RenderEffectFrame();
  for (int x = 1; x < 6; ++x)
    EXPECT_EQ(scroll->RenderBmp().Pixel(x, 2), scroll->RenderBmp().Pixel(12 - x, 2)) << x;
  // Every style paints every pixel of the bitmap.
  for (int32_t style = 0; style <= 8; ++style) {
    scroll->SetParameter(QStringLiteral("Style"), style);
    scroll->SetParameter(QStringLiteral("Scroll color"), int32_t(0));
    scroll->RenderBmp().Clear(0);
    scroll->RenderEffectFrame();
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 12; ++x)
        ASSERT_EQ(AlphaComponent(scroll->RenderBmp().Pixel(x, y)), 255) << style << " " << x << "," << y;
  }
}

TEST(SuperFastEffectPlasmaScroll, PlasmaPixelsFollowFieldPhaseAndVariant) {
  auto plasma = MakeEffect<TPlasma>(10, 7);
  plasma->RenderEffectFrame();
  ASSERT_EQ(plasma->Time(), 1);
  const TSuperFastColorTables &t = plasma->Tables();
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 10; ++x) {
      const TRGB e = t.ArrayRGB[size_t((plasma->FieldValue(x, y) + 1) % 360)];
      ASSERT_EQ(plasma->RenderBmp().Pixel(x, y), Color32(e.r, e.g, e.b)) << x << "," << y;
    }
  // The static field's corner: four sines of 0.
  EXPECT_EQ(plasma->FieldValue(0, 0), 128);
  // Grey: white whose alpha carries the level.
  plasma->SetParameter(QStringLiteral("Plasma color"), int32_t(7));
  plasma->SetParameter(QStringLiteral("Size"), int32_t(2));
  plasma->RenderEffectFrame();
  std::set<int> alphas;
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 10; ++x) {
      EXPECT_EQ(plasma->RenderBmp().Pixel(x, y) & 0xFFFFFF, 0xFFFFFFu);
      alphas.insert(AlphaComponent(plasma->RenderBmp().Pixel(x, y)));
    }
  EXPECT_GT(alphas.size(), 2u);
  // A variant beyond the list leaves the picture as it is.
  plasma->RenderBmp().Clear(Color32(1, 2, 3));
  plasma->SetParameter(QStringLiteral("Plasma color"), int32_t(11));
  plasma->RenderEffectFrame();
  EXPECT_EQ(plasma->RenderBmp().Pixel(4, 4), Color32(1, 2, 3));
}

// Each colour variant but the two that take the colour source, pixel by pixel against its
// table at the frame's phase, on the static and the moving field, over the whole bitmap and
// inside a clip rectangle (outside it the picture stays).
TEST(SuperFastEffectPlasmaScroll, PlasmaVariantsColourEveryPixelFromTheirTable) {
  const auto expected = [](const TSuperFastColorTables &t, int32_t variant, int32_t value, int32_t time) {
    const TRGB &e = (variant == 8 ? t.ArrayPSY : t.ArrayRGB)[size_t((value + time) % 360)];
    switch (variant) {
    case 1: return Color32(e.r, 0, 0);
    case 2: return Color32(0, e.g, 0);
    case 3: return Color32(0, 0, e.b);
    case 4: return Color32(e.r, e.g, 0);
    case 5: return Color32(e.r, 0, e.b);
    case 6: return Color32(0, e.g, e.b);
    case 7: return Color32(255, 255, 255, e.r);
    default: return Color32(e.r, e.g, e.b);
    }
  };
  const QRect clip(2, 1, 5, 4);
  for (const bool dynamic : {false, true})
    for (const bool clipped : {false, true})
      for (int32_t variant = 0; variant <= 8; ++variant) {
        SCOPED_TRACE(QStringLiteral("variant %1%2%3").arg(variant).arg(dynamic ? " moving" : "").arg(clipped ? " clipped" : "").toStdString());
        auto plasma = MakeEffect<TPlasma>(10, 7);
        plasma->SetParameter(QStringLiteral("Plasma color"), variant);
        plasma->SetParameter(QStringLiteral("Dinamic"), dynamic);
        plasma->SetParameter(QStringLiteral("Step"), int32_t(7));
        plasma->RenderBmp().Clear(Color32(1, 2, 3));
        if (clipped)
          plasma->RenderBmp().SetClipRect(clip);
        for (int frame = 0; frame < 3; ++frame) {
          plasma->RenderEffectFrame();
          for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 10; ++x) {
              const TColor32 want = !clipped || clip.contains(x, y)
                                        ? expected(plasma->Tables(), variant, plasma->FieldValue(x, y), plasma->Time())
                                        : Color32(1, 2, 3);
              ASSERT_EQ(plasma->RenderBmp().Pixel(x, y), want) << frame << ": " << x << "," << y;
            }
        }
      }
}

TEST(SuperFastEffectPlasmaScroll, PlasmaPhaseStaysWithinItsPeriod) {
  auto plasma = MakeEffect<TPlasma>(4, 4);
  plasma->SetParameter(QStringLiteral("Step"), int32_t(10));
  const struct {
    int32_t from, to;
  } cases[] = {{0, 10}, {349, 359}, {350, 0}, {355, 5}};
  for (const auto &c : cases) {
    plasma->SetTime(c.from);
    plasma->RenderEffectFrame();
    EXPECT_EQ(plasma->Time(), c.to) << c.from;
  }
}

TEST(SuperFastEffectPlasmaScroll, PlasmaSizeAndDynamicField) {
  auto plasma = MakeEffect<TPlasma>(6, 6);
  plasma->RenderBmp().Clear(Color32(9, 9, 9));
  plasma->SetParameter(QStringLiteral("Size"), int32_t(20)); // unchanged: neither cleared nor rebuilt
  EXPECT_EQ(plasma->RenderBmp().Pixel(2, 2), Color32(9, 9, 9));
  const int32_t before = plasma->FieldValue(5, 5);
  plasma->SetParameter(QStringLiteral("Size"), int32_t(3));
  EXPECT_EQ(plasma->RenderBmp().Pixel(2, 2), clBlack32);
  EXPECT_NE(plasma->FieldValue(5, 5), before);
  // Dynamic: the field changes every step; switched off it is the static field again.
  plasma->SetParameter(QStringLiteral("Dinamic"), true);
  plasma->RenderEffectFrame();
  std::vector<int32_t> first;
  for (int x = 0; x <= 6; ++x)
    first.push_back(plasma->FieldValue(x, 3));
  plasma->RenderEffectFrame();
  bool changed = false;
  for (int x = 0; x <= 6; ++x) {
    changed |= plasma->FieldValue(x, 3) != first[size_t(x)];
    EXPECT_GE(plasma->FieldValue(x, 3), 0);
    EXPECT_LE(plasma->FieldValue(x, 3), 256);
  }
  EXPECT_TRUE(changed);
  plasma->SetParameter(QStringLiteral("Dinamic"), false);
  auto fresh = MakeEffect<TPlasma>(6, 6);
  fresh->SetParameter(QStringLiteral("Size"), int32_t(3));
  EXPECT_EQ(plasma->FieldValue(5, 5), fresh->FieldValue(5, 5));
}

TEST(SuperFastEffectPlasmaScroll, RandomColourChangesPickOnlyTheFirstEightVariants) {
  TSeededRandom seeded;
  auto plasma = MakeEffect<TSuperFastEffectPlasma>(4, 4);
  auto scroll = MakeEffect<TSuperFastEffectScroll>(4, 4);
  plasma->SetParameter(QStringLiteral("Plasma color"), int32_t(10));
  int changes = 0;
  for (int i = 0; i < 1000; ++i) {
    const int32_t before = plasma->PlasmaColor();
    plasma->SetRandomColor();
    scroll->SetRandomColor();
    changes += plasma->PlasmaColor() != before;
    ASSERT_LE(scroll->ScrollColor(), 7);
  }
  EXPECT_LE(plasma->PlasmaColor(), 7);
  // About four calls in ten choose (one in eight of those keeps the variant it had).
  EXPECT_GT(changes, 250);
  EXPECT_LT(changes, 450);
}

} // namespace
