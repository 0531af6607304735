// The scene-program export of the main window on a large show: 1,000 fixtures of 24 channels
// (4 universes nearly full, 47 of them reaching the fifth) and a scene that sets every channel.
// One iteration exports a 60-minute program at 40 ms (90,000 complete output cycles, 4 universes
// per frame: 184 MB) onto a temporary folder through the desk's own one-cycle callback. The
// counters give the real-time factor: the program's duration over the time the export took
// (target: the hour exported in under 2 minutes, a factor above 30).
#include <benchmark/benchmark.h>

#include "OffscreenBenchmarkMain.h"

#include <QTemporaryDir>

#include "common/DeskHarness.h"
#include "model/ChannelProcessing.h"
#include "model/classProcessOutputExt.h"
#include "mainwindow/frMain.h"
#include "timelines/PrepareUSBDisk.h"
#include "timelines/PrepareUSBDiskExport.h"

#include <chrono>

namespace {

constexpr int USB_BENCH_FIXTURES = 1000;
constexpr int USB_BENCH_CHANNELS = 24;

QString usbExportShow() {
  QString devices, values;
  for (int f = 0; f < USB_BENCH_FIXTURES; ++f) {
    const QString name = QStringLiteral("Fx_%1").arg(f);
    devices += QStringLiteral("<device name=\"%1\" StartChannel=\"%2\" ChannelCount=\"%3\"/>")
                   .arg(name)
                   .arg(f * USB_BENCH_CHANNELS + 1)
                   .arg(USB_BENCH_CHANNELS);
    for (int c = 1; c <= USB_BENCH_CHANNELS; ++c)
      values += QStringLiteral("<item deviceName=\"%1\" paramId=\"-%2\" active=\"1\" value=\"%3\"/>")
                    .arg(name)
                    .arg(c)
                    .arg((f + c) % 256);
  }
  return QStringLiteral("<devices>") + devices +
         QStringLiteral("</devices><states><state name=\"S0\" stageIndex=\"0\" stateIndex=\"0\">"
                        "<valuesManualDeviceKeyValueList><values>") +
         values + QStringLiteral("</values></valuesManualDeviceKeyValueList></state></states>");
}

void BM_SceneProgramExport(benchmark::State &state) {
  TDeskHarness desk;
  desk.OpenShowXml(usbExportShow());
  TfrmMain &main = desk.Main();
  const int32_t cycles = static_cast<int32_t>(state.range(0));
  TPrepareUSBDisk programs;
  programs.Add()->AddScene(0, 0, cycles);
  TExportEngine engine;
  engine.Output = &POMasterOutput.channels;
  engine.ProcessDMX = [&main] { main.ProcessExportCycle(); };
  double seconds = 0;
  for (auto _ : state) {
    QTemporaryDir drive;
    const auto start = std::chrono::steady_clock::now();
    const bool ok = WriteScenePrograms(programs, PrepareUSBModel(0), {0, 1, 2, 3}, drive.path(),
                                       [&main](int32_t page, int32_t index) { main.OnChangeScene(page, index); }, engine);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!ok)
      state.SkipWithError("the export failed");
  }
  const double programSeconds = cycles * 0.040 * static_cast<double>(state.iterations());
  state.counters["realtime_factor"] = seconds > 0 ? programSeconds / seconds : 0;
  state.counters["MB"] = double(cycles) * 4 * 512 / 1e6;
  state.SetBytesProcessed(int64_t(state.iterations()) * cycles * 4 * 512);
}
BENCHMARK(BM_SceneProgramExport)->Arg(90000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char **argv) { return RunOffscreenBenchmarks(argc, argv); }
