#pragma once
// "Replace fixture...": the operator picks a fixture type in the fixture library (pick-only),
// then ticks the fixtures that take it; fixtures of the origin's maker and model start ticked.
// Each replaced fixture keeps its name, address, map place, pan/tilt corrections, wizard group
// and partner.

#include "setup/PatchDialogControls.h"

class TDevices;
class TPatchEditor;

class TfrmShowSetupReplace : public TPatchCheckListDialog {
  Q_OBJECT
public:
  TfrmShowSetupReplace(QWidget *parent, TPatchEditor &editor);
  ~TfrmShowSetupReplace() override;

  // Runs the picker and the dialog and applies the result.
  void Replace(TDevices *pDeviceList, const QString &pOriginDeviceName);

private:
  TPatchEditor &FEditor;
};
