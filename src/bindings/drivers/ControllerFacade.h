/*
 * Separates the controller drivers from the bindings by an abstract interface and one forwarding
 * implementation. A driver's call goes through the virtual method to the method of the same name
 * in TKorvaneBindings, with the arguments in the same order, and the result comes straight back.
 * Nothing is clamped, converted or remembered on the way, so range handling and the state behind
 * the getters belong to the bindings. A new operation needs both a declaration in the interface
 * and an override in the forwarder; without the override the forwarder stays abstract and cannot
 * be constructed.
 */
#pragma once
// What the built-in controller drivers ask of the desk: the operations of the bindings facade they
// call, with the facade's own names and value ranges (controller values 0..127 pass unchanged;
// the facade converts them). The program's drivers reach the real facade through
// TKorvaneControllerFacade; tests give them a recording one.
//
// User-interface thread only.

#include <QObject>
#include <cstdint>

#include "bindings/classKorvaneBindings.h"

// All operations are pure virtual, so a test implementation also has to define the whole set
// before it can be constructed. They return void, bool or int32_t and carry no separate error
// result: a caller cannot tell from an action itself whether it had an effect and has to ask a
// getter where there is one.
class IControllerFacade {
public:
  // Virtual, so that an implementation deleted through a pointer to the interface runs its own
  // destructor.
  virtual ~IControllerFacade() = default;

  // Wizards (group 0..19, 99 the master wizard).
  virtual bool WizardHasGroup(int32_t group) = 0;
  // The number is in the bindings' own numbering. The interface adds no offset and defines no
  // special value for the case that no preset is active.
  virtual int32_t WizardDimmerActivePreset(int32_t group) = 0;
  virtual void WizardDimmerAuto(int32_t group) = 0;
  virtual void WizardDimmerOff(int32_t group) = 0;
  // Takes no group, unlike the calls around it: a driver gets one count, whichever group it is
  // working on.
  virtual int32_t WizardDimmerPresetCount() = 0;
  virtual bool WizardHasDimmer(int32_t group) = 0;
  virtual bool WizardIsDimmerMaster(int32_t group) = 0;
  // One call covers both states, true for master and false for solo. It sets a state rather than
  // toggling it, so a driver that wants a toggle reads WizardIsDimmerMaster first and passes the
  // opposite.
  virtual void WizardSetDimmerMasterSolo(int32_t group, bool isMaster) = 0;
  virtual void WizardSetDimmerPreset(int32_t group, int32_t preset) = 0;
  // The caller gives a start, not the target, and gets no result. A driver that has to show which
  // preset was chosen asks WizardDimmerActivePreset afterwards.
  virtual void WizardSetNextDimmerPreset(int32_t group, int32_t start) = 0;
  // The colour, pan/tilt and gobo calls repeat the nine dimmer calls with the same parameters in
  // the same order, so driver code for one kind carries over to the others. Each kind has a preset
  // count of its own, which must not be used for another kind.
  virtual int32_t WizardColorActivePreset(int32_t group) = 0;
  virtual void WizardColorAuto(int32_t group) = 0;
  virtual void WizardColorOff(int32_t group) = 0;
  virtual int32_t WizardColorPresetCount() = 0;
  virtual bool WizardHasColor(int32_t group) = 0;
  virtual bool WizardIsColorMaster(int32_t group) = 0;
  virtual void WizardSetColorMasterSolo(int32_t group, bool isMaster) = 0;
  virtual void WizardSetColorPreset(int32_t group, int32_t preset) = 0;
  virtual void WizardSetNextColorPreset(int32_t group, int32_t start) = 0;
  virtual int32_t WizardPanTiltActivePreset(int32_t group) = 0;
  virtual void WizardPanTiltAuto(int32_t group) = 0;
  virtual void WizardPanTiltOff(int32_t group) = 0;
  virtual int32_t WizardPanTiltPresetCount() = 0;
  virtual bool WizardHasPanTilt(int32_t group) = 0;
  virtual bool WizardIsPanTiltMaster(int32_t group) = 0;
  virtual void WizardSetPanTiltMasterSolo(int32_t group, bool isMaster) = 0;
  virtual void WizardSetPanTiltPreset(int32_t group, int32_t preset) = 0;
  virtual void WizardSetNextPanTiltPreset(int32_t group, int32_t start) = 0;
  // Gobos can be reached in two ways: by preset number here, or by a controller value through
  // WizardFaderGobo.
  virtual int32_t WizardGoboActivePreset(int32_t group) = 0;
  virtual void WizardGoboAuto(int32_t group) = 0;
  virtual void WizardGoboOff(int32_t group) = 0;
  virtual int32_t WizardGoboPresetCount() = 0;
  virtual bool WizardHasGobo(int32_t group) = 0;
  virtual bool WizardIsGoboMaster(int32_t group) = 0;
  virtual void WizardSetGoboMasterSolo(int32_t group, bool isMaster) = 0;
  virtual void WizardSetGoboPreset(int32_t group, int32_t preset) = 0;
  virtual void WizardSetNextGoboPreset(int32_t group, int32_t start) = 0;
  // Strobe has no preset and no automatic calls in this interface. Apart from master, solo and off
  // it is driven by value through WizardFaderStrobe or by steps through WizardFaderStrobe_UD.
  virtual bool WizardHasStrobe(int32_t group) = 0;
  virtual bool WizardIsStrobeMaster(int32_t group) = 0;
  virtual void WizardSetStrobeMasterSolo(int32_t group, bool isMaster) = 0;
  virtual void WizardStrobeOff(int32_t group) = 0;
  // The fader calls take the group first and the absolute value second. Both are int32_t, so
  // swapped arguments compile: (3, 127) sets group 3 to the top value, while (127, 3) would name
  // group 127, outside the group range.
  virtual void WizardFaderColorEffectSpeed(int32_t group, int32_t v) = 0;
  virtual void WizardFaderDimmerEffectSpeed(int32_t group, int32_t v) = 0;
  virtual void WizardFaderDimmerLevel(int32_t group, int32_t v) = 0;
  virtual void WizardFaderGobo(int32_t group, int32_t v) = 0;
  virtual void WizardFaderPanTiltEffectSpeed(int32_t group, int32_t v) = 0;
  virtual void WizardFaderPanTiltZoom(int32_t group, int32_t v) = 0;
  virtual void WizardFaderStrobe(int32_t group, int32_t v) = 0;
  // The preset, fader and master calls name their group in their own argument, so a driver passes
  // the group there as well and does not rely on the one selected here.
  virtual void WizardSetGroup(int32_t group) = 0;
  // This call and the three after it take no group; which groups they reach is settled in the
  // bindings.
  virtual void WizardAuto() = 0;
  virtual void WizardAllMaster() = 0;
  virtual void WizardAllSolo() = 0;
  virtual void WizardAllOff() = 0;

