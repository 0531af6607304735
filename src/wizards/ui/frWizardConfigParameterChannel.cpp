/*
 * Edits one running channel parameter: seven effects, each showing only the controls it uses.
 * SetParamsToUi loads the parameter, or a preset put into it, into the controls with their signals
 * held back. Each later change by the user goes the other way through SetParamsToWizard and
 * SetParamsToWizardParameter, which writes all controls and ends with Reload. UpdateFields then
 * lays the window out again from the chosen effect and tempo mode. While the matrix effect is
 * chosen, a timer redraws its preview; both directions stop that timer first and restart it at
 * their end.
 */
#include "wizards/ui/frWizardConfigParameterChannel.h"
#include "ui/sComboBox.h"
#include "wizards/ui/WizardConfigControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "ledfx/engine/SuperFastLEDPreview.h"
#include "ledfx/engine/WizardEffectContainer.h"
#include "ledfx/panel/SuperFastEffectChoosers.h"
#include "ledfx/panel/frSuperFastEffectParametersWin.h"
#include "model/ChannelDefinition.h"
#include "model/DMXPublic.h"
#include "model/classControls.h"
#include "platform/CommaText.h"
#include "ui/ScreenDPI.h"
#include "wizards/classWizardAutoImages.h"
#include "wizards/classWizardParameterChannel.h"
#include "wizards/classWizardParameterItem.h"
#include "ui/TextOr.h"
#include "ui/language.h"
#include "ui/language1.h"

namespace {
using namespace wizardui;
// Marks a combo entry that holds a stored name the channel type does not list.
constexpr int ROLE_EXTRA = Qt::UserRole + 1;
}  // namespace

// Object names of the controls whose visibility depends on the effect; ShowForEffect hides them
// before showEffectControls shows its choice. A control shown there but absent here would stay on
// screen after a switch to another effect. The off time at start is left out because every effect
// shows it. The strings must match the names given in the constructors, and the list is built once
// and shared by all windows.
const QStringList &TfrmWizardConfigParameterChannel::EffectControlNames() {
  static const QStringList names{
      QStringLiteral("ckTempoMs"), QStringLiteral("ckTempoBPM"), QStringLiteral("ckBPMMaster"),
      QStringLiteral("edSpeed"), QStringLiteral("edBPM"), QStringLiteral("edBPMDiv"), QStringLiteral("lbSpeed"),
      QStringLiteral("ckMaxSpeedOnAudio"), QStringLiteral("lbValues"), QStringLiteral("cbDimmer"),
      QStringLiteral("edDimmer"), QStringLiteral("cbDimmerOff"), QStringLiteral("edDimmerOff"),
      QStringLiteral("lbIncrease"), QStringLiteral("edIncrease"), QStringLiteral("lbAlternate"),
      QStringLiteral("edAlternateCountOn"), QStringLiteral("edAlternateCountOff"), QStringLiteral("ckFadeIn"),
      QStringLiteral("lbTimeIn"), QStringLiteral("edFadeIn"), QStringLiteral("lbFadeInMs"),
      QStringLiteral("ckFadeOut"), QStringLiteral("lbTimeOut"), QStringLiteral("edFadeOut"),
      QStringLiteral("lbFadeOutMs"), QStringLiteral("ckStopOnLastPosition"), QStringLiteral("ckMirrorEffect"),
      QStringLiteral("ckReverse"), QStringLiteral("ckGroupAsFixture"), QStringLiteral("cbAddValue"),
      QStringLiteral("edAddValue"), QStringLiteral("btAdd"), QStringLiteral("btRemove"),
      QStringLiteral("btParamUp"), QStringLiteral("btParamDown"), QStringLiteral("lstParam2"),
      QStringLiteral("btAdd255"), QStringLiteral("btAdd127"), QStringLiteral("btAdd0"), QStringLiteral("bv1"),
      QStringLiteral("bv2"), QStringLiteral("bv3"), QStringLiteral("cbSequence"), QStringLiteral("lbSequence"),
      QStringLiteral("pnlMatrix"), QStringLiteral("btMatrix"), QStringLiteral("ckMatrixValue"),
      QStringLiteral("ckMatrixUseGlobal"), QStringLiteral("pnlMatrixPresets"), QStringLiteral("edSpeedMatrix")};
  return names;
}

