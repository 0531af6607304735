// The LED decks of a busy night on their own, at the busy desk's canvas of 256 x 256: the left
// deck mixing a script of sixteen filled circles and stars with a GIF, the right one the plasma
// with the fire, the master adding both decks (every mixer "Addictive" at the centre, every slot
// at speed 0: one frame drawn a cycle). The whole desk's cycle (bench_desk) spends this share of
// its time in the LED engine; the cases below it are:
//  - the decks switched off (every slot without an effect: three black pictures);
//  - one mixer adding two full pictures (and handing its frame to the preview);
//  - one effect slot's cycle around its frame (the fixed colour: the base's own work);
//  - a filled star of the scripts (anti-aliased fill and outline), and each of the two alone.
// "allocs_per_cycle" counts heap allocations in the timed cycles.
#include "AllocationCounter.h"
#include "CoreBenchmarkMain.h"
#include "common/BusyDesk.h"
#include "ledfx/engine/SuperFastColorChanger.h"
#include "ledfx/engine/SuperFastEffectContainer.h"
#include "ledfx/engine/LedScriptApi.h"
#include "ledfx/engine/SuperFastEffectController.h"
#include "ledfx/engine/classGIFlibrary.h"
#include "script/classScriptLibrary.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int32_t kDecksSize = BUSY_LED_WIDTH;
static_assert(BUSY_LED_HEIGHT == kDecksSize, "the decks' canvas is square");

// The busy desk's LED script (its show carries it as a text).
const char *const kDecksShapesScript =
    "var t: integer; procedure OnExecute(w, h: integer); var i: integer; begin t := t + 1; DoClear; "
    "for i := 0 to 15 do begin SetColorRGB(i * 16, 255 - i * 16, (t * 4) mod 256); "
    "DoCircle((t * (i + 1)) mod w, (i * 16) mod h, 12, true); "
    "DoStar(w - 1 - (t * 2 + i * 9) mod w, (i * 37) mod h, 20, true); end; end;";

void reportAllocations(benchmark::State &state, uint64_t before) {
  state.counters["allocs_per_cycle"] =
      benchmark::Counter(double(AllocationCount() - before) / double(std::max<int64_t>(state.iterations(), 1)));
}

