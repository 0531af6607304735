#pragma once
// TsStatusPanel: a flat coloured caption on a tool bar that can be clicked (the load display, the
// states of the interfaces, the time code, the scheduler). It paints its colour and caption
// itself instead of through the style: these panels change their text every second and blink
// while something fails, and the style keeps a picture of each bevel it draws under the
// palette's identity. A style sheet or a palette set for the colour is a new identity at every
// paint or every blink, so each one would leave one more picture in the style's cache.

#include "ui/sSpeedButton.h"

#include <QColor>

class TsStatusPanel : public TsSpeedButton {
  Q_OBJECT
public:
  explicit TsStatusPanel(QWidget *parent = nullptr);

  // Invalid: the button face of the skin.
  QColor Color() const { return FColor; }
  // Repaints only when the colour changes.
  void SetColor(const QColor &color);

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QColor FColor;
};
