// One drain of the main window's MIDI input 1: 1,000 queued messages (10 faders sending 80
// control changes each, 200 notes) through the merging of control changes and both binding sets
// (target: well under 5 ms).
#include "CoreBenchmarkMain.h"
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "bindings/BindingTargets.h"
#include "bindings/MIDIBackendFake.h"
#include "bindings/MainMIDIPorts.h"
#include "bindings/classAction.h"
#include "bindings/classMMMIDIController.h"
#include "model/DMXPublic.h"
#include "platform/Clock.h"

namespace {

struct TNoTargets final : public IBindingTargets {
  void ChangeStateExternal(int32_t, int32_t) override {}
  IBindingCues *Cues() override { return nullptr; }
  void ActivatePlayback(int32_t, int32_t, int32_t, bool) override {}
  void FreeFormExternalDMX(int32_t, int32_t, int32_t) override {}
  void FreeFormExternalMIDI(int32_t, int32_t, int32_t, int32_t) override {}
  void FreeFormExternalMidiIsPressed(int32_t, int32_t, int32_t, bool) override {}
};

void BM_MIDIDrain1000(benchmark::State &state) {
  auto backend = std::make_unique<TFakeMIDIBackend>();
  backend->SetInputNames({QStringLiteral("In")});
  TFakeClock clock;
  TMMMIDIController controller(std::move(backend), &clock);
  TActionsList set1, set2;
  int64_t runs = 0;
  set1.SetOnExecuteAction([&runs](const QString &, int32_t, int32_t, int32_t, int32_t) { ++runs; });
  // The faders' and notes' bindings among 200 others.
  for (int i = 0; i < 10; ++i)
    set1.EditActionCode(QStringLiteral("XF%1").arg(i + 1, 2, 10, QLatin1Char('0')), 0xB0, i, 0, 0, false, false);
  for (int i = 0; i < 200; ++i)
    set1.EditActionCode(QStringLiteral("CB01"), 0x91 + i % 8, i % 100, 0, 0, false, false);
  for (int i = 0; i < 20; ++i)
    set1.EditActionCode(QStringLiteral("MX%1").arg(i % 16 + 1, 2, 10, QLatin1Char('0')), 0x90, i, 0, 0, false, false);
  TNoTargets targets;
  wpMIDIInput1 = 1;
  TMainMIDIPorts ports(controller, set1, set2, targets);
  ports.openMIDI();
  TMMMIDIIn *input = MIDIinput1.get();
  for (auto _ : state) {
    state.PauseTiming();
    for (int step = 0; step < 80; ++step)
      for (int fader = 0; fader < 10; ++fader) {
        const uint8_t m[3] = {0xB0, uint8_t(fader), uint8_t(step)};
        input->MidiMessage(m, 3);
      }
    for (int i = 0; i < 200; ++i) {
      const uint8_t m[3] = {uint8_t(i % 2 ? 0x80 : 0x90), uint8_t(i / 2 % 20), 100};
      input->MidiMessage(m, 3);
    }
    state.ResumeTiming();
    ports.MIDIInputMidiInput(input);
  }
  state.counters["runs_per_drain"] = static_cast<double>(runs) / static_cast<double>(state.iterations());
  ports.closeMIDI();
  wpMIDIInput1 = 0;
}
BENCHMARK(BM_MIDIDrain1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv) { return RunCoreBenchmarks(argc, argv); }
