/*
 * Connects the controller bindings to the desk's windows, in both directions. TKorvaneBindingsDesk
 * owns one adapter for each part of the desk, and Refs hands out plain pointers to them that hold
 * while it lives. The adapters forward commands and questions; where the target may be absent they
 * look it up at the call and do nothing or give a neutral answer. TKorvaneFeedbackTimers works the
 * other way: each MIDI device has a timer that sends one group of the desk's state per tick, and
 * the two restart methods choose the next group and its delay.
 */
#include "mainwindow/classKorvaneBindingsDesk.h"

#include "bindings/classAction.h"
#include "bindings/classKorvaneBindingsFeedbackActions.h"
#include "bindings/classMMMIDIController.h"
#include "engine/BPM.h"
#include "freeform/classFreeFormManager.h"
#include "ledfx/panel/frameSuperLED.h"
#include "model/DMXPublic.h"
#include "model/classDevice.h"
#include "engine/OutputPipeline.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "bindings/frCues.h"
#include "mainwindow/frMain.h"
#include "scenes/classState.h"
#include "bindings/frPlayback.h"
#include "ui/sTrackBar.h"
#include "wizards/classWizard.h"
#include "wizards/classWizardController.h"
#include "wizards/classWizardParameterChannel.h"
#include "wizards/classWizardParameterList.h"
#include "wizards/classWizardParameterListController.h"
#include "wizards/classWizardParameterPanTilt.h"
#include "wizards/ui/WizardArea.h"
#include "wizards/ui/frameWizardMain.h"

#include <QAbstractButton>
#include <QLoggingCategory>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

Q_LOGGING_CATEGORY(lcFeedback, "veltrano.bindings.feedback")

// ---- The main window

class TDeskMain final : public IKorvaneMainWindow {
public:
  // Keeps a reference, so the main window must outlive this object.
  explicit TDeskMain(TfrmMain &main) : FMain(main) {}

  void ActivateScene(int32_t page, int32_t index) override { FMain.ActivateScene(page, index, false); }
  void GetActiveSceneIndex(int32_t &page, int32_t &index) override { FMain.GetActiveSceneIndex(page, index); }
  int32_t GetCurrentPageIndex() override { return FMain.GetCurrentPageIndex(); }
  bool GetSceneExist(int32_t page, int32_t index) override { return FMain.GetSceneExist(page, index); }
  void NextPage() override { browse(1); }
  void PriorPage() override { browse(-1); }
  void SaveScene() override {
    // Saves by way of the popup menu: the selected scene becomes the menu's scene, then the menu's
    // save runs. A negative index means no scene is selected, and nothing is saved.
    if (FMain.SelectedSceneIndex < 0)
      return;
    FMain.wPopUpMenuStateIndex = FMain.SelectedSceneIndex;
    FMain.mnuSaveStateClick(true);
  }

  // The function keys are page 0 of their controller, and i counts the slots of that page. A
  // number outside the page, or a missing controller, makes the call do nothing.
  void ExtraFunctionActivate(int32_t i) override {
    if (auto *c = functionKeys(); c && slot(*c, i))
      c->Activate(0, i);
  }
  void ExtraFunctionDeActivate(int32_t i) override {
    if (auto *c = functionKeys(); c && slot(*c, i))
      c->DeActivateWithTest(0, i);
  }
  void GetExtraFunctionStatus(int32_t i, bool &hasFunction, bool &isActive) override {
    // Both answers are cleared first, so a missing controller or a slot out of range reads as no
    // function and not active.
    hasFunction = isActive = false;
    if (auto *c = functionKeys(); c && slot(*c, i))
      c->Status(0, i, hasFunction, isActive);
  }

  void ToggleBlackOut() override { FMain.blackOutToggle(); }
  void ToggleFreeze() override {
    // Does by hand what a click would do. In Qt, setChecked does not emit clicked, so
    // btFreezeClick is called after the state has been flipped; setChecked also has no effect on a
    // button that is not checkable, hence setCheckable before it.
    if (QAbstractButton *b = button("btFreeze")) {
      b->setCheckable(true);
      b->setChecked(!b->isChecked());
      FMain.btFreezeClick();
    }
  }
  bool GetBlackout() override { return FMain.GetBlackout(); }
  bool GetFreeze() override { return FMain.GetFreeze(); }
  bool GetProgram() override { return FMain.GetProgram(); }
  void AudioOn() override { FMain.AudioOn(); }
  void AudioOff() override { FMain.AudioOff(); }
  bool HasWizard() override {
    const QAbstractButton *b = button("btWizard");
    // Qt counts a widget as not visible while a parent is hidden, so a wizard button on a hidden
    // bar answers false as well.
    return b && b->isVisible();
  }
  // Rounds the tempo to a whole number and holds it within 30..200: 127.6 gives 128, 0 gives 30
  // and 240 gives 200.
  int32_t GetBPM() override { return std::clamp(int32_t(std::lround(LastBPM.load())), 30, 200); }
  int32_t GetInputDMXLevel() override {
    // Without an output pipeline the level is 0; otherwise it is held within 0..100.
    return FMain.OutputPipeline ? std::clamp(FMain.OutputPipeline->Controls.dmxInputLevel.load(), 0, 100) : 0;
  }

