/*
 * Runs the timed repainting, scaling and text cache behind the bar graphs. The timer requests a
 * paint, paintEvent fills the background and hands over to the subclass's PaintGraph, which draws
 * from texts prepared beforehand. A font change rebuilds those texts. The flag wCanRepaint links
 * timer and painting, so requests do not pile up.
 */
#include "interfaces/VandrelBarGraph.h"

#include <QEvent>
#include <QPainter>
#include <QTimer>
#include <QTransform>

#include "model/DMXPublic.h"
#include "ui/ScreenDPI.h"
#include "ui/UIGlobalColors.h"

TVandrelBarGraph::TVandrelBarGraph(QWidget *parent, int repaintIntervalMs) : QWidget(parent) {
  QFont f(QStringLiteral("Tahoma"));
  f.setPointSize(7);
  setFont(f);
  // Every pixel is painted each time: Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  FQColor = ResolveColor(FColor);
  FQTextColor = ResolveColor(FTextColor);
  PrepareTexts();
  timer = new QTimer(this);
  timer->setInterval(repaintIntervalMs);
  connect(timer, &QTimer::timeout, this, &TVandrelBarGraph::TimerRepaint);
  timer->start();
}

void TVandrelBarGraph::SetChPosition(int value) {
  FChPosition = value < 0 ? 0 : (value >= CHANNELS_PER_UNIVERSE ? CHANNELS_PER_UNIVERSE - 1 : value);
  update();
}

// UniverseCount() is virtual and comes from the subclass, so this must not be called from the base
// constructor.
void TVandrelBarGraph::SetUniverse(int value) {
  const int count = UniverseCount();
  FUniverse = value < 0 ? 0 : (value >= count ? count - 1 : value);
}

void TVandrelBarGraph::SetColor(TColor value) {
  FColor = value;
  FQColor = ResolveColor(value);
}

void TVandrelBarGraph::SetTextColor(TColor value) {
  FTextColor = value;
  FQTextColor = ResolveColor(value);
}

int TVandrelBarGraph::ColumnWidth() const { return ScaleToScreen(COLUMN_WIDTH); }

int TVandrelBarGraph::LabelHeight() const { return ScaleToScreen(LABEL_HEIGHT); }

// The extra column covers a partly visible one at the right edge. At 96 dpi, a width of 250 from
// channel 1 gives 1 + 10 + 1 = 12, and a start at channel 505 stops at 512.
int TVandrelBarGraph::LastChannel() const {
  const int last = FirstChannel() + width() / ColumnWidth() + 1;
  const int end = UniverseLastChannel();
  return last < end ? last : end;
}

void TVandrelBarGraph::TimerRepaint() {
  // One repaint request at a time: a new one only once the previous one has been painted.
  if (!wCanRepaint || !isVisible())
    return;
  // Cleared only after the visibility test: a hidden control gets no paintEvent to set it again.
  wCanRepaint = false;
  update();
}

void TVandrelBarGraph::paintEvent(QPaintEvent *) {
  wCanRepaint = true;
  QPainter painter(this);
  // Needed because Qt does not clear the background; it also shows in the gap between columns.
  painter.fillRect(rect(), FQColor);
  painter.setPen(FQTextColor);
  PaintGraph(painter);
}

void TVandrelBarGraph::changeEvent(QEvent *event) {
  if (event->type() == QEvent::FontChange)
    PrepareTexts();
  QWidget::changeEvent(event);
}

// Must run again whenever the font changes, since prepare() fixes the layout for one font. Array
// indexes equal channel numbers and values, so lookups need no offset.
void TVandrelBarGraph::PrepareTexts() {
  const QFont &f = font();
  auto prepare = [&f](QStaticText &text, const QString &s) {
    text.setTextFormat(Qt::PlainText);
    text.setText(s);
    text.prepare(QTransform(), f);
  };
  for (int i = 1; i <= CHANNELS_PER_UNIVERSE; ++i)
    prepare(FChannelTexts[static_cast<size_t>(i)], QString::number(i));
  for (int v = 0; v <= 255; ++v) {
    prepare(FPlainTexts[static_cast<size_t>(v)], fShowDMXValue(v, false));
    prepare(FPercentTexts[static_cast<size_t>(v)], fShowDMXValue(v, true));
  }
  prepare(FOffText, fShowDMXValue(-1, false));
}

const QStaticText &TVandrelBarGraph::ChannelNumberText(int channelInUniverse) const {
  // Entry 0 is never given a text, so a channel outside 1..512 draws nothing.
  if (channelInUniverse < 1 || channelInUniverse > CHANNELS_PER_UNIVERSE)
    return FChannelTexts[0];
  return FChannelTexts[static_cast<size_t>(channelInUniverse)];
}

const QStaticText &TVandrelBarGraph::PlainValueText(int value) const {
  return FPlainTexts[static_cast<size_t>(value < 0 ? 0 : (value > 255 ? 255 : value))];
}

const QStaticText &TVandrelBarGraph::OutputValueText(int value, bool asPercent) const {
  if (value < 0)
    return FOffText;
  const size_t v = static_cast<size_t>(value > 255 ? 255 : value);
  return asPercent ? FPercentTexts[v] : FPlainTexts[v];
}

// A 10-pixel text in a 24-pixel cell starts at x + 7. A text wider than the cell overhangs it on
// both sides.
void TVandrelBarGraph::DrawCentred(QPainter &painter, const QStaticText &text, int x, int width, int y) {
  const int w = static_cast<int>(text.size().width());
  painter.drawStaticText(x + (width - w) / 2, y, text);
}
