/*
 * Stands in for the program behind a controller driver: a case sets the public fields, lets the
 * driver run, then compares the text log with the calls it expects. Data flows in two separate
 * paths: getters answer from the fields, while operations go through one private formatter into
 * the log. The two paths don't meet, so an operation leaves the fields as they were, and a case
 * that needs a changed state between two steps has to write the new value itself. Some query
 * methods of the external controller group also log and answer with a constant, so they show up
 * among the actions.
 */
#pragma once
// A bindings facade for the drivers' tests: every operation that acts is recorded as
// "Name(arg,arg)" in call order; what the drivers read comes from the public state below.

#include "bindings/drivers/ControllerFacade.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <map>
#include <set>
#include <utility>

class TRecordingFacade final : public IControllerFacade {
public:
  // ---- State the drivers read.
  bool HasWizard = true, Cues = true, Playback = true, PixMix = true, Freeze = false, ColorMode = false;
  // Compared with nothing here: MainNextPage and MainPriorPage only log, so this stays at 0 until
  // the case changes it.
  int32_t Page = 0;
  // Existence is looked up by the exact pair and doesn't depend on Page. With {1, 4} inserted,
  // MainGetSceneExist(1, 4) is true and MainGetSceneExist(4, 1) is false.
  std::set<std::pair<int32_t, int32_t>> Scenes;  // (page, index) that exist
  // Held as (page, index), with -1 in both halves until a case sets it. It isn't checked against
  // Scenes, so a case that wants a consistent picture fills both.
  std::pair<int32_t, int32_t> ActiveScene{-1, -1};
  // The two flags are reported independently, so an entry of {false, true} comes out as absent yet
  // active. A function with no entry reads as false for both.
  std::map<int32_t, std::pair<bool, bool>> MainEF;  // extra function -> (has, active)
  // These counts aren't derived from SelectedFixtures or any other container, so a case that
  // selects fixture 5 also sets FixtureCount to at least 6 if the driver loops up to the count.
  int32_t FixtureCount = 0, FixtureGroupCount = 0;
  std::set<int32_t> SelectedFixtures;
  // MainPADChangeTo, MainPADNext and MainPADPrior leave this value alone, so it remains -1 until
  // the case assigns it.
  int32_t PADActive = -1;
  bool PADExecuting = false, PADPath = false;
  // Separate from the family sets below: by default group 99 has all the families, yet
  // WizardHasGroup(99) is false because only group 0 is listed here.
  std::set<int32_t> WizardGroups{0};
  // Per family (dimmer, colour, pan/tilt, gobo, strobe): groups that have it, groups that follow
  // the master for it, preset counts and active presets.
  enum { fDimmer, fColor, fPanTilt, fGobo, fStrobe };
  // One set per family, indexed by the enum above, so the order of the initializers must follow
  // it. Each holds the two single groups 0 and 99 and not the range between them:
  // WizardHasDimmer(50) is false until 50 is inserted.
  std::set<int32_t> Has[5] = {{0, 99}, {0, 99}, {0, 99}, {0, 99}, {0, 99}};
  // Empty by default, so no group follows the master in any family. The MasterSolo operations log
  // their flag without touching these sets; a case that toggles twice must update the set between
  // the presses.
  std::set<int32_t> Master[5];
  // Four entries against the five families: the enum puts strobe last, at index 4, so fDimmer to
  // fGobo are the valid indexes here and fStrobe would read past the end. The differing counts, 4,
  // 20, 12 and 4, let a case tell most families apart by where their presets run out.
  int32_t PresetCount[4] = {4, 20, 12, 4};
  // One value per family, shared by all groups, with the same index limit as PresetCount. A
  // default of -1 matches no preset index from 0 upwards.
  int32_t ActivePreset[4] = {-1, -1, -1, -1};
  // The upper bound for the extra function status: with a count of 3, functions 0, 1 and 2 are
  // reported as present and 3 is not.
  int32_t CuesCount = 0;
  // Independent of CuesCount: an entry of true at or above the count is reported as active but not
  // present.
  std::map<int32_t, bool> CuesActive;
  // Zero by default, unlike the wizard preset counts, so a case about these presets has to set it
  // first.
  int32_t PixMixPresets = 0;
  // Not owned and only compared by address, never dereferenced through this field. While it is
  // null, no window is recognised.
  QObject *PTForm = nullptr;  // the window the facade takes for the position editor
  // One count and one selection serve whatever form is passed in. WizPTPosSelectFix logs the index
  // but leaves PTSelected unchanged.
  int32_t PTFixCount = 0, PTSelected = -1;
  bool PTHighlight = false, PTMoveAll = false;

