// The extra functions in the output cycle: one tick of the three controller sources (main-window
// keys, cues, cloud remote) holding 32 running manual-values functions of 512 channels each and
// 8 more that are fading, over all 24,576 channels ("allocs_per_tick" counts heap allocations
// inside the timed ticks; the goal is under 2.5 ms and none). A second case reports the bytes
// an 800-cell grid of Off cells holds ("bytes_held"; the goal is under 10 MB).
//
// Nested scenes: a cue executes scene A, whose own function executes B, whose function executes
// C, each scene 512 manual values, over all 24,576 channels. One tick of the cue controller is
// timed against the three scenes played by three bare playbacks merged into the same buffer; the
// difference is what the extra-function layers add (goal under 0.5 ms, no allocation).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include "AllocationCounter.h"
#include "model/classProcessOutput.h"
#include "extrafunctions/ExtraFunctionOutputSource.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "model/ChannelDefinition.h"
#include "model/DMXPublic.h"
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "extrafunctions/ShowSceneParts.h"
#include "scenes/classPlayback.h"
#include "scenes/classState.h"

namespace {

struct TThreeSources {
  TExtraFunctionContext context;
  TExtraFunctionController main{true, 1, 12, 1, context};
  TExtraFunctionController cues{true, 1, 4, 4, context};
  TExtraFunctionController remote{true, 1, 8, 5, context};
  TExtraFunctionOutputSource sources[3]{TExtraFunctionOutputSource(main), TExtraFunctionOutputSource(cues),
                                        TExtraFunctionOutputSource(remote)};
  TProcessOutput master;

  TThreeSources() {
    ChannelDefinitionDefaults();
    ChannelCount = CHANNEL_COUNT_CONST;
    for (int ch = 1; ch <= CHANNEL_COUNT_CONST; ++ch)
      wpChannelType[static_cast<size_t>(ch)] = ch % 3 == 0 ? CHANNEL_PAN : CHANNEL_DIMMER;
    // 40 functions: 12 keys, 16 cues, 12 remote buttons; each sets 512 channels of its own
    // stretch of the output; the last 8 fade in slowly all the time.
    int n = 0;
    auto add = [&](TExtraFunctionController &c, int count) {
      for (int i = 0; i < count; ++i, ++n) {
        TExtraFunction *f = c.GetExtraFunction(0, i);
        f->SetFunctionType(tefManualValues);
        for (int k = 1; k <= 512; ++k)
          f->FExtraFunctionManualValues.FChannelValues.Add((n * 512 + k - 1) % CHANNEL_COUNT_CONST + 1, (n + k) % 256);
        if (n >= 32)
          f->SetFadeIn(1 << 30);
        c.Activate(0, i);
      }
    };
    add(main, 12);
    add(cues, 16);
    add(remote, 12);
  }
  void Tick() {
    master.ResetChannels();
    TSourceContext ctx;
    ctx.master = &master;
    for (auto &s : sources) {
      if (s.HasSolo())
        continue;
      s.ExecuteLive();
      s.Render(ctx);
    }
  }
};

void BM_ExtraFunctionsTick_ThreeSources40Functions(benchmark::State &state) {
  TThreeSources show;
  for (int i = 0; i < 10; ++i)
    show.Tick();
  const uint64_t before = AllocationCount();
  uint64_t ticks = 0;
  for (auto _ : state) {
    show.Tick();
    benchmark::DoNotOptimize(show.master.channels[512]);
    ++ticks;
  }
  const uint64_t allocs = AllocationCount() - before;
  state.counters["allocs_per_tick"] = ticks ? double(allocs) / double(ticks) : 0.0;
  state.counters["allocs_total"] = double(allocs);
}
BENCHMARK(BM_ExtraFunctionsTick_ThreeSources40Functions)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_ExtraFunctions_OffGridOf800Cells(benchmark::State &state) {
  TExtraFunctionContext context;
  size_t held = 0;
  for (auto _ : state) {
    const size_t before = mallinfo2().uordblks;
    auto grid = std::make_unique<TExtraFunctionController>(true, 8, 10, 10, context);
    held = mallinfo2().uordblks - before;
    benchmark::DoNotOptimize(grid.get());
  }
  state.counters["bytes_held"] = double(held);
}
BENCHMARK(BM_ExtraFunctions_OffGridOf800Cells)->Unit(benchmark::kMillisecond)->Iterations(3);

// Three fixtures of 512 channels; scene k of page 0 sets every channel of fixture k; scenes 0 and
// 1 execute the next scene through their own function.
struct TNestedScenes {
  TDevices devices;
  TExtraFunctionContext context;
  TShowScenePartsFactory factory{[this] {
    TShowScenePartsRefs refs;
    refs.ExtraFunctionContext = [this] { return context; };
    return refs;
  }()};
  TStates states{factory};
  std::unique_ptr<TExtraFunctionController> cues;
  TProcessOutput master;

