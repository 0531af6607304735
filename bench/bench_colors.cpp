// Per-pixel colour maps of the LED frames: what one output cycle spends on a 512 x 512 frame
// of pixels in the STAR, STAR2 and amber/white/UV modes. "per_pixel" is the time per pixel.

#include "model/DMXColors.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr int kSide = 512;
constexpr int kPixels = kSide * kSide;

// Frame 0: random colours (every rule of the maps, mostly the all-channels one).
// Frame 1: what LED effects mostly show: saturated hue sweeps with black gaps and levels.
std::vector<TColor> makeFrame(int kind) {
  std::vector<TColor> frame(kPixels);
  std::mt19937 rng(512);
  for (int i = 0; i < kPixels; ++i) {
    if (kind == 0) {
      frame[i] = static_cast<TColor>(rng() & 0xFFFFFF);
      continue;
    }
    const int x = i % kSide, y = i / kSide;
    const int h = (x * 6 * 256 / kSide) % 1536, level = (y * 255) / (kSide - 1);
    const int up = h % 256, down = 255 - up;
    int r = 0, g = 0, b = 0;
    switch (h / 256) {
    case 0: r = 255, g = up; break;
    case 1: r = down, g = 255; break;
    case 2: g = 255, b = up; break;
    case 3: g = down, b = 255; break;
    case 4: r = up, b = 255; break;
    default: r = 255, b = down; break;
    }
    if ((x / 32 + y / 32) % 4 == 0)
      r = g = b = 0;
    frame[i] = RGBColor(r * level / 255, g * level / 255, b * level / 255);
  }
  return frame;
}

void setCounters(benchmark::State &state) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kPixels);
  state.counters["per_pixel"] = benchmark::Counter(
      kPixels, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ColorToSTAR(benchmark::State &state) {
  const std::vector<TColor> frame = makeFrame(static_cast<int>(state.range(0)));
  std::vector<uint8_t> dmx(kPixels);
  for (auto _ : state) {
    for (int i = 0; i < kPixels; ++i)
      dmx[i] = static_cast<uint8_t>(TColorToSTARColorValue(frame[i]));
    benchmark::DoNotOptimize(dmx.data());
    benchmark::ClobberMemory();
  }
  setCounters(state);
}
BENCHMARK(BM_ColorToSTAR)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ColorToSTAR2(benchmark::State &state) {
  const std::vector<TColor> frame = makeFrame(static_cast<int>(state.range(0)));
  std::vector<uint8_t> dmx(kPixels);
  for (auto _ : state) {
    for (int i = 0; i < kPixels; ++i)
      dmx[i] = static_cast<uint8_t>(TColorToSTAR2ColorValue(frame[i]));
    benchmark::DoNotOptimize(dmx.data());
    benchmark::ClobberMemory();
  }
  setCounters(state);
}
BENCHMARK(BM_ColorToSTAR2)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ColorToRGBAWU(benchmark::State &state) {
  const std::vector<TColor> frame = makeFrame(static_cast<int>(state.range(0)));
  std::vector<uint8_t> dmx(kPixels * 6);
  for (auto _ : state) {
    uint8_t *out = dmx.data();
    for (int i = 0; i < kPixels; ++i, out += 6)
      GetRGBAWU(frame[i], out[0], out[1], out[2], out[3], out[4], out[5]);
    benchmark::DoNotOptimize(dmx.data());
    benchmark::ClobberMemory();
  }
  setCounters(state);
}
BENCHMARK(BM_ColorToRGBAWU)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The reverse maps the 3D view uses to show such pixels.
void BM_STARValuesToColor(benchmark::State &state) {
  std::vector<uint8_t> dmx(kPixels);
  std::mt19937 rng(7);
  for (uint8_t &v : dmx)
    v = static_cast<uint8_t>(rng());
  std::vector<TColor> frame(kPixels);
  const bool star2 = state.range(0) != 0;
  for (auto _ : state) {
    if (star2)
      for (int i = 0; i < kPixels; ++i)
        frame[i] = STAR2ColorValueToTColor(dmx[i]);
    else
      for (int i = 0; i < kPixels; ++i)
        frame[i] = STARColorValueToTColor(dmx[i]);
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
  setCounters(state);
}
BENCHMARK(BM_STARValuesToColor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
