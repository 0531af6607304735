// The timeline lists window: showing a play list of 10,000 entries (the totals of the upper
// list and the rows of the lower one refilled), on the user-interface thread.
#include "OffscreenBenchmarkMain.h"

#include "timelines/MP3Player.h"
#include "timelines/TimelineController.h"
#include "timelines/frTimelineList.h"
#include "ui/language.h"

#include <QTreeWidget>

namespace {

void BM_TimelineListWindowShowsTenThousandEntries(benchmark::State &state) {
  pSetEnglish();
  TTimelineController player({});
  for (const char *name : {"Intro", "Main", "Finale"}) {
    player.Timelines().AddTimeline(QString::fromLatin1(name));
    TTimeline *t = player.Timelines().FindByName(QString::fromLatin1(name));
    t->AddTrack();
    t->SetFrameCount(500);
  }
  TTimelineList *list = player.TimelineLists().Add(QStringLiteral("Long"));
  for (int i = 0; i < 10000; ++i)
    list->AddTimeline(i % 3 == 0 ? QStringLiteral("Intro") : i % 3 == 1 ? QStringLiteral("Main") : QStringLiteral("Finale"));
  TfrmTimelineList window(nullptr, player.Timelines(), player.TimelineLists(), player);
  for (auto _ : state) {
    window.RefreshTimeLineLists(QStringLiteral("Long"));
    benchmark::DoNotOptimize(window.lstTimelineList->topLevelItemCount());
  }
  state.counters["rows"] = window.lstTimelineList->topLevelItemCount();
}
BENCHMARK(BM_TimelineListWindowShowsTenThousandEntries)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) { return RunOffscreenBenchmarks(argc, argv); }
