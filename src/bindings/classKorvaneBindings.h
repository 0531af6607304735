/*
 * Turns controller and remote input into calls on six neighbour interfaces, and reads their state
 * back for feedback. A caller fills the refs struct and constructs the class, which keeps one
 * reference per neighbour. Absolute values come in as 0..127, while the _UD variants take a
 * relative step instead. The class has no data beyond those references, so the answer of a call
 * that takes no group or page depends on what is selected in the neighbours at that moment.
 * Reading a state and then acting on it is therefore two separate steps for the caller.
 */
#pragma once
// The bindings facade: one flat set of get, set and execute operations over the parts of the desk
// a hardware controller or a remote client drives. Controller drivers, the MIDI feedback sender
// and the web remote act on the program only through it. Each operation forwards to one
// operation of a neighbour, after turning a controller value (a MIDI data byte 0..127) into what
// the neighbour takes; a wizard change also refreshes the wizard frame, a cue operation works on
// the page selected in the cues window.
//
// User-interface thread only (debug builds check it where the web remote calls in). The facade
// owns nothing: every neighbour outlives it; a neighbour left null answers as one that is absent.

#include "bindings/classKorvaneBindingsNeighbours.h"

#include <QStringList>
#include <cstdint>

// A forward declaration is enough because this header handles QObject by pointer alone; code that
// calls its members or casts it needs the full Qt header.
class QObject;

// The neighbours the facade forwards to.
struct TKorvaneBindingsRefs {
  // The null defaults let a caller fill in just the neighbours it has. The pointers are read at
  // construction, so set them before building the facade; changing the struct afterwards does not
  // redirect an existing one.
  IKorvaneMainWindow *MainForm = nullptr;
  IKorvaneWizards *Wizards = nullptr;
  IKorvaneWizardFrame *FrameWizard = nullptr;
  IKorvaneCues *Cues = nullptr;
  IKorvanePlayback *Playback = nullptr;
  IKorvaneLEDPanel *SuperLED = nullptr;
};

// The value conversions, for controller values 0..127 (anything else is clamped into 0..127).
int32_t KorvaneDoubled(int32_t v);
// The clamp applies to the input, before the conversion: 200 gives the same result as 127, and -5
// the same as 0. Callers can pass raw controller values without checking them first.
int32_t KorvaneDoubledInverted(int32_t v);
int32_t KorvaneReversed(int32_t v);
int32_t KorvaneScaled(int32_t v, int32_t n);

class TKorvaneBindings {
public:
  // Explicit, so a refs struct is never turned silently into a second facade when passed where a
  // facade is expected.
  explicit TKorvaneBindings(const TKorvaneBindingsRefs &refs);
  // With copying deleted, no implicit move exists either, so the object has to be handed around by
  // reference or pointer.
  TKorvaneBindings(const TKorvaneBindings &) = delete;
  TKorvaneBindings &operator=(const TKorvaneBindings &) = delete;

