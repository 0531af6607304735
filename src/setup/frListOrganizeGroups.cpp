/*
 * Lists the fixture groups whose names do not start with a star, and moves or renames them in
 * TDeviceGroups. A row number and a group's index differ once a starred group is skipped, so each
 * row carries its index, and both move and btEditClick work from that. RefreshList rebuilds the
 * rows after either change, which renews the indexes.
 */
#include "setup/frListOrganizeGroups.h"

#include "ui/LiveStrip.h"
#include "model/classDeviceGroups.h"
#include "platform/MessageHooks.h"
#include "ui/frInputDialog.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sBitBtn.h"
#include "ui/sListBox.h"

TfrmListOrganizeGroups::TfrmListOrganizeGroups(QWidget *parent) : TfrmListOrganize(parent) {
  setObjectName(QStringLiteral("frmListOrganizeGroups"));
  connect(btEdit, &QPushButton::clicked, this, &TfrmListOrganizeGroups::btEditClick);
}

void TfrmListOrganizeGroups::Load(TDeviceGroups *dg) {
  FGroups = dg;
  RefreshList();
  UpdateButtons();
}

void TfrmListOrganizeGroups::Organize(TDeviceGroups *dg) {
  Load(dg);
  exec();
}

void TfrmListOrganizeGroups::RefreshList() {
  const int row = lst->currentRow();
  // Clearing and refilling would otherwise announce row changes for a half-built list.
  const QSignalBlocker block(lst);
  lst->clear();
  for (int i = 0; FGroups && i < FGroups->Count(); ++i) {
    const QString name = FGroups->GetName(i);
    if (name.startsWith(u'*'))
      continue;
    auto *item = new QListWidgetItem(name, lst);
    item->setData(Qt::UserRole, i);
  }
  if (row >= 0 && row < lst->count())
    lst->setCurrentRow(row);
}

void TfrmListOrganizeGroups::move(int step) {
  const int row = lst->currentRow();
  if (!FGroups || row < 0)
    return;
  // Among all groups: a neighbouring wizard group is a place too.
  const int index = lst->item(row)->data(Qt::UserRole).toInt();
  FGroups->Move(index, index + step);
  {
    const QSignalBlocker block(lst);
    // RefreshList reads the current row before it clears the list, so the new row is set first.
    lst->setCurrentRow(row + step);
  }
  RefreshList();
}

void TfrmListOrganizeGroups::MoveUp() { move(-1); }

void TfrmListOrganizeGroups::MoveDown() { move(1); }

// Asks until a usable name is typed or the question is cancelled. The typed text is kept between
// rounds, so the operator corrects it instead of starting again. The group itself is left out of
// the comparison, which lets "wash" become "Wash".
void TfrmListOrganizeGroups::btEditClick() {
  const int row = lst->currentRow();
  if (!FGroups || row < 0)
    return;
  const int index = lst->item(row)->data(Qt::UserRole).toInt();
  const QString oldName = FGroups->GetName(index);
  const auto ask = [this](QString &typed) {
    if (AskName)
      return AskName(typed);
    return InputDialogQuery(this, windowTitle(), lGroupName, typed);
  };
  QString typed = oldName;
  while (ask(typed)) {
    const QString name = CleanGroupName(typed);
    if (name.isEmpty())
      continue;
    bool taken = false;
    for (int i = 0; i < FGroups->Count() && !taken; ++i)
      taken = i != index && FGroups->GetName(i).compare(name, Qt::CaseInsensitive) == 0;
    if (taken) {
      pErr(lSetUpListExistInList);
      continue;
    }
    FGroups->Rename(index, name);
    RefreshList();
    if (FOnReplaceGroupNameEvent)
      FOnReplaceGroupNameEvent(oldName, name);
    return;
  }
}
