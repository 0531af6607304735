/*
 * Puts the main window's texts on its controls, composes its title and passes changes in the
 * fixture selection on to the pads and wizards. The text refresh walks one static table in order,
 * where a row either names a control with its text variables or marks a point at which another
 * refresh step has to run. Objects owned elsewhere are reached through TextsLinks, so a null
 * pointer or an empty callback there skips its step instead of failing. A selection change goes to
 * an open sequence editor first, which ends the handling; otherwise it reaches the pads and then
 * the edit wizard. The pads may also take over a position computed from the fixture's edit levels.
 */
#include "mainwindow/frMain.h"

#include "model/ChannelProcessing.h"
#include "engine/ConfigFile.h"
#include "engine/ShowDefinition.h"
#include "mainwindow/frHelpHintWarning.h"
#include "model/DMXPublic.h"
#include "model/DMXPublicGui.h"
#include "model/PublishedOutput.h"
#include "ui/ButtonLooks.h"
#include "ui/DMXUtils.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sBitBtn.h"
#include "ui/sCheckBox.h"
#include "ui/sLabel.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QWidget>

// ---------------------------------------------------------------------------------------------
// Free helpers

QString ConvertIP(const QString &address) {
  // The comparison is on the exact text, so another spelling of the same wildcard address would be
  // shown as it stands.
  if (address == QLatin1String("0.0.0.0"))
    return GetIPAddress();
  // An empty address also comes through here unchanged, so an active endpoint whose address is not
  // known yet shows its label with nothing after it.
  return address;
}

// Works only on the values in the struct and touches no window, apart from the lookup ConvertIP
// makes for the wildcard address. With Program "P", FileName "a.show" and only UDP active, the
// result is "P | a.show | UDP: " followed by the address.
QString BuildMainCaption(const TCaptionInputs &in) {
  QString s = in.Program;
  // Each optional part brings its own leading separator, so leaving one out never produces a
  // doubled or trailing bar.
  if (!in.FileName.isEmpty())
    s += QStringLiteral(" | ") + in.FileName;
  if (in.UDPActive)
    s += QStringLiteral(" | UDP: ") + ConvertIP(in.UDPIP);
  if (in.WebRemoteActive)
    s += QStringLiteral(" | WebRemote: ") + ConvertIP(in.WebRemoteIP);
  if (in.TonwellActive)
    s += QStringLiteral(" | Tonwell: ") + ConvertIP(in.TonwellIP);
  if (in.OS2LActive)
    s += QStringLiteral(" | OS2L: ") + ConvertIP(in.OS2LIP);
  return s;
}

namespace {

// Reads one edit level by the fixture's own channel number. The result -1 stands both for a level
// that is stored as unset and for a channel that cannot be read, so callers need only one test.
int32_t editLevel(const TDevice &device, int fixtureChannel, const int32_t *channels, int channelCount) {
  // Both numbers count from 1, hence the minus one: a fixture starting at 101 has its channel 3 at
  // 101 + 3 - 1 = 103.
  const int absolute = device.StartChannel + fixtureChannel - 1;
  // Covers a missing array as well as a fixture that reaches past the end: with 512 channels, a
  // start of 510 and fixture channel 5 give 514, which yields -1 instead of a read outside the
  // array.
  if (!channels || absolute < 1 || absolute > channelCount)
    return -1;
  // The index is the 1-based channel itself, so the array must hold channelCount + 1 entries, with
  // entry 0 left unread.
  return channels[absolute];
}

} // namespace

// Builds a 16-bit style position per axis from up to two channels. Coarse 127 with fine 128 gives
// 127 * 256 + 128 = 32640. An axis whose channels the fixture lacks stays at the struct's initial
// 0, which callers cannot tell from a real level of 0.
TPanTiltPickUp PanTiltPickUp(const TDevice &device, const int32_t *channels, int channelCount) {
  TPanTiltPickUp r;
  // The coarse part is assigned and the fine part added later, so the coarse steps must stay ahead
  // of the fine ones; the other way round, the assignment would wipe out the fine level.
  if (device.GetPanAvailable())
    r.X = editLevel(device, device.GetPanChannel(), channels, channelCount) * 256;
  if (device.GetTiltAvailable())
    r.Y = editLevel(device, device.GetTiltChannel(), channels, channelCount) * 256;
  // An unset coarse level contributes -256, and the largest fine level of 255 raises that only to
  // -1. The sum therefore stays below zero, and a caller can detect the missing coarse level by
  // its sign alone.
  if (device.GetFinePanAvailable())
    r.X += editLevel(device, device.GetFinePanChannel(), channels, channelCount);
  if (device.GetFineTiltAvailable())
    r.Y += editLevel(device, device.GetFineTiltChannel(), channels, channelCount);
  return r;
}

// ---------------------------------------------------------------------------------------------
// The text table