  // ---- Wizards, per group (wizard id 0..19, 99 the master wizard).
  bool WizardHasGroup(int32_t group);
  int32_t WizardDimmerActivePreset(int32_t group);
  void WizardDimmerAuto(int32_t group);
  void WizardDimmerOff(int32_t group);
  // Takes no group: the preset count is one number for the whole family, unlike the active preset,
  // which is asked per group. The color, pan/tilt and gobo counts follow the same pattern.
  int32_t WizardDimmerPresetCount();
  bool WizardHasDimmer(int32_t group);
  bool WizardIsDimmerMaster(int32_t group);
  // One call covers both directions: true makes the group follow the master wizard, false makes it
  // solo. Pass the wanted state, not a request to flip it; WizardIsDimmerMaster reads the current
  // one.
  void WizardSetDimmerMasterSolo(int32_t group, bool isMaster);
  void WizardSetDimmerPreset(int32_t group, int32_t preset);
  void WizardSetNextDimmerPreset(int32_t group, int32_t start);
  int32_t WizardColorActivePreset(int32_t group);
  void WizardColorAuto(int32_t group);
  void WizardColorOff(int32_t group);
  int32_t WizardColorPresetCount();
  bool WizardHasColor(int32_t group);
  bool WizardIsColorMaster(int32_t group);
  void WizardSetColorMasterSolo(int32_t group, bool isMaster);
  void WizardSetColorPreset(int32_t group, int32_t preset);
  void WizardSetNextColorPreset(int32_t group, int32_t start);
  int32_t WizardPanTiltActivePreset(int32_t group);
  void WizardPanTiltAuto(int32_t group);
  void WizardPanTiltOff(int32_t group);
  int32_t WizardPanTiltPresetCount();
  bool WizardHasPanTilt(int32_t group);
  bool WizardIsPanTiltMaster(int32_t group);
  void WizardSetPanTiltMasterSolo(int32_t group, bool isMaster);
  void WizardSetPanTiltPreset(int32_t group, int32_t preset);
  void WizardSetNextPanTiltPreset(int32_t group, int32_t start);
  int32_t WizardGoboActivePreset(int32_t group);
  void WizardGoboAuto(int32_t group);
  void WizardGoboOff(int32_t group);
  int32_t WizardGoboPresetCount();
  bool WizardHasGobo(int32_t group);
  bool WizardIsGoboMaster(int32_t group);
  void WizardSetGoboMasterSolo(int32_t group, bool isMaster);
  void WizardSetGoboPreset(int32_t group, int32_t preset);
  void WizardSetNextGoboPreset(int32_t group, int32_t start);
  // Strobe differs from the four families above: it has no presets and no auto call here, so code
  // that loops over families must treat it separately.
  bool WizardHasStrobe(int32_t group);
  bool WizardIsStrobeMaster(int32_t group);
  void WizardSetStrobeMasterSolo(int32_t group, bool isMaster);
  void WizardStrobeOff(int32_t group);
  // The fader calls take an absolute controller position in 0..127, so repeating a call with the
  // same v asks for the same setting again.
  void WizardFaderColorEffectSpeed(int32_t group, int32_t v);
  void WizardFaderDimmerEffectSpeed(int32_t group, int32_t v);
  void WizardFaderDimmerLevel(int32_t group, int32_t v);
  void WizardFaderGobo(int32_t group, int32_t v);
  void WizardFaderPanTiltEffectSpeed(int32_t group, int32_t v);
  void WizardFaderPanTiltZoom(int32_t group, int32_t v);
  void WizardFaderStrobe(int32_t group, int32_t v);
  // The _UD calls suit endless encoders: step is a signed change, not a position, so the 0..127
  // input range does not describe it and repeated calls add up.
  void WizardFaderStrobe_UD(int32_t group, int32_t step);
  void WizardFaderDimmerLevel_UD(int32_t group, int32_t step);
  void WizardFaderGobo_UD(int32_t group, int32_t step);
  void WizardFaderPanTiltEffectSpeed_UD(int32_t group, int32_t step);
  void WizardFaderPanTiltZoom_UD(int32_t group, int32_t step);
  void WizardFaderColorEffectSpeed_UD(int32_t group, int32_t step);
  void WizardFaderDimmerEffectSpeed_UD(int32_t group, int32_t step);
  int32_t WizardGetDimmerLevel(int32_t group);
  // Read-only through the facade: the fade time has no matching fader or _UD call, so a controller
  // can display it but not set it here.
  int32_t WizardGetColorEffectFadeTime(int32_t group);
  int32_t WizardGetColorEffectSpeed(int32_t group);
  int32_t WizardGetDimmerEffectSpeed(int32_t group);
  int32_t WizardGetGobo(int32_t group);
  int32_t WizardGetPanTiltEffectSpeed(int32_t group);
  int32_t WizardGetPanTiltZoom(int32_t group);
  int32_t WizardGetStrobe(int32_t group);

