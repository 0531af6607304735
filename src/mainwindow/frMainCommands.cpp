// The main window's side of the command dispatcher: the port through which the dispatcher moves
// this window's controls, the scene-change entry points and the action buffer's drain.
#include "mainwindow/frMain.h"
#include "bindings/frCues.h"

#include "extrafunctions/frChooseSceneListStep.h"
#include "freeform/frFreeForm.h"

#include "engine/ActionBuffer.h"
#include "engine/BPM.h"
#include "model/ChannelProcessing.h"
#include "engine/EditDMXSource.h"
#include "engine/ManualLevels.h"
#include "engine/OutputPipeline.h"
#include "engine/ShowDefinition.h"
#include "model/classProcessOutput.h"
#include "engine/frSubDimmers.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "mainwindow/MainCommands.h"
#include "mainwindow/MainRemote.h"
#include "pads/classPads.h"
#include "scenes/classPlaybackController.h"
#include "bindings/frPlayback.h"
#include "scenes/classSceneListController.h"
#include "scenes/classState.h"
#include "scenes/frSceneList.h"
#include "ledfx/engine/SuperFastEffectController.h"
#include "ledfx/engine/SuperLEDPanelModel.h"
#include "ledfx/panel/frameSuperLED.h"
#include "mainwindow/controls/classDeviceSelector.h"
#include "timelines/frTimeline.h"
#include "ui/FormExternalNavigation.h"
#include "ui/sSpeedButton.h"
#include "ui/sTrackBar.h"
#include "wizards/classWizardParameterPanTilt.h"
#include "wizards/ui/WizardArea.h"
#include "wizards/ui/frameWizardMain.h"
#include "wizards/ui/frameWizardByGroup.h"

#include <QAbstractButton>
#include <QLoggingCategory>
#include <QSet>
#include <QTimer>
#include <algorithm>
#include <bitset>

Q_DECLARE_LOGGING_CATEGORY(lcCommands)

namespace {

// The faders of this window by the dispatcher's names (those the window has); the LED panel's
// are looked up inside the panel.
const char *faderName(TMainFader fader) {
  switch (fader) {
  case mfLEDMaster:
    return "faderLEDMaster";
  case mfLEDLeft:
    return "faderLED1";
  case mfLEDRight:
    return "faderLED2";
  case mfLEDDimmer:
    return "fadeLEDDimmer";
  case mfLEDStrobe:
    return "fadeLEDStrobe";
  case mfLEDSpeedRight:
    return "faderS2";
  case mfLEDSpeedLeft:
    return "faderS1";
  case mfLEDFadeTime:
    return "fadeLFTime";
  case mfMasterDimmer:
    return "fadeMasterDimmer";
  case mfMasterStrobe:
    return "fadeMasterStrobe";
  case mfPadInterval:
    return "fadePadInterval";
  case mfPadPrecision:
    return "fadePadprecision";
  case mfPadBuffer:
    return "fadePadBuffer";
  default:
    return nullptr;
  }
}

// The DMX-input fader's range: its level is Max − position, in per cent.
constexpr int32_t DMX_INPUT_FADER_MAX = 100;

class TMainCommandPort final : public IMainCommandTarget {
public:
  explicit TMainCommandPort(TfrmMain &main) : FMain(main) {}

