#pragma once
// The editor frame of the LED-generator kind: which preset the function loads into the LED
// panel (the next one into the left or the right deck, or one by name) and, for the last, the
// preset's name out of the panel's list.

#include "extrafunctions/frExtraFunctionEditorFrame.h"

class ILedPanel;
class QComboBox;

class TfrmExtraFunctionEditorSuperLED : public TfrmExtraFunctionEditorFrame {
public:
  // The function number that loads a preset by name.
  static constexpr int LOAD_PRESET_FUNCTION = 2;

  // ledPanel: the panel whose preset names the list offers (null: an empty list).
  TfrmExtraFunctionEditorSuperLED(QWidget *parent, ILedPanel *ledPanel);

  void SetExtraFunction(TExtraFunction *function) override { FExtraFunction = function; }
  void RefreshFrame(TEFEditorOptions options) override;

  QLabel *lbSuperLEDFunction, *lbSuperLEDPreset;
  QComboBox *cbSuperLEDFunction, *cbSuperLEDPreset;

private:
  ILedPanel *FSuperLED;
  TExtraFunction *FExtraFunction = nullptr;
  TEFEditorOptions FOptions = 0;
  bool FFilling = false;
};
