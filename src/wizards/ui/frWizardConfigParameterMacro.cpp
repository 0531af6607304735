/*
 * Edits the macro parameter live over the shared preset editor. lstParam1 offers the macro names
 * the show's devices have, and lstParam2 holds the chosen ones in the order the wizard steps
 * through them; its rows are what is stored. Changes to the fields go through the inherited
 * ckTempoMsClick, while loading runs from the parameter into the fields with canSetWizard off, so
 * that a form filled halfway is not written back.
 */
#include "wizards/ui/frWizardConfigParameterMacro.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "model/classDevices.h"
#include "platform/CommaText.h"
#include "wizards/classWizardController.h"
#include "wizards/classWizardParameterItem.h"
#include "wizards/classWizardParameterMacro.h"
#include "wizards/ui/WizardConfigControls.h"
#include "ui/TextOr.h"
#include "ui/language.h"
#include "ui/language1.h"

namespace {
using namespace wizardui;
}  // namespace

TfrmWizardConfigParameterMacro::TfrmWizardConfigParameterMacro(QWidget *owner) : TfrmWizardConfigParameter(owner) {
  setObjectName(QStringLiteral("frmWizardConfigParameterMacro"));
  resize(S(569), S(692));
  setMinimumHeight(S(692));
  lbConfig->setVisible(false);
  edSpeed->setRange(40, 60000);
  edSpeed->setValue(100);
  canSetWizard = false;

  ckMaxSpeedOnAudio = tick(this, "ckMaxSpeedOnAudio", QString(), 360, 54, 200);
  lstParam1->setGeometry(S(220), S(84), S(128), S(300));
  btAdd->setGeometry(S(352), S(150), S(54), S(24));
  btRemove->setGeometry(S(352), S(178), S(54), S(24));
  lstParam2->setGeometry(S(410), S(84), S(150), S(300));
  btParamUp->setGeometry(S(410), S(388), S(74), S(24));
  btParamDown->setGeometry(S(486), S(388), S(74), S(24));
  ckWizardStopOnListEnd =
      tick(this, "ckWizardStopOnListEnd", QString(), 220, 420, 340);
  lbWizardConfigMacroAlternate =
      labelAt(this, "lbWizardConfigMacroAlternate", QString(), 220, 448, 120);
  edAlternate = spinBox(this, "edAlternate", 344, 446, 0, 100, 1, 0);
  ckMirrorEffect = tick(this, "ckMirrorEffect", QString(), 220, 476, 120);
  ckReverse = tick(this, "ckReverse", QString(), 344, 476, 120);
  lbSequence->setGeometry(S(220), S(508), S(80), S(20));
  cbSequence->setGeometry(S(300), S(506), S(200), S(24));
  btOk->setGeometry(S(480), S(652), S(80), S(26));
  RefreshText();

  // The signals are connected after the captions and start values are set, so that building the
  // form raises no edit through these fields.
  for (QCheckBox *c : {ckMirrorEffect, ckReverse, ckWizardStopOnListEnd, ckMaxSpeedOnAudio})
    connect(c, &QCheckBox::clicked, this, [this] { ckTempoMsClick(); });
  connect(edAlternate, &QSpinBox::valueChanged, this, [this] { ckTempoMsClick(); });
  canSetWizard = true;
  ApplyTempoDisplay();
}

TfrmWizardConfigParameterMacro::~TfrmWizardConfigParameterMacro() = default;

void TfrmWizardConfigParameterMacro::RefreshText() {
  TfrmWizardConfigParameter::RefreshText();
  ckMaxSpeedOnAudio->setText(TextOr(lWizardSpeedMaxOnAudioOn, "Max. speed on audio on"));
  ckWizardStopOnListEnd->setText(TextOr(lWizardStopOnListEnd, "Stop on the last item on the list"));
  lbWizardConfigMacroAlternate->setText(TextOr(lWizardConfigParamAlternate, "Alternate"));
  ckMirrorEffect->setText(TextOr(lWizardConfigParamMirror, "Mirror"));
  ckReverse->setText(TextOr(lWizardConfigParamChannelReverse, "Reverse"));
}

TWizardParameterMacro *TfrmWizardConfigParameterMacro::macro() const {
  return dynamic_cast<TWizardParameterMacro *>(WizardParameter);
}

// Without a controller or its devices the list comes out empty. The sort ignores case and touches
// the offered names only; the order in lstParam2 carries meaning and is left alone.
void TfrmWizardConfigParameterMacro::RefreshParam1List() {
  QStringList names;
  if (WizardController && WizardController->Devices())
    WizardController->Devices()->FillListWithDeviceMacros(names);
  names.sort(Qt::CaseInsensitive);
  lstParam1->clear();
  lstParam1->addItems(names);
}

// LoadIntoParameter runs first, and the fields then show what the parameter holds after the load.
void TfrmWizardConfigParameterMacro::SetParamsToUi(TWizardParameterItem *item) {
  TWizardParameterMacro *p = macro();
  if (!p) {
    TfrmWizardConfigParameter::SetParamsToUi(item);
    return;
  }
  canSetWizard = false;
  LoadIntoParameter(item);
  setQuietly(ckReverse, p->Reverse());
  setQuietly(ckWizardStopOnListEnd, p->StopOnListEnd());
  setQuietly(edAlternate, p->Alternate());
  // Names no fixture of the show has stay in the list, and are written back unchanged.
  lstParam2->clear();
  lstParam2->addItems(p->MacroList());
  setQuietly(ckMirrorEffect, p->Mirror());
  setQuietly(ckMaxSpeedOnAudio, p->MaxSpeedOnAudio());
  // The tempo row with its display (which writes nothing while canSetWizard is off).
  TempoToUi();
  // Back on only after the last field is filled, as a write from here on takes the whole form.
  canSetWizard = true;
}

void TfrmWizardConfigParameterMacro::SetParamsToWizardParameter() {
  TWizardParameterMacro *p = macro();
  if (!p) {
    TfrmWizardConfigParameter::SetParamsToWizardParameter();
    return;
  }
  p->SetReverse(ckReverse->isChecked());
  p->SetStopOnListEnd(ckWizardStopOnListEnd->isChecked());
  p->SetAlternate(edAlternate->value());
  QStringList names;
  for (int i = 0; i < lstParam2->count(); ++i)
    names << lstParam2->item(i)->text();
  p->SetMacroList(names);
  p->SetMirror(ckMirrorEffect->isChecked());
  // An edited parameter is no longer the preset it was loaded from, so the link by name is
  // dropped.
  p->SetSelectedName(QString());
  TempoToWizardParameter();
  p->SetMaxSpeedOnAudio(ckMaxSpeedOnAudio->isChecked());
  // Last, so that the rebuild sees the new list together with the new flags and tempo.
  p->Reload();
}

// An item view paints its rows on the viewport, so that is the widget to repaint for the saved
// preset to show at once.
void TfrmWizardConfigParameterMacro::btSaveClick() {
  TfrmWizardConfigParameter::btSaveClick();
  lstPresets->viewport()->update();
}
