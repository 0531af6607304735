// The cues window's running-state refresh (every 50 ms while the window is visible): a 10 x 10
// page with every cue running, once with a change to show (one cue started or stopped, its repaint
// included) and once with nothing changed, when it must not repaint.
#include "OffscreenBenchmarkMain.h"

#include "bindings/classAction.h"
#include "model/classProcessOutput.h"
#include "extrafunctions/classExtraFunction.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "bindings/frCues.h"
#include "model/ChannelDefinition.h"
#include "model/DMXPublic.h"

#include <QCoreApplication>

#include <memory>

namespace {

struct TCuesBench {
  TActionsList midi1, midi2, dmx;
  std::unique_ptr<TExtraFunctionController> controller =
      std::make_unique<TExtraFunctionController>(true, 1, 10, 10, TExtraFunctionContext{});
  std::unique_ptr<TfrmCues> window;
  TCuesBench() {
    for (int i = 0; i < 100; ++i) {
      TExtraFunction *f = controller->GetExtraFunction(0, i);
      f->SetFunctionType(tefManualValues);
      f->FExtraFunctionManualValues.FChannelValues.Add(i + 1, 200);
      f->SetName(QStringLiteral("Cue %1").arg(i));
    }
    TCuesWindowRefs refs;
    refs.Controller = controller.get();
    refs.MIDIActionsList1 = &midi1;
    refs.MIDIActionsList2 = &midi2;
    refs.DMXActionsList = &dmx;
    window = std::make_unique<TfrmCues>(nullptr, std::move(refs));
    window->resize(900, 700);
    window->show();
    for (int i = 0; i < 100; ++i)
      controller->Activate(0, i);
    window->RefreshButtonsStatus();
  }
};

void BM_Cues_RunningStateRefresh_NothingChanged(benchmark::State &state) {
  TCuesBench b;
  int64_t repaints = 0;
  for (auto _ : state)
    repaints += b.window->RefreshButtonsStatus();
  state.counters["repaints"] = static_cast<double>(repaints);
}
BENCHMARK(BM_Cues_RunningStateRefresh_NothingChanged)->Unit(benchmark::kMicrosecond);

void BM_Cues_RunningStateRefresh_OneCueChanged(benchmark::State &state) {
  TCuesBench b;
  TExtraFunction *f = b.controller->GetExtraFunction(0, 57);
  bool shortName = false;
  for (auto _ : state) {
    // A caption change stands for a cue that started or stopped: one cell differs.
    shortName = !shortName;
    f->SetName(shortName ? QStringLiteral("X") : QStringLiteral("Cue 57"));
    benchmark::DoNotOptimize(b.window->RefreshButtonsStatus());
    // The repaint it scheduled, as the event loop runs it: the changed cell alone.
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_Cues_RunningStateRefresh_OneCueChanged)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv) {
  CLOCK_TIME = 40;
  ChannelDefinitionDefaults();
  return RunOffscreenBenchmarks(argc, argv);
}