  int32_t GetFixtureCountForFeedback() override { return FMain.GetFixtureCountForMidiFeedback(); }
  bool GetFixtureSelected(int32_t i) override { return FMain.GetFixtureSelected(i); }
  void ToggleFixtureSelection(int32_t i) override { FMain.ToggleFixtureSelection(i); }
  void SelectUnselectAll() override { FMain.SelectUnselectAll(); }
  void SelectFixtureGroup(int32_t i) override { FMain.SelectFixtureGroupByIndex(i); }
  int32_t GetFixtureGroupCount() override { return FMain.GetFixtureGroupCount(); }
  void SelectNextFixtureGroup() override { FMain.SelectNextGroup(); }
  void SelectPriorFixtureGroup() override { FMain.SelectPriorGroup(); }
  void ToggleParamDescription() override { FMain.ToggleParamDescription(); }
  void ParamFader(int32_t i, int32_t v) override { FMain.ParamFader(i, v); }
  void ParamFader_UD(int32_t i, int32_t step) override { FMain.ParamFader_UD(i, step); }
  int32_t GetParamFader(int32_t i) override { return FMain.GetParamFader(i); }
  int32_t GetParameterFaderLevel(int32_t type) override { return FMain.GetParameterFaderLevel(type); }
  int32_t GetParameterFaderLevelSequence(int32_t p) override { return FMain.GetParameterFaderLevelSequence(p); }
  bool GetChannelCatButtonSelected(int32_t c) override { return FMain.GetChannelCatButtonSelected(c); }

  int32_t GetMasterDimmer() override { return FMain.GetMasterDimmer(); }
  int32_t GetMasterStrobe() override { return FMain.GetMasterStrobe(); }
  int32_t GetMasterWizardPTSpeed() override { return ::MasterGetWizardPTSpeed(); }
  int32_t GetMasterWizardPTZoom() override { return ::MasterGetWizardPTZoom(); }
  void SetMasterDimmer(int32_t v) override { FMain.SetMasterDimmer(v); }
  void SetMasterStrobe(int32_t v) override { FMain.SetMasterStrobe(v); }
  // Takes a speed of 0..246 and stretches it to the 0..255 of the fader command with whole-number
  // division: 246 gives 255, and 123 gives 127 (31365 / 246, fraction dropped). The clamp comes
  // before the scaling, so the result cannot leave 0..255.
  void SetMasterPTSpeed(int32_t v) override {
    // Through the wizard panel when it exists, so its fader and label follow the override.
    const int32_t value = std::clamp(v, 0, 246) * 255 / 246;
    if (FMain.WizardArea && FMain.WizardArea->Panel())
      FMain.WizardArea->Panel()->externalCommand(u"WF01", value);
    else
      WizardMasterFaderCommand(u"WF01", value);
  }
  void SetMasterDimmer_UD(int32_t step) override { FMain.SetMasterDimmer_UD(step); }
  void SetMasterStrobe_UD(int32_t step) override { FMain.SetMasterStrobe_UD(step); }
  void SetMasterPTSpeed_UD(int32_t step) override {
    // Steps from the current master speed and clamps on the 0..246 scale before SetMasterPTSpeed
    // converts it: 240 with a step of 10 asks for 246, not 250.
    SetMasterPTSpeed(std::clamp(::MasterGetWizardPTSpeed() + step, 0, 246));
  }

  void GetPageSceneInfo(int32_t page, QStringList &list) override { FMain.GetPageSceneInfo(page, list); }
  void GetActivePage(QStringList &list) override { FMain.GetActivePage(list); }
  void GetEfStatus(QStringList &list) override {
    // Without a controller the list stays as the caller passed it; it is not cleared here.
    if (auto *c = functionKeys())
      c->GetPageStatus(0, list);
  }
  void TimelineGetNames(QStringList &list) override { FMain.TimelineGetNames(list); }
  void TimelineGetStatus(QStringList &list) override { FMain.TimelineGetStatus(list); }
  bool TimelinesVisible() override { return FMain.TimelinesVisible(); }

