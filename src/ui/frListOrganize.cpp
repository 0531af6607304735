/*
 * Shows a list with up, down, rename and OK buttons and leaves the reordering to a derived class,
 * as MoveUp and MoveDown do nothing here. The click handlers check the row, call the virtual move
 * and then set the buttons from the current row, so an override must have moved the selection
 * before it returns.
 */
#include "ui/DialogRoutines.h"
#include "ui/frListOrganize.h"

#include "ui/DMXUtils.h"
#include "ui/ScreenDPI.h"
#include "ui/sBitBtn.h"
#include "ui/sListBox.h"
#include "ui/language.h"
#include "ui/language1.h"

#include <QStyle>

TfrmListOrganize::TfrmListOrganize(QWidget *parent) : QDialog(parent) {
  RegisterDialogRoutines(this);
  setFixedSize(370, 379);
  setWindowTitle(lOrganizeList);
  lst = new TsListBox(this);
  lst->setGeometry(8, 8, 300, 320);
  lst->setUniformItemSizes(true);
  btUp = new TsBitBtn(this);
  btUp->setGeometry(316, 8, 46, 40);
  btUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
  btUp->setEnabled(false);
  btDown = new TsBitBtn(this);
  btDown->setGeometry(316, 56, 46, 40);
  btDown->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
  btDown->setEnabled(false);
  btEdit = new TsBitBtn(this);
  btEdit->setGeometry(8, 338, 140, 30);
  btEdit->setText(lOrganizeListChangeName);
  btOk = new TsBitBtn(this);
  btOk->setObjectName(QStringLiteral("btOk")); // the controller's confirm finds it by name
  btOk->setGeometry(272, 338, 90, 30);
  btOk->setText(lOk);
  btOk->setDefault(true);
  connect(btOk, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(btUp, &QPushButton::clicked, this, &TfrmListOrganize::btUpClick);
  connect(btDown, &QPushButton::clicked, this, &TfrmListOrganize::btDownClick);
  // Clicking the row that is already current does not emit currentRowChanged, so the click is
  // connected as well.
  connect(lst, &QListWidget::itemClicked, this, [this] { UpdateButtons(); });
  connect(lst, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
  UpdateButtons();
  HDPIResizeButtons(this);
}

// OK is also the cancel button: closing always ends with OK.
void TfrmListOrganize::reject() { done(mrOk); }

// With three entries, row 0 allows only down, row 2 only up and row 1 both; with no current row i
// is -1 and all three buttons go off.
void TfrmListOrganize::UpdateButtons() {
  const int i = lst->currentRow(), count = lst->count();
  btDown->setEnabled(i >= 0 && i < count - 1);
  btUp->setEnabled(i > 0);
  btEdit->setEnabled(i >= 0);
}

void TfrmListOrganize::btUpClick() {
  if (lst->currentRow() > 0)
    MoveUp();
  UpdateButtons();
}

void TfrmListOrganize::btDownClick() {
  const int i = lst->currentRow();
  if (i >= 0 && i < lst->count() - 1)
    MoveDown();
  UpdateButtons();
}
