#pragma once
// The editor of the macro wizard parameter: the ordered list of fixture macros the wizard steps
// through (chosen from the macro names of the show's fixtures), the tempo, alternate, mirror,
// reverse, stop at the list's end and the devices sequence, over the shared preset editor.
// There is no effect choice; every control stays visible but the tempo row, which follows the
// tempo mode.
//
// User-interface thread only; every change is written into the running parameter at once.

#include "wizards/ui/frWizardConfigParameter.h"

class TWizardParameterMacro;

class TfrmWizardConfigParameterMacro : public TfrmWizardConfigParameter {
  Q_OBJECT
public:
  explicit TfrmWizardConfigParameterMacro(QWidget *owner = nullptr);
  ~TfrmWizardConfigParameterMacro() override;

  void RefreshText() override;

  void btSaveClick() override;

  QCheckBox *ckMaxSpeedOnAudio, *ckWizardStopOnListEnd, *ckMirrorEffect, *ckReverse;
  QLabel *lbWizardConfigMacroAlternate;
  QSpinBox *edAlternate;

protected:
  void SetParamsToUi(TWizardParameterItem *item) override;
  void SetParamsToWizardParameter() override;
  void RefreshParam1List() override;

private:
  TWizardParameterMacro *macro() const;
};
