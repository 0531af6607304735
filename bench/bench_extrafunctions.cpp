// The extra functions in the output cycle: one tick of the three controller sources (main-window
// keys, cues, cloud remote) holding 32 running manual-values functions of 512 channels each and
// 8 more that are fading, over all 24,576 channels ("allocs_per_tick" counts heap allocations
// inside the timed ticks; the goal is under 2.5 ms and none). A second case reports the bytes
// an 800-cell grid of Off cells holds ("bytes_held"; the goal is under 10 MB).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include "AllocationCounter.h"
#include "engine/classProcessOutput.h"
#include "extrafunctions/ExtraFunctionOutputSource.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "model/ChannelDefinition.h"
#include "model/DMXPublic.h"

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

}  // namespace

BENCHMARK_MAIN();