  // Main window: scenes, extra functions, switches, fixtures, pad panel.
  virtual void MainActivateScene(int32_t page, int32_t index) = 0;
  // Both results come back through references, and no return value tells whether they were set.
  // Callers should give both variables a defined value before the call.
  virtual void MainGetActiveSceneIndex(int32_t &page, int32_t &index) = 0;
  // Asks for the current page, which is a different question from the page of the active scene. A
  // driver that lights the active scene on a grid compares this with the page from
  // MainGetActiveSceneIndex.
  virtual int32_t MainGetCurrentPageIndex() = 0;
  // Page first, then index, as in MainActivateScene, so a driver can test a position and activate
  // it with the same pair.
  virtual bool MainGetSceneExist(int32_t page, int32_t index) = 0;
  virtual void MainNextPage() = 0;
  virtual void MainPriorPage() = 0;
  virtual void MainSaveScene() = 0;
  // Switching on and switching off are two calls. A driver with toggling buttons has to read
  // MainGetExtraFunctionStatus and choose; one with flash buttons can send one on press and the
  // other on release.
  virtual void MainExtraFunctionActivate(int32_t i) = 0;
  virtual void MainExtraFunctionDeActivate(int32_t i) = 0;
  // Two flags are needed because there are three cases to show: no function at the position, a
  // function that is off, and a function that is on. As with the scene index, the variables should
  // be initialised by the caller.
  virtual void MainGetExtraFunctionStatus(int32_t i, bool &hasFunction, bool &isActive) = 0;
  // Carries no target state, so sending it twice for one button press would undo the first call.
  // The state is read with MainWindowGetBlackout, which is spelled with a small "o" in the middle.
  virtual void MainWindowToggleBlackOut() = 0;
  // Also a toggle; a driver that needs a definite state checks MainWindowGetFreeze first.
  virtual void MainWindowToggleFreeze() = 0;
  virtual bool MainWindowGetFreeze() = 0;
  virtual bool MainHasWizard() = 0;
  // Gives a feedback loop its length; MainGetFixtureSelected then answers for one fixture at a
  // time.
  virtual int32_t MainGetFixtureCountForFeedback() = 0;
  virtual bool MainGetFixtureSelected(int32_t i) = 0;
  virtual void MainToggleFixtureSelection(int32_t i) = 0;
  virtual void MainSelectUnselectAll() = 0;
  // There is a count of the groups but no getter for the selected one, so a driver cannot read
  // back from this interface which group was chosen last.
  virtual void MainSelectFixtureGroup(int32_t i) = 0;
  virtual int32_t MainGetFixtureGroupCount() = 0;
  virtual void MainToggleParamDescription() = 0;
  // Here i picks the fader and v is its absolute value. MainParamFader_UD and MainGetParamFader
  // take the same kind of index, for moving by steps and for reading back.
  virtual void MainParamFader(int32_t i, int32_t v) = 0;
  // Direct selection by number; MainPADNext and MainPADPrior step instead and return nothing, so
  // MainPADGetActive tells where a step ended.
  virtual void MainPADChangeTo(int32_t i) = 0;
  virtual int32_t MainPADGetActive() = 0;
  virtual void MainPADNext() = 0;
  virtual void MainPADPrior() = 0;
  virtual void MainPADClearPoints() = 0;
  virtual void MainPADAddPoint() = 0;
  // A toggle with its state in MainPADIsPADExecuting; the path switch works the same way with
  // MainPADIsPADPath.
  virtual void MainPADExecutingToggle() = 0;
  virtual bool MainPADIsPADExecuting() = 0;
  virtual void MainPADPathToggle() = 0;
  virtual bool MainPADIsPADPath() = 0;
  // The setters from here on carry a value but no pad number, so the bindings decide what they
  // apply to. They have no matching getters or step calls, so a motor fader or value ring cannot
  // be fed from them.
  virtual void MainPADSetAmplitude(int32_t v) = 0;
  virtual void MainPADSetBasePoint(int32_t v) = 0;
  virtual void MainPADSetBuffer(int32_t v) = 0;
  virtual void MainPADSetInterval(int32_t v) = 0;
  virtual void MainPADSetPrecision(int32_t v) = 0;
  virtual void MainPADSetX(int32_t v) = 0;
  // The fine part arrives in a call of its own, with its own value. How it combines with the value
  // of MainPADSetX is left to the bindings, so a driver forwards the two as they come and does not
  // merge them.
  virtual void MainPADSetXFine(int32_t v) = 0;
  virtual void MainPADSetY(int32_t v) = 0;
  virtual void MainPADSetYFine(int32_t v) = 0;

  // Masters.
  virtual void MasterSetDimmer(int32_t v) = 0;
  // There is no getter of the same name; the speed getter among the masters is
  // MasterGetWizardPTSpeed.
  virtual void MasterSetPTSpeed(int32_t v) = 0;
  virtual void MasterSetStrobe(int32_t v) = 0;