  int32_t Query(TMainQuery query) override {
    switch (query) {
    case mqSubDimmerWindow:
      return FMain.frmSubDimmers != nullptr;
    case mqShowMasterDimmer:
      return wpShowMasterDimmer;
    case mqShowMasterStrobe:
      return wpShowMasterStrobe;
    case mqCopyToScene0:
      return wpGC01CopyToScene;
    case mqCopyToScene1:
      return wpGC01CopyToScene1;
    case mqCopyToScene2:
      return wpGC01CopyToScene2;
    case mqWizardVisible: {
      const QAbstractButton *b = button("btWizard");
      return b && b->isVisible();
    }
    case mqPlaybackWindow:
      return FMain.frmPlayback != nullptr;
    case mqPlaybackActive:
      return FMain.frmPlayback && FMain.frmPlayback->isVisible() && FMain.frmPlayback->isActiveWindow();
    case mqCuesWindow:
      return FMain.frmCues != nullptr;
    case mqTimelineWindow:
      return FMain.frmTimeline != nullptr;
    case mqSceneListWindow:
      return FMain.frmSceneList != nullptr;
    case mqLEDPanelVisible:
      return FMain.fSuperLED && FMain.fSuperLED->isVisible();
    case mqTimelineCount:
      return FMain.frmTimeline ? FMain.frmTimeline->Controller().Timelines().Count() : 0;
    case mqTimelineListCount:
      return FMain.frmTimeline ? FMain.frmTimeline->Controller().TimelineLists().Count() : 0;
    }
    return 0;
  }

  bool Fader(TMainFader fader, int32_t index, TMainFaderState &state) override {
    if (fader == mfDMXInput) {
      if (!FMain.OutputPipeline)
        return false;
      state = {0, DMX_INPUT_FADER_MAX, true,
               DMX_INPUT_FADER_MAX - FMain.OutputPipeline->Controls.dmxInputLevel.load()};
      return true;
    }
    const TsTrackBar *f = trackBar(fader, index);
    if (!f) {
      if (fader >= mfLEDMaster && fader <= mfLEDFadeTime)
        notAvailable(int(MAIN_ACTION_COUNT) + int(fader), "the LED panel is not shown");
      return false;
    }
    state = {f->Min(), f->Max(), f->Orientation() == trVertical, f->Position()};
    return true;
  }

  void MoveFader(TMainFader fader, int32_t index, int32_t position) override {
    if (fader == mfDMXInput) {
      FMain.SetDMXInputFaderPosition(position);
      return;
    }
    // A playback fader moves as a drag would, and only while its page slot holds a scene.
    if (fader == mfPlayback) {
      if (FMain.frmPlayback)
        FMain.frmPlayback->Level(index, position);
      return;
    }
    if (TsTrackBar *f = trackBar(fader)) {
      // A remote taking the master crossfader stops an automatic crossfade, as a hand does.
      if (fader == mfLEDMaster && FMain.fSuperLED)
        FMain.fSuperLED->Model().StopAutoCrossfade();
      f->SetPosition(position);
      // The tick moves the master too, and the fader shows it only at its next follow: a fader
      // that still showed the place asked for did not write, so the master takes it here.
      if (fader == mfLEDMaster && FMain.fSuperLED)
        FMain.fSuperLED->Model().Controller().Mixer().SetCrossfaderPosition(f->Position());
    }
  }

  void Run(TMainAction action, int32_t a, int32_t b) override;

  void HandOver(TMainHandOver window, QStringView code, int32_t value, int32_t messageClass) override {
    // The wizard panel takes every "W" and "S" code: its master faders set the overrides every
    // pan/tilt wizard reads.
    if (window == mhWizard && FMain.WizardArea && FMain.WizardArea->Panel()) {
      FMain.WizardArea->Panel()->externalCommand(code, value);
      return;
    }
    if (window == mhWizard && WizardMasterFaderCommand(code, value))
      return;
    if (window == mhCues && FMain.frmCues) {
      FMain.frmCues->externalCommand(code, value, messageClass);
      return;
    }
    // The scene-list window takes the I and T codes; a control change's 0 is a fader position,
    // not a release.
    if (window == mhSceneList && FMain.frmSceneList) {
      FMain.frmSceneList->ExternalCommand(code.toString(), value, messageClass == MESSAGE_CLASS_CONTROL_CHANGE);
      return;
    }
    qCDebug(lcCommands).noquote() << "command" << code.toString() << value << messageClass << "for window"
                                  << int(window) << "has no target";
  }

