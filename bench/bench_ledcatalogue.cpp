// One effect step of the radar, plasma, scroll, scrolling text, shapes, starfield, VU meter,
// waterfall, crossfader and chessboard on a 128 x 128 canvas with their heaviest parameters: an
// effect slot at speed 0 draws one frame per output cycle. Four slots and three mixers share the
// 25 ms cycle with the other sources: a frame should stay under 2 ms, the dynamic plasma (nine
// sines per pixel) under 4 ms. "allocs_per_cycle" counts heap allocations in the timed cycles
// (text and anti-aliased figures drawn through the platform's painter allocate inside it;
// text storage, from the platform's own allocator, is not counted).
#include <benchmark/benchmark.h>

#include "ledfx/effects/SuperFastEffectScrollingText.h"
#include "ledfx/effects/SuperFastEffectText.h"
#include "ledfx/engine/SuperFastColorChanger.h"
#include "ledfx/engine/SuperFastEffectContainer.h"

#include "EffectSlotBench.h"

#include <QGuiApplication>
#include <iterator>

namespace {

struct TCase {
  const char *label;
  int32_t id;
  const char *items;
  bool clockTicks = false; // every step shows another second: the text is drawn anew each step
};

// A clock whose every reading is one second later.
QDateTime TickingClock() {
  static int64_t seconds = 0;
  return QDateTime(QDate(2026, 3, 5), QTime(9, 7, 3)).addSecs(++seconds);
}

const TCase kCases[] = {
    {"radar left-right, width 180", 2, "\"Line width=180\",\"Step=10\""},
    {"radar moving centre, width 180", 2, "\"Style=4\",\"Line width=180\",\"Step=10\""},
    {"plasma static", 3, "\"Size=5\""},
    {"plasma dynamic", 3, "\"Size=5\",\"Dinamic=true\""},
    {"plasma custom colour", 3, "\"Plasma color=10\""},
    {"scroll circle", 6, "\"Style=6\",\"Size=5\""},
    {"scroll hyperbola", 6, "\"Style=7\",\"Size=5\""},
    {"text, date and time, 300 %, 90 degrees", 7,
     "\"Text=Today !DD/!MM/!YYYY !hh:!mm:!ss\",\"Test date time=true\",\"Scale X=300\",\"Scale Y=300\","
     "\"Text rotation=1\",\"Size=50\",\"Sine=10\",\"Direction=0\""},
    {"text, date and time, 300 %, 90 degrees, drawn anew", 7,
     "\"Text=Today !DD/!MM/!YYYY !hh:!mm:!ss\",\"Test date time=true\",\"Scale X=300\",\"Scale Y=300\","
     "\"Text rotation=1\",\"Size=50\",\"Sine=10\",\"Direction=0\"",
     true},
    {"text, date and time, 100 %, drawn anew", 7,
     "\"Text=Today !DD/!MM/!YYYY !hh:!mm:!ss\",\"Test date time=true\",\"Size=16\"", true},
    {"text still, 300 %", 7, "\"Scale X=300\",\"Scale Y=300\",\"Size=50\",\"Static=true\""},
    {"shapes 100 filled circles", 8, "\"Style=3\",\"Count=100\",\"Size=10\",\"Step=2\""},
    {"shapes 100 filled circles, radius to 160", 8, "\"Style=3\",\"Count=100\",\"Size=20\",\"Step=4\""},
    {"shapes 100 filled stars", 8, "\"Style=7\",\"Count=100\",\"Size=10\",\"Step=2\""},
    {"shapes 100 filled hearts", 8, "\"Style=9\",\"Count=100\",\"Size=10\",\"Step=2\""},
    {"shapes 100 letters", 8, "\"Style=8\",\"Count=100\",\"Only chars=true\",\"Size=20\""},
    {"starwars 300", 9, "\"Count=300\""},
    {"VU bar width 1", 10, "\"Bar width=1\",\"Hold time=60\""},
    {"waterfall 100 x 15", 11, "\"Count=100\",\"Size=15\",\"Step=1\""},
    {"crossfader bar width 1", 12, "\"Bar width=1\",\"Step=3\",\"Random=true\""},
    {"chessboard size 1", 13, "\"Size=1\",\"Change time=2\""},
};

void BM_CatalogueEffectStep(benchmark::State &state) {
  const TCase &c = kCases[state.range(0)];
  TSuperFastEffectScrollingText::CurrentDateTime = c.clockTicks ? &TickingClock : &QDateTime::currentDateTime;
  TSuperFastColorChanger global;
  TSuperFastEffectContainer slot(128, 128, &global);
  slot.SetParametersAsString(QString(), QStringLiteral("\"EffectId=%1\",").arg(c.id) + QString::fromLatin1(c.items));
  slot.SetMasterSpeed(0);
  RunEffectSlotCycles(state, slot, global, 30);
  state.SetLabel(c.label);
}

BENCHMARK(BM_CatalogueEffectStep)->DenseRange(0, int(std::size(kCases)) - 1)->Unit(benchmark::kMicrosecond);

// The scaling of a text bitmap alone: a 1000 x 80 text (a date and time at 50 points) to 300 %,
// upright, and then turned by 90 degrees.
void BM_TextResample(benchmark::State &state) {
  TSuperFastImage text(1000, 80), scaled, turned;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 1000; ++x)
      text.ScanLine(y)[x] = (x / 7 + y / 9) % 3 == 0 ? 0xFFFFFFFFu : 0u;
  for (auto _ : state) {
    ResampleLinear(text, scaled, 3000, 240);
    if (state.range(0) != 0)
      RotateQuarterTurns(scaled, turned, int32_t(state.range(0)));
    benchmark::DoNotOptimize(turned.Bits());
  }
}
BENCHMARK(BM_TextResample)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

// The text effects draw with the screen's fonts: they need a graphical application (offscreen).
int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
