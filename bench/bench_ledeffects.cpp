// One output cycle of an LED effect slot: Render of a container holding the balls, fire or
// fixed-colour effect on a 128 x 128 and a 256 x 256 canvas at the speed faders' ends and middle
// (-40 draws about four frames a cycle, 0 one, 40 one every fourth or fifth cycle and crossfades
// between). Four slots and three mixers share the 25 ms output period with the other sources, so
// a slot should stay well below 1 ms at 256 x 256. "allocs_per_cycle" counts heap allocations in
// the timed cycles (global operator new is replaced in this program to count them).
#include <benchmark/benchmark.h>

#include "ledfx/engine/ScreenCaptureFeed.h"
#include "ledfx/engine/SuperFastColorChanger.h"
#include "ledfx/engine/SuperFastEffectContainer.h"
#include "platform/ScreenGrabber.h"

#include <QImage>

#include "EffectSlotBench.h"

namespace {

void BM_EffectSlotRender(benchmark::State &state) {
  const int32_t id = static_cast<int32_t>(state.range(0));
  const int32_t size = static_cast<int32_t>(state.range(1));
  const int32_t speed = static_cast<int32_t>(state.range(2));
  TSuperFastColorChanger global;
  TSuperFastEffectContainer slot(size, size, &global);
  slot.SetEffectId(id);
  // The balls at a size that fills part of the canvas, as a show would use them.
  if (id == 5)
    slot.SetParametersAsString(QStringLiteral("B"), QStringLiteral("\"BEffectId=5\",\"BCount=10\",\"BSize=8\""));
  slot.SetMasterSpeed(speed);
  RunEffectSlotCycles(state, slot, global, 10);
  state.SetLabel(FindSuperFastEffectKind(id)->Name);
}

BENCHMARK(BM_EffectSlotRender)
    ->ArgNames({"id", "size", "speed"})
    ->ArgsProduct({{1, 4, 5}, {128, 256}, {-40, 0, 40}})
    ->Unit(benchmark::kMicrosecond);

// The patterns effect with the largest tile the editor makes (1,000 x 1,000, half of it empty)
// moving on both axes: a step draws only the part of the tile on the canvas.
void BM_PatternsLargeTile(benchmark::State &state) {
  TSuperFastColorChanger global;
  TSuperFastEffectContainer slot(128, 128, &global);
  QString tile;
  tile.reserve(1000 * 1000);
  for (int y = 0; y < 1000; ++y)
    for (int x = 0; x < 1000; ++x)
      tile += QChar((x / 7 + y / 5) % 2 ? u'X' : QChar(u'A' + (x + y) % 23).unicode());
  slot.SetParametersAsString(QStringLiteral("P"), QStringLiteral("\"PEffectId=26\",\"PPattern Width=1000\","
                                                                 "\"PPattern Height=1000\",\"PPattern=%1\",")
                                                      .arg(tile) +
                                                      QStringLiteral("\"PDirection X=4\",\"PDirection Y=3\""));
  RunEffectSlotCycles(state, slot, global, 10);
  state.SetLabel("Patterns 1000 x 1000 on 128 x 128");
}
BENCHMARK(BM_PatternsLargeTile)->Unit(benchmark::kMicrosecond);

// A full-HD screen of the bench's own.
class TBenchScreen final : public IScreenGrabber {
public:
  TBenchScreen() : FScreen(1920, 1080, QImage::Format_RGB32) { FScreen.fill(qRgb(10, 200, 30)); }
  QRect ScreenGeometry() const override { return FScreen.rect(); }
  QImage Grab(const QRect &r) override { return FScreen.copy(r); }

private:
  QImage FScreen;
};

// The screen-capture step of a 1920 x 1080 area onto 128 x 128 (the output cycle's part: the
// newest picture taken and copied, tinted), and the grab that the user-interface timer does.
void BM_ScreenCaptureStep(benchmark::State &state) {
  SetScreenGrabber(std::make_shared<TBenchScreen>());
  TSuperFastColorChanger global;
  TSuperFastEffectContainer slot(128, 128, &global);
  slot.SetParametersAsString(QStringLiteral("S"), QStringLiteral("\"SEffectId=18\",\"SScreen area=0,0,1920,1080\","
                                                                 "\"SUse colors=true\""));
  CaptureScreenAreasNow();
  RunEffectSlotCycles(state, slot, global, 10);
  state.SetLabel("Screen capture 1920 x 1080 on 128 x 128");
  SetScreenGrabber(nullptr);
}
BENCHMARK(BM_ScreenCaptureStep)->Unit(benchmark::kMicrosecond);

void BM_ScreenCaptureGrabOnTheUserInterfaceThread(benchmark::State &state) {
  SetScreenGrabber(std::make_shared<TBenchScreen>());
  TSuperFastEffectContainer slot(128, 128, nullptr);
  slot.SetParametersAsString(QStringLiteral("S"), QStringLiteral("\"SEffectId=18\",\"SScreen area=0,0,1920,1080\""));
  for (auto _ : state)
    CaptureScreenAreasNow();
  SetScreenGrabber(nullptr);
}
BENCHMARK(BM_ScreenCaptureGrabOnTheUserInterfaceThread)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
