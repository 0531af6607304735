#pragma once
// What the two LED organisers (presets, preset lists) share over the list organiser: the
// engine they work on, the list refilled with the selection kept, moving the selected entry.
//
// User-interface thread only.

#include "ledfx/panel/SuperLEDAsk.h"
#include "ui/frListOrganize.h"

class TSuperFastEffectController;

class TLedListOrganize : public TfrmListOrganize {
public:
  explicit TLedListOrganize(QWidget *parent);
  // Fills the list and shows the dialog modally.
  void Organize(TSuperFastEffectController &controller);
  // Fills the list (without showing the dialog).
  void SetController(TSuperFastEffectController &controller);
  void MoveUp() override { move(-1); }
  void MoveDown() override { move(1); }
  void RefreshList() override;
  // Asks for the selected entry's new name until it is usable or cancelled.
  virtual void btEditClick() = 0;
  TLedAskHooks Ask;

protected:
  virtual QStringList names() const = 0;
  virtual void moveItem(int from, int to) = 0;
  TSuperFastEffectController *FSuperFastEffectController = nullptr;

private:
  void move(int by);
};
