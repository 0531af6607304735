// Opening and saving a large show through the real device list: 1,000 moving heads of 24
// channels (roles, channel names, colour and gobo values), 20 groups, a sequence over every
// fixture, min/max limits and a default level per fixture, plus 200 scenes that are carried
// as read (their owner is another subsystem's). The large case: 4,000 such fixtures, 2,000
// scenes and 100 sequences. And the output pause of a save: the gap between the last hand-off
// to the interfaces before the save and the first after it, with the output timer running.
#include "engine/ShowFile.h"
#include "engine/ShowSections.h"

#include "model/ChannelProcessing.h"
#include "engine/OutputCycle.h"
#include "model/classProcessOutput.h"
#include "model/DMXPublic.h"
#include "model/classControls.h"
#include "model/classDevice.h"
#include "model/classDeviceGroups.h"
#include "model/classDevices.h"
#include "model/classMinMax.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

constexpr int CHANNELS = 24;

struct TShowSize {
  int fixtures;
  int scenes;
  int sequences;
};
constexpr TShowSize BENCH_SHOW{1000, 200, 1};
constexpr TShowSize LARGE_SHOW{4000, 2000, 100};

std::unique_ptr<TDevice> movingHead(int n) {
  auto d = std::make_unique<TDevice>();
  d->DeviceName = QStringLiteral("Spot_%1").arg(n);
  d->Manufacturer = QStringLiteral("Bench");
  d->Model = QStringLiteral("Spot 24");
  d->FixType = ftMovingHead;
  d->ChannelCount = CHANNELS;
  d->StartChannel = (n - 1) * CHANNELS + 1;
  d->gridx = n % 40;
  d->gridy = n / 40;
  d->WizardGroup = n % 20;
  const int roles[][2] = {{CHANNEL_PAN, 1},    {CHANNEL_PANFINE, 2}, {CHANNEL_TILT, 3},   {CHANNEL_TILTFINE, 4},
                          {CHANNEL_DIMMER, 5}, {CHANNEL_STROBE, 6},  {CHANNEL_COLOR1, 7}, {CHANNEL_GOBO1, 8},
                          {CHANNEL_PRISMA, 9}, {CHANNEL_FOCUS, 10},  {CHANNEL_ZOOM, 11},  {CHANNEL_SPEED, 12}};
  for (const auto &r : roles) {
    d->ChannelType[static_cast<size_t>(r[0])] = r[1];
    d->SetChannelAvailable(r[0], true);
  }
  for (int c = 1; c <= CHANNELS; ++c)
    d->ChannelDesc << QStringLiteral("Channel %1").arg(c);
  for (int type : {CHANNEL_COLOR1, CHANNEL_GOBO1})
    if (TDeviceParametersValues *values = d->ParametersValues[static_cast<size_t>(type)].get())
      for (int v = 0; v < 8; ++v)
        values->AddParameterValue(QStringLiteral("Value %1").arg(v), QString(), uint8_t(v * 32), 0,
                                  uint8_t(v * 32 + 31), 255, 0, 0, 0, 0, 0, 0, 0, 0, QChar(u'A'));
  return d;
}

QByteArray scenes(int count) {
  QByteArray xml = "<states>";
  for (int s = 0; s < count; ++s) {
    xml += "<state page=\"" + QByteArray::number(s / 16) + "\" index=\"" + QByteArray::number(s % 16) +
           "\" values=\"";
    for (int v = 0; v < 256; ++v)
      xml += QByteArray::number(v * 7 % 256, 16);
    xml += "\" />";
  }
  return xml + "</states>";
}

// One show in a temporary folder, written once through the real lists.
struct Fixture {
  QTemporaryDir dir;
  QString file;
  TDevices devices;
  TDeviceGroups groups;
  TShowSections sections{devices, groups};
  TShowFile show;
  const TShowSize size;

