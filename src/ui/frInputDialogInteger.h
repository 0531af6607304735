#pragma once
// One whole number in a range (the target page of a page button): the caller sets the caption,
// PromptText, the spin box's range and value, and reads edValue after OK.

#include "ui/frInputDialog.h"

class TsSpinEdit;

class TfrmInputDialogInteger : public TfrmInputDialog {
  Q_OBJECT
public:
  explicit TfrmInputDialogInteger(QWidget *parent = nullptr);
  TsSpinEdit *edValue;
};
