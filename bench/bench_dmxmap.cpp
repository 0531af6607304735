// The DMX channel map on a show that uses all 512 universes: the 48 ordinary universes full of
// fixtures of 16 channels (1,536 of them) and 464 universes of direct-mapped LED panels, one
// panel of 170 RGB pixels per universe. BM_ConflictsAndUniverse is the conflict search over the whole
// extended space plus one universe's cell refill (what opening the map and choosing a fixture
// cost); BM_PaintGrid is one offscreen paint of the 512-cell grid of a full universe.
#include <memory>

#include <QImage>
#include <benchmark/benchmark.h>

#include "OffscreenBenchmarkMain.h"

#include "engine/ShowSections.h"
#include "model/XYChannelList.h"
#include "model/classDevices.h"
#include "setup/DMXMap.h"
#include "setup/frDMXMap.h"
#include "ui/language.h"
#include "ui/sSpinEdit.h"

namespace {

std::unique_ptr<TDevices> fullDMXMapShow() {
  auto devices = std::make_unique<TDevices>();
  devices->BeginUpdate();
  devices->AddDevice(CreatePixMixDevice());
  for (int i = 0; i < 48 * 32; ++i) {
    auto d = std::make_unique<TDevice>();
    d->DeviceName = QStringLiteral("Spot%1").arg(i + 1);
    d->StartChannel = i * 16 + 1;
    d->ChannelCount = 16;
    for (int c = 0; c < 16; ++c)
      d->ChannelDesc << QStringLiteral("Channel %1").arg(c + 1);
    devices->AddDevice(std::move(d));
  }
  for (int u = 48; u < 512; ++u) {
    auto d = std::make_unique<TDevice>();
    d->DeviceName = QStringLiteral("Panel%1").arg(u);
    d->FixType = ftLEDPanel;
    d->StartChannel = u * 512 + 1;
    d->ChannelCount = 3;
    d->LedFrameColorMode = 2;
    d->SetLedFrameFillMode(5);
    for (int p = 0; p < 170; ++p)
      d->LedFrameXYChannelList->AddXYChannel(static_cast<uint16_t>(p % 17), static_cast<uint16_t>(p / 17),
                                             u * 512 + p * 3 + 1);
    devices->AddDevice(std::move(d));
  }
  devices->EndUpdate();
  devices->RefreshChannelNames();
  return devices;
}

TDevices &dmxMapShow() {
  static std::unique_ptr<TDevices> devices = fullDMXMapShow();
  return *devices;
}

void BM_ConflictsAndUniverse(benchmark::State &state) {
  TDevices &devices = dmxMapShow();
  TDMXCellInfoArray cells;
  QStringList conflicts;
  int universe = 0;
  for (auto _ : state) {
    FindConflicts(devices, conflicts);
    benchmark::DoNotOptimize(RefreshDMXCellInfoArray(devices, universe, QStringLiteral("Spot7"), cells));
    universe = (universe + 37) % 512;
  }
  state.counters["conflicts"] = static_cast<double>(conflicts.size());
}
BENCHMARK(BM_ConflictsAndUniverse)->Unit(benchmark::kMillisecond);

void BM_PaintGrid(benchmark::State &state) {
  pSetEnglish();
  TfrmDMXMap map(nullptr, &dmxMapShow());
  map.edUniverse->setValue(3);
  map.gridDMX->resize(1600, 900);
  QImage image(map.gridDMX->size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    map.gridDMX->render(&image);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_PaintGrid)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return RunOffscreenBenchmarks(argc, argv); }
