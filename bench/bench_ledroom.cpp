// What the desk's memory does through changes of the LED area: the show of 20 wizard groups whose
// colour wizards run plasmas in matrix mode, opened fresh on a 1500 x 1500 LED area (the effects
// that fit made, the rest left out), then the area changed as the patch window changes it, to
// 800 x 800 and back, to 256 x 256 and back. Figures: the resident memory and the peak after the
// fresh open ("fresh_MB", "fresh_peak_MB") and the resident memory after each round trip
// ("after_800_MB", "after_256_MB"): the canvases let go return to the system, so each round trip
// ends near the fresh open. One run, in a process of its own (the figures are the process's).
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

void BM_LedAreaRoundTripMemory(benchmark::State &state) {
  for (auto _ : state) {
    const TMatrixParGroups parts = MatrixParGroups(20);
    TDeskHarness desk;
    desk.OpenShowXml(DeskShowXml(QStringLiteral("<devices>") + parts.Devices +
                                     QStringLiteral("</devices><states><state name=\"M\" stageIndex=\"0\" "
                                                    "stateIndex=\"0\"><wizards>") +
                                     parts.Wizards + QStringLiteral("</wizards><wizardMaster/><padsConfig/></state></states>"),
                                 QStringLiteral("ledgeneratorwidth=\"1500\" ledgeneratorheight=\"1500\"")));
    TfrmMain &main = desk.Main();
    Settle(desk);
    state.counters["fresh_MB"] = double(ResidentKB()) / 1024.0;
    state.counters["fresh_peak_MB"] = double(PeakResidentKB()) / 1024.0;
    const auto changeArea = [&](int side) {
      ChangeLedAreaAsThePatchDoes(main, side);
      Settle(desk);
    };
    changeArea(800);
    changeArea(1500);
    state.counters["after_800_MB"] = double(ResidentKB()) / 1024.0;
    changeArea(256);
    changeArea(1500);
    state.counters["after_256_MB"] = double(ResidentKB()) / 1024.0;
    state.counters["peak_MB"] = double(PeakResidentKB()) / 1024.0;
  }
}
BENCHMARK(BM_LedAreaRoundTripMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) { return RunOffscreenBenchmarks(argc, argv); }
