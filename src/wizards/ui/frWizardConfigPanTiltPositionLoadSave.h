#pragma once
// The "Fixtures positions" dialog: the show's named pan/tilt positions. The operator stores the
// pan/tilt output of every fixture under a new or existing name, loads a named position into the
// manual values of the selected scene, or deletes a user position (names beginning with "*" are
// the system's and stay).

#include <QDialog>
#include <functional>
#include "ui/sBitBtn.h"

class TProcessOutput;
class TPublishedOutput;

class QListWidget;
class QMenu;
class QAction;
class TDevices;
class TWizardController;
class TWizardFixturePositions;
class TWizardFixturePositionsList;

// A typed position name made safe: every "*" removed (only the system names start with one), then
// every character other than letters, digits, spaces and parentheses turned into "_".
QString WizardPositionName(const QString &typed);
// Stores the current pan and tilt of every fixture with pan or tilt, as 16-bit values (the coarse
// byte times 256 plus the fine byte), read from the output; the position's earlier entries go.
void StoreWizardPosition(TWizardFixturePositions &position, const TDevices &devices, const TProcessOutput &output);
// Writes a position into an output: both pan/tilt pairs of every fixture with pan or tilt, at 0/0
// for a fixture the position does not hold.
void LoadWizardPosition(const TWizardFixturePositions &position, const TDevices &devices, TProcessOutput &output);

class TfrmWizardConfigPanTiltPositionLoadSave : public QDialog {
  Q_OBJECT
public:
  explicit TfrmWizardConfigPanTiltPositionLoadSave(QWidget *parent = nullptr);

  // Runs the dialog modally over the show's positions; true when a position was created or saved
  // over (the caller then reloads what uses positions). A stored position takes the levels before
  // the pan/tilt highlighting as the output published them (the copy the caller has the cycle make
  // while the dialog is open). Without a pan/tilt fixture in any wizard group it says so and does
  // not open.
  bool ShowPositions(TWizardFixturePositionsList &positions, TWizardController *controller, const TDevices &devices,
                     TPublishedOutput &output, TProcessOutput &editOutput, const QString &sceneName);
  // Rebuilds the automatic default channel values after the dialog (when the show has them on).
  std::function<void()> OnAutoDefaultChannelValues;

  QListWidget *lstPositions;
  QMenu *mnuPositions;
  QAction *mnuRemovePostion;
  TsBitBtn *btSave;
  TsBitBtn *btLoad;
  TsBitBtn *btNewPosition;
  TsBitBtn *btOk;

  void FillList();
  void btSaveClick();
  void btLoadClick();
  void btNewPositionClick();
  void mnuRemovePostionClick();

private:
  void refreshSaveButton();
  TWizardFixturePositions *selectedPosition() const;

  TWizardFixturePositionsList *FPositions = nullptr;
  TWizardController *FController = nullptr;
  const TDevices *FDevices = nullptr;
  TPublishedOutput *FOutput = nullptr;
  TProcessOutput *FEditOutput = nullptr;
};
