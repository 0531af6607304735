#pragma once
// What the bindings facade drives, one narrow port per neighbour: the main window, the wizards,
// the main-window wizard frame, the LED panel, the playback window, the cues window with its
// controller and the wizard position editor. Every operation has a body that gives the answer
// of a neighbour that is not there (nothing happens, a getter reads 0, false, -1 or the centre),
// so a port that only part of the desk implements yet overrides what exists and nothing else.
//
// User-interface thread only.

#include <QStringList>
#include <cstdint>

#include "pads/KorvaneWizPTPosForm.h"

// The parameter kinds of a wizard the facade addresses (each with its frame refresh filter).
enum TKorvaneWizardFamily : uint8_t { kwfDimmer, kwfColor, kwfPanTilt, kwfGobo, kwfStrobe };

// The wizard faders a controller moves.
enum TKorvaneWizardFader : uint8_t {
  kwzColorEffectSpeed,
  kwzDimmerEffectSpeed,
  kwzDimmerLevel,
  kwzGobo,
  kwzPanTiltEffectSpeed,
  kwzPanTiltZoom,
  kwzStrobe,
};

// The wizard values a controller reads.
enum TKorvaneWizardValue : uint8_t {
  kwvDimmerLevel,
  kwvColorEffectFadeTime,
  kwvColorEffectSpeed,
  kwvDimmerEffectSpeed,
  kwvGobo,
  kwvPanTiltEffectSpeed,
  kwvPanTiltZoom,
  kwvStrobe,
};

// One parameter generator of a wizard as the facade reads it.
struct TKorvaneGenerator {
  bool Off = true;  // also for a generator the wizard does not have
  int32_t ValueOn = 0;
  int32_t ValueOff = 0;
  int32_t Speed = 0;  // output cycles
  int32_t Zoom = 0;
};

// The wizard id of the master wizard.
inline constexpr int32_t KORVANE_MASTER_WIZARD = 99;

class IKorvaneWizards {
public:
  virtual ~IKorvaneWizards() = default;
  virtual bool HasGroup(int32_t) { return false; }
  virtual int32_t ActivePreset(int32_t, TKorvaneWizardFamily) { return -1; }
  virtual void Auto(int32_t, TKorvaneWizardFamily) {}
  virtual void Off(int32_t, TKorvaneWizardFamily) {}
  virtual int32_t PresetCount(TKorvaneWizardFamily) { return 0; }
  virtual bool Has(int32_t, TKorvaneWizardFamily) { return false; }
  virtual bool IsMaster(int32_t, TKorvaneWizardFamily) { return false; }
  virtual void SetMasterSolo(int32_t, TKorvaneWizardFamily, bool) {}
  virtual void SetPreset(int32_t, TKorvaneWizardFamily, int32_t) {}
  virtual void SetNextPreset(int32_t, TKorvaneWizardFamily, int32_t) {}
  virtual void Fader(int32_t, TKorvaneWizardFader, int32_t) {}
  virtual void Fader_UD(int32_t, TKorvaneWizardFader, int32_t) {}
  virtual int32_t Get(int32_t, TKorvaneWizardValue) { return 0; }
  virtual TKorvaneGenerator Generator(int32_t, TKorvaneWizardFamily) { return {}; }
  virtual void Auto() {}
  virtual void AllMaster() {}
  virtual void AllSolo() {}
  virtual void AllOff() {}
};

class IKorvaneWizardFrame {
public:
  virtual ~IKorvaneWizardFrame() = default;
  // Redraws the group's page when that group is the one shown.
  virtual void UpdateFrame(int32_t, TKorvaneWizardFamily) {}
  virtual void SetGroup(int32_t) {}
  // The wizard id of the selected entry (99 for MASTER); -1 when none is selected.
  virtual int32_t GetSelectedGroup() { return -1; }
  virtual void RefreshUI() {}
};

