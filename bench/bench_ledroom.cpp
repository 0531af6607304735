// What the desk's memory does through changes of the LED area: the show of 20 wizard groups whose
// colour wizards run plasmas in matrix mode, opened fresh on a 1500 x 1500 LED area (the effects
// that fit made, the rest left out), then the area changed as the patch window changes it, to
// 800 x 800 and back, to 256 x 256 and back. Figures: the resident memory and the peak after the
// fresh open ("fresh_MB", "fresh_peak_MB"), the peak through the round trip to 800 x 800
// ("peak_800_MB"), the resident memory after each round trip ("after_800_MB", "after_256_MB"):
// the canvases let go return to the system, so each round trip ends near the fresh open. Beside
// each, what the LED effect budget counts (the engine and the effects, "..._budget_MB") and how
// many matrix effects run ("fresh_effects").
// Then two list steps side by side: a scene list between two scenes of those 20 groups on
// 800 x 800, started with its first GO (the step that plays, and the next one made ahead): how many
// matrix effects run ("steps_made", 40 when both steps fit), how many wait for room
// ("steps_left_out"), what the budget counts and the process holds ("steps_budget_MB",
// "steps_MB", "steps_peak_MB"). One run each, in a process of its own (the figures are the
// process's).
#include <benchmark/benchmark.h>

#include "OffscreenBenchmarkMain.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <memory>

#include "common/DeskHarness.h"
#include "common/LedAreaChange.h"
#include "common/MatrixWizardShows.h"
#include "common/ProcessPeak.h"
#include "scenes/frSceneList.h"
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

// Scenes A and B of page 0, each with the 20 groups' plasmas, and the list "L" between them.
QString TwoStepListShow(int side) {
  const TMatrixParGroups parts = MatrixParGroups(20);
  QString states;
  for (int scene = 0; scene < 2; ++scene)
    states += QStringLiteral("<state name=\"%1\" stageIndex=\"0\" stateIndex=\"%2\"><wizards>%3</wizards>"
                             "<wizardMaster/><padsConfig/></state>")
                  .arg(scene == 0 ? QStringLiteral("A") : QStringLiteral("B"))
                  .arg(scene)
                  .arg(parts.Wizards);
  const QString step = QStringLiteral(R"(<scene stopTime="0" fadeIn="0" fadeOut="0" fadeType="1" tc="-1" notes="">)"
                                      R"(<items><item pageIndex="0" sceneIndex="%1"/></items></scene>)");
  return DeskShowXml(QStringLiteral("<devices>") + parts.Devices + QStringLiteral("</devices><states>") + states +
                         QStringLiteral("</states><scenesLists><list name=\"L\" midiid=\"0\" mididata1=\"0\">") +
                         step.arg(0) + step.arg(1) + QStringLiteral("</list></scenesLists>"),
                     QStringLiteral("ledgeneratorwidth=\"%1\" ledgeneratorheight=\"%1\" activeState=\"15\"").arg(side));
}

void BM_TwoListStepsSideBySide(benchmark::State &state) {
  for (auto _ : state) {
    TDeskHarness desk;
    desk.OpenShowXml(TwoStepListShow(800));
    TfrmSceneList &window = *desk.Main().frmSceneList;
    window.resize(1200, 700);
    window.show();
    desk.ProcessEvents();
    QTest::mouseClick(window.lstLists->viewport(), Qt::LeftButton, {},
                      window.lstLists->visualItemRect(window.lstLists->item(0)).center());
    QTest::mouseClick(window.btGoF, Qt::LeftButton, {}, window.btGoF->rect().center());
    for (int i = 0; i < 4; ++i)
      Settle(desk);
    state.counters["steps_made"] = TLedEffectBudget::Instance().Admitted();
    state.counters["steps_left_out"] = LedEffectRoom::Waiting();
    state.counters["steps_budget_MB"] = BudgetMB();
    state.counters["steps_MB"] = double(ResidentKB()) / 1024.0;
    state.counters["steps_peak_MB"] = double(PeakResidentKB()) / 1024.0;
    window.hide();
  }
}
BENCHMARK(BM_TwoListStepsSideBySide)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) { return RunOffscreenBenchmarks(argc, argv); }
