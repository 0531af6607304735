// The APC mini driver against the fake MIDI system and a facade that answers at once: a forced
// refresh composes and sends all 80 LED messages (goal: under 0.5 ms), a refresh with nothing
// changed sends none, and one drain of 1,000 fader messages (nine faders) reaches the facade once
// per fader ("facadeCalls" per drain). And the CMD LC-1: a forced refresh sends its 60 LED and
// ring messages (goal: under 0.5 ms).
#include "CoreBenchmarkMain.h"
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "bindings/MIDIBackendFake.h"
#include "bindings/classMMMIDIController.h"
#include "bindings/drivers/classMIDIControllerAKAIAPCMINI.h"
#include "bindings/drivers/classMIDIControllerBEHRINGERCMDLC1.h"
#include "drivers/FakeFacade.h"

namespace {

struct TRig {
  TRig() {
    auto backend = std::make_unique<TFakeMIDIBackend>();
    Backend = backend.get();
    const QStringList names{QStringLiteral("APC MINI:APC MINI MIDI 1 24:0")};
    Backend->SetInputNames(names);
    Backend->SetOutputNames(names);
    InstallMIDIController(std::make_unique<TMMMIDIController>(std::move(backend)));
    Facade.Scenes = {{0, 0}, {0, 3}, {1, 2}};
    Facade.FixtureGroupCount = 4;
    Driver = std::make_unique<TMIDIControllerAKAIAPCMINI>(Facade, 0, 0);
  }
  ~TRig() {
    Driver.reset();
    InstallMIDIController(nullptr);
  }
  TFakeMIDIBackend *Backend = nullptr;
  TRecordingFacade Facade;
  std::unique_ptr<TMIDIControllerAKAIAPCMINI> Driver;
};

void BM_APCMiniForcedRefresh(benchmark::State &state) {
  TRig rig;
  size_t sent = 0;
  for (auto _ : state) {
    rig.Backend->ClearSent();
    benchmark::DoNotOptimize(rig.Driver->RefreshFeedback(true));
  }
  sent = rig.Backend->SentShort(0).size();
  state.counters["messages"] = static_cast<double>(sent);
}
BENCHMARK(BM_APCMiniForcedRefresh)->Unit(benchmark::kMicrosecond);

void BM_APCMiniUnchangedRefresh(benchmark::State &state) {
  TRig rig;
  rig.Backend->ClearSent();
  for (auto _ : state)
    benchmark::DoNotOptimize(rig.Driver->RefreshFeedback(false));
  state.counters["messages"] = static_cast<double>(rig.Backend->SentShort(0).size());
}
BENCHMARK(BM_APCMiniUnchangedRefresh)->Unit(benchmark::kMicrosecond);

void BM_APCMiniFaderFloodDrain(benchmark::State &state) {
  TRig rig;
  rig.Driver->MainWindowMode = aammEditDMXFixParam;  // all nine faders act
  std::vector<TFakeMIDIBackend::TBytes> flood;
  for (int i = 0; i < 1000; ++i)
    flood.push_back({0xB0, static_cast<uint8_t>(48 + i % 9), static_cast<uint8_t>(i % 128)});
  qsizetype calls = 0;
  for (auto _ : state) {
    state.PauseTiming();
    rig.Facade.Take();
    rig.Backend->Inject(0, flood);
    state.ResumeTiming();
    rig.Driver->OnMIDIInput(rig.Driver->MIDIIn.get());
    state.PauseTiming();
    calls = rig.Facade.Calls.size();
    state.ResumeTiming();
  }
  state.counters["facadeCalls"] = static_cast<double>(calls);
}
BENCHMARK(BM_APCMiniFaderFloodDrain)->Unit(benchmark::kMicrosecond);

void BM_CMDLC1ForcedRefresh(benchmark::State &state) {
  auto backend = std::make_unique<TFakeMIDIBackend>();
  TFakeMIDIBackend *fake = backend.get();
  const QStringList names{QStringLiteral("CMD LC-1:CMD LC-1 MIDI 1 28:0")};
  fake->SetInputNames(names);
  fake->SetOutputNames(names);
  InstallMIDIController(std::make_unique<TMMMIDIController>(std::move(backend)));
  TRecordingFacade facade;
  facade.Scenes = {{0, 0}, {0, 3}};
  facade.FixtureCount = 10;
  facade.ParamFaders = {{0, 100}, {1, 200}};
  auto driver = std::make_unique<TMIDIControllerBEHRINGERCMDLC1>(facade, 0, 0);
  size_t sent = 0;
  for (auto _ : state) {
    fake->ClearSent();
    benchmark::DoNotOptimize(driver->RefreshFeedback(true));
  }
  sent = fake->SentShort(0).size();
  state.counters["messages"] = static_cast<double>(sent);
  driver.reset();
  InstallMIDIController(nullptr);
}
BENCHMARK(BM_CMDLC1ForcedRefresh)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv) { return RunCoreBenchmarks(argc, argv); }