namespace {

// Tells pRefreshText what to do with a table row. Only tsText rows use the other fields of
// TTextEntry; a new value here needs its own case in that switch, or its row does nothing.
enum TTextStep : uint8_t {
  tsText,
  tsFreeFormMenu,
  tsParameterButtons,
  tsDialogFilters,
  tsToolWindows,
  tsScenesExecute,
  tsWindowsCaptions,
  tsAutoSizeCheckBoxes,
};

// One step of the text refresh: a control's caption and hint from two text variables (either may
// be absent), the hint broken into short lines when asked; or one of the steps between them.
struct TTextEntry {
  // Left implicit on purpose of the table's syntax: a row such as {tsFreeFormMenu} sets the step
  // alone and keeps the defaults below, so its control is null and must not be looked up.
  constexpr TTextEntry(TTextStep s) : step(s) {}
  constexpr TTextEntry(TTextStep s, const char *c, const QString *cap, const QString *h, bool b,
                       const char *suffix = "")
      : step(s), control(c), caption(cap), hint(h), broken(b), captionSuffix(suffix) {}
  TTextStep step;
  // Compared with the object names of the window's children, so renaming a control without
  // changing its row silently stops its texts from being refreshed.
  const char *control = nullptr;
  // Points at the language variable rather than holding a copy. The text is read when a refresh
  // runs, so running it again after the variables change shows the new language without rebuilding
  // the table.
  const QString *caption = nullptr;
  const QString *hint = nullptr;
  bool broken = false;
  // Appended to the caption only, never to the hint. It keeps punctuation such as "..." out of the
  // language variable, which other rows can then share without it.
  const char *captionSuffix = "";
};

// In the order the window refreshes them.
const TTextEntry TEXT_TABLE[] = {
    {tsText, "btNew", &lmnuNewShow, &lHintMenuNewShow, true},
    {tsText, "btOpen", &lmnuOpenShowFile, &lHintMenuOpenShow, true},
    {tsText, "btSave", &lbtSave, &lHintMenuSaveShow, true},
    {tsText, "btOptions", &lbtOptions, &lhintbtOptions, true},
    {tsText, "btWindow", &lbtWindow, &lhintbtWindow, true},
    {tsText, "btInterfaces", &lmnuHardwareSetup, &lHintMenuWindowHardwareSetup, true},
    {tsText, "btFunction", &lParameterFunction, &lHintParameterFunction, true},
    {tsText, "btDescription", &lParameterDescription, &lHintParameterDescription, true},
    {tsText, "mnuSave", &lmnuSave, nullptr, false},
    {tsText, "mnuSaveShowAs", &lmnuSaveShowAs, nullptr, false},
    {tsText, "mnuShowHints", &lmnuShowHints, nullptr, false},
    {tsText, "mnuAbout", &lmnuAbout, nullptr, false},
    {tsText, "mnuGeneralOptions", &lmnuOptions, nullptr, false},
    {tsText, "mnuLanguage", &lmnuLanguage, nullptr, false},
    {tsText, "mnuSkin", &lmnuSkin, nullptr, false},
    {tsText, "mnuDevicePTCorr", &lmnuDevicePTCorr, nullptr, false},
    {tsText, "mnuInvPanOutput", &lmnuInvPanOutput1, nullptr, false},
    {tsText, "mnuInvTiltOutput", &lmnuInvTiltOutput1, nullptr, false},
    {tsText, "mnuInvPanOutput2", &lmnuInvPanOutput2, nullptr, false},
    {tsText, "mnuInvTiltOutput2", &lmnuInvTiltOutput2, nullptr, false},
    {tsText, "mnuApplyWizardColorsCorrection", &lFixtureWizardColorCorrection, nullptr, false},
    {tsText, "mnuAddToGroup", &lmnuAddToGroup, nullptr, false},
    {tsText, "mnuRemoveGroup", &lmnuRemoveGroup, nullptr, false},
    {tsText, "mnuUpdateGroups", &lmnuUpdateGroup, nullptr, false},
    {tsText, "mnuOrganizeGroups", &lmnuOrganizeGroups, nullptr, false},
    {tsText, "mnuDeviceZoomOut", &lmnuDeviceZoomOut, nullptr, false},
    {tsText, "mnuDeviceZoomOut1", &lmnuDeviceZoomOut, nullptr, false},
    {tsText, "mnuDeviceZoomIn", &lmnuDeviceZoomIn, nullptr, false},
    {tsText, "mnuDeviceZoomIn1", &lmnuDeviceZoomIn, nullptr, false},
    {tsText, "mnuDeviceZoomFit", &lmnuDeviceZoomFit, nullptr, false},
    {tsText, "mnuDeviceZoomFit1", &lmnuDeviceZoomFit, nullptr, false},
    {tsText, "mnuChangeImage", &lmnuChangeBackgroundImage, nullptr, false},
    {tsText, "mnuClearDevices", &lmnuClearDevices, nullptr, false},
    {tsText, "mnuSaveState", &lSaveState, nullptr, false},
    {tsText, "mnuClearState", &lClearState, nullptr, false},
    {tsText, "mnuClear", &lClear, nullptr, false},
    {tsText, "mnuClearExtraFunction", &lClear, nullptr, false},
    {tsText, "mnuClearExtraFunction1", &lClear, nullptr, false},
    {tsText, "mnuMoveToOtherPosition", &lMoveOtherPos, nullptr, false},
    {tsText, "mnuCleanAllPage", &lClearAllPage, nullptr, false},
    {tsText, "mnuApplyWizard", &lWizardApplyScene, nullptr, false},
    {tsText, "mnuEditExtraFunction", &lEdit, nullptr, false},
    {tsText, "mnuCopy", &lCopyExtraFunction, nullptr, false},
    {tsText, "mnuPaste", &lPasteExtraFunction, nullptr, false},
    {tsText, "mnuLoadPoints", &lmnuLoadPoints, nullptr, false},
    {tsText, "mnuSavePoints", &lmnuSavePoints, nullptr, false},
    {tsText, "mnuPadKindPT", &lmnuPadKindPT, nullptr, false},
    {tsText, "mnuPadKindPTPosition", &lmnuPadKindPTPosition, nullptr, false},
    {tsText, "mnuPadKindLed1", &lmnuPadKindLed1, nullptr, false},
    {tsText, "mnuPadKindLed2", &lmnuPadKindLed2, nullptr, false},
    {tsText, "mnuPSine", &lPADEffectSine, nullptr, false},
    {tsText, "mnuPRamp1", &lPADEffectRamp1, nullptr, false},
    {tsText, "mnuPRamp2", &lPADEffectRamp2, nullptr, false},
    {tsText, "mnuPOnOff", &lPADEffectStep, nullptr, false},
    {tsText, "mnuPXY", &lPADEffectXY, nullptr, false},
    {tsText, "mnuPXYColorIGoboI", &lPADEffectXYColorIGoboI, nullptr, false},
    {tsText, "mnuPADUseWhite", &lPADUseWhite, nullptr, false},
    {tsText, "mnuPADUseAmbar", &lPADUseAmbar, nullptr, false},
    {tsText, "mnuPADUseUV", &lPADUseUV, nullptr, false},
    {tsText, "mnuDeletePad", &lmnuDeletePad, nullptr, false},
    {tsText, "mnuClearPad", &lmnuClearPad, nullptr, false},
    {tsText, "mnuGrid", &lDrawGrid, nullptr, false},
    {tsText, "mnuGridMin", &lDrawGrid4x, nullptr, false},
    {tsText, "mnuGridMid", &lDrawGrid8x, nullptr, false},
    {tsText, "mnuGridMax", &lDrawGrid16x, nullptr, false},
    {tsText, "mnuJoystick", &lJoystick, nullptr, false},
    {tsText, "mnuJoystickSensHi", &lJoystickSensHigh, nullptr, false},
    {tsText, "mnuJoystickSensMid", &lJoystickSensMid, nullptr, false},
    {tsText, "mnuJoystickSensLow", &lJoystickSensLow, nullptr, false},
    {tsText, "mnuJoystickConfigure", &lJoystickConfigure, nullptr, false},
    {tsText, "mnuGridEnabled", &lDrawGridEnabled, nullptr, false},
    {tsText, "mnuLocateDeviceInOutWindow", &lmnuLocateDeviceInOutWindow, nullptr, false},
    {tsText, "mnuLocateDeviceMap", &lmnuLocateDeviceMap, nullptr, false},
    {tsText, "mnuLockDevices", &lmnuLockDevices, nullptr, false},
    {tsText, "mnuShowFixtureName", &lShowFixtureNamesInSelection, nullptr, false},
    {tsText, "lbMasterBPM", &lblbAudioMasterBPM, nullptr, false},
    {tsText, "mnuTimecode", &lTimecodeSetup, nullptr, false},
    {tsText, "mnuSceneList", &lmnuSceneList, nullptr, false},
    {tsText, "mnuPlaybackVisible", &lmnuPlaybackVisible, nullptr, false},
    {tsText, "mnuSuperLEDVisible", &lmnuSuperLEDVisible, nullptr, false},
    {tsText, "mnuDMXOutputInputWindow", &lmnuDMXOutputInputWindow, nullptr, false},
    {tsText, "mnuScheduler", &lmnuScheduler, nullptr, false},
    {tsText, "mnuOrganizeWindows", &lmnuOrganizeWindows, nullptr, false},
    {tsText, "mnuResetWindows", &lmnuResetWindowPosition, nullptr, false},
    {tsText, "mnuGenerateTemplateScenes", &lGenerateScenes, nullptr, false, "..."},
    {tsText, "mnu3DActive", &l3DData, nullptr, false},
    {tsText, "mnu3DEditor", &l3DEditor, nullptr, false},
    {tsText, "mnuRefresh3D", &l3DRefresh, nullptr, false},
    {tsText, "mnuExecuteVisualizer", &l3DExecuteVisualizer, nullptr, false},
    {tsText, "mnuCUEs", &lmnuCUES, nullptr, false},
    {tsText, "mnuTimeline", &lTimeline, nullptr, false},
    {tsText, "mnuSubDimmers", &lmnuSubDimmers, nullptr, false},
    {tsText, "mnuFreeFormEditor", &lmnuFreeFormEditor, nullptr, false},
    {tsFreeFormMenu},
    {tsText, "mnuAddToCues", &lmnuAddCues, nullptr, false},
    {tsText, "mnuSceneExtraFunctionAddSpecialPlayback", &lmnuSceneExtraFunctionAddSpecialPlayback, nullptr, false},
    {tsText, "mnuSceneExtraFunctionAddSpecialCues", &lmnuSceneExtraFunctionAddSpecialCues, nullptr, false},
    {tsText, "mnuSceneExtraFunctionAddSpecialCloudRemote", &lmnuSceneExtraFunctionAddSpecialCloudRemote, nullptr, false},
    {tsText, "mnuSceneExtraFunctionAddSpecialFreeForm", &lmnuSceneExtraFunctionAddSpecialFreeForm, nullptr, false},
    {tsText, "mnuOffline", &lOffline, nullptr, false},
    {tsText, "mnuInterfacesSetup", &lHardwareSetupCaption, nullptr, false, "..."},
    {tsText, "mnuPrepareUSBDisk", &lPrepareUSBDisk, nullptr, false},
    {tsText, "mnuPrepareUSBDiskTimeline", &lPrepareUSBDiskTimeline, nullptr, false},
    {tsText, "mnuPrepareUSBDiskTimelineQ7z", &lPrepareUSBDiskTimelineQ7z, nullptr, false},
    {tsText, "mnu3dWindow", &l3dWindow, nullptr, false},
    {tsText, "mnuReconectInterfaces", &lmnuReconectInterfaces, nullptr, false},
    {tsText, "mnuReconectarMidi", &lmnuReconectarMidi, nullptr, false},
    {tsText, "mnuAddScene", &lAdd, nullptr, false},
    {tsText, "mnuReplaceScene", &lReplace, nullptr, false},
    {tsText, "mnuMIDI", &lMIDIMap1, nullptr, false},
    {tsText, "mnu1MIDI", &lMIDIMap1, nullptr, false},
    {tsText, "mnuMIDI2", &lMIDIMap2, nullptr, false},
    {tsText, "mnu1MIDI2", &lMIDIMap2, nullptr, false},
    {tsText, "mnuDMX", &lDMXMap, nullptr, false},
    {tsText, "mnu1DMX", &lDMXMap, nullptr, false},
    {tsText, "mnuMIDIExtraFunctionRemoveButton", &lRemoveMIDI, nullptr, false},
    {tsText, "mnuMIDIExtraFunctionRemoveButton2", &lRemoveMIDI, nullptr, false},
    {tsText, "mnuDMXExtraFunctionRemoveButton", &lRemoveMIDI, nullptr, false},
    {tsText, "mnuMIDIRemoveScene", &lRemoveMIDI, nullptr, false},
    {tsText, "mnuMIDIRemoveSceneButton", &lRemoveMIDI, nullptr, false},
    {tsText, "mnuMIDIRemoveScene2", &lRemoveMIDI, nullptr, false},
    {tsText, "mnuMIDIRemoveSceneButton2", &lRemoveMIDI, nullptr, false},
    {tsText, "mnuMIDIExtraFunctionFeedbackRemoveButton", &lRemoveMIDIFeedback, nullptr, false},
    {tsText, "mnuMIDIExtraFunctionFeedbackRemoveButton2", &lRemoveMIDIFeedback, nullptr, false},
    {tsText, "mnuMIDIFeedbackRemoveSceneButton", &lRemoveMIDIFeedback, nullptr, false},
    {tsText, "mnuMIDIFeedbackRemoveSceneButton2", &lRemoveMIDIFeedback, nullptr, false},
    {tsText, "mnuMIDIScene", &lMIDISceneUsed, nullptr, false},
    {tsText, "mnuMIDIScene2", &lMIDISceneUsed, nullptr, false},
    {tsText, "mnuDMXScene", &lDMXSceneUsed, nullptr, false},
    {tsText, "mnuDMXRemoveScene", &lRemoveDMX, nullptr, false},
    {tsText, "mnuDMXRemoveSceneButton", &lRemoveDMX, nullptr, false},
    {tsText, "btFixReset", nullptr, &lHintFixReset, true},
    {tsText, "btRelease", nullptr, &lHintRelease, true},
    {tsText, "btShow", nullptr, &lmnuShowSetup, true},
    {tsText, "wButtonContainerExtraFunction", nullptr, &lHintExtraFunction, true},
    {tsText, "wButtonContainerScenes", nullptr, &lHintStates, true},
    {tsText, "btPadExecuteTrajectory", nullptr, &lmnuTrajectory, true},
    {tsText, "btPadRandom", nullptr, &lPadRandom, true},
    {tsText, "btPadDelete", nullptr, &lmnuDeletePad, true},
    {tsText, "btAddPad", nullptr, &lmnuAddPad, true},
    {tsText, "btPadEf", nullptr, &lHintEffects, true},
    {tsText, "btPlayPad", nullptr, &lHintPadExecutePad, true},
    {tsText, "btPadLoop", nullptr, &lHintPadLoop, true},
    {tsText, "lbPad", nullptr, &lHintChannelOriginState, true},
    {tsText, "btnPriorPad", nullptr, &lHintPadPreviousGroupPoint, true},
    {tsText, "btnNextPad", nullptr, &lHintPadNextGoupPoint, true},
    {tsText, "fadePadBuffer", nullptr, &lHintPadBuffer, true},
    {tsText, "fadePadprecision", nullptr, &lHintPadPrecision, true},
    {tsText, "fadePadInterval", nullptr, &lHintPadSpeed, true},
    {tsText, "fadeLens", nullptr, &lHintPadLens, true},
    {tsText, "fadePadAmplitude", nullptr, &lAmplitude, true},
    {tsText, "btFadePadAmplitude", nullptr, &lAmplitude, true},
    {tsText, "fadePadBasePoint", nullptr, &lBasePoint, true},
    {tsText, "btFadePadBasePoint", nullptr, &lBasePoint, true},
    {tsText, "fadePadHeight", nullptr, &lPadHeight, true},
    {tsText, "btFadePadHeight", nullptr, &lPadHeight, true},
    {tsText, "btFadePadBuffer", nullptr, &lHintPadBuffer, true},
    {tsText, "btFadePadprecision", nullptr, &lHintPadPrecision, true},
    {tsText, "btFadePadInterval", nullptr, &lHintPadSpeed, true},
    {tsText, "btFadeLens", nullptr, &lHintPadLens, true},
    {tsText, "PadView", nullptr, &lHintPad, true},
    {tsText, "DeviceSelector", nullptr, &lHintDeviceList, true},
    {tsText, "lstGroups", nullptr, &lHintDeviceGroups, true},
    {tsText, "btPad1", nullptr, &lHintPadButton, false},
    {tsText, "btPad2", nullptr, &lHintPadButton, false},
    {tsText, "btPad3", nullptr, &lHintPadButton, false},
    {tsText, "btPad4", nullptr, &lHintPadButton, false},
    {tsText, "btPad5", nullptr, &lHintPadButton, false},
    {tsText, "btPad6", nullptr, &lHintPadButton, false},
    {tsText, "btPad7", nullptr, &lHintPadButton, false},
    {tsText, "btPad8", nullptr, &lHintPadButton, false},
    {tsText, "btEf1", nullptr, &lbtEf, false},
    {tsText, "btEf2", nullptr, &lbtEf, false},
    {tsText, "btStateNext", nullptr, &lbtStateNext, false},
    {tsText, "btStatePrior", nullptr, &lbtStatePrior, false},
    {tsText, "btPadEdit", nullptr, &lHintPadEdit, true},
    {tsText, "pnlAudio", nullptr, &lpnlAudioHint, false},
    {tsText, "btPADAudio", nullptr, &lbtPADAudioHint, false},
    {tsText, "btPADAudio2x", nullptr, &lbtPADAudio2xHint, false},
    {tsText, "btAutoBeat", nullptr, &llbAudioAutoBPM, false},
    {tsText, "btBlackout", nullptr, &lHintbtBlackout, false},
    {tsText, "btFreeze", nullptr, &lHintFreeze, false},
    {tsText, "btChase", nullptr, &lHintChase, false},
    {tsText, "btFadeChase", nullptr, &lHintFadeChase, false},
    {tsText, "fadeChase", nullptr, &lHintFadeChase, false},
    {tsText, "btSceneFade", nullptr, &lHintFade, false},
    {tsText, "btFadeFade", nullptr, &lHintSceneFade, false},
    {tsText, "fadeFade", nullptr, &lHintSceneFade, false},
    {tsText, "btFadeMasterDimmer", nullptr, &lMasterDimmerHint, false},
    {tsText, "fadeMasterDimmer", nullptr, &lMasterDimmerHint, false},
    {tsText, "btFadeMasterStrobe", nullptr, &lMasterStrobeHint, false},
    {tsText, "fadeMasterStrobe", nullptr, &lMasterStrobeHint, false},
    {tsText, "btDeviceGroupAdd", nullptr, &lmnuAddToGroup, true},
    {tsText, "btWizardPanTilt", nullptr, &lbtWizardPanTilt, true},
    {tsText, "btWizardPanTiltE", nullptr, &lbtWizardPanTiltE, true},
    {tsText, "btWSeq", nullptr, &lDeviceSequence, true},
    {tsText, "bt3D", nullptr, &lHint3D, false},
    {tsText, "btAction", nullptr, &lHintAction, false},
    {tsText, "btBeat", nullptr, &lbtBeat, false},
    {tsText, "btTC", nullptr, &lTCEnabled, false},
    {tsText, "btWizard", nullptr, &lWizard, false},
    {tsText, "btMenu", nullptr, &lbtEditMain, false},
    {tsText, "btSaveScene", nullptr, &lbtSaveScene, false},
    {tsText, "btExtraFunctionEdit", nullptr, &lbtExtraFunctionEditHint, false},
    {tsText, "btExtraFunctionAddSpecial", nullptr, &lbtExtraFunctionAddSpecialHint, false},
    {tsText, "btExtraFunctionAdd", nullptr, &lbtExtraFunctionAddHint, false},
    {tsText, "btPreview", &lPreview, &lEditDMXPreviewHint, false},
    {tsText, "btFadeDMXInput", nullptr, &lbtFadeDMXInput, false},
    {tsText, "btParameterFine", nullptr, &lbtParameterFine, true},
    {tsText, "pnlCPU", nullptr, &lpnlCPU, true},
    {tsText, "btScheduler", nullptr, &lSchedulerEnabled, true},
    {tsParameterButtons},
    {tsText, "btZoomOut", nullptr, &lmnuDeviceZoomOut, false},
    {tsText, "btZoomIn", nullptr, &lmnuDeviceZoomIn, false},
    {tsText, "btZoomFit", nullptr, &lmnuDeviceZoomFit, false},
    {tsText, "btccAll", nullptr, &lAll, false},
    {tsText, "btccDimmer", nullptr, &lccDimmer, false},
    {tsText, "btccColor", nullptr, &lccColor, false},
    {tsText, "btccPT", nullptr, &lccPT, false},
    {tsText, "btccGobo", nullptr, &lccGobo, false},
    {tsText, "btccBeamFX", nullptr, &lccBeamFX, false},
    {tsText, "btccControl", nullptr, &lccControl, false},
    {tsText, "btWizC", nullptr, &lbtWizC, false},
    {tsText, "btWizCCancel", nullptr, &lbtWizCCancel, false},
    {tsText, "btWizCApply", nullptr, &lbtWizCApply, false},
    {tsText, "btWizCEFDrag", nullptr, &lbtWizCEFDrag, false},
    {tsText, "btPgNext", nullptr, &lNextPage, false},
    {tsText, "btPgPrior", nullptr, &lPriorPage, false},
    {tsDialogFilters},
    {tsToolWindows},
    {tsText, "btEFExecScene", nullptr, &lbtEFExecScene, false},
    {tsScenesExecute},
    {tsWindowsCaptions},
    {tsAutoSizeCheckBoxes},
};

// The order of the casts matters. Buttons, labels and menus are widgets too, so testing QWidget
// earlier would set their window title and leave the visible text unchanged. An object of none of
// these kinds is left alone.
void setCaption(QObject *o, const QString &text) {
  if (auto *a = qobject_cast<QAction *>(o))
    a->setText(text);
  else if (auto *b = qobject_cast<QAbstractButton *>(o))
    b->setText(text);
  else if (auto *l = qobject_cast<QLabel *>(o))
    l->setText(text);
  else if (auto *m = qobject_cast<QMenu *>(o))
    m->setTitle(text);
  else if (auto *w = qobject_cast<QWidget *>(o))
    w->setWindowTitle(text);
}

// Two branches are enough here because buttons, labels and menus inherit their tool tip from
// QWidget, while QAction is not a widget and has its own.
void setHint(QObject *o, const QString &text) {
  if (auto *a = qobject_cast<QAction *>(o))
    a->setToolTip(text);
  else if (auto *w = qobject_cast<QWidget *>(o))
    w->setToolTip(text);
}

// Broken hints keep their lines apart with "\r"; tool tips break at "\n".
QString hintText(const QString &text, bool broken) {
  // Unbroken hints skip the replacement as well, so a "\r" already inside such a text is kept.
  if (!broken)
    return text;
  QString s = fBreakHint(text);
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}

// Calling an empty std::function throws std::bad_function_call, so the optional callbacks in
// TextsLinks go through this check.
void call(const std::function<void()> &f) {
  if (f)
    f();
}

} // namespace