  explicit Fixture(TShowSize showSize = BENCH_SHOW) : size(showSize) {
    wpBaseDir = dir.path() + u'/';
    wpVersion = QStringLiteral("2026.1");
    file = dir.filePath(QStringLiteral("large.show"));
    sections.Attach(show);
    show.pNewShow(false, false, false);
    devices.BeginUpdate();
    for (int n = 1; n <= size.fixtures; ++n)
      devices.AddDevice(movingHead(n));
    devices.EndUpdate();
    for (int g = 0; g < 20; ++g) {
      QStringList names;
      for (int n = g + 1; n <= size.fixtures; n += 20)
        names << QStringLiteral("Spot_%1").arg(n);
      groups.Add(QStringLiteral("Group %1").arg(g), names.join(u','));
    }
    if (size.sequences == 1) {
      TDevicesSequence *all = devices.DevicesSequences().AddNew();
      all->SetName(QStringLiteral("All"));
      all->Reset(devices.Items());
    } else {
      // Each sequence runs over a tenth of the fixtures.
      for (int q = 0; q < size.sequences; ++q) {
        TDeviceRefList part;
        for (int n = q % 10 + 1; n <= size.fixtures; n += 10)
          part.push_back(devices.Get(n));
        TDevicesSequence *sequence = devices.DevicesSequences().AddNew();
        sequence->SetName(QStringLiteral("Sequence %1").arg(q));
        sequence->Reset(part);
      }
    }
    RefreshDeviceListTables(devices);
    for (int n = 1; n <= size.fixtures; ++n) {
      const int start = (n - 1) * CHANNELS + 1;
      if (start + 4 > CHANNEL_COUNT_CONST)
        break;
      PODefaultChannelValues.channels[static_cast<size_t>(start + 4)] = 255;
      channelMaxTable.channels[static_cast<size_t>(start + 4)] = 230;
    }
    // The scenes travel as another subsystem's section.
    show.Save(file);
    QFile f(file);
    if (f.open(QIODevice::ReadOnly)) {
      QByteArray text = f.readAll();
      f.close();
      text.replace("</vandrel>", scenes(size.scenes) + "</vandrel>");
      if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(text);
    }
  }
};

void openShow(benchmark::State &state, TShowSize size) {
  Fixture fx(size);
  for (auto _ : state)
    benchmark::DoNotOptimize(fx.show.Open(fx.file));
  if (fx.devices.Count() != size.fixtures + 1)
    state.SkipWithError("the show did not load");
  state.counters["bytes"] = static_cast<double>(QFile(fx.file).size());
  state.counters["fixtures"] = fx.devices.Count() - 1;
}

void saveShow(benchmark::State &state, TShowSize size) {
  Fixture fx(size);
  fx.show.Open(fx.file);
  const QString target = fx.dir.filePath(QStringLiteral("saved.show"));
  for (auto _ : state)
    benchmark::DoNotOptimize(fx.show.Save(target));
  state.counters["bytes"] = static_cast<double>(QFile(target).size());
  state.counters["fixtures"] = fx.devices.Count() - 1;
}

void BM_OpenShow(benchmark::State &state) { openShow(state, BENCH_SHOW); }
BENCHMARK(BM_OpenShow)->Unit(benchmark::kMillisecond);

void BM_SaveShow(benchmark::State &state) { saveShow(state, BENCH_SHOW); }
BENCHMARK(BM_SaveShow)->Unit(benchmark::kMillisecond);

void BM_OpenLargeShow(benchmark::State &state) { openShow(state, LARGE_SHOW); }
BENCHMARK(BM_OpenLargeShow)->MinTime(2.0)->Unit(benchmark::kMillisecond);

void BM_SaveLargeShow(benchmark::State &state) { saveShow(state, LARGE_SHOW); }
BENCHMARK(BM_SaveLargeShow)->MinTime(2.0)->Unit(benchmark::kMillisecond);