  // The pad panel.
  void PADChangeTo(int32_t i) override { FMain.PADChangeTo(i); }
  int32_t PADGetActive() override { return FMain.PADGetActive(); }
  void PADNext() override { FMain.PADNext(); }
  void PADPrior() override { FMain.PADPrior(); }
  void PADClearPoints() override { FMain.PADClearPoints(); }
  void PADAddPoint() override { FMain.PADAddPoint(); }
  void PADExecutingToggle() override { FMain.PADExecutingToggle(); }
  bool PADIsPADExecuting() override { return FMain.PADIsPADExecuting(); }
  void PADPathToggle() override { FMain.PADPathToggle(); }
  bool PADIsPADPath() override { return FMain.PADIsPADPath(); }
  void PADSetAmplitude(int32_t v) override { FMain.PADSetAmplitude(v); }
  void PADSetBasePoint(int32_t v) override { FMain.PADSetBasePoint(v); }
  void PADSetBuffer(int32_t v) override { FMain.PADSetBuffer(v); }
  void PADSetInterval(int32_t v) override { FMain.PADSetInterval(v); }
  void PADSetPrecision(int32_t v) override { FMain.PADSetPrecision(v); }
  void PADSetX(int32_t v) override { FMain.PADSetX(v); }
  void PADSetXFine(int32_t v) override { FMain.PADSetXFine(v); }
  void PADSetY(int32_t v) override { FMain.PADSetY(v); }
  void PADSetYFine(int32_t v) override { FMain.PADSetYFine(v); }
  int32_t PADGetBuffer() override { return FMain.PADGetBuffer(); }
  int32_t PADGetInterval() override { return FMain.PADGetInterval(); }
  int32_t PADGetPrecision() override { return FMain.PADGetPrecision(); }
  bool PADGetPointsChange() override { return FMain.PADGetPointsChange(); }
  int32_t PADGetPointPosition(bool vertical, bool fine) override { return FMain.PADGetPointPosition(vertical, fine); }
  // The controller surface.
  void ExternalControllerSelectParameter(int32_t category, int32_t limit) override { FMain.ExternalControllerSelectParameter(category, limit); }
  int32_t ExternalControllerSelectNextParameter(int32_t limit) override { return FMain.ExternalControllerSelectNextParameter(limit); }
  int32_t ExternalControllerSelectPriorParameter(int32_t limit) override { return FMain.ExternalControllerSelectPriorParameter(limit); }
  void ExternalControllerGotoNextParameterPage(int32_t limit) override { FMain.ExternalControllerGotoNextParameterPage(limit); }
  bool ExternalControllerHasNextParameterPage() override { return FMain.ExternalControllerHasNextParameterPage(); }
  void ExternalControllerGotoNextParameterWizardPage(int32_t limit) override { FMain.ExternalControllerGotoNextParameterWizardPage(limit); }
  bool ExternalControllerHasNextParameterWizardPage() override { return FMain.ExternalControllerHasNextParameterWizardPage(); }
  void ExternalControllerChangeParameterValue(int32_t position, int32_t delta) override { FMain.ExternalControllerChangeParameterValue(position, delta); }
  int32_t ExternalControllerGetParameterColor(int32_t position) override { return FMain.ExternalControllerGetParameterColor(position); }
  void ExternalControllerChangeParameterWizardValue(int32_t index, int32_t delta) override { FMain.ExternalControllerChangeParameterWizardValue(index, delta); }
  int32_t ExternalControllerGetParameterWizardColor(int32_t index) override { return FMain.ExternalControllerGetParameterWizardColor(index); }
  void ExternalControllerWizardOff(int32_t index) override { FMain.ExternalControllerWizardOff(index); }
  void ExternalControllerEditWizard(int32_t index) override { FMain.ExternalControllerEditWizard(index); }
  void ExternalControllerApplyWizardConstructor() override { FMain.ExternalControllerApplyWizardConstructor(); }
  void ExternalControllerCancelWizardConstructor() override { FMain.ExternalControllerCancelWizardConstructor(); }
  bool ExternalControllerHasMacros() override { return FMain.ExternalControllerHasMacros(); }
  void ExternalControllerShowMacros() override { FMain.ExternalControllerShowMacros(); }
  void ChooseMacroClick(const QString &name) override { FMain.ChooseMacroClick(name); }
  void ExternalControllerWPT() override { FMain.ExternalControllerWPT(); }
  void ExternalControllerWPTMark() override { FMain.ExternalControllerWPTMark(); }
  void ExternalControllerUpdateDeviceSelection(int32_t category, int32_t limit, bool ignoreTestSelection) override { FMain.ExternalControllerUpdateDeviceSelection(category, limit, ignoreTestSelection); }
  void ToggleShift() override { FMain.ToggleShift(); }
  void ExternalControllerGetFButton(int32_t index, int32_t &colour, bool &selected) override {
    FMain.ExternalControllerGetFButton(index, colour, selected);
  }

private:
  // May be null; the callers in this class test it before use.
  TExtraFunctionController *functionKeys() const { return FMain.wExtraFunctionMainWindowController.get(); }
  // Slots are numbered from 0 through columns times rows: with 8 columns and 2 rows, 0..15 pass
  // while -1 and 16 do not.
  static bool slot(const TExtraFunctionController &c, int32_t i) { return i >= 0 && i < c.ColCount() * c.RowCount(); }
  // Searches the whole tree below the main window by Qt object name, so renaming the button there
  // breaks the link without a compile error. The result is null when no button has that name.
  QAbstractButton *button(const char *name) const { return FMain.findChild<QAbstractButton *>(QLatin1String(name)); }
  void browse(int32_t step) {
    // The page being left must be noted before the next line changes it.
    FMain.oldScenePageNew = FMain.wScenePageNew;
    // Stops at the ends instead of wrapping: from page 99 a step of 1 stays at 99, and the stage
    // is refreshed all the same.
    FMain.wScenePageNew = std::clamp(FMain.wScenePageNew + step, 0, 99);
    FMain.RefreshStage();
  }

  TfrmMain &FMain;
};

// ---- The wizards

TWizardConfigKind kindOf(TKorvaneWizardFamily f) {
  // No default case, so that a compiler that warns about unhandled enumerators can point to a
  // family added later. A value without a case falls through to the dimmer kind.
  switch (f) {
  case kwfDimmer: return wckDimmer;
  case kwfColor: return wckColor;
  case kwfPanTilt: return wckPanTilt;
  case kwfGobo: return wckGobo;
  case kwfStrobe: return wckStrobe;
  }
  return wckDimmer;
}

// Chooses the parameter list whose length PresetCount reports. It must stay in step with kindOf,
// which names the same families for the wizard's own parameters.
TWizardParameterItemType listOf(TKorvaneWizardFamily f) {
  switch (f) {
  case kwfDimmer: return wpitDimmer;
  case kwfColor: return wpitColor;
  case kwfPanTilt: return wpitPanTilt;
  case kwfGobo: return wpitGobo;
  case kwfStrobe: return wpitStrobe;
  }
  return wpitDimmer;
}

// Turns a group and a family into the wizard controller's separate methods for each family.
// Switching off, presence, and master or solo cover all five families; presets and automatic mode
// have no strobe case, so a strobe command of that sort is dropped. A new family needs a case in
// each switch here as well as in the three conversion functions.
class TDeskWizards final : public IKorvaneWizards {
public:
  // Keeps references to both controllers, which must therefore outlive this object.
  TDeskWizards(TWizardController &wizards, TWizardParameterListController &lists) : W(wizards), L(lists) {}