  // A code whose control the desk does not show says so, once per kind and run: a remote's
  // operator learns why nothing happens, and a fader sending all the time fills no log.
  void notAvailable(int kind, const char *why) {
    if (kind < 0 || size_t(kind) >= FSaid.size() || FSaid.test(size_t(kind)))
      return;
    FSaid.set(size_t(kind));
    const QString command = FMain.ExternalCommandLog.isEmpty() ? QString() : FMain.ExternalCommandLog.last();
    qCInfo(lcCommands).noquote() << "command" << command << "not available:" << why;
  }

private:
  void showWindow(QWidget *window) {
    if (!window)
      return;
    OpenWindowForCommand(FMain, window);
    window->raise();
    window->activateWindow();
  }
  QAbstractButton *button(const char *name) const {
    return FMain.findChild<QAbstractButton *>(QLatin1String(name));
  }
  TsTrackBar *trackBar(TMainFader fader, int32_t index = 0) const {
    if (fader == mfPlayback || fader == mfPlaybackMaster) {
      if (!FMain.frmPlayback || (fader == mfPlayback && (index < 0 || index >= PLAYBACK_FADER_COUNT)))
        return nullptr;
      return fader == mfPlayback ? &FMain.frmPlayback->Fader(index) : &FMain.frmPlayback->MasterFader();
    }
    const char *name = faderName(fader);
    if (name && fader >= mfLEDMaster && fader <= mfLEDFadeTime)
      return FMain.fSuperLED ? FMain.fSuperLED->findChild<TsTrackBar *>(QLatin1String(name)) : nullptr;
    return name ? FMain.findChild<TsTrackBar *>(QLatin1String(name)) : nullptr;
  }
  void press(const char *name) {
    QAbstractButton *b = button(name);
    if (b && !b->isEnabled() && !FSaidControls.contains(b->objectName())) {
      // A disabled button takes no press (its window has nothing for it now); the code says so,
      // once.
      FSaidControls.insert(b->objectName());
      const QString command = FMain.ExternalCommandLog.isEmpty() ? QString() : FMain.ExternalCommandLog.last();
      qCInfo(lcCommands).noquote() << "command" << command << "not available:" << b->objectName() << "is disabled";
    }
    if (b)
      b->click();
  }
  // Sets a two-state button down or up and presses it, so that its click handler sees the state.
  void pressDown(const char *name, bool down) const {
    if (QAbstractButton *b = button(name)) {
      b->setCheckable(true);
      b->setChecked(!down);
      b->click();
    }
  }
  template <class F> void pads(F &&f) {
    if (!FMain.Pads)
      return;
    FMain.Pads->Guarded(f);
    FMain.PadViewChanged = true;
    // The pad buttons and the column's captions follow the pad's switches.
    FMain.RefreshPlayButton();
    FMain.RefreshPadButtonsCaption();
  }
  static void runPlayback(TfrmPlayback &playback, TMainAction action, int32_t a) {
    switch (action) {
    case maPlaybackActivateSolo:
      playback.ActivateSolo(a);
      break;
    case maPlaybackDeactivateSolo:
      playback.DeactivateSolo();
      break;
    case maPlaybackRelease:
      playback.ReleaseAll();
      break;
    case maPlaybackPageNext:
      playback.NextPage();
      break;
    case maPlaybackPagePrior:
      playback.PriorPage();
      break;
    default:
      playback.SetPage(a);
      break;
    }
  }

  // The LED panel's buttons and presets, as the operator's clicks on the panel would do them.
  static void runLEDPanel(TfrmSuperLED &led, TMainAction action, int32_t a) {
    switch (action) {
    case maLEDColor:
      led.LEDColor(a != 0);
      break;
    case maLEDColorToggle:
      led.ToggleColorMode();
      break;
    case maLEDZeroMaster:
      led.MixerMasterZero();
      break;
    case maLEDZeroLeft:
      led.btZ1->click();
      break;
    case maLEDZeroRight:
      led.btZ2->click();
      break;
    case maLEDsOff:
      led.Off();
      break;
    case maLEDLoad:
      led.btLoad->click();
      break;
    case maLEDLoadRight:
      led.btLoadR->click();
      break;
    case maLEDLoadLeft:
      led.btLoadL->click();
      break;
    case maLEDSelectPriorPreset:
      led.SelectPriorPreset();
      break;
    case maLEDSelectNextPreset:
      led.SelectNextPreset();
      break;
    case maLEDSelectPreset:
      led.SelectPreset(a);
      break;
    case maLEDSelectLoadPreset:
      led.SelectLoadPreset(a);
      break;
    case maLEDSelectLoadPresetByIndex:
      led.SelectLoadPresetByIndex(a);
      break;
    case maLEDSelectLoadLeftWOFade:
      led.SelectLoadLPresetWOFade(a);
      break;
    case maLEDSelectLoadRightWOFade:
      led.SelectLoadRPresetWOFade(a);
      break;
    case maLEDRed:
      led.RedLevel(a);
      break;
    case maLEDGreen:
      led.GreenLevel(a);
      break;
    default:
      led.BlueLevel(a);
      break;
    }
  }

