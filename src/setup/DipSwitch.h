#pragma once
// A row of nine DIP switches showing a DMX start address as fixtures with address switches
// are set: switch 1 (weight 1) on the left, switch 9 (weight 256) on the right, a knob up means
// on. An address that nine switches cannot set (a multiple of 512) is drawn in red.

#include "platform/WinColor.h"

#include <QWidget>

class TDipSwitch : public QWidget {
  Q_OBJECT
public:
  explicit TDipSwitch(QWidget *parent = nullptr);

  int32_t Value() const { return FValue; }
  // Repaints only when the value changes.
  void SetValue(int32_t value);
  // The colours take effect at the next paint.
  void SetColor(TColor color) { FColor = color; }
  void SetForeColor(TColor color) { FForeColor = color; }

  QSize sizeHint() const override { return {175, 37}; }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  int32_t FValue = 0;
  TColor FColor = 0xFFFFFF;
  TColor FForeColor = 0;
};