// Exposes the table's control rows without needing a window. Steps between them are dropped, but
// the remaining rows keep their order. Caption and Hint still point at the language variables, so
// their contents follow later language changes, while the names and suffixes are copies.
std::vector<TMainTextInfo> MainTextTable() {
  std::vector<TMainTextInfo> r;
  for (const TTextEntry &e : TEXT_TABLE)
    if (e.step == tsText)
      r.push_back({QString::fromLatin1(e.control), e.caption, e.hint, e.broken, QString::fromLatin1(e.captionSuffix)});
  return r;
}

// ---------------------------------------------------------------------------------------------
// TfrmMain

void TfrmMain::RefreshCaption() {
  // The title is rebuilt from the current state on each call instead of being patched, so this has
  // to be called again after the file name, a server's active flag or an address changes.
  TCaptionInputs in;
  in.Program = wpProgram;
  in.FileName = wpFileName;
  in.UDPActive = wpTCPUDPServerActive;
  in.UDPIP = FRealUDPIP;
  in.WebRemoteActive = wpWebRemoteServerActive;
  in.WebRemoteIP = FRealWebRemoteIP;
  in.TonwellActive = wpTonwellServerActive;
  // Without the callback the address stays empty. The active flag is independent of it, so the
  // title can still show the endpoint's label.
  if (TonwellLocalIP)
    in.TonwellIP = TonwellLocalIP();
  in.OS2LActive = wpOS2LServerActive;
  if (OS2LLocalIP)
    in.OS2LIP = OS2LLocalIP();
  setWindowTitle(BuildMainCaption(in));
}

