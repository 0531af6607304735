// The GIF effect's step at 256 x 256 with the tint (heap allocations per step reported), and the
// GIF frame library decoding a 500-frame file at 128 x 128 on its worker (frames per second); the
// work bound refusing a GIF bomb.
#include "CoreBenchmarkMain.h"
#include "../tests/ledfx/GifTestWriter.h"
#include "AllocationCounter.h"
#include "ledfx/effects/SuperFastEffectGIF.h"
#include "ledfx/engine/classGIFlibrary.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

class TStepGIF : public TSuperFastEffectGIF {
public:
  using TSuperFastEffectGIF::RenderEffectFrame;
  using TSuperFastEffectGIF::TSuperFastEffectGIF;
};

QImage Gradient(int w, int h, int shift) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.setPixel(x, y, qRgb(((x + shift) * 7) & 0xF0, ((y + shift) * 5) & 0xF0, ((x + y) * 3) & 0xF0));
  return img;
}

void BM_GIFEffectStepTinted(benchmark::State &state) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("bench.gif"));
  std::vector<QImage> frames;
  for (int i = 0; i < 8; ++i)
    frames.push_back(Gradient(64, 64, i * 8));
  giftest::WriteGif(file, frames);
  TGIFlib &lib = *GetGIFLibInstance();
  lib.SetImageAreaSize(256, 256);
  std::unique_ptr<TSuperFastEffect> made = TSuperFastEffect::Make<TStepGIF>(256, 256, nullptr);
  auto &e = static_cast<TStepGIF &>(*made);
  e.SetParameter(QStringLiteral("GIF"), file);
  e.SetParameter(QStringLiteral("Use colors"), true);
  lib.WaitIdle();
  lib.InstallFinished();
  e.RenderEffectFrame();
  const uint64_t before = AllocationCount();
  for (auto _ : state) {
    e.RenderEffectFrame();
    benchmark::DoNotOptimize(e.RenderBmp().Bits());
  }
  state.counters["allocs/step"] =
      benchmark::Counter(double(AllocationCount() - before) / double(std::max<int64_t>(state.iterations(), 1)));
}
BENCHMARK(BM_GIFEffectStepTinted)->Unit(benchmark::kMicrosecond);

void BM_GIFDecode500Frames(benchmark::State &state) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("long.gif"));
  std::vector<QImage> frames;
  for (int i = 0; i < 500; ++i)
    frames.push_back(Gradient(96, 96, i));
  giftest::WriteGif(file, frames);
  int32_t decoded = 0;
  for (auto _ : state) {
    TGIFlib lib(128, 128);
    TGIFfile *f = lib.GetGifFile(file);
    lib.WaitIdle();
    lib.InstallFinished();
    decoded = f->Count();
  }
  state.counters["frames"] = decoded;
  state.counters["frames/s"] = benchmark::Counter(double(decoded) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GIFDecode500Frames)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The work bound before decoding: a 46 KB file asking for a 5,000 x 5,000 picture in 2,000
// frames, refused by the library (the whole request, worker included), and the bound's walk over
// the blocks of an accepted file of 1,000 frames.
void BM_GIFBombRefused(benchmark::State &state) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("bomb.gif"));
  QFile f(file);
  f.open(QIODevice::WriteOnly);
  f.write(giftest::BombGif(5000, 5000, 1, 1, 2000));
  f.close();
  state.counters["file KB"] = double(QFileInfo(file).size()) / 1024.0;
  for (auto _ : state) {
    TGIFlib lib(64, 48);
    TGIFfile *gif = lib.GetGifFile(file);
    lib.WaitIdle();
    lib.InstallFinished();
    if (gif->LastError().isEmpty())
      state.SkipWithError("the bomb was not refused");
  }
}
BENCHMARK(BM_GIFBombRefused)->Unit(benchmark::kMillisecond)->UseRealTime();

// The hostile files as they were met (a wrong signature, a 4,096 x 4,096 picture of three frames,
// 64 bytes of a fuzzer's), each refused by the library: the whole request, worker included.
void BM_GIFHostileRefused(benchmark::State &state) {
  const giftest::TNamedGif gif = giftest::HostileGifs()[size_t(state.range(0))];
  state.SetLabel(gif.name);
  QTemporaryDir dir;
  const QString file = dir.filePath(QLatin1String(gif.name));
  QFile f(file);
  f.open(QIODevice::WriteOnly);
  f.write(gif.bytes);
  f.close();
  for (auto _ : state) {
    TGIFlib lib(64, 48);
    TGIFfile *g = lib.GetGifFile(file);
    lib.WaitIdle();
    lib.InstallFinished();
    if (g->LastError().isEmpty() || g->Count() != 0)
      state.SkipWithError("the file was not refused");
  }
}
BENCHMARK(BM_GIFHostileRefused)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GIFWorkBoundWalk1000Frames(benchmark::State &state) {
  const QByteArray gif = giftest::BombGif(64, 48, 64, 48, 1000);
  for (auto _ : state)
    benchmark::DoNotOptimize(GIFWorkBoundError(reinterpret_cast<const uint8_t *>(gif.constData()), size_t(gif.size())));
  state.SetBytesProcessed(int64_t(state.iterations()) * gif.size());
}
BENCHMARK(BM_GIFWorkBoundWalk1000Frames)->Unit(benchmark::kMicrosecond);

} // namespace

// The application loads the image plug-ins and the library's event receiver.
int main(int argc, char **argv) { return RunCoreBenchmarks(argc, argv); }
