// The scheduler window on the user-interface thread: opening its calendar tab over 100 rules
// (the events of the coming 300 days gathered and the year drawn), and its rule list refilled.
#include "OffscreenBenchmarkMain.h"

#include "clocks/LocalClock.h"
#include "clocks/SchedulerViewer.h"
#include "clocks/frScheduler.h"
#include "ui/language.h"
#include "ui/sPageControl.h"

#include <QImage>
#include <QPainter>

namespace {

void SchedulerWindowRules(TScheduler &s) {
  for (int i = 0; i < 100; ++i) {
    TSchedulerRule &r = s.Add();
    r.SetRuleType(i % 11);
    r.SetMinute((i * 7) % 60);
    r.SetHour(i % 5 == 0 ? -1 : (i * 3) % 24);
    r.SetWeekDay(i % 4 == 0 ? 1 + i % 7 : -1);
    r.SetDay(i % 6 == 0 ? 1 + i % 28 : -1);
    r.SetMonth(i % 9 == 0 ? 1 + i % 12 : -1);
  }
}

void BM_SchedulerCalendarTab100Rules(benchmark::State &state) {
  pSetEnglish();
  TFakeLocalClock clock(QDateTime(QDate(2026, 3, 10), QTime(13, 1, 0)));
  TScheduler scheduler(&clock);
  scheduler.Pause();
  SchedulerWindowRules(scheduler);
  TfrmScheduler window(nullptr, scheduler, TSchedulerColors{Qt::white, Qt::black, Qt::gray, Qt::red}, {});
  QImage canvas(window.sv->size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    window.pageScheduler->setCurrentWidget(window.tsRules);
    window.pageScheduler->setCurrentWidget(window.tsCalendar);  // gathers the 300 days' events
    QPainter p(&canvas);
    window.sv->render(&p);
    benchmark::DoNotOptimize(window.sv->FSchedulerEventList.Count());
  }
  state.counters["events"] = window.sv->FSchedulerEventList.Count();
}
BENCHMARK(BM_SchedulerCalendarTab100Rules)->Unit(benchmark::kMillisecond);

// The rule list refilled over 5,000 rules (an edit, a move, a removal each refill it).
void BM_SchedulerRuleList5000Rules(benchmark::State &state) {
  pSetEnglish();
  TFakeLocalClock clock(QDateTime(QDate(2026, 3, 10), QTime(13, 1, 0)));
  TScheduler scheduler(&clock);
  scheduler.Pause();
  for (int i = 0; i < 50; ++i)
    SchedulerWindowRules(scheduler);
  TfrmScheduler window(nullptr, scheduler, TSchedulerColors{Qt::white, Qt::black, Qt::gray, Qt::red}, {});
  for (auto _ : state)
    window.RefreshRuleList();
  state.counters["rules"] = scheduler.Count();
}
BENCHMARK(BM_SchedulerRuleList5000Rules)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) { return RunOffscreenBenchmarks(argc, argv); }
