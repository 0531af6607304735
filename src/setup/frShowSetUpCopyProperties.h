#pragma once
// "Copy properties...": the origin fixture's definition (maker, model, channels, roles, type,
// LED frame, 3D data, ...) given to the fixtures the operator ticks; those of the origin's maker,
// model and type start ticked. Each keeps its name, address, map place, pan/tilt corrections,
// wizard group, partner and LED frame depth.

#include "setup/PatchDialogControls.h"

class TDevices;
class TPatchEditor;

class TfrmShowSetUpCopyProperties : public TPatchCheckListDialog {
  Q_OBJECT
public:
  TfrmShowSetUpCopyProperties(QWidget *parent, TPatchEditor &editor);

  // Nothing is shown when no fixture bears the origin's name. Returns whether fixtures changed.
  bool CopyProperties(TDevices *pDeviceList, const QString &pOriginDeviceName);

private:
  TPatchEditor &FEditor;
};
