// The main window's scene buttons: which page the buttons show and which is pending, recalling a
// scene into the edit-DMX path, storing the edit-DMX path into a scene, clearing a scene, and the
// captions, colours, pictures and marks of the buttons. Every way of choosing a scene ends in
// ClickStateId or ChangeState.
#include "mainwindow/MainClocks.h"
#include "mainwindow/frMain.h"
#include "ui/classWizardConstructorAssignToControls.h"
#include "mainwindow/MainPads.h"
#include "scenes/frSceneList.h"

#include "bindings/classAction.h"
#include "bindings/classMMMIDIController.h"
#include "model/ChannelProcessing.h"
#include "engine/EditDMXSource.h"
#include "engine/ManualLevels.h"
#include "engine/EnginePause.h"
#include "engine/OutputCycle.h"
#include "engine/ShowFile.h"
#include "model/classProcessOutput.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "extrafunctions/frExtraFunctionExecuteScene.h"
#include "ledfx/engine/LEDSceneHandOver.h"
#include "ledfx/engine/LedEffectBatch.h"
#include "scenes/SceneLEDApply.h"
#include "ledfx/engine/SuperFastLEDArea.h"
#include "mainwindow/MainScenes.h"
#include "ui/DMXMainWindowButtons.h"
#include "ui/UIBlinker.h"
#include "ui/classButtonContainer.h"
#include "mainwindow/controls/classDeviceSelector.h"
#include "mainwindow/frPassword.h"
#include "mainwindow/frSaveScene.h"
#include "model/DMXPublic.h"
#include "model/SetGetDMXArrays.h"
#include "model/classDevices.h"
#include "pads/classPads.h"
#include "scenes/ScenePadsConfig.h"
#include "extrafunctions/ShowSceneParts.h"
#include "scenes/classPlaybackController.h"
#include "scenes/classState.h"
#include "bindings/frPlayback.h"
#include "timelines/frTimeline.h"
#include "ui/sPanel.h"
#include "ui/DMXUtils.h"
#include "ui/LabelClick.h"
#include "scenes/frChoosePage.h"
#include "ui/language.h"
#include "vis3d/classMoveheadGotoPositionXYZ.h"
#include "wizards/classWizardConfig.h"
#include "wizards/classWizardController.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QMouseEvent>
#include <QScopeGuard>
#include <exception>

Q_DECLARE_LOGGING_CATEGORY(lcCommands)

