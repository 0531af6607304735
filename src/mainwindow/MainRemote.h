#pragma once
// The main window's side of the web remote and OS2L: the facade operations the web services
// read (until the bindings facade takes them over) and the OS2L commands' port.

#include <QString>
#include <cstdint>
#include <memory>

class TfrmMain;
class QWidget;
class IRemoteFacade;
class IOS2LCommandTarget;

std::unique_ptr<IRemoteFacade> MakeMainRemoteFacade(TfrmMain &main);
std::unique_ptr<IOS2LCommandTarget> MakeMainOS2LTarget(TfrmMain &main);

// The scene-list window's operations the remotes and the scheduler share; each does nothing
// without the window. Start finds the list without regard to case, loads its step `step`, selects
// it in the window and goes forward into that step; a name that matches no list reaches nothing.
void ShowSceneListWindow(TfrmMain &main);
// Shows a window that a command from outside opens (a remote, the scheduler, a key command): the
// operator did not place it, so it goes where it leaves the main window's message line in sight,
// which tells what the command brought about (LED effects left out, a step waiting). A window
// already shown stays where the operator has it.
void OpenWindowForCommand(TfrmMain &main, QWidget *window);
bool StartSceneListInWindow(TfrmMain &main, const QString &name, int32_t step);
void StopSceneListWindow(TfrmMain &main);
// Presses the main window's Release button, as the operator does.
void PressMainReleaseButton(TfrmMain &main);