  // The LED panel.
  virtual void PixMixActivatePreset(int32_t id) = 0;
  // The count is available but the active preset is not, so a driver that marks the chosen preset
  // has to remember what it sent, and that goes stale when the preset is changed elsewhere.
  virtual int32_t PixMixPresetCount() = 0;
  virtual void PixMixOff() = 0;
  virtual void PixMixRedLevel(int32_t v) = 0;
  virtual void PixMixGreenLevel(int32_t v) = 0;
  virtual void PixMixBlueLevel(int32_t v) = 0;
  virtual void PixMixMasterLevel(int32_t v) = 0;
  virtual void PixMixStrobeLevel(int32_t v) = 0;
  // The two speeds can be set only by absolute value. Unlike the levels above, they have no step
  // call and no getter.
  virtual void PixMixSpeedLeft(int32_t v) = 0;
  virtual void PixMixSpeedRight(int32_t v) = 0;
  virtual void PixMixMixerMaster(int32_t v) = 0;
  // A separate command, so a button can bring the mixer master to zero without sending a made-up
  // fader value.
  virtual void PixMixMixerMasterZero() = 0;
  virtual void PixMixToggleColorMode() = 0;
  virtual bool PixMixGetColorMode() = 0;
  // One of three visibility queries, beside PlaybackVisible and CuesVisible. A driver can use them
  // to keep the lights of a window that is not shown dark.
  virtual bool PixMixVisible() = 0;

  // Playback window.
  virtual void PlaybackLevel(int32_t id, int32_t v) = 0;
  virtual void PlaybackNextPage() = 0;
  virtual void PlaybackPriorPage() = 0;
  virtual void PlaybackReleaseAll() = 0;
  // Solo is switched on and off by separate calls, which fits press and release of a button. The
  // interface has no getter for the solo state, so a release has to send the second call itself.
  virtual void PlaybackSoloActivate(int32_t id) = 0;
  virtual void PlaybackSoloDeactivate(int32_t id) = 0;
  virtual bool PlaybackVisible() = 0;

  // Cues window.
  virtual void CuesExtraFunctionActivate(int32_t i) = 0;
  virtual void CuesExtraFunctionDeActivate(int32_t i) = 0;
  // The cues window reports how many functions it has; the main window has no such call here, so
  // drivers can bound a loop by this count for cues only.
  virtual int32_t CuesGetExtraFunctionCount() = 0;
  // Reports through two references in the same manner as MainGetExtraFunctionStatus, so one
  // feedback routine can serve both windows.
  virtual void CuesGetExtraFunctionStatus(int32_t i, bool &hasFunction, bool &isActive) = 0;
  // Releases come in two scopes: everything here, one page with CuesReleasePage.
  virtual void CuesReleaseAll() = 0;
  virtual void CuesReleasePage() = 0;
  virtual void CuesNext() = 0;
  virtual void CuesPrior() = 0;
  virtual bool CuesVisible() = 0;

  // Wizard position editor (the drivers' special window).
  virtual bool WizPTPosHasForm(QObject *form) = 0;
  // The editor window is passed as a plain QObject, which keeps its class out of this header and
  // out of the drivers. The pointer has to be given with each call, because the interface has no
  // notion of a current editor.
  virtual int32_t WizPTPosGetFixCount(QObject *form) = 0;
  virtual int32_t WizPTPosGetSelectedFixture(QObject *form) = 0;
  // Selection is by index and absolute; WizPTPosGetSelectedFixture reads it back and
  // WizPTPosGetFixCount gives the number of fixtures.
  virtual void WizPTPosSelectFix(QObject *form, int32_t index) = 0;
  virtual void WizPTPosNextPos(QObject *form) = 0;
  virtual void WizPTPosPriorPos(QObject *form) = 0;
  virtual void WizPTPosNextWizGroup(QObject *form) = 0;
  virtual void WizPTPosPriorWizGroup(QObject *form) = 0;
  virtual bool WizPTPosGetHighlight(QObject *form) = 0;
  // Toggles, so the lamp of the button should follow WizPTPosGetHighlight and not a count of
  // presses. The same goes for WizPTPosToggleMoveAll and its getter.
  virtual void WizPTPosToggleHighlight(QObject *form) = 0;
  virtual bool WizPTPosGetMoveAll(QObject *form) = 0;
  virtual void WizPTPosToggleMoveAll(QObject *form) = 0;
  // Absolute values; this editor has no step calls for its axes, so an endless encoder would have
  // to keep a position of its own.
  virtual void WizPTPosSetX(QObject *form, int32_t v) = 0;
  virtual void WizPTPosSetXFine(QObject *form, int32_t v) = 0;
  virtual void WizPTPosSetY(QObject *form, int32_t v) = 0;
  virtual void WizPTPosSetYFine(QObject *form, int32_t v) = 0;

