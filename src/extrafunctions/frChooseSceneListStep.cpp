#include "extrafunctions/frChooseSceneListStep.h"

#include "extrafunctions/classExtraFunctionController.h"
#include "ui/language1.h"

TfrmChooseSceneListStep::TfrmChooseSceneListStep(QWidget *parent) : TfrmChooseStringList(parent) {
  setObjectName(QStringLiteral("frmChooseSceneListStep"));
  // Larger than the plain chooser, so that more step buttons fit.
  SetButtonArea(723, 453);
  SetOnStringListClickEvent([this](const QString &text) { ListClick(text); });
}

void TfrmChooseSceneListStep::FillSteps(TExtraFunction *function, TExtraFunctionController *controller) {
  FExtraFunction = function;
  FController = controller;
  FList.clear();
  if (function && function->FExtraFunctionSceneList)
    function->FExtraFunctionSceneList->FillStringListWithStepNames(FList);
}

void TfrmChooseSceneListStep::ChooseStep(TExtraFunction *function, TExtraFunctionController *controller) {
  FillSteps(function, controller);
  ChooseStringList(lExtraFunctionSceneListStep, FList);
  close();
}

void TfrmChooseSceneListStep::ListClick(const QString &text) {
  const int step = FList.indexOf(text);
  if (step >= 0 && FExtraFunction && FExtraFunction->FExtraFunctionSceneList) {
    auto go = [&] { FExtraFunction->FExtraFunctionSceneList->GoToStep(step, FExtraFunction->FExecutionState); };
    // The player the output cycle runs is changed under its controller's lock.
    if (FController)
      FController->Edit(go);
    else
      go();
  }
  accept();
}

void ChooseSceneListStepTestNeedToShow(QWidget *parent) {
  TExtraFunction *function = nullptr;
  TExtraFunctionController *controller = nullptr;
  if (!TakeChooseSceneListStepRequest(function, controller))
    return;
  // A cell freed since the request was made is not shown.
  if (controller && controller->IndexOf(function) < 0) {
    ChooseSceneListStepDone();
    return;
  }
  {
    // The chooser lives while it is shown and goes when it closes.
    TfrmChooseSceneListStep chooser(parent);
    chooser.ChooseStep(function, controller);
  }
  ChooseSceneListStepDone();
}