void BM_LedDecksBusyCycle(benchmark::State &state) {
  QTemporaryDir dir;
  const QString gif = dir.filePath(QStringLiteral("decks.gif"));
  if (!BusyDeskWriteGif(gif)) {
    state.SkipWithError("the GIF cannot be written");
    return;
  }
  TGIFlib &lib = *GetGIFLibInstance();
  lib.SetImageAreaSize(kDecksSize, kDecksSize);
  TScripts scripts(SCGENScriptOnUses);
  TScript &script = scripts.Add();
  script.ScriptName = QStringLiteral("Shapes");
  script.SetSourcecode(QString::fromLatin1(kDecksShapesScript));

  TSuperFastColorChanger global;
  TSuperFastEffectController engine(kDecksSize, kDecksSize, &global, &scripts);
  engine.SetConfigFromScene(QStringLiteral("\"MLMixerMixMode=1\",\"MLMixerCrossfaderPosition=0\","
                                           "\"MRMixerMixMode=1\",\"MRMixerCrossfaderPosition=0\","
                                           "\"MMMixerMixMode=1\",\"MMMixerCrossfaderPosition=0\","
                                           "\"MLLEffectId=999\",\"MLLScript=Shapes\","
                                           "\"MLREffectId=14\",\"MLRGIF=%1\","
                                           "\"MRLEffectId=3\",\"MRREffectId=4\",")
                                .arg(gif));
  for (int i = 0; i < 4; ++i)
    engine.Render(false, false);
  lib.WaitIdle();
  lib.InstallFinished();
  for (int i = 0; i < 20; ++i)
    engine.Render(false, false);
  const uint64_t before = AllocationCount();
  int cycle = 0;
  for (auto _ : state) {
    engine.Render(false, ++cycle % 8 == 0);
    benchmark::DoNotOptimize(engine.Mixer().Bits());
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_LedDecksBusyCycle)->Unit(benchmark::kMicrosecond);

// The decks switched off, as the busy desk runs them when its LED family is off: the colour
// source and three mixers whose pictures are all black.
void BM_LedDecksOffCycle(benchmark::State &state) {
  TSuperFastColorChanger global;
  TSuperFastEffectController engine(kDecksSize, kDecksSize, &global, nullptr);
  engine.SetConfigFromScene(QStringLiteral("\"MLLEffectId=0\",\"MLREffectId=0\",\"MRLEffectId=0\",\"MRREffectId=0\""));
  for (int i = 0; i < 4; ++i)
    engine.Render(false, false);
  const uint64_t before = AllocationCount();
  for (auto _ : state) {
    engine.Render(false, false);
    benchmark::DoNotOptimize(engine.Mixer().Bits());
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_LedDecksOffCycle)->Unit(benchmark::kMicrosecond);

// The master mixer adding the two decks' pictures at a crossfader position (0: both at full
// weight, 64: the left one at 126 of 255).
void BM_LedMixerAdd(benchmark::State &state) {
  TSuperFastImage left(kDecksSize, kDecksSize), right(kDecksSize, kDecksSize);
  for (int32_t y = 0; y < kDecksSize; ++y)
    for (int32_t x = 0; x < kDecksSize; ++x) {
      left.ScanLine(y)[x] = Color32(uint8_t(x), uint8_t(y), uint8_t(x + y));
      // Some of the right picture half transparent, as a placed effect leaves it.
      right.ScanLine(y)[x] = Color32(uint8_t(y), uint8_t(x * 3), uint8_t(x ^ y), (x / 16) % 4 == 0 ? 128 : 255);
    }
  TSuperFastMixer mixer(kDecksSize, kDecksSize, nullptr);
  mixer.SetMasterImageLeft(&left);
  mixer.SetMasterImageRight(&right);
  mixer.SetMixModeIndex(SUPERFAST_MIX_ADDICTIVE);
  mixer.SetCrossfaderPosition(int32_t(state.range(0)));
  mixer.Render(false, false);
  const uint64_t before = AllocationCount();
  for (auto _ : state) {
    mixer.Render(false, false);
    benchmark::DoNotOptimize(mixer.Bits());
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_LedMixerAdd)->ArgName("position")->Arg(0)->Arg(64)->Unit(benchmark::kMicrosecond);

// One slot of the fixed colour at speed 0 (a frame drawn every cycle) and at 40 (crossfading
// between frames): what the effects' base does around each frame.
void BM_LedSlotFixedColour(benchmark::State &state) {
  TSuperFastColorChanger global;
  TSuperFastEffectContainer slot(kDecksSize, kDecksSize, &global);
  slot.SetEffectId(1);
  slot.SetMasterSpeed(int32_t(state.range(0)));
  for (int i = 0; i < 10; ++i)
    slot.Render(false);
  const uint64_t before = AllocationCount();
  for (auto _ : state) {
    global.Calculate();
    slot.Render(false);
    benchmark::DoNotOptimize(slot.Effect()->Bits());
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_LedSlotFixedColour)->ArgName("speed")->Arg(0)->Arg(40)->Unit(benchmark::kMicrosecond);

// Sixteen filled stars of width 20 (the script's), each a filled polygon and its outline.
void BM_LedFillStars(benchmark::State &state) {
  TSuperFastImage image(kDecksSize, kDecksSize);
  int t = 0;
  const uint64_t before = AllocationCount();
  for (auto _ : state) {
    ++t;
    for (int i = 0; i < 16; ++i)
      image.FillStar(kDecksSize - 1 - (t * 2 + i * 9) % kDecksSize, (i * 37) % kDecksSize, 20,
                     Color32(uint8_t(i * 16), uint8_t(255 - i * 16), uint8_t(t * 4)));
    benchmark::DoNotOptimize(image.Bits());
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_LedFillStars)->Unit(benchmark::kMicrosecond);

// The two halves of those stars on their own: the filled polygon (part 0) and its outline (1).
void BM_LedFillStarsPart(benchmark::State &state) {
  TSuperFastImage image(kDecksSize, kDecksSize);
  const bool outline = state.range(0) == 1;
  int t = 0;
  const uint64_t before = AllocationCount();
  for (auto _ : state) {
    ++t;
    for (int i = 0; i < 16; ++i) {
      const auto corners = SuperFastStarCorners(kDecksSize - 1 - (t * 2 + i * 9) % kDecksSize, (i * 37) % kDecksSize, 20);
      const TColor32 colour = Color32(uint8_t(i * 16), uint8_t(255 - i * 16), uint8_t(t * 4));
      if (outline)
        image.PolylineFS(corners, colour);
      else
        image.PolygonFS(corners, colour);
    }
    benchmark::DoNotOptimize(image.Bits());
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_LedFillStarsPart)->ArgName("outline")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) { return RunCoreBenchmarks(argc, argv); }