  // Encoders (steps) and the values rings show.
  virtual void WizardFaderStrobe_UD(int32_t group, int32_t step) = 0;
  // The second argument is a signed step, not a value. The present level stays in the bindings, so
  // the driver keeps no copy that could differ after the level was changed on screen.
  virtual void WizardFaderDimmerLevel_UD(int32_t group, int32_t step) = 0;
  virtual void WizardFaderGobo_UD(int32_t group, int32_t step) = 0;
  virtual void WizardFaderPanTiltEffectSpeed_UD(int32_t group, int32_t step) = 0;
  virtual void WizardFaderPanTiltZoom_UD(int32_t group, int32_t step) = 0;
  virtual void WizardFaderColorEffectSpeed_UD(int32_t group, int32_t step) = 0;
  virtual void WizardFaderDimmerEffectSpeed_UD(int32_t group, int32_t step) = 0;
  virtual int32_t WizardGetDimmerLevel(int32_t group) = 0;
  // Read only in this interface: the fade time has neither a fader nor a step call, unlike the
  // effect speed below.
  virtual int32_t WizardGetColorEffectFadeTime(int32_t group) = 0;
  virtual int32_t WizardGetColorEffectSpeed(int32_t group) = 0;
  virtual int32_t WizardGetDimmerEffectSpeed(int32_t group) = 0;
  virtual int32_t WizardGetGobo(int32_t group) = 0;
  virtual int32_t WizardGetPanTiltEffectSpeed(int32_t group) = 0;
  virtual int32_t WizardGetPanTiltZoom(int32_t group) = 0;
  virtual int32_t WizardGetStrobe(int32_t group) = 0;
  virtual bool MainWindowGetBlackout() = 0;
  // The capital "I" in the middle is part of the name, and the bindings' method is spelled alike.
  // A renaming has to change the interface, the override and the bindings together.
  virtual void MainWIndowAudioOff() = 0;
  virtual void MainWindowAudioOn() = 0;
  // Steps to another group without reporting which one; unlike the parameter stepping calls
  // further down, it returns nothing.
  virtual void MainSelectNextFixtureGroup() = 0;
  virtual void MainSelectPriorFixtureGroup() = 0;
  // The index comes first and the step second; both are int32_t, so the compiler does not notice a
  // swap.
  virtual void MainParamFader_UD(int32_t i, int32_t step) = 0;
  virtual int32_t MainGetParamFader(int32_t i) = 0;
  virtual int32_t MasterGetDimmer() = 0;
  virtual int32_t MasterGetStrobe() = 0;
  virtual int32_t MasterGetWizardPTSpeed() = 0;
  virtual void MasterSetDimmer_UD(int32_t step) = 0;
  virtual void MasterSetPTSpeed_UD(int32_t step) = 0;
  virtual void MasterSetStrobe_UD(int32_t step) = 0;
  // The channel switches are separate from the levels, and each has its own getter. The W channel
  // has a switch and a getter but no level call here.
  virtual void PixMixToggleRChannel() = 0;
  virtual void PixMixToggleGChannel() = 0;
  virtual void PixMixToggleBChannel() = 0;
  virtual void PixMixToggleWChannel() = 0;
  virtual bool PixMixGetRChannel() = 0;
  virtual bool PixMixGetGChannel() = 0;
  virtual bool PixMixGetBChannel() = 0;
  virtual bool PixMixGetWChannel() = 0;
  virtual void PixMixDimmer100() = 0;
  // The level getters complete the set for an encoder: a step goes out through the matching _UD
  // call, then the getter gives the value for the ring.
  virtual int32_t PixMixGetRedLevel() = 0;
  virtual int32_t PixMixGetGreenLevel() = 0;
  virtual int32_t PixMixGetBlueLevel() = 0;
  virtual int32_t PixMixGetMasterLevel() = 0;
  virtual int32_t PixMixGetStrobeLevel() = 0;
  virtual int32_t PixMixGetMixerMaster() = 0;
  virtual void PixMixMixerMaster_UD(int32_t step) = 0;
  virtual void PixMixRedLevel_UD(int32_t step) = 0;
  virtual void PixMixGreenLevel_UD(int32_t step) = 0;
  virtual void PixMixBlueLevel_UD(int32_t step) = 0;
  virtual void PixMixStrobeLevel_UD(int32_t step) = 0;
  virtual void PixMixMasterLevel_UD(int32_t step) = 0;
  // Takes the fader's id before the step, in line with PlaybackLevel and PlaybackGetLevel, so the
  // three can share one id.
  virtual void PlaybackLevel_UD(int32_t id, int32_t step) = 0;
  virtual int32_t PlaybackGetLevel(int32_t id) = 0;

  // The controller surface of the main window: the parameter panel by category and page, the
  // simple wizard panel's rows, the wizard constructor, macros and the pan/tilt positions.
  virtual void ExternalControllerSelectParameter(int32_t category, int32_t limit) = 0;
  // Returns a number where ExternalControllerSelectParameter returns nothing: there the caller
  // named the category itself, here the outcome is decided by the bindings. The limit goes with
  // each selecting and paging call and is not remembered here, so a driver should pass the same
  // one throughout.
  virtual int32_t ExternalControllerSelectNextParameter(int32_t limit) = 0;
  virtual int32_t ExternalControllerSelectPriorParameter(int32_t limit) = 0;
  virtual void ExternalControllerGotoNextParameterPage(int32_t limit) = 0;
  // Paging goes forward only, as there is no call for the page before. This query lets a driver
  // light its page button when there is somewhere to go.
  virtual bool ExternalControllerHasNextParameterPage() = 0;
  // The wizard pages have their own paging call and their own query; moving one set must not be
  // taken as moving the other.
  virtual void ExternalControllerGotoNextParameterWizardPage(int32_t limit) = 0;
  virtual bool ExternalControllerHasNextParameterWizardPage() = 0;
  // Works by change, not by value: (2, -1) asks for a change of minus one at position 2. The
  // driver therefore does not need to know the parameter's present value.
  virtual void ExternalControllerChangeParameterValue(int32_t position, int32_t delta) = 0;
  // The colour is one packed int32_t and its byte order is not stated here, so a driver has to
  // follow the bindings before it splits the number into components.
  virtual int32_t ExternalControllerGetParameterColor(int32_t position) = 0;
  virtual void ExternalControllerChangeParameterWizardValue(int32_t index, int32_t delta) = 0;
  virtual int32_t ExternalControllerGetParameterWizardColor(int32_t index) = 0;
  // Addresses the row by index, like the value, colour and edit calls for the wizard panel.
  virtual void ExternalControllerWizardOff(int32_t index) = 0;
  virtual void ExternalControllerEditWizard(int32_t index) = 0;
  // The constructor is left either by this call or by ExternalControllerCancelWizardConstructor; a
  // driver needs a button for each.
  virtual void ExternalControllerApplyWizardConstructor() = 0;
  virtual void ExternalControllerCancelWizardConstructor() = 0;
  // Lets a driver offer its macro button only when there is something to show with
  // ExternalControllerShowMacros.
  virtual bool ExternalControllerHasMacros() = 0;
  virtual void ExternalControllerShowMacros() = 0;
  // Macros are chosen by name, not by position, so the text has to match the one the bindings
  // know. It is the only text argument in the interface.
  virtual void ChooseMacroClick(const QString &name) = 0;
  virtual void ExternalControllerWPT() = 0;
  virtual void ExternalControllerWPTMark() = 0;
  // Both the category and the limit are int32_t and stand in the same order as in
  // ExternalControllerSelectParameter; the flag comes last.
  virtual void ExternalControllerUpdateDeviceSelection(int32_t category, int32_t limit, bool ignoreTestSelection) = 0;
  // Toggles without a getter, so a driver cannot read the shift state back through this interface.
  virtual void ToggleShift() = 0;
  // Colour and selection come back together through references, so a button can be drawn from one
  // call. The caller should initialise both.
  virtual void ExternalControllerGetFButton(int32_t index, int32_t &colour, bool &selected) = 0;
};

