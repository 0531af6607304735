// Tonwell: one band computation (window, FFT, 16 bands) and the 25 ms timer's regularity with
// the file source.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "AllocationCounter.h"
#include "companion/FrmMain.h"
#include "companion/WavFileSource.h"

using namespace tonwell;

namespace {

// The generator has a fixed seed, so every call with the same count returns the same samples and
// runs stay comparable.
std::vector<float> Noise(size_t count) {
  std::mt19937 rng(45);
  std::uniform_real_distribution<float> d(-0.5f, 0.5f);
  std::vector<float> v(count);
  for (float &x : v)
    x = d(rng);
  return v;
}

void BM_TonwellBandComputation(benchmark::State &state) {
  TBandAnalyser analyser;
  const std::vector<float> samples = Noise(FFT_SIZE);
  // This first call stays outside the count, so anything the analyser allocates only once does not
  // show up in allocations_per_tick.
  analyser.Compute(samples.data());  // warm
  const uint64_t before = AllocationCount();
  for (auto _ : state) {
    TBandLevels levels = analyser.Compute(samples.data());
    benchmark::DoNotOptimize(levels);
  }
  state.counters["allocations_per_tick"] =
      benchmark::Counter(static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TonwellBandComputation)->Unit(benchmark::kMicrosecond);

class TNullSocket : public TBandSocket {
public:
  // Reports success for each packet and sends nothing, so network cost stays out of the intervals.
  bool Send(const QHostAddress &, quint16, const TBandPacket &) override { return true; }
};

// 2,000 ticks of the real window on a looping file: the spread of the intervals between ticks.
void BM_TonwellTimerJitter(benchmark::State &state) {
  constexpr int TICKS = 2000;
  for (auto _ : state) {
    auto data = std::make_shared<TWavData>();
    data->sampleRate = 48000;
    data->mono = Noise(48000);
    TMainOptions options;
    options.devices = std::make_unique<TWavFileDevices>(QStringLiteral("noise.wav"), data);
    options.socket = std::make_unique<TNullSocket>();
    TMain window(std::move(options));
    std::vector<int64_t> at;
    // One more timestamp than intervals: 2,001 stamps give 2,000 differences. Reserving first
    // keeps the vector from reallocating while ticks are being timed.
    at.reserve(TICKS + 1);
    QElapsedTimer clock;
    clock.start();
    QObject::connect(window.Timer1, &QTimer::timeout, [&] { at.push_back(clock.nsecsElapsed()); });
    // Nothing here starts Timer1, so the window must do so itself; the loop ends only after 2,001
    // timeouts.
    while (at.size() <= static_cast<size_t>(TICKS))
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    std::vector<double> ms;
    for (size_t i = 1; i < at.size(); ++i)
      ms.push_back(static_cast<double>(at[i] - at[i - 1]) / 1e6);
    double mean = 0;
    for (double v : ms)
      mean += v;
    mean /= static_cast<double>(ms.size());
    double var = 0, worst = 0;
    for (double v : ms) {
      var += (v - mean) * (v - mean);
      // Measured against the nominal 25 ms, not the mean: a timer running steadily at 26 ms has no
      // spread but a worst deviation of 1 ms.
      worst = std::max(worst, std::abs(v - 25.0));
    }
    std::sort(ms.begin(), ms.end());
    state.counters["mean_ms"] = mean;
    state.counters["stddev_ms"] = std::sqrt(var / static_cast<double>(ms.size()));
    // Needs the ascending sort above. With 2,000 intervals the index is 1980, which leaves 19
    // values after it.
    state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
    state.counters["worst_deviation_ms"] = worst;
  }
}
// One iteration already takes about 50 seconds (2,000 ticks of 25 ms), so the count is fixed.
BENCHMARK(BM_TonwellTimerJitter)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char **argv) {
  // Qt picks its platform plugin while QApplication is constructed, so the default must be set
  // before that. A non-empty value from the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
