/*
 * Keeps the main-window states and the scene loaded for editing as plain globals, and works out a
 * grid button's highlight from them afresh on each call.
 */
#include "ui/DMXMainWindowButtons.h"

int32_t ActiveEditScenePage = -1;
int32_t ActiveEditSceneIndex = -1;
bool MainWindowButtonBlackout = false;
bool MainWindowButtonFreeze = false;
bool MainWindowButtonScheduler = false;
bool MainWindowButtonTimecode = false;

bool ButtonShowsSelected(bool selected, int32_t page, int32_t scene, TMainWindowButton mirrors) {
  if (selected)
    return true;
  // Both globals start at -1, so without the page >= 0 test a button with page -1 and scene -1
  // would light up.
  if (page >= 0 && page == ActiveEditScenePage && scene == ActiveEditSceneIndex)
    return true;
  switch (mirrors) {
  case mWButtonBlackout:
    return MainWindowButtonBlackout;
  case mWButtonFreeze:
    return MainWindowButtonFreeze;
  case mWButtonScheduler:
    return MainWindowButtonScheduler;
  case mWButtonTimecode:
    return MainWindowButtonTimecode;
  case mWButtonNone:
    break;
  }
  return false;
}
