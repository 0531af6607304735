#pragma once
// The command dispatcher (OnExternalCommand): every learned or remote input of the desk (binding
// sets, UDP command port, OS2L, the action buffer of extra functions and timelines) ends as one
// four-character action code with a value. The codes live in one table, in the order the groups
// are tried; a small engine walks it and moves the main window's controls through one narrow
// port (IMainCommandTarget), exactly as a click or a drag would. The engine links no widget, so
// it is tested against a fake port and benchmarked alone.
//
// User-interface thread only. Nothing allocates for a code without a number part; a numbered
// family reads its two digits without allocating either.

#include "ledfx/panel/MainLEDPanel.h"

#include <QString>
#include <QStringView>
#include <cstdint>

// The faders the codes move (setTrackBar); index selects one of a row of faders.
enum TMainFader : uint8_t {
  mfPlayback,          // playback window fader index 0..15
  mfDMXInput,          // fadeDMXInput
  mfPlaybackMaster,    // fadePlaybackMaster
  mfPadInterval,       // fadePadInterval
  mfPadPrecision,      // fadePadprecision
  mfPadBuffer,         // fadePadBuffer
  mfMasterDimmer,      // fadeMasterDimmer
  mfMasterStrobe,      // fadeMasterStrobe
  mfLEDMaster,         // faderLEDMaster (-127..127)
  mfLEDLeft,           // faderLED1
  mfLEDRight,          // faderLED2
  mfLEDDimmer,         // fadeLEDDimmer
  mfLEDStrobe,         // fadeLEDStrobe
  mfLEDSpeedRight,     // faderS2
  mfLEDSpeedLeft,      // faderS1
  mfLEDFadeTime,       // fadeLFTime
};

// A fader's range and position as the port reports it.
struct TMainFaderState {
  int32_t Min = 0;
  int32_t Max = 0;
  bool Vertical = false;
  int32_t Position = 0;
};

// What a code does to the main window once its row matched; A and B are the action's numbers.
enum TMainAction : uint8_t {
  maNone,
  // Scene pages and scenes.
  maBrowsePage,        // A = page: oldScenePageNew := wScenePageNew, wScenePageNew := A, RefreshStage
  maClickStateId,      // A = index 0..15 of the browsed page
  maNextPage,
  maPriorPage,
  maPressStatePrior,
  maPressStateNext,
  // Windows.
  maFocusMain,
  maShowCues,
  maShowPlayback,
  // Timelines (A = index into the timelines or the timeline lists).
  maTimelineOff,
  maStartTimelineAt,
  maStartTimelineListAt,
  // Keyboard navigation of the foreground window (A = direction 0/1).
  maExNavForm,
  maExNavValue,
  maExNavSecondValue,
  maExNavConfirmWindow,
  // Playback window.
  maPlaybackDeactivateSolo,
  maPlaybackActivateSolo,  // A = 0..15
  maPlaybackRelease,       // btReleaseScenes
  maPlaybackPageNext,
  maPlaybackPagePrior,
  maPlaybackSetPage,       // A = page 0..40
  // Pad panel.
  maPadMove,               // A = 0 left, 1 right, 2 up, 3 down
  maPadSetAxis,            // A = 0 pan, 1 fine pan, 2 tilt, 3 fine tilt; B = value
  maPadChangePoints,       // A = value
  maPadEnabled,            // A = on
  maPadTrajectory,         // A = on
  maPadToggleEnabled,
  maPadPressButton,        // A = 0..7 pad buttons, 8 the pad edit button
  maPadAddCurrentPoint,
  maPadPrior,
  maPadNext,
  // Channel copy (A = channel, B = value).
  maWriteManualChannel,    // POEditDMXManual
  maWriteInputChannel,     // wPlaybackInputArray
  // Sub-dimmers and tempo.
  maSetBPM,                // A = 30..200
  maSubDimmer,             // A = 0..9, B = value
  // Main-window extra functions (A = 0..11).
  maExtraFunctionNoteOnNoteOff,  // B = pressed
  maExtraFunctionToggle,
  maExtraFunctionControlChange,  // B = value
  maRefreshExtraFunctionButtons,
  // Audio and beat.
  maAudio,                 // A = on
  maPressBeat,
  // Fixture groups and the fixture selector.
  maSelectFixtureGroup,        // A = number as a byte
  maSelectFixtureGroupByIndex, // A = index
  maSelectFixtureByIndex,      // A = fixture number from 1
  maGroupPrior,
  maGroupNext,
  maSelectSelectedFixtureGroup,
  maMarkPrior,
  maMarkNext,
  maMarkedToggle,
  maResetSelectionGrid,
  // Parameters.
  maCategoryButton,            // A = 0..6 (btccAll .. btccControl)
  maParameterFaderLevel,       // A = channel type, B = value
  maParameterFaderSequence,    // A = display index from 0, B = value
  // Output reset and release.
  maResetEditDMX,
  maPressRelease,
  // LED panel.
  maLEDColor,                  // A = on: btLEDColor down or up, then pressed
  maLEDColorToggle,
  maLEDZeroMaster,
  maLEDZeroLeft,
  maLEDZeroRight,
  maLEDsOff,
  maLEDLoad,
  maLEDLoadRight,
  maLEDLoadLeft,
  maLEDSelectPriorPreset,
  maLEDSelectNextPreset,
  maLEDSelectPreset,           // A = value as a byte
  maLEDSelectLoadPreset,       // A = value
  maLEDSelectLoadPresetByIndex,
  maLEDSelectLoadLeftWOFade,
  maLEDSelectLoadRightWOFade,
  maLEDRed,
  maLEDGreen,
  maLEDBlue,
  // Blackout, freeze and the edit buttons.
  maBlackout,                  // A = on
  maBlackoutToggle,
  maFreeze,                    // A = on: btFreeze down or up, then its click handler
  maFreezeToggle,
  maPreview,                   // A = on, without pressing
  maPreviewToggle,
  maPressWizard,
  maPressPadEdit,
  maPressSaveScene,
  MAIN_ACTION_COUNT
};

