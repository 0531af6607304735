// The LED layout editor: painting a full 128 x 128 canvas with many frames and a large direct
// pixel map, painting what a view shows of the largest canvas, and one frame drag step followed
// by the test pattern mapped through the frames.
#include "FilledOutputExt.h"
#include "OffscreenBenchmarkMain.h"
#include "model/classProcessOutputExt.h"
#include "ledfx/engine/LedEditPattern.h"
#include "model/XYChannelList.h"
#include "ledfx/engine/classLedFrame.h"
#include "ledfx/panel/classLedEdit.h"
#include "model/ChannelFadePriority.h"
#include "model/classDevice.h"

#include <QApplication>
#include <QMouseEvent>

#include <memory>
#include <vector>

namespace {

constexpr int LAYOUT_BENCH_SIDE = 128;

struct LayoutEditorRig {
  std::vector<std::unique_ptr<TDevice>> devices;
  TLedFrames frames{LAYOUT_BENCH_SIDE, LAYOUT_BENCH_SIDE};
  TLedEditPattern pattern{LAYOUT_BENCH_SIDE, LAYOUT_BENCH_SIDE};
  TLedEdit edit{nullptr, LAYOUT_BENCH_SIDE, LAYOUT_BENCH_SIDE};
  std::unique_ptr<TProcessOutputExt> ext = FilledOutputExt();
  TChannelFadePriority priority;

  LayoutEditorRig() {
    // A grid of 100 panels of 8 by 8, then one direct-mapped fixture of 4,096 pixels.
    for (int i = 0; i <= 100; ++i) {
      auto d = std::make_unique<TDevice>();
      d->DeviceName = QStringLiteral("P%1").arg(i);
      d->FixType = ftLEDPanel;
      auto f = std::make_unique<TLedFrame>(d.get(), LAYOUT_BENCH_SIDE, LAYOUT_BENCH_SIDE);
      f->LedFrameName = d->DeviceName;
      f->Cols = f->Rows = 8;
      f->PosX = (i % 10) * 12;
      f->PosY = (i / 10) * 12;
      f->StartChannel = 1 + i * 192;
      f->ColorMode = 2;
      if (i == 100) {
        f->FillMode = 5;
        for (int p = 0; p < 4096; ++p)
          d->LedFrameXYChannelList->AddXYChannel(static_cast<uint16_t>(p % 64), static_cast<uint16_t>(64 + p / 64),
                                                 20000 + p * 3);
      }
      devices.push_back(std::move(d));
      frames.LedFrames.push_back(std::move(f));
    }
    edit.LedFrames = &frames;
    edit.SetPattern(&pattern);
    edit.SetZoom(8);
    pattern.DrawRGBPattern(true, true, true, true, true);
  }
};

LayoutEditorRig *layoutRig = nullptr;

void BM_LayoutEditorPaint(benchmark::State &state) {
  QImage img;
  for (auto _ : state) {
    layoutRig->edit.PaintBuffer(img);
    benchmark::DoNotOptimize(img.constBits());
  }
}
BENCHMARK(BM_LayoutEditorPaint)->Unit(benchmark::kMillisecond);

// What the Matrix tab paints of the largest area (1500 x 1500) at zoom 8 with the pattern on: a
// view of 1,200 x 800 pixels in the middle of the canvas, which is 12,000 pixels a side.
void BM_LayoutEditorPaintVisiblePart(benchmark::State &state) {
  constexpr int side = 1500;
  TLedFrames frames(side, side);
  TLedEditPattern pattern(side, side);
  TLedEdit edit(nullptr, side, side);
  edit.LedFrames = &frames;
  edit.SetPattern(&pattern);
  edit.SetZoom(8);
  pattern.DrawRGBPattern(true, true, true, true, true);
  const QRect view(6000, 6000, 1200, 800);
  QImage img;
  for (auto _ : state) {
    edit.PaintBuffer(img, view);
    benchmark::DoNotOptimize(img.constBits());
  }
}
BENCHMARK(BM_LayoutEditorPaintVisiblePart)->Unit(benchmark::kMillisecond);

void BM_LayoutEditorDragStep(benchmark::State &state) {
  TLedEdit &edit = layoutRig->edit;
  const QPoint grab(2, 2);
  QMouseEvent press(QEvent::MouseButtonPress, grab, grab, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
  QApplication::sendEvent(&edit, &press);
  int step = 0;
  for (auto _ : state) {
    const QPoint to(((step++ % 2) ? 0 : 1) * edit.Zoom() + 2, 2);
    QMouseEvent move(QEvent::MouseMove, to, to, Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(&edit, &move);
    layoutRig->pattern.Process(layoutRig->frames, *layoutRig->ext, &layoutRig->priority);
  }
}
BENCHMARK(BM_LayoutEditorDragStep)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
  return RunOffscreenBenchmarks(
      argc, argv, [] { layoutRig = new LayoutEditorRig; },
      [] {
        delete layoutRig;
        layoutRig = nullptr;
      });
}
