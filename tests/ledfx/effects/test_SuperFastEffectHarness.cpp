// The robustness run every effect of the factory table goes through: each canvas size (one
// pixel, one row, small, wide), each placed window that used to fault (size 0, negative values,
// beyond the canvas), each speed of the faders' range, a thousand output cycles each, with audio
// triggers coming and going. Nothing may fault, the output keeps the canvas size and stays black
// outside the placed window, and once warm a render allocates nothing. Effects added to the
// factory table join the run by themselves.
#include "EffectTestUtil.h"
#include "ledfx/FakeScreenGrabber.h"

#include "ledfx/engine/ScreenCaptureFeed.h"
#include "ledfx/engine/SuperFastEffectContainer.h"
#include "platform/Random.h"

#include "../../../bench/AllocationCounter.h"

#include <gtest/gtest.h>

namespace {

struct TCanvas {
  int32_t w, h;
};
struct TPlacement {
  const char *name;
  bool enabled, resize;
  int32_t w, h, x, y; // added to the canvas size where beyond is true
  bool beyond;
};

constexpr TCanvas kCanvases[] = {{1, 1}, {3, 1}, {20, 20}, {64, 32}};
constexpr TPlacement kPlacements[] = {
    {"whole canvas", false, false, 0, 0, 0, 0, false},
    {"size 0", true, true, 0, 0, 0, 0, false},
    {"negative", true, false, -7, -3, -5, -9, false},
    {"negative resized", true, true, -1, -1, -1, -1, false},
    {"beyond the canvas", true, true, 5, 5, 3, 3, true},
    {"beyond, drawn whole", true, false, 5, 5, 3, 3, true},
};
constexpr int32_t kSpeeds[] = {-40, 0, 40};
constexpr int kCycles = 1000;

QString PlacementText(const TPlacement &p, const TCanvas &c) {
  const auto v = [&](int32_t value, int32_t size) { return p.beyond ? size + value : value; };
  return QStringLiteral("\"SPosResEnabled=%1\",\"SPosResResize=%2\",\"SPosResWidth=%3\",\"SPosResHeight=%4\","
                        "\"SPosResPosX=%5\",\"SPosResPosY=%6\"")
      .arg(p.enabled ? "true" : "false", p.resize ? "true" : "false")
      .arg(v(p.w, c.w))
      .arg(v(p.h, c.h))
      .arg(v(p.x, c.w))
      .arg(v(p.y, c.h));
}

void RunEffect(const TSuperFastEffectKind &kind) {
  TInstalledAudio audio;
  // A white screen for the screen capture, grabbed while warming (a grab is the user-interface
  // thread's work, not the render's).
  QImage white(80, 40, QImage::Format_RGB32);
  white.fill(Qt::white);
  TInstalledScreen screen(white);
  TSuperFastColorChanger global;
  GlobalRandom().FixRandomize(kind.Id);
  for (const TCanvas &canvas : kCanvases)
    for (const TPlacement &placement : kPlacements)
      for (const int32_t speed : kSpeeds) {
        SCOPED_TRACE(testing::Message() << kind.Name << " " << canvas.w << "x" << canvas.h << " " << placement.name
                                        << " speed " << speed);
        TSuperFastEffectContainer container(canvas.w, canvas.h, &global);
        container.SetParametersAsString(QStringLiteral("S"), QStringLiteral("\"SEffectId=%1\",").arg(kind.Id) +
                                                                 PlacementText(placement, canvas));
        ASSERT_NE(container.Effect(), nullptr);
        container.SetMasterSpeed(speed);
        // Warm: the first cycles prime the frames.
        for (int i = 0; i < 3; ++i) {
          CaptureScreenAreasNow();
          container.Render(false);
        }
        const uint64_t before = ThreadAllocationCount();
        for (int cycle = 0; cycle < kCycles; ++cycle) {
          audio.view.Audio.Low = cycle % 5 == 0;
          audio.view.Audio.Mid = cycle % 7 == 0;
          audio.view.Audio.High = cycle % 11 == 0;
          global.Calculate();
          container.Render(cycle % 13 == 0);
        }
        EXPECT_EQ(ThreadAllocationCount() - before, 0u);
        const TSuperFastEffect &out = *container.Effect();
        ASSERT_EQ(out.Width(), canvas.w);
        ASSERT_EQ(out.Height(), canvas.h);
        if (placement.enabled) {
          const QRect placed = out.PlacedRect();
          for (int32_t y = 0; y < canvas.h; ++y)
            for (int32_t x = 0; x < canvas.w; ++x) {
              if (!placed.contains(x, y)) {
                ASSERT_EQ(out.Pixel(x, y), clBlack32) << x << "," << y;
              }
            }
        }
      }
  GlobalRandom().UnfixRandomize();
}

TEST(SuperFastEffectHarness, EveryEffectRendersEveryCanvasWindowAndSpeed) {
  // The counter sees this program's allocations (making an effect allocates its bitmaps).
  const uint64_t start = AllocationCount();
  { TSuperFastEffectContainer probe(4, 4, nullptr); probe.SetEffectId(1); }
  if (kAllocationCounterActive) {
    ASSERT_GT(AllocationCount(), start);
  }
  int effects = 0;
  for (const TSuperFastEffectKind &kind : SuperFastEffectKinds()) {
    if (!kind.Make || kind.Id == SUPERFAST_EFFECT_SCRIPT)
      continue;
    ++effects;
    RunEffect(kind);
  }
  EXPECT_GE(effects, 3);
}

} // namespace
