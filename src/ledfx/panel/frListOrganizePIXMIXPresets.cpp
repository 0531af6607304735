#include "ledfx/panel/frListOrganizePIXMIXPresets.h"

#include "ledfx/engine/SuperFastEffectController.h"
#include "model/DMXPublic.h"
#include "platform/MessageHooks.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sButton.h"
#include "ui/sListBox.h"


TfrmListOrganizePIXMIXPresets::TfrmListOrganizePIXMIXPresets(QWidget *parent) : TfrmListOrganize(parent) {
  setObjectName(QStringLiteral("frmListOrganizePIXMIXPresets"));
  connect(btEdit, &QPushButton::clicked, this, [this] { btEditClick(); });
}

void TfrmListOrganizePIXMIXPresets::SetController(TSuperFastEffectController &controller) {
  FSuperFastEffectController = &controller;
  RefreshList();
  UpdateButtons();
}

void TfrmListOrganizePIXMIXPresets::Organize(TSuperFastEffectController &controller) {
  SetController(controller);
  exec();
}

void TfrmListOrganizePIXMIXPresets::RefreshList() {
  if (!FSuperFastEffectController)
    return;
  const int32_t selected = lst->currentRow();
  lst->clear();
  lst->addItems(FSuperFastEffectController->LEDPresetsNames());
  if (selected >= 0 && selected < lst->count())
    lst->setCurrentRow(selected);
}

void TfrmListOrganizePIXMIXPresets::move(int32_t by) {
  const int32_t from = lst->currentRow();
  const int32_t to = LedOrganizeTarget(lst->currentRow(), lst->count(), by);
  if (to < 0 || !FSuperFastEffectController)
    return;
  lst->setCurrentRow(to);
  FSuperFastEffectController->MovePreset(from, to);
  RefreshList();
}

void TfrmListOrganizePIXMIXPresets::MoveUp() { move(-1); }
void TfrmListOrganizePIXMIXPresets::MoveDown() { move(1); }

void TfrmListOrganizePIXMIXPresets::btEditClick() {
  const int32_t index = lst->currentRow();
  if (index < 0 || !FSuperFastEffectController)
    return;
  TSuperFastEffectController &c = *FSuperFastEffectController;
  const QString oldName = c.LEDPresetsNames().value(index);
  LedAskNewName(Ask, this, lLEDPreset, lLEDPresetPrompt, oldName, [&](const QString &name) {
    // Another preset of that name (any letter case) is refused; this one may change its case.
    for (int32_t i = 0; i < c.LEDPresetsNames().size(); ++i)
      if (i != index && c.LEDPresetsNames()[i].compare(name, Qt::CaseInsensitive) == 0)
        return false;
    c.RenamePreset(index, name);
    RefreshList();
    if (FOnReplacePIXMIXPresetsNameEvent)
      FOnReplacePIXMIXPresetsNameEvent(oldName, name);
    return true;
  });
}

