// Opening and saving a large show: 1,000 fixtures of 24 channels each, 200 scenes and the
// show-wide settings. Sections whose owners are not built yet are carried as they were read,
// so the figures cover parsing, keeping and writing the whole document.
#include "engine/ShowFile.h"

#include "model/DMXPublic.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QByteArray largeShow() {
  QByteArray xml = "<?xml version=\"1.0\"?>\n<vandrel version=\"X6.1\" author=\"bench\">\n<devices>\n";
  for (int d = 0; d < 1000; ++d) {
    xml += "<device name=\"Spot_" + QByteArray::number(d) + "\" startchannel=\"" +
           QByteArray::number(d * 24 + 1) + "\" gridx=\"" + QByteArray::number(d % 40) +
           "\" gridy=\"" + QByteArray::number(d / 40) + "\">";
    for (int c = 0; c < 24; ++c)
      xml += "<channel index=\"" + QByteArray::number(c) + "\" type=\"" + QByteArray::number(c % 41) +
             "\" name=\"Channel " + QByteArray::number(c) + "\" default=\"0\" />";
    xml += "</device>\n";
  }
  xml += "</devices>\n<states>\n";
  for (int s = 0; s < 200; ++s) {
    xml += "<state page=\"" + QByteArray::number(s / 16) + "\" index=\"" + QByteArray::number(s % 16) +
           "\" values=\"";
    for (int v = 0; v < 256; ++v)
      xml += QByteArray::number(v * 7 % 256, 16);
    xml += "\" />\n";
  }
  xml += "</states>\n</vandrel>\n";
  return xml;
}

struct Fixture {
  QTemporaryDir dir;
  QString file;
  Fixture() {
    wpBaseDir = dir.path() + u'/';
    wpVersion = QStringLiteral("2026.1");
    file = dir.filePath(QStringLiteral("large.show"));
    QFile f(file);
    if (f.open(QIODevice::WriteOnly))
      f.write(largeShow());
  }
};

void BM_OpenShow(benchmark::State &state) {
  Fixture fx;
  TShowFile show;
  for (auto _ : state)
    benchmark::DoNotOptimize(show.Open(fx.file));
  state.counters["bytes"] = static_cast<double>(QFile(fx.file).size());
}
BENCHMARK(BM_OpenShow)->Unit(benchmark::kMillisecond);

void BM_SaveShow(benchmark::State &state) {
  Fixture fx;
  TShowFile show;
  show.Open(fx.file);
  const QString target = fx.dir.filePath(QStringLiteral("saved.show"));
  for (auto _ : state)
    benchmark::DoNotOptimize(show.Save(target));
}
BENCHMARK(BM_SaveShow)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