// Adds the channel controls to the base window and moves the base's own controls to fit between
// them. The order matters: controls first, then captions, then the timer, then the connections, so
// that nothing run by a signal meets a control that does not exist yet.
TfrmWizardConfigParameterChannel::TfrmWizardConfigParameterChannel(QWidget *owner)
    : TfrmWizardConfigParameter(owner) {
  setObjectName(QStringLiteral("frmWizardConfigParameterChannel"));
  resize(S(575), S(620));
  setMinimumHeight(S(620));
  lstParam1->setVisible(false);
  lbConfig->setVisible(false);
  edSpeed->setRange(40, 60000);
  // Held down until the controls are built and connected, and raised just before the first
  // UpdateFields.
  canSetWizard = false;

  lbEffect = labelAt(this, "lbEffect", QString(), 220, 8, 56);
  cbEffect = place(new TsComboBox(this), "cbEffect", 280, 6, 180, 22);
  ckMaxSpeedOnAudio = tick(this, "ckMaxSpeedOnAudio", QString(), 360, 54, 200);

  lbStartOffTime = labelAt(this, "lbStartOffTime", QString(), 220, 80, 136);
  edStartOffTime = spinBox(this, "edStartOffTime", 360, 78, 0, 5000, 40, 0);
  lbStartOffTimeMs = labelAt(this, "lbStartOffTimeMs", QStringLiteral("ms"), 444, 80, 30);

  lbValues = labelAt(this, "lbValues", QString(), 220, 106, 300);
  cbDimmer = place(new TsComboBox(this), "cbDimmer", 220, 128, 130, 24);
  edDimmer = spinBox(this, "edDimmer", 354, 128, 0, 255, 1, 0);
  cbDimmerOff = place(new TsComboBox(this), "cbDimmerOff", 220, 156, 130, 24);
  edDimmerOff = spinBox(this, "edDimmerOff", 354, 156, 0, 255, 1, 0);

  lbIncrease = labelAt(this, "lbIncrease", QString(), 220, 186, 80);
  edIncrease = spinBox(this, "edIncrease", 300, 184, 0, 350, 10, 0);
  lbAlternate = labelAt(this, "lbAlternate", QString(), 220, 212, 150);
  edAlternateCountOn = spinBox(this, "edAlternateCountOn", 374, 210, 0, 50, 1, 0);
  // Starts at 1 while the on count beside it starts at 0, so an off count of 0 cannot be entered
  // here.
  edAlternateCountOff = spinBox(this, "edAlternateCountOff", 458, 210, 1, 50, 1, 1);

  ckFadeIn = tick(this, "ckFadeIn", QString(), 220, 238, 100);
  lbTimeIn = labelAt(this, "lbTimeIn", QString(), 322, 238, 50);
  edFadeIn = spinBox(this, "edFadeIn", 374, 236, 0, 30000, 40, 0);
  lbFadeInMs = labelAt(this, "lbFadeInMs", QStringLiteral("ms"), 458, 238, 30);
  ckFadeOut = tick(this, "ckFadeOut", QString(), 220, 264, 100);
  lbTimeOut = labelAt(this, "lbTimeOut", QString(), 322, 264, 50);
  edFadeOut = spinBox(this, "edFadeOut", 374, 262, 0, 30000, 40, 0);
  lbFadeOutMs = labelAt(this, "lbFadeOutMs", QStringLiteral("ms"), 458, 264, 30);

  ckStopOnLastPosition = tick(this, "ckStopOnLastPosition", QString(), 220, 290, 130);
  ckMirrorEffect = tick(this, "ckMirrorEffect", QString(), 354, 290, 80);
  ckReverse = tick(this, "ckReverse", QString(), 440, 290, 100);
  ckGroupAsFixture = tick(this, "ckGroupAsFixture", QString(), 220, 314, 160);
  bv3 = bevel(this, "bv3", 220, 338, 340);

  // The value list.
  cbAddValue = place(new TsComboBox(this), "cbAddValue", 220, 346, 130, 24);
  edAddValue = spinBox(this, "edAddValue", 354, 346, 0, 255, 1, 0);
  bv1 = bevel(this, "bv1", 220, 374, 340);
  lstParam2->setGeometry(S(220), S(380), S(200), S(130));
  btAdd->setGeometry(S(438), S(346), S(60), S(24));
  btRemove->setGeometry(S(424), S(380), S(74), S(24));
  btParamUp->setGeometry(S(424), S(408), S(74), S(24));
  btParamDown->setGeometry(S(424), S(436), S(74), S(24));
  btAdd255 = place(commandButton(QStringLiteral("255"), this), "btAdd255", 502, 380, 56, 24);
  btAdd127 = place(commandButton(QStringLiteral("127"), this), "btAdd127", 502, 408, 56, 24);
  btAdd0 = place(commandButton(QStringLiteral("0"), this), "btAdd0", 502, 436, 56, 24);
  bv2 = bevel(this, "bv2", 220, 516, 340);
  lbSequence->setGeometry(S(220), S(524), S(80), S(20));
  cbSequence->setGeometry(S(300), S(522), S(200), S(24));

  // The matrix settings share the value list's place (the two effects never show together).
  ckMatrixValue = tick(this, "ckMatrixValue", QString(), 220, 346, 160);
  // Qt moves a widget to (0, 0) and hides it when its parent changes, so each of these gets its
  // parent first and its geometry after. Coordinates then count from the window, and UpdateFields
  // decides whether the control is shown.
  ckMatrixUseGlobal->setParent(this);
  ckMatrixUseGlobal->setGeometry(S(220), S(370), S(220), S(20));
  edSpeedMatrix->setParent(this);
  edSpeedMatrix->setGeometry(S(300), S(396), S(80), S(24));
  pnlMatrixPresets->setParent(this);
  pnlMatrixPresets->setGeometry(S(220), S(424), S(340), S(24));
  pnlMatrix->setGeometry(S(220), S(452), S(120), S(120));
  FSuperFastLEDPreview = CreateMatrixPreview(pnlMatrix);
  btMatrix->setParent(this);
  btMatrix->setGeometry(S(350), S(452), S(140), S(24));
  btMatrix->setEnabled(true);
  btOk->setGeometry(S(480), S(580), S(80), S(26));
  // The base constructor cannot reach this class's override, so the captions are set here, once
  // every control exists. It also fills the effect list before cbEffect is connected, so that
  // filling does not run cbEffectChange.
  RefreshText();

  // Needed before the connections below: loading and writing both stop this timer without testing
  // the pointer.
  tmrMatrix = CreateMatrixTimer(this, [this] { tmrMatrixTimer(); });

  // Handlers.
  auto write = [this] { SetParamsToWizard(); };
  // valueChanged also fires when code sets the value, which is why SetParamsToUi fills these boxes
  // through setQuietly.
  for (QSpinBox *e : {edDimmer, edDimmerOff, edStartOffTime, edIncrease, edAlternateCountOn, edAlternateCountOff,
                      edFadeIn, edFadeOut, edAddValue, edSpeedMatrix})
    connect(e, &QSpinBox::valueChanged, this, write);
  // clicked comes from the user's click and not from setChecked, so loading a parameter does not
  // start a write here.
  for (QCheckBox *c : {ckMirrorEffect, ckReverse, ckFadeIn, ckFadeOut, ckStopOnLastPosition, ckMaxSpeedOnAudio,
                       ckGroupAsFixture})
    connect(c, &QCheckBox::clicked, this, write);
  // These two take the longer way, a write followed by a new layout, where the boxes above only
  // write.
  for (QCheckBox *c : {ckMatrixUseGlobal, ckMatrixValue})
    connect(c, &QCheckBox::clicked, this, [this] { ckTempoMsClick(); });
  // A choice in any of these lists can change more than the stored value: the effect decides which
  // controls show, and a named value locks the number beside it. So all of them write and then lay
  // out again.
  for (QComboBox *c : {cbEffect, cbSequence, cbDimmer, cbDimmerOff, cbAddValue})
    connect(c, &QComboBox::currentIndexChanged, this, [this] { cbEffectChange(); });
  connect(btAdd255, &QPushButton::clicked, this, [this] { btAdd255Click(); });
  connect(btAdd127, &QPushButton::clicked, this, [this] { btAdd127Click(); });
  connect(btAdd0, &QPushButton::clicked, this, [this] { btAdd0Click(); });
  canSetWizard = true;
  UpdateFields();
}

