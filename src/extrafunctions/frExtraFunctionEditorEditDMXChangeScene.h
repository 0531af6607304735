#pragma once
// The editor frame of the change-scene kind: the scene the function makes the main window switch
// to, picked with the program's scene picker.

#include "extrafunctions/frExtraFunctionEditorFrame.h"

class TStates;

class TfrmExtraFunctionEditorEditDMXChangeScene : public TfrmExtraFunctionEditorFrame {
public:
  TfrmExtraFunctionEditorEditDMXChangeScene(QWidget *parent, TStates *scenes);

  void SetExtraFunction(TExtraFunction *function) override { FExtraFunction = function; }
  void RefreshFrame(TEFEditorOptions options) override;

  QLabel *lbChooseScene, *lbSceneName;
  QPushButton *btChoose;

private:
  void choose();

  TStates *FScenes;
  TExtraFunction *FExtraFunction = nullptr;
  TEFEditorOptions FOptions = 0;
};