namespace {

// The scene at (page, index); a new empty one appended there when the store holds none.
TState *locateOrAddEmpty(TStates &states, int32_t page, int32_t index) {
  if (TState *s = states.Locate(page, index))
    return s;
  auto empty = std::make_unique<TState>(states.Factory());
  empty->pageIndex = page;
  empty->stateIndex = index;
  TState *result = empty.get();
  states.AddState(std::move(empty));
  return result;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Rules of the scene buttons

int32_t SceneNoteOn(int32_t page, int32_t index) {
  const int32_t note = (page + 1) * (index + 1) - 1;
  return note >= 0 && note < 128 ? note : -1;
}

QString SceneBindingMarks(const TActionsList *dmx, const TActionsList *midi1, const TActionsList *midi2, int32_t page,
                          int32_t index) {
  if (page < 0 || index < 0)
    return QString();
  const bool shift = midi1 && midi1->ShiftActive();
  const auto has = [&](const TActionsList *list, TActionMIDIDMXType kind) {
    return list && list->ActionMIDIDMXList().HasAction(uint32_t(page), uint32_t(index), shift, kind);
  };
  QString marks;
  if (has(dmx, amdSceneMainDMX))
    marks += u'D';
  if (has(midi1, amdSceneMainMIDI) || has(midi2, amdSceneMainMIDI))
    marks += u'M';
  return marks;
}

QString SceneKeyCaption(int32_t index, const QString &marks) {
  if (index < 0 || index >= sceneKeys.size())
    return QString();
  const QString key(sceneKeys[index]);
  return marks.isEmpty() ? key : key + u'[' + marks + u']';
}

QString SceneDefaultName(int32_t page, const QString &keyCaption) {
  return lScene + u' ' + GetScenePageDescription(page, false) + keyCaption;
}

// ---------------------------------------------------------------------------------------------
// The collaborators of the recall and the store

bool TMainSceneSteps::WizardConstructorHasActiveParameter() {
  return FMain.WizardConstructorHasActiveParameter && FMain.WizardConstructorHasActiveParameter();
}

void TMainSceneSteps::DeActivateWizardConstructorAssign() {
  if (WizardConstructorCanAssingTo)
    DeActivateWizardConstructorAssingTo();
}

void TMainSceneSteps::WizardConstructorCancel() { FMain.btWizCCancelClick(); }

void TMainSceneSteps::WizardConstructorApply() { FMain.ApplyWizardConstructor(false); }

void TMainSceneSteps::SchedulerPause() {
  if (FMain.Clocks)
    FMain.Clocks->SchedulerPause();
}

void TMainSceneSteps::SchedulerResume() {
  if (FMain.Clocks)
    FMain.Clocks->SchedulerResume();
}

void TMainSceneSteps::PlaybackRefreshAll() {
  if (FMain.frmPlayback)
    FMain.frmPlayback->RefreshAll();
}

void TMainSceneSteps::SceneListRefreshAll() {
  if (FMain.frmSceneList)
    FMain.frmSceneList->RefreshAll();
}

void TMainSceneSteps::SceneListMarkTime(int32_t page, int32_t index) {
  // Only with the main window's time-code button down and the window in view does a scene
  // chosen by hand become a timed step.
  const auto *tc = FMain.findChild<QAbstractButton *>(QStringLiteral("btTC"));
  if (FMain.frmSceneList && FMain.frmSceneList->isVisible() && tc && tc->isChecked())
    FMain.frmSceneList->MarkTimeFromEditDMX(page, index);
}

void TMainSceneSteps::RecorderAddScene(int32_t page, int32_t index) {
  if (FMain.frmExtraFunctionExecuteScene)
    FMain.frmExtraFunctionExecuteScene->AddSceneInListNow(page, index);
}

void TMainSceneSteps::SceneListStopEditingScene() {
  if (FMain.frmSceneList && FMain.frmSceneList->EditingScene())
    FMain.frmSceneList->StopEditingScene(false);
}

void TMainSceneSteps::PlaybackReleaseScenes() {
  // The playback window's release-scenes button: the pool lets go and the faders go down.
  if (FMain.frmPlayback)
    FMain.frmPlayback->ReleaseAll();
  else if (FMain.PlaybackPool)
    FMain.PlaybackPool->ReleaseAll();
}

void TMainSceneSteps::SendSceneNote(int32_t note) {
  // A failing output skips the rest of the announcement; the recall goes on.
  try {
    if (wpMIDISendNoteOn1 && MIDIOutput1)
      MIDIOutput1->PutShort(0x90, note, 127);
    if (wpMIDISendNoteOn2 && MIDIOutput2)
      MIDIOutput2->PutShort(0x90, note, 127);
  } catch (const std::exception &e) {
    qCWarning(lcCommands) << "scene note not sent:" << e.what();
  }
}

void TMainSceneSteps::SetPendingSceneLed(int32_t page, int32_t index) {
  if (FMain.PendingSceneLedChange)
    FMain.PendingSceneLedChange->Set(page, index, -1);
}

void TMainSceneSteps::ResetSelectionGrid() {
  if (FMain.DeviceSelector)
    FMain.DeviceSelector->ResetSelectionGrid();
}

void TMainSceneSteps::LoadPads(const TState &scene) {
  if (!FMain.Pads)
    return;
  const auto *stored = dynamic_cast<const TScenePadsConfig *>(&scene.PadsConfig());
  const TPadsConfig none;
  const TPadsConfig &config = stored ? stored->Config : none;
  FMain.Pads->Guarded([&] { config.SetConfig(*FMain.Pads); });
  FMain.PadViewChanged = true;
}

void TMainSceneSteps::LoadExtraFunctions(const TState &scene) {
  TExtraFunctionController *target = FMain.wSceneExtraFunction.get();
  if (!target)
    return;
  if (const TExtraFunctionController *stored = SceneExtraFunctions(scene))
    target->Assign(*stored);
  else
    target->Clear();
  target->ReloadAll();
}

void TMainSceneSteps::LoadWizards(const TState &scene) {
  TWizardController *wizards = FMain.WizardController.get();
  if (!wizards)
    return;
  const TWizardConfigs *configs = SceneWizardConfigs(scene);
  const TWizardConfig *master = SceneWizardMaster(scene);
  if (configs && master) {
    wizards->LoadConfigurations(*configs, *master);
  } else {
    // A scene of another factory carries no wizards: every wizard resets.
    const TWizardConfigs none;
    const TWizardConfig noMaster;
    wizards->LoadConfigurations(none, noMaster);
  }
}

void TMainSceneSteps::RefreshPanels() {
  FMain.RefreshPad(false);
  FMain.RefreshPadButtonsCaption();
  FMain.RefreshPlayButton();
  FMain.RefreshStateNames();
}

void TMainSceneSteps::LoadManualValues(const TState &scene) {
  // Prepared beside the output, handed over whole in a pause: the tick never sees half a scene.
  auto prepared = std::make_unique<TProcessOutput>();
  prepared->TesteLedPanelArraySize(static_cast<int>(POEditDMXManual.ledPanelColors.size()));
  if (FMain.Devices)
    GetDeviceKeyValueList(*prepared, *FMain.Devices, &scene.valuesManualDeviceKeyValueList);
  ReplaceManualLevels(FMain.OutputCycle.get(), *prepared);
}

void TMainSceneSteps::ExecutePads() {
  if (FMain.Pads)
    FMain.Pads->Guarded([&] { FMain.Pads->Execute(true, false); });
}

void TMainSceneSteps::StoreManualValues(TState &scene) {
  // Levels set a moment ago may still wait for the tick: the stored scene holds them too.
  ApplyPendingManualLevels(FMain.OutputCycle.get());
  if (FMain.Devices)
    SetDeviceKeyValueList(POEditDMXManual, *FMain.Devices, scene.valuesManualDeviceKeyValueList);
}

void TMainSceneSteps::StorePadsAndWizards(TState &scene) {
  if (auto *pads = dynamic_cast<TScenePadsConfig *>(&scene.PadsConfig()); pads && FMain.Pads)
    pads->Config.GetConfig(*FMain.Pads);
  TWizardConfigs *configs = SceneWizardConfigs(scene);
  TWizardConfig *master = SceneWizardMaster(scene);
  if (configs && master && FMain.WizardController)
    FMain.WizardController->SaveConfigurations(*configs, *master);
}

void TMainSceneSteps::StoreExtraFunctions(TState &scene) {
  TExtraFunctionController *stored = SceneExtraFunctions(scene);
  if (stored && FMain.wSceneExtraFunction)
    stored->Assign(*FMain.wSceneExtraFunction);
}

void TMainSceneSteps::StoreLED(TState &scene) {
  ILEDSceneHandOver *handOver = FMain.SceneLedApply ? FMain.SceneLedApply->HandOver() : nullptr;
  const int32_t mode = scene.SuperfastLEDMode;
  scene.SuperFastLedConfig = (mode >= 0 && mode <= 3 && handOver) ? handOver->GetConfigForSceneMode(mode) : QString();
}

void TMainSceneSteps::RefreshButtons() {
  UIBlinker().RefreshAllUIControls();
  FMain.RefreshSceneExtraFunctionButton();
}

// ---------------------------------------------------------------------------------------------
// Pages

void TfrmMain::RefreshStage() {
  oldScenePageNew = std::clamp(oldScenePageNew, 0, 99);
  wScenePageNew = std::clamp(wScenePageNew, 0, 99);
  if (oldScenePageNew != wScenePageNew)
    RefreshStateNames();
}

void TfrmMain::NextPage() {
  if (wScenePageNew <= 98) {
    oldScenePageNew = wScenePageNew;
    ++wScenePageNew;
  }
  RefreshStage();
}

void TfrmMain::PriorPage() {
  if (wScenePageNew > 0) {
    oldScenePageNew = wScenePageNew;
    --wScenePageNew;
  }
  RefreshStage();
}

bool TfrmMain::SceneLEDPanelVisible() const { return SuperLEDArea && FShowSuperLEDPanel; }

// ---------------------------------------------------------------------------------------------
// Recall

void TfrmMain::ClickStateId(int32_t index, bool fromTimecode) {
  if (index < 0 || index > 15)
    return;
  if (wScenePageNew != wScenePage) {
    wScenePage = wScenePageNew;
    if (auto *pending = findChild<QLabel *>(QStringLiteral("lbStateStageNew")))
      pending->clear();
    if (auto *current = findChild<QLabel *>(QStringLiteral("lbStateStage")))
      current->setText(GetScenePageDescription(wScenePage, false));
  }
  ChangeState(wScenePage, index, fromTimecode);
}

void TfrmMain::ChangeState(int32_t page, int32_t index, bool fromTimecode) {
  if (!wStates || !SceneSteps)
    return;
  // The scene's LED effects are made once the pause below has ended, with the output running.
  const std::unique_ptr<TLedEffectBatch> ledEffects = OpenLedEffectBatch();
  // The tick does not only skip while the scene's objects are replaced: a tick already running
  // is waited for (bounded), so none reads a half-loaded scene.
  TEnginePause pause(*OutputCycle);
  if (ShowFile)
    ShowFile->Modified = true;
  SceneSteps->DeActivateWizardConstructorAssign();
  if (SceneSteps->WizardConstructorHasActiveParameter())
    SceneSteps->WizardConstructorCancel();
  TState *scene = locateOrAddEmpty(*wStates, page, index);
  wSelectedState = scene;
  SelectedScenePage = page;
  SelectedSceneIndex = index;
  ++ChangeStateCount;
  if (!fromTimecode)
    SceneSteps->SceneListMarkTime(page, index);
  if (EditDMXSource)
    EditDMXSource->SceneChanged = true;
  pLoadState(*scene);
  SceneSteps->TriggerMIDIFeedback(1, 0);
  qCDebug(lcCommands) << "scene" << index << "of page" << page << (fromTimecode ? "from timecode" : "");
}

void TfrmMain::pLoadState(TState &scene) {
  TEnginePause pause(*OutputCycle);
  // Whichever step of the recall throws, the desk leaves it processing, repainting and with the
  // scheduler's clock running.
  wCanProcess = false;
  SceneSteps->SchedulerPause();
  const auto resumeScheduler = qScopeGuard([this] { SceneSteps->SchedulerResume(); });
  QWidget *panel = centralWidget();
  {
    if (panel)
      panel->setUpdatesEnabled(false);
    const auto release = qScopeGuard([this, panel] {
      if (panel) {
        panel->setUpdatesEnabled(true);
        panel->update();
      }
      wCanProcess = true;
    });
    SceneSteps->RecorderAddScene(scene.pageIndex, scene.stateIndex);
    if (SceneLEDPanelVisible())
      SceneSteps->SetPendingSceneLed(scene.pageIndex, scene.stateIndex);
    ActiveEditScenePage = scene.pageIndex;
    ActiveEditSceneIndex = scene.stateIndex;
    if (wpMIDISendNoteOn1 || wpMIDISendNoteOn2)
      if (const int32_t note = SceneNoteOn(scene.pageIndex, scene.stateIndex); note >= 0)
        SceneSteps->SendSceneNote(note);
    SceneSteps->ResetSelectionGrid();
    SceneSteps->LoadPads(scene);
    SceneSteps->LoadExtraFunctions(scene);
    SceneSteps->LoadWizards(scene);
    SceneSteps->RefreshPanels();
    SceneSteps->LoadManualValues(scene);
    SceneSteps->ExecutePads();
  }
  SceneSteps->RefreshButtons();
}

void TfrmMain::btStateNextClick() {
  // The next stored scene of the pending page after the selected one, wrapping once.
  if (!wStates)
    return;
  const int32_t from = wSelectedState ? wSelectedState->stateIndex : -1;
  for (int32_t step = 1; step <= 16; ++step) {
    const int32_t i = ((from + step) % 16 + 16) % 16;
    if (const TState *s = wStates->Locate(wScenePageNew, i); s && !s->FEmpty) {
      ClickStateId(i);
      return;
    }
  }
}

void TfrmMain::btStatePriorClick() {
  if (!wStates)
    return;
  const int32_t from = wSelectedState ? wSelectedState->stateIndex : 16;
  for (int32_t step = 1; step <= 16; ++step) {
    const int32_t i = ((from - step) % 16 + 16) % 16;
    if (const TState *s = wStates->Locate(wScenePageNew, i); s && !s->FEmpty) {
      ClickStateId(i);
      return;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Store and clear

void TfrmMain::pSaveState(TState &scene) {
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  if (SceneSteps->WizardConstructorHasActiveParameter())
    SceneSteps->WizardConstructorApply();
  {
    // A playback or the scene list may play this scene: its parts change only between ticks.
    TEnginePause pause(*OutputCycle);
    scene.setEmpty(false);
    SceneSteps->StoreManualValues(scene);
    SceneSteps->StorePadsAndWizards(scene);
    SceneSteps->StoreExtraFunctions(scene);
    SceneSteps->StoreLED(scene);
  }
  if (ShowFile)
    ShowFile->Modified = true;
  SceneSteps->PlaybackRefreshAll();
  SceneSteps->SceneListRefreshAll();
  RefreshExtraFunctionScenes();
  QGuiApplication::restoreOverrideCursor();
}

namespace {

// The key caption of a scene button as drawn (with its binding marks).
QString drawnKeyCaption(const TButtonContainer *grid, int32_t index) {
  const TButtonContainerDefinition *b = grid ? grid->GetButtons(index, 0) : nullptr;
  return b ? b->FKeyCaption : SceneKeyCaption(index, QString());
}

}  // namespace

void TfrmMain::mnuSaveStateClick(bool fromBindings) {
  if (!wStates || !VerifyPassword())
    return;
  const int32_t index = std::clamp(wPopUpMenuStateIndex, 0, 15);
  SceneSteps->SchedulerPause();
  {
    TfrmSaveScene dialog(this);
    // Save acts on the pending page, as Clear does.
    TState *scene = locateOrAddEmpty(*wStates, wScenePageNew, index);
    if (fromBindings && scene->StateName.trimmed().isEmpty())
      scene->StateName = SceneDefaultName(wScenePageNew, drawnKeyCaption(wButtonContainerScenes.get(), index));
    dialog.PromptText = lStateName;
    dialog.setWindowTitle(windowTitle());
    dialog.ValueText = scene->StateName;
    dialog.SetSceneColor(TColor(scene->FUIColor));
    dialog.SetImage(scene->Image);
    if (SceneLEDPanelVisible()) {
      ILEDSceneHandOver *handOver = SceneLedApply ? SceneLedApply->HandOver() : nullptr;
      if (scene->FEmpty && handOver)
        scene->SuperfastLEDMode = handOver->GetSuggestionForSceneSave();
      dialog.SetLEDMode(scene->SuperfastLEDMode);
      dialog.pnlPIXMIX->setEnabled(true);
    }
    if (dialog.exec() == mrOk) {
      scene->StateName = clear(dialog.ValueText);
      scene->SetUIColor(int32_t(dialog.GetSceneColor()));
      scene->Image = dialog.FImage;
      scene->SuperfastLEDMode = dialog.pnlPIXMIX->isEnabled() ? dialog.LEDMode() : -1;
      pSaveState(*scene);
      RefreshStateNames();
      UIBlinker().RefreshAllUIControls();
    }
  }
  SceneSteps->SchedulerResume();
  SceneSteps->SceneListStopEditingScene();
}

void TfrmMain::SaveScene() {
  if (wSelectedState)
    wPopUpMenuStateIndex = wSelectedState->stateIndex;
  mnuSaveStateClick(true);
}

void TfrmMain::btSaveSceneClick() {
  if (!wStates || !VerifyPassword())
    return;
  // The scheduler runs again however the store ends.
  struct TSchedulerHold {
    TMainSceneSteps &Steps;
    explicit TSchedulerHold(TMainSceneSteps &steps) : Steps(steps) { Steps.SchedulerPause(); }
    ~TSchedulerHold() { Steps.SchedulerResume(); }
  } hold(*SceneSteps);
  const int32_t index = wSelectedState ? wSelectedState->stateIndex : std::clamp(wPopUpMenuStateIndex, 0, 15);
  TState *scene = locateOrAddEmpty(*wStates, wScenePageNew, index);
  if (scene->StateName.trimmed().isEmpty())
    scene->StateName = SceneDefaultName(wScenePageNew, drawnKeyCaption(wButtonContainerScenes.get(), index));
  // The quick save keeps the scene's LED choice; without the LED panel there is none to keep.
  if (!SceneLEDPanelVisible())
    scene->SuperfastLEDMode = -1;
  pSaveState(*scene);
  RefreshStateNames();
  SceneSteps->SceneListStopEditingScene();
}

void TfrmMain::mnuClearStateClick() {
  if (!wStates)
    return;
  const int32_t page = wScenePageNew;
  const int32_t index = std::clamp(wPopUpMenuStateIndex, 0, 15);
  SceneSteps->PlaybackReleaseScenes();
  const bool wasSelected = wSelectedState && wSelectedState == wStates->Locate(page, index);
  RunPausedOrNow(wStates->RunPaused, [&] {
    wStates->RemoveScene(page, index);
    locateOrAddEmpty(*wStates, page, index);
  });
  // The selected scene was freed: its empty successor stands in its place.
  if (wasSelected)
    wSelectedState = wStates->Locate(page, index);
  if (ShowFile)
    ShowFile->Modified = true;
  RefreshStateNames();
  SceneSteps->PlaybackRefreshAll();
}

// ---------------------------------------------------------------------------------------------
// The buttons

void TfrmMain::RefreshStateNames() {
  TButtonContainer *grid = wButtonContainerScenes.get();
  if (!grid || !wStates)
    return;
  for (int32_t i = 0; i < 16; ++i) {
    TButtonContainerDefinition *b = grid->GetButtons(i, 0);
    if (!b)
      continue;
    const TState *scene = wStates->Locate(wScenePage, i);
    b->SetPageIndex(wScenePage);
    b->SetSceneIndex(i);
    b->SetSelected(scene && scene == wSelectedState);
    QString marks;
    if (scene) {
      b->SetCaption(scene->StateName);
      b->SetColor(TColor(scene->FUIColor));
      b->SetImage(scene->Image);
      marks = SceneBindingMarks(wpDMXActionsList.get(), wpMIDIActionsList1.get(), wpMIDIActionsList2.get(),
                                wScenePage, i);
    } else {
      b->SetCaption(QString());
      b->SetColor(0);
      b->SetImage(QString());
    }
    b->SetKeyCaption(SceneKeyCaption(i, marks));
    // The pending page shows as a band on every button; an empty caption draws no band.
    if (wScenePageNew == wScenePage) {
      b->SetColor2nd(0);
      b->SetCaption2nd(QString());
      b->SetImage2nd(QString());
    } else if (const TState *pending = wStates->Locate(wScenePageNew, i)) {
      b->SetColor2nd(TColor(pending->FUIColor));
      b->SetCaption2nd(pending->StateName.trimmed().isEmpty() ? QStringLiteral(" ") : pending->StateName);
      b->SetImage2nd(pending->Image);
    } else {
      b->SetColor2nd(0);
      b->SetCaption2nd(QStringLiteral(" "));
      b->SetImage2nd(QString());
    }
  }
  if (auto *pending = findChild<QLabel *>(QStringLiteral("lbStateStageNew")))
    pending->setText(wScenePageNew == wScenePage ? QString() : GetScenePageDescription(wScenePageNew, false));
  grid->update();
  if (auto *current = findChild<QLabel *>(QStringLiteral("lbStateStage")))
    current->setText(GetScenePageDescription(wScenePage, false));
}

void TfrmMain::RefreshPlayButton() {
  if (!Pads)
    return;
  const std::pair<const char *, bool> states[] = {
      {"btPadExecuteTrajectory", Pads->GetActivePadDoTrajectory()},
      {"btPadRandom", Pads->GetActivePadRandom()},
      {"btPadLoop", Pads->GetActivePadLoop()},
      {"btPlayPad", Pads->GetActivePadEnabled()},
      {"btPADAudio", Pads->GetActivePadAudio()},
      {"btPADAudio2x", Pads->GetActivePadAudio2x()},
  };
  for (const auto &[name, down] : states)
    if (auto *b = findChild<QAbstractButton *>(QLatin1String(name))) {
      b->setCheckable(true);
      b->setChecked(down);
    }
}

void TfrmMain::lbStateStageClick(QWidget *label) {
  if (!wStates || !label)
    return;
  const int32_t chosen = ChoosePage(*wStates, label, wScenePage);
  oldScenePageNew = wScenePageNew;
  wScenePageNew = chosen;
  RefreshStateNames();
}

void TfrmMain::createSceneControls() {
  SceneSteps = std::make_unique<TMainSceneSteps>(*this);
  const auto onClick = [this](const char *name, void (TfrmMain::*handler)()) {
    if (auto *b = findChild<QAbstractButton *>(QLatin1String(name)))
      connect(b, &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
  };
  onClick("btSaveScene", &TfrmMain::btSaveSceneClick);
  onClick("btStatePrior", &TfrmMain::btStatePriorClick);
  onClick("btStateNext", &TfrmMain::btStateNextClick);
  onClick("btPgPrior", &TfrmMain::PriorPage);
  onClick("btPgNext", &TfrmMain::NextPage);
  if (auto *b = findChild<QAbstractButton *>(QStringLiteral("btMenu")))
    b->setCheckable(true);
  // The Program button: down, the edit-DMX output takes the values being edited; the show keeps it.
  if (auto *b = findChild<QAbstractButton *>(QStringLiteral("btPreview"))) {
    b->setCheckable(true);
    b->setChecked(!EditDMXSource || EditDMXSource->programButton);
    connect(b, &QAbstractButton::toggled, this, [this](bool down) {
      if (EditDMXSource)
        EditDMXSource->programButton = down;
      if (ShowFile)
        ShowFile->Values.Preview = down;
    });
  }
  const auto onItem = [this](const char *name, auto handler) {
    if (auto *item = findChild<QAction *>(QLatin1String(name)))
      connect(item, &QAction::triggered, this, handler);
  };
  onItem("mnuSaveState", [this] { mnuSaveStateClick(false); });
  onItem("mnuClearState", [this] { mnuClearStateClick(); });
  auto *labelClick = new TLabelClick(this, [this](QWidget *label) { lbStateStageClick(label); });
  for (const char *name : {"lbStateStage", "lbStateStageNew"})
    if (auto *label = findChild<QLabel *>(QLatin1String(name)))
      label->installEventFilter(labelClick);
}

// ---------------------------------------------------------------------------------------------
// The show lock

bool TfrmMain::VerifyPassword() { return !ShowFile || ShowFile->VerifyPassword(); }

void TfrmMain::SetNewPassword() {
  if (ShowFile)
    ::SetNewPassword(*ShowFile, this);
}

void TMainSceneSteps::TriggerMIDIFeedback(int32_t sequence, int32_t baseTime) {
  FMain.TriggerMIDIFeedback(sequence, baseTime);
}

// ---------------------------------------------------------------------------------------------
// Theater editing from the scene-list window

namespace {

// The Program button set down or up as a press would leave it (its toggle handler hands the
// state to the edit-DMX source and the show).
void setMainProgramButton(TfrmMain &main, bool down) {
  if (auto *program = main.findChild<QAbstractButton *>(QStringLiteral("btPreview"))) {
    program->setCheckable(true);
    program->setChecked(down);
  }
}

}  // namespace

// Every output channel, the last one (24,576) included, is one the window's faders may edit.
static bool sceneListEditChannel(int32_t channel) { return channel >= 1 && channel <= CHANNEL_COUNT_CONST; }

void TfrmMain::OnSceneListGetChannelValue(int32_t channel, uint8_t &value) {
  const int32_t level = sceneListEditChannel(channel) ? ManualLevel(OutputCycle.get(), channel) : 0;
  value = uint8_t(std::clamp(level, 0, 255));
}

void TfrmMain::OnSceneListSetChannelValue(int32_t channel, uint8_t value) {
  if (sceneListEditChannel(channel))
    SetManualLevel(OutputCycle.get(), channel, value);
}

void TfrmMain::bindSceneListEditing() {
  TfrmSceneList &window = *frmSceneList;
  // The step's scene becomes the active scene as if chosen here, and the Program button puts its
  // edited values on stage while the faders move them.
  window.SetOnEditScene([this](int32_t page, int32_t index) {
    OnChangeScene(page, index);
    // The scene menu's commands (save, clear, apply wizard) act on the scene being edited.
    wPopUpMenuStateIndex = index;
    setMainProgramButton(*this, true);
  });
  // The main Save Scene stores the edit path into the active scene (it may refuse while the show
  // is locked) and ends the window's editing itself.
  window.SetOnSaveScene([this](QObject *) {
    setMainProgramButton(*this, false);
    btSaveSceneClick();
  });
  window.SetOnStopEditing([this](QObject *) { setMainProgramButton(*this, false); });
  window.SetOnGetChannelValue([this](int32_t channel, uint8_t &value) { OnSceneListGetChannelValue(channel, value); });
  window.SetOnSetChannelValue([this](int32_t channel, uint8_t &value) { OnSceneListSetChannelValue(channel, value); });
  window.OnResetWindows = [this] {
    if (auto *action = findChild<QAction *>(QStringLiteral("mnuResetWindows")))
      action->trigger();
  };
}

void TfrmMain::fillPlaybackRefs(TPlaybackRefs &refs) const {
  refs.ProcessOutputExt = &POMasterExt;
  refs.Colors = &POMaster;
  refs.Devices = Devices.get();
  refs.DeviceGroups = DeviceGroup.get();
  refs.MainPads = Pads.get();
  refs.MoveheadGotoPositionXYZList = MoveheadGotoPositionXYZList.get();
  refs.Image1 = PadLinks ? &PadLinks->Image1 : nullptr;
  refs.Image2 = PadLinks ? &PadLinks->Image2 : nullptr;
  refs.Scenes = wStates.get();
  refs.LedFrames = LedFramesGlobal.get();
  refs.LiveDeviceListController = LiveDeviceListController.get();
  refs.MatrixWidth = LEDMaxWidth;
  refs.MatrixHeight = LEDMaxHeight;
}

void TfrmMain::forgetScene(const TState *scene) {
  if (wSelectedState == scene)
    wSelectedState = nullptr;
  if (PlaybackPool)
    PlaybackPool->ForgetScene(scene);
  if (SceneListPlayer)
    SceneListPlayer->ForgetScene(scene);
  if (frmTimeline)
    frmTimeline->Controller().ForgetScene(scene);
  if (PreviewScenePlayback && PreviewScenePlayback->State() == scene) {
    PreviewArmed = false;
    PreviewScenePlayback->SetState(nullptr);
  }
  if (ShowFixtureTestPlayback && ShowFixtureTestPlayback->State() == scene)
    ShowFixtureTestPlayback->SetState(nullptr);
}

void TfrmMain::ArmPreviewScene(int32_t page, int32_t index) {
  if (!wStates || !PreviewScenePlayback)
    return;
  TEnginePause pause(*OutputCycle);
  TState *scene = wStates->Locate(page, index);
  if (scene != PreviewScenePlayback->State()) {
    PreviewScenePlayback->SetState(scene);
    if (scene && !scene->FEmpty)
      PreviewScenePlayback->SetReloadState(true);
  }
  // The level is set here, so that the fast reload of a level rising from 0 never runs in a tick.
  PreviewScenePlayback->SetDimmer(100);
  PreviewArmed = scene != nullptr;
}

void TfrmMain::DisarmPreview() { PreviewArmed = false; }
