#pragma once
// "Choose the image area size": the width and height of the LED image area (up to 1,500 pixels
// each; the caller sets the values and the minima and reads them back on OK), with the pixel
// count shown in the normal text colour below 400, in yellow up to 2,499 and in red from 2,500.

#include <QColor>
#include <QDialog>
#include "model/DMXPublic.h"
#include "ui/sBitBtn.h"

class TsLabel;
class TsSpinEdit;

inline constexpr int LED_AREA_MAX_SIDE = MAX_LED_PANEL_SIZE;

// The count's colour: invalid (the normal text colour) below 400, yellow below 2,500, red above.
QColor LedAreaSizeColor(int pixels);

class TfrmLedEffectsSize : public QDialog {
  Q_OBJECT
public:
  explicit TfrmLedEffectsSize(QWidget *parent = nullptr);

  // The pixel count and its colour, after every change of either editor.
  void RefreshTotal();

  TsLabel *lbLedWidth, *lbLedHeight, *lbLEDTotalSizePixels;
  TsSpinEdit *edledWidth, *edLedHeight;
  TsBitBtn *btOk;
};
