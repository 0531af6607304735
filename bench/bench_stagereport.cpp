// The PDF stage report of a location with 200 fixtures: both views rendered at 3508 x 2480 (each
// twice), the fixture list and the structure list, written to a file; with the peak memory the
// export adds. Needs a display with OpenGL (run it under xvfb-run for Mesa's software
// rasteriser); without one it says why.
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "vis3d/3dFixtureModels.h"
#include "vis3d/class3dLocation.h"
#include "vis3d/editor/class3dLocationExportPDF.h"
#include "vis3d/gl/GLOffscreen.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

long stageReportPeakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void BM_StageReportFourPages200Fixtures(benchmark::State &state) {
  {
    TGLOffscreenRenderer probe;
    if (!probe.Valid()) {
      state.SkipWithError(("no OpenGL: " + probe.Error()).toStdString().c_str());
      return;
    }
  }
  TDevices devices;
  for (int i = 0; i < 200; ++i) {
    auto d = std::make_unique<TDevice>();
    d->FixType = i % 2 ? ftMovingHead : ftLEDRGBRound;
    d->DeviceName = QStringLiteral("Fixture_%1").arg(i);
    d->Manufacturer = QStringLiteral("Maker");
    d->Model = QStringLiteral("Model");
    d->StartChannel = 1 + i * 16;
    d->ChannelCount = 16;
    devices.AddDevice(std::move(d));
  }
  T3dLocations locations;
  T3dLocation *active = nullptr;
  T3dFixtureModels models(devices);
  const QStringList names{QStringLiteral("Default")};
  models.RefreshLocation(locations, active, names, names[0]);
  // A rig of 20 bars of 10 fixtures, 1 m apart, the bars 2 m apart and at three heights.
  for (int i = 0; i < models.Me()->Count(); ++i)
    models.Me()->Child(i)->SetPosition(static_cast<float>(i % 10) - 4.5f, 3.0f + static_cast<float>((i / 10) % 3),
                                       static_cast<float>(i / 10) - 10.0f);
  TGLCamera top(nullptr), front(nullptr);
  ReportAimCamera(top, false, 0, 0, 0);
  ReportAimCamera(front, true, 0, 3, 0);
  QTemporaryDir dir;
  TStageReportRequest request;
  request.Root = &models.Scene().Objects();
  request.TopCamera = &top;
  request.FrontCamera = &front;
  request.FixturesParent = models.Me();
  request.StructuresParent = active;
  request.Devices = &devices;
  const QString file = dir.filePath(QStringLiteral("stage.pdf"));
  const long before = stageReportPeakKiB();
  for (auto _ : state)
    benchmark::DoNotOptimize(WriteStageReport(request, file));
  state.counters["peak_extra_MB"] = static_cast<double>(stageReportPeakKiB() - before) / 1024.0;
  state.counters["pdf_MB"] = static_cast<double>(QFileInfo(file).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_StageReportFourPages200Fixtures)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
