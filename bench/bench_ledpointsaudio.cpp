// One effect step of the escape, triangles, walking pixels, arrow, sine, accumulate, spiral,
// rotating cubes, audio balls, audio corners and mosaic on a 128 x 128 canvas with their heaviest
// parameters: an effect slot at speed 0 draws one frame per output cycle. Four slots and three
// mixers share the 25 ms cycle with the other sources: a frame should stay under 2 ms, the mosaic
// under 3 ms. The audio effects hear all three band groups trigger at every step (a fake view of
// the audio receiver): the balls with the strongest rise, the corners with rises that keep all of
// their 200 lines running. "allocs_per_cycle" counts heap allocations in the timed cycles.
#include <benchmark/benchmark.h>

#include "ledfx/engine/SuperFastColorChanger.h"
#include "ledfx/engine/SuperFastEffectContainer.h"
#include "ledfx/engine/SuperFastEffectTypes.h"

#include "EffectSlotBench.h"

#include <iterator>

namespace {

struct TCase {
  const char *label;
  int32_t id;
  const char *items;
  int32_t rise = 500; // of every band group, at every step
};

const TCase kCases[] = {
    {"escape 100 points, size 10", 15, "\"Count=100\",\"Size=10\""},
    {"triangles 100 joined", 16, "\"Count=100\",\"Join points=true\""},
    {"triangles 100", 16, "\"Count=100\""},
    {"walking pixels 100, fade 50", 17, "\"Count=100\",\"Fade In=50\""},
    {"arrow 100, line width 25", 19, "\"Count=100\",\"Line width=25\",\"Angle=200\""},
    {"sine step 50", 20, "\"Step=50\""},
    {"accumulate line width 1", 21, "\"Line width=1\""},
    {"spiral 12 x 50, size 50", 22, "\"Line count=12\",\"Point count=50\",\"Point size=50\",\"Distance to center=100\""},
    {"rotating cubes 50, size 50", 23, "\"Count=50\",\"Size=50\",\"Angle increase=45\""},
    {"audio balls, every group every step", 24,
     "\"Bass max size=300\",\"Mid max size=300\",\"Treble max size=300\""},
    // Rises of 60 give lines of step 3, drawn three pixels thick, that live 86 steps: with three
    // new lines a step all 200 slots stay busy.
    {"audio corners, 200 lines", 25, "\"Max line width=20\",\"Mid=true\",\"Treble=true\"", 60},
    {"mosaic 3 x 3", 27, ""},
    {"mosaic 50 x 50 moving", 27, "\"Count X=50\",\"Count Y=50\",\"Move=true\""},
};

// Every group triggers at every step.
class TLoudAudio final : public ISuperFastAudioView {
public:
  int32_t Rise = 500;
  TSuperFastAudio Read() const override {
    TSuperFastAudio a;
    a.Frequencies.fill(200);
    a.Low = a.Mid = a.High = true;
    a.DeltaLow = a.DeltaMid = a.DeltaHigh = Rise;
    return a;
  }
};

void BM_PointsAudioEffectStep(benchmark::State &state) {
  const TCase &c = kCases[state.range(0)];
  TLoudAudio audio;
  audio.Rise = c.rise;
  SetSuperFastAudioView(&audio);
  TSuperFastColorChanger global;
  TSuperFastEffectContainer slot(128, 128, &global);
  slot.SetParametersAsString(QString(), QStringLiteral("\"EffectId=%1\",").arg(c.id) + QString::fromLatin1(c.items));
  slot.SetMasterSpeed(0);
  // Warm long enough for the audio corners to fill their 200 slots.
  RunEffectSlotCycles(state, slot, global, 300);
  SetSuperFastAudioView(nullptr);
  state.SetLabel(c.label);
}

BENCHMARK(BM_PointsAudioEffectStep)->DenseRange(0, int(std::size(kCases)) - 1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
