#pragma once
// The step chooser of a scene-list function: a string chooser of the steps of its list ("#3
// Intro, Blue wash"); a click makes the function continue at that step.
//
// The output cycle only records a request (ChooseSceneListStep in classExtraFunctionSceneList.h);
// the main window's 50 ms timer calls ChooseSceneListStepTestNeedToShow, which opens the chooser
// on the user-interface thread.

#include "ui/frChooseStringList.h"

#include <QStringList>

class TExtraFunction;
class TExtraFunctionController;

class TfrmChooseSceneListStep : public TfrmChooseStringList {
  Q_OBJECT
public:
  explicit TfrmChooseSceneListStep(QWidget *parent = nullptr);

  // Shows the steps of function's list (a cell of controller) modally.
  void ChooseStep(TExtraFunction *function, TExtraFunctionController *controller);
  // The steps shown, for the click and for tests.
  void FillSteps(TExtraFunction *function, TExtraFunctionController *controller);
  void ListClick(const QString &text);

  QStringList FList;

private:
  TExtraFunction *FExtraFunction = nullptr;
  TExtraFunctionController *FController = nullptr;
};

// Opens the chooser for a pending request, once; parent owns the window while it shows.
void ChooseSceneListStepTestNeedToShow(QWidget *parent);
