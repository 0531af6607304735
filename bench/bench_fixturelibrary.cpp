// The local fixture library of a well-used desk: 5,000 fixture files of 24-channel moving heads
// from 50 makers, one folder per maker. BM_ReadFixtureLibrary lists and reads them (what the
// browser takes of each file); BM_SearchFolderForFixtures is the browser's whole scan with the
// tree of makers and models, offscreen. Both run on a warm file cache.
#include <memory>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "OffscreenBenchmarkMain.h"

#include "fixtures/DeviceLite.h"
#include "fixtures/frImportFixture.h"
#include "model/classDevice.h"
#include "ui/language.h"
#include "ui/sTreeView.h"

namespace {

constexpr int FILE_COUNT = 5000;
constexpr int MAKER_COUNT = 50;
constexpr int CHANNELS = 24;

struct TLibrary {
  QTemporaryDir dir;
  TLibrary() {
    TDevice head;
    head.FixType = ftMovingHead;
    head.ChannelCount = CHANNELS;
    head.StartChannel = 1;
    head.pDefaultImage();
    const char *roles[] = {"Pan", "Pan fine", "Tilt", "Tilt fine", "Speed", "Dimmer", "Shutter", "Color"};
    for (int c = 1; c <= CHANNELS; ++c)
      head.ChannelDesc << QString::fromLatin1(roles[(c - 1) % 8]) + QString::number(c);
    head.SetPanAvailable(true);
    head.SetPanChannel(1);
    head.SetTiltAvailable(true);
    head.SetTiltChannel(3);
    for (int i = 0; i < FILE_COUNT; ++i) {
      const QString maker = QStringLiteral("Maker%1").arg(i % MAKER_COUNT);
      QDir().mkpath(dir.filePath(maker));
      head.DeviceName = QStringLiteral("Head%1").arg(i);
      head.Manufacturer = maker;
      head.Model = QStringLiteral("Head %1").arg(i);
      head.SaveToFixtureFile(dir.filePath(maker + QStringLiteral("/Head%1.fixture").arg(i)));
    }
  }
};

TLibrary &library() {
  static TLibrary lib;
  return lib;
}

void BM_ReadFixtureLibrary(benchmark::State &state) {
  const QString root = library().dir.path();
  size_t entries = 0;
  for (auto _ : state) {
    const auto found = ReadFixtureLibrary(FixtureLibraryFiles(root), fkfAll);
    entries = found.size();
    benchmark::DoNotOptimize(entries);
  }
  state.counters["files"] = static_cast<double>(entries);
}
BENCHMARK(BM_ReadFixtureLibrary)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_SearchFolderForFixtures(benchmark::State &state) {
  TfrmImportFixture window;
  window.LibraryRoot = library().dir.path();
  for (auto _ : state)
    window.SearchFolderForFixtures();
  state.counters["makers"] = window.tree->topLevelItemCount();
  state.counters["models"] = static_cast<double>(window.fileArray.size());
}
BENCHMARK(BM_SearchFolderForFixtures)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv) { return RunOffscreenBenchmarks(argc, argv, [] { pSetEnglish(); library(); }); }