// The drivers' door onto the program's bindings facade.
class TKorvaneControllerFacade final : public IControllerFacade {
public:
  // Takes a reference, so there is no null case to handle, and takes no ownership: whoever creates
  // the forwarder keeps the bindings alive longer. Explicit, so that bindings passed where a
  // forwarder is expected are not wrapped unnoticed.
  explicit TKorvaneControllerFacade(TKorvaneBindings &bindings) : F(bindings) {}

  // Wizards (group 0..19, 99 the master wizard).
  bool WizardHasGroup(int32_t group) override { return F.WizardHasGroup(group); }
  // The override keyword on these methods makes a signature changed on one side only a compile
  // error; without it the method would become an unrelated overload and the class would stay
  // abstract.
  int32_t WizardDimmerActivePreset(int32_t group) override { return F.WizardDimmerActivePreset(group); }
  void WizardDimmerAuto(int32_t group) override { F.WizardDimmerAuto(group); }
  void WizardDimmerOff(int32_t group) override { F.WizardDimmerOff(group); }
  int32_t WizardDimmerPresetCount() override { return F.WizardDimmerPresetCount(); }
  bool WizardHasDimmer(int32_t group) override { return F.WizardHasDimmer(group); }
  bool WizardIsDimmerMaster(int32_t group) override { return F.WizardIsDimmerMaster(group); }
  void WizardSetDimmerMasterSolo(int32_t group, bool isMaster) override { F.WizardSetDimmerMasterSolo(group, isMaster); }
  // Group and preset have the same type, so their order has to be kept by hand when such a line is
  // copied for a new operation.
  void WizardSetDimmerPreset(int32_t group, int32_t preset) override { F.WizardSetDimmerPreset(group, preset); }
  void WizardSetNextDimmerPreset(int32_t group, int32_t start) override { F.WizardSetNextDimmerPreset(group, start); }
  // Asks the bindings afresh at each call. Nothing is cached, so a driver sees changes made on
  // screen at its next poll.
  int32_t WizardColorActivePreset(int32_t group) override { return F.WizardColorActivePreset(group); }
  void WizardColorAuto(int32_t group) override { F.WizardColorAuto(group); }
  void WizardColorOff(int32_t group) override { F.WizardColorOff(group); }
  int32_t WizardColorPresetCount() override { return F.WizardColorPresetCount(); }
  bool WizardHasColor(int32_t group) override { return F.WizardHasColor(group); }
  bool WizardIsColorMaster(int32_t group) override { return F.WizardIsColorMaster(group); }
  void WizardSetColorMasterSolo(int32_t group, bool isMaster) override { F.WizardSetColorMasterSolo(group, isMaster); }
  void WizardSetColorPreset(int32_t group, int32_t preset) override { F.WizardSetColorPreset(group, preset); }
  void WizardSetNextColorPreset(int32_t group, int32_t start) override { F.WizardSetNextColorPreset(group, start); }
  int32_t WizardPanTiltActivePreset(int32_t group) override { return F.WizardPanTiltActivePreset(group); }
  void WizardPanTiltAuto(int32_t group) override { F.WizardPanTiltAuto(group); }
  void WizardPanTiltOff(int32_t group) override { F.WizardPanTiltOff(group); }
  int32_t WizardPanTiltPresetCount() override { return F.WizardPanTiltPresetCount(); }
  bool WizardHasPanTilt(int32_t group) override { return F.WizardHasPanTilt(group); }
  bool WizardIsPanTiltMaster(int32_t group) override { return F.WizardIsPanTiltMaster(group); }
  void WizardSetPanTiltMasterSolo(int32_t group, bool isMaster) override { F.WizardSetPanTiltMasterSolo(group, isMaster); }
  void WizardSetPanTiltPreset(int32_t group, int32_t preset) override { F.WizardSetPanTiltPreset(group, preset); }
  void WizardSetNextPanTiltPreset(int32_t group, int32_t start) override { F.WizardSetNextPanTiltPreset(group, start); }
  int32_t WizardGoboActivePreset(int32_t group) override { return F.WizardGoboActivePreset(group); }
  void WizardGoboAuto(int32_t group) override { F.WizardGoboAuto(group); }
  void WizardGoboOff(int32_t group) override { F.WizardGoboOff(group); }
  int32_t WizardGoboPresetCount() override { return F.WizardGoboPresetCount(); }
  bool WizardHasGobo(int32_t group) override { return F.WizardHasGobo(group); }
  bool WizardIsGoboMaster(int32_t group) override { return F.WizardIsGoboMaster(group); }
  void WizardSetGoboMasterSolo(int32_t group, bool isMaster) override { F.WizardSetGoboMasterSolo(group, isMaster); }
  void WizardSetGoboPreset(int32_t group, int32_t preset) override { F.WizardSetGoboPreset(group, preset); }
  void WizardSetNextGoboPreset(int32_t group, int32_t start) override { F.WizardSetNextGoboPreset(group, start); }
  bool WizardHasStrobe(int32_t group) override { return F.WizardHasStrobe(group); }
  bool WizardIsStrobeMaster(int32_t group) override { return F.WizardIsStrobeMaster(group); }
  void WizardSetStrobeMasterSolo(int32_t group, bool isMaster) override { F.WizardSetStrobeMasterSolo(group, isMaster); }
  void WizardStrobeOff(int32_t group) override { F.WizardStrobeOff(group); }
  // The value goes on unscaled: 127 from the controller arrives as 127. Scaling it here would
  // convert it twice, as the bindings do the conversion.
  void WizardFaderColorEffectSpeed(int32_t group, int32_t v) override { F.WizardFaderColorEffectSpeed(group, v); }
  void WizardFaderDimmerEffectSpeed(int32_t group, int32_t v) override { F.WizardFaderDimmerEffectSpeed(group, v); }
  void WizardFaderDimmerLevel(int32_t group, int32_t v) override { F.WizardFaderDimmerLevel(group, v); }
  void WizardFaderGobo(int32_t group, int32_t v) override { F.WizardFaderGobo(group, v); }
  void WizardFaderPanTiltEffectSpeed(int32_t group, int32_t v) override { F.WizardFaderPanTiltEffectSpeed(group, v); }
  void WizardFaderPanTiltZoom(int32_t group, int32_t v) override { F.WizardFaderPanTiltZoom(group, v); }
  void WizardFaderStrobe(int32_t group, int32_t v) override { F.WizardFaderStrobe(group, v); }
  void WizardSetGroup(int32_t group) override { F.WizardSetGroup(group); }
  void WizardAuto() override { F.WizardAuto(); }
  void WizardAllMaster() override { F.WizardAllMaster(); }
  void WizardAllSolo() override { F.WizardAllSolo(); }
  void WizardAllOff() override { F.WizardAllOff(); }