  // What encoder rings show.
  bool Blackout = false;
  // A fader has to be entered here to exist. An entry of 0 means a fader at its lowest level,
  // which differs from a missing entry: the first reads as 0, the second as -1.
  std::map<int32_t, int32_t> ParamFaders;  // absent: no such fader (-1)
  // Set by the case alone: after MasterSetDimmer(100) the log gains "MasterSetDimmer(100)" but
  // MasterGetDimmer still returns the value held here.
  int32_t MasterDimmer = 0, MasterStrobe = 0, MasterPTSpeed = 0;
  // The getters use the literal indexes 0 to 3, so the order of the channels is fixed by position
  // and has no enum behind it.
  bool PixChannel[4] = {false, false, false, false};  // R, G, B, W
  // PixMaster and PixMixer back two different reads, PixMixGetMasterLevel and
  // PixMixGetMixerMaster, so setting one doesn't move the other.
  int32_t PixRed = 0, PixGreen = 0, PixBlue = 0, PixMaster = 0, PixStrobe = 0, PixMixer = 0;
  // Levels by playback id. Unlike ParamFaders, a missing id reads as 0, so a driver can't tell an
  // absent playback from one that is fully down.
  std::map<int32_t, int32_t> PlaybackLevels;
  enum { wvDimmerLevel, wvColorFade, wvColorSpeed, wvDimmerSpeed, wvGobo, wvPTSpeed, wvPTZoom, wvStrobe };
  // Indexed by the wv enumerators, whose last one, wvStrobe, is 7 and so needs the eighth slot.
  // The slots aren't kept per group: WizardGetStrobe(0) and WizardGetStrobe(5) give the same
  // number.
  int32_t WizValue[8] = {0, 0, 0, 0, 0, 0, 0, 0};

  // The log grows in call order until Take empties it. A case may also read it directly when it
  // wants to look without consuming.
  QStringList Calls;
  // Hands over the calls logged since the last Take and starts a new log, so each step of a case
  // can be compared alone. Calling it after setup and ignoring the result drops what the setup
  // logged. With nothing logged it returns an empty list, which is how a case proves that a
  // message had no effect.
  QStringList Take() {
    QStringList c = Calls;
    Calls.clear();
    return c;
  }

