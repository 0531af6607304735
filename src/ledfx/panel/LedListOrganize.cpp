/*
 * Keeps the dialog's list in step with the names a subclass supplies for one controller, which
 * must be set before refilling or moving has any effect.
 */
#include "ledfx/panel/LedListOrganize.h"

#include "ui/sBitBtn.h"
#include "ui/sListBox.h"

TLedListOrganize::TLedListOrganize(QWidget *parent) : TfrmListOrganize(parent) {
  connect(btEdit, &QPushButton::clicked, this, [this] { btEditClick(); });
}

void TLedListOrganize::SetController(TSuperFastEffectController &controller) {
  FSuperFastEffectController = &controller;
  RefreshList();
  UpdateButtons();
}

void TLedListOrganize::Organize(TSuperFastEffectController &controller) {
  SetController(controller);
  exec();
}

void TLedListOrganize::RefreshList() {
  if (!FSuperFastEffectController)
    return;
  const int selected = lst->currentRow();
  lst->clear();
  lst->addItems(names());
  if (selected >= 0 && selected < lst->count())
    lst->setCurrentRow(selected);
}

void TLedListOrganize::move(int by) {
  const int from = lst->currentRow();
  const int to = from + by;
  if (!FSuperFastEffectController || from < 0 || to < 0 || to >= lst->count())
    return;
  // The target row is selected first because RefreshList reads the current row before it clears:
  // moving row 2 up selects row 1, and the refill selects row 1 again.
  lst->setCurrentRow(to);
  moveItem(from, to);
  RefreshList();
}
