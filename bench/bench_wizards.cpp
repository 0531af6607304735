// The wizard engine's channel parameters in the output cycle: 1,536 fixtures of 16 channels (the
// fifteen channel families and the dimmer's fine) in 20 wizard groups, one channel parameter
// per family and group (20 x 15), half of them running the sine effect with mirror, half On/Off
// with fades. The iteration time is one cycle of all 300 parameters; "allocs_per_cycle" counts
// the heap allocations inside the timed cycles once warm (global operator new is replaced in
// this program to count them). A second benchmark times the live selections' TestChanges over
// the same fixture count. The controller benchmarks time one tick of the show's wizard
// controller over the same fixtures: every channel parameter of the twenty group wizards and the
// master on with one effect (one run per effect, the heaviest decides), and all of them off.
// The colour benchmark ticks the controller over a second show: the colour kind fading over
// 1,536 RGB fixtures and 64 pixel strips of 32 pixels driven pixel by pixel, and the dimmers kind
// chasing the cells of 256 fixtures of 8 cells. The pan/tilt benchmark ticks the controller over
// 1,536 moving heads in 20 groups, paired two by two: every group spins its heads with pairs, a
// lens spread and the dimmer tied to the direction, and plays a list of three macros with
// alternation. The pixel and matrix benchmark ticks the controller over LED bars and dimmers laid
// on the LED canvas, through the real LED frames and a real LED effect slot; the pan/tilt matrix
// benchmark places 200 heads by the pixels under them.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>

#include "model/classProcessOutput.h"
#include "ledfx/engine/WizardEffectContainer.h"
#include "ledfx/engine/WizardLedFrames.h"
#include "ledfx/engine/classLedFrame.h"
#include "wizards/classWizardConfig.h"
#include "model/ChannelDefinition.h"
#include "model/DMXPublic.h"
#include "model/classDevices.h"
#include "wizards/classLiveDeviceList.h"
#include "wizards/classWizardController.h"
#include "wizards/classWizardParameterChannel.h"
#include "wizards/classWizardParameterColor.h"
#include "wizards/classWizardParameterDimmers.h"
#include "wizards/classWizardParameterPanTilt.h"
#include "engine/classWizardPosition.h"
#include "model/classControls.h"

#include "AllocationCounter.h"

namespace {

constexpr int kFixtures = 1536;
constexpr int kGroups = 20;
constexpr int kLayout[16] = {CHANNEL_STROBE,   CHANNEL_DIMMER,    CHANNEL_DIMMERFINE, CHANNEL_GOBO1,
                             CHANNEL_PRISMA,   CHANNEL_PRISMAROT, CHANNEL_GOBOROT,    CHANNEL_FOCUS,
                             CHANNEL_ZOOM,     CHANNEL_FROST,     CHANNEL_SPECIAL,    CHANNEL_SPECIAL2,
                             CHANNEL_SPECIAL3, CHANNEL_SPECIAL4,  CHANNEL_SPECIAL5,   CHANNEL_SPECIAL6};
constexpr TFixtureResourceFilter kFamilies[15] = {frfStrobe,   frfDimmer,   frfGobo,     frfPrisma,  frfPrismaRot,
                                                  frfGoboRot,  frfFocus,    frfZoom,     frfWash,    frfSpecial,
                                                  frfSpecial2, frfSpecial3, frfSpecial4, frfSpecial5, frfSpecial6};

struct TNoController : IWizardParameterController {
  void ReloadParameters() override {}
  void FillFixtureGroupListForMaster(TWizardFixtureGroups &, TFixtureResourceFilter, const QString &, bool) override {}
};

struct TBenchShow {
  TDevices devices;
  TProcessOutput po;
  TLiveDeviceListController live;
  TNoController controller;
  std::vector<std::unique_ptr<TWizardParameterChannel>> parameters;

