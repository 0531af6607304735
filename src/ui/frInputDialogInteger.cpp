/*
 * Puts a spin box exactly over the base dialog's text box, which is hidden but still fills
 * ValueText on OK.
 */
#include "ui/frInputDialogInteger.h"

#include "ui/sEdit.h"
#include "ui/sSpinEdit.h"

TfrmInputDialogInteger::TfrmInputDialogInteger(QWidget *parent) : TfrmInputDialog(parent) {
  edValue = new TsSpinEdit(this);
  edValue->setObjectName(QStringLiteral("edValue"));
  edValue->setGeometry(edValueText->geometry());
  edValue->setRange(1, 512);
  edValue->setValue(1);
  edValueText->hide();
}
