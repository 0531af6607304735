#pragma once
// What every dialog and editor window does for the operator, in one call at its creation: its
// list controls follow the touch list font size and its captions get accelerator letters each
// time it is shown (and again when its texts change language), and it takes part in the
// navigation by controller from its activation to its close.
//
// User-interface thread only.

class QWidget;

void RegisterDialogRoutines(QWidget *window);
// Whether the window was registered (tests over the windows).
bool HasDialogRoutines(const QWidget *window);
