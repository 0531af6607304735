#include "ledfx/panel/frListOrganizePIXMIXPresetsList.h"

#include "ledfx/engine/SuperFastEffectController.h"
#include "ui/language1.h"
#include "ui/sButton.h"
#include "ui/sListBox.h"

TfrmListOrganizePIXMIXPresetsList::TfrmListOrganizePIXMIXPresetsList(QWidget *parent) : TfrmListOrganize(parent) {
  setObjectName(QStringLiteral("frmListOrganizePIXMIXPresetsList"));
  connect(btEdit, &QPushButton::clicked, this, [this] { btEditClick(); });
}

void TfrmListOrganizePIXMIXPresetsList::SetController(TSuperFastEffectController &controller) {
  FSuperFastEffectController = &controller;
  RefreshList();
  UpdateButtons();
}

void TfrmListOrganizePIXMIXPresetsList::Organize(TSuperFastEffectController &controller) {
  SetController(controller);
  exec();
}

void TfrmListOrganizePIXMIXPresetsList::RefreshList() {
  if (!FSuperFastEffectController)
    return;
  const TSuperFastPresetLists &lists = FSuperFastEffectController->PresetLists();
  const int32_t selected = lst->currentRow();
  lst->clear();
  for (int32_t i = 0; i < lists.Count(); ++i)
    lst->addItem(lists.Item(i).FSuperFastPresetListName);
  if (selected >= 0 && selected < lst->count())
    lst->setCurrentRow(selected);
}

void TfrmListOrganizePIXMIXPresetsList::move(int32_t by) {
  const int32_t from = lst->currentRow();
  const int32_t to = LedOrganizeTarget(lst->currentRow(), lst->count(), by);
  if (to < 0 || !FSuperFastEffectController)
    return;
  lst->setCurrentRow(to);
  TSuperFastEffectController &c = *FSuperFastEffectController;
  c.Paused([&] { c.PresetLists().Move(from, to); });
  RefreshList();
}

void TfrmListOrganizePIXMIXPresetsList::MoveUp() { move(-1); }
void TfrmListOrganizePIXMIXPresetsList::MoveDown() { move(1); }

void TfrmListOrganizePIXMIXPresetsList::btEditClick() {
  const int32_t index = lst->currentRow();
  if (index < 0 || !FSuperFastEffectController)
    return;
  TSuperFastEffectController &c = *FSuperFastEffectController;
  TSuperFastPresetList &list = c.PresetLists().Item(index);
  LedAskNewName(Ask, this, lSuperFastPresetList, lSuperFastPresetListAdd, list.FSuperFastPresetListName,
             [&](const QString &name) {
               const TSuperFastPresetList *found = c.PresetLists().GetByName(name);
               if (found && found != &list)
                 return false;
               c.Paused([&] { list.SetSuperFastPresetListName(name); });
               RefreshList();
               return true;
             });
}
