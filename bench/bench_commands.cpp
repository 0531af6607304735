// The command dispatcher with a port that does nothing: the cost of finding and running a code.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "mainwindow/MainCommands.h"

#include <QString>
#include <array>
#include <vector>

namespace {

// Every window exists, the LED panel is visible: the longest walks through the table.
class TIdlePort final : public IMainCommandTarget {
public:
  int32_t Query(TMainQuery query) override { return query == mqTimelineCount ? 4 : 1; }
  bool Fader(TMainFader, int32_t, TMainFaderState &state) override {
    state = {0, 100, true, 50};
    return true;
  }
  void MoveFader(TMainFader, int32_t, int32_t position) override { benchmark::DoNotOptimize(position); }
  void Run(TMainAction action, int32_t a, int32_t b) override {
    benchmark::DoNotOptimize(action);
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
  }
  void HandOver(TMainHandOver, QStringView code, int32_t, int32_t) override { benchmark::DoNotOptimize(code); }
};

// What a controller session sends: faders, pads, scene buttons, function keys, cues, wizards.
const std::vector<QString> &CodeMix() {
  static const std::vector<QString> codes = {
      QStringLiteral("FF01"), QStringLiteral("FF16"), QStringLiteral("MX03"), QStringLiteral("MQ04"),
      QStringLiteral("DB02"), QStringLiteral("DB05"), QStringLiteral("LF01"), QStringLiteral("LF42"),
      QStringLiteral("XF07"), QStringLiteral("XB02"), QStringLiteral("UF03"), QStringLiteral("CB03"),
      QStringLiteral("WG01"), QStringLiteral("SF11"), QStringLiteral("PB04"), QStringLiteral("AF01"),
      QStringLiteral("GC01"), QStringLiteral("MY02"), QStringLiteral("PAGE"), QStringLiteral("IB01"),
  };
  return codes;
}

void BM_DispatchCodeMix(benchmark::State &state) {
  TIdlePort port;
  TMainCommands engine(port);
  const auto &codes = CodeMix();
  size_t i = 0;
  int32_t value = 0;
  for (auto _ : state) {
    const QString &code = codes[i];
    engine.Execute({code, value, 10, 3, 0});
    i = (i + 1) % codes.size();
    value = (value + 37) & 0xFF;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DispatchCodeMix)->Unit(benchmark::kNanosecond);

// One MIDI drain: a thousand codes in a row.
void BM_Dispatch1000(benchmark::State &state) {
  TIdlePort port;
  TMainCommands engine(port);
  const auto &codes = CodeMix();
  for (auto _ : state)
    for (int k = 0; k < 1000; ++k)
      engine.Execute({codes[size_t(k) % codes.size()], k & 0xFF, 10, 3, 0});
}
BENCHMARK(BM_Dispatch1000)->Unit(benchmark::kMicrosecond);

// Codes without a number part allocate nothing.
void BM_DispatchWithoutAllocation(benchmark::State &state) {
  TIdlePort port;
  TMainCommands engine(port);
  const std::array<QString, 8> codes = {QStringLiteral("FF01"), QStringLiteral("MX03"), QStringLiteral("DB02"),
                                        QStringLiteral("LF01"), QStringLiteral("CB03"), QStringLiteral("WG01"),
                                        QStringLiteral("PAGE"), QStringLiteral("GC01")};
  uint64_t allocations = 0;
  size_t i = 0;
  for (auto _ : state) {
    const uint64_t before = AllocationCount();
    engine.Execute({codes[i], 255, 10, 3, 0});
    allocations += AllocationCount() - before;
    i = (i + 1) % codes.size();
  }
  state.counters["allocations"] = double(allocations);
}
BENCHMARK(BM_DispatchWithoutAllocation)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
