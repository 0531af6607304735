// An effect that renders with a work set bound (LedWorkCanvases.h) keeps no drawing surface of
// its own between renders: it lends the set's for each render. Its pictures must be exactly those
// of an effect that keeps its own surface. Each case runs two slots through the same cycles from
// the same seed, twice: once alternating on one work set (so that the surface passes from one
// effect to the other every render), once with no set (each keeps its own). Between the cycles
// the cases change what reaches the drawing surface outside a render: speeds, mirrors, trails, a
// reset that redraws at once, parameters that clear the drawing, a placed and resized drawing.
#include "ledfx/engine/LedWorkCanvases.h"
#include "ledfx/engine/SuperFastColorChanger.h"
#include "ledfx/engine/SuperFastEffectContainer.h"
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

constexpr int32_t WIDTH = 30, HEIGHT = 17;
constexpr int32_t CYCLES = 48;

using TApply = std::function<void(TSuperFastEffectContainer &)>;

struct TStep {
  int32_t Cycle;
  int Slot;  // 0 or 1
  TApply Apply;
};

struct TWorkCase {
  const char *Name;
  QString First, Second;  // slot texts, prefix "S"
  std::vector<TStep> Steps;
  // Both effects draw on the whole canvas throughout (a placed drawing of its own size keeps
  // its own surface).
  bool WholeCanvas = true;
};

TApply speed(int32_t v) {
  return [v](TSuperFastEffectContainer &c) { c.SetMasterSpeed(v); };
}
TApply set(const char *name, const char *value) {
  return [name, value](TSuperFastEffectContainer &c) {
    ASSERT_TRUE(c.Effect());
    EXPECT_TRUE(c.Effect()->SetParameter(QLatin1String(name), QString(QLatin1String(value))));
  };
}
TApply rereadOwnText() {
  return [](TSuperFastEffectContainer &c) {
    c.SetParametersAsString(QStringLiteral("S"), c.GetParametersAsString(QStringLiteral("S")));
  };
}
TApply reset() {
  return [](TSuperFastEffectContainer &c) { c.Reset(); };
}
TApply mergeFrames(bool on) {
  return [on](TSuperFastEffectContainer &c) { c.SetMergeFrames(on); };
}

QString slot(int id, const char *more = "") {
  return QStringLiteral("\"SEffectId=%1\"").arg(id) + QLatin1String(more);
}

// Every output picture of both slots, cycle by cycle.
std::vector<std::vector<TColor32>> run(const TWorkCase &c, bool shared) {
  // Effects that seed again as they go (balls, walking pixels, ...) seed from the fixed seed.
  GlobalRandom().FixRandomize(90210);
  GlobalRandom().SetSeed(90210);
  TSuperFastColorChanger global;
  TSuperFastEffectContainer a(WIDTH, HEIGHT, &global), b(WIDTH, HEIGHT, &global);
  a.SetParametersAsString(QStringLiteral("S"), c.First);
  b.SetParametersAsString(QStringLiteral("S"), c.Second);
  TLedWorkCanvases work(WIDTH, HEIGHT);
  std::vector<std::vector<TColor32>> pictures;
  for (int32_t cycle = 0; cycle < CYCLES; ++cycle) {
    for (const TStep &step : c.Steps)
      if (step.Cycle == cycle)
        step.Apply(step.Slot == 0 ? a : b);
    global.Calculate();
    for (TSuperFastEffectContainer *s : {&a, &b}) {
      {
        TLedWorkScope bound(shared ? &work : nullptr);
        s->Render(cycle % 5 == 0);
      }
      const TSuperFastEffect *e = s->Effect();
      pictures.emplace_back(e->Bits(), e->Bits() + size_t(e->Width()) * size_t(e->Height()));
    }
    if (shared) {
      // Between renders neither keeps a surface: the set has its one back.
      if (c.WholeCanvas) {
        EXPECT_FALSE(a.Effect()->KeepsDrawingSurface()) << "cycle " << cycle;
        EXPECT_FALSE(b.Effect()->KeepsDrawingSurface()) << "cycle " << cycle;
      }
      EXPECT_EQ(work.Surface().size(), size_t(WIDTH) * HEIGHT) << "cycle " << cycle;
    }
  }
  return pictures;
}

TEST(SuperFastEffectWorkCanvases, EffectsLendingOneSurfaceShowWhatEffectsKeepingTheirOwnShow) {
  const std::vector<TWorkCase> cases = {
      {"plasma and fire (whole frames), speeds and a reset",
       slot(3),
       slot(4, ",\"SFire count=40\""),
       {{4, 0, speed(-40)}, {9, 1, speed(30)}, {14, 0, rereadOwnText()}, {20, 1, reset()}, {30, 0, speed(0)}}},
      {"balls with the trail, mirrored both ways, and walking pixels",
       slot(5, ",\"SShow trail=true\",\"SHorizontal mirror=true\",\"SVertical mirror=true\",\"SCount=6\""),
       slot(17),
       {{6, 0, set("Show trail", "false")}, {12, 0, set("Show trail", "true")}, {13, 1, speed(-30)},
        {25, 0, rereadOwnText()}, {33, 1, set("Horizontal mirror", "true")}}},
      {"accumulate and scroll: parameters that clear the drawing",
       slot(21),
       slot(6),
       {{7, 0, set("Direction", "2")}, {11, 1, rereadOwnText()}, {16, 0, set("Direction", "1")}, {22, 0, speed(-40)},
        {24, 1, set("Style", "2")}, {28, 1, speed(35)}}},
      {"starwars and the plasma's size: clears while the surface is lent",
       slot(9),
       slot(3, ",\"SSize=8\""),
       {{5, 0, set("Count", "30")}, {10, 1, set("Size", "15")}, {10, 1, speed(-20)}, {19, 0, set("Count", "12")},
        {27, 1, set("Size", "3")}}},
      {"shapes and mosaic (polygons) without the crossfade",
       slot(8),
       slot(27),
       {{0, 0, mergeFrames(false)}, {8, 1, mergeFrames(false)}, {18, 0, mergeFrames(true)}, {26, 1, speed(-40)}}},
      {"a placed and resized drawing, switched on and off",
       slot(2),
       slot(16),
       {{5, 0, set("PosResWidth", "11")}, {5, 0, set("PosResHeight", "7")}, {6, 0, set("PosResEnabled", "true")},
        {6, 0, set("PosResResize", "true")}, {15, 1, set("Vertical mirror", "true")}, {24, 0, set("PosResResize", "false")},
        {36, 0, set("PosResEnabled", "false")}},
       false},
  };
  for (const TWorkCase &c : cases) {
    SCOPED_TRACE(c.Name);
    const auto lent = run(c, true);
    const auto kept = run(c, false);
    ASSERT_EQ(lent.size(), kept.size());
    for (size_t i = 0; i < lent.size(); ++i) {
      if (lent[i] != kept[i]) {
        size_t k = 0;
        while (k < lent[i].size() && lent[i][k] == kept[i][k])
          ++k;
        ADD_FAILURE() << "cycle " << i / 2 << ", slot " << i % 2 << ": pixel (" << k % WIDTH << ", " << k / WIDTH
                      << ") " << std::hex << lent[i][k] << " instead of " << kept[i][k];
        break;
      }
    }
    // The pictures moved: a case that showed one picture throughout would prove nothing.
    EXPECT_NE(lent[20], lent[lent.size() - 2]);
    EXPECT_NE(lent[21], lent[lent.size() - 1]);
  }
  GlobalRandom().UnfixRandomize();
}

}  // namespace
