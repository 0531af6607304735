/*
 * Feeds the shared list organiser with the controller's LED presets: it supplies their names,
 * passes moves on and has the controller apply a new name.
 */
#include "ledfx/panel/frListOrganizePIXMIXPresets.h"

#include "ledfx/engine/SuperFastEffectController.h"
#include "ui/language.h"
#include "ui/sListBox.h"

TfrmListOrganizePIXMIXPresets::TfrmListOrganizePIXMIXPresets(QWidget *parent) : TLedListOrganize(parent) {
  setObjectName(QStringLiteral("frmListOrganizePIXMIXPresets"));
}

QStringList TfrmListOrganizePIXMIXPresets::names() const { return FSuperFastEffectController->LEDPresetsNames(); }

void TfrmListOrganizePIXMIXPresets::moveItem(int from, int to) { FSuperFastEffectController->MovePreset(from, to); }

void TfrmListOrganizePIXMIXPresets::btEditClick() {
  // The row serves as the preset's index, so the list must keep the controller's order; with no
  // current row it is -1.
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
    // The rename comes before the refresh so that the list reads the new name, and the handler
    // runs last, when the controller has already changed.
    c.RenamePreset(index, name);
    RefreshList();
    if (FOnReplacePIXMIXPresetsNameEvent)
      FOnReplacePIXMIXPresetsNameEvent(oldName, name);
    return true;
  });
}
