#pragma once
// What every dialog and editor window does for the operator, in one call at its creation: its
// list controls follow the touch list font size and its captions get accelerator letters each
// time it is shown (and again when its texts change language), and it takes part in the
// navigation by controller from its activation to its close.
//
// User-interface thread only.

class QWidget;

// A window whose letter keys are its own commands (the scene picker chooses a scene by its key
// letter) takes no accelerator letters.
enum TDialogRoutineOptions : unsigned { drAll = 0, drNoAccelerators = 1 };

void RegisterDialogRoutines(QWidget *window, unsigned options = drAll);
// The width a window needs to show its whole title in the title bar (with the program's name
// after it, as the window manager shows it), beside the window manager's picture and buttons. A
// registered window is made at least that wide each time it is shown or its title changes (as
// far as its largest width allows).
int TitleBarWidth(const QWidget *window);
// Whether the window was registered (tests over the windows).
bool HasDialogRoutines(const QWidget *window);