  bool HasGroup(int32_t g) override { return W.HasGroup(g); }
  int32_t ActivePreset(int32_t g, TKorvaneWizardFamily f) override {
    switch (f) {
    case kwfDimmer: return W.GetActivePresetDimmer(g);
    case kwfColor: return W.GetActivePresetColor(g);
    case kwfPanTilt: return W.GetActivePresetPanTilt(g);
    case kwfGobo: return W.GetActivePresetGobo(g);
    // Strobe has no preset here and answers -1, which cannot be mistaken for preset 0.
    default: return -1;
    }
  }
  void Auto(int32_t g, TKorvaneWizardFamily f) override {
    switch (f) {
    case kwfDimmer: W.DimmerAuto(g); break;
    case kwfColor: W.ColorAuto(g); break;
    case kwfPanTilt: W.PanTiltAuto(g); break;
    case kwfGobo: W.GoboAuto(g); break;
    default: break;
    }
  }
  void Off(int32_t g, TKorvaneWizardFamily f) override {
    switch (f) {
    case kwfDimmer: W.DimmerOff(g); break;
    case kwfColor: W.ColorOff(g); break;
    case kwfPanTilt: W.PanTiltOff(g); break;
    case kwfGobo: W.GoboOff(g); break;
    case kwfStrobe: W.StrobeOff(g); break;
    }
  }
  int32_t PresetCount(TKorvaneWizardFamily f) override { return L.List(listOf(f)).Count(); }
  bool Has(int32_t g, TKorvaneWizardFamily f) override {
    switch (f) {
    case kwfDimmer: return W.HasDimmer(g);
    case kwfColor: return W.HasColor(g);
    case kwfPanTilt: return W.HasPanTilt(g);
    case kwfGobo: return W.HasGobo(g);
    case kwfStrobe: return W.HasStrobe(g);
    }
    return false;
  }
  bool IsMaster(int32_t g, TKorvaneWizardFamily f) override {
    switch (f) {
    case kwfDimmer: return W.IsDimmerMaster(g);
    case kwfColor: return W.IsColorMaster(g);
    case kwfPanTilt: return W.IsPanTiltMaster(g);
    case kwfGobo: return W.IsGoboMaster(g);
    case kwfStrobe: return W.IsStrobeMaster(g);
    }
    return false;
  }
  void SetMasterSolo(int32_t g, TKorvaneWizardFamily f, bool m) override {
    switch (f) {
    case kwfDimmer: W.SetDimmerMasterSolo(g, m); break;
    case kwfColor: W.SetColorMasterSolo(g, m); break;
    case kwfPanTilt: W.SetPanTiltMasterSolo(g, m); break;
    case kwfGobo: W.SetGoboMasterSolo(g, m); break;
    case kwfStrobe: W.SetStrobeMasterSolo(g, m); break;
    }
  }
  void SetPreset(int32_t g, TKorvaneWizardFamily f, int32_t p) override {
    switch (f) {
    case kwfDimmer: W.SetDimmerPreset(g, p); break;
    case kwfColor: W.SetColorPreset(g, p); break;
    case kwfPanTilt: W.SetPanTiltPreset(g, p); break;
    case kwfGobo: W.SetGoboPreset(g, p); break;
    default: break;
    }
  }
  void SetNextPreset(int32_t g, TKorvaneWizardFamily f, int32_t s) override {
    switch (f) {
    case kwfDimmer: W.SetDimmerNextPreset(g, s); break;
    case kwfColor: W.SetColorNextPreset(g, s); break;
    case kwfPanTilt: W.SetPanTiltNextPreset(g, s); break;
    case kwfGobo: W.SetGoboNextPreset(g, s); break;
    default: break;
    }
  }
  void Fader(int32_t g, TKorvaneWizardFader z, int32_t v) override {
    // The value goes on as a byte, so it is clamped before the cast: 300 becomes 127, where a bare
    // cast would wrap it to 44, and -1 becomes 0 instead of 255.
    const uint8_t b = uint8_t(std::clamp(v, 0, 127));
    switch (z) {
    case kwzColorEffectSpeed: W.FaderColorEffectSpeed(g, b); break;
    case kwzDimmerEffectSpeed: W.FaderDimmerEffectSpeed(g, b); break;
    case kwzDimmerLevel: W.FaderDimmerLevel(g, b); break;
    case kwzGobo: W.FaderGobo(g, b); break;
    case kwzPanTiltEffectSpeed: W.FaderPanTiltEffectSpeed(g, b); break;
    case kwzPanTiltZoom: W.FaderPanTiltZoom(g, b); break;
    case kwzStrobe: W.FaderStrobe(g, b); break;
    }
  }
  // The step goes on as it came, with no clamp: this class does not read the current value, so the
  // limits of the result are left to the controller.
  void Fader_UD(int32_t g, TKorvaneWizardFader z, int32_t s) override {
    switch (z) {
    case kwzColorEffectSpeed: W.FaderColorEffectSpeed_UD(g, s); break;
    case kwzDimmerEffectSpeed: W.FaderDimmerEffectSpeed_UD(g, s); break;
    case kwzDimmerLevel: W.FaderDimmerLevel_UD(g, s); break;
    case kwzGobo: W.FaderGobo_UD(g, s); break;
    case kwzPanTiltEffectSpeed: W.FaderPanTiltEffectSpeed_UD(g, s); break;
    case kwzPanTiltZoom: W.FaderPanTiltZoom_UD(g, s); break;
    case kwzStrobe: W.FaderStrobe_UD(g, s); break;
    }
  }
  int32_t Get(int32_t g, TKorvaneWizardValue v) override {
    switch (v) {
    case kwvDimmerLevel: return W.GetDimmerLevel(g);
    case kwvColorEffectFadeTime: return W.GetColorEffectFadeTime(g);
    case kwvColorEffectSpeed: return W.GetColorEffectSpeed(g);
    case kwvDimmerEffectSpeed: return W.GetDimmerEffectSpeed(g);
    case kwvGobo: return W.GetGobo(g);
    case kwvPanTiltEffectSpeed: return W.GetPanTiltEffectSpeed(g);
    case kwvPanTiltZoom: return W.GetPanTiltZoom(g);
    case kwvStrobe: return W.GetStrobe(g);
    }
    return 0;
  }
  // Gathers what one family's parameter of a group's wizard is set to into a single value. A group
  // without a wizard returns the value as TKorvaneGenerator initialises it.
  TKorvaneGenerator Generator(int32_t g, TKorvaneWizardFamily f) override {
    TKorvaneGenerator r;
    const TWizard *w = W.GetWizard(g);
    if (!w)
      return r;
    const TWizardParameter &p = w->Parameter(kindOf(f));
    r.Off = p.Off();
    r.Speed = p.Speed();
    // Which further fields are filled depends on the parameter's real class, not on the family
    // asked for. A cast that does not fit gives null and leaves those fields at their initial
    // values.
    if (const auto *c = dynamic_cast<const TWizardParameterChannel *>(&p)) {
      r.ValueOn = c->ValueOn();
      r.ValueOff = c->ValueOff();
    }
    // Tested apart from the channel cast, not as its alternative, so the zoom does not depend on
    // the result of the test before.
    if (const auto *pt = dynamic_cast<const TWizardParameterPanTilt *>(&p))
      r.Zoom = pt->Zoom();
    return r;
  }
  void Auto() override { W.Auto(); }
  void AllMaster() override { W.AllMaster(); }
  void AllSolo() override { W.AllSolo(); }
  void AllOff() override { W.AllOff(); }

private:
  TWizardController &W;
  TWizardParameterListController &L;
};

