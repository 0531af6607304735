// One frame of the 3D view's rig (200 moving heads, 100 LED pars, 87,000 LED pixels, models
// lit from a full output) at 1280 x 720, with the draw calls it took. Needs a display with
// OpenGL (run it under xvfb-run for Mesa's software rasteriser); without one it says why.
#include "vis3d/3dFixtureModels.h"
#include "vis3d/class3dLocation.h"
#include "vis3d/gl/GLOffscreen.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include "FilledOutputExt.h"
#include "Rig3d.h"

namespace {

void BM_GLFrameRig1280x720(benchmark::State &state) {
  TGLOffscreenRenderer gl;
  if (!gl.Valid()) {
    state.SkipWithError(("no OpenGL: " + gl.Error()).toStdString().c_str());
    return;
  }
  auto po = FilledOutputExt();
  TDevices devices;
  BuildRig3d(devices);
  T3dLocations locations;
  T3dLocation *active = nullptr;
  T3dFixtureModels models(devices);
  const QStringList names{QStringLiteral("Default")};
  models.RefreshLocation(locations, active, names, names[0]);
  models.RefreshGeometry(*po, 300, 300, 80);
  models.Refresh(*po);
  gl.Render(models.Scene().Objects(), *models.Camera(), 1280, 720, 0x5A5A5A, false); // warm: uploads
  int tick = 0;
  for (auto _ : state) {
    po->channels[1] = tick++ % 256;
    models.Refresh(*po);
    benchmark::DoNotOptimize(gl.Render(models.Scene().Objects(), *models.Camera(), 1280, 720, 0x5A5A5A, false));
  }
  state.counters["drawcalls"] = gl.DrawCalls();
}
BENCHMARK(BM_GLFrameRig1280x720)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
