#pragma once
// The program entry's composition: the program folder and version, the intro window, the
// application's name, the message windows, the main window (its creation shows it in its place,
// and frees the intro, once the start show is in or just before a window of the start waits for
// the operator), the empty base window, then the initialisation timer (which minimises a start
// minimised).
// main() runs it for the program; the desk harness of the tests runs the same composition with
// its own main-window options (a recording socket pool, a manual tick).

#include <QString>
#include <functional>
#include <memory>

#include "mainwindow/ProgramStart.h"
#include "mainwindow/frMain.h"

class TfrmBase;
class TfrmIntro;

struct TProgramEntryOptions {
  TfrmMainOptions Main;
  // Errors, notices and questions of every subsystem show the program's message window (tests
  // capture the messages instead).
  bool MessageDialogs = true;
};

// Gives the main window its option, skin and new-show windows.
void ComposeOptionWindows(TfrmMain &main);

class TProgramEntry {
public:
  // Sets the program folder from executablePath, reads "ver.dat", shows the intro window, names
  // the application, installs the message windows and creates the main window (Create builds
  // its objects).
  TProgramEntry(const QString &executablePath, const TProgramEntryOptions &options);
  ~TProgramEntry();
  TProgramEntry(const TProgramEntry &) = delete;
  TProgramEntry &operator=(const TProgramEntry &) = delete;

  // Builds the main window (FormCreate, which frees the intro once the main window stands in its
  // place); afterMainCreated runs right after it (the program closes there when asked to while
  // the creation ran). Then the base window and the initialisation timer started.
  void Create(const std::function<void()> &afterMainCreated = {});

  TfrmMain &Main() { return *FMain; }

private:
  // Every window the program shows fits the screen it opens on, for the program's life.
  std::unique_ptr<QObject> FWindowsFitTheScreen;
  // A modal window that opens while the output is held is reported.
  std::unique_ptr<QObject> FModalGuard;
  std::unique_ptr<TfrmIntro> FIntro;
  std::unique_ptr<TfrmMain> FMain;
  std::unique_ptr<TfrmBase> FBase;
};
