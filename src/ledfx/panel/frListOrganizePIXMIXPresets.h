#pragma once
// The organiser of the LED presets: reorders and renames them over the shared list organiser.
// Renaming a preset also renames the preset lists' entries that name it, and the rename event
// passes it on to whoever else refers to presets by name.
//
// User-interface thread only; the engine pauses the output cycle for every change.

#include "ledfx/panel/SuperLEDAsk.h"
#include "ui/frListOrganize.h"

#include <functional>

class TSuperFastEffectController;

class TfrmListOrganizePIXMIXPresets : public TfrmListOrganize {
  Q_OBJECT
public:
  using TReplacePIXMIXPresetsNameEvent = std::function<void(const QString &oldName, const QString &newName)>;
  explicit TfrmListOrganizePIXMIXPresets(QWidget *parent = nullptr);
  // Fills the list and shows the dialog modally.
  void Organize(TSuperFastEffectController &controller);
  void SetOnReplacePIXMIXPresetsNameEvent(TReplacePIXMIXPresetsNameEvent handler) {
    FOnReplacePIXMIXPresetsNameEvent = std::move(handler);
  }
  void SetController(TSuperFastEffectController &controller);
  void MoveUp() override;
  void MoveDown() override;
  void RefreshList() override;
  // Asks for the selected preset's new name until it is usable or cancelled.
  void btEditClick();
  TLedAskHooks Ask;

private:
  void move(int32_t by);
  TSuperFastEffectController *FSuperFastEffectController = nullptr;
  TReplacePIXMIXPresetsNameEvent FOnReplacePIXMIXPresetsNameEvent;
};
