#pragma once
// TfrmPrepareUSBDisk: the scene-program export. The operator builds programs (scenes played for
// a set time) in the show's TPrepareUSBDisk, picks the player model, the universes and the
// drive, and presses "Make": every program becomes one file of raw DMX frames on the drive. The
// live output runs while the operator works the window; the export itself runs inside the main
// window's quiet state (RunQuiet: the live output stopped), where it computes its own cycles.

#include "model/DMXPublic.h"
#include "ui/sBitBtn.h" // complete: the timeline export assigns its buttons to plain pointers

#include <QDialog>
#include <array>
#include <functional>

class QBoxLayout;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class TPrepareUSBDisk;
struct TPrepareUSBDiskScene;
class TProcessOutputExt;
class TStates;
class TState;

// What both export dialogs share: the drive picker, the folder of the picked drive, their
// labels and buttons and the note on the players' frame rate.
// Fills the picker with the drives found: a pick-only list with the first one chosen, or a
// disabled box showing "Not found".
void FillUSBDrivePicker(QComboBox *cbUSB);
// The folder the picked drive's files are in (below the drive helper's root).
QString PickedUSBDriveFolder(const QComboBox *cbUSB);
QLabel *NewPrepareUSBLabel(QWidget *parent, const char *name, const QString &text);
// A command button of the export dialogs: a bitmap button, so that it takes a letter of its own.
TsBitBtn *NewPrepareUSBButton(QWidget *parent, const char *name, const QString &text);
// Shown only at an output period other than the players' 40 ms.
QLabel *NewPrepareUSBFrameRateNote(QWidget *parent);
// The destination rows at the foot of an export dialog: the help label, the drive picker with
// "Update", then "Make" (the default button) and "Cancel" (which rejects the dialog).
struct TPrepareUSBDestination {
  QComboBox *cbUSB;
  TsBitBtn *btRefreshUSB, *btPrepare, *btCancel;
};
TPrepareUSBDestination AddPrepareUSBDestination(QDialog *dialog, QBoxLayout *root, const QString &help);

using TPUDChangeSceneNotifyEvent = std::function<void(int32_t page, int32_t index)>;
using TPUDProcessDMXNotifyEvent = std::function<void()>;
// Runs an export's work with the live output stopped (and the desk's other drivers quiet), then
// lets the desk run again. Nothing inside waits for the operator: questions come before, messages
// after.
using TPUDRunQuiet = std::function<void(const std::function<void()> &work)>;

class TfrmPrepareUSBDisk : public QDialog {
  Q_OBJECT
public:
  TfrmPrepareUSBDisk(QWidget *parent, TProcessOutputExt &processOutput, TStates &scenes,
                     TPUDChangeSceneNotifyEvent changeScene, TPUDProcessDMXNotifyEvent processDMX,
                     TPrepareUSBDisk &prepareUSBDisk);

  // Closing by any means stores the model and the universes back.
  void done(int result) override;
  // The quiet state of the export's work (without one the work runs as it stands).
  void SetRunQuiet(TPUDRunQuiet runQuiet) { FRunQuiet = std::move(runQuiet); }

  // The scene list's entries (the main window opens the dialog only when there is one).
  int SceneListCount() const;
  int32_t SceneCount() const { return FSceneCount; }
  int32_t UniverseCount() const { return FUniverseCount; }
  const QString &Path() const { return FPath; }
  // The edit's length in output cycles.
  int32_t EditLengthCycles() const;

  void btAddClick();
  void btAddAllClick();
  void btRemoveClick();
  void btRemoveAllClick();
  void btUpClick();
  void btDownClick();
  void btRefreshUSBClick();
  void btPrepareClick();

  std::array<QRadioButton *, 6> Models{};
  std::array<QSpinBox *, 16> universes{};
  QListWidget *lst = nullptr;
  QRadioButton *rbShowAll = nullptr;
  QRadioButton *rbShowOnlyExecScene = nullptr;
  QTableWidget *gScenes = nullptr;
  QSpinBox *edLength = nullptr;
  QComboBox *cbLengthType = nullptr;
  QLabel *lbPgmSupportCount = nullptr;
  QLabel *lbDiskSize = nullptr;
  QLabel *lbFrameRate = nullptr;
  QComboBox *cbUSB = nullptr;
  TsBitBtn *btAdd = nullptr, *btAddAll = nullptr, *btRemove = nullptr, *btRemoveAll = nullptr, *btUp = nullptr,
           *btDown = nullptr, *btRefreshUSB = nullptr, *btPrepare = nullptr, *btCancel = nullptr;

private:
  void createControls();
  void applyModel(int interfaceId);
  void rebuildSceneList();
  void refreshGrid();
  void refreshSize();
  void setControlsEnabled(bool on);
  void lengthTypeChanged();
  void lengthChanged();
  bool programsFull(int programs);
  const TState *selectedScene() const;
  // Execute-scene time of a scene in output cycles; -1 when the scene is not one.
  int64_t executeSceneTime(const TState &scene) const;
  int32_t addedSceneTime(const TState &scene) const;
  TPrepareUSBDiskScene *currentCellScene() const;
  QString sceneText(int32_t page, int32_t index) const;

  TProcessOutputExt &FProcessOutput;
  TStates &FScenes;
  TPUDChangeSceneNotifyEvent FChangeScene;
  TPUDProcessDMXNotifyEvent FProcessDMX;
  TPUDRunQuiet FRunQuiet;
  TPrepareUSBDisk &FPrepareUSBDisk;
  int32_t FSceneCount = 0;
  int32_t FSceneMaxTime = 0;
  int32_t FUniverseCount = 0;
  int FInterfaceId = 0;
  QString FPath;
  bool FBusy = false;
};
