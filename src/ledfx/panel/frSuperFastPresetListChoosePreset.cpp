/*
 * Asks for one name out of a given list in a modal dialog. OK is enabled only while a row is
 * current, and a double click confirms as OK does. ChooseLEDPreset runs the dialog and reads the
 * name through Chosen after it was accepted.
 */
#include "ledfx/panel/frSuperFastPresetListChoosePreset.h"

#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sBitBtn.h"
#include "ui/sListBox.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include "ui/DialogRoutines.h"

TfrmSuperFastPresetListChoosePreset::TfrmSuperFastPresetListChoosePreset(QWidget *parent, const QStringList &presets)
    : QDialog(parent) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmSuperFastPresetListChoosePreset"));
  setWindowTitle(lSuperFastPresetListChoosePresetCaption);
  auto *layout = new QVBoxLayout(this);
  lstPreset = new TsListBox(this);
  lstPreset->addItems(presets);
  layout->addWidget(lstPreset, 1);
  auto *buttons = new QHBoxLayout();
  btOk = new TsBitBtn(this);
  btOk->setText(lOk);
  btOk->setEnabled(false);
  btCancel = new TsBitBtn(this);
  btCancel->setText(lCancel);
  buttons->addStretch(1);
  buttons->addWidget(btOk);
  buttons->addWidget(btCancel);
  layout->addLayout(buttons);
  resize(300, 400);
  connect(lstPreset, &QListWidget::currentRowChanged, this, [this](int row) { btOk->setEnabled(row >= 0); });
  connect(lstPreset, &QListWidget::itemDoubleClicked, this, [this] {
    if (lstPreset->currentRow() >= 0)
      accept();
  });
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Gives an empty string when no row is current, which ChooseLEDPreset reports as false.
QString TfrmSuperFastPresetListChoosePreset::Chosen() const {
  const QListWidgetItem *item = lstPreset->currentItem();
  return item && lstPreset->currentRow() >= 0 ? item->text() : QString();
}

// On cancel chosen is left as the caller had it. The dialog lives on the stack, so the name is
// copied out before it goes.
bool ChooseLEDPreset(QWidget *parent, const QStringList &presets, QString &chosen) {
  TfrmSuperFastPresetListChoosePreset dialog(parent, presets);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  chosen = dialog.Chosen();
  return !chosen.isEmpty();
}
