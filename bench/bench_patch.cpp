// The patch window on a large show, offscreen: 1,000 fixtures of 16 channels and 100 LED panels
// of 170 RGB pixels. BM_TypedAddressChange is one typed address change of the current fixture
// through the address handler (the move with its LED frame, AfterChangeDeviceSettings and the
// row update); "paused_median_ms" is the median, over the changes, of the longest time the
// output cycle was held off in one pause of a change. BM_RefreshList rebuilds the 1,100 rows of the list.
#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include <QApplication>
#include <benchmark/benchmark.h>

#include "OffscreenBenchmarkMain.h"

#include "engine/ShowSections.h"
#include "ledfx/engine/classLedFrame.h"
#include "model/classDevices.h"
#include "setup/frShowSetUp.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sListView.h"
#include "ui/sSpinEdit.h"

namespace {

struct TLargePatch {
  std::unique_ptr<TDevices> devices = std::make_unique<TDevices>();
  TLedFrames frames{400, 400};
  std::vector<double> pausesMs;
  TShowSetUpOptions options;

  TLargePatch() {
    devices->BeginUpdate();
    devices->AddDevice(CreatePixMixDevice());
    for (int i = 0; i < 1000; ++i) {
      auto d = std::make_unique<TDevice>();
      d->DeviceName = QStringLiteral("Spot%1").arg(i + 1);
      d->Manufacturer = QStringLiteral("Maker");
      d->Model = QStringLiteral("Spot 16");
      d->ChannelCount = 16;
      d->StartChannel = 1 + i * 16;
      d->FixType = ftMovingHead;
      d->SetDimmerAvailable(true);
      d->SetDimmerChannel(1);
      for (int c = 0; c < 16; ++c)
        d->ChannelDesc << QStringLiteral("Channel %1").arg(c + 1);
      devices->AddDevice(std::move(d));
    }
    for (int p = 0; p < 100; ++p) {
      auto d = std::make_unique<TDevice>();
      d->DeviceName = QStringLiteral("Panel%1").arg(p + 1);
      d->FixType = ftLEDPanel;
      d->ChannelCount = 510;
      d->StartChannel = 1 + p * 512;
      d->SetLedFrameCols(170);
      d->SetLedFrameRows(1);
      d->LedFrameStartChannel = 1;
      devices->AddDevice(std::move(d));
    }
    devices->EndUpdate();
    frames.SyncronizeWithDevices(*devices);
    options.Devices = devices.get();
    options.LedFramesGlobal = &frames;
    options.RunPaused = [this](const std::function<void()> &change) {
      const auto start = std::chrono::steady_clock::now();
      change();
      pausesMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    };
  }
};

void BM_TypedAddressChange(benchmark::State &state) {
  TLargePatch patch;
  TfrmShowSetUp window;
  patch.options.Readdressed = [&](TDevice &device) {
    if (patch.frames.GetFrame(device.DeviceName))
      patch.frames.Verify(&device);
  };
  window.Load(patch.options);
  const auto rows = window.lst->findItems(QStringLiteral("Spot500"), Qt::MatchExactly, 0);
  window.lst->setCurrentItem(rows.front());
  window.UpdateSelectionState();
  int channel = 1;
  patch.pausesMs.clear();
  for (auto _ : state) {
    channel = channel == 1 ? 17 : 1;
    window.edChannel->setValue(channel);
  }
  // Each address change pauses twice (the move, the limits); the longer of the two counts.
  std::vector<double> &p = patch.pausesMs;
  std::vector<double> perChange;
  for (size_t i = 0; i + 1 < p.size(); i += 2)
    perChange.push_back(std::max(p[i], p[i + 1]));
  std::sort(perChange.begin(), perChange.end());
  if (!perChange.empty())
    state.counters["paused_median_ms"] = perChange[perChange.size() / 2];
}
BENCHMARK(BM_TypedAddressChange)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_RefreshList(benchmark::State &state) {
  TLargePatch patch;
  TfrmShowSetUp window;
  window.Load(patch.options);
  for (auto _ : state)
    window.RefreshList();
  state.counters["rows"] = window.lst->topLevelItemCount();
}
BENCHMARK(BM_RefreshList)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv) { return RunOffscreenBenchmarks(argc, argv, [] { pSetEnglish(); pSetEnglish1(); }); }