  // Main window: scenes, extra functions, switches, fixtures, pad panel.
  void MainActivateScene(int32_t page, int32_t index) override { F.MainActivateScene(page, index); }
  // The caller's own variables are handed on, so the bindings write straight into them. If they
  // leave one unwritten, it keeps the value the caller gave it.
  void MainGetActiveSceneIndex(int32_t &page, int32_t &index) override { F.MainGetActiveSceneIndex(page, index); }
  int32_t MainGetCurrentPageIndex() override { return F.MainGetCurrentPageIndex(); }
  bool MainGetSceneExist(int32_t page, int32_t index) override { return F.MainGetSceneExist(page, index); }
  void MainNextPage() override { F.MainNextPage(); }
  void MainPriorPage() override { F.MainPriorPage(); }
  void MainSaveScene() override { F.MainSaveScene(); }
  void MainExtraFunctionActivate(int32_t i) override { F.MainExtraFunctionActivate(i); }
  void MainExtraFunctionDeActivate(int32_t i) override { F.MainExtraFunctionDeActivate(i); }
  void MainGetExtraFunctionStatus(int32_t i, bool &hasFunction, bool &isActive) override { F.MainGetExtraFunctionStatus(i, hasFunction, isActive); }
  // Passes one toggle for one call and does not look at the present state, so repeated presses are
  // for the driver to filter.
  void MainWindowToggleBlackOut() override { F.MainWindowToggleBlackOut(); }
  void MainWindowToggleFreeze() override { F.MainWindowToggleFreeze(); }
  bool MainWindowGetFreeze() override { return F.MainWindowGetFreeze(); }
  bool MainHasWizard() override { return F.MainHasWizard(); }
  int32_t MainGetFixtureCountForFeedback() override { return F.MainGetFixtureCountForFeedback(); }
  bool MainGetFixtureSelected(int32_t i) override { return F.MainGetFixtureSelected(i); }
  void MainToggleFixtureSelection(int32_t i) override { F.MainToggleFixtureSelection(i); }
  void MainSelectUnselectAll() override { F.MainSelectUnselectAll(); }
  void MainSelectFixtureGroup(int32_t i) override { F.MainSelectFixtureGroup(i); }
  int32_t MainGetFixtureGroupCount() override { return F.MainGetFixtureGroupCount(); }
  void MainToggleParamDescription() override { F.MainToggleParamDescription(); }
  void MainParamFader(int32_t i, int32_t v) override { F.MainParamFader(i, v); }
  void MainPADChangeTo(int32_t i) override { F.MainPADChangeTo(i); }
  int32_t MainPADGetActive() override { return F.MainPADGetActive(); }
  void MainPADNext() override { F.MainPADNext(); }
  void MainPADPrior() override { F.MainPADPrior(); }
  void MainPADClearPoints() override { F.MainPADClearPoints(); }
  void MainPADAddPoint() override { F.MainPADAddPoint(); }
  void MainPADExecutingToggle() override { F.MainPADExecutingToggle(); }
  bool MainPADIsPADExecuting() override { return F.MainPADIsPADExecuting(); }
  void MainPADPathToggle() override { F.MainPADPathToggle(); }
  bool MainPADIsPADPath() override { return F.MainPADIsPADPath(); }
  void MainPADSetAmplitude(int32_t v) override { F.MainPADSetAmplitude(v); }
  void MainPADSetBasePoint(int32_t v) override { F.MainPADSetBasePoint(v); }
  void MainPADSetBuffer(int32_t v) override { F.MainPADSetBuffer(v); }
  void MainPADSetInterval(int32_t v) override { F.MainPADSetInterval(v); }
  void MainPADSetPrecision(int32_t v) override { F.MainPADSetPrecision(v); }
  void MainPADSetX(int32_t v) override { F.MainPADSetX(v); }
  // Forwarded at once as its own call; it is not held back to be joined with the coarse value.
  void MainPADSetXFine(int32_t v) override { F.MainPADSetXFine(v); }
  void MainPADSetY(int32_t v) override { F.MainPADSetY(v); }
  void MainPADSetYFine(int32_t v) override { F.MainPADSetYFine(v); }

  // Masters.
  void MasterSetDimmer(int32_t v) override { F.MasterSetDimmer(v); }
  void MasterSetPTSpeed(int32_t v) override { F.MasterSetPTSpeed(v); }
  void MasterSetStrobe(int32_t v) override { F.MasterSetStrobe(v); }

  // The LED panel.
  void PixMixActivatePreset(int32_t id) override { F.PixMixActivatePreset(id); }
  int32_t PixMixPresetCount() override { return F.PixMixPresetCount(); }
  void PixMixOff() override { F.PixMixOff(); }
  void PixMixRedLevel(int32_t v) override { F.PixMixRedLevel(v); }
  void PixMixGreenLevel(int32_t v) override { F.PixMixGreenLevel(v); }
  void PixMixBlueLevel(int32_t v) override { F.PixMixBlueLevel(v); }
  void PixMixMasterLevel(int32_t v) override { F.PixMixMasterLevel(v); }
  void PixMixStrobeLevel(int32_t v) override { F.PixMixStrobeLevel(v); }
  void PixMixSpeedLeft(int32_t v) override { F.PixMixSpeedLeft(v); }
  void PixMixSpeedRight(int32_t v) override { F.PixMixSpeedRight(v); }
  void PixMixMixerMaster(int32_t v) override { F.PixMixMixerMaster(v); }
  // Calls the bindings' own zero command and not PixMixMixerMaster(0), so whatever the bindings do
  // differently for the two is kept.
  void PixMixMixerMasterZero() override { F.PixMixMixerMasterZero(); }
  void PixMixToggleColorMode() override { F.PixMixToggleColorMode(); }
  bool PixMixGetColorMode() override { return F.PixMixGetColorMode(); }
  bool PixMixVisible() override { return F.PixMixVisible(); }

