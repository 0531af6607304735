#pragma once
// The main window's side of the show file: what the show file asks of the engine and the windows
// around reading, writing and replacing a show.

#include "mainwindow/frMain.h"

#include "mainwindow/MainClocks.h"
#include "engine/EnginePause.h"
#include "engine/OutputCycle.h"
#include "engine/ShowFile.h"
#include "freeform/classFreeFormLabel.h"
#include "ledfx/engine/LedEffectBatch.h"
#include "mainwindow/MainControlFacade.h"
#include "mainwindow/frPassword.h"
#include "scenes/classState.h"
#include "vis3d/3dLocationsShowSection.h"

#include <QFileDialog>

// The show file's calls into the engine and the windows.
class TMainShowFileHooks final : public TShowFileHooks {
public:
  explicit TMainShowFileHooks(TfrmMain &main) : FMain(main) {}
  void StopOutputTimer() override {
    // Panels and menu modes end before a show is read or written.
    FMain.DisableEditing();
    // The LED effects the show needs are made once the output runs again.
    if (!FLedEffects)
      FLedEffects = FMain.OpenLedEffectBatch();
    FMain.stopOutputTimer();
    FreeFromPreviewBlockUpdate = true;
    FReplacing = true;
  }
  void StartOutputTimer() override {
    FReplacing = false;
    FreeFromPreviewBlockUpdate = false;
    if (FMain.FOutputTimerWanted)
      FMain.startOutputTimer();
    // Made with the output running, handed over in one short pause.
    FLedEffects.reset();
  }
  // While the document of a save is built from the show nothing is sent (the sockets stay
  // open). A hand-off that outlasts the wait does not stop the save, and sending resumes
  // afterwards however the hold went.
  void PauseInterfaces() override {
    // Panels and menu modes end before the show is written.
    FMain.DisableEditing();
    FPaused = !FMain.FInterfacesPaused && FMain.OutputCycle;
    if (FPaused)
      FHeld = FMain.OutputCycle->HoldInterfacesAfterHandOff(500);
  }
  void ResumeInterfaces() override {
    if (FPaused && !FMain.FInterfacesPaused && FMain.OutputCycle)
      FMain.OutputCycle->ReleaseInterfaces(FMain.Offline(), FHeld);
    FPaused = FHeld = false;
  }
  void ChangeOutputTables(const std::function<void()> &change) override {
    if (!FMain.OutputCycle) {
      change();
      return;
    }
    const TEnginePause pause(*FMain.OutputCycle);
    change();
  }
  bool ChooseSaveFileName(const QString &folder, const QString &proposed, QString &chosen) override {
    const TControllersOffScope controllersOff(FMain);
    chosen = QFileDialog::getSaveFileName(&FMain, QString(), folder + u'/' + proposed,
                                          FMain.SaveDialogFilter.join(QStringLiteral(";;")));
    return !chosen.isEmpty();
  }
  void CompareInterfaces(TXMLNode interfaces) override { FMain.compareInterfaces(interfaces); }
  void ShowReplaced() override { FMain.ShowReplaced(); }
  void TakeShowValues(TShowRootValues &values) override {
    FMain.TakeSelectorShowValues(values);
    if (FMain.FLocationsSection)
      FMain.FLocationsSection->TakeActiveName();
    // The selected scene is the one the show recalls when it is opened again.
    if (FMain.wSelectedState) {
      values.ActiveStage = FMain.wSelectedState->pageIndex;
      values.ActiveState = FMain.wSelectedState->stateIndex;
    }
    FMain.TakeFreeFormShowValues(values);
    if (FMain.Clocks)
      FMain.Clocks->TakeShowValues(values);
  }
  bool AskPassword(QString &password) override { return ::AskPassword(&FMain, password); }
  // The show file is replacing the show (opening one, or making a new one): the output timer
  // stays stopped until it has finished, ShowReplaced included.
  bool Replacing() const { return FReplacing; }

private:
  TfrmMain &FMain;
  std::unique_ptr<TLedEffectBatch> FLedEffects;
  bool FReplacing = false;
  bool FPaused = false;
  bool FHeld = false;
};
