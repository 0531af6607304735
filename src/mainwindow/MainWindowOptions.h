#pragma once
// The window messages the main window takes, and what its creation takes from outside.

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "mainwindow/MainWindowDeclarations.h"
#include "model/XMLUtil.h"

// Window messages posted to the main window (QEvent::User + the message's offset from WM_USER).
inline constexpr int WM_USER_CLOSE_PROGRAM = 110;            // 1134: close the program
inline constexpr int WM_USER_CLOSE_PROGRAM_SWITCH_OFF = 111; // 1135: close and switch the computer off

// What the creation takes from outside; the defaults are the program's. Tests replace what
// would reach the network, block on a modal window or end the process.
struct TfrmMainOptions {
  // The command line without the program's name; unset: the application's arguments.
  std::optional<QStringList> Arguments;
  // The socket pool of the interfaces; null: the program's own TUDPFactory.
  IUDPFactory *UDPFactory = nullptr;
  // Connect the interfaces at start (tests that must send nothing turn it off).
  bool ConnectInterfaces = true;
  // Start the output timer at start. Without it nothing ticks by itself: a test runs one tick
  // (OutputCycle->BaseTime) when it wants one.
  bool StartOutputTimer = true;
  // The clock of the output cycle's tick spacing; null: the program's clock. A test that ticks
  // by hand advances its own clock by one period before each tick.
  IClock *OutputClock = nullptr;
  // Open the remote endpoints the configuration turns on (tests without a configuration turn
  // it off: the defaults listen on every adapter, on ports a parallel test may hold).
  bool OpenRemotes = true;
  // Called once, as soon as the creation has shown the main window in its place (the program
  // entry frees the intro there).
  std::function<void()> ShownInPlace;
  // Replaces the hint warning window shown at start.
  std::function<void()> HintWarning;
  // Replaces the language dialog: returns the chosen code.
  std::function<QString()> ChooseLanguage;
  // Seconds the language dialog counts down before it chooses "br" by itself.
  int LanguageCountdown = 6;
  // Replaces the interface comparison dialog: true to take the show's interfaces.
  std::function<bool(TXMLNode showInterfaces)> UseShowInterfaces;
  // Replaces the modal run of the interface set-up window on the working copy of the program's
  // interface list (tests edit the copy through the window without a modal loop; the window's
  // OK puts it in force); unset: its SetUp.
  std::function<void(TfrmHardwareSetup &window, TInterfacesInfo &list)> RunHardwareSetup;
  // How long the shutdown waits for an output tick that is sending to the interfaces.
  int CloseWaitForSendingMs = 2000;
  // The pause after closing the remote endpoints, so that their threads leave.
  int CloseRemotesSettleMs = 300;
  // Ports of the UDP command port, the web remote and the OS2L server; unset: their own
  // (tests give ports of their own, so that parallel runs do not meet).
  std::optional<uint16_t> UDPCommandPort;
  std::optional<uint16_t> WebRemotePort;
  std::optional<uint16_t> OS2LPort;
  // Ends the message loop at the end of the shutdown; unset: QCoreApplication::exit(0).
  std::function<void()> Terminate;
  // The local date and time the scheduler fires its rules by; null: the computer's.
  ILocalClock *LocalClock = nullptr;
  // Replaces the modal run of the time-code window (tests set its controls without a loop).
  std::function<void(TfrmTimeCode &window)> RunTimecodeWindow;
  // The MIDI system the program's MIDI manager is made over at creation; unset: the one it has
  // (the ALSA sequencer). Tests give a fake one.
  std::function<std::unique_ptr<IMIDIBackend>()> MIDIBackend;
};