class IKorvaneMainWindow {
public:
  virtual ~IKorvaneMainWindow() = default;
  // Scenes and pages.
  virtual void ActivateScene(int32_t, int32_t) {}
  virtual void GetActiveSceneIndex(int32_t &page, int32_t &index) { page = index = -1; }
  virtual int32_t GetCurrentPageIndex() { return 0; }
  virtual bool GetSceneExist(int32_t, int32_t) { return false; }
  virtual void NextPage() {}
  virtual void PriorPage() {}
  virtual void SaveScene() {}
  // Main-window extra functions (page 0).
  virtual void ExtraFunctionActivate(int32_t) {}
  virtual void ExtraFunctionDeActivate(int32_t) {}
  virtual void GetExtraFunctionStatus(int32_t, bool &hasFunction, bool &isActive) { hasFunction = isActive = false; }
  // Switches.
  virtual void ToggleBlackOut() {}
  virtual void ToggleFreeze() {}
  virtual bool GetBlackout() { return false; }
  virtual bool GetFreeze() { return false; }
  virtual bool GetProgram() { return false; }
  virtual void AudioOff() {}
  virtual void AudioOn() {}
  virtual bool HasWizard() { return false; }
  virtual int32_t GetBPM() { return 0; }
  virtual int32_t GetInputDMXLevel() { return 0; }
  // Fixtures and parameter faders.
  virtual int32_t GetFixtureCountForFeedback() { return 0; }
  virtual bool GetFixtureSelected(int32_t) { return false; }
  virtual void ToggleFixtureSelection(int32_t) {}
  virtual void SelectUnselectAll() {}
  virtual void SelectFixtureGroup(int32_t) {}
  virtual int32_t GetFixtureGroupCount() { return 0; }
  virtual void SelectNextFixtureGroup() {}
  virtual void SelectPriorFixtureGroup() {}
  virtual void ToggleParamDescription() {}
  virtual void ParamFader(int32_t, int32_t) {}
  virtual void ParamFader_UD(int32_t, int32_t) {}
  virtual int32_t GetParamFader(int32_t) { return -1; }
  // By channel type (function number).
  virtual int32_t GetParameterFaderLevel(int32_t) { return 0; }
  virtual int32_t GetParameterFaderLevelSequence(int32_t) { return 0; }
  virtual bool GetChannelCatButtonSelected(int32_t) { return false; }
  // Pad panel.
  virtual void PADChangeTo(int32_t) {}
  virtual int32_t PADGetActive() { return -1; }
  virtual void PADNext() {}
  virtual void PADPrior() {}
  virtual void PADClearPoints() {}
  virtual void PADAddPoint() {}
  virtual void PADExecutingToggle() {}
  virtual bool PADIsPADExecuting() { return false; }
  virtual void PADPathToggle() {}
  virtual bool PADIsPADPath() { return false; }
  virtual void PADSetAmplitude(int32_t) {}
  virtual void PADSetBasePoint(int32_t) {}
  virtual void PADSetBuffer(int32_t) {}
  virtual void PADSetInterval(int32_t) {}
  virtual void PADSetPrecision(int32_t) {}
  virtual void PADSetX(int32_t) {}
  virtual void PADSetXFine(int32_t) {}
  virtual void PADSetY(int32_t) {}
  virtual void PADSetYFine(int32_t) {}
  virtual int32_t PADGetBuffer() { return 0; }
  virtual int32_t PADGetInterval() { return 1; }
  virtual int32_t PADGetPrecision() { return 0; }
  virtual bool PADGetPointsChange() { return false; }
  // High (fine: low) byte of the active pad's X or Y; 127 without an active pad.
  virtual int32_t PADGetPointPosition(bool /*vertical*/, bool /*fine*/) { return 127; }
  // The controller surface: parameter panel, simple wizard panel and wizard constructor.
  virtual void ExternalControllerSelectParameter(int32_t, int32_t) {}
  virtual int32_t ExternalControllerSelectNextParameter(int32_t) { return 0; }
  virtual int32_t ExternalControllerSelectPriorParameter(int32_t) { return 0; }
  virtual void ExternalControllerGotoNextParameterPage(int32_t) {}
  virtual bool ExternalControllerHasNextParameterPage() { return false; }
  virtual void ExternalControllerGotoNextParameterWizardPage(int32_t) {}
  virtual bool ExternalControllerHasNextParameterWizardPage() { return false; }
  virtual void ExternalControllerChangeParameterValue(int32_t, int32_t) {}
  virtual int32_t ExternalControllerGetParameterColor(int32_t) { return 0; }
  virtual void ExternalControllerChangeParameterWizardValue(int32_t, int32_t) {}
  virtual int32_t ExternalControllerGetParameterWizardColor(int32_t) { return 0; }
  virtual void ExternalControllerWizardOff(int32_t) {}
  virtual void ExternalControllerEditWizard(int32_t) {}
  virtual void ExternalControllerApplyWizardConstructor() {}
  virtual void ExternalControllerCancelWizardConstructor() {}
  virtual bool ExternalControllerHasMacros() { return false; }
  virtual void ExternalControllerShowMacros() {}
  virtual void ChooseMacroClick(const QString &) {}
  virtual void ExternalControllerWPT() {}
  virtual void ExternalControllerWPTMark() {}
  virtual void ExternalControllerUpdateDeviceSelection(int32_t, int32_t, bool) {}
  virtual void ToggleShift() {}
  virtual void ExternalControllerGetFButton(int32_t, int32_t &colour, bool &selected) {
    colour = 0;
    selected = false;
  }
  // Masters.
  virtual int32_t GetMasterDimmer() { return 0; }
  virtual int32_t GetMasterStrobe() { return 0; }
  virtual int32_t GetMasterWizardPTSpeed() { return 0; }
  virtual int32_t GetMasterWizardPTZoom() { return 0; }
  virtual void SetMasterDimmer(int32_t) {}
  virtual void SetMasterStrobe(int32_t) {}
  virtual void SetMasterPTSpeed(int32_t) {}
  virtual void SetMasterDimmer_UD(int32_t) {}
  virtual void SetMasterStrobe_UD(int32_t) {}
  virtual void SetMasterPTSpeed_UD(int32_t) {}
  // The web remote's texts.
  virtual void GetPageSceneInfo(int32_t, QStringList &) {}
  virtual void GetActivePage(QStringList &) {}
  virtual void GetEfStatus(QStringList &) {}
  virtual void TimelineGetNames(QStringList &) {}
  virtual void TimelineGetStatus(QStringList &) {}
  virtual bool TimelinesVisible() { return false; }
};

