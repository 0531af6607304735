// The shared scene picker and the picture editor, connected to the windows that call them.
#include "mainwindow/frMain.h"

#include "extrafunctions/frExtraFunctionEditor.h"
#include "scenes/classState.h"
#include "ui/frImageEditor.h"
#include "ui/frInputDialogTextColorImage.h"
#include "scenes/frSceneChoose.h"

#include <QApplication>

void TfrmMain::createSceneChoose() {
  // The page shown and the insert order are kept while the picker lives; a rebuilt interface
  // starts it anew on the page it showed.
  const int32_t page = SceneChoose ? SceneChoose->CurrentPage : 0;
  SceneChoose.reset();
  SceneChoose = std::make_unique<TfrmSceneChoose>(this);
  SceneChoose->States = wStates.get();
  SceneChoose->CurrentPage = page;
  SceneChoose->OnPreviewScene = [this](int32_t p, int32_t index) { ArmPreviewScene(p, index); };
  SceneChoose->OnPreviewEnd = [this] { DisarmPreview(); };
  note(QStringLiteral("create SceneChoose"));
}

TfrmSceneChoose &TfrmMain::sceneChooser() {
  if (!SceneChoose)
    createSceneChoose();
  SceneChoose->States = wStates.get();
  return *SceneChoose;
}

void TfrmMain::connectPickers() {
  createSceneChoose();
  SelectFreePosition = [this](int32_t fromPage, int32_t &page, int32_t &position) {
    page = fromPage;
    position = sceneChooser().SelectFreePosition(page);
    return position >= 1;
  };

  // One editor for every picture of the program, owned by the window that asks.
  SetImageEditorHook([](QWidget *owner, const QString &image) {
    QString edited = image;
    ImageEditorEdit(owner, edited);
    return edited;
  });
  ExtraFunctionEditorImageEditor = [](QString &image) {
    return ImageEditorEdit(QApplication::activeModalWidget(), image);
  };
  // The execute-scene frame adds the scene the operator picks.
  ExtraFunctionEditorChooseScene = [this](int32_t &page, int32_t &index) {
    const TState *scene = sceneChooser().Choose();
    if (!scene)
      return false;
    page = scene->pageIndex;
    index = scene->stateIndex;
    return true;
  };
}

void TfrmMain::disconnectPickers() {
  // The editor hooks reach this window's windows; nothing calls them once it is gone.
  SetImageEditorHook({});
  ExtraFunctionEditorImageEditor = nullptr;
  ExtraFunctionEditorChooseScene = nullptr;
  SelectFreePosition = nullptr;
  if (SceneChoose) {
    SceneChoose.reset();
    note(QStringLiteral("free SceneChoose"));
  }
}
