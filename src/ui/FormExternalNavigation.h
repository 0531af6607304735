#pragma once
// Working the window in front from a MIDI or DMX controller, the command list or a remote: the
// NAVIGATION codes move a yellow highlight from control to control, step the highlighted
// control, toggle the selected item of a check list and confirm the window. Dialogs and editor
// windows register on activation and unregister on close (RegisterDialogRoutines does both);
// the codes act only on the registered window that is really in front, so a message box or any
// other window above it blocks them.
//
// The stack keeps only windows the operator can have in front: an activation of a window that
// is hidden or closed by the time it is handled, or that waits under a modal window, is ignored;
// a window that exits leaves the stack wherever it stands; the codes act on the latest entry of
// the window in front. Entries hold guarded pointers: a window or control destroyed while
// registered is dropped, never used.
//
// User-interface thread only.

#include <QPointer>
#include <QWidget>

inline constexpr int EXNAV_MAX_FORMS = 100;

struct TExNavRec {
  QPointer<QWidget> Form;
  QPointer<QWidget> Control; // the control navigation highlighted last
  bool Used = false;         // set while the entry holds a window (also one destroyed since)
};

// Where a code came from. A code from the network never answers a question window for the
// operator: confirming there could save over, delete or clear something behind their back.
enum TExNavOrigin { exoBinding, exoKeyboard, exoUDPPort, exoOS2L, exoWebRemote, exoCloudRelay };
bool ExNavOriginIsNetwork(TExNavOrigin origin);

void ExNavActivateForm(QWidget *F);
void ExNavExitForm(QWidget *F);
void ExNavForm(bool forward);
void ExNavValue(bool up);
void ExNavSecondValue(bool up);
void ExNavConfirmWindow(TExNavOrigin origin = exoBinding);

// The window really in front: the active pop-up, else the active modal window, else the active
// window.
QWidget *GetTopWindow();

// The stack as it stands (tests and the dispatcher's log): the index of the top entry (0: none)
// and its window and control.
int ExNavPosition();
QWidget *ExNavTopForm();
QWidget *ExNavTopControl();
// The windows of the entries, from the bottom to the top.
QList<QWidget *> ExNavStackForms();
// Empties the stack (start-up, tests).
void ExNavReset();

// The origin of the code the dispatcher is running; the network listeners set it around their
// calls, everything else is a local origin.
TExNavOrigin CurrentCommandOrigin();
class TCommandOriginScope {
public:
  explicit TCommandOriginScope(TExNavOrigin origin);
  ~TCommandOriginScope();
  TCommandOriginScope(const TCommandOriginScope &) = delete;
  TCommandOriginScope &operator=(const TCommandOriginScope &) = delete;

private:
  TExNavOrigin FPrevious;
};
