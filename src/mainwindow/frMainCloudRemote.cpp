// The main window's part of the cloud remote: the panel's window with its hooks, the Window
// menu's item, and the relay link that serves the panel's frames and shows its state there.

#include "mainwindow/frMain.h"

#include "engine/ConfigFile.h"
#include "engine/ShowFile.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "model/DMXPublic.h"
#include "remote/classRC.h"
#include "remote/frCloudRemote.h"

#include <QAction>
#include <QKeyEvent>

void TfrmMain::createCloudRemoteWindow() {
  frmCloudRemote = std::make_unique<TfrmCloudRemote>(this, *CloudRemoteExtraFunctionController);
  note(QStringLiteral("create frmCloudRemote"));
  TfrmCloudRemote &w = *frmCloudRemote;
  w.hide();
  w.OnKeyDown = [this](QKeyEvent *e) { forwardKey(e); };
  w.OnKeyUp = [this](QKeyEvent *e) { forwardKey(e); };
  w.OnModified = [this] {
    if (ShowFile)
      ShowFile->Modified = true;
  };
  w.OnTriggerFeedback = [this](int32_t group, int32_t cycles) { TriggerMIDIFeedback(group, cycles); };
  w.TempWizardFunction = [this]() -> TExtraFunction * {
    return FTempExtraFunctionEditDMXWizardController ? FTempExtraFunctionEditDMXWizardController->GetExtraFunction(0, 0)
                                                     : nullptr;
  };
  w.OnOpenOptions = [this] { GeneralOptions(); };
  w.ShowFileName = [this] { return ShowFile ? ShowFile->FileName : QString(); };
  w.CirrovaClientActive = [] { return wpCirrovaClientActive; };
  // "Copy Scene": the running panel functions into the selected scene, as "EF+ Spec" does.
  w.SetOnAddCloudRemoteToExtraFunction([this] { mnuSceneExtraFunctionAddSpecialCloudRemoteClick(); });
  w.MatrixResize(LEDMaxWidth, LEDMaxHeight);
  TextsLinks.ToolWindowTexts[twCloudRemote] = [this] {
    if (frmCloudRemote)
      frmCloudRemote->RefreshText();
  };
  if (auto *item = findChild<QAction *>(QStringLiteral("mnuCloudRemote"))) {
    item->setCheckable(true);
    connect(item, &QAction::triggered, this, [this] {
      if (frmCloudRemote)
        frmCloudRemote->setVisible(!frmCloudRemote->isVisible());
    });
  }
}

void TfrmMain::connectCloudRemote() {
  if (!RC || !frmCloudRemote)
    return;
  TfrmCloudRemote &w = *frmCloudRemote;
  RC->SetFrames(&w.Frames());
  w.SetOnChangeAll([this] {
    if (RC)
      RC->ChangeAll();
  });
  w.SetOnChangeStatus([this] {
    if (RC)
      RC->ChangeStatus();
  });
  // The link reports on the user-interface thread: the window shows it at once.
  RC->SetOnChangeStatus([this](TRC *) { refreshCloudRemoteStatus(); });
  refreshCloudRemoteStatus();
}

void TfrmMain::refreshCloudRemoteStatus() {
  if (!frmCloudRemote)
    return;
  frmCloudRemote->ShowHideCloudStatus(wpCirrovaClientActive);
  frmCloudRemote->SetStatus(RC && RC->GetOnline(), RC ? RC->GetIdAsStringUI() : QString(),
                            RC ? RC->LinkStateText() : QString());
  frmCloudRemote->SetDefaultPasswordWarning(wpCirrovaClientActive && RC && RC->UsesDefaultPassword());
}