// The LED panel's controls a controller moves and reads.
enum TKorvanePixMixControl : uint8_t {
  kpxMixerMaster,
  kpxMixerLeft,
  kpxMixerRight,
  kpxRed,
  kpxGreen,
  kpxBlue,
  kpxStrobe,
  kpxMaster,
};

enum TKorvanePixMixChannel : uint8_t { kpcR, kpcG, kpcB, kpcW };

class IKorvaneLEDPanel {
public:
  virtual ~IKorvaneLEDPanel() = default;
  virtual void ActivatePreset(int32_t) {}
  virtual int32_t PresetCount() { return 0; }
  virtual void Off() {}
  // Red, green and blue take 0..255; the others the panel's own control values.
  virtual void Set(TKorvanePixMixControl, int32_t) {}
  virtual void Set_UD(TKorvanePixMixControl, int32_t) {}
  virtual void SpeedLeft(int32_t) {}
  virtual void SpeedRight(int32_t) {}
  virtual void MixerMasterZero() {}
  virtual void ToggleColorMode() {}
  virtual bool GetColorMode() { return false; }
  virtual void ToggleChannel(TKorvanePixMixChannel) {}
  virtual bool GetChannel(TKorvanePixMixChannel) { return false; }
  virtual void Dimmer100() {}
  // Colours 0..255; master and strobe scaled to 0..255; mixers their signed position -127..127.
  virtual int32_t Get(TKorvanePixMixControl) { return 0; }
  virtual bool Visible() { return false; }
};

class IKorvanePlayback {
public:
  virtual ~IKorvanePlayback() = default;
  virtual void Level(int32_t, int32_t) {}
  virtual void Level_UD(int32_t, int32_t) {}
  virtual int32_t GetLevel(int32_t) { return 0; }
  virtual void Master(int32_t) {}
  virtual void NextPage() {}
  virtual void PriorPage() {}
  virtual void ReleaseAll() {}
  virtual void ActivateSolo(int32_t) {}
  virtual void DeactivateSolo() {}
  virtual void GetPageLevels(int32_t, QStringList &) {}
};

// The cues window (its selected page, its page list) and its extra-function controller.
class IKorvaneCues {
public:
  virtual ~IKorvaneCues() = default;
  virtual int32_t SelectedPage() { return 0; }
  virtual void NextPage() {}
  virtual void PriorPage() {}
  virtual void Activate(int32_t, int32_t) {}
  virtual void DeActivateWithTest(int32_t, int32_t) {}
  virtual int32_t SlotsPerPage() { return 0; }
  virtual void Status(int32_t, int32_t, bool &hasFunction, bool &isActive) { hasFunction = isActive = false; }
  virtual uint8_t MIDIFeedbackColor(int32_t, int32_t, int32_t) { return 0; }
  // False (outputs untouched) for a slot outside the controller.
  virtual bool MIDIFeedbackColorRGB(int32_t, int32_t, int32_t, uint8_t &, uint8_t &, uint8_t &, bool &) {
    return false;
  }
  virtual bool IsActivePage(int32_t) { return false; }
  virtual void ReleaseAll() {}
  virtual void ReleasePage(int32_t) {}
  virtual void GetPageNames(QStringList &) {}
  virtual void GetPageStatus(int32_t, QStringList &) {}
};
