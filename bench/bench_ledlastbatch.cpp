// One effect step of the pizza slice, scroll bars, waves, open/close, chars, yo-yo and vertices
// on a 128 x 128 canvas with their heaviest parameters: an effect slot at speed 0 draws one frame
// per output cycle. Four slots and three mixers share the 25 ms cycle with the other sources: a
// frame should stay under 2 ms. The audio level switches on every other cycle (a rise every
// second step, the most the open/close pairs can get) and every band is loud (a fake view of
// the audio receiver). "allocs_per_cycle" counts heap allocations in the timed cycles.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

#include "ledfx/engine/SuperFastColorChanger.h"
#include "ledfx/engine/SuperFastEffectContainer.h"
#include "ledfx/engine/SuperFastEffectTypes.h"
#include "ledfx/engine/SuperFastFrameInfo.h"

#include <QGuiApplication>
#include <iterator>

namespace {

struct TCase {
  const char *label;
  int32_t id;
  const char *items;
  bool frames = false; // a 10 x 10 grid of LED frames of 12 x 12 pixels
};

const TCase kCases[] = {
    {"pizza sine, precision 12 (2,161 rays)", 28, "\"Style=0\",\"Precision=12\",\"Count=50\""},
    {"pizza adjust size, width 180 (721 rays)", 28, "\"Style=1\",\"Line width=180\",\"Step=60\""},
    {"pizza audio, loud band (1,021 rays)", 28, "\"Style=2\",\"Step=7\""},
    {"scroll bars, line width 1", 29, "\"Line width=1\",\"Color count=6\""},
    {"waves 20 sections, line width 50", 30, "\"Sections=20\",\"Line width=50\""},
    {"waves vertical 20 sections, line width 50", 30, "\"Direction=1\",\"Sections=20\",\"Line width=50\""},
    {"open/close on audio, line width 50", 31, "\"Audio=true\",\"Line width=50\""},
    {"open/close vertical loop, line width 50", 31, "\"Direction=5\",\"Line width=50\""},
    {"chars on the canvas, size 60", 32, "\"Font size=60\",\"Interval=1\",\"Stop at end=false\""},
    {"chars split over 100 frames, distributed", 32,
     "\"Split=true\",\"Distribute when split=true\",\"Font size=12\",\"Invert horizontal=true\"", true},
    {"chars split, random on audio", 32, "\"Split=true\",\"Random on audio=true\",\"Font size=12\"", true},
    {"yo-yo step 1", 33, ""},
    {"vertices 10", 34, "\"Count=10\""},
};

class TLoudBands final : public ISuperFastAudioView {
public:
  TSuperFastAudio Read() const override {
    TSuperFastAudio a;
    a.Frequencies.fill(255);
    return a;
  }
};

void BM_LastBatchEffectStep(benchmark::State &state) {
  const TCase &c = kCases[state.range(0)];
  TLoudBands audio;
  SetSuperFastAudioView(&audio);
  const std::vector<TSuperFastFrameInfo> saved = SuperFastFrameInfoArray;
  if (c.frames) {
    SuperFastFrameInfoArray.clear();
    for (int32_t y = 0; y < 10; ++y)
      for (int32_t x = 0; x < 10; ++x)
        SuperFastFrameInfoArray.push_back({x * 12 + 4, y * 12 + 4, 12, 12});
  }
  TSuperFastColorChanger global;
  TSuperFastEffectContainer slot(128, 128, &global);
  slot.SetParametersAsString(QString(), QStringLiteral("\"EffectId=%1\",").arg(c.id) + QString::fromLatin1(c.items));
  slot.SetMasterSpeed(0);
  int cycle = 0;
  // Warm long enough for the open/close ring to fill.
  for (; cycle < 200; ++cycle)
    slot.Render(cycle % 2 == 0);
  const uint64_t before = AllocationCount();
  for (auto _ : state) {
    global.Calculate();
    slot.Render(++cycle % 2 == 0);
    benchmark::DoNotOptimize(slot.Effect()->Bits());
  }
  state.counters["allocs_per_cycle"] =
      benchmark::Counter(double(AllocationCount() - before) / double(std::max<int64_t>(state.iterations(), 1)));
  SuperFastFrameInfoArray = saved;
  SetSuperFastAudioView(nullptr);
  state.SetLabel(c.label);
}

BENCHMARK(BM_LastBatchEffectStep)->DenseRange(0, int(std::size(kCases)) - 1)->Unit(benchmark::kMicrosecond);

} // namespace

// The chars effect draws with the screen's fonts: it needs a graphical application (offscreen).
int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