  // Playback window.
  void PlaybackLevel(int32_t id, int32_t v) override { F.PlaybackLevel(id, v); }
  void PlaybackNextPage() override { F.PlaybackNextPage(); }
  void PlaybackPriorPage() override { F.PlaybackPriorPage(); }
  void PlaybackReleaseAll() override { F.PlaybackReleaseAll(); }
  void PlaybackSoloActivate(int32_t id) override { F.PlaybackSoloActivate(id); }
  void PlaybackSoloDeactivate(int32_t id) override { F.PlaybackSoloDeactivate(id); }
  bool PlaybackVisible() override { return F.PlaybackVisible(); }

  // Cues window.
  void CuesExtraFunctionActivate(int32_t i) override { F.CuesExtraFunctionActivate(i); }
  void CuesExtraFunctionDeActivate(int32_t i) override { F.CuesExtraFunctionDeActivate(i); }
  int32_t CuesGetExtraFunctionCount() override { return F.CuesGetExtraFunctionCount(); }
  void CuesGetExtraFunctionStatus(int32_t i, bool &hasFunction, bool &isActive) override { F.CuesGetExtraFunctionStatus(i, hasFunction, isActive); }
  void CuesReleaseAll() override { F.CuesReleaseAll(); }
  void CuesReleasePage() override { F.CuesReleasePage(); }
  void CuesNext() override { F.CuesNext(); }
  void CuesPrior() override { F.CuesPrior(); }
  bool CuesVisible() override { return F.CuesVisible(); }

  // Wizard position editor (the drivers' special window).
  bool WizPTPosHasForm(QObject *form) override { return F.WizPTPosHasForm(form); }
  // The window pointer is passed on untouched and not stored. Drivers ask WizPTPosHasForm about a
  // window before they use it here.
  int32_t WizPTPosGetFixCount(QObject *form) override { return F.WizPTPosGetFixCount(form); }
  int32_t WizPTPosGetSelectedFixture(QObject *form) override { return F.WizPTPosGetSelectedFixture(form); }
  void WizPTPosSelectFix(QObject *form, int32_t index) override { F.WizPTPosSelectFix(form, index); }
  void WizPTPosNextPos(QObject *form) override { F.WizPTPosNextPos(form); }
  void WizPTPosPriorPos(QObject *form) override { F.WizPTPosPriorPos(form); }
  void WizPTPosNextWizGroup(QObject *form) override { F.WizPTPosNextWizGroup(form); }
  void WizPTPosPriorWizGroup(QObject *form) override { F.WizPTPosPriorWizGroup(form); }
  bool WizPTPosGetHighlight(QObject *form) override { return F.WizPTPosGetHighlight(form); }
  void WizPTPosToggleHighlight(QObject *form) override { F.WizPTPosToggleHighlight(form); }
  bool WizPTPosGetMoveAll(QObject *form) override { return F.WizPTPosGetMoveAll(form); }
  void WizPTPosToggleMoveAll(QObject *form) override { F.WizPTPosToggleMoveAll(form); }
  void WizPTPosSetX(QObject *form, int32_t v) override { F.WizPTPosSetX(form, v); }
  void WizPTPosSetXFine(QObject *form, int32_t v) override { F.WizPTPosSetXFine(form, v); }
  void WizPTPosSetY(QObject *form, int32_t v) override { F.WizPTPosSetY(form, v); }
  void WizPTPosSetYFine(QObject *form, int32_t v) override { F.WizPTPosSetYFine(form, v); }

