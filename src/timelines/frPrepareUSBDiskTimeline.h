#pragma once
// TfrmPrepareUSBDiskTimeline: the timeline export, for the reelrunner player (with its files,
// "config", the audio and a recording of the stopped scene) or for the Q7z interface (four
// universes per frame). Every timeline of the chosen timeline list is played frame by frame
// through the timeline player inside the main window's quiet state (RunQuiet: the output timer
// stopped); the live output runs while the operator works the window.

#include "model/DMXPublic.h"
#include "timelines/PrepareUSBDisk.h"
#include "timelines/frPrepareUSBDisk.h"
#include "ui/sListView.h"

#include <QDialog>
#include <array>
#include <functional>

class QCheckBox;
class QAbstractButton;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TInterfacesInfo;
class TProcessOutputExt;
class TState;
class TStates;
class TTimelineController;

using TPUDTChangeSceneNotifyEvent = std::function<void(int32_t page, int32_t index, bool flag)>;
using TPUDTProcessDMXNotifyEvent = std::function<void()>;

class TfrmPrepareUSBDiskTimeline : public QDialog {
  Q_OBJECT
public:
  TfrmPrepareUSBDiskTimeline(QWidget *parent, TProcessOutputExt &processOutput, TStates &scenes,
                             TPUDTChangeSceneNotifyEvent changeScene, TPUDTProcessDMXNotifyEvent processDMX,
                             TPrepareUSBDiskTimeline &settings, TTimelineController &player,
                             TInterfacesInfo &interfacesInfo, QAbstractButton *previewButton);

  void SetPrepareFor(TPrepareTimelineType value);
  TPrepareTimelineType PrepareFor() const { return FPrepareFor; }
  // The scene picker of "Change"; without one the button stays disabled.
  void SetChooseScene(std::function<const TState *()> choose);
  // The quiet state of the export's work (without one the work runs as it stands).
  void SetRunQuiet(TPUDRunQuiet runQuiet) { FRunQuiet = std::move(runQuiet); }
  // The folder the player files are copied from (the program folder's "reelrunner").
  QString PlayerFolder;

  void btPrepareClick();
  void btRefreshUSBClick();
  void btChangeStoppedSceneClick();
  void FillTimelines();
  // The line under the player options that names the player files PlayerFolder lacks.
  void RefreshPlayerFiles();

  TsListView *lstInterfaces = nullptr;
  QListWidget *lst = nullptr;
  QListWidget *lstTimelines = nullptr;
  QLabel *lbHelp1 = nullptr, *lbHelp4 = nullptr, *lbTimelinesCount = nullptr, *lbTotalTime = nullptr,
         *lbStoppedScene = nullptr, *lbStoppedSceneLoop = nullptr, *lbFrameRate = nullptr, *lbPlayerFiles = nullptr;
  std::array<QRadioButton *, 4> LoopButtons{};  // rbNoLoop, rbTrackLoop, rbAllLoop, rbTrackLoopNoAudio
  QPushButton *btChangeStoppedScene = nullptr, *btRefreshUSB = nullptr, *btPrepare = nullptr, *btCancel = nullptr;
  QSpinBox *edStoppedSceneLoop = nullptr;
  QCheckBox *ckPreview = nullptr;
  std::array<QSpinBox *, 4> edUniverseQ7z{};
  QComboBox *cbUSB = nullptr;

private:
  void createControls();
  void fillInterfaces();
  void showStoppedScene();
  void refreshPrepare();
  int32_t checkedLoop() const;

  TProcessOutputExt &FProcessOutput;
  TStates &FScenes;
  TPUDTChangeSceneNotifyEvent FChangeScene;
  TPUDTProcessDMXNotifyEvent FProcessDMX;
  TPUDRunQuiet FRunQuiet;
  TPrepareUSBDiskTimeline &FPrepareUSBDiskTimeline;
  TTimelineController &FPlayer;
  TInterfacesInfo &FInterfacesInfo;
  QAbstractButton *FPreviewButton;
  TPrepareTimelineType FPrepareFor = ptRaspberryPlayer;
  std::function<const TState *()> FChooseScene;
  QList<QWidget *> FReelrunnerOnly;
};