  TNestedScenes() {
    ChannelDefinitionDefaults();
    ChannelCount = CHANNEL_COUNT_CONST;
    for (int ch = 1; ch <= CHANNEL_COUNT_CONST; ++ch)
      wpChannelType[static_cast<size_t>(ch)] = CHANNEL_DIMMER;
    for (int k = 0; k < 3; ++k) {
      auto d = std::make_unique<TDevice>();
      d->DeviceName = QStringLiteral("Bar_%1").arg(k);
      d->StartChannel = 1 + k * 512;
      d->ChannelCount = 512;
      devices.AddDevice(std::move(d));
    }
    context.Devices = &devices;
    context.Scenes = &states;
    for (int k = 0; k < 3; ++k) {
      TState *s = states.LocateCreate(0, k);
      for (int c = 1; c <= 512; ++c)
        s->valuesManualDeviceKeyValueList.AddValue(QStringLiteral("Bar_%1").arg(k), -c, true, (c + k) % 256);
      if (k < 2) {
        TXMLDocument doc = GetNewXMLDocument();
        ReadKorvaneXMLText(doc, QStringLiteral("<extraFunctions columnCount=\"1\" rowCount=\"1\"><pages><page "
                                               "name=\"Page 1\"/></pages><extraFunction functionType=\"2\" name=\"N\">"
                                               "<extraFunctionExecuteScene><sceneList><sceneListItem pageIndex=\"0\" "
                                               "sceneIndex=\"%1\" time=\"100\"/></sceneList></extraFunctionExecuteScene>"
                                               "</extraFunction></extraFunctions>")
                                    .arg(k + 1)
                                    .toUtf8());
        SceneExtraFunctions(*s)->Define(DocumentElement(doc));
      }
    }
    cues = std::make_unique<TExtraFunctionController>(true, 1, 4, 4, context);
    cues->DragDropScene(0, 0, 0, 0, true);
    cues->Activate(0, 0);
  }
  void Tick() {
    master.ResetChannels();
    bool on = false, off = false;
    cues->Execute(master, 0, false, on, off, true, false);
  }
};

void BM_ExecuteScene_ThreeNestedScenes(benchmark::State &state) {
  TNestedScenes show;
  for (int i = 0; i < 10; ++i)
    show.Tick();
  if (show.master.channels[1025] < 0)
    state.SkipWithError("the third scene does not play");
  const uint64_t before = AllocationCount();
  uint64_t ticks = 0;
  for (auto _ : state) {
    show.Tick();
    benchmark::DoNotOptimize(show.master.channels[1030]);
    ++ticks;
  }
  const uint64_t allocs = AllocationCount() - before;
  state.counters["allocs_per_tick"] = ticks ? double(allocs) / double(ticks) : 0.0;
}
BENCHMARK(BM_ExecuteScene_ThreeNestedScenes)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same three scenes in three bare playbacks (their functions left out), merged as a playback
// source merges them: the playbacks' own cost.
void BM_ExecuteScene_ThreeBarePlaybacks(benchmark::State &state) {
  TNestedScenes show;
  std::vector<std::unique_ptr<TPlayback>> playbacks;
  for (int k = 0; k < 3; ++k) {
    auto p = std::make_unique<TPlayback>(ExtraFunctionPlaybackRefs(show.context, 20, 20));
    p->SetState(show.states.Locate(0, k));
    p->SetDimmer(255);
    playbacks.push_back(std::move(p));
  }
  for (auto _ : state) {
    show.master.ResetChannels();
    for (auto &p : playbacks) {
      p->Execute(0, false, false);
      show.master.MergeWithDimmer(p->FPOScene, GlobalChannelFadePriority, 255, false, false);
    }
    benchmark::DoNotOptimize(show.master.channels[1030]);
  }
}
BENCHMARK(BM_ExecuteScene_ThreeBarePlaybacks)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
