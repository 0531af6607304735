#pragma once
// The editor frame of the scene-list kind. A scene-list function either plays a named scene list
// itself (from step 1 or from the step last chosen) or, as a one-shot command, acts on another
// cell of its grid that plays one (Go+, Go-, stop, select a step, show the step list) or on all
// of them. The command modes are offered only while the grid holds such a cell, and the frame
// shows only the controls the chosen mode uses.

#include "extrafunctions/frExtraFunctionEditorFrame.h"

class QCheckBox;
class QComboBox;
class QFrame;
class TSceneLists;

class TfrmExtraFunctionEditorSceneList : public TfrmExtraFunctionEditorFrame {
public:
  static constexpr int STEP_MAX = 9999;

  TfrmExtraFunctionEditorSceneList(QWidget *parent, TSceneLists *sceneLists);

  void SetExtraFunction(TExtraFunction *function) override { FExtraFunction = function; }
  void RefreshFrame(TEFEditorOptions options) override;

  // The mode carried by an entry of cbOnActivate.
  int ModeAt(int entry) const;

  QLabel *lbOnActivate, *lbSceneListName, *lbOnActivateWhenRunning, *lbExtraFunction, *lbStep;
  QComboBox *cbOnActivate, *cbOnActivateWhenRunning, *cbExtraFunction;
  QFrame *bevelOnActive, *bevelMoreOptions;
  QPushButton *btChoose;
  QCheckBox *ckActiveWhilePressed;
  QSpinBox *edStep;

private:
  void fill();
  void showByMode();
  void chooseSceneList();
  void showSceneListName();

  TSceneLists *FSceneLists;
  TExtraFunction *FExtraFunction = nullptr;
  TEFEditorOptions FOptions = 0;
  // Filling the controls: the change handlers write nothing.
  bool FFilling = false;
};
