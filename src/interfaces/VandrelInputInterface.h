#pragma once
// TVandrelInputInterface: the values received on one DMX input universe (Art-Net input slot
// 0..15) as bars, read only. It reads the input buffer that the listener threads fill, byte by
// byte and without a lock.

#include "interfaces/VandrelBarGraph.h"

class TVandrelInputInterface : public TVandrelBarGraph {
  Q_OBJECT
public:
  static constexpr int REPAINT_INTERVAL_MS = 400;

  explicit TVandrelInputInterface(QWidget *Aowner = nullptr);

  // Channels within the input universe: 1..512.
  int FirstChannel() const override;
  int UniverseLastChannel() const override;
  int UniverseCount() const override;

  TColor BarColor() const { return FBarColor; }
  void SetBarColor(TColor value);

protected:
  void PaintGraph(QPainter &painter) override;

private:
  TColor FBarColor = RGBColor(48, 48, 48);
  QColor FQBarColor;
};