TfrmWizardConfigParameterChannel::~TfrmWizardConfigParameterChannel() = default;

void TfrmWizardConfigParameterChannel::RefreshText() {
  TfrmWizardConfigParameter::RefreshText();
  lbEffect->setText(TextOr(lWizardConfigParamEffect, "Effect"));
  // The position of a caption is the effect id: the index is stored by SetEffectId and chosen
  // again by showEffectControls. "Value list" is at index 5 and is laid out by case 5, so captions
  // must not be reordered or inserted without changing the ids.
  setItemTexts(cbEffect, {TextOr(lWizardDimmerEf1, "On"), TextOr(lWizardDimmerEf2, "On/Off"),
                          TextOr(lWizardDimmerEf3, "On/Off random"), TextOr(lWizardDimmerEf4, "Sine effect"),
                          TextOr(lWizardDimmerEf5, "Audio"), TextOr(lWizardDimmerEf6, "Value list"),
                          TextOr(lWizardDimmerEf7, "Matrix")});
  ckMaxSpeedOnAudio->setText(TextOr(lWizardSpeedMaxOnAudioOn, "Max. speed on audio on"));
  lbStartOffTime->setText(TextOr(lWizardConfigParamChannelOffTime, "Off time at start"));
  lbValues->setText(TextOr(lWizardConfigParamChannel, "DMX value On/Off value"));
  lbIncrease->setText(TextOr(lWizardConfigParamChannelIncrease, "Increase"));
  lbAlternate->setText(TextOr(lWizardConfigParamChannelAlternate, "Alternate count on/off"));
  ckFadeIn->setText(TextOr(lWizardConfigParamChannelFadeTimeIn, "Do fade in"));
  ckFadeOut->setText(TextOr(lWizardConfigParamChannelFadeTimeOut, "Do fade out"));
  for (QLabel *l : {lbTimeIn, lbTimeOut})
    l->setText(TextOr(lWizardSpeed, "Tempo"));
  ckStopOnLastPosition->setText(TextOr(lWizardConfigParamChannelStopOnLastValue, "Stop on last value"));
  ckMirrorEffect->setText(TextOr(lWizardConfigParamMirror, "Mirror"));
  ckReverse->setText(TextOr(lWizardConfigParamChannelReverse, "Reverse"));
  ckGroupAsFixture->setText(TextOr(lWizardConfigParamGroupAsFixture, "Group as fixture"));
  ckMatrixValue->setText(TextOr(lWizardConfigParamChannelMatrixUseValue, "Use fixed values"));
  ckMatrixUseGlobal->setText(TextOr(lWizardConfigParamChannelMatrixGlobal, "Use effect from PIXMIX"));
  btMatrix->setText(TextOr(lWizardConfigParamChannelMatrix, "Edit matrix effect"));
  // The first entry of the named-value lists stands for the number beside them.
  for (QComboBox *c : {cbDimmer, cbDimmerOff, cbAddValue})
    if (c->count() > 0) {
      // The named lists stay empty until the first parameter is loaded, so the constructor's call
      // skips them. Later calls translate entry 0 alone, as the other entries are names from the
      // channel type or the parameter.
      const QSignalBlocker block(c);
      c->setItemText(0, TextOr(lValue, "Value"));
    }
}