// The windows that codes are handed over to whole.
enum TMainHandOver : uint8_t { mhCues, mhSceneList, mhWizard };

// Existence and settings the groups and rows test.
enum TMainQuery : uint8_t {
  mqTimelineWindow,     // the timeline window exists
  mqPlaybackWindow,     // the playback window exists
  mqCuesWindow,
  mqSceneListWindow,
  mqSubDimmerWindow,
  mqLEDPanelVisible,    // fSuperLED exists and is visible
  mqPlaybackActive,     // the playback window exists, is visible and is the active form
  mqShowMasterDimmer,   // wpShowMasterDimmer
  mqShowMasterStrobe,   // wpShowMasterStrobe
  mqCopyToScene0,       // wpGC01CopyToScene
  mqCopyToScene1,
  mqCopyToScene2,
  mqWizardVisible,      // btWizard is visible
  mqTimelineCount,      // numbers: the timelines, the timeline lists
  mqTimelineListCount,
};

// The main window as the dispatcher sees it.
class IMainCommandTarget {
public:
  virtual ~IMainCommandTarget() = default;
  // A flag (0/1) or a count.
  virtual int32_t Query(TMainQuery query) = 0;
  // The fader's range and position; false when the fader does not exist.
  virtual bool Fader(TMainFader fader, int32_t index, TMainFaderState &state) = 0;
  // Moves the fader as a drag would (its change handler runs when the position changes).
  virtual void MoveFader(TMainFader fader, int32_t index, int32_t position) = 0;
  virtual void Run(TMainAction action, int32_t a, int32_t b) = 0;
  virtual void HandOver(TMainHandOver window, QStringView code, int32_t value, int32_t messageClass) = 0;
};

// setTrackBar: the position a 0..255 value gives on a fader of that range and orientation,
// clamped into Min..Max (the fader clamps likewise). 64-bit arithmetic: any integer from outside
// gives a clamped position, never an overflow.
int32_t TrackBarPosition(int32_t min, int32_t max, bool vertical, int64_t value);

// One command as the callers pass it.
struct TMainCommand {
  QStringView Code;
  int32_t Value = 0;
  int32_t Channel = 0;
  int32_t MessageClass = 0;  // 0 note off, 1 note on, 3 control change / DMX input, 99 action buffer
  int32_t SenderId = 0;
};

// Message classes with a meaning of their own.
inline constexpr int32_t MESSAGE_CLASS_NOTE_OFF = 0;
inline constexpr int32_t MESSAGE_CLASS_NOTE_ON = 1;
inline constexpr int32_t MESSAGE_CLASS_CONTROL_CHANGE = 3;
inline constexpr int32_t MESSAGE_CLASS_ACTION_BUFFER = 99;

class TMainCommands {
public:
  explicit TMainCommands(IMainCommandTarget &target) : FTarget(target) {}

  // OnExternalCommand. Never throws: a code the desk does not know, a value outside a row's
  // condition, a bad number or a failing target does nothing (failures are logged).
  void Execute(const TMainCommand &command);

  // Set by the extra-function codes and by every code handed to the cues window; cleared at the
  // start of every call. The MIDI input delays its next feedback refresh by one period then.
  bool waitBaseTime = false;
  // The feedback group of the last code, where the MIDI feedback timers start: 0 masters and
  // blackout, 1 edit-DMX, 2 playback, 3 pad, 4 LED panel, 5 wizard, 6 cues.
  int32_t feedbackMIDISequence = 0;

private:
  void execute(const TMainCommand &command);
  IMainCommandTarget &FTarget;
};

// A datagram of the UDP command port, trimmed: "mDMX", a separator, a four-character code, a
// separator and a decimal value ("GC01" and "PF09": channel + ";" + value). The separators are
// such by convention only and are not tested. False when the text is no command.
bool ParseUDPCommandText(const QString &text, QString &code, int32_t &value, int32_t &channel);

// Runs one of the LED panel's window messages (1038..1047) on the panel, its parameters read as
// the main window reads them; a hidden panel takes nothing. False for any other message.
bool RunLEDPanelMessage(IMainLEDPanel &led, int message, int64_t wParam, int64_t lParam);