// Applies the table from top to bottom. Position in the table is the only thing that orders the
// steps, so a step that depends on captions already being set must stand below their rows. It can
// be run repeatedly, since texts are replaced rather than appended to.
void TfrmMain::pRefreshText() {
  for (const TTextEntry &e : TEXT_TABLE) {
    switch (e.step) {
    case tsText: {
      // The search goes through nested children as well and returns one match, so two controls
      // sharing an object name would not both be updated. That is why similar menu items have
      // separate rows, such as mnuClear and mnuClearExtraFunction.
      QObject *o = findChild<QObject *>(QString::fromLatin1(e.control));
      if (!o)
        break; // the control's owner has not created it
      // A null pointer leaves the existing caption untouched, which differs from pointing at an
      // empty text: that would clear it. The hint below follows the same rule.
      if (e.caption)
        setCaption(o, *e.caption + QString::fromLatin1(e.captionSuffix));
      if (e.hint)
        setHint(o, hintText(*e.hint, e.broken));
      break;
    }
    case tsFreeFormMenu:
      call(TextsLinks.RefreshFreeFormMenu);
      break;
    case tsParameterButtons:
      call(TextsLinks.ParameterButtonsResize);
      break;
    case tsDialogFilters: {
      // The two parts are joined with nothing in between, so any separator needed before the
      // second filter has to come from lAllFiles itself. The filter is rebuilt here because that
      // part is a language text.
      const QString filter = QStringLiteral("Veltrano (*.show)|*.show") + lAllFiles;
      OpenDialogFilter = FileFilterToQt(filter);
      SaveDialogFilter = OpenDialogFilter;
      break;
    }
    case tsToolWindows:
      // Runs in the index order of TToolWindowText, and an empty slot is passed over without
      // shifting the others.
      for (const auto &refresh : TextsLinks.ToolWindowTexts)
        call(refresh);
      break;
    case tsScenesExecute:
      call(TextsLinks.ScenesExecuteTexts);
      break;
    case tsWindowsCaptions:
      call(TextsLinks.UpdateWindowsCaptions);
      break;
    case tsAutoSizeCheckBoxes:
      // This step is the table's last row, so the captions set by the earlier rows are in place
      // when the check boxes are sized.
      AutoSizeCheckBox(this);
      break;
    }
  }
  // The speed buttons' icons and short captions follow their hints in the new language.
  ApplyButtonLooks(this);
}

