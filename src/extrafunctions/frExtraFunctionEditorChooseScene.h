#pragma once
// The editor frame of the execute-scene kind: the scenes the function plays one after the other,
// the time of each, the fade between them, the loop switch and the kind's level. Times are shown
// in milliseconds and stored as output cycles (milliseconds div the output period).

#include "extrafunctions/frExtraFunctionEditorFrame.h"
#include "ui/sListView.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class TStates;

class TfrmExtraFunctionEditorChooseScene : public TfrmExtraFunctionEditorFrame {
public:
  TfrmExtraFunctionEditorChooseScene(QWidget *parent, TStates *scenes);

  void SetExtraFunction(TExtraFunction *function) override { FExtraFunction = function; }
  void RefreshFrame(TEFEditorOptions options) override;

  TsListView *lstScenes;
  QPushButton *btAdd, *btRemove, *btRemoveAll, *btUp, *btDown;
  QLabel *lbSceneTime, *lbFadeTime, *lbMasterDimmer;
  QSpinBox *edSceneTime, *edFadeTime, *edMasterDimmer;
  QCheckBox *ckLoop;

private:
  int selectedRow() const;
  void selectRow(int row);
  void selectionChanged();
  void add();
  // Runs a change of the sequence, refreshes and selects `select` (-1: as before).
  void changeSequence(const std::function<void()> &change, int select = -1);

  TStates *FScenes;
  TExtraFunction *FExtraFunction = nullptr;
  TEFEditorOptions FOptions = 0;
  bool FFilling = false;
};
