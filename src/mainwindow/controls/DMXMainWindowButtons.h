#pragma once
// The main-window states a button of any grid can mirror, and the scene loaded for editing.
// User-interface thread.

#include <cstdint>

enum TMainWindowButton : uint8_t {
  mWButtonNone = 0,
  mWButtonBlackout = 1,
  mWButtonFreeze = 2,
  mWButtonScheduler = 3,
  mWButtonTimecode = 4,
};

// The scene last loaded into the edit-DMX path (written by the scene recall only).
extern int32_t ActiveEditScenePage;
extern int32_t ActiveEditSceneIndex;
extern bool MainWindowButtonBlackout;
extern bool MainWindowButtonFreeze;
extern bool MainWindowButtonScheduler;
extern bool MainWindowButtonTimecode;