  TfrmMain &FMain;
  std::bitset<MAIN_ACTION_COUNT + 64> FSaid;
  QSet<QString> FSaidControls;
};

void TMainCommandPort::Run(TMainAction action, int32_t a, int32_t b) {
  switch (action) {
  case maBrowsePage:
    FMain.oldScenePageNew = FMain.wScenePageNew;
    FMain.wScenePageNew = a;
    FMain.RefreshStage();
    break;
  case maClickStateId:
    FMain.ClickStateId(a);
    break;
  case maNextPage:
    FMain.NextPage();
    break;
  case maPriorPage:
    FMain.PriorPage();
    break;
  case maPressStatePrior:
    press("btStatePrior");
    break;
  case maPressStateNext:
    press("btStateNext");
    break;
  case maFocusMain:
    FMain.activateWindow();
    FMain.raise();
    break;
  case maTimelineOff:
    FMain.OnActionTimelineOff();
    break;
  case maPressBeat:
    press("btBeat");
    break;
  // Pads.
  case maPadEnabled:
    pads([&] { FMain.Pads->SetActivePadEnabled(a != 0); });
    break;
  case maPadTrajectory:
    pads([&] { FMain.Pads->SetActivePadDoTrajectory(a != 0); });
    break;
  case maPadToggleEnabled:
    pads([&] { FMain.Pads->SetActivePadEnabled(!FMain.Pads->GetActivePadEnabled()); });
    break;
  case maPadPressButton:
    if (a >= 0 && a <= 7)
      press(QStringLiteral("btPad%1").arg(a + 1).toLatin1().constData());
    else
      press("btPadEdit");
    break;
  case maPadAddCurrentPoint:
    pads([&] { FMain.Pads->ActivePadAddCurrentPoint(); });
    break;
  case maPadPrior:
    pads([&] { FMain.Pads->ActivePadPrior(); });
    break;
  case maPadNext:
    pads([&] { FMain.Pads->ActivePadNext(); });
    break;
  case maPadMove:
    if (a == 0)
      FMain.movePadLeft();
    else if (a == 1)
      FMain.movePadRight();
    else if (a == 2)
      FMain.movePadUp();
    else if (a == 3)
      FMain.movePadDown();
    break;
  case maPadSetAxis:
    if (a == 0)
      FMain.setPadPan(b);
    else if (a == 1)
      FMain.setPadFinePan(b);
    else if (a == 2)
      FMain.setPadTilt(b);
    else if (a == 3)
      FMain.setPadFineTilt(b);
    break;
  case maPadChangePoints:
    FMain.changePoints(b);
    break;
  // Channel copy: levels from outside are taken as DMX levels.
  case maWriteManualChannel:
    if (a >= 1 && a <= CHANNEL_COUNT_CONST)
      SetManualLevel(FMain.OutputCycle.get(), a, std::clamp(b, 0, 255));
    break;
  case maWriteInputChannel:
    // The DMX-input source merges the input channels only.
    if (FMain.OutputPipeline && a >= 1 && a <= CHANNEL_COUNT_INPUT_CONST)
      FMain.OutputPipeline->Controls.wPlaybackInputArray[size_t(a)].store(std::clamp(b, 0, 255));
    break;
  case maSetBPM:
    RecalcBPM(a, LastBPMDiv.load());
    break;
  case maSubDimmer:
    if (FMain.frmSubDimmers)
      FMain.frmSubDimmers->ExternalCommand(a, b);
    break;
  // The main window's function keys.
  case maExtraFunctionNoteOnNoteOff:
    FMain.ExtraFunctionNoteOnNoteOff(a, b != 0);
    break;
  case maExtraFunctionToggle:
    FMain.commandExtraFunctionToggle(a);
    break;
  case maExtraFunctionControlChange:
    FMain.commandExtraFunctionControlChange(a, b);
    break;
  case maRefreshExtraFunctionButtons:
    FMain.RefreshExtraFunctionButtons();
    break;
  // Fixture groups.
  case maGroupPrior:
    FMain.SelectPriorGroup();
    break;
  case maGroupNext:
    FMain.SelectNextGroup();
    break;
  case maSelectSelectedFixtureGroup:
    FMain.SelectSelectedFixtureGroup();
    break;
  case maSelectFixtureGroup:
    FMain.SelectFixtureGroup(uint8_t(a));
    break;
  case maAudio:
    if (a)
      FMain.AudioOn();
    else
      FMain.AudioOff();
    break;
  case maCategoryButton: {
    static const char *const names[] = {"btccAll",  "btccDimmer", "btccColor",  "btccPT",
                                        "btccGobo", "btccBeamFX", "btccControl"};
    if (a >= 0 && a < int32_t(std::size(names)))
      pressDown(names[a], true);
    break;
  }
  case maParameterFaderLevel:
    FMain.SetParameterFaderLevel(a, b);
    break;
  case maParameterFaderSequence:
    FMain.SetParameterFaderLevelSequence(a, b);
    break;
  // Output reset, release, blackout, freeze and the edit buttons.
  case maResetEditDMX:
    // The cycle that writes the buffer clears it, at its start.
    if (FMain.EditDMXSource)
      FMain.EditDMXSource->ResetEditDMX.store(true, std::memory_order_relaxed);
    break;
  case maPressRelease:
    press("btRelease");
    break;
  case maBlackout:
    if (a)
      FMain.blackOutOn();
    else
      FMain.blackOutOff();
    break;
  case maBlackoutToggle:
    FMain.blackOutToggle();
    break;
  case maFreeze:
  case maFreezeToggle:
    if (QAbstractButton *freeze = button("btFreeze")) {
      freeze->setCheckable(true);
      freeze->setChecked(action == maFreeze ? a != 0 : !freeze->isChecked());
      FMain.btFreezeClick();
    }
    break;
  case maPreview:
  case maPreviewToggle:
    // The Program button: set without pressing; the edit-DMX source reads it every cycle.
    if (QAbstractButton *preview = button("btPreview")) {
      preview->setCheckable(true);
      preview->setChecked(action == maPreview ? a != 0 : !preview->isChecked());
      if (FMain.EditDMXSource)
        FMain.EditDMXSource->programButton = preview->isChecked();
    }
    break;
  case maPressWizard:
    press("btWizard");
    break;
  case maPressPadEdit:
    press("btPadEdit");
    break;
  case maPressSaveScene:
    press("btSaveScene");
    break;
  case maShowPlayback:
    showWindow(FMain.frmPlayback.get());
    break;
  case maShowCues:
    showWindow(FMain.frmCues.get());
    break;
  // Timelines by position; the codes clamp the index into the lists first.
  case maStartTimelineAt:
  case maStartTimelineListAt:
    if (TfrmTimeline *timelines = FMain.frmTimeline.get()) {
      OpenWindowForCommand(FMain, timelines);
      TTimelineLists &lists = timelines->Controller().TimelineLists();
      if (action == maStartTimelineAt)
        timelines->PlayById(a);
      else if (a >= 0 && a < lists.Count())
        timelines->Controller().StartPlayingList(lists.Item(a), 0);
    }
    break;
  // The fixture selector: a number toggles its fixture and tells the window; the marker moves
  // and toggles without the change event, as the arrow keys of the selector do.
  case maSelectFixtureGroupByIndex:
    FMain.SelectFixtureGroupByIndex(a);
    break;
  case maSelectFixtureByIndex:
    FMain.ToggleFixtureSelection(a);
    break;
  case maMarkPrior:
  case maMarkNext:
  case maMarkedToggle:
  case maResetSelectionGrid:
    if (TDeviceSelector *selector = FMain.DeviceSelector.get()) {
      TDeviceSelectorModel &model = selector->Model();
      if (action == maMarkPrior)
        model.MarkPrior(false, false);
      else if (action == maMarkNext)
        model.MarkNext(false, false);
      else if (action == maMarkedToggle)
        model.MarkedToggle();
      else
        model.ResetSelectionGrid();
      selector->update();
    }
    break;
  case maPlaybackActivateSolo:
  case maPlaybackDeactivateSolo:
  case maPlaybackRelease:
  case maPlaybackPageNext:
  case maPlaybackPagePrior:
  case maPlaybackSetPage:
    if (TfrmPlayback *playback = FMain.frmPlayback.get())
      runPlayback(*playback, action, a);
    break;
  case maLEDColor:
  case maLEDColorToggle:
  case maLEDZeroMaster:
  case maLEDZeroLeft:
  case maLEDZeroRight:
  case maLEDsOff:
  case maLEDLoad:
  case maLEDLoadRight:
  case maLEDLoadLeft:
  case maLEDSelectPriorPreset:
  case maLEDSelectNextPreset:
  case maLEDSelectPreset:
  case maLEDSelectLoadPreset:
  case maLEDSelectLoadPresetByIndex:
  case maLEDSelectLoadLeftWOFade:
  case maLEDSelectLoadRightWOFade:
  case maLEDRed:
  case maLEDGreen:
  case maLEDBlue:
    if (TfrmSuperLED *led = FMain.fSuperLED)
      runLEDPanel(*led, action, a);
    break;
  // The navigation of the registered window in front (the main window takes no part).
  case maExNavForm:
    ExNavForm(a != 0);
    break;
  case maExNavValue:
    ExNavValue(a != 0);
    break;
  case maExNavSecondValue:
    ExNavSecondValue(a != 0);
    break;
  case maExNavConfirmWindow:
    ExNavConfirmWindow(CurrentCommandOrigin());
    break;
  default:
    qCDebug(lcCommands) << "action" << int(action) << a << b << "has no control yet";
    break;
  }
}

} // namespace