  TBenchShow() {
    CLOCK_TIME = 40;
    ChannelCount = CHANNEL_COUNT_CONST;
    devices.BeginUpdate();
    for (int i = 0; i < kFixtures; ++i) {
      auto d = std::make_unique<TDevice>();
      d->DeviceName = QStringLiteral("Head%1").arg(i + 1);
      d->StartChannel = i * 16 + 1;
      d->ChannelCount = 16;
      d->WizardGroup = i % kGroups;
      for (int c = 0; c < 16; ++c) {
        d->ChannelType[static_cast<size_t>(kLayout[c])] = c + 1;
        d->ChannelAvalability[static_cast<size_t>(kLayout[c])] = true;
      }
      devices.AddDevice(std::move(d));
    }
    devices.EndUpdate();
    for (int g = 0; g < kGroups; ++g)
      for (int f = 0; f < 15; ++f) {
        TWizardParameterChannelOptions o;
        o.Context.Id = g;
        o.Context.ProcessOutput = &po;
        o.Context.Devices = &devices;
        o.Context.WizardController = &controller;
        o.Context.LiveDeviceListController = &live;
        o.ChannelType = kFamilies[f];
        auto p = std::make_unique<TWizardParameterChannel>(o);
        p->SetParameter(f % 2 ? QStringLiteral("Off=0,EffectId=3,Mirror=1,Speed=20,ValueOn=255,ValueOff=0,"
                                               "Increase=60,BPM=12000,BPMDiv=1")
                              : QStringLiteral("Off=0,EffectId=1,Speed=5,ValueOn=255,ValueOff=0,AlternateCountOn=2,"
                                               "AlternateCountOff=1,DoFadeIn=1,DoFadeOut=1,DoFadeTimeIn=4,"
                                               "DoFadeTimeOut=8,BPM=12000,BPMDiv=1"),
                        {}, false);
        parameters.push_back(std::move(p));
      }
  }
  void Cycle() {
    po.ResetChannels();
    for (auto &p : parameters)
      p->Execute(false, 255, false, false);
  }
};

void BM_ChannelWizardCycle(benchmark::State &state) {
  TBenchShow show;
  for (int i = 0; i < 100; ++i)
    show.Cycle();
  const uint64_t before = gAllocations.load();
  int64_t cycles = 0;
  for (auto _ : state) {
    show.Cycle();
    benchmark::DoNotOptimize(show.po.channels[1]);
    ++cycles;
  }
  state.counters["allocs_per_cycle"] =
      benchmark::Counter(static_cast<double>(gAllocations.load() - before) / static_cast<double>(cycles));
  state.counters["parameters"] = static_cast<double>(show.parameters.size());
}
BENCHMARK(BM_ChannelWizardCycle)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_LiveTestChanges(benchmark::State &state) {
  TLiveDeviceListController live;
  live.StartVerify(kFixtures);
  int64_t n = 0;
  const uint64_t before = gAllocations.load();
  for (auto _ : state) {
    live.StartVerify(kFixtures);
    live.Mark(static_cast<int>(n % 8), static_cast<int>(n % kFixtures));  // a change in one selection
    live.TestChanges();
    ++n;
  }
  state.counters["allocs_per_cycle"] =
      benchmark::Counter(static_cast<double>(gAllocations.load() - before) / static_cast<double>(n));
}
BENCHMARK(BM_LiveTestChanges)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same fixtures under the show's wizard controller.
struct TControllerBench {
  TBenchShow fixtures;
  std::unique_ptr<TWizardController> controller;