// Shows the notice modally and stores the user's choice. The dialog lives on the stack, so it is
// destroyed on return even though the main window is its parent.
void TfrmMain::pShowHintWarning() {
  TfrmHelpHintWarning warning(this);
  warning.setWindowTitle(windowTitle());
  warning.lbMessage->setText(lFirstRunShowHints);
  warning.ckNoShowAgain->setText(lDontShowThisMessageAgain);
  warning.ckNoShowAgain->setVisible(true);
  warning.btOk->setText(lOk);
  // Blocks until the dialog is closed. Its result is not examined, so the tick below counts
  // however the user closed it.
  warning.exec();
  // The box can be read here because closing the dialog does not destroy it. Nothing is written
  // when it is unticked or when there is no configuration node, so the stored setting then keeps
  // its value.
  if (warning.ckNoShowAgain->isChecked() && wpConfigNode)
    SetConfigAttribute("showhintwarning", false);
}

// Brings the selector and the channel data into line with the device list. The caller decides
// through syncLedFrames whether the LED frames are synchronised too; that step comes last, after
// the names, types and universes have been refreshed.
void TfrmMain::RefreshDeviceList(bool syncLedFrames) {
  TMainTextsLinks &k = TextsLinks;
  if (k.Selector) {
    // Set before UpdateGrid so that the grid is updated with the new setting. A missing
    // LedPanelVisible callback counts as a hidden panel.
    k.Selector->SetShowDevice0(k.LedPanelVisible && k.LedPanelVisible());
    k.Selector->UpdateGrid();
    k.Selector->Repaint();
  }
  if (k.Devices) {
    k.Devices->RefreshChannelNames();
    k.Devices->RefreshChannelTypes();
  }
  call(k.RefreshDMXUniversesInUse);
  if (syncLedFrames)
    call(k.SyncronizeLedFrames);
}

