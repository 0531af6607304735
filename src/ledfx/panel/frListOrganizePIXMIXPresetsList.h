#pragma once
// The organiser of the LED preset lists: reorders and renames them over the shared list
// organiser.
//
// User-interface thread only; the engine pauses the output cycle for every change.

#include "ledfx/panel/SuperLEDAsk.h"
#include "ui/frListOrganize.h"

class TSuperFastEffectController;

class TfrmListOrganizePIXMIXPresetsList : public TfrmListOrganize {
  Q_OBJECT
public:
  explicit TfrmListOrganizePIXMIXPresetsList(QWidget *parent = nullptr);
  // Fills the list and shows the dialog modally.
  void Organize(TSuperFastEffectController &controller);
  void SetController(TSuperFastEffectController &controller);
  void MoveUp() override;
  void MoveDown() override;
  void RefreshList() override;
  // Asks for the selected list's new name until it is usable or cancelled; a change of letter
  // case only is accepted.
  void btEditClick();
  TLedAskHooks Ask;

private:
  void move(int32_t by);
  TSuperFastEffectController *FSuperFastEffectController = nullptr;
};
