#pragma once
// TVandrelOutputInterface: one output universe as bars, the operator's manual value of each
// channel next to the final output value, with the fixtures' channel texts and names below.
// Dragging with the left button sets manual values: the height under the mouse gives the value,
// dragging well below the bars releases the channel, Shift keeps editing the channel where the
// drag began, Ctrl only moves the highlight.
//
// Threads: user-interface thread. The output cycle writes the final buffer and reads the manual
// buffer on its own thread; this control reads and writes single channel values without a lock,
// so a repaint may mix values of two cycles and never holds the output up.

#include "interfaces/VandrelBarGraph.h"

#include <QString>

class TProcessOutput;
class TPublishedOutput;
class TDevices;

class TVandrelOutputInterface : public TVandrelBarGraph {
  Q_OBJECT
public:
  static constexpr int REPAINT_INTERVAL_MS = 200;
  // Values a drag gives below the bars before the channel is released.
  static constexpr int RELEASE_MARGIN = 20;

  // Universe 0, position 0; the manual buffer, the published output (the output's levels as the
  // cycle hands them to the windows) and the device list are not owned.
  TVandrelOutputInterface(QWidget *Aowner, TProcessOutput *ProcessOutputEditDMXScene, TPublishedOutput *Output,
                          const TDevices *Devices);

  int FirstChannel() const override;
  int UniverseLastChannel() const override;
  int UniverseCount() const override;

  TColor Bar1Color() const { return FBar1Color; }
  void SetBar1Color(TColor value);
  // Kept for the window's colour scheme; the bars are drawn with Bar1Color.
  TColor Bar2Color() const { return FBar2Color; }
  void SetBar2Color(TColor value) { FBar2Color = value; }

  // The manual value a drag at height y of the control gives: 0..255 over the bar area,
  // -1 (released) more than RELEASE_MARGIN value steps below it (and for an empty bar area).
  static int DragValue(int y, int barAreaHeight);

  // The highlighted channel (under the mouse) and the channel a Shift drag keeps editing.
  int Selected() const { return wSelected; }
  int ChannelShift() const { return wChannelShift; }

protected:
  void PaintGraph(QPainter &painter) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void changeEvent(QEvent *event) override;

private:
  void MouseAt(QPoint pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
  // The first three characters of channel c's text, laid out; recomputed only when the text
  // changes (a patch change), so painting does not build strings.
  const QStaticText *ChannelLabel(int c);

  TProcessOutput *FProcessOutputEditDMXManualValues;
  TPublishedOutput *FOutput;
  int wChannelShift = 0;
  int wSelected = 0;
  TColor FBar2Color = RGBColor(48, 48, 48);
  TColor FBar1Color = RGBColor(48, 48, 48);
  QColor FQBar1Color;
  const TDevices *FDevices;

  std::array<QString, CHANNELS_PER_UNIVERSE> FLabelSources;
  std::array<QStaticText, CHANNELS_PER_UNIVERSE> FLabelTexts;
};