// Null before a parameter is bound and for a parameter of another class. Callers must test it;
// loading and writing then fall back to the base's shared editor.
TWizardParameterChannel *TfrmWizardConfigParameterChannel::channel() const {
  return dynamic_cast<TWizardParameterChannel *>(WizardParameter);
}

// The picture is made from the preset item handed in, as one of the dimmer kind, not from the
// controls.
QString TfrmWizardConfigParameterChannel::GetNewImage(TWizardParameterItem &item) {
  return WizardAutoImage(wpitDimmer, item);
}

// ---------------------------------------------------------------------------------------------
// Parameter to controls and back

void TfrmWizardConfigParameterChannel::fillNamedCombo(QComboBox *combo, const QString &storedName,
                                                      bool emptySelectsValue) {
  // Signals stay blocked to the end of the function, because adding, removing and selecting
  // entries would each run cbEffectChange and write half-loaded controls back.
  const QSignalBlocker block(combo);
  // The names are read once per window; later loads only swap the extra entry and the selection.
  if (combo->count() == 0) {
    combo->addItem(TextOr(lValue, "Value"));
    if (TWizardParameterChannel *p = channel())
      if (const TDeviceParameterList *names = ChannelTypeParam(p->GetChannelType()))
        for (int i = 0; i < names->Count(); ++i)
          combo->addItem(names->Items(i)->ParameterName);
  }
  // A stored name the channel type does not list stays the parameter's: it is offered as an
  // extra last entry (replaced at the next load), so that writing back keeps it.
  if (combo->count() > 1 && combo->itemData(combo->count() - 1, ROLE_EXTRA).toBool())
    combo->removeItem(combo->count() - 1);
  // With the entries Value, Open and Strobe, a stored "Strobe" selects index 2. A stored "Gobo" is
  // not found, so it is appended as index 3 and marked extra; the next load removes it before
  // searching again.
  int index = -1;
  if (!storedName.isEmpty()) {
    // Runs from the end down to 1: entry 0 is the caption for a plain number and must not match a
    // stored name, even one spelled the same. Of two equal names the last is taken.
    for (int i = combo->count() - 1; i >= 1; --i)
      if (combo->itemText(i) == storedName) {
        index = i;
        break;
      }
    if (index < 0) {
      combo->addItem(storedName);
      index = combo->count() - 1;
      combo->setItemData(index, true, ROLE_EXTRA);
    }
  } else if (emptySelectsValue) {
    // An empty stored name means that the number box holds the value, so the "Value" entry is
    // chosen.
    index = 0;
  } else {
    // For the list beside the Add button, which has no stored value: the user's choice survives a
    // reload.
    index = combo->currentIndex();
  }
  // An index of -1, no selection, becomes the "Value" entry.
  combo->setCurrentIndex(index < 0 ? 0 : index);
}

