// One cycle of the LED frames' mapping over a full extended output: 57 panels of 21 x 73 pixels
// on a 399 x 219 canvas, 87,381 RGB pixels in fill mode 0 filling all 262,144 channels (less one);
// also colour modes 5, 9 and 21 and fill modes 2, 4 (custom map) and 5 (direct map) with as many
// panels as the 262,144 channels hold. The iteration time is one ProcessOnlyLEDFrames with the
// master buffer's colour overrides; "per_channel" is the time per written channel and
// "allocs_per_cycle" counts heap allocations inside the timed cycles (global operator new is
// replaced in this program to count them).
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include <benchmark/benchmark.h>

#include "model/classProcessOutput.h"
#include "model/classProcessOutputExt.h"
#include "ledfx/engine/SuperFastImage.h"
#include "model/XYChannelList.h"
#include "ledfx/engine/classLedFrame.h"
#include "model/ChannelFadePriority.h"
#include "model/classDevices.h"

#include "AllocationCounter.h"

namespace {

constexpr int kCols = 21, kRows = 73, kPanelsAcross = 19, kCanvasW = 399, kCanvasH = 219;

struct Setup {
  TDevices devices;
  TLedFrames frames{kCanvasW, kCanvasH};
  TSuperFastImage picture{kCanvasW, kCanvasH};
  std::unique_ptr<TProcessOutputExt> ext = std::make_unique<TProcessOutputExt>();
  std::unique_ptr<TProcessOutput> colours = std::make_unique<TProcessOutput>();
  int64_t channels = 0;

  Setup(int colorMode, int fillMode) {
    const int perPixel = TDevice::DMXChannelCountPerPixel(colorMode);
    const int pixels = kCols * kRows;
    const int panels = std::min(57, CHANNEL_COUNT_EXT_CONST / (pixels * perPixel));
    int32_t start = 1;
    for (int k = 0; k < panels; ++k) {
      auto d = std::make_unique<TDevice>();
      d->DeviceName = QStringLiteral("Panel %1").arg(k);
      d->FixType = ftLEDPanel;
      d->StartChannel = start;
      d->LedFrameStartChannel = 1;
      d->SetLedFrameCols(kCols);
      d->SetLedFrameFillMode(fillMode);
      d->SetLedFrameRows(kRows);
      d->LedFrameColorMode = colorMode;
      d->LedFrameInvertHorizontal = k % 2 == 1;
      for (int p = 0; p < pixels; ++p) {
        if (fillMode == 4)
          d->aCustomLEDMap[size_t(p)] = (pixels - 1 - p) * perPixel + 1;
        if (fillMode == 5)
          d->LedFrameXYChannelList->AddXYChannel(uint16_t(k % kPanelsAcross * kCols + p % kCols),
                                                 uint16_t(k / kPanelsAcross * kRows + p / kCols), start + p * perPixel);
      }
      devices.AddDevice(std::move(d));
      start += pixels * perPixel;
    }
    channels = int64_t(start) - 1;
    frames.SyncronizeWithDevices(devices);
    for (int k = 0; k < panels; ++k) {
      TLedFrame *f = frames.LedFrames[size_t(k)].get();
      f->PosX = k % kPanelsAcross * kCols;
      f->PosY = k / kPanelsAcross * kRows;
    }
    for (int y = 0; y < kCanvasH; ++y)
      for (int x = 0; x < kCanvasW; ++x)
        picture.ScanLine(y)[x] = Color32(uint8_t(x), uint8_t(y), uint8_t(x ^ y));
    colours->TesteLedPanelArraySize(devices.Count());
    colours->ledPanelColors[3].c = {-1, 200, -1, 40, -1};
    GlobalChannelFadePriority.Priority[CHANNEL_LEDPANEL] = cpHTP;
  }
};

void BM_LedFramesFullOutput(benchmark::State &state) {
  Setup s(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  s.frames.ProcessOnlyLEDFrames(s.ext.get(), s.colours.get(), &s.picture, true, true, true, true, true, false, false,
                                false, kCanvasW, kCanvasH, &GlobalChannelFadePriority);
  const uint64_t before = gAllocations.load();
  for (auto _ : state) {
    s.frames.ProcessOnlyLEDFrames(s.ext.get(), s.colours.get(), &s.picture, true, true, true, true, true, false,
                                  false, false, kCanvasW, kCanvasH, &GlobalChannelFadePriority);
    benchmark::ClobberMemory();
  }
  const uint64_t allocs = gAllocations.load() - before;
  state.counters["channels"] = static_cast<double>(s.channels);
  state.counters["per_channel"] = benchmark::Counter(static_cast<double>(state.iterations()) * double(s.channels),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_cycle"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}

} // namespace

// Arguments: colour mode, fill mode.
BENCHMARK(BM_LedFramesFullOutput)
    ->Args({2, 0})
    ->Args({5, 0})
    ->Args({9, 0})
    ->Args({21, 0})
    ->Args({2, 2})
    ->Args({2, 4})
    ->Args({2, 5})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
