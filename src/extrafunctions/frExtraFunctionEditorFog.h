#pragma once
// The editor frame of the fog kind: one level for every fog channel, or in advanced mode a level
// per ticked channel of each fog machine, and the on/off timer that pulses the fog. The timer
// boxes show whole seconds; the kind counts output cycles (seconds x (1000 div output period)).

#include "extrafunctions/frExtraFunctionEditorFrame.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;
class TDevices;

class TfrmExtraFunctionEditorFog : public TfrmExtraFunctionEditorFrame {
public:
  TfrmExtraFunctionEditorFog(QWidget *parent, TDevices *devices);

  void SetExtraFunction(TExtraFunction *function) override { FExtraFunction = function; }
  void RefreshFrame(TEFEditorOptions options) override;

  // Output cycles in one second at the current output period.
  static int CyclesPerSecond();

  QCheckBox *ckAdvanced, *ckTimer;
  QLabel *lbSimpleValue, *lbValue, *lbTimerOn, *lbTimerOff, *lbTimerOnSec, *lbTimerOffSec;
  QSpinBox *edSimpleValue, *edValue, *edTimerOn, *edTimerOff;
  QPushButton *btSetValueAll;
  QTreeWidget *lstChannels;

private:
  void rebuildList();
  void advancedMode();
  void timerMode();
  void showModes();
  void rowSelected();
  void rowChecked(QTreeWidgetItem *row);
  void setValue(int value);
  void setValueAll();
  void refreshOutput();

  TDevices *Devices;
  TExtraFunction *FExtraFunction = nullptr;
  bool FFilling = false;
};
