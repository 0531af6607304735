// The LED picture rate of the heavy LED shows (tests/common/LedRateShows.h) with 1, 2, 4 and all
// LED render threads: the real main window (offscreen, through the desk harness) with the real
// output timer, the show given at start. After a second that opens the show and a settling half
// second, two seconds are counted: the output cycles a second ("cycles_per_s", 25 on time), the
// LED pictures a second ("led_pictures_per_s": the cycles times the share of the pictures the
// holders mapped that were newer than the one each mapped before) and the Art-Net datagrams a second ("datagrams_per_s",
// 100 on time: four universes a tick).
#include <benchmark/benchmark.h>

#include "OffscreenBenchmarkMain.h"
#include "common/DeskHarness.h"
#include "common/LedRateShows.h"
#include "common/LifecycleTestUtil.h"
#include "engine/EnginePause.h"
#include "engine/OutputCycle.h"
#include "ledfx/engine/LedRenderPool.h"
#include "mainwindow/frMain.h"

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <string>

namespace {

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void BM_LedPictureRate(benchmark::State &state) {
  const std::vector<led_rate_shows::TRateCase> cases = led_rate_shows::RateCases();
  const led_rate_shows::TRateCase &c = cases[size_t(state.range(0))];
  const int threads = state.range(1) > 0 ? int(state.range(1)) : TLedRenderPool::DefaultThreads();
  state.SetLabel(std::string(c.what) + ", " + std::to_string(threads) + " threads");
  QTemporaryDir elsewhere;
  const QString path = elsewhere.filePath(QStringLiteral("rate.show"));
  if (!WriteTextFile(path, c.show)) {
    state.SkipWithError("the show could not be written");
    return;
  }
  TDeskHarness desk(led_rate_shows::RateDeskOptions(path, 1000));
  TLedRenderPool &pool = TLedRenderPool::Instance();
  {
    TEnginePause pause(*desk.Main().OutputCycle);
    pool.SetThreads(threads);
  }
  desk.Pool().KeepNone.store(true);
  desk.ProcessEvents(1500);
  for (auto _ : state) {
    const uint64_t cycles0 = pool.Cycles(), pictures0 = pool.Collections(), stale0 = pool.StaleCollections();
    const uint64_t sent0 = desk.Pool().Dropped.load();
    const int64_t from = NowNs();
    desk.ProcessEvents(2000);
    const double seconds = double(NowNs() - from) / 1e9;
    const double cycles = double(pool.Cycles() - cycles0) / seconds;
    const uint64_t pictures = pool.Collections() - pictures0, stale = pool.StaleCollections() - stale0;
    state.counters["cycles_per_s"] = cycles;
    state.counters["led_pictures_per_s"] = pictures == 0 ? cycles : cycles * double(pictures - stale) / double(pictures);
    state.counters["datagrams_per_s"] = double(desk.Pool().Dropped.load() - sent0) / seconds;
  }
  TEnginePause pause(*desk.Main().OutputCycle);
  pool.SetThreads(TLedRenderPool::DefaultThreads());
}

void RateArguments(benchmark::internal::Benchmark *b) {
  const int shows = int(led_rate_shows::RateCases().size());
  for (int s = 0; s < shows; ++s)
    for (int threads : {1, 2, 4, 0})
      b->Args({s, threads});
}
BENCHMARK(BM_LedPictureRate)->Apply(RateArguments)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char **argv) { return RunOffscreenBenchmarks(argc, argv); }
