// MIDI input and binding sets: the driver's side of an input ring taking a full ring of messages,
// and one drain of 1,000 distinct messages through a binding set of 500 bindings.
#include "CoreBenchmarkMain.h"
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "AllocationCounter.h"
#include "bindings/MIDIBackendFake.h"
#include "bindings/classAction.h"
#include "bindings/classMMMIDIController.h"

namespace {

// The driver's thread handing messages to an open input: packing into the ring, no allocation.
void BM_MIDIInputRing81920(benchmark::State &state) {
  auto backend = std::make_unique<TFakeMIDIBackend>();
  backend->SetInputNames({QStringLiteral("In")});
  TMMMIDIController controller(std::move(backend));
  auto input = controller.GetNewMidiIn(0, [](TMMMIDIIn *) {});
  uint64_t allocations = 0, messages = 0;
  for (auto _ : state) {
    state.PauseTiming();
    input->ResetArrayBuffer();
    state.ResumeTiming();
    const uint64_t before = AllocationCount();
    for (int i = 0; i < MIDI_BUFFER_SIZE; ++i) {
      const uint8_t message[3] = {static_cast<uint8_t>(0xB0 | (i & 0x0F)), static_cast<uint8_t>(i & 0x7F),
                                  static_cast<uint8_t>((i >> 7) & 0x7F)};
      input->MidiMessage(message, 3);
    }
    allocations += AllocationCount() - before;
    messages += MIDI_BUFFER_SIZE;
    benchmark::DoNotOptimize(input->GetMessageCount());
  }
  state.SetItemsProcessed(static_cast<int64_t>(messages));
  state.counters["ns_per_message"] =
      benchmark::Counter(static_cast<double>(messages), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocations"] = static_cast<double>(allocations);
  controller.FreeAndNilIn(input);
}
BENCHMARK(BM_MIDIInputRing81920)->Unit(benchmark::kMillisecond);

// 500 bindings (Control Changes and notes on all 16 channels), 1,000 distinct messages: about
// half find a binding, the rest scan the whole set.
void BM_ProcessMIDI1000Over500Bindings(benchmark::State &state) {
  TActionsList set;
  int64_t fired = 0;
  set.SetOnExecuteAction([&fired](const QString &, int32_t, int32_t, int32_t, int32_t) { ++fired; });
  for (int i = 0; i < 500; ++i) {
    const int status = (i % 2 ? 0xB0 : 0x90) | (i / 2 % 16);
    auto binding = std::make_unique<TActions>();
    binding->MIDIMessage = static_cast<uint16_t>(status);
    binding->data1 = static_cast<uint16_t>(i / 32);
    binding->AddAction(QStringLiteral("XF%1").arg(i % 50 + 1, 2, 10, QLatin1Char('0')));
    set.actionslist.push_back(std::move(binding));
  }
  struct TMessage {
    int status, data1, data2;
  };
  std::vector<TMessage> messages;
  for (int i = 0; i < 1000; ++i)
    messages.push_back({(i % 2 ? 0xB0 : 0x80) | (i / 2 % 16), i / 32, i % 128});
  for (auto _ : state) {
    for (const TMessage &m : messages) {
      bool feedback = true;
      set.ProcessMIDI(m.status, m.data1, m.data2, (m.status - 128) / 16, feedback);
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 1000);
  state.counters["fired_per_drain"] = static_cast<double>(fired) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ProcessMIDI1000Over500Bindings)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv) { return RunCoreBenchmarks(argc, argv); }
