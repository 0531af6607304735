/*
 * Holds the shared button states; both scene indices start at -1, no scene loaded.
 */
#include "mainwindow/controls/DMXMainWindowButtons.h"

int32_t ActiveEditScenePage = -1;
int32_t ActiveEditSceneIndex = -1;
bool MainWindowButtonBlackout = false;
bool MainWindowButtonFreeze = false;
bool MainWindowButtonScheduler = false;
bool MainWindowButtonTimecode = false;
