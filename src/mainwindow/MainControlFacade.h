#pragma once
// The main window's control facade: what the bindings facade (controller drivers, MIDI feedback),
// the web remote and the dispatcher read and set of the main window, as public operations of
// TfrmMain (declared in frMain.h, built in MainControlFacade.cpp), and how the active window picks
// the controller drivers' mode.

#include <cstdint>

#include "bindings/drivers/classMIDIController.h"

class QWidget;
class TfrmMain;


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
