#pragma once
// The save-scene dialog: a scene's name, colour and picture, and which LED generator state the
// scene stores (none, all mixers, the left or the right mixer, the preset list). The save command
// fills and reads it; the LED choices stay disabled while the LED panel is hidden.

#include "ui/frInputDialogTextColorImage.h"

class QRadioButton;
class TsLabel;
class TsPanel;

class TfrmSaveScene : public TfrmInputDialogTextColorImage {
  Q_OBJECT
public:
  explicit TfrmSaveScene(QWidget *parent = nullptr);

  TsPanel *pnlPIXMIX;
  TsLabel *lbPIXMIX;
  QRadioButton *rbNoPIXMIX;
  QRadioButton *rbPIXMIX;
  QRadioButton *rbPIXMIXOnlyLeft;
  QRadioButton *rbPIXMIXOnlyRight;
  QRadioButton *rbPIXMIXPresetList;

  // Checks the choice of an LED mode: 0 all, 1 left, 2 right, 3 preset list, others none.
  void SetLEDMode(int32_t mode);
  // The checked choice's mode: -1 none (also when nothing is checked), 0..3.
  int32_t LEDMode() const;
};
