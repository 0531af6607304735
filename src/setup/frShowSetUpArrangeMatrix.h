#pragma once
// "Arrange fixtures position over the matrix": the ticked fixtures' places on the LED image area
// taken from their cells of the fixture map (stretched over the whole area) or the other way
// round, their map cells from their LED frames' places. The caller publishes the frames' new
// places to the matrix effects afterwards, as after every change of the LED matrix.

#include "setup/PatchDialogControls.h"

class TLedFrames;
class TsRadioButton;

class TfrmShowSetUpArrangeMatrix : public TPatchCheckListDialog {
  Q_OBJECT
public:
  explicit TfrmShowSetUpArrangeMatrix(QWidget *parent = nullptr);

  // Lists the fixtures (all ticked), runs the dialog and applies on OK. Returns whether applied.
  bool Arrange(TDevices *pDevices, TLedFrames *pLedFrames);

  TsRadioButton *rbSelectionToMatrix, *rbMatrixToSelection;
};
