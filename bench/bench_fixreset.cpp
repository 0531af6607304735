// The fixture reset: the "Fix Reset" menu rebuilt for a rig of 1,000 fixtures of 24 channels
// with descriptions and a reset macro each, and the output tick while every channel of the rig is
// being reset (against the same tick without a reset), with its allocations.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "OffscreenBenchmarkMain.h"

#include <QMenu>
#include <atomic>
#include <memory>

#include "model/ChannelProcessing.h"
#include "engine/DeviceEngineView.h"
#include "engine/OutputPipeline.h"
#include "engine/ShowDefinition.h"
#include "engine/classSubDimmers.h"
#include "mainwindow/MainFixReset.h"
#include "model/ChannelDefinition.h"
#include "model/DMXPublic.h"
#include "model/classDevice.h"
#include "model/classDevices.h"

namespace {

// Times two jobs on one shared rig: filling the fixture reset menu, and running the output tick
// with the reset flags on or off. Both benchmarks take the rig from a function that builds it on
// first use and keeps it for the whole process. The menu benchmark fills the same menu again in
// each pass and counts what it holds outside the timed part. The tick benchmark works through
// global state (the channel count, the reset flags and the master output), so it sets that state
// before its loop and turns the reset off again afterwards.
constexpr int kFixResetBenchFixtures = 1000;
constexpr int kFixResetBenchChannels = 24;

// Channel j of every fixture: a pan, tilt, colour, gobo, strobe, ... layout with dimmers between.
constexpr int kFixResetBenchLayout[kFixResetBenchChannels] = {
    CHANNEL_PAN,   CHANNEL_PANFINE, CHANNEL_TILT,  CHANNEL_TILTFINE, CHANNEL_DIMMER, CHANNEL_COLOR1,
    CHANNEL_GOBO1, CHANNEL_STROBE,  CHANNEL_FOCUS, CHANNEL_ZOOM,     CHANNEL_PRISMA, CHANNEL_SPEED,
    CHANNEL_OTHER, CHANNEL_OTHER,   CHANNEL_OTHER, CHANNEL_OTHER,    CHANNEL_OTHER,  CHANNEL_OTHER,
    CHANNEL_OTHER, CHANNEL_OTHER,   CHANNEL_OTHER, CHANNEL_OTHER,    CHANNEL_OTHER,  CHANNEL_OTHER};

// Built by the first caller and deliberately held through a static pointer that is never deleted,
// so references to the rig stay valid until the process ends.
TDevices &fixResetBenchRig() {
  static TDevices *rig = [] {
    auto *devices = new TDevices;
    devices->BeginUpdate();
    for (int i = 0; i < kFixResetBenchFixtures; ++i) {
      auto d = std::make_unique<TDevice>();
      d->DeviceName = QStringLiteral("Spot_%1").arg(i + 1);
      // Fixtures lie end to end on 1-based channels: the first starts at 1, the second at 25, and
      // the last at 23,977, ending on channel 24,000.
      d->StartChannel = 1 + i * kFixResetBenchChannels;
      d->ChannelCount = kFixResetBenchChannels;
      for (int j = 0; j < kFixResetBenchChannels; ++j) {
        d->ChannelDesc << QStringLiteral("Function %1").arg(j + 1);
        const int type = kFixResetBenchLayout[j];
        if (type != CHANNEL_OTHER) {
          // The role table is indexed by channel type and stores the 1-based channel, so
          // CHANNEL_DIMMER at j = 4 gets 5. It has one entry per type, which is why the repeated
          // CHANNEL_OTHER is left out.
          d->ChannelType[size_t(type)] = j + 1;
          d->ChannelAvalability[size_t(type)] = true;
        }
      }
      TMacro *reset = d->Macros.Add(QStringLiteral("Reset"));
      reset->Add(22, 255);
      reset->Add(23, 128);
      devices->AddDevice(std::move(d));
    }
    devices->EndUpdate();
    devices->RefreshChannelTypes();
    return devices;
  }();
  return *rig;
}

void BM_RefreshFixResetMenu(benchmark::State &state) {
  TDevices &rig = fixResetBenchRig();
  QMenu menu;
  size_t channelsHeld = 0, items = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FillFixResetMenu(menu, rig, [](TFixResetMenuItem &) {}));
    state.PauseTiming();
    // Cleared in each pass so that the counters describe one menu and not the sum of all passes.
    channelsHeld = items = 0;
    for (const QObject *o : menu.findChildren<QObject *>())
      if (const auto *item = dynamic_cast<const TFixResetMenuItem *>(o)) {
        channelsHeld += item->Channels().size();
        ++items;
      }
    state.ResumeTiming();
  }
  state.counters["items"] = double(items);
  state.counters["reset_channels_held"] = double(channelsHeld);
  state.counters["reset_bytes"] = double(channelsHeld * sizeof(TFixResetChannel));
}
BENCHMARK(BM_RefreshFixResetMenu)->Unit(benchmark::kMillisecond)->Iterations(10);

// The output tick of the rig, with (1) and without (0) every channel under a reset.
void BM_FixResetTick(benchmark::State &state) {
  TDevices &rig = fixResetBenchRig();
  ChannelDefinitionDefaults();
  // The rig was built before the channel defaults were set on the line above, so its channel types
  // are refreshed once more.
  rig.RefreshChannelTypes();
  ChannelCount = kFixResetBenchFixtures * kFixResetBenchChannels;
  static std::atomic<bool> canProcess{true};
  // The lambdas outlive this call because the view is static; they refer to the rig, which is
  // never destroyed.
  static TDeviceEngineView view([&rig] { return rig.Count(); }, [&rig](int i) { return rig.Get(i); });
  static TSubDimmers subDimmers(&view);
  static TOutputPipeline pipeline(canProcess, &subDimmers, &view);
  pipeline.SetTables(ShowPipelineTables());
  const bool reset = state.range(0) != 0;
  // Writes every flag from 1 up, so a run without a reset also clears them.
  for (int c = 1; c <= CHANNEL_COUNT_CONST; ++c)
    channelReset[size_t(c)] = reset && c <= ChannelCount;
  pipeline.Controls.channelResetType.store(frtDefault);
  pipeline.Controls.channelResetValue.store(255);
  // Stored last with release order, so a thread that acquires this flag also sees the flags, type
  // and value written above.
  pipeline.Controls.fixResetRunning.store(reset, std::memory_order_release);
  // Warm-up ticks keep first-use allocations out of the count taken below.
  for (int i = 0; i < 20; ++i)
    pipeline.ProcessDMX();
  const uint64_t before = AllocationCount();
  uint64_t ticks = 0;
  for (auto _ : state) {
    pipeline.ProcessDMX();
    benchmark::DoNotOptimize(POMasterOutput.channels[1]);
    ++ticks;
  }
  state.counters["allocs_per_tick"] = ticks ? double(AllocationCount() - before) / double(ticks) : 0.0;
  pipeline.Controls.fixResetRunning.store(false, std::memory_order_release);
  channelReset.fill(false);
}
BENCHMARK(BM_FixResetTick)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv) { return RunOffscreenBenchmarks(argc, argv); }
