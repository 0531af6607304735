/*
 * Feeds the shared list organiser with the controller's preset lists; moves and renames change the
 * collection inside the controller's Paused.
 */
#include "ledfx/panel/frListOrganizePIXMIXPresetsList.h"

#include "ledfx/engine/SuperFastEffectController.h"
#include "ui/language1.h"
#include "ui/sListBox.h"

TfrmListOrganizePIXMIXPresetsList::TfrmListOrganizePIXMIXPresetsList(QWidget *parent) : TLedListOrganize(parent) {
  setObjectName(QStringLiteral("frmListOrganizePIXMIXPresetsList"));
}

QStringList TfrmListOrganizePIXMIXPresetsList::names() const {
  QStringList names;
  FSuperFastEffectController->PresetLists().FillStringList(names, QString());
  return names;
}

void TfrmListOrganizePIXMIXPresetsList::moveItem(int from, int to) {
  TSuperFastEffectController &c = *FSuperFastEffectController;
  c.Paused([&] { c.PresetLists().Move(from, to); });
}

void TfrmListOrganizePIXMIXPresetsList::btEditClick() {
  const int32_t index = lst->currentRow();
  if (index < 0 || !FSuperFastEffectController)
    return;
  TSuperFastEffectController &c = *FSuperFastEffectController;
  // This reference is used again inside the callback, so the list must stay in place while the
  // name is being asked for.
  TSuperFastPresetList &list = c.PresetLists().Item(index);
  LedAskNewName(Ask, this, lSuperFastPresetList, lSuperFastPresetListAdd, list.FSuperFastPresetListName,
                [&](const QString &name) {
                  // The match is compared by address: finding this same list is no clash, which
                  // lets a name change only its letter case.
                  const TSuperFastPresetList *found = c.PresetLists().GetByName(name);
                  if (found && found != &list)
                    return false;
                  c.Paused([&] { list.SetSuperFastPresetListName(name); });
                  RefreshList();
                  return true;
                });
}