// ---- The wizard panel

TFixtureResourceFilter frameKindOf(TKorvaneWizardFamily f) {
  // The panel has its own names for the families, so UpdateFrame converts through here; a value
  // without a case is shown as dimmer.
  switch (f) {
  case kwfDimmer: return frfDimmer;
  case kwfColor: return frfColor;
  case kwfPanTilt: return frfPanTilt;
  case kwfGobo: return frfGobo;
  case kwfStrobe: return frfStrobe;
  }
  return frfDimmer;
}

// The main window's wizard panel, looked up at each call: the panel may not be built (no wizard
// area) and goes before the facade at shutdown. Without it every call answers as no panel.
class TDeskWizardFrame final : public IKorvaneWizardFrame {
public:
  explicit TDeskWizardFrame(TfrmMain &main) : FMain(main) {}
  void UpdateFrame(int32_t group, TKorvaneWizardFamily family) override {
    if (TfrmWizardMain *p = panel())
      p->UpdateFrame(group, frameKindOf(family), false);
  }
  void SetGroup(int32_t group) override {
    if (TfrmWizardMain *p = panel())
      p->SetWizardGroup(group);
  }
  int32_t GetSelectedGroup() override {
    const TfrmWizardMain *p = panel();
    // -1 tells a missing panel apart from group 0.
    return p ? p->GetSelectedWizardId() : -1;
  }
  void RefreshUI() override {
    if (TfrmWizardMain *p = panel())
      p->RefreshUI();
  }

private:
  // Two things may be missing: the wizard area itself, or the panel inside an area that exists.
  // Both give null, so callers need a single test.
  TfrmWizardMain *panel() const { return FMain.WizardArea ? FMain.WizardArea->Panel() : nullptr; }
  TfrmMain &FMain;
};

// ---- The playback window

class TDeskPlayback final : public IKorvanePlayback {
public:
  // The playback window is fetched through w() at each call and not kept, so it may be made or
  // freed while this object lives. While there is none, commands are dropped.
  explicit TDeskPlayback(TfrmMain &main) : FMain(main) {}
  void Level(int32_t id, int32_t pos) override {
    if (auto *p = w())
      p->Level(id, pos);
  }
  void Level_UD(int32_t id, int32_t step) override {
    if (auto *p = w())
      p->Level_UD(id, step);
  }
  // A missing window reads as level 0, the same answer as a fader that is down.
  int32_t GetLevel(int32_t id) override { return w() ? w()->GetLevel(id) : 0; }
  void Master(int32_t v) override {
    if (auto *p = w())
      p->Master(v);
  }
  void NextPage() override {
    if (auto *p = w())
      p->NextPage();
  }
  void PriorPage() override {
    if (auto *p = w())
      p->PriorPage();
  }
  void ReleaseAll() override {
    if (auto *p = w())
      p->ReleaseAll();
  }
  void ActivateSolo(int32_t s) override {
    if (auto *p = w())
      p->ActivateSolo(s);
  }
  void DeactivateSolo() override {
    if (auto *p = w())
      p->DeactivateSolo();
  }
  void GetPageLevels(int32_t page, QStringList &list) override {
    // Without the window the list is left untouched, so a caller that reuses a list must clear it
    // beforehand.
    if (auto *p = w())
      p->GetPageLevels(page, list);
  }

private:
  TfrmPlayback *w() const { return FMain.frmPlayback.get(); }
  TfrmMain &FMain;
};

// ---- The cues

