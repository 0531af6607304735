#pragma once
// TVandrelBarGraph: what the two DMX bar-graph controls share. One universe of 512 channels is
// drawn as a row of vertical bars, one 24-pixel column per channel, with a 32-pixel label area
// at the bottom; the control repaints itself on a timer so that it follows the output cycle and
// the Art-Net input without being told.
//
// Painting allocates nothing: the channel numbers and value texts are laid out once per font
// (QStaticText), and a repaint walks only the visible columns. A timer tick asks for a repaint
// only while the previous one has been painted, and only while the control is visible.

#include <QColor>
#include <QStaticText>
#include <QPoint>
#include <QWidget>
#include <array>
#include <atomic>
#include <cstdint>

#include "platform/WinColor.h"

class QTimer;

class TVandrelBarGraph : public QWidget {
  Q_OBJECT
public:
  // Sizes at 96 dots per inch; each is scaled to the screen where it is used.
  static constexpr int COLUMN_WIDTH = 24;
  static constexpr int LABEL_HEIGHT = 32;
  static constexpr int CHANNELS_PER_UNIVERSE = 512;

  // First shown channel within the universe minus 1, limited to 0..511; setting it repaints.
  int ChPosition() const { return FChPosition; }
  void SetChPosition(int value);
  // The shown universe, limited to the control's universes; no repaint of its own (the timer
  // follows).
  int Universe() const { return FUniverse; }
  void SetUniverse(int value);
  virtual int UniverseCount() const = 0;
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  TColor TextColor() const { return FTextColor; }
  void SetTextColor(TColor value);

  // The shown range as absolute channel numbers of the control's address space: the first
  // and the last channel drawn (at most width div 24 + 2 columns, never past the universe).
  virtual int FirstChannel() const = 0;
  int LastChannel() const;
  // The last channel of the shown universe.
  virtual int UniverseLastChannel() const = 0;
  // Left edge of the column that shows channel c.
  int ColumnLeft(int c) const { return (c - FirstChannel()) * ColumnWidth(); }

  int ColumnWidth() const;
  int LabelHeight() const;
  // Height of the bar area: the control's height without the label area.
  int BarAreaHeight() const { return height() - LabelHeight(); }
  // Top of the bar of value 0..255 in a bar area of the given height (truncated).
  static int BarTop(int value, int barAreaHeight) { return (255 - value) * barAreaHeight / 255; }

  QTimer *timer;
  bool wCanRepaint = true;

protected:
  TVandrelBarGraph(QWidget *parent, int repaintIntervalMs);

  void paintEvent(QPaintEvent *event) final;
  void changeEvent(QEvent *event) override;
  virtual void PaintGraph(QPainter &painter) = 0;

  // Label texts laid out for the control's font.
  const QStaticText &ChannelNumberText(int channelInUniverse) const;  // 1..512
  const QStaticText &PlainValueText(int value) const;                // 0..255
  // The value as the output shows it: "Off" below 0, else the percentage or the plain number.
  const QStaticText &OutputValueText(int value, bool asPercent) const;
  // Draws the text with its top at y, centred in a cell of the given width starting at x.
  static void DrawCentred(QPainter &painter, const QStaticText &text, int x, int width, int y);

  int FChPosition = 0;
  int FUniverse = 0;
  TColor FColor = clBlack;
  TColor FTextColor = clSilver;
  QColor FQColor;
  QColor FQTextColor;

private:
  void TimerRepaint();
  void PrepareTexts();

  std::array<QStaticText, CHANNELS_PER_UNIVERSE + 1> FChannelTexts;  // [0] unused
  std::array<QStaticText, 256> FPlainTexts;
  std::array<QStaticText, 256> FPercentTexts;
  QStaticText FOffText;
};

// The output buffers are shared with the output thread: a value is read whole, once, without a
// lock (a repaint may mix two cycles; the output never waits for the user interface). Levels the
// graphs set go to the tick through the manual level queue (model/ManualLevelQueue.h).
inline int32_t LoadChannelValue(const int32_t &value) {
  return std::atomic_ref<int32_t>(const_cast<int32_t &>(value)).load(std::memory_order_relaxed);
}

// The colours the graphs draw their bars in (the platform's standard colours of those names).
namespace VandrelColors {
inline const QColor Grey{128, 128, 128};
inline const QColor Blue{0, 0, 255};
inline const QColor Navy{0, 0, 128};
inline const QColor Red{255, 0, 0};
}  // namespace VandrelColors
