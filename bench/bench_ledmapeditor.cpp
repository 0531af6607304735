// The LED map editor filling its grid from a 128 x 128 custom map: every pixel mapped (the
// largest grid an operator numbers cell by cell), and the same frame with a sparse map.
#include <benchmark/benchmark.h>

#include "OffscreenBenchmarkMain.h"

#include <QTableWidget>

#include "fixtures/frFixtureEditorLEDMapEditor.h"
#include "model/classDevice.h"

namespace {

constexpr int kLedMapBenchSide = 128;

void ledMapBenchFrame(TDevice &device, int every) {
  device.LedFrameColorMode = 2;
  device.SetLedFrameFillMode(4);
  device.SetLedFrameCols(kLedMapBenchSide);
  device.SetLedFrameRows(kLedMapBenchSide);
  for (size_t i = 0; i < device.aCustomLEDMap.size(); ++i)
    device.aCustomLEDMap[i] = i % static_cast<size_t>(every) == 0 ? static_cast<int32_t>(3 * i + 1) : 0;
}

void BM_LedMapEditorFill(benchmark::State &state) {
  TDevice device;
  ledMapBenchFrame(device, static_cast<int>(state.range(0)));
  TfrmFixtureEditorLEDMapEditor editor(nullptr);
  editor.show();
  for (auto _ : state) {
    editor.LoadMap(&device);
    benchmark::DoNotOptimize(editor.gridMap->item(0, 0));
  }
  state.counters["cells"] = kLedMapBenchSide * kLedMapBenchSide;
}
// Every pixel mapped, and one in 16.
BENCHMARK(BM_LedMapEditorFill)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return RunOffscreenBenchmarks(argc, argv); }