  // ---- Wizards, whole.
  void WizardSetGroup(int32_t group);
  // The Solo getters below take no group and depend on this selection, so a WizardSetGroup call
  // between two of them mixes values of two groups.
  int32_t WizardGetSelectedGroup();
  void WizardAuto();
  void WizardAllMaster();
  void WizardAllSolo();
  void WizardAllOff();

  // ---- The selected group's and the master wizard's generators (0 while a generator is off).
  int32_t WizardGetSoloStrobeLevel();
  // Because 0 also stands for a generator that is off, a reading of 0 alone does not tell whether
  // the generator is running.
  int32_t WizardGetSoloDimmerSpeed();
  int32_t WizardGetSoloDimmerLevel();
  int32_t WizardGetSoloColorSpeed();
  int32_t WizardGetSoloPTSpeed();
  int32_t WizardGetSoloPTZoom();
  int32_t WizardGetSoloGoboSpeed();
  int32_t WizardGetSolo2ndGoboLevel();
  int32_t WizardGetSoloGoboLevel();
  // The Master getters read wizard 99, so unlike the Solo ones they do not change when another
  // group is selected.
  int32_t WizardGetMasterStrobeLevel();
  int32_t WizardGetMasterDimmerSpeed();
  int32_t WizardGetMasterDimmerLevel();
  int32_t WizardGetMasterColorSpeed();
  int32_t WizardGetMasterPTSpeed();
  int32_t WizardGetMasterPTZoom();
  int32_t WizardGetMasterGoboSpeed();
  int32_t WizardGetMaster2ndGoboLevel();
  int32_t WizardGetMasterGoboLevel();

  // ---- Main window: scenes, extra functions, switches.
  void MainActivateScene(int32_t page, int32_t index);
  // Both outputs belong together: an index identifies a scene only along with its page, in the
  // same order MainActivateScene takes them.
  void MainGetActiveSceneIndex(int32_t &page, int32_t &index);
  int32_t MainGetCurrentPageIndex();
  bool MainGetSceneExist(int32_t page, int32_t index);
  void MainNextPage();
  void MainPriorPage();
  void MainSaveScene();
  void MainExtraFunctionActivate(int32_t i);
  void MainExtraFunctionDeActivate(int32_t i);
  // Two flags, so that a slot with no function can be told from one whose function is present but
  // inactive; test hasFunction first.
  void MainGetExtraFunctionStatus(int32_t i, bool &hasFunction, bool &isActive);
  // Flips the state instead of setting it, so a caller that needs a definite state must compare
  // with MainWindowGetBlackout first. Freeze works the same way with MainWindowGetFreeze.
  void MainWindowToggleBlackOut();
  void MainWindowToggleFreeze();
  bool MainWindowGetBlackout();
  bool MainWindowGetFreeze();
  bool MainWindowGetProgram();
  void MainWIndowAudioOff();
  void MainWindowAudioOn();
  bool MainHasWizard();
  int32_t MainGetBPM();
  int32_t MainGetInputDMXLevel();

