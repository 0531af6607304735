/*
 * Edits the dimmers parameter live: an edited field rewrites the whole parameter from the form,
 * and loading a preset runs the other way. SetParamsToUi lets LoadIntoParameter fill the parameter
 * and then copies it into the controls, while SetParamsToWizardParameter copies the controls back
 * and ends with Reload. canSetWizard is off while the controls are built or filled, so that a
 * half-filled form is not taken for an edit. The effect index ties the form together, as it is the
 * stored effect id, the row in cbEffect and the case in showEffectControls.
 */
#include "wizards/ui/frWizardConfigParameterDimmers.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "platform/CommaText.h"
#include "ui/sComboBox.h"
#include "wizards/classWizardAutoImages.h"
#include "wizards/classWizardParameterDimmers.h"
#include "wizards/classWizardParameterItem.h"
#include "wizards/ui/WizardConfigControls.h"
#include "ui/TextOr.h"
#include "ui/language.h"
#include "ui/language1.h"

namespace {
using namespace wizardui;
}  // namespace

// Built once on the first call and shared afterwards. The strings must equal the object names
// given to the controls, so renaming a control means changing it here as well. The start off time
// controls are left out because they are shown for every effect.
const QStringList &TfrmWizardConfigParameterDimmers::EffectControlNames() {
  static const QStringList names{
      QStringLiteral("ckTempoMs"), QStringLiteral("ckTempoBPM"), QStringLiteral("ckBPMMaster"),
      QStringLiteral("edSpeed"), QStringLiteral("edBPM"), QStringLiteral("edBPMDiv"), QStringLiteral("lbSpeed"),
      QStringLiteral("lbValues"), QStringLiteral("edDimmer"), QStringLiteral("edDimmerOff"),
      QStringLiteral("lbIncrease"), QStringLiteral("edIncrease"), QStringLiteral("lbAlternate"),
      QStringLiteral("edAlternateCountOn"), QStringLiteral("edAlternateCountOff"), QStringLiteral("lbFadeIn"),
      QStringLiteral("edFadeIn"), QStringLiteral("lbFadeInMs"), QStringLiteral("lbFadeOut"),
      QStringLiteral("edFadeOut"), QStringLiteral("lbFadeOutMs"), QStringLiteral("ckMirrorEffect"),
      QStringLiteral("ckReverse"), QStringLiteral("ckGroupAsFixture"), QStringLiteral("edAddValue"),
      QStringLiteral("btAdd"), QStringLiteral("btRemove"), QStringLiteral("btParamUp"),
      QStringLiteral("btParamDown"), QStringLiteral("lstParam2"), QStringLiteral("btAdd255"),
      QStringLiteral("btAdd127"), QStringLiteral("btAdd0"), QStringLiteral("bv1"), QStringLiteral("bv2"),
      QStringLiteral("bv3"), QStringLiteral("cbSequence"), QStringLiteral("lbSequence")};
  return names;
}

