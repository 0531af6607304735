// The worst case the LED effect budget lets into the desk: the real main window (offscreen,
// through the desk harness) with a show on the largest LED area (1500 x 1500), the LED engine's
// four deck slots on plasma and fire (their reserve in the budget), and 20 wizard groups of RGB
// pars each asking for a plasma in matrix mode, which the budget lets in as far as it goes. One
// iteration is one output tick (BaseTime: every source, the LED engine's render, the wizards'
// matrix effects, the hand-off of the universes). Figures: the tick's median and p99 against
// the output period, the effects made and left out, and the process's peak memory (getrusage)
// beside the budget's memory bound. "allocs_per_cycle" counts heap allocations in the ticks.
#include "AllocationCounter.h"
#include "OffscreenBenchmarkMain.h"
#include "common/DeskHarness.h"
#include "common/MatrixWizardShows.h"
#include "common/ProcessPeak.h"
#include "ledfx/engine/LedEffectBudget.h"
#include "mainwindow/frMain.h"
#include "model/DMXPublic.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

QString WorstCaseShow() {
  const TMatrixParGroups parts = MatrixParGroups(20);
  const QString devices = QStringLiteral("<devices>") + parts.Devices, wizards = parts.Wizards;
  const QString decks = QStringLiteral("&quot;MLMixerMixMode=1&quot;,&quot;MRMixerMixMode=1&quot;,"
                                       "&quot;MMMixerMixMode=1&quot;,&quot;MLLEffectId=3&quot;,"
                                       "&quot;MLREffectId=4&quot;,&quot;MRLEffectId=3&quot;,&quot;MRREffectId=4&quot;,");
  return DeskShowXml(devices + QStringLiteral("</devices><states><state name=\"M\" stageIndex=\"0\" stateIndex=\"0\" "
                                              "superfastLEDMode=\"0\" superfastLEDConfig=\"%1\"><wizards>%2</wizards>"
                                              "<wizardMaster/><padsConfig/></state></states>")
                                   .arg(decks, wizards),
                     QStringLiteral("ledgeneratorwidth=\"1500\" ledgeneratorheight=\"1500\""));
}

std::unique_ptr<TDeskHarness> gDesk;

void BM_LedBudgetWorstCaseTick(benchmark::State &state) {
  if (!gDesk) {
    gDesk = std::make_unique<TDeskHarness>();
    gDesk->OpenShowXml(WorstCaseShow(), QStringLiteral("worstcase.show"));
    // The scene's LED text reaches the decks in the next tick; the effects settle in.
    gDesk->Tick(30);
  }
  TDeskHarness &desk = *gDesk;
  desk.Pool().KeepNone = true;
  std::vector<double> ticks;
  ticks.reserve(size_t(state.max_iterations));
  const uint64_t before = AllocationCount();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    desk.TickOutput(1);
    ticks.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  const uint64_t allocations = AllocationCount() - before;
  std::sort(ticks.begin(), ticks.end());
  const auto at = [&](double q) { return ticks.empty() ? 0.0 : ticks[size_t(q * double(ticks.size() - 1))]; };
  const TLedEffectBudget &budget = TLedEffectBudget::Instance();
  state.counters["tick_median_us"] = at(0.5);
  state.counters["tick_p99_us"] = at(0.99);
  state.counters["period_us"] = double(CLOCK_TIME.load()) * 1000.0;
  state.counters["effects_made"] = budget.Admitted();
  state.counters["effects_left_out"] = double(budget.RefusedSinceStart());
  state.counters["peak_MB"] = double(PeakResidentKB()) / 1024.0;
  state.counters["bound_MB"] = double(budget.Bound().Bytes >> 20);
  state.counters["used_MB"] = double((budget.Used().Bytes + budget.Engine().Bytes) >> 20);
  state.counters["allocs_per_cycle"] = double(allocations) / double(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_LedBudgetWorstCaseTick)->Iterations(400)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv) {
  return RunOffscreenBenchmarks(argc, argv, {}, [] { gDesk.reset(); });
}
