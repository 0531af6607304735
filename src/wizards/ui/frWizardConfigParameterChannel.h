#pragma once
// The editor of a channel wizard parameter (strobe, dimmer, gobo, prism, prism rotation, gobo
// rotation, focus, zoom, wash, the specials): the effect, its on and off values (numbers or the
// channel type's named values), the timing, the fades, the value list and the matrix settings,
// over the shared preset editor. Only the controls the chosen effect uses are shown.
//
// User-interface thread only; every change is written into the running parameter at once.

#include <QStringList>
#include <functional>

#include "wizards/ui/frWizardConfigParameter.h"

class QFrame;
class QTimer;
class TSuperFastLEDPreview;
class TWizardParameterChannel;
class IWizardEffectContainer;

class TfrmWizardConfigParameterChannel : public TfrmWizardConfigParameter {
  Q_OBJECT
public:
  explicit TfrmWizardConfigParameterChannel(QWidget *owner = nullptr);
  ~TfrmWizardConfigParameterChannel() override;

  void RefreshText() override;

  static constexpr int EFFECT_COUNT = 7;
  static constexpr int EFFECT_MATRIX = 6;
  // The controls whose visibility follows the effect, by object name.
  static const QStringList &EffectControlNames();

  void UpdateFields();
  // Shared with the colour editor: the preview of a wizard's matrix effect (the LED panel's master
  // picture, or the parameter's own effect), and the LED effect window on the parameter's own one.
  static void RefreshMatrixPreview(TSuperFastLEDPreview &preview, IWizardEffectContainer *matrix, bool useGlobal);
  static void EditMatrixEffect(QWidget *owner, IWizardEffectContainer *matrix);
  // The preview filling the matrix panel, and its 50 ms refresh timer (stopped).
  static TSuperFastLEDPreview *CreateMatrixPreview(QWidget *panel);
  static QTimer *CreateMatrixTimer(QWidget *owner, const std::function<void()> &refresh);
  // Whether the matrix preview refreshes (only while the Matrix effect is chosen).
  bool MatrixPreviewRunning() const;
  bool HasMatrixPreview() const { return FSuperFastLEDPreview != nullptr; }

  // ---- The handlers.
  void btAddClick() override;
  void ckTempoMsClick() override;
  void btMatrixClick() override;
  void btAdd255Click() { AppendEntry(QStringLiteral("255")); }
  void btAdd127Click() { AppendEntry(QStringLiteral("127")); }
  void btAdd0Click() { AppendEntry(QStringLiteral("0")); }
  void cbEffectChange();
  void tmrMatrixTimer();

  // ---- Controls.
  QLabel *lbEffect;
  QComboBox *cbEffect;
  QLabel *lbStartOffTime, *lbStartOffTimeMs;
  QSpinBox *edStartOffTime;
  QCheckBox *ckMaxSpeedOnAudio;
  QLabel *lbValues;
  QComboBox *cbDimmer, *cbDimmerOff, *cbAddValue;
  QSpinBox *edDimmer, *edDimmerOff, *edAddValue;
  QLabel *lbIncrease;
  QSpinBox *edIncrease;
  QLabel *lbAlternate;
  QSpinBox *edAlternateCountOn, *edAlternateCountOff;
  QCheckBox *ckFadeIn, *ckFadeOut;
  QLabel *lbTimeIn, *lbTimeOut, *lbFadeInMs, *lbFadeOutMs;
  QSpinBox *edFadeIn, *edFadeOut;
  QCheckBox *ckStopOnLastPosition, *ckMirrorEffect, *ckReverse, *ckGroupAsFixture, *ckMatrixValue;
  QPushButton *btAdd255, *btAdd127, *btAdd0;
  QFrame *bv1, *bv2, *bv3;
  QTimer *tmrMatrix;
  // The matrix preview in pnlMatrix: the LED panel's master picture or the parameter's own effect.
  TSuperFastLEDPreview *FSuperFastLEDPreview = nullptr;

protected:
  void SetParamsToUi(TWizardParameterItem *item) override;
  void SetParamsToWizardParameter() override;
  QString GetNewImage(TWizardParameterItem &item) override;

private:
  TWizardParameterChannel *channel() const;
  void fillNamedCombo(QComboBox *combo, const QString &storedName, bool emptySelectsValue);
  void showEffectControls();
  void startMatrixTimer();
  void tempoDisplay();
};
