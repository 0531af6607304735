#pragma once
// TfrmInputDialog: asks for one line of text (a name or a new name). The caller sets the title,
// PromptText and ValueText, runs exec() and reads ValueText when the result is mrOk. Derived
// dialogs may show ckOption.

#include <QDialog>
#include "ui/sBitBtn.h"

class TsLabel;
class TsEdit;
class TsButton;
class TsCheckBox;

class TfrmInputDialog : public QDialog {
  Q_OBJECT
public:
  explicit TfrmInputDialog(QWidget *parent = nullptr);

  QString PromptText;
  QString ValueText;

  TsLabel *lbPromptText;
  TsEdit *edValueText;
  TsBitBtn *btOk;
  TsBitBtn *btCancel;
  TsCheckBox *ckOption;

  // Captions, the value (all selected, so typing replaces it) and the prompt into the controls.
  void FormActivate();
  void accept() override;
  void reject() override;

protected:
  void showEvent(QShowEvent *event) override;
};

// Asks for one line of text with the input dialog: value is the text shown first and, on OK, the
// text typed. False when cancelled.
bool InputDialogQuery(QWidget *parent, const QString &title, const QString &prompt, QString &value);