void TfrmMain::createCommands() {
  FCommandPort = std::make_unique<TMainCommandPort>(*this);
  FCommands = std::make_unique<TMainCommands>(*FCommandPort);
  // The release button releases everything, the scene list included.
  if (auto *release = findChild<QAbstractButton *>(QStringLiteral("btRelease")))
    connect(release, &QAbstractButton::clicked, this, [this] {
      ReleaseWithoutSceneList();
      if (SceneListPlayer)
        SceneListPlayer->StopAll();
    });
  tmrKeyTimer = new QTimer(this);
  tmrKeyTimer->setInterval(50);
  connect(tmrKeyTimer, &QTimer::timeout, this, &TfrmMain::tmrKeyTimerTimer);
  tmrKeyTimer->start();
  createKeyboard();
  tmrNextScene = new QTimer(this);
  tmrNextScene->setInterval(5);
  connect(tmrNextScene, &QTimer::timeout, this, &TfrmMain::tmrNextSceneTimer);
  tmrNextScene->start();
  // The scene-list step chooser asked for by an extra function inside a tick.
  tmrChooseSceneList = new QTimer(this);
  tmrChooseSceneList->setInterval(50);
  connect(tmrChooseSceneList, &QTimer::timeout, this, &TfrmMain::tmrChooseSceneListTimer);
  tmrChooseSceneList->start();
}

