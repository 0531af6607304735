#pragma once
// The main window's control facade: what the bindings facade (controller drivers, MIDI feedback),
// the web remote and the dispatcher read and set of the main window, as public operations of
// TfrmMain (declared in frMain.h, built in MainControlFacade.cpp), and how the active window picks
// the controller drivers' mode.

#include <cstdint>

class QWidget;
class TfrmMain;

// What the controller drivers do with their surface: nothing, confirm the window in front, drive
// the main window, or drive the wizard position editor.
enum TMIDIControllerMode : uint8_t { mcOff = 0, mcOkForm = 1, mcMainWindow = 2, mcWizardPanTiltPosition = 3 };

// The controller drivers' mode for a window in front (null: none).
TMIDIControllerMode ControllerModeForForm(const TfrmMain &main, const QWidget *form);

// Holds the controller drivers off while a show file dialog is open; when it closes, the mode of
// the window then in front comes back.
class TControllersOffScope {
public:
  explicit TControllersOffScope(TfrmMain &main);
  ~TControllersOffScope();
  TControllersOffScope(const TControllersOffScope &) = delete;
  TControllersOffScope &operator=(const TControllersOffScope &) = delete;

private:
  TfrmMain &FMain;
};