class TDeskCues final : public IKorvaneCues {
public:
  // Works with two sources: the page shown comes from the callbacks that LinkCuesWindow sets on
  // the desk, and the functions come from the main window's controller. Functions can therefore be
  // run and queried while no cues window is linked.
  TDeskCues(TfrmMain &main, TKorvaneBindingsDesk &desk) : FMain(main), FDesk(desk) {}
  // Gives a usable page number in each case: without a linked window, or when the window reports a
  // negative index, the answer is page 0.
  int32_t SelectedPage() override { return FDesk.CuesSelectedPage ? std::max(0, FDesk.CuesSelectedPage()) : 0; }
  void NextPage() override {
    if (FDesk.CuesMovePage)
      FDesk.CuesMovePage(1);
  }
  void PriorPage() override {
    if (FDesk.CuesMovePage)
      FDesk.CuesMovePage(-1);
  }
  void Activate(int32_t p, int32_t i) override {
    // A page or slot out of range gives null from inside(), so a binding made for a larger layout
    // does nothing.
    if (auto *c = inside(p, i))
      c->Activate(p, i);
  }
  void DeActivateWithTest(int32_t p, int32_t i) override {
    if (auto *c = inside(p, i))
      c->DeActivateWithTest(p, i);
  }
  // The same product that inside() tests against, so valid slots run from 0 to one less than this.
  // It is 0 without a controller, and a loop over the slots then does not run.
  int32_t SlotsPerPage() override { return ctl() ? ctl()->ColCount() * ctl()->RowCount() : 0; }
  void Status(int32_t p, int32_t i, bool &has, bool &active) override {
    // Cleared before the lookup, so that a slot out of range reports neither a function nor
    // activity.
    has = active = false;
    if (auto *c = inside(p, i))
      c->Status(p, i, has, active);
  }
  uint8_t MIDIFeedbackColor(int32_t p, int32_t i, int32_t midiId) override {
    auto *c = inside(p, i);
    // Colour 0 is the answer for a slot out of range or a missing controller.
    return c ? c->CuesGetExtraFunctionMIDIFeedbackColor(p, i, midiId) : 0;
  }
  bool MIDIFeedbackColorRGB(int32_t p, int32_t i, int32_t midiId, uint8_t &r, uint8_t &g, uint8_t &b,
                            bool &active) override {
    auto *c = inside(p, i);
    // Also needs a function in the slot, unlike the single-value form above. On false, r, g, b and
    // active keep what the caller put in them, so the result must be tested before they are used.
    if (!c || !c->GetExtraFunction(p, i))
      return false;
    c->CuesGetExtraFunctionMIDIFeedbackColorRGB(p, i, midiId, r, g, b, active);
    return true;
  }
  // Without a controller no page is active, not even page 0.
  bool IsActivePage(int32_t p) override { return ctl() && ctl()->ActivePage() == p; }
  void ReleaseAll() override {
    if (auto *c = ctl())
      c->ReleaseAll();
  }
  void ReleasePage(int32_t p) override {
    // No slot is involved, so inside() does not fit here and the page range is tested directly.
    if (auto *c = ctl(); c && p >= 0 && p < c->GetPageCount())
      c->ReleasePage(p);
  }
  void GetPageNames(QStringList &list) override {
    if (auto *c = ctl())
      c->GetPageNames(list);
  }
  void GetPageStatus(int32_t p, QStringList &list) override {
    if (auto *c = ctl())
      c->GetPageStatus(p, list);
  }

private:
  TExtraFunctionController *ctl() const { return FMain.CuesExtraFunctionController.get(); }
  // The gate for calls that name a page and a slot: it returns the controller only if it exists
  // and both numbers are in range. With 3 pages of 8 by 4 slots, page 2 with slot 31 passes, while
  // page 3 or slot 32 gives null.
  TExtraFunctionController *inside(int32_t p, int32_t i) const {
    TExtraFunctionController *c = ctl();
    if (!c || p < 0 || p >= c->GetPageCount() || i < 0 || i >= c->ColCount() * c->RowCount())
      return nullptr;
    return c;
  }
  TfrmMain &FMain;
  TKorvaneBindingsDesk &FDesk;
};

