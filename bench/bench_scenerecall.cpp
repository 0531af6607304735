// The scene recall of the main window on a large show: 1,000 fixtures of 24 channels and two
// scenes holding a hand-set level for every channel. The output cycle computes nothing while a
// recall runs, so the time of one recall is the time the output stands still (target:
// under 10 ms). The real main window, offscreen, through the desk harness (output to a recording pool).
//
// Then the recall of a scene of 20 wizard groups whose colour wizards run plasmas in matrix mode
// on an 800 x 800 LED area, two such scenes in turn: "answer_ms" is what the recall holds the
// user-interface thread (a button's click or a web remote's request waits that long; target:
// under 100 ms), "lit_ms" the time until the scene's effects are made beside it and handed over
// (what the interface thread held when it made them itself).
#include <benchmark/benchmark.h>

#include "OffscreenBenchmarkMain.h"

#include <QApplication>

#include "common/DeskHarness.h"
#include "common/MatrixWizardShows.h"
#include "engine/OutputCycle.h"
#include "ledfx/engine/LedEffectBatch.h"
#include "mainwindow/frMain.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>

namespace {

constexpr int FIXTURES = 1000;
constexpr int CHANNELS = 24;

QString largeShow() {
  QString devices, values1, values2;
  for (int f = 0; f < FIXTURES; ++f) {
    const QString name = QStringLiteral("Fx_%1").arg(f);
    devices += QStringLiteral("<device name=\"%1\" StartChannel=\"%2\" ChannelCount=\"%3\"/>")
                   .arg(name)
                   .arg(f * CHANNELS + 1)
                   .arg(CHANNELS);
    for (int c = 1; c <= CHANNELS; ++c) {
      const QString item = QStringLiteral("<item deviceName=\"%1\" paramId=\"-%2\" active=\"1\" value=\"%3\"/>");
      values1 += item.arg(name).arg(c).arg((f + c) % 256);
      values2 += item.arg(name).arg(c).arg((f * 3 + c) % 256);
    }
  }
  const auto scene = [](int index, const QString &values) {
    return QStringLiteral("<state name=\"S%1\" stageIndex=\"0\" stateIndex=\"%1\"><valuesManualDeviceKeyValueList>"
                          "<values>%2</values></valuesManualDeviceKeyValueList></state>")
        .arg(index)
        .arg(values);
  };
  return QStringLiteral("<devices>") + devices + QStringLiteral("</devices><states>") + scene(0, values1) +
         scene(1, values2) + QStringLiteral("</states>");
}

void BM_ChangeStateLargeShow(benchmark::State &state) {
  TDeskHarness desk;
  desk.OpenShowXml(largeShow());
  TfrmMain &main = desk.Main();
  int index = 0;
  for (auto _ : state) {
    index ^= 1;
    main.ChangeState(0, index, false);
  }
  // Every recall leaves the output computing again.
  if (!main.OutputCycle->FCanProcessDMX.load())
    state.SkipWithError("processing stayed off");
}
BENCHMARK(BM_ChangeStateLargeShow)->Unit(benchmark::kMillisecond);

void BM_RecallMatrixWizardScene(benchmark::State &state) {
  constexpr int GROUPS = 20;
  const TMatrixParGroups parts = MatrixParGroups(GROUPS);
  const auto scene = [&](int index) {
    return QStringLiteral("<state name=\"W%1\" stageIndex=\"0\" stateIndex=\"%1\"><wizards>%2</wizards>"
                          "<wizardMaster/><padsConfig/></state>")
        .arg(index)
        .arg(parts.Wizards);
  };
  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(QStringLiteral("<devices>") + parts.Devices + QStringLiteral("</devices><states>") +
                                   scene(0) + scene(1) + QStringLiteral("</states>"),
                               QStringLiteral("ledgeneratorwidth=\"800\" ledgeneratorheight=\"800\"")));
  TfrmMain &main = desk.Main();
  desk.Tick(2);
  int index = 0;
  double answer = 0, lit = 0;
  for (auto _ : state) {
    index ^= 1;
    QElapsedTimer t;
    t.start();
    main.ChangeState(0, index, false);
    const double answered = double(t.nsecsElapsed()) / 1e6;
    while (TLedEffectBatch::Outstanding() > 0)
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    const double made = double(t.nsecsElapsed()) / 1e6;
    state.SetIterationTime(answered / 1000.0);
    answer += answered;
    lit += made;
  }
  const double n = double(std::max<int64_t>(state.iterations(), 1));
  state.counters["answer_ms"] = answer / n;
  state.counters["lit_ms"] = lit / n;
}
BENCHMARK(BM_RecallMatrixWizardScene)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) { return RunOffscreenBenchmarks(argc, argv); }
