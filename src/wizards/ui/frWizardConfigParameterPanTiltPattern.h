#pragma once
// The pan/tilt pattern dialog: the steps of a pan/tilt parameter's pattern, one at a time, as up
// to 16 pan/tilt pairs in pattern units; steps are walked, added and removed, and each position's
// path through all steps opens in the graphical editor. While the dialog is open the parameter
// runs in editing mode, so the fixtures on stage stand at the step shown. Every change is written
// into the parameter at once (no cancel).
//
// User-interface thread only. The pattern is replaced inside the engine pause, as a running tick
// reads the parsed steps.

#include <QDialog>
#include <QStringList>
#include <array>
#include <memory>
#include "ui/sBitBtn.h"

class QLabel;
class QPushButton;
class QSpinBox;
class TWizardParameterPanTilt;
class TfrmWizardConfigParameterPanTiltPatternEdit;

// Editing mode of a pan/tilt parameter for the scope's life: switched off however the scope ends,
// so that the stage never stays frozen on a step.
class TPanTiltPatternEditingScope {
public:
  TPanTiltPatternEditingScope(TWizardParameterPanTilt &parameter, int zoom);
  ~TPanTiltPatternEditingScope();
  TPanTiltPatternEditingScope(const TPanTiltPatternEditingScope &) = delete;
  TPanTiltPatternEditingScope &operator=(const TPanTiltPatternEditingScope &) = delete;

private:
  TWizardParameterPanTilt &FParameter;
};

class TfrmWizardConfigParameterPanTiltPattern : public QDialog {
  Q_OBJECT
public:
  static constexpr int POSITION_COUNT = 16;
  static constexpr int VALUE_LIMIT = 15000;

  explicit TfrmWizardConfigParameterPanTiltPattern(QWidget *owner = nullptr);
  ~TfrmWizardConfigParameterPanTiltPattern() override;

  // Runs the dialog modally over the parameter; zoom comes in as the editing zoom and goes out as
  // the zoom the operator left.
  void SetUp(TWizardParameterPanTilt *wppt, int &zoom);
  // What SetUp does before and after the modal run (the tests drive the dialog between them).
  void Open(TWizardParameterPanTilt *wppt, int zoom);
  int Finish();

  // A step's values as written (pan and tilt per position, "@" or "," between them, a trailing
  // separator ignored, a value that is not a number read as 0).
  static std::vector<int> StepValues(const QString &entry);

  int CurrentStep() const { return FCurrentStep; }
  TfrmWizardConfigParameterPanTiltPatternEdit *OpenEditor() const { return wfrWizardConfigParameterPanTiltPatternEdit; }

  // ---- The handlers.
  void btUpClick();
  void btDownClick();
  void btAddClick();
  void btRemoveClick();
  void edQtdChange();
  void edZoomChange();
  void PositionButtonClick(int position);
  // The events of the graphical editor.
  void OnEditorChangePanTiltIndex();
  void OnEditorUpdatePanTilt();
  void OnEditorSync();

  // ---- Controls.
  std::array<QSpinBox *, POSITION_COUNT> aEditPan{};
  std::array<QSpinBox *, POSITION_COUNT> aEditTilt{};
  std::array<QPushButton *, POSITION_COUNT> aButton{};
  QLabel *lbQtd, *lbZoom, *lbEditing, *lbPan, *lbTilt, *lbHelp;
  QSpinBox *edQtd, *edZoom;
  TsBitBtn *btUp, *btDown, *btAdd, *btRemove, *btOK;

  bool wCanSetValues = false;
  TWizardParameterPanTilt *wppt = nullptr;
  TfrmWizardConfigParameterPanTiltPatternEdit *wfrWizardConfigParameterPanTiltPatternEdit = nullptr;
  int wCurrentEditingPattern = 1;

private:
  QStringList patterns() const;
  void setPatterns(const QStringList &lines);
  void setCurrentStep(int step);
  void ShowPositionControls();
  void LoadCurrentStep();
  void WriteCurrentStep();
  // Position m's path through the steps, as the graphical editor reads it.
  QString PositionPath(int position) const;
  void reloadEditor();

  int FCurrentStep = 0;
  // The values of the step as it was loaded: a field the operator did not change writes them back
  // as they were, also where they lie beyond what the field shows.
  std::array<int, 2 * POSITION_COUNT> FLoaded{};
  std::unique_ptr<TPanTiltPatternEditingScope> FEditing;
};