// Loads the item into the parameter and then fills the controls from the parameter, never from the
// item directly. canSetWizard is down during the fill and raised again on both ways out; a new
// early return must raise it too.
void TfrmWizardConfigParameterChannel::SetParamsToUi(TWizardParameterItem *item) {
  tmrMatrix->stop();
  canSetWizard = false;
  TWizardParameterChannel *p = channel();
  if (!p) {
    // Not a channel parameter: only the tempo and sequence controls the base knows are filled.
    TfrmWizardConfigParameter::SetParamsToUi(item);
    canSetWizard = true;
    return;
  }
  // Must come before any control is filled, since everything below reads the parameter.
  LoadIntoParameter(item);
  {
    const QSignalBlocker block(cbEffect);
    // An id outside the known effects shows the nearest one: -1 gives the first entry, a too large
    // id the last.
    cbEffect->setCurrentIndex(std::clamp(p->EffectId(), 0, EFFECT_COUNT - 1));
  }
  TempoToUi();
  // Lowered once more so that the rest of the fill runs with the flag down, whatever state
  // TempoToUi left it in.
  canSetWizard = false;
  // The parameter keeps its times in cycles and the window shows milliseconds; cycles() turns them
  // back when writing.
  setQuietly(edStartOffTime, milliseconds(p->StartOffTime()));
  setQuietly(edFadeIn, milliseconds(p->DoFadeTimeIn()));
  setQuietly(edFadeOut, milliseconds(p->DoFadeTimeOut()));
  setQuietly(edSpeedMatrix, p->MatrixSpeed());
  setQuietly(edDimmer, p->ValueOn());
  setQuietly(edDimmerOff, p->ValueOff());
  setQuietly(edIncrease, p->Increase());
  setQuietly(edAlternateCountOn, p->AlternateCountOn());
  setQuietly(edAlternateCountOff, p->AlternateCountOff());
  setQuietly(ckFadeIn, p->DoFadeIn());
  setQuietly(ckFadeOut, p->DoFadeOut());
  setQuietly(ckStopOnLastPosition, p->StopOnLast());
  setQuietly(ckReverse, p->Reverse());
  setQuietly(ckMirrorEffect, p->Mirror());
  setQuietly(ckGroupAsFixture, p->GroupAsFixture());
  setQuietly(ckMatrixValue, p->MatrixValue());
  setQuietly(ckMatrixUseGlobal, p->UseMatrixGlobal());
  setQuietly(ckMaxSpeedOnAudio, p->MaxSpeedOnAudio());
  lstParam2->clear();
  // The value list is stored as one comma text; ListToCommaText in SetParamsToWizardParameter is
  // the counterpart.
  lstParam2->addItems(CommaTextToList(p->GetValueListString()));
  fillNamedCombo(cbDimmer, p->ParameterValueOn(), true);
  fillNamedCombo(cbDimmerOff, p->ParameterValueOff(), true);
  fillNamedCombo(cbAddValue, QString(), false);
  // After the fill, because the layout is read from the controls: the effect, the tempo mode and
  // the named lists.
  UpdateFields();
  if (p->EffectId() == EFFECT_MATRIX)
    startMatrixTimer();
  canSetWizard = true;
}

