// The LED channel locator rebuilding one universe of its buffer (what each 40 ms step of its
// sweep costs on the user-interface thread) with 1,000 noted strips.
#include <memory>

#include <benchmark/benchmark.h>

#include "fixtures/LEDLocator.h"

namespace {

void BM_LocatorSendArtNet(benchmark::State &state) {
  auto buffer = std::make_unique<TDMXArrayExt>();
  buffer->fill(0);
  TLEDLocator locator(*buffer);
  for (int i = 0; i < 1000; ++i) {
    const int start = i * 100 + 1;
    locator.MoveCursor((start - 1) / 512, (start - 1) % 512 + 1);
    locator.AddStart();
    locator.MoveCursor((start + 49 - 1) / 512, (start + 49 - 1) % 512 + 1);
    locator.AddEnd();
  }
  locator.MoveCursor(0, 7);
  for (auto _ : state) {
    locator.SendArtNet(0);
    benchmark::DoNotOptimize(buffer->data());
  }
  state.counters["rows"] = double(locator.Rows().size());
}
BENCHMARK(BM_LocatorSendArtNet)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
