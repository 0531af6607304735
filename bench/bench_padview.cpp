// The pad view and the pan/tilt correction tables.
// - One paint of a 1920 x 1080 view (offscreen, into its work image) showing a point pad with a
//   500-point set: path, current position, numbered points, grid on.
// - RefreshPTCorr over 1,536 moving heads with both pan/tilt sets, every correction set, the
//   switch on (the rebuild that runs on every change in the correction window).
#include <benchmark/benchmark.h>

#include "OffscreenBenchmarkMain.h"

#include <QApplication>

#include "engine/ShowDefinition.h"
#include "model/classProcessOutput.h"
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "pads/PTCorr.h"
#include "pads/classPads.h"
#include "pads/componentPadView.h"

namespace {

void BM_PadViewPaint_1920x1080_500Points(benchmark::State &state) {
  TProcessOutput output;
  TPadRefs refs;
  refs.ProcessOutput = &output;
  TPads pads(refs);
  pads.CreateDefaults();
  TPadPoints &set = *pads.ActivePad()->GetActivePoints();
  for (int i = 0; i < 500; ++i)
    set.AddPoint(static_cast<uint16_t>((i * 7919) % 65536), static_cast<uint16_t>((i * 104729) % 65536));
  TPadView view(nullptr, &pads);
  view.resize(1920, 1080);
  view.SetDrawGrid(true);
  view.SetGridSize(4);
  QImage image;
  for (auto _ : state) {
    view.PaintTo(image);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_PadViewPaint_1920x1080_500Points)->Unit(benchmark::kMillisecond);

void BM_RefreshPTCorr_1536Fixtures(benchmark::State &state) {
  TDevices devices;
  for (int i = 0; i < 1536; ++i) {
    auto d = std::make_unique<TDevice>();
    d->DeviceName = QStringLiteral("MH_%1").arg(i + 1);
    d->StartChannel = 1 + i * 16;
    d->ChannelCount = 16;
    const int roles[] = {CHANNEL_PAN,  CHANNEL_TILT,  CHANNEL_PANFINE,  CHANNEL_TILTFINE,
                         CHANNEL_PAN2, CHANNEL_TILT2, CHANNEL_PAN2FINE, CHANNEL_TILT2FINE};
    for (int k = 0; k < 8; ++k) {
      d->SetChannelAvailable(roles[k], true);
      d->ChannelType[static_cast<size_t>(roles[k])] = k + 1;
    }
    d->PTCorrPan = 130;
    d->PTCorrFinePan = 10;
    d->PTCorrTilt = 120;
    d->PTCorrFineTilt = 200;
    devices.AddDevice(std::move(d));
  }
  wpPTCorrActive = true;
  for (auto _ : state) {
    RefreshPTCorr(devices);
    benchmark::DoNotOptimize(wpPTCorrValue[100]);
  }
  wpPTCorrActive = false;
  RefreshPTCorr(devices);
}
BENCHMARK(BM_RefreshPTCorr_1536Fixtures)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) { return RunOffscreenBenchmarks(argc, argv); }
