// The show set-up's close on a large show: the real main window offscreen (desk harness), a show of
// 1,000 fixtures (900 moving heads of 16 channels with limits on their dimmers, 100 LED panels of
// 170 RGB pixels), automatic default levels and pan/tilt corrections on. One iteration is the
// "SHow" command with the window's own close (the window is loaded and closed without its modal
// run): the patch is handed to the output (LED frames, corrections, channel tables, limits, default
// levels, fade flags, the program's buffers) inside one engine pause.
//
// Counters: "pause_ms_median" and "pause_ms_max", the longest pause of each close as the engine
// pause's observer tells it (the work done while no tick computes, on the taking thread's processor
// clock), and "pauses_per_close". The output period is 25 to 40 ms; ticks that come while a pause
// holds send the last output again.
#include <benchmark/benchmark.h>

#include "OffscreenBenchmarkMain.h"

#include <QApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <vector>

#include "common/DeskHarness.h"
#include "engine/EnginePause.h"
#include "engine/OutputCycle.h"
#include "mainwindow/MainPatch.h"
#include "mainwindow/frMain.h"
#include "setup/frShowSetUp.h"

namespace {

QString largeShow() {
  QString devices, limits;
  for (int f = 0; f < 900; ++f) {
    const QString name = QStringLiteral("Spot_%1").arg(f + 1);
    devices += QStringLiteral("<device name=\"%1\" StartChannel=\"%2\" ChannelCount=\"16\" FixtureType=\"2\" "
                              "PanAvailable=\"True\" PanChannel=\"1\" FinePanAvailable=\"True\" FinePanChannel=\"2\" "
                              "TiltAvailable=\"True\" TiltChannel=\"3\" FineTiltAvailable=\"True\" "
                              "FineTiltChannel=\"4\" DimmerAvailable=\"True\" DimmerChannel=\"5\"/>")
                   .arg(name)
                   .arg(1 + f * 16);
    limits += QStringLiteral("<item deviceName=\"%1\" paramId=\"11\" active=\"1\" value=\"200\"/>").arg(name);
  }
  for (int p = 0; p < 100; ++p)
    devices += QStringLiteral("<device name=\"Panel_%1\" StartChannel=\"%2\" ChannelCount=\"510\" FixtureType=\"8\" "
                              "LedFrameCols=\"170\" LedFrameRows=\"1\" LedFrameColorMode=\"2\" "
                              "LedFrameStartChannel=\"1\"/>")
                   .arg(p + 1)
                   .arg(32 * 512 + 1 + p * 512);
  return DeskShowXml(QStringLiteral("<devices>") + devices +
                         QStringLiteral("</devices><minmaxtable><minDeviceKeyValueList><values/></minDeviceKeyValueList>"
                                        "<maxDeviceKeyValueList><values>") +
                         limits + QStringLiteral("</values></maxDeviceKeyValueList></minmaxtable>"),
                     QStringLiteral("autodefaultchannelvalues=\"true\" pantiltcorrection=\"true\""));
}

// The pauses of the close under way, as the observer is told them (the user-interface thread).
std::vector<std::chrono::nanoseconds> gPauses;
void notePause(std::chrono::nanoseconds held) { gPauses.push_back(held); }

void BM_ShowSetUpClose(benchmark::State &state) {
  TDeskHarness desk;
  desk.OpenShowXml(largeShow());
  TfrmMain &main = desk.Main();
  main.PatchSeams().RunSetUp = [](TfrmShowSetUp &window, const TShowSetUpOptions &options) {
    window.Load(options);
    window.Finish();
    return false;
  };
  desk.Tick(2);
  std::vector<double> longest;
  size_t pauses = 0;
  TEnginePause::SetHeldObserver(&notePause);
  for (auto _ : state) {
    gPauses.clear();
    main.btShowConfigClick();
    state.PauseTiming();
    pauses += gPauses.size();
    longest.push_back(gPauses.empty() ? 0.0
                                      : std::chrono::duration<double, std::milli>(
                                            *std::max_element(gPauses.begin(), gPauses.end()))
                                            .count());
    desk.Tick(1);
    state.ResumeTiming();
  }
  TEnginePause::SetHeldObserver(nullptr);
  std::sort(longest.begin(), longest.end());
  if (!longest.empty()) {
    state.counters["pause_ms_median"] = longest[longest.size() / 2];
    state.counters["pause_ms_max"] = longest.back();
    state.counters["pauses_per_close"] = double(pauses) / double(longest.size());
  }
  if (!main.OutputCycle->FCanProcessDMX.load())
    state.SkipWithError("processing stayed off");
}
BENCHMARK(BM_ShowSetUpClose)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char **argv) { return RunOffscreenBenchmarks(argc, argv); }