  // ---- Reads.
  bool WizardHasGroup(int32_t g) override { return WizardGroups.count(g) > 0; }
  // The family getters share one scheme: the enum picks the set, the group is looked up in it.
  // Membership in WizardGroups isn't required, so a group can have a dimmer without being listed
  // as a group.
  bool WizardHasDimmer(int32_t g) override { return Has[fDimmer].count(g) > 0; }
  bool WizardHasColor(int32_t g) override { return Has[fColor].count(g) > 0; }
  bool WizardHasPanTilt(int32_t g) override { return Has[fPanTilt].count(g) > 0; }
  bool WizardHasGobo(int32_t g) override { return Has[fGobo].count(g) > 0; }
  bool WizardHasStrobe(int32_t g) override { return Has[fStrobe].count(g) > 0; }
  // Doesn't look at Has, so a group placed in Master alone is reported as following the master for
  // a family it doesn't have.
  bool WizardIsDimmerMaster(int32_t g) override { return Master[fDimmer].count(g) > 0; }
  bool WizardIsColorMaster(int32_t g) override { return Master[fColor].count(g) > 0; }
  bool WizardIsPanTiltMaster(int32_t g) override { return Master[fPanTilt].count(g) > 0; }
  bool WizardIsGoboMaster(int32_t g) override { return Master[fGobo].count(g) > 0; }
  bool WizardIsStrobeMaster(int32_t g) override { return Master[fStrobe].count(g) > 0; }
  // No strobe counterpart exists among these getters, which is why the arrays behind them stop at
  // gobo.
  int32_t WizardDimmerPresetCount() override { return PresetCount[fDimmer]; }
  int32_t WizardColorPresetCount() override { return PresetCount[fColor]; }
  int32_t WizardPanTiltPresetCount() override { return PresetCount[fPanTilt]; }
  int32_t WizardGoboPresetCount() override { return PresetCount[fGobo]; }
  // The group is ignored. A case in which two groups need different active presets must change
  // ActivePreset between the reads.
  int32_t WizardDimmerActivePreset(int32_t) override { return ActivePreset[fDimmer]; }
  int32_t WizardColorActivePreset(int32_t) override { return ActivePreset[fColor]; }
  int32_t WizardPanTiltActivePreset(int32_t) override { return ActivePreset[fPanTilt]; }
  int32_t WizardGoboActivePreset(int32_t) override { return ActivePreset[fGobo]; }
  // Both outputs are written on each call, including the (-1, -1) default, so the caller's earlier
  // values don't survive.
  void MainGetActiveSceneIndex(int32_t &page, int32_t &index) override {
    page = ActiveScene.first;
    index = ActiveScene.second;
  }
  int32_t MainGetCurrentPageIndex() override { return Page; }
  bool MainGetSceneExist(int32_t page, int32_t index) override { return Scenes.count({page, index}) > 0; }
  void MainGetExtraFunctionStatus(int32_t i, bool &has, bool &active) override {
    // A lookup by find leaves the map as it is; indexing with [] would insert an entry for each
    // function a driver asks about. Checking against end() first also keeps the iterator from
    // being read when there is no entry.
    const auto it = MainEF.find(i);
    has = it != MainEF.end() && it->second.first;
    active = it != MainEF.end() && it->second.second;
  }
  bool MainWindowGetFreeze() override { return Freeze; }
  bool MainHasWizard() override { return HasWizard; }
  int32_t MainGetFixtureCountForFeedback() override { return FixtureCount; }
  bool MainGetFixtureSelected(int32_t i) override { return SelectedFixtures.count(i) > 0; }
  int32_t MainGetFixtureGroupCount() override { return FixtureGroupCount; }
  int32_t MainPADGetActive() override { return PADActive; }
  bool MainPADIsPADExecuting() override { return PADExecuting; }
  bool MainPADIsPADPath() override { return PADPath; }
  int32_t PixMixPresetCount() override { return PixMixPresets; }
  bool PixMixGetColorMode() override { return ColorMode; }
  bool PixMixVisible() override { return PixMix; }
  bool PlaybackVisible() override { return Playback; }
  int32_t CuesGetExtraFunctionCount() override { return CuesCount; }
  void CuesGetExtraFunctionStatus(int32_t i, bool &has, bool &active) override {
    has = i < CuesCount;
    // The count comes first so that [] runs only on a key that is there and the read inserts
    // nothing. No entry means inactive.
    active = CuesActive.count(i) && CuesActive[i];
  }
  bool CuesVisible() override { return Cues; }
  // The null check comes before the comparison: PTForm is null by default, so without it a null
  // argument would equal it and count as a known editor.
  bool WizPTPosHasForm(QObject *f) override { return f && f == PTForm; }
  // The form isn't checked here or in the three reads that follow, so they answer even for a
  // window that WizPTPosHasForm rejects.
  int32_t WizPTPosGetFixCount(QObject *) override { return PTFixCount; }
  int32_t WizPTPosGetSelectedFixture(QObject *) override { return PTSelected; }
  bool WizPTPosGetHighlight(QObject *) override { return PTHighlight; }
  bool WizPTPosGetMoveAll(QObject *) override { return PTMoveAll; }

