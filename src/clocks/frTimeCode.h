#pragma once
// The time-code window: the time-code MIDI input, the actions when time code starts and stops,
// and the status byte of the track-change command. It edits the show's settings in place; the
// new input is opened by the controller once the window closes.

#include <QDialog>
#include <functional>
#include "ui/sBitBtn.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class TMTCController;
class TStates;
class TTimecodeConfig;

class TfrmTimeCode : public QDialog {
  Q_OBJECT
public:
  TfrmTimeCode(QWidget *parent, TMTCController &controller);

  // Fills the fields from the settings and the scenes (scenes may be null).
  void Setup(TTimecodeConfig &settings, const TStates *scenes);
  // Refills the fields from the settings.
  void RefreshFields();
  // Shows or hides the warning of an input shared with the action inputs.
  void UpdateAlert();
  // Copies the check boxes and the spin edit into the settings.
  void CopyBack();

  // The scene picker: true with the chosen page and index; false: cancelled, which clears the
  // scene. Unset: the "Select a scene" buttons are disabled and the configured scenes stay.
  std::function<bool(int32_t &page, int32_t &index)> ChooseScene;

  QComboBox *cbInput = nullptr;
  QLabel *lbAlert = nullptr;
  QCheckBox *ckOnStartActivateScene = nullptr, *ckOnStartReleaseAll = nullptr;
  QCheckBox *ckOnEndActivateScene = nullptr, *ckOnEndStopSceneList = nullptr, *ckOnEndStopTimeline = nullptr,
            *ckOnEndTryToReconnect = nullptr;
  TsBitBtn *btChoose1 = nullptr, *btChoose2 = nullptr, *btOk = nullptr;
  QLabel *lbScene1 = nullptr, *lbScene2 = nullptr, *lbMIDIIDCommand = nullptr;
  QSpinBox *edMIDIIDCommand = nullptr;

protected:
  void done(int result) override;

private:
  void fillInputs();
  void cbInputChange();
  void choose(bool start);

  TMTCController &FController;
  TTimecodeConfig *FSettings = nullptr;
  const TStates *FScenes = nullptr;
  bool wCanUpdate = false;
};
