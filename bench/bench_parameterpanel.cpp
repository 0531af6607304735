// The main window's parameter-fader panel in the real program (offscreen, through the desk
// harness) with 200 selected fixtures of 40 channels, each channel described:
// BM_ProcessList rebuilds the panel (function faders, macro buttons, 40 description faders);
// BM_FaderWrite is one fader change written to the 200 fixtures' channels (the panel's change
// handler), with its heap allocations per change; BM_FaderMove is the same through the control
// (its value, layout and repaint request included).
#include <QApplication>
#include <algorithm>
#include <memory>
#include <benchmark/benchmark.h>

#include "OffscreenBenchmarkMain.h"

#include "AllocationCounter.h"
#include "common/DeskHarness.h"
#include "mainwindow/controls/classDeviceSelector.h"
#include "mainwindow/controls/classParameterFader.h"
#include "mainwindow/frMain.h"
#include "model/ChannelDefinition.h"

namespace {

QString largeShow() {
  const QString roles = QStringLiteral(
      "PanAvailable=\"True\" PanChannel=\"1\" FinePanAvailable=\"True\" FinePanChannel=\"2\" TiltAvailable=\"True\" "
      "TiltChannel=\"3\" FineTiltAvailable=\"True\" FineTiltChannel=\"4\" DimmerAvailable=\"True\" DimmerChannel=\"5\" "
      "StrobeAvailable=\"True\" StrobeChannel=\"6\" ColorIAvailable=\"True\" ColorIChannel=\"7\" "
      "GoboIAvailable=\"True\" GoboIChannel=\"8\" PrismaAvailable=\"True\" PrismaChannel=\"9\" "
      "FocusAvailable=\"True\" FocusChannel=\"10\" ZoomAvailable=\"True\" ZoomChannel=\"11\" FrostAvailable=\"True\" "
      "FrostChannel=\"12\" IsRGB=\"true\" CChannel=\"13\" MChannel=\"14\" YChannel=\"15\"");
  QString xml = QStringLiteral("<devices>");
  for (int i = 0; i < 200; ++i) {
    xml += QStringLiteral("<device name=\"Spot%1\" StartChannel=\"%2\" ChannelCount=\"40\" gridx=\"%3\" gridy=\"%4\" %5>"
                          "<macros><macro macroname=\"Reset\"><items><item channel=\"16\" value=\"200\"/></items>"
                          "</macro></macros><ChannelDescription>")
               .arg(i + 1)
               .arg(1 + i * 40)
               .arg(i % 20)
               .arg(i / 20)
               .arg(roles);
    for (int c = 1; c <= 40; ++c)
      xml += QStringLiteral("<desc>Channel %1</desc>").arg(c);
    xml += QStringLiteral("</ChannelDescription></device>");
  }
  return xml + QStringLiteral("</devices>");
}

struct TPanelDesk {
  TDeskHarness desk;
  TPanelDesk() {
    desk.OpenShowXml(largeShow());
    for (int i = 0; i < 200; ++i)
      desk.Main().DeviceSelector->Select(QStringLiteral("Spot%1").arg(i + 1));
    desk.Main().ProcessList(0, 9999);
  }
};

// Made on first use, closed before the application object goes.
std::unique_ptr<TPanelDesk> gDesk;
TPanelDesk &panelDesk() {
  if (!gDesk)
    gDesk = std::make_unique<TPanelDesk>();
  return *gDesk;
}

void BM_ProcessList(benchmark::State &state) {
  TfrmMain &main = panelDesk().desk.Main();
  for (auto _ : state)
    main.ProcessList(0, 9999);
  state.counters["function_faders"] = double(std::count_if(main.parameterFaderBySequence.begin(),
                                                           main.parameterFaderBySequence.end(),
                                                           [](auto *f) { return f != nullptr; }));
  state.counters["description_faders"] = double(main.parameterDescription.size());
  state.counters["selected"] = double(main.DeviceSelector->SelectedCount());
}
BENCHMARK(BM_ProcessList)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The dimmer fader of a fresh rebuild; null (the run marked failed) when there is none.
TParameterFader *dimmerFader(benchmark::State &state) {
  TfrmMain &main = panelDesk().desk.Main();
  main.ProcessList(0, 9999);
  TParameterFader *dimmer = main.parameterFaderByFunction[CHANNEL_DIMMER];
  if (!dimmer)
    state.SkipWithError("no dimmer fader");
  return dimmer;
}

void BM_FaderWrite(benchmark::State &state) {
  TfrmMain &main = panelDesk().desk.Main();
  TParameterFader *dimmer = dimmerFader(state);
  if (!dimmer)
    return;
  dimmer->SetValue(1);
  const uint64_t before = AllocationCount();
  for (auto _ : state)
    main.OnParameterFaderChange(dimmer);
  state.counters["allocations_per_change"] =
      double(AllocationCount() - before) / double(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_FaderWrite)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FaderMove(benchmark::State &state) {
  TParameterFader *dimmer = dimmerFader(state);
  if (!dimmer)
    return;
  int value = 0;
  const uint64_t before = AllocationCount();
  for (auto _ : state)
    dimmer->SetValue(value = (value + 1) & 0xFF);
  state.counters["allocations_per_change"] =
      double(AllocationCount() - before) / double(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_FaderMove)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) { return RunOffscreenBenchmarks(argc, argv, {}, [] { gDesk.reset(); }); }