// The LED panel's operations for controller drivers and feedback. The panel is looked up at
// each call: it may be freed before the facade.
class TDeskLEDPanel final : public IKorvaneLEDPanel {
public:
  explicit TDeskLEDPanel(TfrmMain &main) : FMain(main) {}
  void ActivatePreset(int32_t id) override { run([id](TfrmSuperLED &p) { p.ActivatePreset(id); }); }
  // No panel counts as no presets.
  int32_t PresetCount() override { return FMain.fSuperLED ? FMain.fSuperLED->PresetCount() : 0; }
  void Off() override { run([](TfrmSuperLED &p) { p.Off(); }); }
  void Set(TKorvanePixMixControl control, int32_t v) override {
    run([control, v](TfrmSuperLED &p) {
      switch (control) {
      case kpxMixerMaster:
        p.MixerMaster(v);
        break;
      case kpxMixerLeft:
        // The side faders have their middle at 0, so the incoming 0..255 is clamped and then
        // shifted by 127: 0 gives -127, 127 gives 0 and 255 gives 128. The right fader below uses
        // the same shift.
        p.faderLED1->SetPosition(std::clamp(v, 0, 255) - 127);
        break;
      case kpxMixerRight:
        p.faderLED2->SetPosition(std::clamp(v, 0, 255) - 127);
        break;
      case kpxRed:
        p.RedLevel(v);
        break;
      case kpxGreen:
        p.GreenLevel(v);
        break;
      case kpxBlue:
        p.BlueLevel(v);
        break;
      case kpxStrobe:
        p.StrobeLevel(v, true);
        break;
      case kpxMaster:
        p.MasterLevel(v);
        break;
      }
    });
  }
  void Set_UD(TKorvanePixMixControl control, int32_t step) override {
    run([control, step](TfrmSuperLED &p) {
      switch (control) {
      case kpxMixerMaster:
        p.MixerMaster_UD(step);
        break;
      case kpxRed:
        p.RedLevel_UD(step);
        break;
      case kpxGreen:
        p.GreenLevel_UD(step);
        break;
      case kpxBlue:
        p.BlueLevel_UD(step);
        break;
      case kpxStrobe:
        p.StrobeLevel_UD(step);
        break;
      case kpxMaster:
        p.MasterLevel_UD(step);
        break;
      // The left and right mixer faders have no step command here, so a step for them is dropped.
      default:
        break;
      }
    });
  }
  void SpeedLeft(int32_t v) override { run([v](TfrmSuperLED &p) { p.SpeedLeft(v); }); }
  void SpeedRight(int32_t v) override { run([v](TfrmSuperLED &p) { p.SpeedRight(v); }); }
  void MixerMasterZero() override { run([](TfrmSuperLED &p) { p.MixerMasterZero(); }); }
  void ToggleColorMode() override { run([](TfrmSuperLED &p) { p.ToggleColorMode(); }); }
  bool GetColorMode() override { return FMain.fSuperLED && FMain.fSuperLED->GetColorMode(); }
  void ToggleChannel(TKorvanePixMixChannel channel) override {
    run([channel](TfrmSuperLED &p) {
      switch (channel) {
      case kpcR:
        p.ToggleRChannel();
        break;
      case kpcG:
        p.ToggleGChannel();
        break;
      case kpcB:
        p.ToggleBChannel();
        break;
      case kpcW:
        p.ToggleWChannel();
        break;
      }
    });
  }
  bool GetChannel(TKorvanePixMixChannel channel) override {
    const TfrmSuperLED *p = FMain.fSuperLED;
    // A missing panel answers false, as if the channel were off.
    if (!p)
      return false;
    switch (channel) {
    case kpcR:
      return p->GetRChannel();
    case kpcG:
      return p->GetGChannel();
    case kpcB:
      return p->GetBChannel();
    case kpcW:
      return p->GetWChannel();
    }
    return false;
  }
  void Dimmer100() override { run([](TfrmSuperLED &p) { p.Dimmer100(); }); }
  // Reads the panel's present values, 0 without a panel. For the side faders this is the fader's
  // own position and not the 0..255 that Set takes: Set with 200 asks for position 73, and it is
  // the position that comes back here.
  int32_t Get(TKorvanePixMixControl control) override {
    const TfrmSuperLED *p = FMain.fSuperLED;
    if (!p)
      return 0;
    switch (control) {
    case kpxMixerMaster:
      return p->faderLEDMaster->Position();
    case kpxMixerLeft:
      return p->faderLED1->Position();
    case kpxMixerRight:
      return p->faderLED2->Position();
    case kpxRed:
      return p->GetRedLevel();
    case kpxGreen:
      return p->GetGreenLevel();
    case kpxBlue:
      return p->GetBlueLevel();
    case kpxStrobe:
      return p->GetStrobeLevel();
    case kpxMaster:
      return p->GetMasterLevel();
    }
    return 0;
  }
  // False for a missing panel, and also for one that exists while it or a parent widget is hidden.
  bool Visible() override { return FMain.fSuperLED && FMain.fSuperLED->isVisible(); }

private:
  // The one place where commands test for the panel; without it f is not called. f runs before
  // this returns, so what the lambdas capture need not live longer than the call.
  template <class F> void run(F &&f) {
    if (FMain.fSuperLED)
      f(*FMain.fSuperLED);
  }
  TfrmMain &FMain;
};

}  // namespace

// The cues adapter receives *this before the construction has finished. That works because its
// constructor merely stores the reference; the page callbacks are read later, when a call arrives.
TKorvaneBindingsDesk::TKorvaneBindingsDesk(TfrmMain &main)
    : FMain(std::make_unique<TDeskMain>(main)),
      FFrame(std::make_unique<TDeskWizardFrame>(main)),
      FCues(std::make_unique<TDeskCues>(main, *this)),
      FPlayback(std::make_unique<TDeskPlayback>(main)),
      FLED(std::make_unique<TDeskLEDPanel>(main)) {
  // Both wizard controllers must exist by now: if one is missing, FWizards stays null, Refs hands
  // out that null, and controllers made later are not picked up.
  if (main.WizardController && main.WizardParameterListController)
    FWizards = std::make_unique<TDeskWizards>(*main.WizardController, *main.WizardParameterListController);
}

TKorvaneBindingsDesk::~TKorvaneBindingsDesk() = default;

// Sets or clears the callbacks through which TDeskCues reads and moves the page shown. They hold
// the plain window pointer, so this must be called with null before the window is freed; from then
// on the selected page reads as 0 and page moves do nothing.
void TKorvaneBindingsDesk::LinkCuesWindow(TfrmCues *cues) {
  if (!cues) {
    CuesSelectedPage = nullptr;
    CuesMovePage = nullptr;
    return;
  }
  CuesSelectedPage = [cues] { return int32_t(cues->GetSelectedPageIndex()); };
  CuesMovePage = [cues](int32_t step) {
    // The sign alone decides: a step of 3 calls NextPage once, and 0 does nothing.
    if (step > 0)
      cues->NextPage();
    else if (step < 0)
      cues->PriorPage();
  };
}

TKorvaneBindingsRefs TKorvaneBindingsDesk::Refs() const {
  // The values are matched by position, so their order must follow the fields of
  // TKorvaneBindingsRefs. Ownership stays here, and the wizards pointer may be null.
  return {FMain.get(), FWizards.get(), FFrame.get(), FCues.get(), FPlayback.get(), FLED.get()};
}

// ---- The feedback timers