void TfrmMain::tmrChooseSceneListTimer() {
  if (isEnabled())
    ChooseSceneListStepTestNeedToShow(this);
}

void TfrmMain::freeCommands() {
  freeKeyboard();
  if (tmrKeyTimer)
    tmrKeyTimer->stop();
  if (tmrNextScene)
    tmrNextScene->stop();
  if (tmrChooseSceneList)
    tmrChooseSceneList->stop();
  FCommands.reset();
  FCommandPort.reset();
}

void TfrmMain::OnExternalCommand(const QString &command, int32_t value, int32_t channel, int32_t controlChange,
                                 int32_t senderId) {
  ExternalCommandLog.append(QStringLiteral("%1:%2:%3:%4").arg(command).arg(value).arg(channel).arg(controlChange));
  if (ExternalCommandLog.size() > 100)
    ExternalCommandLog.removeFirst();
  if (FCommands)
    FCommands->Execute({command, value, channel, controlChange, senderId});
}

bool TfrmMain::waitBaseTime() const { return FCommands && FCommands->waitBaseTime; }

int32_t TfrmMain::feedbackMIDISequence() const { return FCommands ? FCommands->feedbackMIDISequence : 0; }

// ---------------------------------------------------------------------------------------------
// Scene pages and scene changes

void TfrmMain::OnChangeScene(int32_t page, int32_t index) {
  if (page != wScenePage) {
    wScenePageNew = wScenePage = page;
    RefreshStage();
  }
  ChangeState(page, index, false);
}

