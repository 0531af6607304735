/*
 * Builds a fixed 362 x 54 window filled by one centred bold label; text and title start empty for
 * the caller to set.
 */
#include "ui/frWait.h"

#include "ui/DialogRoutines.h"
#include "ui/sLabel.h"

TfrmWait::TfrmWait(QWidget *parent) : QDialog(parent) {
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint);
  setFixedSize(362, 54);
  lbWait = new TsLabel(this);
  lbWait->setGeometry(0, 0, 362, 54);
  lbWait->setAlignment(Qt::AlignCenter);
  QFont f = lbWait->font();
  f.setBold(true);
  lbWait->setFont(f);
  lbWait->clear();
  setWindowTitle(QString());
  RegisterDialogRoutines(this);
}