TKorvaneFeedbackTimers::TKorvaneFeedbackTimers(TfrmMain &main, TKorvaneBindingsFeedbackActions &sender)
    : FMain(main), FSender(sender) {
  // Both timers are children of this object, and Qt deletes them with it.
  tmrMIDI1 = new QTimer(this);
  tmrMIDI2 = new QTimer(this);
  for (QTimer *t : {tmrMIDI1, tmrMIDI2}) {
    // Both begin at 250 ms; the second device's timer changes to its slower 750 ms at the first
    // tick that is not held back.
    t->setInterval(250);
    t->start();
  }
  connect(tmrMIDI1, &QTimer::timeout, this, [this] { tmrMIDI1Timer(); });
  connect(tmrMIDI2, &QTimer::timeout, this, [this] { tmrMIDI2Timer(); });
}

TKorvaneFeedbackTimers::~TKorvaneFeedbackTimers() = default;

// Sends one feedback group to one device (0 or 1) and moves on to the next, so a full round takes
// KORVANE_FEEDBACK_GROUP_COUNT ticks. Spreading the groups over ticks keeps the work of each tick
// short.
void TKorvaneFeedbackTimers::tick(int32_t device) {
  // A feedback learn dialog is open: nothing is sent and the group stays.
  if (!wCanSendMIDIFeedback)
    return;
  QTimer *timer = device == 0 ? tmrMIDI1 : tmrMIDI2;
  // A reference, so that the increment at the end advances this device's own counter.
  int32_t &sequence = device == 0 ? feedbackMIDISequence1 : feedbackMIDISequence2;
  // Restores the regular period. The restart methods below call start() with a delay, and QTimer
  // keeps that delay as its interval, so without this line later ticks would go on at it.
  timer->setInterval(device == 0 ? 250 : 750);
  // Wraps after the last group, and also catches a group number out of range handed in by a
  // restart method; both begin again at group 0.
  if (sequence < 0 || sequence >= KORVANE_FEEDBACK_GROUP_COUNT)
    sequence = 0;
  const bool enabled = device == 0 ? wpMIDIFeedback1 : wpMIDIFeedback2;
  TMMMIDIOut *output = device == 0 ? MIDIOutput1.get() : MIDIOutput2.get();
  TActionsList *set = device == 0 ? FMain.wpMIDIActionsList1.get() : FMain.wpMIDIActionsList2.get();
  // The first device's action list is required for the second device too, because the shift state
  // sent to either device is read from it.
  if (enabled && output && set && FMain.wpMIDIActionsList1) {
    // Qt does not support exceptions that leave a slot called from its event loop, so a failure
    // ends here with a warning. The counter still advances below, and the next tick goes on with
    // the next group.
    try {
      FSender.ProcessFeedback(set->ActionFeedbackList(), *output, FMain.wpMIDIActionsList1->ShiftActive(), device,
                              sequence);
      // The free-form manager is given devices 1 and 2, while this class counts from 0.
      if (FMain.FreeFormManager)
        FMain.FreeFormManager->ProcessMIDIFeedback(device + 1);
    } catch (const std::exception &e) {
      qCWarning(lcFeedback) << "MIDI feedback of device" << device + 1 << "failed:" << e.what();
    }
  }
  // Advances even when nothing was sent, because the device is off, has no output or failed. A
  // device switched on later thus joins in the middle of a round.
  ++sequence;
}

// Makes both devices send the given group next, after a wait. The group goes out from tick, so it
// is still held back while wCanSendMIDIFeedback is off.
void TKorvaneFeedbackTimers::TriggerMIDIFeedback(int32_t sequence, int32_t baseTime) {
  feedbackMIDISequence1 = feedbackMIDISequence2 = sequence;
  // At least 1, so that a clock time of 0 does not cancel the wait asked for.
  const int32_t period = std::max(1, CLOCK_TIME.load());
  // baseTime counts clock periods, held within 0..100, and the product is in milliseconds: with a
  // period of 25, a baseTime of 4 waits 100 ms and 500 is cut to 100 periods, 2500 ms.
  const int32_t wait = std::clamp(baseTime, 0, 100) * period;
  // start() on a running timer drops the tick that was due and counts anew, so the group does not
  // go out early. A stopped timer stays stopped, and each device adds the delay of its own action
  // list.
  if (tmrMIDI1->isActive() && FMain.wpMIDIActionsList1)
    tmrMIDI1->start(wait + FMain.wpMIDIActionsList1->MIDIFeedbackRefreshAfterCommand());
  if (tmrMIDI2->isActive() && FMain.wpMIDIActionsList2)
    tmrMIDI2->start(wait + FMain.wpMIDIActionsList2->MIDIFeedbackRefreshAfterCommand());
}

// Restarts the timer of one device but sets the group for both: the other device keeps its running
// period and sends that group at its next tick.
void TKorvaneFeedbackTimers::RestartAfterMIDI(int32_t device, int32_t sequence, bool waitBaseTime) {
  QTimer *timer = device == 0 ? tmrMIDI1 : tmrMIDI2;
  TActionsList *set = device == 0 ? FMain.wpMIDIActionsList1.get() : FMain.wpMIDIActionsList2.get();
  // Leaves before the counters are touched, so a stopped timer or a missing action list does not
  // disturb the round of the other device.
  if (!timer->isActive() || !set)
    return;
  feedbackMIDISequence1 = feedbackMIDISequence2 = sequence;
  // The action list's own delay, plus one clock period of at least 1 ms if asked for: a delay of
  // 50 and a clock time of 25 give 75 ms. The next tick puts the regular period back.
  timer->start(set->MIDIFeedbackRefreshAfterCommand() + (waitBaseTime ? std::max(1, CLOCK_TIME.load()) : 0));
}