void TfrmMain::ChangeStateExternal(int32_t page, int32_t index) {
  if (index < 0 || index > 15 || !wSelectedState)
    return;
  if (page == wSelectedState->pageIndex && index == wSelectedState->stateIndex)
    return;
  if (page != wScenePage)
    wScenePage = wScenePageNew = page;
  ChangeState(page, index, false);
}

// ---------------------------------------------------------------------------------------------
// The action buffer

void TfrmMain::OnActionEvent(const QString &action, uint8_t value) {
  if (!wpActionBuffer.Push(action, value))
    qCWarning(lcCommands).noquote() << "action" << action << "dropped: the action queue is full";
}

void TfrmMain::tmrKeyTimerTimer() {
  KeyTimerBeforeActions();
  // Entries the producers could not queue (full queue) are reported here, where logging is safe.
  const uint64_t refused = wpActionBuffer.Refused();
  if (refused != FActionBufferRefused) {
    qCWarning(lcCommands) << refused - FActionBufferRefused << "actions dropped: the action queue was full";
    FActionBufferRefused = refused;
  }
  // Blackout asked for by an extra function inside a tick.
  if (OutputPipeline) {
    if (OutputPipeline->DoBlackOutOn.exchange(false))
      blackOutOn();
    if (OutputPipeline->DoBlackOutOff.exchange(false))
      blackOutOff();
  }
  // One entry per tick (frMainKeyboard.cpp).
  QString text;
  uint8_t value = 0;
  if (wpActionBuffer.Pop(text, value))
    RunActionEntry(text, value);
  KeyTimerAfterActions();
}

void TfrmMain::tmrNextSceneTimer() {
  // A deck freed by the end of a crossfade inside a tick (the player's flag, an atomic load).
  if (SceneListPlayer && SceneListPlayer->StepQueued())
    SceneListPlayer->LoadQueuedStep();
  if (FLedHandOver)
    FLedHandOver->Poll();
  if (NextSceneRequested.exchange(false))
    if (auto *next = findChild<QAbstractButton *>(QStringLiteral("btStateNext")))
      next->click();
}

// ---------------------------------------------------------------------------------------------
// Blackout, freeze, release

// Blackout and freeze themselves are the live strip's (frMainLiveStrip.cpp).

void TfrmMain::ReleaseWithoutSceneList() {
  if (PlaybackPool)
    PlaybackPool->ReleaseAll();
  for (TExtraFunctionController *c : {wExtraFunctionMainWindowController.get(), CuesExtraFunctionController.get(),
                                      CloudRemoteExtraFunctionController.get()})
    if (c)
      c->ReleaseAll();
  for (const auto &panel : freeForms)
    if (panel)
      panel->ReleaseAll();
}