// Writes every control, not just the changed one, so the controls must be completely filled before
// it runs. A setting added to the window needs a line here and one in SetParamsToUi, or an edit of
// any other control would leave the two out of step.
void TfrmWizardConfigParameterChannel::SetParamsToWizardParameter() {
  tmrMatrix->stop();
  TWizardParameterChannel *p = channel();
  if (!p) {
    TfrmWizardConfigParameter::SetParamsToWizardParameter();
    return;
  }
  // currentIndex is -1 while a list has no selection; that is stored as effect 0.
  p->SetEffectId(std::max(0, cbEffect->currentIndex()));
  // An edited parameter no longer follows its preset.
  p->SetSelectedName(QString());
  p->SetStartOffTime(cycles(edStartOffTime->value()));
  TempoToWizardParameter();
  p->SetMaxSpeedOnAudio(ckMaxSpeedOnAudio->isChecked());
  p->SetIncrease(edIncrease->value());
  p->SetMatrixSpeed(edSpeedMatrix->value());
  p->SetAlternateCountOn(edAlternateCountOn->value());
  p->SetAlternateCountOff(edAlternateCountOff->value());
  p->SetDoFadeTimeIn(cycles(edFadeIn->value()));
  p->SetDoFadeTimeOut(cycles(edFadeOut->value()));
  p->SetDoFadeIn(ckFadeIn->isChecked());
  p->SetDoFadeOut(ckFadeOut->isChecked());
  p->SetStopOnLast(ckStopOnLastPosition->isChecked());
  // Entries are kept as text, since numbers and parameter names may be mixed in one list.
  QStringList values;
  for (int i = 0; i < lstParam2->count(); ++i)
    values << lstParam2->item(i)->text();
  p->SetValueListString(ListToCommaText(values));
  p->SetReverse(ckReverse->isChecked());
  p->SetMirror(ckMirrorEffect->isChecked());
  p->SetGroupAsFixture(ckGroupAsFixture->isChecked());
  p->SetMatrixValue(ckMatrixValue->isChecked());
  p->SetUseMatrixGlobal(ckMatrixUseGlobal->isChecked());
  p->SetValueOn(edDimmer->value());
  p->SetValueOff(edDimmerOff->value());
  // Entry 0 is stored as an empty name, which fillNamedCombo turns back into entry 0. From entry 1
  // on the text itself is stored, so an extra entry is written back unchanged. The number is
  // stored either way.
  p->SetParameterValueOn(cbDimmer->currentIndex() >= 1 ? cbDimmer->currentText() : QString());
  p->SetParameterValueOff(cbDimmerOff->currentIndex() >= 1 ? cbDimmerOff->currentText() : QString());
  // The fixture groups are rebuilt inside the engine pause: a running tick walks them.
  p->Reload();
  if (p->EffectId() == EFFECT_MATRIX)
    startMatrixTimer();
}

// ---------------------------------------------------------------------------------------------
// Visibility

void TfrmWizardConfigParameterChannel::tempoDisplay() {
  // Works on the tempo row after the effect has shown it whole, hiding what the mode does not use.
  // In ms mode the speed stays. In BPM mode the BPM and its division stay, unless the master BPM
  // is ticked: then the master box alone remains of the row, and the audio speed box goes too.
  if (ckTempoMs->isChecked()) {
    lbSpeed->setVisible(true);
    edSpeed->setVisible(true);
    edBPM->setVisible(false);
    edBPMDiv->setVisible(false);
    ckBPMMaster->setVisible(false);
    ckMaxSpeedOnAudio->setVisible(true);
  } else {
    const bool own = !ckBPMMaster->isChecked();
    lbSpeed->setVisible(own);
    edSpeed->setVisible(false);
    edBPM->setVisible(own);
    edBPMDiv->setVisible(own);
    ckBPMMaster->setVisible(true);
    ckMaxSpeedOnAudio->setVisible(own);
  }
}

// Changes visibility and enabling only, so it may be called at any time, also before a parameter
// is bound.
void TfrmWizardConfigParameterChannel::UpdateFields() {
  ShowForEffect(EffectControlNames(), [this] { showEffectControls(); });
}