  TControllerBench() {
    fixtures.parameters.clear();
    TWizardRefs refs;
    refs.ProcessOutput = &fixtures.po;
    refs.Devices = &fixtures.devices;
    refs.LiveDeviceListController = &fixtures.live;
    controller = std::make_unique<TWizardController>(refs);
  }
  // Every channel parameter of every wizard on with the effect (groups solo, so the master's
  // parameters run with no fixture of their own).
  void SetAll(const QString &text) {
    TWizardConfig one;
    for (TWizardConfigKind k : {wckDimmer, wckGobo, wckStrobe, wckPrisma, wckPrismaRot, wckGoboRot, wckFocus, wckZoom,
                                wckWash, wckSpecial, wckSpecial2, wckSpecial3, wckSpecial4, wckSpecial5, wckSpecial6})
      one.Text(k) = text;
    TWizardConfigs all;
    for (int i = 0; i < TWizardConfigs::COUNT; ++i)
      all.Get(i).Assign(one);
    controller->LoadConfigurations(all, one);
  }
  void Tick() {
    fixtures.po.ResetChannels();
    controller->Execute(false, 255, false, false);
  }
};

const char *const kEffects[] = {
    "Solo=1,Off=0,ValueOn=255,ValueOff=0,EffectId=0",
    ("Solo=1,Off=0,ValueOn=255,ValueOff=0,EffectId=1,Speed=5,AlternateCountOn=2,AlternateCountOff=1,DoFadeIn=1,"
     "DoFadeOut=1,DoFadeTimeIn=4,DoFadeTimeOut=8"),
    "Solo=1,Off=0,ValueOn=255,ValueOff=0,EffectId=2,Speed=5,DoFadeIn=1,DoFadeOut=1,DoFadeTimeIn=4,DoFadeTimeOut=8",
    "Solo=1,Off=0,ValueOn=255,ValueOff=0,EffectId=3,Mirror=1,Speed=20,Increase=60",
    "Solo=1,Off=0,ValueOn=255,ValueOff=0,EffectId=4,Speed=5",
    "Solo=1,Off=0,ValueOn=255,ValueOff=0,EffectId=5,Speed=5,VList=255%0%128%64",
};

// Ticks a bench (warm first) and counts the heap allocations per tick and the channels the last
// tick lit, so that the work measured is real output.
template <typename Bench> void runTicks(benchmark::State &state, Bench &bench, const TProcessOutput &po) {
  for (int i = 0; i < 100; ++i)
    bench.Tick();
  const uint64_t before = gAllocations.load();
  int64_t ticks = 0;
  for (auto _ : state) {
    bench.Tick();
    benchmark::DoNotOptimize(po.channels[2]);
    ++ticks;
  }
  state.counters["allocs_per_tick"] =
      benchmark::Counter(static_cast<double>(gAllocations.load() - before) / static_cast<double>(ticks));
  int lit = 0;
  for (int32_t v : po.channels)
    lit += v > 0;
  state.counters["lit_channels"] = lit;
}

void BM_WizardControllerTick(benchmark::State &state) {
  TControllerBench bench;
  bench.SetAll(QString::fromLatin1(kEffects[state.range(0)]));
  runTicks(state, bench, bench.fixtures.po);
}
BENCHMARK(BM_WizardControllerTick)
    ->ArgName("effect")
    ->DenseRange(0, 5)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_WizardControllerAllOff(benchmark::State &state) {
  TControllerBench bench;
  runTicks(state, bench, bench.fixtures.po);
}
BENCHMARK(BM_WizardControllerAllOff)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Stands for the LED engine's pixel output: writes a pixel's red, green and blue at its place in
// the strip's channels.
struct TBenchPixels final : IWizardColorLedFrames {
  void ProcessLEDFrameColorWizard(TProcessOutput &po, const TDevice &d, int32_t pixel, bool, bool, bool, uint8_t r,
                                  uint8_t g, uint8_t b, uint8_t, uint8_t, uint8_t) override {
    const int64_t ch = d.StartChannel + 3 * static_cast<int64_t>(pixel < 0 ? 0 : pixel);
    po.channels[static_cast<size_t>(ch)] = r;
    po.channels[static_cast<size_t>(ch + 1)] = g;
    po.channels[static_cast<size_t>(ch + 2)] = b;
  }
  void ProcessForWizard(TProcessOutputExt *, TProcessOutput *, TProcessOutput &, const QImage &,
                        const std::vector<TDevice *> &, bool, bool, bool, bool) override {}
};

struct TColorControllerBench {
  static constexpr int kRgb = 1536, kStrips = 64, kPixels = 32, kCells = 256, kCellCount = 8;
  TDevices devices;
  TProcessOutput po;
  TLiveDeviceListController live;
  TBenchPixels pixels;
  std::unique_ptr<TWizardController> controller;

