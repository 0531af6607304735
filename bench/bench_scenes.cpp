// The playback pool in the output cycle: 23 scenes playing at once over 1,000 fixtures whose
// channels fill all 24,576 output channels, every scene setting every channel, merged at
// different levels over channel types of every kind. The iteration is one pool tick (the
// master buffer reset as the cycle does, then the pool's Execute); "allocs_per_tick" counts
// heap allocations inside the timed ticks once the buffers are warm.
//
// A second case reads a "states" section of n scenes (each with a few levels), to show that
// reading grows with the number of scenes and not faster.
#include <benchmark/benchmark.h>

#include "AllChannelsShow.h"
#include "AllocationCounter.h"
#include "model/classProcessOutput.h"
#include "model/ChannelDefinition.h"
#include "model/ChannelFadePriority.h"
#include "model/DMXPublic.h"
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "scenes/classPlaybackController.h"
#include "scenes/classState.h"

#include <memory>

namespace {

constexpr int SCENES = 23;

struct TPoolShow {
  TDevices devices;
  TStates states;
  TProcessOutput output;
  std::unique_ptr<TPlaybackController> pool;

  TPoolShow() {
    FillAllChannelsShow(devices);
    for (int s = 0; s < SCENES; ++s)
      AddAllChannelsScene(states, devices, 0, s, s);
    TPlaybackControllerRefs refs;
    refs.Playback.Devices = &devices;
    refs.Playback.Scenes = &states;
    refs.ProcessOutput = &output;
    refs.ChannelFadePriority = &GlobalChannelFadePriority;
    pool = std::make_unique<TPlaybackController>(refs);
    for (int s = 0; s < SCENES; ++s)
      pool->ChangePlaybackSceneByIndex(0, s, 60 + s * 8);
  }
};

void BM_PoolTick_23Scenes_1000Fixtures_AllChannels(benchmark::State &state) {
  TPoolShow show;
  if (show.pool->InUseCount() != SCENES)
    state.SkipWithError("not every scene took a playback");
  for (int i = 0; i < 5; ++i) {
    show.output.ResetChannels();
    show.pool->Execute(0, false, false);
  }
  const uint64_t before = AllocationCount();
  uint64_t ticks = 0;
  for (auto _ : state) {
    show.output.ResetChannels();
    show.pool->Execute(0, (ticks & 8) != 0, false);
    benchmark::DoNotOptimize(show.output.channels[CHANNEL_COUNT_CONST]);
    ++ticks;
  }
  const uint64_t allocs = AllocationCount() - before;
  state.counters["allocs_per_tick"] = ticks ? double(allocs) / double(ticks) : 0.0;
  state.counters["allocs_total"] = double(allocs);
}
BENCHMARK(BM_PoolTick_23Scenes_1000Fixtures_AllChannels)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

std::string statesSection(int64_t scenes) {
  std::string xml = "<states>";
  for (int64_t s = 0; s < scenes; ++s) {
    xml += "<state uicolor=\"255\" image=\"\" name=\"Scene " + std::to_string(s) + "\" stageIndex=\"" +
           std::to_string(s / 16) + "\" stateIndex=\"" + std::to_string(s % 16) +
           "\" timerDelay=\"0\" superfastLEDMode=\"-1\" triggered=\"False\" superfastLEDConfig=\"\">"
           "<valuesManualDeviceKeyValueList><values>"
           "<item deviceName=\"Dim_1\" paramId=\"11\" active=\"1\" value=\"200\" />"
           "<item deviceName=\"Dim_2\" paramId=\"11\" active=\"1\" value=\"100\" />"
           "</values></valuesManualDeviceKeyValueList><wizards /><wizardMaster /><padsConfig /></state>";
  }
  return xml + "</states>";
}

void BM_ReadStatesSection(benchmark::State &state) {
  pugi::xml_document doc;
  doc.load_string(statesSection(state.range(0)).c_str());
  TStates states;
  for (auto _ : state) {
    states.Define(doc.child("states"));
    benchmark::DoNotOptimize(states.Count());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadStatesSection)->RangeMultiplier(4)->Range(250, 16000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
