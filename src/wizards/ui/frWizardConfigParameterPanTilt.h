#pragma once
// The editor of the pan/tilt wizard parameter: the five movement effects (patterns, a list of
// named positions, the spin around a base position, random positions and the two-position
// matrix), their speeds, zooms and spin figures, the dimmer and colour switched by the direction
// of movement, and the doors to the pattern editor and the matrix effect editor; over the shared
// preset editor. Only the controls the chosen effect uses are shown.
//
// User-interface thread only; every change is written into the running parameter at once, inside
// the engine pause, as a running tick reads what a write-back rebuilds.

#include <QStringList>
#include <array>

#include "wizards/ui/frWizardConfigParameter.h"

class QTimer;
class QToolButton;
class TSuperFastLEDPreview;
class TWizardParameterPanTilt;
class TfrmChooseWizardColor;

class TfrmWizardConfigParameterPanTilt : public TfrmWizardConfigParameter {
  Q_OBJECT
public:
  explicit TfrmWizardConfigParameterPanTilt(QWidget *owner = nullptr);
  ~TfrmWizardConfigParameterPanTilt() override;

  void RefreshText() override;

  static constexpr int EFFECT_COUNT = 5;
  static constexpr int STYLE_COUNT = 14;
  // The controls whose visibility follows the effect, by object name.
  static const QStringList &EffectControlNames();
  // The picture of spin style i: the figure the style traces.
  static QIcon SpinStyleGlyph(int style);

  bool MatrixPreviewRunning() const;
  // The style button that is down; 0 when none is.
  int SelectedSpinStyle() const;

  // ---- The handlers.
  void cbEffectChange();
  void edZoomChange() { SetParamsToWizard(); }
  void edSpinLockPanChange();
  void cbPatternChange();
  void cbDimmerEffectChange();
  void btSpinAroundStyle0Click(int style);
  void btPatternEditorClick();
  void btPatternRandomClick();
  void btMatrixClick() override;
  void tmrMatrixTimer();
  void ckGroupAsFixtureClick() { SetParamsToWizard(); }
  void frameWizardColorChange() { SetParamsToWizard(); }
  void btAddClick() override;
  void ckTempoMsClick() override;

  // ---- Controls.
  QLabel *lbEffect;
  QComboBox *cbEffect;
  QLabel *lbZoom;
  QSpinBox *edZoom;
  QPushButton *btPatternEditor, *btPatternRandom;
  QLabel *lbPattern;
  QComboBox *cbPattern;
  QCheckBox *ckSmooth, *ckPair, *ckInvert;
  QCheckBox *ckSpinLockPan, *ckSpinLockTilt;
  QSpinBox *edSpinLockPan, *edSpinLockTilt;
  QLabel *lbSpinPoints, *lbSpinIncrease, *lbSpinLens;
  QSpinBox *edSpinPoints, *edSpinIncrease, *edSpinLens;
  QCheckBox *ckSpinLockLens;
  QLabel *lbStyle;
  std::array<QToolButton *, STYLE_COUNT> btSpinAroundStyle{};
  QLabel *lbSpinAroundWhat;
  QComboBox *cbSpinAroundWhat;
  QCheckBox *ckStop;
  QLabel *lbAlternate;
  QSpinBox *edAlternate;
  QCheckBox *ckStepByStep;
  QLabel *lbStayStartPosition, *lbStayStartPositionMs;
  QSpinBox *edStayStartPosition;
  QLabel *lbDimmerEffect, *lbColorEffect;
  QComboBox *cbDimmerEffect, *cbColorEffect;
  QWidget *pnlColor;
  TfrmChooseWizardColor *frameWizardColor;
  QCheckBox *ckGroupAsFixture;
  QLabel *lbPosMatrix1, *lbPosMatrix2;
  QComboBox *cbPosMatrix1, *cbPosMatrix2;
  QCheckBox *ckMaxSpeedOnAudio;
  QTimer *tmrMatrix;
  TSuperFastLEDPreview *FSuperFastLEDPreview = nullptr;

protected:
  void SetParamsToUi(TWizardParameterItem *item) override;
  void SetParamsToWizardParameter() override;
  void RefreshParam1List() override;
  QString GetNewImage(TWizardParameterItem &item) override;

private:
  TWizardParameterPanTilt *panTilt() const;
  void UpdateFields();
  void showEffectControls();
  void showColorPanel();
  void selectStyle(int style);
  void startMatrixTimer();
  QStringList positionNames() const;
  // What the stay time's label reads for the chosen effect.
  QString stayCaption() const;
  // The base position chosen as the parameter stores it (the first entry is none).
  QString basePositionName() const;
  // A base position name the list does not hold, shown as an extra entry and kept as it is.
  QString FUnknownBasePosition;
};
