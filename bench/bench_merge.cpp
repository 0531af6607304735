// Merges of one source into the master buffer over all 24,576 channels, as the output cycle
// runs them once per source (up to 16 sources per tick). The time per channel is reported as
// "per_channel" (seconds, with an SI prefix); a whole merge is the iteration time.
#include "model/ChannelProcessing.h"
#include "model/classProcessOutput.h"
#include "model/ChannelDefinition.h"
#include "model/ChannelFadePriority.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {
// A show patched with 16-channel fixtures of mixed types over every universe: pan, tilt and
// their fines, colour wheel, gobo, dimmer and dimmer fine, shutter, RGB, white, focus, zoom,
// prism and an untyped channel; a source that sets about three quarters of the channels.
struct Setup {
  std::unique_ptr<TProcessOutput> source = std::make_unique<TProcessOutput>();
  std::unique_ptr<TProcessOutput> target = std::make_unique<TProcessOutput>();

  Setup() {
    ChannelDefinitionDefaults();
    ChannelCount = CHANNEL_COUNT_CONST;
    static constexpr int kLayout[16] = {CHANNEL_PAN,      CHANNEL_PANFINE,     CHANNEL_TILT,
                                        CHANNEL_TILTFINE, CHANNEL_COLOR1,      CHANNEL_GOBO1,
                                        CHANNEL_DIMMER,   CHANNEL_DIMMERFINE,  CHANNEL_STROBE,
                                        CHANNEL_CYANRED,  CHANNEL_MAGENTAGREEN, CHANNEL_YELLOWBLUE,
                                        CHANNEL_WHITE,    CHANNEL_FOCUS,       CHANNEL_ZOOM,
                                        CHANNEL_OTHER};
    for (int ch = 1; ch <= CHANNEL_COUNT_CONST; ++ch) {
      wpChannelType[ch] = kLayout[(ch - 1) % 16];
      source->channels[ch] = ch % 4 == 0 ? -1 : (ch * 37) % 256;
      PODefaultChannelValues.channels[ch] = 128;
    }
  }
  void resetTarget() {
    for (int ch = 1; ch <= CHANNEL_COUNT_CONST; ++ch)
      target->channels[ch] = ch % 3 == 0 ? -1 : (ch * 11) % 256;
  }
};

void perChannel(benchmark::State &state) {
  state.SetItemsProcessed(state.iterations() * CHANNEL_COUNT_CONST);
  state.counters["per_channel"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * CHANNEL_COUNT_CONST,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_MergeHTP(benchmark::State &state) {
  Setup s;
  s.resetTarget();
  GlobalChannelFadePriority.Priority.fill(cpHTP);
  for (auto _ : state) {
    s.target->MergeWith(*s.source, GlobalChannelFadePriority, false, false);
    benchmark::ClobberMemory();
  }
  perChannel(state);
  ChannelDefinitionDefaults();
}

void BM_MergeLTP(benchmark::State &state) {
  Setup s;
  s.resetTarget();
  GlobalChannelFadePriority.Priority.fill(cpLTP);
  for (auto _ : state) {
    s.target->MergeWith(*s.source, GlobalChannelFadePriority, false, false);
    benchmark::ClobberMemory();
  }
  perChannel(state);
  ChannelDefinitionDefaults();
}

void BM_MergeMixedTypes(benchmark::State &state) {
  Setup s;
  s.resetTarget();
  for (auto _ : state) {
    s.target->MergeWith(*s.source, GlobalChannelFadePriority, true, state.range(0) != 0);
    benchmark::ClobberMemory();
  }
  perChannel(state);
}

void BM_MergeWithDimmer(benchmark::State &state) {
  Setup s;
  const auto dimmer = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    s.resetTarget(); // the LTP fades move the target: start each merge from the same levels
    state.ResumeTiming();
    s.target->MergeWithDimmer(*s.source, GlobalChannelFadePriority, dimmer, false, false);
    benchmark::ClobberMemory();
  }
  perChannel(state);
}

void BM_MergeWithMorePriority(benchmark::State &state) {
  Setup s;
  s.resetTarget();
  for (auto _ : state) {
    s.target->MergeWithOtherPOWithMorePriority(*s.source);
    benchmark::ClobberMemory();
  }
  perChannel(state);
}

// One tick's worth: 16 sources merged with their dimmers into a reset master.
void BM_SixteenSourceTick(benchmark::State &state) {
  Setup s;
  std::unique_ptr<TProcessOutput> sources[16];
  for (int i = 0; i < 16; ++i) {
    sources[i] = std::make_unique<TProcessOutput>(*s.source);
    sources[i]->channels[1 + i] = 200;
  }
  for (auto _ : state) {
    s.target->ResetChannels();
    for (int i = 0; i < 16; ++i)
      s.target->MergeWithDimmer(*sources[i], GlobalChannelFadePriority, 255 - i * 8, false, false);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * CHANNEL_COUNT_CONST * 16);
}
} // namespace

BENCHMARK(BM_MergeHTP);
BENCHMARK(BM_MergeLTP);
BENCHMARK(BM_MergeMixedTypes)->Arg(0)->Arg(1);
BENCHMARK(BM_MergeWithDimmer)->Arg(255)->Arg(128);
BENCHMARK(BM_MergeWithMorePriority);
BENCHMARK(BM_SixteenSourceTick)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
