/*
 * Lets the operator build an ordered list of action codes and writes it to the binding set in one
 * go on OK. SelectedActionList holds the picks, and both list boxes are rebuilt from it, so row n
 * on the right is entry n of that list. Changes to the picks therefore go to the list first and
 * then through the refresh methods. The set stays untouched until Apply runs, which needs Prepare
 * to have supplied it.
 */
#include "bindings/frInputDMXBulkAssign.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "bindings/InputDMXEditing.h"
#include "bindings/frBindingControls.h"
#include "model/DMXPublicGui.h"
#include "platform/MessageHooks.h"
#include "ui/ScreenDPI.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sCheckBox.h"
#include "ui/sEdit.h"
#include "ui/sListBox.h"
#include "ui/DialogRoutines.h"

TfrmInputDMXSpecial::TfrmInputDMXSpecial(QWidget *parent) : QDialog(parent) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmInputDMXSpecial"));
  setWindowTitle(lbtAddSpecial);
  setModal(true);

  lbFilter = NewLabel(lFilterInShowSetup, this);
  edFilter = new TsEdit(this);
  edFilter->setObjectName(QStringLiteral("edFilter"));
  lstAll = new TsListBox(this);
  lstAll->setObjectName(QStringLiteral("lstAll"));
  lstSelected = new TsListBox(this);
  lstSelected->setObjectName(QStringLiteral("lstSelected"));
  btDown = NewCommandButton(lDown, this);
  btDown->setObjectName(QStringLiteral("btDown"));
  btUp = NewCommandButton(lUp, this);
  btUp->setObjectName(QStringLiteral("btUp"));
  btAdd = NewCommandButton(lAdd, this);
  btAdd->setObjectName(QStringLiteral("btAdd"));
  btRemoveAll = NewCommandButton(lRemoveAll, this);
  btRemoveAll->setObjectName(QStringLiteral("btRemoveAll"));
  btRemove = NewCommandButton(lRemove, this);
  btRemove->setObjectName(QStringLiteral("btRemove"));
  btOk = NewCommandButton(lOk, this);
  btOk->setObjectName(QStringLiteral("btOk"));
  btOk->setDefault(true);
  // Stays disabled until there is a pick; RefreshSelected takes over from here.
  btOk->setEnabled(false);
  btCancel = NewCommandButton(lCancel, this);
  btCancel->setObjectName(QStringLiteral("btCancel"));
  ckRemoveOldActions = new TsCheckBox(this);
  ckRemoveOldActions->setObjectName(QStringLiteral("ckRemoveOldActions"));
  ckRemoveOldActions->setText(lckRemoveOldActions);
  ckRemoveOldActions->setChecked(true);
  lbStartChannel = NewLabel(lStartChannel, this);
  edStartChannel = NewSpin(1, 512, this);
  edStartChannel->setObjectName(QStringLiteral("edStartChannel"));
  edStartChannel->setValue(1);
  edInputUniverse = NewSpin(0, INPUT_DMX_UNIVERSE_COUNT - 1, this);
  edInputUniverse->setObjectName(QStringLiteral("edInputUniverse"));
  lbInputUniverse = NewLabel(lUniverse, this);

  auto *filter = new QHBoxLayout;
  filter->addWidget(lbFilter);
  filter->addWidget(edFilter, 1);
  auto *middle = new QVBoxLayout;
  middle->addStretch();
  for (TsBitBtn *b : {btAdd, btRemove, btRemoveAll, btUp, btDown})
    middle->addWidget(b);
  middle->addStretch();
  auto *lists = new QHBoxLayout;
  lists->addWidget(lstAll, 1);
  lists->addLayout(middle);
  lists->addWidget(lstSelected, 1);
  auto *place = new QGridLayout;
  place->addWidget(lbInputUniverse, 0, 0);
  place->addWidget(edInputUniverse, 0, 1);
  place->addWidget(lbStartChannel, 1, 0);
  place->addWidget(edStartChannel, 1, 1);
  place->setColumnStretch(2, 1);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(ckRemoveOldActions);
  buttons->addStretch();
  buttons->addWidget(btOk);
  buttons->addWidget(btCancel);
  auto *main = new QVBoxLayout(this);
  main->addLayout(filter);
  main->addLayout(lists, 1);
  main->addLayout(place);
  main->addLayout(buttons);
  resize(800, 520);

  connect(edFilter, &QLineEdit::textChanged, this, &TfrmInputDMXSpecial::RefreshAll);
  connect(btAdd, &QPushButton::clicked, this, &TfrmInputDMXSpecial::btAddClick);
  // A double click makes its item current first, so the handler can read the current row just as
  // it does for the button.
  connect(lstAll, &QListWidget::itemDoubleClicked, this, &TfrmInputDMXSpecial::btAddClick);
  connect(btRemove, &QPushButton::clicked, this, &TfrmInputDMXSpecial::btRemoveClick);
  connect(lstSelected, &QListWidget::itemDoubleClicked, this, &TfrmInputDMXSpecial::btRemoveClick);
  connect(btRemoveAll, &QPushButton::clicked, this, &TfrmInputDMXSpecial::btRemoveAllClick);
  connect(btUp, &QPushButton::clicked, this, &TfrmInputDMXSpecial::btUpClick);
  connect(btDown, &QPushButton::clicked, this, &TfrmInputDMXSpecial::btDownClick);
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);

  // The catalogue needs no binding set, so the lists can be filled before Prepare runs.
  // RefreshSelected also sets the first limit of the start channel.
  RefreshAll();
  RefreshSelected();
  AutoSizeCheckBox(this);
  HDPIResizeButtons(this);
}

