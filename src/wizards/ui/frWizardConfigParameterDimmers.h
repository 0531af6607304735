#pragma once
// The editor of the dimmers wizard parameter (the extra dimmer channels of multi-cell fixtures):
// the effect, the on and off levels, the timing, the fades and the value list, over the shared
// preset editor. Every value is a plain DMX number; only the controls the chosen effect uses are
// shown.
//
// User-interface thread only; every change is written into the running parameter at once.

#include <QStringList>

#include "wizards/ui/frWizardConfigParameter.h"

class QFrame;
class TWizardParameterDimmers;

class TfrmWizardConfigParameterDimmers : public TfrmWizardConfigParameter {
  Q_OBJECT
public:
  explicit TfrmWizardConfigParameterDimmers(QWidget *owner = nullptr);
  ~TfrmWizardConfigParameterDimmers() override;

  void RefreshText() override;

  static constexpr int EFFECT_COUNT = 6;
  // The controls whose visibility follows the effect, by object name.
  static const QStringList &EffectControlNames();

  void UpdateFields();

  // ---- The handlers.
  void btAddClick() override;
  void ckTempoMsClick() override;
  void cbEffectChange();
  void btAdd255Click() { AppendEntry(QStringLiteral("255")); }
  void btAdd127Click() { AppendEntry(QStringLiteral("127")); }
  void btAdd0Click() { AppendEntry(QStringLiteral("0")); }

  // ---- Controls.
  QLabel *lbEffect;
  QComboBox *cbEffect;
  QLabel *lbStartOffTime, *lbStartOffTimeMs;
  QSpinBox *edStartOffTime;
  QLabel *lbValues;
  QSpinBox *edDimmer, *edDimmerOff, *edAddValue;
  QLabel *lbIncrease;
  QSpinBox *edIncrease;
  QLabel *lbAlternate;
  QSpinBox *edAlternateCountOn, *edAlternateCountOff;
  QLabel *lbFadeIn, *lbFadeOut, *lbFadeInMs, *lbFadeOutMs;
  QSpinBox *edFadeIn, *edFadeOut;
  QCheckBox *ckMirrorEffect, *ckReverse, *ckGroupAsFixture;
  QPushButton *btAdd255, *btAdd127, *btAdd0;
  QFrame *bv1, *bv2, *bv3;

protected:
  void SetParamsToUi(TWizardParameterItem *item) override;
  void SetParamsToWizardParameter() override;
  QString GetNewImage(TWizardParameterItem &item) override;

private:
  TWizardParameterDimmers *dimmers() const;
  void showEffectControls();
};