// Runs inside ShowForEffect, when all controls of EffectControlNames are already hidden; it
// therefore only has to show what the effect needs. Called alone it would leave the controls of
// the previous effect on screen.
void TfrmWizardConfigParameterChannel::showEffectControls() {
  edStartOffTime->setVisible(true);
  lbStartOffTime->setVisible(true);
  lbStartOffTimeMs->setVisible(true);

  auto show = [](std::initializer_list<QWidget *> widgets) {
    for (QWidget *w : widgets)
      w->setVisible(true);
  };
  TWizardParameterChannel *p = channel();
  // Grouping is offered only for a master parameter that does not run inside an EF; without a
  // channel parameter it is false.
  const bool groupAsFixture = p && p->IsMaster() && !p->RunInsideEF();
  auto tempoRow = [&] { show({ckTempoMs, ckTempoBPM, ckBPMMaster, edSpeed, edBPM, edBPMDiv}); };
  auto bothValues = [&] { show({lbValues, cbDimmer, edDimmer, cbDimmerOff, edDimmerOff}); };
  auto fadeBlock = [&] {
    show({ckFadeIn, lbTimeIn, edFadeIn, ckFadeOut, lbTimeOut, edFadeOut, lbFadeInMs, lbFadeOutMs, ckMirrorEffect});
  };
  auto groupRule = [&] { ckGroupAsFixture->setVisible(groupAsFixture); };
  // The cases follow the order of the captions in RefreshText. Audio (4) has no tempo row, and the
  // value list (5) shows the on count without the off count.
  switch (cbEffect->currentIndex()) {
    case 0:
      show({lbValues, cbDimmer, edDimmer});
      break;
    case 1:
      tempoRow();
      bothValues();
      show({lbAlternate, edAlternateCountOn, edAlternateCountOff, bv3});
      fadeBlock();
      groupRule();
      break;
    case 2:
      tempoRow();
      bothValues();
      fadeBlock();
      show({bv3});
      groupRule();
      break;
    case 3:
      tempoRow();
      bothValues();
      show({lbIncrease, edIncrease, ckMirrorEffect, ckReverse, bv3});
      groupRule();
      break;
    case 4:
      bothValues();
      show({ckFadeIn, lbTimeIn, edFadeIn, ckFadeOut, lbTimeOut, edFadeOut, lbFadeInMs, lbFadeOutMs});
      break;
    case 5:
      tempoRow();
      show({lbAlternate, edAlternateCountOn, ckStopOnLastPosition});
      fadeBlock();
      show({ckReverse, bv3, cbAddValue, edAddValue, btAdd, btRemove, btParamUp, btParamDown, lstParam2, btAdd255,
            btAdd127, btAdd0, bv1, bv2, cbSequence, lbSequence});
      groupRule();
      break;
    case EFFECT_MATRIX:
      show({lbValues, edDimmer, edDimmerOff, ckMatrixValue, ckMatrixUseGlobal, pnlMatrixPresets, edSpeedMatrix,
            lbSpeed, ckMaxSpeedOnAudio});
      show({pnlMatrix, btMatrix});
      break;
    default:
      break;
  }
  // isHidden tells whether the control itself was hidden, whereas isVisible would also be false as
  // long as the window is not open, as in the constructor. Effects without a tempo row skip this,
  // otherwise tempoDisplay would bring the speed controls back.
  if (!ckTempoMs->isHidden())
    tempoDisplay();
  // A number can be typed only while its list is shown and stands on "Value". With a named value
  // chosen, say at index 2, the box is locked, because the name stands in for the number.
  edDimmer->setEnabled(!cbDimmer->isHidden() && cbDimmer->currentIndex() <= 0);
  edDimmerOff->setEnabled(!cbDimmerOff->isHidden() && cbDimmerOff->currentIndex() <= 0);
  edAddValue->setEnabled(!cbAddValue->isHidden() && cbAddValue->currentIndex() <= 0);
}

// ---------------------------------------------------------------------------------------------
// Handlers

void TfrmWizardConfigParameterChannel::ckTempoMsClick() {
  SetParamsToWizard();
  UpdateFields();
}

void TfrmWizardConfigParameterChannel::cbEffectChange() {
  SetParamsToWizard();
  UpdateFields();
}

void TfrmWizardConfigParameterChannel::btAddClick() {
  // Adds the chosen name, or the number as text when "Value" is chosen: 127 in the box becomes the
  // entry "127".
  AppendEntry(cbAddValue->currentIndex() >= 1 ? cbAddValue->currentText() : QString::number(edAddValue->value()));
}