  // ---- Main window: fixtures and parameter faders.
  int32_t MainGetFixtureCountForFeedback();
  bool MainGetFixtureSelected(int32_t i);
  void MainToggleFixtureSelection(int32_t i);
  void MainSelectUnselectAll();
  void MainSelectFixtureGroup(int32_t i);
  int32_t MainGetFixtureGroupCount();
  void MainSelectNextFixtureGroup();
  void MainSelectPriorFixtureGroup();
  void MainToggleParamDescription();
  void MainParamFader(int32_t i, int32_t v);
  void MainParamFader_UD(int32_t i, int32_t step);
  int32_t MainGetParamFader(int32_t i);
  // The order of the sixteen getters from here to MainGetGoboSpeedLevel is a contract, since
  // MainGetParameterLevelByCode addresses them by place: 1 is this one, 7 is MainGetDimmerLevel,
  // 12 is MainGetStroboLevel and 16 is MainGetGoboSpeedLevel. Inserting or moving an entry would
  // shift the codes after it. Codes 0 and 17 both give 0, which a fader at the bottom can give
  // too.
  int32_t MainGetColoILevel();
  int32_t MainGetColoIILevel();
  int32_t MainGetGoboILevel();
  int32_t MainGetGoboIILevel();
  int32_t MainGetPrismaLevel();
  int32_t MainGetSpecialLevel();
  int32_t MainGetDimmerLevel();
  int32_t MainGetSpecial2Level();
  int32_t MainGetFocusLevel();
  int32_t MainGetZoomLevel();
  int32_t MainGetFrostLevel();
  int32_t MainGetStroboLevel();
  int32_t MainGetSpeedPTLevel();
  int32_t MainGetGoboRotLevel();
  int32_t MainGetPrismaRotLevel();
  int32_t MainGetGoboSpeedLevel();
  // Place 1..16 of the list above (XF01..XF16); 0 outside it.
  int32_t MainGetParameterLevelByCode(int32_t nn);
  int32_t MainGetFaderLevelSequence(int32_t seq);
  bool MainGetChannelCatButtonSelected(int32_t category);

  // ---- Main window: pad panel.
  void MainPADChangeTo(int32_t i);
  int32_t MainPADGetActive();
  void MainPADNext();
  void MainPADPrior();
  void MainPADClearPoints();
  void MainPADAddPoint();
  void MainPADExecutingToggle();
  bool MainPADIsPADExecuting();
  void MainPADPathToggle();
  bool MainPADIsPADPath();
  bool MainPADGetCalculateTrajectory();
  // Amplitude and base point can be set but not read back through the facade, whereas buffer,
  // interval and precision have getters for feedback.
  void MainPADSetAmplitude(int32_t v);
  void MainPADSetBasePoint(int32_t v);
  void MainPADSetBuffer(int32_t v);
  void MainPADSetInterval(int32_t v);
  void MainPADSetPrecision(int32_t v);
  // Coarse and fine parts of an axis arrive as separate 0..127 values, so a caller holding both
  // makes two calls.
  void MainPADSetX(int32_t v);
  void MainPADSetXFine(int32_t v);
  void MainPADSetY(int32_t v);
  void MainPADSetYFine(int32_t v);
  int32_t MainPADGetBuffer();
  int32_t MainPADGetInterval();
  int32_t MainPADGetPrecision();
  bool MainPADGetPointsChange();
  int32_t MainPADGetHorizontalPointPosition();
  int32_t MainPADGetHorizontalFinePointPosition();
  int32_t MainPADGetVerticalPointPosition();
  int32_t MainPADGetVerticalFinePointPosition();
  // ---- The controller surface of the main window.
  void ExternalControllerSelectParameter(int32_t category, int32_t limit);
  // The limit is passed on each call because the facade has no field to remember it; a controller
  // should use the same one throughout.
  int32_t ExternalControllerSelectNextParameter(int32_t limit);
  int32_t ExternalControllerSelectPriorParameter(int32_t limit);
  void ExternalControllerGotoNextParameterPage(int32_t limit);
  bool ExternalControllerHasNextParameterPage();
  void ExternalControllerGotoNextParameterWizardPage(int32_t limit);
  bool ExternalControllerHasNextParameterWizardPage();
  // Takes a signed delta, not an absolute value, so one call serves both directions of an encoder.
  void ExternalControllerChangeParameterValue(int32_t position, int32_t delta);
  int32_t ExternalControllerGetParameterColor(int32_t position);
  void ExternalControllerChangeParameterWizardValue(int32_t index, int32_t delta);
  int32_t ExternalControllerGetParameterWizardColor(int32_t index);
  void ExternalControllerWizardOff(int32_t index);
  void ExternalControllerEditWizard(int32_t index);
  void ExternalControllerApplyWizardConstructor();
  void ExternalControllerCancelWizardConstructor();
  bool ExternalControllerHasMacros();
  void ExternalControllerShowMacros();
  void ChooseMacroClick(const QString &name);
  void ExternalControllerWPT();
  void ExternalControllerWPTMark();
  void ExternalControllerUpdateDeviceSelection(int32_t category, int32_t limit, bool ignoreTestSelection);
  void ToggleShift();
  void ExternalControllerGetFButton(int32_t index, int32_t &colour, bool &selected);

