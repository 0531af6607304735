// What the desk's memory does through changes of the LED area: the show of 20 wizard groups whose
// colour wizards run plasmas in matrix mode, opened fresh on a 1500 x 1500 LED area (the effects
// that fit made, the rest left out), then the area changed as the patch window changes it, to
// 800 x 800 and back, to 256 x 256 and back. Figures: the resident memory and the peak after the
// fresh open ("fresh_MB", "fresh_peak_MB"), the peak through the round trip to 800 x 800
// ("peak_800_MB"), the resident memory after each round trip ("after_800_MB", "after_256_MB"):
// the canvases let go return to the system, so each round trip ends near the fresh open. Beside
// each, what the LED effect budget counts (the engine and the effects, "..._budget_MB") and how
// many matrix effects run ("fresh_effects").
// Then two list steps side by side: a scene of 40 such groups (two steps of 20) on 800 x 800, and
// whether all of them run within the budget's bound ("forty_made", "forty_budget_MB",
// "forty_MB"). One run each, in a process of its own (the figures are the process's).
#include <benchmark/benchmark.h>

#include "OffscreenBenchmarkMain.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <memory>

#include "common/DeskHarness.h"
#include "common/LedAreaChange.h"
#include "common/MatrixWizardShows.h"
#include "common/ProcessPeak.h"
#include "engine/EnginePause.h"
#include "engine/OutputCycle.h"
#include "ledfx/engine/LedEffectBudget.h"
#include "ledfx/engine/LedEffectRoom.h"
#include "ledfx/engine/classLedFrame.h"
#include "mainwindow/frMain.h"
#include "model/DMXPublic.h"

namespace {

long ResidentKB() {
  long kb = -1;
  if (std::FILE *status = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (kb < 0 && std::fgets(line, sizeof line, status))
      if (std::strncmp(line, "VmRSS:", 6) == 0)
        std::sscanf(line + 6, "%ld", &kb);
    std::fclose(status);
  }
  return kb;
}

void Settle(TDeskHarness &desk) {
  for (int i = 0; i < 10; ++i) {
    desk.Tick();
    desk.ProcessEvents(50);
  }
}

// What the LED effect budget counts now: the engine's share and the effects'.
double BudgetMB() {
  const TLedEffectBudget &budget = TLedEffectBudget::Instance();
  return double(budget.Engine().Bytes + budget.Used().Bytes) / double(1 << 20);
}

QString PlasmaGroupsShow(int groups, int side) {
  const TMatrixParGroups parts = MatrixParGroups(groups);
  return DeskShowXml(QStringLiteral("<devices>") + parts.Devices +
                         QStringLiteral("</devices><states><state name=\"M\" stageIndex=\"0\" "
                                        "stateIndex=\"0\"><wizards>") +
                         parts.Wizards + QStringLiteral("</wizards><wizardMaster/><padsConfig/></state></states>"),
                     QStringLiteral("ledgeneratorwidth=\"%1\" ledgeneratorheight=\"%1\"").arg(side));
}

void BM_LedAreaRoundTripMemory(benchmark::State &state) {
  for (auto _ : state) {
    TDeskHarness desk;
    desk.OpenShowXml(PlasmaGroupsShow(20, 1500));
    TfrmMain &main = desk.Main();
    Settle(desk);
    state.counters["fresh_MB"] = double(ResidentKB()) / 1024.0;
    state.counters["fresh_peak_MB"] = double(PeakResidentKB()) / 1024.0;
    state.counters["fresh_budget_MB"] = BudgetMB();
    state.counters["fresh_effects"] = TLedEffectBudget::Instance().Admitted();
    const auto changeArea = [&](int side) {
      ChangeLedAreaAsThePatchDoes(main, side);
      Settle(desk);
    };
    changeArea(800);
    state.counters["at_800_budget_MB"] = BudgetMB();
    changeArea(1500);
    state.counters["peak_800_MB"] = double(PeakResidentKB()) / 1024.0;
    state.counters["after_800_MB"] = double(ResidentKB()) / 1024.0;
    state.counters["after_800_budget_MB"] = BudgetMB();
    changeArea(256);
    changeArea(1500);
    state.counters["after_256_MB"] = double(ResidentKB()) / 1024.0;
    state.counters["peak_MB"] = double(PeakResidentKB()) / 1024.0;
  }
}
BENCHMARK(BM_LedAreaRoundTripMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TwoListStepsSideBySide(benchmark::State &state) {
  for (auto _ : state) {
    TDeskHarness desk;
    desk.OpenShowXml(PlasmaGroupsShow(40, 800));
    Settle(desk);
    state.counters["forty_made"] = TLedEffectBudget::Instance().Admitted();
    state.counters["forty_left_out"] = LedEffectRoom::Waiting();
    state.counters["forty_budget_MB"] = BudgetMB();
    state.counters["forty_MB"] = double(ResidentKB()) / 1024.0;
    state.counters["forty_peak_MB"] = double(PeakResidentKB()) / 1024.0;
  }
}
BENCHMARK(BM_TwoListStepsSideBySide)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) { return RunOffscreenBenchmarks(argc, argv); }
