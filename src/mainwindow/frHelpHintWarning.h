#pragma once
// The one-time warning that the controls show hints, with a check box to stop it coming back.

#include <QDialog>

class TsLabel;
class TsCheckBox;
class TsButton;

class TfrmHelpHintWarning : public QDialog {
  Q_OBJECT
public:
  explicit TfrmHelpHintWarning(QWidget *parent = nullptr);

  TsLabel *lbMessage;
  TsCheckBox *ckNoShowAgain; // hidden until the caller shows it
  TsButton *btOk;
};
