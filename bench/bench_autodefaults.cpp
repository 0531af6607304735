// The automatic default table of a large show: 1,000 moving heads of 16 channels (pan, fine pan,
// tilt, fine tilt on channels 1..4), every one with an entry in the "* All center" position,
// rebuilt into the show's default levels with the centre used (and, for comparison, without the
// position). The target is under 2 ms per rebuild.
#include "setup/DefaultChannelValues.h"

#include "model/classProcessOutput.h"
#include "engine/ShowSections.h"
#include "model/ChannelDefinition.h"
#include "model/classDevices.h"
#include "engine/classWizardPosition.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int AUTO_DEFAULTS_HEADS = 1000;

struct TAutoDefaultsShow {
  TDevices devices;
  TWizardFixturePositionsList positions;
  TProcessOutput values;

  TAutoDefaultsShow() {
    devices.BeginUpdate();
    devices.AddDevice(CreatePixMixDevice());
    TWizardFixturePositions *center = positions.GetPositions(ALL_CENTER_POSITION_NAME);
    for (int i = 0; i < AUTO_DEFAULTS_HEADS; ++i) {
      auto d = std::make_unique<TDevice>();
      d->DeviceName = QStringLiteral("Head%1").arg(i + 1);
      d->FixType = ftMovingHead;
      d->ChannelCount = 16;
      d->StartChannel = 1 + i * 16;
      int channel = 1;
      for (int type : {CHANNEL_PAN, CHANNEL_PANFINE, CHANNEL_TILT, CHANNEL_TILTFINE}) {
        d->SetChannelAvailable(type, true);
        d->ChannelType[static_cast<size_t>(type)] = channel++;
      }
      // A different position per head, so that every level changes between the two runs.
      center->SetPosition(d->DeviceName, static_cast<uint16_t>(1000 + i * 50), static_cast<uint16_t>(60000 - i * 40));
      devices.AddDevice(std::move(d));
    }
    devices.EndUpdate();
    values.ResetChannelsFull();
  }
};

void BM_AutoDefaultsAllCenter(benchmark::State &state) {
  TAutoDefaultsShow show;
  for (auto _ : state) {
    DoAutoDefaultChannelValuesTable(show.devices, &show.positions, true, show.values);
    benchmark::DoNotOptimize(show.values.channels[1]);
  }
}
BENCHMARK(BM_AutoDefaultsAllCenter)->Unit(benchmark::kMicrosecond);

// Every level changes on every run: the centre and the middle alternate.
void BM_AutoDefaultsAlternating(benchmark::State &state) {
  TAutoDefaultsShow show;
  bool useCenter = false;
  for (auto _ : state) {
    useCenter = !useCenter;
    DoAutoDefaultChannelValuesTable(show.devices, &show.positions, useCenter, show.values);
    benchmark::DoNotOptimize(show.values.channels[1]);
  }
}
BENCHMARK(BM_AutoDefaultsAlternating)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