// Builds the form in a fixed order: controls, captions, connections, first display. Filling
// cbEffect before its signal is connected keeps the new rows from counting as a choice of effect.
TfrmWizardConfigParameterDimmers::TfrmWizardConfigParameterDimmers(QWidget *owner)
    : TfrmWizardConfigParameter(owner) {
  setObjectName(QStringLiteral("frmWizardConfigParameterDimmers"));
  resize(S(569), S(620));
  setMinimumHeight(S(620));
  lstParam1->setVisible(false);
  lbConfig->setVisible(false);
  // The range comes before the value, as a spin box cuts a value to the range it has at that
  // moment.
  edSpeed->setRange(40, 60000);
  edSpeed->setValue(1000);
  canSetWizard = false;

  lbEffect = labelAt(this, "lbEffect", QString(), 220, 8, 56);
  cbEffect = place(new TsComboBox(this), "cbEffect", 280, 6, 180, 22);

  lbStartOffTime = labelAt(this, "lbStartOffTime", QString(), 220, 80, 136);
  edStartOffTime = spinBox(this, "edStartOffTime", 360, 78, 0, 5000, 40, 0);
  lbStartOffTimeMs = labelAt(this, "lbStartOffTimeMs", QStringLiteral("ms"), 444, 80, 30);

  lbValues = labelAt(this, "lbValues", QString(), 220, 106, 300);
  edDimmer = spinBox(this, "edDimmer", 220, 128, 0, 255, 1, 0);
  edDimmerOff = spinBox(this, "edDimmerOff", 304, 128, 0, 255, 1, 0);

  lbIncrease = labelAt(this, "lbIncrease", QString(), 220, 160, 80);
  edIncrease = spinBox(this, "edIncrease", 304, 158, 0, 350, 10, 0);
  lbAlternate = labelAt(this, "lbAlternate", QString(), 220, 188, 150);
  edAlternateCountOn = spinBox(this, "edAlternateCountOn", 374, 186, 0, 50, 1, 0);
  edAlternateCountOff = spinBox(this, "edAlternateCountOff", 458, 186, 1, 50, 1, 1);

  lbFadeIn = labelAt(this, "lbFadeIn", QString(), 220, 216, 150);
  edFadeIn = spinBox(this, "edFadeIn", 374, 214, 0, 30000, 40, 0);
  lbFadeInMs = labelAt(this, "lbFadeInMs", QStringLiteral("ms"), 458, 216, 30);
  lbFadeOut = labelAt(this, "lbFadeOut", QString(), 220, 244, 150);
  edFadeOut = spinBox(this, "edFadeOut", 374, 242, 0, 30000, 40, 0);
  lbFadeOutMs = labelAt(this, "lbFadeOutMs", QStringLiteral("ms"), 458, 244, 30);

  ckMirrorEffect = tick(this, "ckMirrorEffect", QString(), 220, 272, 100);
  ckReverse = tick(this, "ckReverse", QString(), 324, 272, 100);
  ckGroupAsFixture = tick(this, "ckGroupAsFixture", QString(), 220, 296, 200);
  bv3 = bevel(this, "bv3", 220, 322, 340);

  // The value list.
  edAddValue = spinBox(this, "edAddValue", 220, 332, 0, 255, 1, 0);
  btAdd->setGeometry(S(304), S(332), S(60), S(24));
  bv1 = bevel(this, "bv1", 220, 362, 340);
  lstParam2->setGeometry(S(220), S(370), S(200), S(140));
  btRemove->setGeometry(S(424), S(370), S(74), S(24));
  btParamUp->setGeometry(S(424), S(398), S(74), S(24));
  btParamDown->setGeometry(S(424), S(426), S(74), S(24));
  btAdd255 = place(commandButton(QStringLiteral("255"), this), "btAdd255", 502, 370, 56, 24);
  btAdd127 = place(commandButton(QStringLiteral("127"), this), "btAdd127", 502, 398, 56, 24);
  btAdd0 = place(commandButton(QStringLiteral("0"), this), "btAdd0", 502, 426, 56, 24);
  bv2 = bevel(this, "bv2", 220, 518, 340);
  lbSequence->setGeometry(S(220), S(528), S(80), S(20));
  cbSequence->setGeometry(S(300), S(526), S(200), S(24));
  btOk->setGeometry(S(480), S(580), S(80), S(26));
  // Has to follow the creation of the controls, since it writes captions through their pointers,
  // which hold nothing usable before.
  RefreshText();

  auto write = [this] { SetParamsToWizard(); };
  // valueChanged also fires when code sets a value, which is why SetParamsToUi fills these fields
  // with setQuietly.
  for (QSpinBox *e : {edDimmer, edDimmerOff, edStartOffTime, edIncrease, edAlternateCountOn, edAlternateCountOff,
                      edFadeIn, edFadeOut, edAddValue})
    connect(e, &QSpinBox::valueChanged, this, write);
  for (QCheckBox *c : {ckMirrorEffect, ckReverse, ckGroupAsFixture})
    connect(c, &QCheckBox::clicked, this, write);
  for (QComboBox *c : {cbEffect, cbSequence})
    connect(c, &QComboBox::currentIndexChanged, this, [this] { cbEffectChange(); });
  connect(btAdd255, &QPushButton::clicked, this, [this] { btAdd255Click(); });
  connect(btAdd127, &QPushButton::clicked, this, [this] { btAdd127Click(); });
  connect(btAdd0, &QPushButton::clicked, this, [this] { btAdd0Click(); });
  canSetWizard = true;
  UpdateFields();
}

TfrmWizardConfigParameterDimmers::~TfrmWizardConfigParameterDimmers() = default;

