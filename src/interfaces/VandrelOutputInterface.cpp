/*
 * Shows one output universe and lets the operator set manual levels with the mouse. Painting reads
 * a published copy of the last cycle, while mouse edits go into a queue that the output tick
 * empties, so an edit becomes visible only after a later cycle has been published. Channel numbers
 * are absolute and start at 1; they index the level arrays directly. Label texts are cached per
 * column position and laid out again when the text or the font changes.
 */
#include "interfaces/VandrelOutputInterface.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTransform>

#include "model/classProcessOutput.h"
#include "model/ManualLevelQueue.h"
#include "model/classProcessOutputExt.h"
#include "model/DMXPublic.h"
#include "model/PublishedOutput.h"
#include "model/classDevices.h"
#include "ui/ScreenDPI.h"
#include "ui/UIGlobalColors.h"

namespace {
constexpr int OUTPUT_UNIVERSE_COUNT = CHANNEL_COUNT_CONST / TVandrelBarGraph::CHANNELS_PER_UNIVERSE;

int ClampByte(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
}  // namespace

// Null pointers are tolerated: without the manual buffer or the published output only the
// background is painted, and without the device list the labels and fixture names are left out.
TVandrelOutputInterface::TVandrelOutputInterface(QWidget *Aowner, TProcessOutput *ProcessOutputEditDMXScene,
                                                 TPublishedOutput *Output, const TDevices *Devices)
    : TVandrelBarGraph(Aowner, REPAINT_INTERVAL_MS), FProcessOutputEditDMXManualValues(ProcessOutputEditDMXScene),
      FOutput(Output), FDevices(Devices) {
  FQBar1Color = ResolveColor(FBar1Color);
  // Hovering moves the highlight, not only dragging.
  setMouseTracking(true);
}

// Absolute, unlike the input graph: universe 1 at position 0 starts at channel 513 and ends at
// 1024.
int TVandrelOutputInterface::FirstChannel() const {
  return FUniverse * CHANNELS_PER_UNIVERSE + FChPosition + 1;
}

int TVandrelOutputInterface::UniverseLastChannel() const { return (FUniverse + 1) * CHANNELS_PER_UNIVERSE; }

int TVandrelOutputInterface::UniverseCount() const { return OUTPUT_UNIVERSE_COUNT; }

void TVandrelOutputInterface::SetBar1Color(TColor value) {
  FBar1Color = value;
  FQBar1Color = ResolveColor(value);
}

// With a bar area of 100 pixels, y = 50 gives 255 - 127 = 128. Just below the bars, y = 108 gives
// -20, which is still 0; y = 109 gives -22, which releases the channel. A y above the control
// gives 255.
int TVandrelOutputInterface::DragValue(int y, int barAreaHeight) {
  if (barAreaHeight <= 0)
    return -1;
  const int v = 255 - y * 255 / barAreaHeight;
  if (v < -RELEASE_MARGIN)
    return -1;
  if (v < 0)
    return 0;
  return v > 255 ? 255 : v;
}

// Without the reset, ChannelLabel would find its text unchanged and keep the layout made for the
// old font.
void TVandrelOutputInterface::changeEvent(QEvent *event) {
  if (event->type() == QEvent::FontChange)
    for (QString &s : FLabelSources) s.clear();  // lay the channel texts out again
  TVandrelBarGraph::changeEvent(event);
}

// Returns null when there is nothing to draw. The pointer refers to a cache entry, which a later
// call for the same position in another universe may overwrite.
const QStaticText *TVandrelOutputInterface::ChannelLabel(int c) {
  if (!FDevices)
    return nullptr;
  // A copy of the stored text shares its data: no allocation unless the text changed.
  const QString text = FDevices->GetChannelDescription(static_cast<uint16_t>(c));
  if (text.isEmpty())
    return nullptr;
  // Universes share the 512 entries: channels 1 and 513 both use entry 0, and the text comparison
  // below detects the switch.
  const size_t i = static_cast<size_t>((c - 1) % CHANNELS_PER_UNIVERSE);
  if (FLabelSources[i].isEmpty() || text != FLabelSources[i]) {
    FLabelSources[i] = text;
    FLabelTexts[i].setTextFormat(Qt::PlainText);
    FLabelTexts[i].setText(text.left(3));
    FLabelTexts[i].prepare(QTransform(), font());
  }
  return &FLabelTexts[i];
}

void TVandrelOutputInterface::PaintGraph(QPainter &p) {
  if (!FProcessOutputEditDMXManualValues || !FOutput)
    return;
  // Both columns from the last cycle's copy: the pads write the hand-set levels in the tick, and the
  // levels a drag sets reach the buffer through the tick's queue.
  const TOutputRead cycle(*FOutput);
  const TDMXArray &manual = cycle->Manual;
  const TDMXArrayExt &output = cycle->Output.channels;
  const int h = height();
  const int cw = ColumnWidth();
  const int full = ScaleToScreen(COLUMN_WIDTH - 1);
  const int half = ScaleToScreen(COLUMN_WIDTH / 2);
  const int bh = BarAreaHeight();
  const int stripTop = h - ScaleToScreen(31);
  const int stripHeight = ScaleToScreen(18);
  const int labelWidth = ScaleToScreen(20);
  const int labelTop1 = ScaleToScreen(2);
  const int labelTop2 = h - ScaleToScreen(45);
  const int c0 = FirstChannel();
  const int c1 = LastChannel();

  for (int c = c0; c <= c1; ++c) {
    const int x = (c - c0) * cw;
    const int m = manual[static_cast<size_t>(c)];
    const int o = LoadChannelValue(output[static_cast<size_t>(c)]);
    // A released manual value (-1) draws as an empty grey column.
    const QColor &above = m < 0 ? VandrelColors::Grey : FQBar1Color;
    // Clamping makes a released channel (-1) end exactly at the bottom of the bar area; unclamped,
    // its top would fall below it.
    const int ym = BarTop(ClampByte(m), bh);
    const bool highlighted = c == wSelected;
    // Equal levels share one full-width bar. Otherwise the left half shows the manual level and
    // the right half the output: manual 255 and output 0 give a full left half and an empty right
    // half.
    if (m == o) {
      p.fillRect(x, 0, full, ym, above);
      p.fillRect(x, ym, full, bh - ym, highlighted ? VandrelColors::Blue : VandrelColors::Navy);
    } else {
      const int yo = BarTop(ClampByte(o), bh);
      p.fillRect(x, 0, half, ym, above);
      p.fillRect(x + half, 0, full - half, yo, above);
      p.fillRect(x, ym, half, bh - ym, highlighted ? VandrelColors::Navy : VandrelColors::Blue);
      p.fillRect(x + half, yo, full - half, bh - yo, VandrelColors::Red);
    }
    p.fillRect(x, stripTop, full, stripHeight, FQBar1Color);
    if (const QStaticText *label = ChannelLabel(c)) {
      DrawCentred(p, *label, x, labelWidth, labelTop1);
      DrawCentred(p, *label, x, labelWidth, labelTop2);
    }
  }

  const bool asPercent = wpShowDMXasPercent;
  const int numberTop = h - ScaleToScreen(32);
  const int valueTop = h - ScaleToScreen(23);
  // Texts are drawn after all column fills, so that the next column's strip cannot cover a text
  // that overhangs its cell.
  for (int c = c0; c <= c1; ++c) {
    const int x = (c - c0) * cw;
    // Back to a number within the universe: 513 becomes 1, while 512 and 1024 leave 0 and are
    // shown as 512.
    const int n = c % CHANNELS_PER_UNIVERSE;
    DrawCentred(p, ChannelNumberText(n == 0 ? CHANNELS_PER_UNIVERSE : n), x, cw, numberTop);
    DrawCentred(p, OutputValueText(LoadChannelValue(output[static_cast<size_t>(c)]), asPercent), x, cw, valueTop);
  }

  if (!FDevices)
    return;
  const int nameTop = h - ScaleToScreen(12);
  const int nameHeight = ScaleToScreen(12);
  const int nameIndent = ScaleToScreen(2);
  for (const TRecDevice &d : FDevices->FastDeviceArray()) {
    const bool startShown = d.ChStart >= c0 && d.ChStart <= c1;
    const bool endShown = d.ChEnd >= c0 && d.ChEnd <= c1;
    if (!startShown && !endShown)
      continue;
    // From channel 1 with 24-pixel columns, a fixture on channels 5..8 runs from x = 96 to 191,
    // and its 95-pixel width leaves a gap before the next one. A start left of the view gives a
    // negative x1, which the painter clips.
    const int x1 = (d.ChStart - c0) * cw;
    const int x2 = (d.ChEnd - c0 + 1) * cw - 1;
    p.fillRect(x1, nameTop, x2 - x1, nameHeight, FQBar1Color);
    p.drawText(QRect(x1 + nameIndent, nameTop, x2 - x1 - nameIndent, nameHeight),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, d.DisplayName);
  }
}

void TVandrelOutputInterface::mousePressEvent(QMouseEvent *event) {
  MouseAt(event->position().toPoint(), event->buttons(), event->modifiers());
}

void TVandrelOutputInterface::mouseMoveEvent(QMouseEvent *event) {
  MouseAt(event->position().toPoint(), event->buttons(), event->modifiers());
}

void TVandrelOutputInterface::MouseAt(QPoint pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  const int first = FUniverse * CHANNELS_PER_UNIVERSE + 1;
  const int last = first + CHANNELS_PER_UNIVERSE - 1;
  // At position 10 in universe 0, x = 50 with 24-pixel columns gives 2 + 10 + 1 = 13.
  int c = pos.x() / ColumnWidth() + FChPosition + first;
  if (c < first || c > last)
    return;
  // Stored before Shift replaces c, so the highlight follows the mouse even while another channel
  // is edited.
  wSelected = c;
  // Shift keeps editing the channel where the drag began; a remembered channel of another
  // universe (the universe changed meanwhile) is not edited unseen: the drag starts here.
  if ((modifiers & Qt::ShiftModifier) && wChannelShift >= first && wChannelShift <= last)
    c = wChannelShift;
  else
    wChannelShift = c;
  // Hovering requests no repaint; the new highlight appears with the next timer tick.
  if (!(buttons & Qt::LeftButton))
    return;
  const int bh = BarAreaHeight();
  // The height test matters because DragValue answers -1 for an empty bar area, which would
  // release the channel.
  if (!(modifiers & Qt::ControlModifier) && FProcessOutputEditDMXManualValues && bh > 0)
    WriteManualLevel(FProcessOutputEditDMXManualValues, c, DragValue(pos.y(), bh));
  update();
}
