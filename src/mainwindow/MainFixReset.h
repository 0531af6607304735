#pragma once
// The fixture reset of the main window: the "Fix Reset" menu built from the patch, and the reset
// it starts. Many moving lights reset their motors or lamp when a control channel is held at a
// value for some seconds: the chosen channels go to 255 for ten seconds and then to 0 for ten
// seconds, or to a fixture's "RESET" macro values for ten seconds, and are then released.
//
// The output cycle reads the override without a lock. A reset is published by writing the
// tables first and then setting the running flag with release ordering; it is withdrawn by
// clearing the flag first and the tables afterwards, inside an engine pause, so no tick ever
// sees a half-written mask.
//
// The phases are timed on the program clock (SystemClock), so a case passes them on a fake clock.

#include <QObject>
#include <cstdint>
#include <functional>

#include "mainwindow/classFixReset.h"

class QAbstractButton;
class QMenu;
class QTimer;
class QWidget;
class TDevices;
struct TPipelineControls;

// Fills the menu from the patch (emptying it first): "All" at the top, then one submenu per
// fixture with its reset macro, its "All" and its single channels. Returns the number of fixture
// submenus.
int FillFixResetMenu(QMenu &menu, const TDevices &devices, const std::function<void(TFixResetMenuItem &)> &onFixReset);

class TMainFixReset : public QObject {
public:
  static constexpr int FIX_RESET_PHASE_MS = 10000;

  struct TOptions {
    QAbstractButton *Button = nullptr;           // btFixReset
    TPipelineControls *Controls = nullptr;       // the output cycle's controls
    std::function<const TDevices *()> Devices;   // the show's fixtures
    // Runs a change of the reset tables while no tick computes (the engine pause).
    std::function<void(const std::function<void()> &)> RunPaused;
  };

  TMainFixReset(QWidget *parent, TOptions options);

  QMenu *mnuFixReset() const { return FMenu; }
  // Opens the menu just below the button.
  void btFixResetClick();
  // Rebuilds the menu from the patch; while a reset runs, only when it ends.
  void RefreshFixResetMenu();
  // Starts a reset of the item's channels (ignored while one runs).
  void OnFixReset(TFixResetMenuItem &item);
  // Phase step, run when a phase's ten seconds have passed on the program clock.
  void tmrFixResetTimer();

  bool Running() const { return FRunning; }
  int FixResetState() const { return FFixResetState; }

private:
  void poll();
  void endReset();

  TOptions FOptions;
  QMenu *FMenu = nullptr;
  // Looks at the program clock a few times a second while a reset runs.
  QTimer *FPoll = nullptr;
  bool FRunning = false;
  int64_t FNextPhaseMs = 0;
  int FFixResetState = 0;
  TFixResetMenuType FType = frtDefault;
  bool FRefreshFixResetMenuAtTimerDisable = false;
};
