// The pan/tilt pattern drawing surface.
// - GetStepTableAsString(720) over a figure of 1,000 points (the clipboard copy of the graphical
//   pattern editor).
// - One offscreen paint of 1,000 points into the control's picture at the editor's size.
#include <benchmark/benchmark.h>

#include "OffscreenBenchmarkMain.h"

#include "wizards/ui/componentPanTiltEdit.h"

namespace {

void FillPanTiltBenchFigure(TPanTiltEdit &edit, int points) {
  for (int i = 0; i < points; ++i) {
    edit.PanTiltList().Add((i * 7919) % 30001 - 15000);
    edit.PanTiltList().Add((i * 104729) % 30001 - 15000);
  }
}

void BM_PanTiltStepTable_720_1000Points(benchmark::State &state) {
  TPanTiltEdit edit;
  FillPanTiltBenchFigure(edit, 1000);
  for (auto _ : state) {
    QString text = edit.GetStepTableAsString(720);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_PanTiltStepTable_720_1000Points)->Unit(benchmark::kMicrosecond);

void BM_PanTiltPaint_781x480_1000Points(benchmark::State &state) {
  TPanTiltEdit edit;
  edit.resize(781, 480);
  FillPanTiltBenchFigure(edit, 1000);
  edit.PanTiltIndex = 500;
  for (auto _ : state) {
    edit.PaintPicture();
    benchmark::DoNotOptimize(edit.Picture().constBits());
  }
}
BENCHMARK(BM_PanTiltPaint_781x480_1000Points)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) { return RunOffscreenBenchmarks(argc, argv); }
