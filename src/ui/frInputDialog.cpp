#include "ui/DialogRoutines.h"
#include "ui/frInputDialog.h"

#include "model/DMXPublicGui.h"
#include "ui/DMXUtils.h"
#include "ui/DMXUtilsForms.h"
#include "ui/ScreenDPI.h"
#include "ui/sBitBtn.h"
#include "ui/sButton.h"
#include "ui/sCheckBox.h"
#include "ui/sEdit.h"
#include "ui/sLabel.h"
#include "ui/language.h"

TfrmInputDialog::TfrmInputDialog(QWidget *parent) : QDialog(parent) {
  RegisterDialogRoutines(this);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(282, 141);
  lbPromptText = new TsLabel(this);
  lbPromptText->setGeometry(8, 8, 266, 36);
  lbPromptText->setAlignment(Qt::AlignCenter);
  lbPromptText->setWordWrap(true);
  edValueText = new TsEdit(this);
  edValueText->setGeometry(8, 48, 266, 24);
  ckOption = new TsCheckBox(this);
  ckOption->setGeometry(8, 76, 266, 20);
  ckOption->hide();
  btOk = new TsBitBtn(this);
  btOk->setObjectName(QStringLiteral("btOk")); // the controller's confirm finds it by name
  btOk->setGeometry(56, 104, 80, 28);
  btOk->setDefault(true);
  btCancel = new TsBitBtn(this);
  btCancel->setGeometry(146, 104, 80, 28);
  // Captioned before the first showing, when the window routines give the captions their letters.
  btOk->setText(lOk);
  btCancel->setText(lCancel);
  connect(btOk, &QPushButton::clicked, this, &TfrmInputDialog::accept);
  connect(btCancel, &QPushButton::clicked, this, &TfrmInputDialog::reject);
  HDPIResizeButtons(this);
}

void TfrmInputDialog::FormActivate() {
  btOk->setText(lOk);
  btCancel->setText(lCancel);
  edValueText->setText(ValueText);
  edValueText->selectAll();
  QString prompt = PromptText;
  prompt.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
  lbPromptText->setText(prompt);
  AutoSizeCheckBox(this);
  // OK and Cancel are captioned here, after the window routines marked the window's captions on
  // showing it: their letters are reserved now and the rest get others.
  PutAccelInForm(this);
}

void TfrmInputDialog::showEvent(QShowEvent *event) {
  FormActivate();
  QDialog::showEvent(event);
  edValueText->setFocus();
}

void TfrmInputDialog::accept() {
  ValueText = edValueText->text();
  done(mrOk);
}

void TfrmInputDialog::reject() { done(mrCancel); }

bool InputDialogQuery(QWidget *parent, const QString &title, const QString &prompt, QString &value) {
  TfrmInputDialog dialog(parent);
  dialog.setWindowTitle(title);
  dialog.PromptText = prompt;
  dialog.ValueText = value;
  if (dialog.exec() != QDialog::Accepted)
    return false;
  value = dialog.ValueText;
  return true;
}
