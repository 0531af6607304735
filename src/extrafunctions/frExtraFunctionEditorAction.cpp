/*
 * Edits the two values an action-kind function carries: an action code picked from a popup menu
 * and a number from 0 to 255. The menu is built once, with the frame, and a picked item travels by
 * its caption through ChooseAction, which turns it back into a code, stores it and redraws the
 * line. SetExtraFunction only remembers the function, so RefreshFrame has to follow it before the
 * controls show anything of it.
 */
#include "extrafunctions/frExtraFunctionEditorAction.h"

#include "ui/ActionsMenu.h"
#include "extrafunctions/classExtraFunction.h"
#include "ui/language.h"
#include "ui/language1.h"

#include <QAction>
#include <QCursor>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>

TfrmExtraFunctionEditorAction::TfrmExtraFunctionEditorAction(QWidget *parent) : TfrmExtraFunctionEditorFrame(parent) {
  setObjectName(QStringLiteral("frmExtraFunctionEditorAction"));
  auto *grid = new QGridLayout(this);
  lbAction = NewLabel("lbAction", lAction);
  edAction = new QLineEdit(this);
  edAction->setObjectName(QStringLiteral("edAction"));
  edAction->setReadOnly(true);
  edAction->setMinimumWidth(360);
  btChooseAction = NewButton("btChooseAction", lChooseAction);
  lbValue = NewLabel("lbValue", lValue);
  edValue = NewSpin("edValue", 0, 255);
  grid->addWidget(lbAction, 0, 0);
  grid->addWidget(edAction, 0, 1);
  grid->addWidget(btChooseAction, 0, 2);
  grid->addWidget(lbValue, 1, 0);
  grid->addWidget(edValue, 1, 1, Qt::AlignLeft);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(2, 1);

  mnuActions = new QMenu(this);
  mnuActions->setObjectName(QStringLiteral("mnuActions"));
  BuildActionsMenu(
      *mnuActions, [this](QAction *item) { ChooseAction(item->text()); }, QLatin1String(EXCLUDED_ACTIONS));
  // The menu opens where the operator clicked; closing it without a choice changes nothing.
  connect(btChooseAction, &QPushButton::clicked, this, [this] { mnuActions->popup(QCursor::pos()); });
  // An empty catalogue (the texts not loaded) offers nothing to choose.
  btChooseAction->setEnabled(!mnuActions->isEmpty());
  // The box's range of 0 to 255 is what keeps the narrowing to uint8_t lossless.
  connect(edValue, &QSpinBox::valueChanged, this, [this](int value) {
    if (!FFilling && FExtraFunction)
      Store([&] { FExtraFunction->FExtraFunctionAction.SetValue(static_cast<uint8_t>(value)); });
  });
}

void TfrmExtraFunctionEditorAction::ChooseAction(const QString &itemCaption) {
  // The menu hands over only its text, so the code is looked up from it; a caption without a code
  // leaves the stored action alone.
  const QString code = ActionGetCode(itemCaption);
  if (!FExtraFunction || code.isEmpty())
    return;
  Store([&] { FExtraFunction->FExtraFunctionAction.SetAction(code); });
  showAction();
}

void TfrmExtraFunctionEditorAction::showAction() {
  // A code the catalogue does not hold shows an empty line and stays stored as it is.
  edAction->setText(FExtraFunction ? ActionGetDescription(FExtraFunction->FExtraFunctionAction.FAction) : QString());
}

void TfrmExtraFunctionEditorAction::RefreshFrame(TEFEditorOptions) {
  showAction();
  if (!FExtraFunction)
    return;
  // setValue emits valueChanged, and the flag keeps that handler from storing the value just read.
  FFilling = true;
  edValue->setValue(FExtraFunction->FExtraFunctionAction.FValue);
  FFilling = false;
}
