// The show clocks: one scheduler tick over 100 rules, the events of 300 days over 100 rules, and
// the audio companion's packet hook with the beat detector (allocations counted).
#include "CoreBenchmarkMain.h"
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <span>

#include "AllocationCounter.h"
#include "clocks/LocalClock.h"
#include "clocks/TonwellBeat.h"
#include "clocks/classScheduler.h"
#include "remote/classTonwell.h"

namespace {

// A hundred rules of every shape: fixed times, any hour, weekdays, days of the month, months.
void FillRules(TScheduler &s) {
  for (int i = 0; i < 100; ++i) {
    TSchedulerRule &r = s.Add();
    r.SetScenePage(i % 100);
    r.SetSceneIndex(i % 16);
    r.SetMinute((i * 7) % 60);
    r.SetHour(i % 5 == 0 ? -1 : (i * 3) % 24);
    r.SetWeekDay(i % 4 == 0 ? 1 + i % 7 : -1);
    r.SetDay(i % 6 == 0 ? 1 + i % 28 : -1);
    r.SetMonth(i % 9 == 0 ? 1 + i % 12 : -1);
  }
}

void BM_SchedulerTick100Rules(benchmark::State &state) {
  TFakeLocalClock clock(QDateTime(QDate(2026, 3, 10), QTime(13, 1, 0)));
  TScheduler s(&clock);
  s.Pause();
  s.SetEnabled(true);
  FillRules(s);
  for (auto _ : state) {
    // A new minute every tick, so that every tick searches (none is skipped by the memo).
    clock.AdvanceSeconds(60);
    s.OnTimerTimer();
    benchmark::DoNotOptimize(s.lastRunnedMinute);
  }
}
BENCHMARK(BM_SchedulerTick100Rules)->Unit(benchmark::kMicrosecond);

void BM_EventsInPeriod300Days100Rules(benchmark::State &state) {
  TScheduler s;
  s.Pause();
  FillRules(s);
  TSchedulerEventList list;
  const QDateTime from(QDate(2026, 1, 1), QTime(0, 0));
  const QDateTime to = from.addDays(300);
  for (auto _ : state) {
    s.EventsInPeriod(from, to, list);
    benchmark::DoNotOptimize(list.Count());
  }
  state.counters["events"] = list.Count();
}
BENCHMARK(BM_EventsInPeriod300Days100Rules)->Unit(benchmark::kMillisecond);

void BM_TonwellHookWithBeat(benchmark::State &state) {
  TTonwellServer server;
  TTonwellBeatDetector beat;
  std::atomic<bool> pipelineBeat{false};
  beat.SetPipelineBeat(&pipelineBeat);
  server.SetOnPacket([&beat](const TTonwellLevels &p, const TTonwellLevels &l) { beat.Process(p, l); });
  std::array<std::array<uint8_t, 16>, 2> packets{};
  packets[1].fill(90);
  size_t n = 0;
  const uint64_t before = AllocationCount();
  for (auto _ : state) {
    server.ProcessDatagram(std::span<const uint8_t>(packets[n & 1]));
    ++n;
  }
  state.counters["allocations"] = double(AllocationCount() - before);
  benchmark::DoNotOptimize(pipelineBeat.load());
}
BENCHMARK(BM_TonwellHookWithBeat)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char **argv) { return RunCoreBenchmarks(argc, argv); }