  // ---- Masters.
  int32_t MasterGetDimmer();
  int32_t MasterGetStrobe();
  int32_t MasterGetWizardPTSpeed();
  // Zoom can be read here but has no master setter, unlike dimmer, strobe and pan/tilt speed.
  int32_t MasterGetWizardPTZoom();
  void MasterSetDimmer(int32_t v);
  void MasterSetPTSpeed(int32_t v);
  void MasterSetStrobe(int32_t v);
  void MasterSetDimmer_UD(int32_t step);
  void MasterSetPTSpeed_UD(int32_t step);
  void MasterSetStrobe_UD(int32_t step);

  // ---- PIXMIX (the main-window LED panel).
  void PixMixActivatePreset(int32_t id);
  int32_t PixMixPresetCount();
  void PixMixOff();
  void PixMixRedLevel(int32_t v);
  void PixMixGreenLevel(int32_t v);
  void PixMixBlueLevel(int32_t v);
  void PixMixMasterLevel(int32_t v);
  void PixMixStrobeLevel(int32_t v);
  void PixMixSpeedLeft(int32_t v);
  void PixMixSpeedRight(int32_t v);
  void PixMixMixerMaster(int32_t v);
  void PixMixMixerMasterZero();
  void PixMixToggleColorMode();
  bool PixMixGetColorMode();
  void PixMixToggleRChannel();
  void PixMixToggleGChannel();
  void PixMixToggleBChannel();
  // White has an on/off toggle and its getter, but no level call like red, green and blue.
  void PixMixToggleWChannel();
  bool PixMixGetRChannel();
  bool PixMixGetGChannel();
  bool PixMixGetBChannel();
  bool PixMixGetWChannel();
  void PixMixDimmer100();
  int32_t PixMixGetRedLevel();
  int32_t PixMixGetGreenLevel();
  int32_t PixMixGetBlueLevel();
  int32_t PixMixGetMasterLevel();
  int32_t PixMixGetStrobeLevel();
  int32_t PixMixGetMixerMaster();
  int32_t PixMixGetMixerLeft();
  int32_t PixMixGetMixerRight();
  void PixMixMixerMaster_UD(int32_t step);
  void PixMixRedLevel_UD(int32_t step);
  void PixMixGreenLevel_UD(int32_t step);
  void PixMixBlueLevel_UD(int32_t step);
  void PixMixStrobeLevel_UD(int32_t step);
  void PixMixMasterLevel_UD(int32_t step);
  bool PixMixVisible();

  // ---- Playback window.
  void PlaybackLevel(int32_t id, int32_t v);
  void PlaybackLevel_UD(int32_t id, int32_t step);
  int32_t PlaybackGetLevel(int32_t id);
  // The playback master takes absolute values only: it has neither a getter nor a _UD variant, so
  // a controller has to track its position itself.
  void PlaybackMasterLevel(int32_t v);
  void PlaybackNextPage();
  void PlaybackPriorPage();
  void PlaybackReleaseAll();
  void PlaybackSoloActivate(int32_t id);
  void PlaybackSoloDeactivate(int32_t id);
  bool PlaybackVisible();