void TfrmWizardConfigParameterChannel::btMatrixClick() {
  // The base's handler runs first, then the controls are written, so the parameter is up to date
  // before the effect window opens on its matrix.
  TfrmWizardConfigParameter::btMatrixClick();
  ckTempoMsClick();
  if (TWizardParameterChannel *p = channel())
    EditMatrixEffect(this, p->Matrix());
}

// The panel owns both the preview and the layout and frees them with itself. It must not have a
// layout yet, as a Qt widget accepts only one.
TSuperFastLEDPreview *TfrmWizardConfigParameterChannel::CreateMatrixPreview(QWidget *panel) {
  // The preview fills its panel; 20 x 20 LEDs until it takes the size of the parameter's effect.
  auto *preview = new TSuperFastLEDPreview(panel, 20, 20);
  preview->setObjectName(QStringLiteral("FSuperFastLEDPreview"));
  auto *previewBox = new QVBoxLayout(panel);
  previewBox->setContentsMargins(0, 0, 0, 0);
  previewBox->addWidget(preview);
  return preview;
}

// Makes the timer without starting it. At 50 ms it gives about 20 refreshes a second. The owner is
// both parent and connection context, so the callback cannot run after the owner is gone.
QTimer *TfrmWizardConfigParameterChannel::CreateMatrixTimer(QWidget *owner, const std::function<void()> &refresh) {
  auto *timer = new QTimer(owner);
  timer->setObjectName(QStringLiteral("tmrMatrix"));
  timer->setInterval(50);
  connect(timer, &QTimer::timeout, owner, refresh);
  return timer;
}

void TfrmWizardConfigParameterChannel::EditMatrixEffect(QWidget *owner, IWizardEffectContainer *slot) {
  // The parameter's own effect, in the LED effect window (modal, no position presets).
  auto *matrix = dynamic_cast<TWizardEffectContainer *>(slot);
  // Also covers a null slot, as the cast of a null pointer gives null.
  if (!matrix)
    return;
  TfrmSuperFastEffectParameters window(owner);
  // The links and choosers are set before SetUpIndividual, which gets the container by address and
  // so works on the parameter's own effect, not on a copy.
  window.RunPaused = WizardMatrixLinks().RunPaused;
  UseSuperFastEffectChoosers(window);
  window.SetUpIndividual(&matrix->Container(), WizardMatrixLinks().LedScripts);
}

bool TfrmWizardConfigParameterChannel::MatrixPreviewRunning() const { return tmrMatrix->isActive(); }

void TfrmWizardConfigParameterChannel::startMatrixTimer() {
  // Starting a timer that already runs restarts its interval, so repeated calls are harmless.
  if (HasMatrixPreview())
    tmrMatrix->start();
}

void TfrmWizardConfigParameterChannel::tmrMatrixTimer() {
  TWizardParameterChannel *p = channel();
  // A tick may come while no channel parameter is bound; it is then skipped.
  if (!p || !FSuperFastLEDPreview)
    return;
  RefreshMatrixPreview(*FSuperFastLEDPreview, p->Matrix(), ckMatrixUseGlobal->isChecked());
}

// Brings the preview to the size of the parameter's effect and hands it the image to draw.
void TfrmWizardConfigParameterChannel::RefreshMatrixPreview(TSuperFastLEDPreview &preview,
                                                            IWizardEffectContainer *slot, bool useGlobal) {
  auto *matrix = dynamic_cast<TWizardEffectContainer *>(slot);
  if (matrix) {
    const TSuperFastEffectContainer &c = matrix->Container();
    // Resized only on a difference: an effect of 32 x 8 resizes the 20 x 20 preview at the first
    // tick, and later ticks leave it alone. The size is the parameter's own even when the global
    // image is shown.
    if (c.Width() != preview.PreviewWidth() || c.Height() != preview.PreviewHeight())
      preview.ResizeWithParameters(c.Width(), c.Height());
  }
  // Stays null when the global link is not set or the slot holds no matching container; the null
  // is passed on to the preview.
  const TSuperFastImage *image = nullptr;
  if (useGlobal) {
    if (WizardMatrixLinks().GlobalImage)
      image = WizardMatrixLinks().GlobalImage();
  } else if (matrix) {
    image = matrix->Container().Effect();
  }
  preview.SetPreviewBitmap(image);
  preview.update();
}