void TfrmWizardConfigParameterDimmers::RefreshText() {
  TfrmWizardConfigParameter::RefreshText();
  lbEffect->setText(TextOr(lWizardConfigParamEffect, "Effect"));
  // The rows must stay in the order of the effect ids, as the row number is what gets stored:
  // "Value list" is the sixth text and therefore effect 5.
  setItemTexts(cbEffect, {TextOr(lWizardDimmerEf1, "On"), TextOr(lWizardDimmerEf2, "On/Off"),
                          TextOr(lWizardDimmerEf3, "On/Off random"), TextOr(lWizardDimmerEf4, "Sine effect"),
                          TextOr(lWizardDimmerEf5, "Audio"), TextOr(lWizardDimmerEf6, "Value list")});
  lbStartOffTime->setText(TextOr(lWizardConfigParamChannelOffTime, "Off time at start"));
  lbValues->setText(TextOr(lWizardConfigParamChannel, "DMX value On/Off value"));
  lbIncrease->setText(TextOr(lWizardConfigParamChannelIncrease, "Increase"));
  lbAlternate->setText(TextOr(lWizardConfigParamChannelAlternate, "Alternate count on/off"));
  lbFadeIn->setText(TextOr(lWizardConfigParamChannelFadeTimeIn, "Do fade in"));
  lbFadeOut->setText(TextOr(lWizardConfigParamChannelFadeTimeOut, "Do fade out"));
  ckMirrorEffect->setText(TextOr(lWizardConfigParamMirror, "Mirror"));
  ckReverse->setText(TextOr(lWizardConfigParamChannelReverse, "Reverse"));
  ckGroupAsFixture->setText(TextOr(lWizardConfigParamGroupAsFixture, "Group as fixture"));
}

// Null when nothing is bound or the bound parameter is of another type, as dynamic_cast gives null
// for both. The load and write methods then leave the work to the base editor.
TWizardParameterDimmers *TfrmWizardConfigParameterDimmers::dimmers() const {
  return dynamic_cast<TWizardParameterDimmers *>(WizardParameter);
}

QString TfrmWizardConfigParameterDimmers::GetNewImage(TWizardParameterItem &item) {
  return WizardAutoImage(wpitDimmer, item);
}

// The item goes into the parameter first and the fields are then read from the parameter, so the
// form shows the values the parameter really took. The other way round the form would show the
// previous settings.
void TfrmWizardConfigParameterDimmers::SetParamsToUi(TWizardParameterItem *item) {
  TWizardParameterDimmers *p = dimmers();
  if (!p) {
    TfrmWizardConfigParameter::SetParamsToUi(item);
    return;
  }
  canSetWizard = false;
  LoadIntoParameter(item);
  {
    const QSignalBlocker block(cbEffect);
    // Keeps an id outside the list on a valid row: 9 becomes 5 and -1 becomes 0. The blocker keeps
    // cbEffectChange from running while the other fields still show old values.
    cbEffect->setCurrentIndex(std::clamp(p->EffectId(), 0, EFFECT_COUNT - 1));
  }
  TempoToUi();
  // Set off again so that the loads below run with writing held back, whatever state TempoToUi
  // left behind.
  canSetWizard = false;
  // The parameter holds its times in cycles and the form shows ms; milliseconds and cycles convert
  // between the two, one for each direction.
  setQuietly(edStartOffTime, milliseconds(p->StartOffTime()));
  setQuietly(edFadeIn, milliseconds(p->FadeTimeIn()));
  setQuietly(edFadeOut, milliseconds(p->FadeTimeOut()));
  setQuietly(edDimmer, p->ValueOn());
  setQuietly(edDimmerOff, p->ValueOff());
  setQuietly(edIncrease, p->Increase());
  setQuietly(edAlternateCountOn, p->AlternateCountOn());
  setQuietly(edAlternateCountOff, p->AlternateCountOff());
  setQuietly(ckReverse, p->Reverse());
  setQuietly(ckMirrorEffect, p->Mirror());
  setQuietly(ckGroupAsFixture, p->GroupAsFixture());
  lstParam2->clear();
  lstParam2->addItems(CommaTextToList(p->GetValueListString()));
  // Comes after cbEffect has its row, since that row decides what is shown and its blocked signal
  // did not update the display.
  UpdateFields();
  canSetWizard = true;
}

