/*
 * Draws the received levels of one input universe as bars with channel numbers and values. The
 * base class's timer drives PaintGraph, which reads the shared input buffer directly, so new data
 * needs no notification.
 */
#include "interfaces/VandrelInputInterface.h"

#include <QPainter>

#include "interfaces/ArtNetInput.h"
#include "ui/ScreenDPI.h"
#include "ui/UIGlobalColors.h"

TVandrelInputInterface::TVandrelInputInterface(QWidget *Aowner)
    : TVandrelBarGraph(Aowner, REPAINT_INTERVAL_MS) {
  FQBarColor = ResolveColor(FBarColor);
}

int TVandrelInputInterface::FirstChannel() const { return FChPosition + 1; }

int TVandrelInputInterface::UniverseLastChannel() const { return CHANNELS_PER_UNIVERSE; }

int TVandrelInputInterface::UniverseCount() const { return INPUT_SLOT_COUNT; }

void TVandrelInputInterface::SetBarColor(TColor value) {
  FBarColor = value;
  FQBarColor = ResolveColor(value);
}

void TVandrelInputInterface::PaintGraph(QPainter &p) {
  const int h = height();
  const int cw = ColumnWidth();
  const int full = ScaleToScreen(COLUMN_WIDTH - 1);
  const int bh = BarAreaHeight();
  const int stripTop = h - ScaleToScreen(31);
  const int stripHeight = ScaleToScreen(18);
  const int numberTop = h - ScaleToScreen(32);
  const int valueTop = h - ScaleToScreen(23);
  const int c0 = FirstChannel();
  const int c1 = LastChannel();
  // Channels count from 1, so universe 0 uses entries 1..512 and universe 1 starts at 512 + 1 =
  // 513.
  const size_t base = static_cast<size_t>(FUniverse * CHANNELS_PER_UNIVERSE);
  for (int i = c0; i <= c1; ++i) {
    const int x = (i - c0) * cw;
    // Read once per column, so that the bar and the number below it agree even if a listener
    // thread writes meanwhile.
    const int v = wpInputDMX[base + static_cast<size_t>(i)].load(std::memory_order_relaxed);
    // The bar's top edge: with bh = 100, value 255 gives 0, value 128 gives 49 and value 0 gives
    // 100, an empty bar.
    const int y = BarTop(v, bh);
    p.fillRect(x, 0, full, y, FQBarColor);
    p.fillRect(x, y, full, bh - y, VandrelColors::Blue);
    p.fillRect(x, stripTop, full, stripHeight, FQBarColor);
    DrawCentred(p, ChannelNumberText(i), x, cw, numberTop);
    DrawCentred(p, PlainValueText(v), x, cw, valueTop);
  }
}
