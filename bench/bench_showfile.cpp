// Opening and saving a large show through the real device list: 1,000 moving heads of 24
// channels (roles, channel names, colour and gobo values), 20 groups, a sequence over every
// fixture, min/max limits and a default level per fixture, plus 200 scenes that are carried
// as read (their owner is another subsystem's).
#include "engine/ShowFile.h"
#include "engine/ShowSections.h"

#include "engine/ChannelProcessing.h"
#include "engine/classProcessOutput.h"
#include "model/DMXPublic.h"
#include "model/classControls.h"
#include "model/classDevice.h"
#include "model/classDeviceGroups.h"
#include "model/classDevices.h"
#include "model/classMinMax.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int FIXTURES = 1000;
constexpr int CHANNELS = 24;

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

QByteArray scenes() {
  QByteArray xml = "<states>";
  for (int s = 0; s < 200; ++s) {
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

  Fixture() {
    wpBaseDir = dir.path() + u'/';
    wpVersion = QStringLiteral("2026.1");
    file = dir.filePath(QStringLiteral("large.show"));
    sections.Attach(show);
    show.pNewShow(false, false, false);
    devices.BeginUpdate();
    for (int n = 1; n <= FIXTURES; ++n)
      devices.AddDevice(movingHead(n));
    devices.EndUpdate();
    for (int g = 0; g < 20; ++g) {
      QStringList names;
      for (int n = g + 1; n <= FIXTURES; n += 20)
        names << QStringLiteral("Spot_%1").arg(n);
      groups.Add(QStringLiteral("Group %1").arg(g), names.join(u','));
    }
    TDevicesSequence *all = devices.DevicesSequences().AddNew();
    all->SetName(QStringLiteral("All"));
    all->Reset(devices.Items());
    RefreshDeviceListTables(devices);
    for (int n = 1; n <= FIXTURES; ++n) {
      const int start = (n - 1) * CHANNELS + 1;
      PODefaultChannelValues.channels[static_cast<size_t>(start + 4)] = 255;
      channelMaxTable.channels[static_cast<size_t>(start + 4)] = 230;
    }
    // The scenes travel as another subsystem's section.
    show.Save(file);
    QFile f(file);
    if (f.open(QIODevice::ReadOnly)) {
      QByteArray text = f.readAll();
      f.close();
      text.replace("</vandrel>", scenes() + "</vandrel>");
      if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(text);
    }
  }
};

void BM_OpenShow(benchmark::State &state) {
  Fixture fx;
  for (auto _ : state)
    benchmark::DoNotOptimize(fx.show.Open(fx.file));
  if (fx.devices.Count() != FIXTURES + 1)
    state.SkipWithError("the show did not load");
  state.counters["bytes"] = static_cast<double>(QFile(fx.file).size());
  state.counters["fixtures"] = fx.devices.Count() - 1;
}
BENCHMARK(BM_OpenShow)->Unit(benchmark::kMillisecond);

void BM_SaveShow(benchmark::State &state) {
  Fixture fx;
  fx.show.Open(fx.file);
  const QString target = fx.dir.filePath(QStringLiteral("saved.show"));
  for (auto _ : state)
    benchmark::DoNotOptimize(fx.show.Save(target));
  state.counters["fixtures"] = fx.devices.Count() - 1;
}
BENCHMARK(BM_SaveShow)->Unit(benchmark::kMillisecond);

// The part of a save during which the interfaces are held: the document built from the show.
void BM_BuildDocument(benchmark::State &state) {
  Fixture fx;
  fx.show.Open(fx.file);
  for (auto _ : state)
    benchmark::DoNotOptimize(fx.show.BuildDocument());
}
BENCHMARK(BM_BuildDocument)->Unit(benchmark::kMillisecond);

// The document's text, into a buffer kept between saves.
void BM_DocumentText(benchmark::State &state) {
  Fixture fx;
  fx.show.Open(fx.file);
  const TXMLDocument doc = fx.show.BuildDocument();
  QByteArray text;
  for (auto _ : state)
    KorvaneXMLText(doc, text);
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_DocumentText)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
