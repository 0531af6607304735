#pragma once
// The organiser of the LED preset lists: reorders and renames them over the shared list
// organiser; a change of letter case only is a valid new name.
//
// User-interface thread only; the engine pauses the output cycle for every change.

#include "ledfx/panel/LedListOrganize.h"

class TfrmListOrganizePIXMIXPresetsList : public TLedListOrganize {
  Q_OBJECT
public:
  explicit TfrmListOrganizePIXMIXPresetsList(QWidget *parent = nullptr);
  void btEditClick() override;

protected:
  QStringList names() const override;
  void moveItem(int from, int to) override;
};
