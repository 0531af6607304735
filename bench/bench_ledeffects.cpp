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

// The dearest ordinary settings of the kinds whose drawing costs most per pixel, each beside the
// kind's plain render (its default parameters), one output cycle per iteration at speed 0 (one
// frame drawn a cycle, as the desk draws it), on 400 x 400, 800 x 800 and 1500 x 1500 (the largest
// LED area). "ns_per_pixel" is one cycle over the canvas' pixels: the figure to hold against the
// additive mixer's (BM_MixerCycle in bench_ledbudget) and the plain row's.
struct TKernelSetting {
  int32_t Id;
  const char *Label;
  const char *Parameters;  // the effect's parameter text
};
constexpr TKernelSetting KERNEL_SETTINGS[] = {
    {6, "Scroll plain", ""},
    {6, "Scroll Circle", "\"KStyle=6\""},
    {6, "Scroll Hyperbola", "\"KStyle=7\""},
    {6, "Scroll Diagonal right", "\"KStyle=3\""},
    {27, "Mosaic plain", ""},
    {27, "Mosaic 50 x 50 Move", "\"KCount X=50\",\"KCount Y=50\",\"KMove=true\""},
    {19, "Arrow plain", ""},
    {19, "Arrow Count 100 Line width 25", "\"KCount=100\",\"KLine width=25\""},
    {13, "Chessboard plain", ""},
    {13, "Chessboard Size 1", "\"KSize=1\""},
};

void BM_EffectKernelCycle(benchmark::State &state) {
  const TKernelSetting &setting = KERNEL_SETTINGS[size_t(state.range(0))];
  const int32_t side = static_cast<int32_t>(state.range(1));
  TSuperFastColorChanger global;
  const std::unique_ptr<TSuperFastEffect> effect =
      FindSuperFastEffectKind(setting.Id)->Make(side, side, &global, nullptr);
  effect->SetParametersAsString(QStringLiteral("K"), QLatin1String(setting.Parameters));
  effect->SetMasterSpeed(0);
  RunEffectSlotCycles(state, *effect, global, 10);
  state.SetLabel(setting.Label);
  state.counters["ns_per_pixel"] = benchmark::Counter(double(side) * side * double(state.iterations()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EffectKernelCycle)
    ->ArgNames({"setting", "side"})
    ->ArgsProduct({benchmark::CreateDenseRange(0, int64_t(std::size(KERNEL_SETTINGS)) - 1, 1), {400, 800, 1500}})
    ->Unit(benchmark::kMicrosecond);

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