// Resets the universe and the start channel but keeps the picks, the filter and the check box as
// they are.
void TfrmInputDMXSpecial::Prepare(TActionsList &ActionsList, int32_t universe) {
  wActionsList = &ActionsList;
  edInputUniverse->setValue(universe);
  edStartChannel->setValue(1);
}

bool TfrmInputDMXSpecial::SpecialSetup(TActionsList &ActionsList, int32_t universe) {
  Prepare(ActionsList, universe);
  if (exec() != QDialog::Accepted)
    return false;
  // Closing the dialog hides it without destroying the controls, so Apply can still read their
  // values.
  return Apply();
}

// Returns false both without a set and when the picks are refused. The message shown is the text
// that the apply call hands back.
bool TfrmInputDMXSpecial::Apply() {
  if (!wActionsList)
    return false;
  QString error;
  if (!InputDMXApplySpecial(*wActionsList, SelectedActionList, edStartChannel->value(), edInputUniverse->value(),
                            ckRemoveOldActions->isChecked(), error)) {
    pErr(error);
    return false;
  }
  return true;
}

// Runs after a filter edit and after picks are added or removed, since both go into building the
// lines. The selection is restored by text because row numbers shift; if the line is gone, none is
// restored.
void TfrmInputDMXSpecial::RefreshAll() {
  const QString selected = lstAll->currentItem() ? lstAll->currentItem()->text() : QString();
  const QStringList lines = ActionListForDMXInput(edFilter->text(), SelectedActionList);
  lstAll->clear();
  lstAll->addItems(lines);
  const auto at = lines.indexOf(selected);
  if (!selected.isEmpty() && at >= 0)
    lstAll->setCurrentRow(static_cast<int>(at));
}

// Restores the selection by row number, so after a removal the following pick slides into place.
// With three picks and row 1 removed, the former row 2 is now row 1 and selected, and Remove can
// be pressed again.
void TfrmInputDMXSpecial::RefreshSelected() {
  const int row = lstSelected->currentRow();
  lstSelected->clear();
  for (const QString &code : SelectedActionList)
    lstSelected->addItem(ActionGetDescription(code));
  if (row >= 0 && row < lstSelected->count())
    lstSelected->setCurrentRow(row);
  const auto picks = static_cast<int32_t>(SelectedActionList.size());
  // The limit depends on the number of picks, and the spin box pulls a higher start down to it.
  // The lower bound of 1 keeps the range valid if the computed limit falls below that.
  edStartChannel->setMaximum(std::max(1, InputDMXSpecialMaxStart(picks)));
  btOk->setEnabled(picks > 0);
}

void TfrmInputDMXSpecial::btAddClick() {
  const QListWidgetItem *item = lstAll->currentItem();
  if (!item)
    return;
  const QString code = ActionGetCode(item->text());
  // Lines without a code are ignored, and a code already picked is refused, so a code appears at
  // most once in the picks.
  if (code.isEmpty() || SelectedActionList.contains(code))
    return;
  SelectedActionList.append(code);
  RefreshAll();
  RefreshSelected();
}

void TfrmInputDMXSpecial::btRemoveClick() {
  const int row = lstSelected->currentRow();
  // The row indexes SelectedActionList directly, so it is checked against that list and not
  // against the list box.
  if (row < 0 || row >= SelectedActionList.size())
    return;
  SelectedActionList.removeAt(row);
  RefreshAll();
  RefreshSelected();
}

void TfrmInputDMXSpecial::btRemoveAllClick() {
  SelectedActionList.clear();
  RefreshAll();
  RefreshSelected();
}

// Moves the current pick by one place, which changes the channel it will get. RefreshAll is not
// needed, as the same codes stay picked.
void TfrmInputDMXSpecial::swapPick(int step) {
  const int row = lstSelected->currentRow();
  const int other = row + step;
  // Row 0 moved up gives -1 and the last of four moved down gives 4, and both stop here. The row
  // needs its own test: with nothing selected, -1 + 1 would give a valid 0.
  if (row < 0 || other < 0 || other >= SelectedActionList.size())
    return;
  SelectedActionList.swapItemsAt(row, other);
  RefreshSelected();
  // RefreshSelected restored the old row; this follows the moved pick, so repeated clicks keep
  // moving the same one.
  lstSelected->setCurrentRow(other);
}

void TfrmInputDMXSpecial::btUpClick() { swapPick(-1); }
void TfrmInputDMXSpecial::btDownClick() { swapPick(1); }
