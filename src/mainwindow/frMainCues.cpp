// The main window's part of the cues window: its creation with the show objects and hooks, the
// Window menu's item, the scene menu's add and the copy of running cues into the scene.

#include "mainwindow/frMain.h"

#include "bindings/classAction.h"
#include "bindings/classActionPopupMenu.h"
#include "bindings/classMIDIFeedbackColorTable.h"
#include "engine/ConfigFile.h"
#include "engine/ManualLevels.h"
#include "engine/ShowFile.h"
#include "extrafunctions/classExtraFunction.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "bindings/frCues.h"
#include "extrafunctions/frExtraFunctionEditor.h"
#include "extrafunctions/ExtraFunctionLedPanel.h"
#include "platform/MessageHooks.h"
#include "timelines/frTimeline.h"
#include "ui/language.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QToolButton>

void TfrmMain::fillExtraFunctionEditorRefs() {
  ExtraFunctionEditorRefs.Devices = Devices.get();
  ExtraFunctionEditorRefs.DeviceGroups = DeviceGroup.get();
  ExtraFunctionEditorRefs.Scenes = wStates.get();
  ExtraFunctionEditorRefs.SceneLists = SceneLists.get();
  // The manual-values frame copies fixtures' current levels from the edit buffer: as the output
  // published them, with what a fader set since.
  ExtraFunctionEditorRefs.EditLevels = [this](const std::vector<int32_t> &channels) {
    return EditLevels(OutputCycle.get(), channels);
  };
  // The script and live frames: the library, the master wizard's saved positions and group names.
  ExtraFunctionEditorRefs.Scripts = ExtraFunctionScripts.get();
  ExtraFunctionEditorRefs.WizardFixturePositions = WizardFixturePositionsList.get();
  ExtraFunctionEditorRefs.LedPanel = FExtraFunctionLedPanel.get();
  ExtraFunctionEditorRefs.MainWizardController = WizardController.get();
  ExtraFunctionEditorRefs.MainWizardParameterListController = WizardParameterListController.get();
  ExtraFunctionEditorRefs.TimelineController = frmTimeline ? &frmTimeline->Controller() : nullptr;
  ExtraFunctionEditorRefs.OnUpdateWizardParameterItem = [this](TWizardController *controller,
                                                               TWizardParameterItem *item, const QString &className) {
    OnShowUpdateWizardParameterItem(controller, item, className);
  };
}

void TfrmMain::createCuesWindow() {
  // Every editor of an extra function marks the show modified and reaches the show's objects.
  ExtraFunctionEditorSetModified = [this] {
    if (ShowFile)
      ShowFile->Modified = true;
  };
  fillExtraFunctionEditorRefs();

  TCuesWindowRefs refs;
  refs.Controller = CuesExtraFunctionController.get();
  refs.MIDIActionsList1 = wpMIDIActionsList1.get();
  refs.MIDIActionsList2 = wpMIDIActionsList2.get();
  refs.DMXActionsList = wpDMXActionsList.get();
  refs.ActionPopupMenu = NewActionPopupMenu();
  frmCues = std::make_unique<TfrmCues>(this, std::move(refs));
  note(QStringLiteral("create frmCues"));
  frmCues->hide();
  frmCues->btPages->setChecked(xml_config->Settings.CuesShowPageList);
  frmCues->btPagesClick();
  frmCues->OnKeyDown = [this](QKeyEvent *e) { forwardKey(e); };
  frmCues->OnKeyUp = [this](QKeyEvent *e) { forwardKey(e); };
  frmCues->OnModified = [this] {
    if (ShowFile)
      ShowFile->Modified = true;
  };
  frmCues->OnFeedbackColorsChanged = [this] {
    if (!CuesExtraFunctionController)
      return;
    MIDIFeedbackColorTableUpdateTable(*wpMIDIActionsList1, *CuesExtraFunctionController, 0);
    MIDIFeedbackColorTableUpdateTable(*wpMIDIActionsList2, *CuesExtraFunctionController, 1);
  };
  frmCues->OnTriggerFeedback = [this](int32_t group, int32_t cycles) { TriggerMIDIFeedback(group, cycles); };
  frmCues->TempWizardFunction = [this]() -> TExtraFunction * {
    return FTempExtraFunctionEditDMXWizardController ? FTempExtraFunctionEditDMXWizardController->GetExtraFunction(0, 0)
                                                     : nullptr;
  };
  // Copy Scene: the running cues that a scene can hold go into the selected scene's functions.
  frmCues->SetOnAddCuesToExtraFunction([this] {
    if (!CuesExtraFunctionController || !wSceneExtraFunction)
      return;
    int added = 0;
    for (TExtraFunction *f : CuesExtraFunctionController->ExecutionListSnapshot())
      switch (f->FFunctionType) {
      case tefManualValues:
      case tefExecuteScene:
      case tefApplyParameters:
      case tefWizard:
      case tefScript:
        if (wSceneExtraFunction->CloneAndAdd(f, 0))
          ++added;
        break;
      default:
        break;
      }
    if (added == 0)
      pErr(lErrSceneExtraFunctionAddSpecialCues);
    else if (ShowFile)
      ShowFile->Modified = true;
  });
  // The scene menu's "add to cues" shows the window and fills the first free cell of its page.
  AddSceneToCues = [this](int32_t page, int32_t index) {
    if (!frmCues)
      return false;
    frmCues->show();
    const bool added = frmCues->AddSceneToCues(page, index, true);
    if (added && ShowFile)
      ShowFile->Modified = true;
    return added;
  };
  TextsLinks.ToolWindowTexts[twCues] = [this] {
    if (frmCues)
      frmCues->RefreshText();
  };
  if (auto *item = findChild<QAction *>(QStringLiteral("mnuCUEs"))) {
    item->setCheckable(true);
    connect(item, &QAction::triggered, this, [this] {
      if (frmCues)
        frmCues->setVisible(!frmCues->isVisible());
    });
  }
}