// Writes hidden fields as well as shown ones, so the settings of another effect survive a change
// of effect and are there when it is chosen again.
void TfrmWizardConfigParameterDimmers::SetParamsToWizardParameter() {
  TWizardParameterDimmers *p = dimmers();
  if (!p) {
    TfrmWizardConfigParameter::SetParamsToWizardParameter();
    return;
  }
  p->SetEffectId(std::max(0, cbEffect->currentIndex()));
  // An edited parameter no longer follows its preset.
  p->SetSelectedName(QString());
  p->SetStartOffTime(cycles(edStartOffTime->value()));
  TempoToWizardParameter();
  p->SetValueOn(edDimmer->value());
  p->SetValueOff(edDimmerOff->value());
  p->SetIncrease(edIncrease->value());
  p->SetAlternateCountOn(edAlternateCountOn->value());
  p->SetAlternateCountOff(edAlternateCountOff->value());
  p->SetFadeTimeIn(cycles(edFadeIn->value()));
  p->SetFadeTimeOut(cycles(edFadeOut->value()));
  QStringList values;
  for (int i = 0; i < lstParam2->count(); ++i)
    values << lstParam2->item(i)->text();
  p->SetValueListString(ListToCommaText(values));
  p->SetReverse(ckReverse->isChecked());
  p->SetMirror(ckMirrorEffect->isChecked());
  p->SetGroupAsFixture(ckGroupAsFixture->isChecked());
  // The entries are rebuilt inside the engine pause: a running tick walks them.
  p->Reload();
}

void TfrmWizardConfigParameterDimmers::UpdateFields() {
  ShowForEffect(EffectControlNames(), [this] { showEffectControls(); });
}

// Runs as the callback of ShowForEffect and mostly turns controls on: what a case does not name
// stays as ShowForEffect left it.
void TfrmWizardConfigParameterDimmers::showEffectControls() {
  edStartOffTime->setVisible(true);
  lbStartOffTime->setVisible(true);
  lbStartOffTimeMs->setVisible(true);

  TWizardParameterDimmers *p = dimmers();
  // Every master parameter, also one that runs inside an extra function.
  const bool groupAsFixture = p && p->IsMaster();
  auto tempoRow = [&] { showAll({ckTempoMs, ckTempoBPM, ckBPMMaster, edSpeed, edBPM, edBPMDiv}); };
  auto fadeBlock = [&] { showAll({lbFadeIn, edFadeIn, lbFadeOut, edFadeOut, lbFadeInMs, lbFadeOutMs}); };
  auto groupRule = [&] { ckGroupAsFixture->setVisible(groupAsFixture); };
  auto sequence = [&] { showAll({cbSequence, lbSequence}); };
  switch (cbEffect->currentIndex()) {
    case 0:
      showAll({lbValues, edDimmer});
      break;
    case 1:
      tempoRow();
      showAll({lbValues, edDimmer, edDimmerOff, lbAlternate, edAlternateCountOn, edAlternateCountOff, ckMirrorEffect,
               bv3});
      fadeBlock();
      groupRule();
      sequence();
      break;
    case 2:
      tempoRow();
      showAll({lbValues, edDimmer, edDimmerOff, ckMirrorEffect, bv3});
      fadeBlock();
      groupRule();
      sequence();
      break;
    // The sine effect takes no fade times; it has the increase field and the reverse tick instead.
    case 3:
      tempoRow();
      showAll({lbValues, edDimmer, edDimmerOff, lbIncrease, edIncrease, ckMirrorEffect, ckReverse, bv3});
      groupRule();
      sequence();
      break;
    case 4:
      showAll({lbValues, edDimmer, edDimmerOff});
      fadeBlock();
      break;
    // The levels come from the list, so the on and off values stay hidden, and of the two
    // alternate counts only the on count is offered.
    case 5:
      tempoRow();
      showAll({lbAlternate, edAlternateCountOn, ckMirrorEffect, ckReverse, bv3, edAddValue, btAdd, btRemove,
               btParamUp, btParamDown, lstParam2, bv1, bv2, btAdd255, btAdd127, btAdd0});
      fadeBlock();
      sequence();
      groupRule();
      break;
    default:
      break;
  }
  // tempoRow shows the fields of the different tempo modes at once, and this fits them to the mode
  // in use. isHidden is asked rather than isVisible because the latter is false for every control
  // until the window itself is on screen, as in the constructor.
  if (!ckTempoMs->isHidden())
    ApplyTempoDisplay();
}

void TfrmWizardConfigParameterDimmers::ckTempoMsClick() {
  SetParamsToWizard();
  UpdateFields();
}

void TfrmWizardConfigParameterDimmers::cbEffectChange() {
  SetParamsToWizard();
  UpdateFields();
}

// edAddValue is limited to 0 to 255, so the text is a plain DMX number. Typed values and the three
// fixed buttons enter the list through the same AppendEntry.
void TfrmWizardConfigParameterDimmers::btAddClick() { AppendEntry(QString::number(edAddValue->value())); }