  // Each step is forwarded as it comes. Steps are not added up here, so a driver that receives
  // many in a burst may sum them before the call.
  void WizardFaderStrobe_UD(int32_t group, int32_t step) override { F.WizardFaderStrobe_UD(group, step); }
  void WizardFaderDimmerLevel_UD(int32_t group, int32_t step) override { F.WizardFaderDimmerLevel_UD(group, step); }
  void WizardFaderGobo_UD(int32_t group, int32_t step) override { F.WizardFaderGobo_UD(group, step); }
  void WizardFaderPanTiltEffectSpeed_UD(int32_t group, int32_t step) override { F.WizardFaderPanTiltEffectSpeed_UD(group, step); }
  void WizardFaderPanTiltZoom_UD(int32_t group, int32_t step) override { F.WizardFaderPanTiltZoom_UD(group, step); }
  void WizardFaderColorEffectSpeed_UD(int32_t group, int32_t step) override { F.WizardFaderColorEffectSpeed_UD(group, step); }
  void WizardFaderDimmerEffectSpeed_UD(int32_t group, int32_t step) override { F.WizardFaderDimmerEffectSpeed_UD(group, step); }
  int32_t WizardGetDimmerLevel(int32_t group) override { return F.WizardGetDimmerLevel(group); }
  int32_t WizardGetColorEffectFadeTime(int32_t group) override { return F.WizardGetColorEffectFadeTime(group); }
  int32_t WizardGetColorEffectSpeed(int32_t group) override { return F.WizardGetColorEffectSpeed(group); }
  int32_t WizardGetDimmerEffectSpeed(int32_t group) override { return F.WizardGetDimmerEffectSpeed(group); }
  int32_t WizardGetGobo(int32_t group) override { return F.WizardGetGobo(group); }
  int32_t WizardGetPanTiltEffectSpeed(int32_t group) override { return F.WizardGetPanTiltEffectSpeed(group); }
  int32_t WizardGetPanTiltZoom(int32_t group) override { return F.WizardGetPanTiltZoom(group); }
  int32_t WizardGetStrobe(int32_t group) override { return F.WizardGetStrobe(group); }
  bool MainWindowGetBlackout() override { return F.MainWindowGetBlackout(); }
  void MainWIndowAudioOff() override { F.MainWIndowAudioOff(); }
  void MainWindowAudioOn() override { F.MainWindowAudioOn(); }
  void MainSelectNextFixtureGroup() override { F.MainSelectNextFixtureGroup(); }
  void MainSelectPriorFixtureGroup() override { F.MainSelectPriorFixtureGroup(); }
  void MainParamFader_UD(int32_t i, int32_t step) override { F.MainParamFader_UD(i, step); }
  int32_t MainGetParamFader(int32_t i) override { return F.MainGetParamFader(i); }
  int32_t MasterGetDimmer() override { return F.MasterGetDimmer(); }
  int32_t MasterGetStrobe() override { return F.MasterGetStrobe(); }
  int32_t MasterGetWizardPTSpeed() override { return F.MasterGetWizardPTSpeed(); }
  void MasterSetDimmer_UD(int32_t step) override { F.MasterSetDimmer_UD(step); }
  void MasterSetPTSpeed_UD(int32_t step) override { F.MasterSetPTSpeed_UD(step); }
  void MasterSetStrobe_UD(int32_t step) override { F.MasterSetStrobe_UD(step); }
  void PixMixToggleRChannel() override { F.PixMixToggleRChannel(); }
  void PixMixToggleGChannel() override { F.PixMixToggleGChannel(); }
  void PixMixToggleBChannel() override { F.PixMixToggleBChannel(); }
  void PixMixToggleWChannel() override { F.PixMixToggleWChannel(); }
  bool PixMixGetRChannel() override { return F.PixMixGetRChannel(); }
  bool PixMixGetGChannel() override { return F.PixMixGetGChannel(); }
  bool PixMixGetBChannel() override { return F.PixMixGetBChannel(); }
  bool PixMixGetWChannel() override { return F.PixMixGetWChannel(); }
  void PixMixDimmer100() override { F.PixMixDimmer100(); }
  int32_t PixMixGetRedLevel() override { return F.PixMixGetRedLevel(); }
  int32_t PixMixGetGreenLevel() override { return F.PixMixGetGreenLevel(); }
  int32_t PixMixGetBlueLevel() override { return F.PixMixGetBlueLevel(); }
  int32_t PixMixGetMasterLevel() override { return F.PixMixGetMasterLevel(); }
  int32_t PixMixGetStrobeLevel() override { return F.PixMixGetStrobeLevel(); }
  int32_t PixMixGetMixerMaster() override { return F.PixMixGetMixerMaster(); }
  void PixMixMixerMaster_UD(int32_t step) override { F.PixMixMixerMaster_UD(step); }
  void PixMixRedLevel_UD(int32_t step) override { F.PixMixRedLevel_UD(step); }
  void PixMixGreenLevel_UD(int32_t step) override { F.PixMixGreenLevel_UD(step); }
  void PixMixBlueLevel_UD(int32_t step) override { F.PixMixBlueLevel_UD(step); }
  void PixMixStrobeLevel_UD(int32_t step) override { F.PixMixStrobeLevel_UD(step); }
  void PixMixMasterLevel_UD(int32_t step) override { F.PixMixMasterLevel_UD(step); }
  void PlaybackLevel_UD(int32_t id, int32_t step) override { F.PlaybackLevel_UD(id, step); }
  int32_t PlaybackGetLevel(int32_t id) override { return F.PlaybackGetLevel(id); }

  // The controller surface of the main window.
  void ExternalControllerSelectParameter(int32_t category, int32_t limit) override { F.ExternalControllerSelectParameter(category, limit); }
  // The bindings' return value has to be handed back, as it is the caller's direct answer about
  // the step it asked for.
  int32_t ExternalControllerSelectNextParameter(int32_t limit) override { return F.ExternalControllerSelectNextParameter(limit); }
  int32_t ExternalControllerSelectPriorParameter(int32_t limit) override { return F.ExternalControllerSelectPriorParameter(limit); }
  void ExternalControllerGotoNextParameterPage(int32_t limit) override { F.ExternalControllerGotoNextParameterPage(limit); }
  bool ExternalControllerHasNextParameterPage() override { return F.ExternalControllerHasNextParameterPage(); }
  void ExternalControllerGotoNextParameterWizardPage(int32_t limit) override { F.ExternalControllerGotoNextParameterWizardPage(limit); }
  bool ExternalControllerHasNextParameterWizardPage() override { return F.ExternalControllerHasNextParameterWizardPage(); }
  void ExternalControllerChangeParameterValue(int32_t position, int32_t delta) override { F.ExternalControllerChangeParameterValue(position, delta); }
  int32_t ExternalControllerGetParameterColor(int32_t position) override { return F.ExternalControllerGetParameterColor(position); }
  void ExternalControllerChangeParameterWizardValue(int32_t index, int32_t delta) override { F.ExternalControllerChangeParameterWizardValue(index, delta); }
  int32_t ExternalControllerGetParameterWizardColor(int32_t index) override { return F.ExternalControllerGetParameterWizardColor(index); }
  void ExternalControllerWizardOff(int32_t index) override { F.ExternalControllerWizardOff(index); }
  void ExternalControllerEditWizard(int32_t index) override { F.ExternalControllerEditWizard(index); }
  void ExternalControllerApplyWizardConstructor() override { F.ExternalControllerApplyWizardConstructor(); }
  void ExternalControllerCancelWizardConstructor() override { F.ExternalControllerCancelWizardConstructor(); }
  bool ExternalControllerHasMacros() override { return F.ExternalControllerHasMacros(); }
  void ExternalControllerShowMacros() override { F.ExternalControllerShowMacros(); }
  // The name is passed by reference without a copy here, so it has to stay valid for the length of
  // the call.
  void ChooseMacroClick(const QString &name) override { F.ChooseMacroClick(name); }
  void ExternalControllerWPT() override { F.ExternalControllerWPT(); }
  void ExternalControllerWPTMark() override { F.ExternalControllerWPTMark(); }
  void ExternalControllerUpdateDeviceSelection(int32_t category, int32_t limit, bool ignoreTestSelection) override { F.ExternalControllerUpdateDeviceSelection(category, limit, ignoreTestSelection); }
  void ToggleShift() override { F.ToggleShift(); }
  void ExternalControllerGetFButton(int32_t index, int32_t &colour, bool &selected) override {
    F.ExternalControllerGetFButton(index, colour, selected);
  }

private:
  // Not owned. Being a reference, it cannot be pointed at other bindings later and it rules out
  // assignment; a copied forwarder works on the same bindings. To switch bindings, a new forwarder
  // has to be made.
  TKorvaneBindings &F;
};
