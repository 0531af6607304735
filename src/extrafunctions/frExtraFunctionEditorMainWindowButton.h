#pragma once
// The editor frame of the main-window-button kind: which of the main window's blackout, freeze,
// scheduler and time-code buttons the function presses, and, for blackout and freeze, whether
// it holds them only while its key is down.

#include "extrafunctions/frExtraFunctionEditorFrame.h"

#include <array>

class QCheckBox;
class QRadioButton;

class TfrmExtraFunctionEditorMainWindowButton : public TfrmExtraFunctionEditorFrame {
public:
  explicit TfrmExtraFunctionEditorMainWindowButton(QWidget *parent);

  void SetExtraFunction(TExtraFunction *function) override { FExtraFunction = function; }
  void RefreshFrame(TEFEditorOptions options) override;

  QRadioButton *rbBlackout, *rbFreeze, *rbScheduler, *rbTimecode;
  QCheckBox *ckActiveWhilePressed;

private:
  // The button of each type, by TExtraFunctionMainWindowButtonType.
  std::array<QRadioButton *, 4> buttons() const { return {rbBlackout, rbFreeze, rbScheduler, rbTimecode}; }
  void typeChecked(int type);
  void showPressedBox();

  TExtraFunction *FExtraFunction = nullptr;
  bool FFilling = false;
};