// The interfaces of a running output cycle, which note when each hand-off happened.
class TTimedInterfaces final : public IOutputInterfaces {
public:
  void ProcessExternalInterfaces(const TDMXArrayExt &) override {
    const size_t i = FCount.load(std::memory_order_relaxed);
    if (i < FTimes.size()) {
      FTimes[i] = std::chrono::steady_clock::now();
      FCount.store(i + 1, std::memory_order_release);
    }
  }
  size_t Count() const { return FCount.load(std::memory_order_acquire); }
  std::chrono::steady_clock::time_point Time(size_t i) const { return FTimes[i]; }
  void Clear() { FCount.store(0); }

private:
  std::array<std::chrono::steady_clock::time_point, 4096> FTimes{};
  std::atomic<size_t> FCount{0};
};

// What the main window does around a save's document.
class TCycleHooks final : public TShowFileHooks {
public:
  explicit TCycleHooks(TOutputCycle &cycle) : FCycle(cycle) {}
  void PauseInterfaces() override { FHeld = FCycle.HoldInterfacesAfterHandOff(500); }
  void ResumeInterfaces() override { FCycle.ReleaseInterfaces(false, FHeld); }

private:
  TOutputCycle &FCycle;
  bool FHeld = false;
};

// The longest gap between two hand-offs around a save of the bench show, with the output timer
// running at its default period; "periods" is that gap in output periods.
void BM_SaveOutputPause(benchmark::State &state) {
  Fixture fx;
  fx.show.Open(fx.file);
  const QString target = fx.dir.filePath(QStringLiteral("saved.show"));
  TTimedInterfaces interfaces;
  TOutputCycle cycle;
  cycle.SetInterfaces(&interfaces);
  cycle.FCanProcessDMX = true;
  wpCanProcessInterfaces = true;
  TCycleHooks hooks(cycle);
  fx.show.SetHooks(&hooks);
  cycle.createMMTimer();
  double worstPeriods = 0;
  for (auto _ : state) {
    interfaces.Clear();
    // The save starts at some moment within the period, after the output has run a while.
    std::this_thread::sleep_for(std::chrono::milliseconds(100 + (state.iterations() * 7) % CLOCK_TIME));
    const size_t before = interfaces.Count();
    fx.show.Save(target);
    const size_t after = interfaces.Count();
    while (interfaces.Count() < after + 2)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The longest gap between hand-offs from the last one before the save to the first after.
    double gap = 0;
    for (size_t i = before; i <= after; ++i)
      gap = std::max(gap, std::chrono::duration<double>(interfaces.Time(i) - interfaces.Time(i - 1)).count());
    state.SetIterationTime(gap);
    worstPeriods = std::max(worstPeriods, gap * 1000.0 / CLOCK_TIME);
  }
  cycle.killMMTimer();
  fx.show.SetHooks(nullptr);
  state.counters["worst_periods"] = worstPeriods;
  state.counters["period_ms"] = CLOCK_TIME.load();
}
BENCHMARK(BM_SaveOutputPause)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// The part of a save during which the interfaces are held: the document built from the show,
// the fixtures written as text.
void BM_BuildDocument(benchmark::State &state) {
  Fixture fx;
  fx.show.Open(fx.file);
  for (auto _ : state)
    benchmark::DoNotOptimize(fx.show.BuildSaveDocument());
  state.counters["text_bytes"] = static_cast<double>(fx.show.SaveTextParts().Text.size());
}
BENCHMARK(BM_BuildDocument)->Unit(benchmark::kMillisecond);


// The document's whole text, into a buffer kept between saves.
void BM_DocumentText(benchmark::State &state) {
  Fixture fx;
  fx.show.Open(fx.file);
  const TXMLDocument doc = fx.show.BuildSaveDocument();
  QByteArray text;
  for (auto _ : state)
    KorvaneXMLText(doc, fx.show.SaveTextParts(), text);
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_DocumentText)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
