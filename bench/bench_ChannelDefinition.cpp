// Rebuilding the channel-type map (user-interface thread, on every device-list refresh) and
// the per-channel flag look-ups the output merge makes on every tick.
#include "model/ChannelDefinition.h"
#include "model/ChannelFadePriority.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

// A full rig: 48 universes of 16-channel moving heads, each with eight roles.
std::vector<TChannelTypeDevice> rig() {
  std::vector<TChannelTypeDevice> devices;
  for (int start = 1; start + 15 <= CHANNEL_COUNT_CONST; start += 16) {
    TChannelTypeDevice d;
    d.StartChannel = start;
    d.ChannelCount = 16;
    int ch = 1;
    for (int t : {CHANNEL_PAN, CHANNEL_PANFINE, CHANNEL_TILT, CHANNEL_TILTFINE, CHANNEL_DIMMER,
                  CHANNEL_COLOR1, CHANNEL_GOBO1, CHANNEL_STROBE}) {
      d.RoleAvailable[t] = true;
      d.RoleChannel[t] = ch++;
    }
    devices.push_back(d);
  }
  return devices;
}

void BM_RefreshChannelTypes(benchmark::State &state) {
  const auto devices = rig();
  for (auto _ : state)
    RefreshChannelTypesAndDefinitions(devices);
  state.counters["fixtures"] = double(devices.size());
}
BENCHMARK(BM_RefreshChannelTypes)->Unit(benchmark::kMicrosecond);

// An HTP/LTP merge of all ordinary channels driven by the type flags.
void BM_MergeFlagLookups(benchmark::State &state) {
  ChannelDefinitionDefaults();
  RefreshChannelTypesAndDefinitions(rig());
  std::vector<int32_t> target(CHANNEL_COUNT_CONST + 1, 10), source(CHANNEL_COUNT_CONST + 1, 20);
  const TChannelFadePriority &fp = GlobalChannelFadePriority;
  for (auto _ : state) {
    for (int ch = 1; ch <= CHANNEL_COUNT_CONST; ++ch) {
      const int t = wpChannelType[ch];
      if (fp.Blackout[t])
        continue;
      const int32_t v = fp.Fade[t] ? source[ch] / 2 : source[ch];
      if (fp.Priority[t] == cpLTP || v > target[ch])
        target[ch] = v;
      if (GlobalChannelDefinition[t].MasterDimmer)
        target[ch] = target[ch] * 255 / 255;
    }
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MergeFlagLookups)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
