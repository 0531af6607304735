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

// Whether a grid button shows as selected: it is, or it stands for the scene loaded for editing
// (a button that stands for no scene, page -1, never matches "no scene loaded"), or it mirrors a
// main-window state that is on.
bool ButtonShowsSelected(bool selected, int32_t page, int32_t scene, TMainWindowButton mirrors);
