#pragma once
// The one-time warning that the controls show hints, with a check box to stop it coming back.

#include <QDialog>
#include "ui/sBitBtn.h"

class TsLabel;
class TsCheckBox;

class TfrmHelpHintWarning : public QDialog {
  Q_OBJECT
public:
  explicit TfrmHelpHintWarning(QWidget *parent = nullptr);

  TsLabel *lbMessage;
  TsCheckBox *ckNoShowAgain; // hidden until the caller shows it
  TsBitBtn *btOk;
};