  // The wizard value reads drop the group and take a fixed slot of WizValue. With
  // WizValue[wvDimmerLevel] at 64, each group reports a dimmer level of 64.
  int32_t WizardGetDimmerLevel(int32_t) override { return WizValue[wvDimmerLevel]; }
  int32_t WizardGetColorEffectFadeTime(int32_t) override { return WizValue[wvColorFade]; }
  int32_t WizardGetColorEffectSpeed(int32_t) override { return WizValue[wvColorSpeed]; }
  int32_t WizardGetDimmerEffectSpeed(int32_t) override { return WizValue[wvDimmerSpeed]; }
  int32_t WizardGetGobo(int32_t) override { return WizValue[wvGobo]; }
  int32_t WizardGetPanTiltEffectSpeed(int32_t) override { return WizValue[wvPTSpeed]; }
  int32_t WizardGetPanTiltZoom(int32_t) override { return WizValue[wvPTZoom]; }
  int32_t WizardGetStrobe(int32_t) override { return WizValue[wvStrobe]; }
  bool MainWindowGetBlackout() override { return Blackout; }
  int32_t MainGetParamFader(int32_t i) override {
    const auto it = ParamFaders.find(i);
    // The -1 lies outside what a case would enter as a level, so a driver can distinguish a
    // missing fader from one at 0.
    return it == ParamFaders.end() ? -1 : it->second;
  }
  int32_t MasterGetDimmer() override { return MasterDimmer; }
  int32_t MasterGetStrobe() override { return MasterStrobe; }
  int32_t MasterGetWizardPTSpeed() override { return MasterPTSpeed; }
  bool PixMixGetRChannel() override { return PixChannel[0]; }
  bool PixMixGetGChannel() override { return PixChannel[1]; }
  bool PixMixGetBChannel() override { return PixChannel[2]; }
  bool PixMixGetWChannel() override { return PixChannel[3]; }
  int32_t PixMixGetRedLevel() override { return PixRed; }
  int32_t PixMixGetGreenLevel() override { return PixGreen; }
  int32_t PixMixGetBlueLevel() override { return PixBlue; }
  int32_t PixMixGetMasterLevel() override { return PixMaster; }
  int32_t PixMixGetStrobeLevel() override { return PixStrobe; }
  int32_t PixMixGetMixerMaster() override { return PixMixer; }
  // Tests for the key before indexing, so asking for an unknown id returns 0 without adding it to
  // the map.
  int32_t PlaybackGetLevel(int32_t id) override { return PlaybackLevels.count(id) ? PlaybackLevels[id] : 0; }
  // The controller surface: actions recorded, reads from the state above.
  void ExternalControllerSelectParameter(int32_t category, int32_t limit) override { call("ExternalControllerSelectParameter", QString::number(category) + QStringLiteral(",") + QString::number(limit)); }
  // Logged although it returns a value, and the result is 0 whatever the limit, so a driver that
  // follows the returned parameter stays at 0.
  int32_t ExternalControllerSelectNextParameter(int32_t limit) override {
    call("ExternalControllerSelectNextParameter", QString::number(limit));
    return 0;
  }
  int32_t ExternalControllerSelectPriorParameter(int32_t limit) override {
    call("ExternalControllerSelectPriorParameter", QString::number(limit));
    return 0;
  }
  void ExternalControllerGotoNextParameterPage(int32_t limit) override { call("ExternalControllerGotoNextParameterPage", QString::number(limit)); }
  // A query that still leaves a line in the log: a driver that asks before it pages adds
  // "ExternalControllerHasNextParameterPage()" to the calls a case must expect. The fixed false
  // means the branch for a further page isn't taken.
  bool ExternalControllerHasNextParameterPage() override {
    call("ExternalControllerHasNextParameterPage", QString());
    return false;
  }
  void ExternalControllerGotoNextParameterWizardPage(int32_t limit) override { call("ExternalControllerGotoNextParameterWizardPage", QString::number(limit)); }
  bool ExternalControllerHasNextParameterWizardPage() override {
    call("ExternalControllerHasNextParameterWizardPage", QString());
    return false;
  }
  // The delta keeps its sign and isn't clamped: position 2 turned back by 3 gives
  // "ExternalControllerChangeParameterValue(2,-3)".
  void ExternalControllerChangeParameterValue(int32_t position, int32_t delta) override { call("ExternalControllerChangeParameterValue", QString::number(position) + QStringLiteral(",") + QString::number(delta)); }
  // Answers 0 for each position and logs the request, so a driver that refreshes several positions
  // adds one entry per position to the log.
  int32_t ExternalControllerGetParameterColor(int32_t position) override {
    call("ExternalControllerGetParameterColor", QString::number(position));
    return 0;
  }
  void ExternalControllerChangeParameterWizardValue(int32_t index, int32_t delta) override { call("ExternalControllerChangeParameterWizardValue", QString::number(index) + QStringLiteral(",") + QString::number(delta)); }
  int32_t ExternalControllerGetParameterWizardColor(int32_t index) override {
    call("ExternalControllerGetParameterWizardColor", QString::number(index));
    return 0;
  }
  void ExternalControllerWizardOff(int32_t index) override { call("ExternalControllerWizardOff", QString::number(index)); }
  void ExternalControllerEditWizard(int32_t index) override { call("ExternalControllerEditWizard", QString::number(index)); }
  void ExternalControllerApplyWizardConstructor() override { call("ExternalControllerApplyWizardConstructor", QString()); }
  void ExternalControllerCancelWizardConstructor() override { call("ExternalControllerCancelWizardConstructor", QString()); }
  // Reports no macros after logging the question. A driver that shows macros only on a true answer
  // won't reach ExternalControllerShowMacros through this facade.
  bool ExternalControllerHasMacros() override {
    call("ExternalControllerHasMacros", QString());
    return false;
  }
  void ExternalControllerShowMacros() override { call("ExternalControllerShowMacros", QString()); }
  // The name goes into the log unquoted and unescaped. One containing ';' would be cut in two by
  // DriverCalls in the expected list while staying a single entry here, so such names can't be
  // compared that way.
  void ChooseMacroClick(const QString &name) override { call("ChooseMacroClick", name); }
  void ExternalControllerWPT() override { call("ExternalControllerWPT", QString()); }
  void ExternalControllerWPTMark() override { call("ExternalControllerWPTMark", QString()); }
  // The flag is written as a number here, unlike in the MasterSolo calls: arguments 1, 8 and true
  // give "ExternalControllerUpdateDeviceSelection(1,8,1)".
  void ExternalControllerUpdateDeviceSelection(int32_t category, int32_t limit, bool ignoreTestSelection) override { call("ExternalControllerUpdateDeviceSelection", QString::number(category) + QStringLiteral(",") + QString::number(limit) + QStringLiteral(",") + QString::number(int(ignoreTestSelection))); }
  void ToggleShift() override { call("ToggleShift", QString()); }
  // Not logged, in contrast to the other external controller queries. The index is ignored, and
  // both outputs are set so that the caller doesn't read uninitialised values.
  void ExternalControllerGetFButton(int32_t, int32_t &colour, bool &selected) override {
    colour = 0;
    selected = false;
  }

