#pragma once
// The kinds of an extra function, its fade states and the editor options its owners allow.

#include <cstdint>

enum TExtraFunctionType : uint8_t {
  tefOff = 0,
  tefManualValues = 1,
  tefExecuteScene = 2,
  tefApplyParameters = 3,
  tefWizard = 4,
  tefAction = 5,
  tefFog = 6,
  tefSuperLED = 7,
  tefMainWindowButton = 8,
  tefLive = 9,
  tefEditDMXChangeScene = 10,
  tefSceneList = 11,
  tefScript = 12,
  tefMastersSubs = 13,
  tefTimeline = 14,
};
inline constexpr int EXTRA_FUNCTION_TYPE_COUNT = 15;

enum TExtraFunctionExecState : uint8_t {
  esOff = 0,      // idle; the next fading cycle starts a run
  esTurnOff = 1,  // ending; the next fading cycle finishes the run
  esFadeIn = 2,
  esNormal = 3,
  esFadeOut = 4,
};

// What a caller lets the editor window offer for a function; the function never reads them.
enum TEFEditorOption : uint8_t {
  efeoAllExtraFunctions,
  efeoColor,
  efeoImage,
  efeoShowOnlyWhenPressed,
  efeoShowBlackout,
  efeoShowSolo,
  efeoShowPriorNext,
  efeoShowFade,
  efeoShowMastersSubs,
  efeoShowAutoOff,
};
using TEFEditorOptions = uint16_t;  // bit (1 << option) per option
constexpr TEFEditorOptions EFEditorOption(TEFEditorOption o) { return static_cast<TEFEditorOptions>(1u << o); }

enum TExtraFunctionMainWindowButtonType : uint8_t {
  efmbtBlackout = 0,
  efmbtFreeze = 1,
  efmbtScheduler = 2,
  efmbtTimecode = 3,
};

// The scene-list kind's activation modes; 0 and 7 play the list, the others are one-shot
// commands on another scene-list function.
enum TExtraFunctionSceneListOnActivate : uint8_t {
  efsloaExecute = 0,
  efsloaGoF = 1,
  efsloaGoB = 2,
  efsloaStop = 3,
  efsloaGoFAll = 4,
  efsloaGoBAll = 5,
  efsloaStopAll = 6,
  efsloaExecuteSelectedStep = 7,
  efsloaSelectStep = 8,
  efsloaShowStepWindow = 9,
};

// What a press does while a playing scene-list function runs.
enum TExtraFunctionSceneListOnActivateWhenRunning : uint8_t {
  efsloawrGoF = 0,
  efsloawrGoB = 1,
  efsloawrStop = 2,
};
