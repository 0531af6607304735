#pragma once
// The editor frame of the action kind: the action code the function queues (chosen from the
// catalogue's menu) and the value it queues with it. Blackout, freeze, shift and the copy of the
// input value are left out of the menu: the main-window-button kind and the desk's own keys do
// those, and a copy of an input value has no input to copy from here.

#include "extrafunctions/frExtraFunctionEditorFrame.h"

class QLineEdit;
class QMenu;

class TfrmExtraFunctionEditorAction : public TfrmExtraFunctionEditorFrame {
public:
  // The codes the menu leaves out.
  static constexpr const char *EXCLUDED_ACTIONS = "GC01,DB02,DB03,DB04,DB05,SS01,SS02";

  explicit TfrmExtraFunctionEditorAction(QWidget *parent);

  void SetExtraFunction(TExtraFunction *function) override { FExtraFunction = function; }
  void RefreshFrame(TEFEditorOptions options) override;
  // A menu item chosen: its code becomes the function's action.
  void ChooseAction(const QString &itemCaption);

  QLabel *lbAction, *lbValue;
  QLineEdit *edAction;
  QPushButton *btChooseAction;
  QSpinBox *edValue;
  QMenu *mnuActions;

private:
  void showAction();

  TExtraFunction *FExtraFunction = nullptr;
  bool FFilling = false;
};
