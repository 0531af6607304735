// The LED picture rate of the heavy LED shows (tests/common/LedRateShows.h) with 1, 2, 4 and all
// LED render threads: the real main window (offscreen, through the desk harness) with the real
// output timer, the show given at start. After a second that opens the show and a settling half
// second, two seconds are counted: the output cycles a second ("cycles_per_s", 25 on time), the
// LED pictures a second ("led_pictures_per_s": the cycles times the share of the pictures the
// holders mapped that were newer than the one each mapped before), the Art-Net datagrams a second
// ("datagrams_per_s", 100 on time: four universes a tick) and in the lowest of the two seconds
// ("lowest_datagrams_in_a_second"), the processor time of a tick ("tick_cpu_us") and the longest
// wait of a cycle for its LED work so far in the program ("longest_led_wait_us", the render pool's
// figure since start, so a row holds the rows before it). A second run changes the LED area ten
// times while the plasma show runs, as the patch window does. These rates are the machine's as
// much as the desk's: each row gives the load average of the minute before it ("load_1min",
// /proc/loadavg), and the desk cases hold the output's own accounting instead.
#include <benchmark/benchmark.h>

#include "OffscreenBenchmarkMain.h"
#include "common/DeskHarness.h"
#include "common/LedRateShows.h"
#include "common/LifecycleTestUtil.h"
#include "engine/EnginePause.h"
#include "engine/OutputCycle.h"
#include "ledfx/engine/LedRenderPool.h"
#include "mainwindow/frMain.h"

#include "common/LedAreaChange.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace {

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The load average of the last minute, as the machine reports it.
double LoadAverage() {
  QFile load(QStringLiteral("/proc/loadavg"));
  return load.open(QIODevice::ReadOnly) ? load.readAll().split(' ').value(0).toDouble() : -1;
}

// Runs the desk for whole seconds (`during` is given each second's start, to change the desk
// meanwhile) and sets the rates of that span as counters.
void CountSeconds(benchmark::State &state, TDeskHarness &desk, int seconds, const std::function<void(int)> &during) {
  TLedRenderPool &pool = TLedRenderPool::Instance();
  const TOutputCycle &cycle = *desk.Main().OutputCycle;
  state.counters["load_1min"] = LoadAverage();
  const uint64_t cycles0 = pool.Cycles(), pictures0 = pool.Collections(), stale0 = pool.StaleCollections();
  const uint64_t sent0 = desk.Pool().Dropped.load(), ticks0 = cycle.TicksAccepted.load(), cpu0 = cycle.TickCpuNs.load();
  const int64_t from = NowNs();
  double lowest = -1;
  for (int second = 0; second < seconds; ++second) {
    const uint64_t sent = desk.Pool().Dropped.load();
    const int64_t at = NowNs();
    if (during)
      during(second);
    desk.ProcessEvents(int(std::max<int64_t>(0, 1000 - (NowNs() - at) / 1'000'000)));
    const double rate = double(desk.Pool().Dropped.load() - sent) * 1e9 / double(NowNs() - at);
    lowest = lowest < 0 ? rate : std::min(lowest, rate);
  }
  const double span = double(NowNs() - from) / 1e9;
  const double cycles = double(pool.Cycles() - cycles0) / span;
  const uint64_t pictures = pool.Collections() - pictures0, stale = pool.StaleCollections() - stale0;
  const uint64_t ticks = cycle.TicksAccepted.load() - ticks0;
  state.counters["cycles_per_s"] = cycles;
  state.counters["led_pictures_per_s"] = pictures == 0 ? cycles : cycles * double(pictures - stale) / double(pictures);
  state.counters["datagrams_per_s"] = double(desk.Pool().Dropped.load() - sent0) / span;
  state.counters["lowest_datagrams_in_a_second"] = lowest;
  state.counters["tick_cpu_us"] = ticks == 0 ? 0 : double(cycle.TickCpuNs.load() - cpu0) / double(ticks) / 1000;
  state.counters["longest_led_wait_us"] = double(pool.LongestWaitNs()) / 1000;
}

// A fresh desk given the show at start (its file in `folder`), whose datagrams are only counted;
// null, and the run skipped, when the show cannot be written.
std::unique_ptr<TDeskHarness> StartRateDesk(benchmark::State &state, const led_rate_shows::TRateCase &c,
                                            const QTemporaryDir &folder) {
  const QString path = folder.filePath(QStringLiteral("rate.show"));
  if (!WriteTextFile(path, c.show)) {
    state.SkipWithError("the show could not be written");
    return nullptr;
  }
  auto desk = std::make_unique<TDeskHarness>(led_rate_shows::RateDeskOptions(path, 1000));
  desk->Pool().KeepNone.store(true);
  return desk;
}

void BM_LedPictureRate(benchmark::State &state) {
  const std::vector<led_rate_shows::TRateCase> cases = led_rate_shows::RateCases();
  const led_rate_shows::TRateCase &c = cases[size_t(state.range(0))];
  const int threads = state.range(1) > 0 ? int(state.range(1)) : TLedRenderPool::DefaultThreads();
  state.SetLabel(std::string(c.what) + ", " + std::to_string(threads) + " threads");
  QTemporaryDir elsewhere;
  const std::unique_ptr<TDeskHarness> desk = StartRateDesk(state, c, elsewhere);
  if (!desk)
    return;
  TLedRenderPool &pool = TLedRenderPool::Instance();
  {
    TEnginePause pause(*desk->Main().OutputCycle);
    pool.SetThreads(threads);
  }
  desk->ProcessEvents(1500);
  for (auto _ : state)
    CountSeconds(state, *desk, 2, {});
  TEnginePause pause(*desk->Main().OutputCycle);
  pool.SetThreads(TLedRenderPool::DefaultThreads());
}

// The plasma show (20 plasmas on 800 x 800) while the LED area changes ten times, between 1 x 1 and
// 1500 x 1500, five a second: the send through the changes.
void BM_SendThroughLedAreaChanges(benchmark::State &state) {
  const led_rate_shows::TRateCase c = led_rate_shows::RateCases()[2];
  state.SetLabel(std::string(c.what) + ", ten area changes");
  QTemporaryDir elsewhere;
  const std::unique_ptr<TDeskHarness> desk = StartRateDesk(state, c, elsewhere);
  if (!desk)
    return;
  desk->ProcessEvents(1000);
  const int sides[] = {1, 1500, 256, 1500, 1, 800, 1500, 64, 1200, 800};
  for (auto _ : state)
    CountSeconds(state, *desk, 2, [&](int second) {
      for (int i = 0; i < 5; ++i) {
        ChangeLedAreaAsThePatchDoes(desk->Main(), sides[second * 5 + i]);
        desk->ProcessEvents(200);
      }
    });
}
BENCHMARK(BM_SendThroughLedAreaChanges)->Iterations(1)->Unit(benchmark::kSecond);

void RateArguments(benchmark::internal::Benchmark *b) {
  const int shows = int(led_rate_shows::RateCases().size());
  for (int s = 0; s < shows; ++s)
    for (int threads : {1, 2, 4, 0})
      b->Args({s, threads});
}
BENCHMARK(BM_LedPictureRate)->Apply(RateArguments)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char **argv) { return RunOffscreenBenchmarks(argc, argv); }
