/*
 * Extends the inherited input dialog with a panel of five radio buttons and converts between the
 * checked button and a mode number. The constructor places the panel at extraTop and grows the
 * dialog by the panel's height plus 4. SetLEDMode and LEDMode share one numbering and must change
 * together, or a mode set by one would be read back as another.
 */
#include "mainwindow/frSaveScene.h"

#include "ui/language1.h"
#include "ui/sEdit.h"
#include "ui/sLabel.h"
#include "ui/sPanel.h"

#include <QButtonGroup>
#include <QRadioButton>
#include "ui/sRadioButton.h"

TfrmSaveScene::TfrmSaveScene(QWidget *parent) : TfrmInputDialogTextColorImage(parent) {
  constexpr int rowHeight = 20;
  const int top = extraTop();
  pnlPIXMIX = new TsPanel(this);
  pnlPIXMIX->setObjectName(QStringLiteral("pnlPIXMIX"));
  // Six rows of 20 plus 4 give 124: the caption takes row 0 and the choices rows 1 to 5, the last
  // ending at 120.
  pnlPIXMIX->setGeometry(edValueText->x(), top, edValueText->width(), rowHeight * 6 + 4);
  lbPIXMIX = new TsLabel(pnlPIXMIX);
  lbPIXMIX->setObjectName(QStringLiteral("lbPIXMIX"));
  lbPIXMIX->setGeometry(0, 0, pnlPIXMIX->width(), rowHeight);
  lbPIXMIX->setText(lSaveScenelbPIXMIX);
  auto *group = new QButtonGroup(this);
  int row = 1;
  const auto choice = [&](const char *name, const QString &text) {
    auto *b = new TsRadioButton(text, pnlPIXMIX);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(4, row++ * rowHeight, pnlPIXMIX->width() - 4, rowHeight);
    group->addButton(b);
    return b;
  };
  rbNoPIXMIX = choice("rbNoPIXMIX", lSaveScenerbNoPixMix);
  rbPIXMIX = choice("rbPIXMIX", lSaveScenerbPIXMIX);
  rbPIXMIXOnlyLeft = choice("rbPIXMIXOnlyLeft", lSaveScenerbPIXMIXOnlyLeft);
  rbPIXMIXOnlyRight = choice("rbPIXMIXOnlyRight", lSaveScenelbPIXMIXOnlyRight);
  rbPIXMIXPresetList = choice("rbPIXMIXPresetList", lSaveScenerbPIXMIXPresetList);
  growBy(pnlPIXMIX->height() + 4);
  // Disabling the panel disables its radio buttons too, so it must be enabled before the user can
  // choose; setChecked works either way.
  pnlPIXMIX->setEnabled(false);
}

void TfrmSaveScene::SetLEDMode(int32_t mode) {
  switch (mode) {
  case 0:
    rbPIXMIX->setChecked(true);
    break;
  case 1:
    rbPIXMIXOnlyLeft->setChecked(true);
    break;
  case 2:
    rbPIXMIXOnlyRight->setChecked(true);
    break;
  case 3:
    rbPIXMIXPresetList->setChecked(true);
    break;
  default:
    rbNoPIXMIX->setChecked(true);
    break;
  }
}

int32_t TfrmSaveScene::LEDMode() const {
  if (rbPIXMIX->isChecked())
    return 0;
  if (rbPIXMIXOnlyLeft->isChecked())
    return 1;
  if (rbPIXMIXOnlyRight->isChecked())
    return 2;
  if (rbPIXMIXPresetList->isChecked())
    return 3;
  return -1;
}
