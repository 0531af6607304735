/*
 * Shows the scene a change-scene function switches to as one line of text and lets the operator
 * replace it through the program's picker. The picker hands back a page and an index; both go into
 * the function through the edit lock, and the text is then rebuilt from the function itself.
 */
#include "extrafunctions/frExtraFunctionEditorEditDMXChangeScene.h"

#include "extrafunctions/classExtraFunction.h"
#include "extrafunctions/frExtraFunctionEditor.h"
#include "scenes/classState.h"
#include "ui/DMXUtils.h"
#include "ui/language.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

TfrmExtraFunctionEditorEditDMXChangeScene::TfrmExtraFunctionEditorEditDMXChangeScene(QWidget *parent, TStates *scenes)
    : TfrmExtraFunctionEditorFrame(parent), FScenes(scenes) {
  setObjectName(QStringLiteral("frmExtraFunctionEditorEditDMXChangeScene"));
  auto *grid = new QGridLayout(this);
  lbChooseScene = NewLabel("lbChooseScene", lScene);
  lbSceneName = NewLabel("lbSceneName", QString());
  lbSceneName->setMinimumWidth(260);
  btChoose = NewButton("btChoose", lChooseScene);
  grid->addWidget(lbChooseScene, 0, 0);
  grid->addWidget(lbSceneName, 0, 1);
  grid->addWidget(btChoose, 1, 1, Qt::AlignLeft);
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(2, 1);
  connect(btChoose, &QPushButton::clicked, this, [this] { choose(); });
}

void TfrmExtraFunctionEditorEditDMXChangeScene::RefreshFrame(TEFEditorOptions options) {
  FOptions = options;
  // Without the program's picker there is nothing to choose from.
  btChoose->setEnabled(static_cast<bool>(ExtraFunctionEditorChooseScene));
  if (!FExtraFunction) {
    lbSceneName->clear();
    return;
  }
  const TExtraFunctionEditDMXChangeScene &kind = FExtraFunction->FExtraFunctionEditDMXChangeScene;
  // The bracketed description needs just the two numbers, so it also appears when the scene list
  // is null or holds no such scene; the name is added when one is found.
  QString text = QLatin1Char('[') + GetStateDescription(kind.FPage, kind.FScene) + QLatin1Char(']');
  if (const TState *scene = FScenes ? FScenes->Locate(kind.FPage, kind.FScene) : nullptr)
    text += QStringLiteral(" - ") + scene->StateName;
  lbSceneName->setText(text);
}

void TfrmExtraFunctionEditorEditDMXChangeScene::choose() {
  int32_t page = 0, index = 0;
  if (!FExtraFunction || !ExtraFunctionEditorChooseScene || !ExtraFunctionEditorChooseScene(page, index))
    return;
  // Page and scene change under one lock, so the tick cannot meet the new page with the old scene.
  Store([&] {
    FExtraFunction->FExtraFunctionEditDMXChangeScene.SetPage(page);
    FExtraFunction->FExtraFunctionEditDMXChangeScene.SetScene(index);
  });
  RefreshFrame(FOptions);
}
