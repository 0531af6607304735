// What the main window gives the free-form panels' menus (the binding sets of the learn dialogs,
// the wizard constructor's prepared function, the eight panels for "Duplicate to") and its
// answer to a panel's "Copy Scene": the panel's running functions go into the edited scene.

#include "mainwindow/frMain.h"

#include "bindings/classAction.h"
#include "engine/ShowFile.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "freeform/frFreeForm.h"
#include "freeform/frFreeFormMenus.h"
#include "platform/MessageHooks.h"
#include "ui/language.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <cmath>

namespace {
// The wizard constructor's button also drags its prepared function (onto panel controls and the
// panels' areas): a press and a move beyond the drag distance start the drag.
class TWizardDragSource final : public QObject {
public:
  TWizardDragSource(QAbstractButton &button, std::function<TExtraFunction *()> wizard)
      : QObject(&button), FButton(button), FWizard(std::move(wizard)) {}

protected:
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::MouseButtonPress) {
      FStart = static_cast<QMouseEvent *>(event)->position().toPoint();
      return false;
    }
    if (event->type() != QEvent::MouseMove)
      return false;
    auto *m = static_cast<QMouseEvent *>(event);
    if (!(m->buttons() & Qt::LeftButton) ||
        (m->position().toPoint() - FStart).manhattanLength() < QApplication::startDragDistance())
      return false;
    TExtraFunction *f = FWizard ? FWizard() : nullptr;
    if (!f || f->FFunctionType == tefOff)
      return false;
    auto *data = new QMimeData;
    data->setData(QLatin1String(WIZARD_FUNCTION_DRAG_MIME_TYPE), QByteArray());
    auto *drag = new QDrag(&FButton);
    drag->setMimeData(data);
    FButton.setDown(false);
    drag->exec(Qt::CopyAction);
    return true;
  }

private:
  QAbstractButton &FButton;
  std::function<TExtraFunction *()> FWizard;
  QPoint FStart;
};
}  // namespace

void TfrmMain::freeFormMenuSettings(TFreeFormSettings &settings) {
  settings.MIDISet1 = wpMIDIActionsList1.get();
  settings.DMXBindings = wpDMXActionsList.get();
  settings.TempWizardFunction = [this]() -> TExtraFunction * {
    return FTempExtraFunctionEditDMXWizardController ? FTempExtraFunctionEditDMXWizardController->GetExtraFunction(0, 0)
                                                     : nullptr;
  };
  settings.Manager = FreeFormManager.get();
}

void TfrmMain::wireFreeFormMenus(TfrmFreeForm &panel, int index) {
  // "Copy Scene" copies the panel's running functions into the edited scene, as the scene's
  // "EF+ Spec" menu does for this panel.
  panel.SetOnAddFreeFormToExtraFunction([this, index](TfrmFreeForm *) { SceneExtraFunctionAddSpecial(index); });
  auto *wizardButton = findChild<QAbstractButton *>(QStringLiteral("btWizCEFDrag"));
  if (index == 0 && wizardButton && !wizardButton->property("wizardDragSource").toBool()) {
    wizardButton->setProperty("wizardDragSource", true);
    TFreeFormSettings prepared;
    freeFormMenuSettings(prepared);
    wizardButton->installEventFilter(new TWizardDragSource(*wizardButton, prepared.TempWizardFunction));
  }
}