  // ---- Operations, recorded.
  void WizardDimmerAuto(int32_t group) override { call("WizardDimmerAuto", QString::number(group)); }
  void WizardDimmerOff(int32_t group) override { call("WizardDimmerOff", QString::number(group)); }
  // Flags are spelled out as words in the MasterSolo calls: group 2 and true give
  // "WizardSetDimmerMasterSolo(2,true)". The arguments are joined by a bare comma, so an expected
  // text with a space after it doesn't match.
  void WizardSetDimmerMasterSolo(int32_t group, bool isMaster) override { call("WizardSetDimmerMasterSolo", QString::number(group) + QStringLiteral(",") + QLatin1String(isMaster ? "true" : "false")); }
  void WizardSetDimmerPreset(int32_t group, int32_t preset) override { call("WizardSetDimmerPreset", QString::number(group) + QStringLiteral(",") + QString::number(preset)); }
  // Logs the start value only; no next preset is worked out and ActivePreset keeps its value. The
  // choice of the following preset therefore isn't covered by a case that uses this facade.
  void WizardSetNextDimmerPreset(int32_t group, int32_t start) override { call("WizardSetNextDimmerPreset", QString::number(group) + QStringLiteral(",") + QString::number(start)); }
  void WizardColorAuto(int32_t group) override { call("WizardColorAuto", QString::number(group)); }
  void WizardColorOff(int32_t group) override { call("WizardColorOff", QString::number(group)); }
  void WizardSetColorMasterSolo(int32_t group, bool isMaster) override { call("WizardSetColorMasterSolo", QString::number(group) + QStringLiteral(",") + QLatin1String(isMaster ? "true" : "false")); }
  void WizardSetColorPreset(int32_t group, int32_t preset) override { call("WizardSetColorPreset", QString::number(group) + QStringLiteral(",") + QString::number(preset)); }
  void WizardSetNextColorPreset(int32_t group, int32_t start) override { call("WizardSetNextColorPreset", QString::number(group) + QStringLiteral(",") + QString::number(start)); }
  void WizardPanTiltAuto(int32_t group) override { call("WizardPanTiltAuto", QString::number(group)); }
  void WizardPanTiltOff(int32_t group) override { call("WizardPanTiltOff", QString::number(group)); }
  void WizardSetPanTiltMasterSolo(int32_t group, bool isMaster) override { call("WizardSetPanTiltMasterSolo", QString::number(group) + QStringLiteral(",") + QLatin1String(isMaster ? "true" : "false")); }
  void WizardSetPanTiltPreset(int32_t group, int32_t preset) override { call("WizardSetPanTiltPreset", QString::number(group) + QStringLiteral(",") + QString::number(preset)); }
  void WizardSetNextPanTiltPreset(int32_t group, int32_t start) override { call("WizardSetNextPanTiltPreset", QString::number(group) + QStringLiteral(",") + QString::number(start)); }
  void WizardGoboAuto(int32_t group) override { call("WizardGoboAuto", QString::number(group)); }
  void WizardGoboOff(int32_t group) override { call("WizardGoboOff", QString::number(group)); }
  void WizardSetGoboMasterSolo(int32_t group, bool isMaster) override { call("WizardSetGoboMasterSolo", QString::number(group) + QStringLiteral(",") + QLatin1String(isMaster ? "true" : "false")); }
  void WizardSetGoboPreset(int32_t group, int32_t preset) override { call("WizardSetGoboPreset", QString::number(group) + QStringLiteral(",") + QString::number(preset)); }
  void WizardSetNextGoboPreset(int32_t group, int32_t start) override { call("WizardSetNextGoboPreset", QString::number(group) + QStringLiteral(",") + QString::number(start)); }
  void WizardSetStrobeMasterSolo(int32_t group, bool isMaster) override { call("WizardSetStrobeMasterSolo", QString::number(group) + QStringLiteral(",") + QLatin1String(isMaster ? "true" : "false")); }
  void WizardStrobeOff(int32_t group) override { call("WizardStrobeOff", QString::number(group)); }
  // Fader values are logged as they arrive, with no range check or scaling, so the log shows the
  // result of the driver's own conversion.
  void WizardFaderColorEffectSpeed(int32_t group, int32_t v) override { call("WizardFaderColorEffectSpeed", QString::number(group) + QStringLiteral(",") + QString::number(v)); }
  void WizardFaderDimmerEffectSpeed(int32_t group, int32_t v) override { call("WizardFaderDimmerEffectSpeed", QString::number(group) + QStringLiteral(",") + QString::number(v)); }
  void WizardFaderDimmerLevel(int32_t group, int32_t v) override { call("WizardFaderDimmerLevel", QString::number(group) + QStringLiteral(",") + QString::number(v)); }
  void WizardFaderGobo(int32_t group, int32_t v) override { call("WizardFaderGobo", QString::number(group) + QStringLiteral(",") + QString::number(v)); }
  void WizardFaderPanTiltEffectSpeed(int32_t group, int32_t v) override { call("WizardFaderPanTiltEffectSpeed", QString::number(group) + QStringLiteral(",") + QString::number(v)); }
  void WizardFaderPanTiltZoom(int32_t group, int32_t v) override { call("WizardFaderPanTiltZoom", QString::number(group) + QStringLiteral(",") + QString::number(v)); }
  void WizardFaderStrobe(int32_t group, int32_t v) override { call("WizardFaderStrobe", QString::number(group) + QStringLiteral(",") + QString::number(v)); }
  void WizardSetGroup(int32_t group) override { call("WizardSetGroup", QString::number(group)); }
  void WizardAuto() override { call("WizardAuto", QString()); }
  void WizardAllMaster() override { call("WizardAllMaster", QString()); }
  void WizardAllSolo() override { call("WizardAllSolo", QString()); }
  void WizardAllOff() override { call("WizardAllOff", QString()); }
  // Doesn't check that the scene exists and doesn't update ActiveScene. Feedback for the new scene
  // appears only after the case sets ActiveScene.
  void MainActivateScene(int32_t page, int32_t index) override { call("MainActivateScene", QString::number(page) + QStringLiteral(",") + QString::number(index)); }
  void MainNextPage() override { call("MainNextPage", QString()); }
  void MainPriorPage() override { call("MainPriorPage", QString()); }
  void MainSaveScene() override { call("MainSaveScene", QString()); }
  // Activation and deactivation have separate names in the log, so a case can see which one the
  // driver chose from the flags in MainEF.
  void MainExtraFunctionActivate(int32_t i) override { call("MainExtraFunctionActivate", QString::number(i)); }
  void MainExtraFunctionDeActivate(int32_t i) override { call("MainExtraFunctionDeActivate", QString::number(i)); }
  void MainWindowToggleBlackOut() override { call("MainWindowToggleBlackOut", QString()); }
  void MainWindowToggleFreeze() override { call("MainWindowToggleFreeze", QString()); }
  void MainToggleFixtureSelection(int32_t i) override { call("MainToggleFixtureSelection", QString::number(i)); }
  void MainSelectUnselectAll() override { call("MainSelectUnselectAll", QString()); }
  void MainSelectFixtureGroup(int32_t i) override { call("MainSelectFixtureGroup", QString::number(i)); }
  void MainToggleParamDescription() override { call("MainToggleParamDescription", QString()); }
  void MainParamFader(int32_t i, int32_t v) override { call("MainParamFader", QString::number(i) + QStringLiteral(",") + QString::number(v)); }
  void MainPADChangeTo(int32_t i) override { call("MainPADChangeTo", QString::number(i)); }
  void MainPADNext() override { call("MainPADNext", QString()); }
  void MainPADPrior() override { call("MainPADPrior", QString()); }
  void MainPADClearPoints() override { call("MainPADClearPoints", QString()); }
  void MainPADAddPoint() override { call("MainPADAddPoint", QString()); }
  void MainPADExecutingToggle() override { call("MainPADExecutingToggle", QString()); }
  void MainPADPathToggle() override { call("MainPADPathToggle", QString()); }
  void MainPADSetAmplitude(int32_t v) override { call("MainPADSetAmplitude", QString::number(v)); }
  void MainPADSetBasePoint(int32_t v) override { call("MainPADSetBasePoint", QString::number(v)); }
  void MainPADSetBuffer(int32_t v) override { call("MainPADSetBuffer", QString::number(v)); }
  void MainPADSetInterval(int32_t v) override { call("MainPADSetInterval", QString::number(v)); }
  void MainPADSetPrecision(int32_t v) override { call("MainPADSetPrecision", QString::number(v)); }
  void MainPADSetX(int32_t v) override { call("MainPADSetX", QString::number(v)); }
  void MainPADSetXFine(int32_t v) override { call("MainPADSetXFine", QString::number(v)); }
  void MainPADSetY(int32_t v) override { call("MainPADSetY", QString::number(v)); }
  void MainPADSetYFine(int32_t v) override { call("MainPADSetYFine", QString::number(v)); }
  void MasterSetDimmer(int32_t v) override { call("MasterSetDimmer", QString::number(v)); }
  void MasterSetPTSpeed(int32_t v) override { call("MasterSetPTSpeed", QString::number(v)); }
  void MasterSetStrobe(int32_t v) override { call("MasterSetStrobe", QString::number(v)); }
  void PixMixActivatePreset(int32_t id) override { call("PixMixActivatePreset", QString::number(id)); }
  void PixMixOff() override { call("PixMixOff", QString()); }
  void PixMixRedLevel(int32_t v) override { call("PixMixRedLevel", QString::number(v)); }
  void PixMixGreenLevel(int32_t v) override { call("PixMixGreenLevel", QString::number(v)); }
  void PixMixBlueLevel(int32_t v) override { call("PixMixBlueLevel", QString::number(v)); }
  void PixMixMasterLevel(int32_t v) override { call("PixMixMasterLevel", QString::number(v)); }
  void PixMixStrobeLevel(int32_t v) override { call("PixMixStrobeLevel", QString::number(v)); }
  void PixMixSpeedLeft(int32_t v) override { call("PixMixSpeedLeft", QString::number(v)); }
  void PixMixSpeedRight(int32_t v) override { call("PixMixSpeedRight", QString::number(v)); }
  void PixMixMixerMaster(int32_t v) override { call("PixMixMixerMaster", QString::number(v)); }
  // Kept distinct from a level of zero: this logs "PixMixMixerMasterZero()", while the fader at
  // its bottom logs "PixMixMixerMaster(0)".
  void PixMixMixerMasterZero() override { call("PixMixMixerMasterZero", QString()); }
  void PixMixToggleColorMode() override { call("PixMixToggleColorMode", QString()); }
  void PlaybackLevel(int32_t id, int32_t v) override { call("PlaybackLevel", QString::number(id) + QStringLiteral(",") + QString::number(v)); }
  void PlaybackNextPage() override { call("PlaybackNextPage", QString()); }
  void PlaybackPriorPage() override { call("PlaybackPriorPage", QString()); }
  void PlaybackReleaseAll() override { call("PlaybackReleaseAll", QString()); }
  void PlaybackSoloActivate(int32_t id) override { call("PlaybackSoloActivate", QString::number(id)); }
  void PlaybackSoloDeactivate(int32_t id) override { call("PlaybackSoloDeactivate", QString::number(id)); }
  void CuesExtraFunctionActivate(int32_t i) override { call("CuesExtraFunctionActivate", QString::number(i)); }
  void CuesExtraFunctionDeActivate(int32_t i) override { call("CuesExtraFunctionDeActivate", QString::number(i)); }
  void CuesReleaseAll() override { call("CuesReleaseAll", QString()); }
  void CuesReleasePage() override { call("CuesReleasePage", QString()); }
  void CuesNext() override { call("CuesNext", QString()); }
  void CuesPrior() override { call("CuesPrior", QString()); }
  // The form is logged by its object name, since an address would differ from run to run. For a
  // window named "pos" and index 3 the entry is "WizPTPosSelectFix(pos,3)".
  void WizPTPosSelectFix(QObject *form, int32_t index) override { call("WizPTPosSelectFix", formName(form) + QStringLiteral(",") + QString::number(index)); }
  void WizPTPosNextPos(QObject *form) override { call("WizPTPosNextPos", formName(form)); }
  void WizPTPosPriorPos(QObject *form) override { call("WizPTPosPriorPos", formName(form)); }
  void WizPTPosNextWizGroup(QObject *form) override { call("WizPTPosNextWizGroup", formName(form)); }
  void WizPTPosPriorWizGroup(QObject *form) override { call("WizPTPosPriorWizGroup", formName(form)); }
  void WizPTPosToggleHighlight(QObject *form) override { call("WizPTPosToggleHighlight", formName(form)); }
  void WizPTPosToggleMoveAll(QObject *form) override { call("WizPTPosToggleMoveAll", formName(form)); }
  void WizPTPosSetX(QObject *form, int32_t v) override { call("WizPTPosSetX", formName(form) + QStringLiteral(",") + QString::number(v)); }
  void WizPTPosSetXFine(QObject *form, int32_t v) override { call("WizPTPosSetXFine", formName(form) + QStringLiteral(",") + QString::number(v)); }
  void WizPTPosSetY(QObject *form, int32_t v) override { call("WizPTPosSetY", formName(form) + QStringLiteral(",") + QString::number(v)); }
  void WizPTPosSetYFine(QObject *form, int32_t v) override { call("WizPTPosSetYFine", formName(form) + QStringLiteral(",") + QString::number(v)); }
  // The _UD operations take a relative step and log it with its sign. No level is changed, so two
  // steps of -1 give two equal entries, not one sum.
  void WizardFaderStrobe_UD(int32_t group, int32_t step) override { call("WizardFaderStrobe_UD", QString::number(group) + QStringLiteral(",") + QString::number(step)); }
  void WizardFaderDimmerLevel_UD(int32_t group, int32_t step) override { call("WizardFaderDimmerLevel_UD", QString::number(group) + QStringLiteral(",") + QString::number(step)); }
  void WizardFaderGobo_UD(int32_t group, int32_t step) override { call("WizardFaderGobo_UD", QString::number(group) + QStringLiteral(",") + QString::number(step)); }
  void WizardFaderPanTiltEffectSpeed_UD(int32_t group, int32_t step) override { call("WizardFaderPanTiltEffectSpeed_UD", QString::number(group) + QStringLiteral(",") + QString::number(step)); }
  void WizardFaderPanTiltZoom_UD(int32_t group, int32_t step) override { call("WizardFaderPanTiltZoom_UD", QString::number(group) + QStringLiteral(",") + QString::number(step)); }
  void WizardFaderColorEffectSpeed_UD(int32_t group, int32_t step) override { call("WizardFaderColorEffectSpeed_UD", QString::number(group) + QStringLiteral(",") + QString::number(step)); }
  void WizardFaderDimmerEffectSpeed_UD(int32_t group, int32_t step) override { call("WizardFaderDimmerEffectSpeed_UD", QString::number(group) + QStringLiteral(",") + QString::number(step)); }
  void MainWIndowAudioOff() override { call("MainWIndowAudioOff", QString()); }
  void MainWindowAudioOn() override { call("MainWindowAudioOn", QString()); }
  void MainSelectNextFixtureGroup() override { call("MainSelectNextFixtureGroup", QString()); }
  void MainSelectPriorFixtureGroup() override { call("MainSelectPriorFixtureGroup", QString()); }
  void MainParamFader_UD(int32_t i, int32_t step) override { call("MainParamFader_UD", QString::number(i) + QStringLiteral(",") + QString::number(step)); }
  void MasterSetDimmer_UD(int32_t step) override { call("MasterSetDimmer_UD", QString::number(step)); }
  void MasterSetPTSpeed_UD(int32_t step) override { call("MasterSetPTSpeed_UD", QString::number(step)); }
  void MasterSetStrobe_UD(int32_t step) override { call("MasterSetStrobe_UD", QString::number(step)); }
  void PixMixToggleRChannel() override { call("PixMixToggleRChannel", QString()); }
  void PixMixToggleGChannel() override { call("PixMixToggleGChannel", QString()); }
  void PixMixToggleBChannel() override { call("PixMixToggleBChannel", QString()); }
  void PixMixToggleWChannel() override { call("PixMixToggleWChannel", QString()); }
  void PixMixDimmer100() override { call("PixMixDimmer100", QString()); }
  void PixMixMixerMaster_UD(int32_t step) override { call("PixMixMixerMaster_UD", QString::number(step)); }
  void PixMixRedLevel_UD(int32_t step) override { call("PixMixRedLevel_UD", QString::number(step)); }
  void PixMixGreenLevel_UD(int32_t step) override { call("PixMixGreenLevel_UD", QString::number(step)); }
  void PixMixBlueLevel_UD(int32_t step) override { call("PixMixBlueLevel_UD", QString::number(step)); }
  void PixMixStrobeLevel_UD(int32_t step) override { call("PixMixStrobeLevel_UD", QString::number(step)); }
  void PixMixMasterLevel_UD(int32_t step) override { call("PixMixMasterLevel_UD", QString::number(step)); }
  void PlaybackLevel_UD(int32_t id, int32_t step) override { call("PlaybackLevel_UD", QString::number(id) + QStringLiteral(",") + QString::number(step)); }

private:
  // Builds one log entry. The name is a literal passed by each method and nothing ties it to the
  // method's own name, so a rename must change both. The brackets are added even when args is
  // empty: MainNextPage gives "MainNextPage()", not the bare name.
  void call(const char *name, const QString &args) {
    Calls.append(QLatin1String(name) + QLatin1Char('(') + args + QLatin1Char(')'));
  }
  // Reads the object name at the time of the call, so the entry stays valid after the form is
  // gone, but a non-null form must still be alive here. Null gives "null"; a form with no name set
  // gives an empty text, as in "WizPTPosNextPos()".
  static QString formName(QObject *f) { return f ? f->objectName() : QStringLiteral("null"); }
};