  // ---- Cues window (slots of the page selected in its page list).
  void CuesExtraFunctionActivate(int32_t i);
  // The slot number is resolved on the page selected at the time of the call. If the page changes
  // between press and release, the same i reaches a slot of the new page, not the one that was
  // activated.
  void CuesExtraFunctionDeActivate(int32_t i);
  int32_t CuesGetExtraFunctionCount();
  void CuesGetExtraFunctionStatus(int32_t i, bool &hasFunction, bool &isActive);
  // A plain byte leaves no room to report failure; the RGB form reports it through its bool. As
  // that form leaves its outputs untouched on false, give them values before calling it.
  uint8_t CuesGetExtraFunctionMIDIFeedbackColor(int32_t i, int32_t midiId);
  // False, outputs untouched, for a slot outside the controller.
  bool CuesGetExtraFunctionMIDIFeedbackColorRGB(int32_t i, int32_t midiId, uint8_t &r, uint8_t &g, uint8_t &b,
                                                bool &isActive);
  void CuesGetPageActive(int32_t page, bool &isActive);
  void CuesReleaseAll();
  void CuesReleasePage();
  void CuesNext();
  void CuesPrior();
  bool CuesVisible();

  // ---- Wizard position editor (form: the window registered as the drivers' special window).
  bool WizPTPosHasForm(QObject *form);
  // The form is passed in on each call and not kept by the facade, so the caller must make sure
  // the pointer still refers to a live window.
  int32_t WizPTPosGetFixCount(QObject *form);
  int32_t WizPTPosGetSelectedFixture(QObject *form);
  void WizPTPosSelectFix(QObject *form, int32_t index);
  void WizPTPosNextPos(QObject *form);
  void WizPTPosPriorPos(QObject *form);
  void WizPTPosNextWizGroup(QObject *form);
  void WizPTPosPriorWizGroup(QObject *form);
  bool WizPTPosGetHighlight(QObject *form);
  void WizPTPosToggleHighlight(QObject *form);
  bool WizPTPosGetMoveAll(QObject *form);
  void WizPTPosToggleMoveAll(QObject *form);
  void WizPTPosSetX(QObject *form, int32_t v);
  void WizPTPosSetXFine(QObject *form, int32_t v);
  void WizPTPosSetY(QObject *form, int32_t v);
  void WizPTPosSetYFine(QObject *form, int32_t v);

  // ---- Status lines for the web remote (appended to list, one JSON fragment each).
  void MainGetPageSceneInfo(int32_t page, QStringList &list);
  // Lines are added behind what the list already holds, so several status calls can share one
  // list; a caller reusing a list clears it first.
  void MainGetActivePage(QStringList &list);
  void MainGetEfStatus(QStringList &list);
  void PlaybackGetPageLevels(int32_t page, QStringList &list);
  void CuesGetPageNames(QStringList &list);
  void CuesGetPageStatus(int32_t page, QStringList &list);
  void TimelineGetNames(QStringList &list);
  void TimelineGetStatus(QStringList &list);
  bool TimelinesVisible();

private:
  // Turns the generic window pointer into the editor interface the WizPTPos calls work on. Static
  // because it needs no neighbour. Its result is a pointer, not a reference, so test it for null
  // before use.
  static IKorvaneWizPTPosForm *ptPos(QObject *form);
  // The pointer to member picks which int32_t field of the generator to read, so one body can
  // serve speed, level and zoom alike; 99 as the wizard reads the master.
  int32_t solo(int32_t wizard, TKorvaneWizardFamily family, int32_t TKorvaneGenerator::*field);
  // Gets the group and family but no value, so the new value itself has to reach the wizard by
  // another call.
  void wizardSet(int32_t group, TKorvaneWizardFamily family);

  // References cannot be null or rebound: the constructor must settle on an object for each null
  // pointer in its initializer list, and exchanging a neighbour means building a new facade.
  IKorvaneMainWindow &FMain;
  IKorvaneWizards &FWizards;
  IKorvaneWizardFrame &FFrame;
  IKorvaneCues &FCues;
  IKorvanePlayback &FPlayback;
  IKorvaneLEDPanel &FLED;
};