// Distributes the new selection. The sender is ignored and the selection is read from the
// selector, so the method can be called directly; without a selector it acts as if nothing were
// selected.
void TfrmMain::DeviceListOnStateChange(QObject *) {
  TMainTextsLinks &k = TextsLinks;
  const TDeviceRefList selected = k.Selector ? k.Selector->SelectedDevices() : TDeviceRefList();

  if (k.SequenceEditor) {
    // A closed editor that is still linked is cancelled first, after which the change is treated
    // as an ordinary selection.
    if (k.SequenceEditor->IsClosed()) {
      call(k.CancelDeviceSequenceEditing);
    } else {
      // While the editor is open, the clicks serve to collect fixtures for it. The selection is
      // cleared afterwards so that the next click starts afresh, and the return keeps pads,
      // parameters and wizard from seeing it. Clearing does not fire the change event, so this
      // method is not entered again.
      k.SequenceEditor->AddDevices(selected);
      if (k.Selector)
        k.Selector->ClearSelection();
      return;
    }
  }

  call(k.ParametersOutOfDate);

  QStringList names;
  for (const TDevice *d : selected)
    names << d->DeviceName;
  // Two fixtures named A and B give "A,B", in selection order. An empty selection gives an empty
  // text, which is still passed on below, so deselecting everything reaches the pads and the
  // wizard as well.
  const QString commaText = names.join(QLatin1Char(','));

  if (k.Pads) {
    // Only one of the two lists takes the selection: in editing mode the active pad's own fixtures
    // stay as they are.
    if (k.Pads->EditingMode())
      k.Pads->SetEditingDevices(commaText);
    else
      k.Pads->SetActivePadDevices(commaText);
  }

  // The position is taken over only when it is unambiguous, with exactly one fixture selected, and
  // only while the pad is not running. HasActivePad comes before the two questions about the
  // active pad, so they are not asked when there is none. The size test also makes front() valid.
  if (k.Pads && selected.size() == 1 && k.Pads->HasActivePad() && !k.Pads->ActivePadEnabled() &&
      k.Pads->ActivePadIsPanTilt()) {
    const TDevice &device = *selected.front();
    switch (device.FixType) {
    case ftScan:
    case ftMovingHead:
    case ftMovingPanel:
    case ftMovingPanelRound: {
      // The fallback below passes a pointer into this object's data, so it must stay alive until
      // PanTiltPickUp has returned.
      const TOutputRead cycle;
      const TPanTiltPickUp p =
          k.EditDMXChannels ? PanTiltPickUp(device, k.EditDMXChannels, k.EditDMXChannelCount)
                            : PanTiltPickUp(device, cycle->EditDMX.data(), CHANNEL_COUNT_CONST);
      // A negative value means the coarse level is unset, and the pad then keeps its present
      // coordinate. The axes are tested separately: with pan unset and tilt at 64 * 256 = 16384,
      // only Y moves.
      if (p.X >= 0)
        k.Pads->SetActivePadX(p.X);
      if (p.Y >= 0)
        k.Pads->SetActivePadY(p.Y);
      k.Pads->RepaintPadView();
      break;
    }
    // Other fixture types get no position from here, even if they have pan or tilt channels; their
    // names have already been passed to the pads above.
    default:
      break;
    }
  }

  // The flag holds back the wizard steps for one selection change, leaving the pads and parameters
  // updated as usual.
  if (!ignoreSelectionForFTempExtraFunctionEditDMXWizard) {
    if (k.EditWizard)
      k.EditWizard->ApplyDeviceSelection(commaText);
    call(k.RefreshWizCSelection);
  }
  // Cleared whether or not it was set, so it works once and the next change that gets this far
  // reaches the wizard again. Code that wants to suppress several changes has to set it before
  // each one.
  ignoreSelectionForFTempExtraFunctionEditDMXWizard = false;
}
