// The main window's drawn controls: a repaint of the 16-button scene row with pictures, and the
// fixture map's live-icon refresh with a full repaint of 1,536 fixtures.
#include <benchmark/benchmark.h>

#include "OffscreenBenchmarkMain.h"

#include <QApplication>

#include "model/PublishedOutput.h"
#include "ui/classButtonContainer.h"
#include "mainwindow/controls/classDeviceSelector.h"
#include "model/DMXPublic.h"
#include "model/classDevices.h"

namespace {

// A 32 x 32 colour-code picture with a frame and a cross in other keys.
QString picture(int seed) {
  QString text;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      text += QChar(u'A' + ((x == y || x == 31 - y || x == 0 || y == 31) ? (seed + x) % 24 : 23));
  return text;
}

void BM_SceneRowRepaintWithPictures(benchmark::State &state) {
  TButtonContainer grid(nullptr, 16, 1);
  grid.resize(1200, 90);
  for (int i = 0; i < 16; ++i) {
    TButtonContainerDefinition *b = grid.GetButtons(i, 0);
    b->SetKeyCaption(QStringLiteral("K%1").arg(i));
    b->SetCaption(QStringLiteral("Scene %1").arg(i));
    b->SetColor(RGBColor(i * 15, 255 - i * 15, 100));
    b->SetImage(picture(i));
    b->SetSelected(i % 3 == 0);
  }
  for (auto _ : state) {
    grid.DoPaintBuffer();
    benchmark::DoNotOptimize(grid.Buffer().constBits());
  }
}
BENCHMARK(BM_SceneRowRepaintWithPictures)->Unit(benchmark::kMicrosecond);

void BM_FixtureMapIconsAndRepaint(benchmark::State &state) {
  TDevices devices;
  // The fixture map reads the levels the cycle publishes; no cycle runs here, so it shows none.
  static TPublishedOutput output;
  for (int i = 0; i < 1536; ++i) {
    auto d = std::make_unique<TDevice>();
    d->DeviceName = QStringLiteral("Fx%1").arg(i);
    d->gridx = i % 48;
    d->gridy = i / 48;
    d->FixType = i % 2 ? ftMovingHead : ftLEDRGBRound;
    d->SetImage(picture(i));
    devices.AddDevice(std::move(d));
  }
  TBlackColorSource colors;
  TDeviceSelector map(nullptr, &devices, &output, &colors);
  map.resize(1900, 1000);
  map.Model().SetSize(1900, 1000);
  map.UpdateGrid();
  map.SetSelectedAsCommaText(QStringLiteral("Fx1,Fx2,Fx50"));
  wpDeviceButtonsAdvancedIcons = true;
  const bool icons = state.range(0) & 1, paint = state.range(0) & 2;
  for (auto _ : state) {
    if (icons)
      map.PrepareIcons();
    if (paint)
      map.DoPaintBuffer();
    benchmark::DoNotOptimize(map.Buffer().constBits());
  }
  wpDeviceButtonsAdvancedIcons = false;
}
// 3: both (the timer's work); 1: the icons only; 2: the repaint only.
BENCHMARK(BM_FixtureMapIconsAndRepaint)->Arg(3)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return RunOffscreenBenchmarks(argc, argv); }
