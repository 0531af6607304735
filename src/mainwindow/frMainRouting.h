#pragma once
// The window cycle of the Backspace key over the main window and its tool windows.

class QWidget;

// Gives the focus to the window after the active one (MainRouting.h: NextRoutingWindow) and
// brings it to the front. Absent tool windows are null.
void FocusNextRoutingWindow(QWidget *main, QWidget *dmxSignal, QWidget *playback, QWidget *timeline,
                            QWidget *cues);
