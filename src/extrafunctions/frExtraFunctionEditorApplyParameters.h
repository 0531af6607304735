#pragma once
// The editor frame of the apply-parameters kind: one tab per item, each naming a channel type and
// the levels it applies, one level for every fixture that has the type (simple mode) or a level
// per ticked fixture (advanced mode). Channel types with a fine type are edited as 16-bit values.

#include "extrafunctions/frExtraFunctionEditorFrame.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;
class TDevices;
class TExtraFunctionApplyParametersItem;

class TfrmExtraFunctionEditorApplyParameters : public TfrmExtraFunctionEditorFrame {
public:
  TfrmExtraFunctionEditorApplyParameters(QWidget *parent, TDevices *devices);

  // Remembers the function and makes its first item the one edited.
  void SetExtraFunction(TExtraFunction *function) override;
  void RefreshFrame(TEFEditorOptions options) override;
  bool ShowFine() const { return FShowFine; }

  QTabBar *tabs;
  QPushButton *btAdd, *btRemove, *btSetValueAll, *btToggle;
  QLabel *lbParameter, *lbSimpleValue, *lbValue;
  QComboBox *cbParameter;
  QCheckBox *ckAdvanced;
  QSpinBox *edSimpleValue, *edSimpleValueFine, *edValue, *edValueFine;
  QTreeWidget *lstChannels;

private:
  TExtraFunctionApplyParametersItem *item() const;
  void refreshTabs();
  void showModes();
  void rebuildList();
  void parameterPicked();
  void rowSelected();
  void rowChecked(QTreeWidgetItem *row);
  void setRowValue(bool fine, int value);
  void setValueAll();
  void toggleAll();
  void refreshOutput();

  TDevices *Devices;
  TExtraFunction *FExtraFunction = nullptr;
  TEFEditorOptions FOptions = 0;
  bool FShowFine = false;
  bool FFilling = false;
};
