// The main window's MIDI input 1:
//  - BM_MIDIDrain1000: 1,000 queued messages (10 faders sending 80 control changes each, 200
//    notes) through the merging of control changes and both binding sets, over the passes it
//    takes (target: well under 5 ms);
//  - BM_MIDIFloodOfSceneNotes: the real program (the desk harness, offscreen) receives 10,000
//    notes bound to two scenes in one burst; the user-interface thread drains them in passes:
//    max_pass_ms is the longest pass (bound: 20 ms), max_turn_ms the longest turn of the event
//    loop meanwhile (a pass and whatever else was due, such as a repaint).
#include "OffscreenBenchmarkMain.h"
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>

#include "bindings/BindingTargets.h"
#include "bindings/MIDIBackendFake.h"
#include "bindings/MainMIDIPorts.h"
#include "bindings/classAction.h"
#include "bindings/classMMMIDIController.h"
#include "common/DeskHarness.h"
#include "mainwindow/frMain.h"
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
    while (input->GetMessageCount() > 0 || ports.PendingMessages(1) > 0)
      ports.MIDIInputMidiInput(input);
  }
  state.counters["runs_per_drain"] = static_cast<double>(runs) / static_cast<double>(state.iterations());
  ports.closeMIDI();
  wpMIDIInput1 = 0;
}
BENCHMARK(BM_MIDIDrain1000)->Unit(benchmark::kMicrosecond);

void BM_MIDIFloodOfSceneNotes(benchmark::State &state) {
  auto backend = std::make_unique<TFakeMIDIBackend>();
  TFakeMIDIBackend *fake = backend.get();
  fake->SetInputNames({QStringLiteral("Pads")});
  fake->SetOutputNames({QStringLiteral("Pads")});
  InstallMIDIController(std::make_unique<TMMMIDIController>(std::move(backend)));
  {
    TDeskOptions options;
    options.Config = QuietDeskConfig(QStringLiteral("MIDIInput=\"1\" MIDIOutput=\"1\""));
    TDeskHarness desk(options);
    desk.OpenShowXml(DeskDimmerScenes({{"A", 0, 0, 100}, {"B", 0, 1, 200}}) +
                     QStringLiteral("<midiinputactions name=\"pads\"><mididmxlist>"
                                    "<item data=\"144\" data1=\"36\" data2=\"0\" page=\"0\" index=\"0\" type=\"0\" "
                                    "shift=\"false\" usedata2=\"false\"/>"
                                    "<item data=\"144\" data1=\"37\" data2=\"0\" page=\"0\" index=\"1\" type=\"0\" "
                                    "shift=\"false\" usedata2=\"false\"/>"
                                    "</mididmxlist></midiinputactions>"));
    TfrmMain &main = desk.Main();
    std::vector<TFakeMIDIBackend::TBytes> burst;
    for (int i = 0; i < 10000; ++i)
      burst.push_back({0x90, uint8_t(36 + i % 2), 127});
    double maxPassMs = 0;
    int64_t passes = 0, recalls = 0;
    desk.ProcessEvents(300);  // what opening the show left for the event loop (layout, painting)
    for (auto _ : state) {
      state.PauseTiming();
      desk.ProcessEvents(50);
      state.ResumeTiming();
      const int64_t passesBefore = main.MIDIPorts->DrainPasses();
      const int recallsBefore = main.ChangeStateCount;
      if (!fake->Inject(0, burst) || !MIDIinput1) {
        state.SkipWithError("the fake MIDI input is not open");
        break;
      }
      // Each turn of the event loop, timed: the drain's passes run inside them.
      for (int turn = 0; turn < 1000000; ++turn) {
        const auto start = std::chrono::steady_clock::now();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        maxPassMs = std::max(maxPassMs, ms);
        if (MIDIinput1->GetMessageCount() == 0 && main.MIDIPorts->PendingMessages(1) == 0 &&
            main.MIDIPorts->DrainPasses() > passesBefore)
          break;
      }
      passes += main.MIDIPorts->DrainPasses() - passesBefore;
      recalls += main.ChangeStateCount - recallsBefore;
    }
    state.counters["max_turn_ms"] = maxPassMs;
    state.counters["max_pass_ms"] =
        std::chrono::duration<double, std::milli>(main.MIDIPorts->LongestPass()).count();
    state.counters["passes_per_burst"] = double(passes) / double(std::max<int64_t>(state.iterations(), 1));
    state.counters["recalls_per_burst"] = double(recalls) / double(std::max<int64_t>(state.iterations(), 1));
  }
  InstallMIDIController(nullptr);
}
BENCHMARK(BM_MIDIFloodOfSceneNotes)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char **argv) { return RunOffscreenBenchmarks(argc, argv); }