  TColorControllerBench() {
    CLOCK_TIME = 40;
    ChannelCount = CHANNEL_COUNT_CONST;
    constexpr int kRgbLayout[7] = {CHANNEL_CYANRED, CHANNEL_MAGENTAGREEN, CHANNEL_YELLOWBLUE, CHANNEL_DIMMER,
                                   CHANNEL_WHITE,   CHANNEL_AMBAR,        CHANNEL_UV};
    int start = 1, n = 0;
    auto add = [&](std::unique_ptr<TDevice> d, int channels) {
      d->DeviceName = QStringLiteral("F%1").arg(++n);
      d->StartChannel = start;
      d->ChannelCount = channels;
      d->WizardGroup = n % kGroups;
      start += channels;
      devices.AddDevice(std::move(d));
    };
    devices.BeginUpdate();
    for (int i = 0; i < kRgb; ++i) {
      auto d = std::make_unique<TDevice>();
      for (int c = 0; c < 7; ++c) {
        d->ChannelType[static_cast<size_t>(kRgbLayout[c])] = c + 1;
        d->ChannelAvalability[static_cast<size_t>(kRgbLayout[c])] = true;
      }
      add(std::move(d), 7);
    }
    for (int i = 0; i < kStrips; ++i) {
      auto d = std::make_unique<TDevice>();
      d->FixType = ftRibalta;
      d->SetLedFrameCols(kPixels);
      add(std::move(d), 3 * kPixels);
    }
    for (int i = 0; i < kCells; ++i) {
      auto d = std::make_unique<TDevice>();
      for (int k = 0; k < kCellCount; ++k)
        d->DimmerChannels.Add(k);
      add(std::move(d), kCellCount);
    }
    devices.EndUpdate();
    TWizardRefs refs;
    refs.ProcessOutput = &po;
    refs.Devices = &devices;
    refs.LiveDeviceListController = &live;
    refs.ColorLedFrames = &pixels;
    controller = std::make_unique<TWizardController>(refs);
  }
  void SetAll(const QString &color, const QString &dimmers) {
    TWizardConfig one;
    one.Text(wckColor) = color;
    one.Text(wckDimmers) = dimmers;
    TWizardConfigs all;
    for (int i = 0; i < TWizardConfigs::COUNT; ++i)
      all.Get(i).Assign(one);
    controller->LoadConfigurations(all, one);
  }
  void Tick() {
    po.ResetChannels();
    controller->Execute(false, 255, false, false);
  }
};

const char *const kColorEffects[] = {
    // Cross-fades through four colours in blocks of two groups.
    "List=Red|Green|Blue|White,Solo=1,Off=0,EffectId=0,Speed=5,Alternate=2,DoFadeIn=1,DoFadeOut=1,UseRGB=1,"
    "UseWhite=1,UseAmbar=1,UseUV=1,UsePixels=1",
    // The continuous colour fade.
    "List=Red|Green|Blue|White,Solo=1,Off=0,EffectId=3,Speed=5,Alternate=1,UseRGB=1,UseWhite=1,UseAmbar=1,UseUV=1,"
    "UsePixels=1",
};

void BM_ColorWizardControllerTick(benchmark::State &state) {
  TColorControllerBench bench;
  bench.SetAll(QString::fromLatin1(kColorEffects[state.range(0)]),
               QStringLiteral("Solo=1,Off=0,ValueOn=255,ValueOff=0,EffectId=1,Speed=5,AlternateCountOn=2,"
                              "AlternateCountOff=1,FadeTimeIn=4,FadeTimeOut=8"));
  for (int i = 0; i < 100; ++i)
    bench.Tick();
  const uint64_t before = gAllocations.load();
  int64_t ticks = 0;
  for (auto _ : state) {
    bench.Tick();
    benchmark::DoNotOptimize(bench.po.channels[1]);
    ++ticks;
  }
  state.counters["allocs_per_tick"] =
      benchmark::Counter(static_cast<double>(gAllocations.load() - before) / static_cast<double>(ticks));
  int lit = 0;
  for (int32_t v : bench.po.channels)
    lit += v > 0;
  state.counters["lit_channels"] = lit;
  size_t groups = 0;
  for (int i = 0; i < kGroups; ++i)
    groups += bench.controller->GetWizard(i)->WizardParameterColor->Groups().size();
  state.counters["colour_groups"] = static_cast<double>(groups);
}
BENCHMARK(BM_ColorWizardControllerTick)
    ->ArgName("colour_effect")
    ->DenseRange(0, 1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

// ---------------------------------------------------------------------------------------------

struct TPanTiltControllerBench {
  TDevices devices;
  TProcessOutput po;
  TLiveDeviceListController live;
  TWizardFixturePositionsList positions;
  std::unique_ptr<TWizardController> controller;

  TPanTiltControllerBench() {
    CLOCK_TIME = 40;
    ChannelCount = CHANNEL_COUNT_CONST;
    constexpr int kLayoutPT[] = {CHANNEL_PAN, CHANNEL_PANFINE, CHANNEL_TILT, CHANNEL_TILTFINE, CHANNEL_DIMMER,
                                 CHANNEL_SPECIAL, CHANNEL_SPECIAL2};
    constexpr int width = int(std::size(kLayoutPT));
    devices.BeginUpdate();
    for (int i = 0; i < kFixtures; ++i) {
      auto d = std::make_unique<TDevice>();
      d->DeviceName = QStringLiteral("Head %1").arg(i + 1);
      if (i % 2 == 1)
        d->PairName = QStringLiteral("Head %1").arg(i);
      d->StartChannel = i * width + 1;
      d->ChannelCount = width;
      d->WizardGroup = i % kGroups;
      d->SetWizardZoomX(100);
      d->SetWizardZoomY(100);
      for (int c = 0; c < width; ++c) {
        d->ChannelType[static_cast<size_t>(kLayoutPT[c])] = c + 1;
        d->ChannelAvalability[static_cast<size_t>(kLayoutPT[c])] = true;
      }
      for (int m = 0; m < 3; ++m) {
        TMacro *macro = d->Macros.Add(QStringLiteral("Macro %1").arg(m));
        macro->Add(6, 10 + m);
        macro->Add(7, 100 + m);
      }
      positions.GetPositions(ALL_CENTER_POSITION_NAME)->SetPosition(d->DeviceName, 30000, 31000);
      devices.AddDevice(std::move(d));
    }
    devices.EndUpdate();
    TWizardRefs refs;
    refs.ProcessOutput = &po;
    refs.Devices = &devices;
    refs.LiveDeviceListController = &live;
    refs.WizardFixturePositionsList = &positions;
    controller = std::make_unique<TWizardController>(refs);
    TWizardConfig one;
    one.WizardParameterPanTilt = QStringLiteral(
        "Solo=1,Off=0,EffectId=2,Speed=6,Smooth=1,UsePair=1,Zoom=100,SpinPoints=9,SpinIncrease=20,SpinLens=800,"
        "SpinLockLens=0,SpinStyle=7,DimmerEffect=1,StayStartPosition=2,AlternateCount=2");
    one.WizardParameterMacro =
        QStringLiteral("List=$Macro_0$|$Macro_1$|$Macro_2$,Solo=1,Off=0,Speed=2,Alternate=3,Mirror=1");
    TWizardConfigs all;
    for (int i = 0; i < TWizardConfigs::COUNT; ++i)
      all.Get(i).Assign(one);
    controller->LoadConfigurations(all, one);
  }
  void Tick() {
    po.ResetChannels();
    controller->Execute(false, 255, false, false);
  }
};

void BM_PanTiltWizardControllerTick(benchmark::State &state) {
  TPanTiltControllerBench bench;
  runTicks(state, bench, bench.po);
}
BENCHMARK(BM_PanTiltWizardControllerTick)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The LED frames in the wizards' paths: a 128 x 128 canvas; the colour kind running a chase pixel
// by pixel over 64 LED bars of 32 pixels (group 0) through the real frames, and the channel kind
// in matrix mode over `range` one-pixel dimmer frames spread over the canvas (group 1), drawing a
// moving LED effect from its own effect slot.
// Bars of RGB pixels in wizard group 0, one after the other from channel start (which moves on).
void addPixelBars(TDevices &devices, int bars, int pixels, int &start) {
  for (int i = 0; i < bars; ++i) {
    auto d = std::make_unique<TDevice>();
    d->DeviceName = QStringLiteral("Bar %1").arg(i + 1);
    d->FixType = ftRibalta;
    d->StartChannel = start;
    d->ChannelCount = 3 * pixels;
    d->LedFrameStartChannel = 1;
    d->LedFrameColorMode = 2;
    d->SetLedFrameCols(pixels);
    d->SetLedFrameRows(1);
    d->WizardGroup = 0;
    start += 3 * pixels;
    devices.AddDevice(std::move(d));
  }
}

// The references of a wizard controller painting the pixel bars on a square canvas.
TWizardRefs matrixRefs(TDevices &devices, TLiveDeviceListController &live, TLedFrames &frames, int canvas) {
  TWizardRefs refs;
  refs.Devices = &devices;
  refs.LiveDeviceListController = &live;
  refs.LedFrames = &frames.Wizard();
  refs.ColorLedFrames = &frames.Wizard();
  refs.MatrixFactory = NewWizardEffectContainer;
  refs.MatrixWidth = canvas;
  refs.MatrixHeight = canvas;
  return refs;
}

struct TPixelMatrixBench {
  static constexpr int kBars = 64, kBarPixels = 32, kCanvas = 128;
  TDevices devices;
  TProcessOutput po;
  TLiveDeviceListController live;
  TLedFrames frames{kCanvas, kCanvas};
  std::unique_ptr<TWizardController> controller;

  explicit TPixelMatrixBench(int dimmers) {
    CLOCK_TIME = 40;
    ChannelCount = CHANNEL_COUNT_CONST;
    int start = 1;
    devices.BeginUpdate();
    addPixelBars(devices, kBars, kBarPixels, start);
    for (int i = 0; i < dimmers; ++i) {
      auto d = std::make_unique<TDevice>();
      d->DeviceName = QStringLiteral("Dim %1").arg(i + 1);
      d->StartChannel = start++;
      d->ChannelCount = 1;
      d->ChannelType[CHANNEL_DIMMER] = 1;
      d->ChannelAvalability[CHANNEL_DIMMER] = true;
      d->WizardGroup = 1;
      devices.AddDevice(std::move(d));
    }
    devices.EndUpdate();
    frames.SyncronizeWithDevices(devices);
    for (int i = 0; i < dimmers; ++i)
      if (TLedFrame *f = frames.GetFrame(QStringLiteral("Dim %1").arg(i + 1))) {
        f->PosX = (i * 7) % kCanvas;
        f->PosY = (i * 7) / kCanvas % kCanvas;
      }
    TWizardRefs refs = matrixRefs(devices, live, frames, kCanvas);
    refs.ProcessOutput = &po;
    controller = std::make_unique<TWizardController>(refs);
    TWizardConfigs all;
    all.Get(0).WizardParameterColor =
        QStringLiteral("List=Red|Green|Blue,Solo=1,Off=0,EffectId=0,Speed=1,UseRGB=1,UsePixels=1");
    all.Get(1).Text(wckDimmer) =
        QStringLiteral("Solo=1,Off=0,EffectId=6,MatrixSpeed=0,MatrixEffect=$wizEffectId=%1$").arg(kMovingEffect);
    controller->LoadConfigurations(all, TWizardConfig());
  }
  void Tick() {
    po.ResetChannels();
    controller->Execute(false, 255, false, false);
  }
  static constexpr int kMovingEffect = 3;
};

void BM_WizardPixelsAndMatrixTick(benchmark::State &state) {
  TPixelMatrixBench bench(static_cast<int>(state.range(0)));
  runTicks(state, bench, bench.po);
}
BENCHMARK(BM_WizardPixelsAndMatrixTick)
    ->ArgName("dimmer_frames")
    ->Arg(256)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The pan/tilt kind's matrix effect: 200 heads (pan, tilt and a dimmer, so that each has its LED
// cell) spread over a 128 x 128 canvas, placed between two named positions by the brightness of
// a moving LED effect under them.
struct TPanTiltMatrixBench {
  static constexpr int kHeads = 200, kCanvas = 128;
  TDevices devices;
  TProcessOutput po;
  TLiveDeviceListController live;
  TWizardFixturePositionsList positions;
  TLedFrames frames{kCanvas, kCanvas};
  std::unique_ptr<TWizardController> controller;

  TPanTiltMatrixBench() {
    CLOCK_TIME = 40;
    ChannelCount = CHANNEL_COUNT_CONST;
    constexpr int kLayoutHead[] = {CHANNEL_PAN, CHANNEL_PANFINE, CHANNEL_TILT, CHANNEL_TILTFINE, CHANNEL_DIMMER};
    constexpr int width = int(std::size(kLayoutHead));
    TWizardFixturePositions &down = positions.Add(QStringLiteral("Down"));
    TWizardFixturePositions &up = positions.Add(QStringLiteral("Up"));
    devices.BeginUpdate();
    for (int i = 0; i < kHeads; ++i) {
      auto d = std::make_unique<TDevice>();
      d->DeviceName = QStringLiteral("Head %1").arg(i + 1);
      d->FixType = ftMovingHead;
      d->StartChannel = i * width + 1;
      d->ChannelCount = width;
      d->WizardGroup = 0;
      for (int c = 0; c < width; ++c) {
        d->ChannelType[static_cast<size_t>(kLayoutHead[c])] = c + 1;
        d->ChannelAvalability[static_cast<size_t>(kLayoutHead[c])] = true;
      }
      down.SetPosition(d->DeviceName, 1000, 2000);
      up.SetPosition(d->DeviceName, 50000, 60000);
      devices.AddDevice(std::move(d));
    }
    devices.EndUpdate();
    frames.SyncronizeWithDevices(devices);
    for (int i = 0; i < kHeads; ++i)
      if (TLedFrame *f = frames.GetFrame(QStringLiteral("Head %1").arg(i + 1))) {
        f->PosX = (i * 13) % kCanvas;
        f->PosY = (i * 29) % kCanvas;
      }
    TWizardRefs refs;
    refs.ProcessOutput = &po;
    refs.Devices = &devices;
    refs.LiveDeviceListController = &live;
    refs.WizardFixturePositionsList = &positions;
    refs.LedFrames = &frames.Wizard();
    refs.MatrixFactory = NewWizardEffectContainer;
    refs.MatrixWidth = kCanvas;
    refs.MatrixHeight = kCanvas;
    controller = std::make_unique<TWizardController>(refs);
    TWizardConfigs all;
    all.Get(0).WizardParameterPanTilt =
        QStringLiteral("Solo=1,Off=0,EffectId=4,Smooth=0,PositionMatrix1=Down,PositionMatrix2=Up,MatrixSpeed=0,"
                       "MatrixEffect=$ptwizEffectId=3$");
    controller->LoadConfigurations(all, TWizardConfig());
  }
  void Tick() {
    po.ResetChannels();
    controller->Execute(false, 255, false, false);
  }
};

void BM_PanTiltMatrixTick(benchmark::State &state) {
  TPanTiltMatrixBench bench;
  runTicks(state, bench, bench.po);
}
BENCHMARK(BM_PanTiltMatrixTick)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A scene with the colour kind's matrix effect 4 (its own effect, a fixed red) on a 128 x 128
// canvas, loaded into 16 playbacks at once: 64 LED bars of 32 pixels in group 0, each playback a
// wizard controller of its own writing its own buffer through the real LED frames. The load
// (the effect containers made) happens on the user-interface thread inside the engine pause, as
// a playback loads; the iteration time is the tick that follows, which renders each playback's
// first frame. "extra_us" is what that tick costs beyond a tick of the same playbacks running
// (target: under 2 ms), "allocs_first_tick" the heap allocations inside it (target: 0).
struct TMatrixLoadBench {
  static constexpr int kPlaybacks = 16, kBars = 64, kBarPixels = 32, kCanvas = 128;
  TDevices devices;
  TLiveDeviceListController live;
  TLedFrames frames{kCanvas, kCanvas};
  std::vector<std::unique_ptr<TProcessOutput>> buffers;
  std::vector<std::unique_ptr<TWizardController>> playbacks;
  TWizardConfigs scene;

  TMatrixLoadBench() {
    CLOCK_TIME = 40;
    ChannelCount = CHANNEL_COUNT_CONST;
    int start = 1;
    devices.BeginUpdate();
    addPixelBars(devices, kBars, kBarPixels, start);
    devices.EndUpdate();
    frames.SyncronizeWithDevices(devices);
    for (int i = 0; i < kBars; ++i)
      if (TLedFrame *f = frames.GetFrame(QStringLiteral("Bar %1").arg(i + 1))) {
        f->PosX = (i % 4) * kBarPixels;
        f->PosY = i / 4 * (kCanvas / 16);
      }
    scene.Get(0).WizardParameterColor =
        QStringLiteral("Solo=1,Off=0,EffectId=4,UseRGB=1,MatrixEffect=$colwizEffectId=1$|$colwizEffect_color=4294901760$");
    TWizardRefs refs = matrixRefs(devices, live, frames, kCanvas);
    for (int p = 0; p < kPlaybacks; ++p) {
      buffers.push_back(std::make_unique<TProcessOutput>());
      refs.ProcessOutput = buffers.back().get();
      playbacks.push_back(std::make_unique<TWizardController>(refs));
    }
  }
  // The user-interface thread's part: every playback loads the scene.
  void Load() {
    for (auto &p : playbacks)
      p->LoadConfigurations(scene, TWizardConfig());
  }
  void Tick() {
    for (size_t p = 0; p < playbacks.size(); ++p) {
      buffers[p]->ResetChannels();
      playbacks[p]->Execute(true, 255, false, false);
    }
  }
};

void BM_MatrixSceneLoadedIn16Playbacks(benchmark::State &state) {
  using clock = std::chrono::steady_clock;
  TMatrixLoadBench bench;
  // Warm: loads and ticks enough for every container and buffer to reach its size.
  for (int i = 0; i < 3; ++i) {
    bench.Load();
    for (int t = 0; t < 5; ++t)
      bench.Tick();
  }
  uint64_t firstAllocs = 0;
  double firstNs = 0, steadyNs = 0;
  int64_t loads = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bench.Load();
    state.ResumeTiming();
    const uint64_t before = gAllocations.load();
    const auto t0 = clock::now();
    bench.Tick();
    const auto t1 = clock::now();
    firstAllocs += gAllocations.load() - before;
    state.PauseTiming();
    const auto t2 = clock::now();
    bench.Tick();
    const auto t3 = clock::now();
    state.ResumeTiming();
    firstNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    steadyNs += std::chrono::duration<double, std::nano>(t3 - t2).count();
    ++loads;
  }
  const double n = static_cast<double>(std::max<int64_t>(loads, 1));
  state.counters["first_tick_us"] = firstNs / n / 1e3;
  state.counters["running_tick_us"] = steadyNs / n / 1e3;
  state.counters["extra_us"] = (firstNs - steadyNs) / n / 1e3;
  state.counters["allocs_first_tick"] = static_cast<double>(firstAllocs) / n;
  int red = 0;
  for (const auto &b : bench.buffers)
    red += b->channels[1] == 255 && b->channels[2] == 0;
  state.counters["red_playbacks"] = red;
  if (red != TMatrixLoadBench::kPlaybacks)
    state.SkipWithError("the playbacks do not send the effect's red");
}
BENCHMARK(BM_MatrixSceneLoadedIn16Playbacks)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
