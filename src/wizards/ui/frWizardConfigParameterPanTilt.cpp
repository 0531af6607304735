/*
 * Edits the pan/tilt parameter live, with one form for five ways of moving. The row in cbEffect is
 * the stored effect id; showEffectControls picks the controls for it, and several groups share one
 * place on the form. Position names come from the controller's list and refill the combo boxes on
 * a load, before the stored names are looked up in them. Writing stops the matrix preview, takes
 * the engine pause, copies the fields, reloads the parameter and starts the preview again for the
 * matrix effect. The pattern itself is changed by the pattern editor and the random button,
 * outside the fields.
 */
#include "wizards/ui/frWizardConfigParameterPanTilt.h"

#include <QComboBox>
#include <QIcon>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <numbers>

#include "ledfx/engine/SuperFastLEDPreview.h"
#include "ui/sComboBox.h"
#include "wizards/classWizardAutoImages.h"
#include "wizards/classWizardController.h"
#include "wizards/classWizardParameterItem.h"
#include "wizards/classWizardParameterPanTilt.h"
#include "wizards/classWizardParameterPanTiltPatternPresets.h"
#include "engine/classWizardPosition.h"
#include "wizards/ui/WizardConfigControls.h"
#include "wizards/ui/frChooseWizardColor.h"
#include "wizards/ui/frWizardConfigParameterChannel.h"
#include "wizards/ui/frWizardConfigParameterPanTiltPattern.h"
#include "ui/TextOr.h"
#include "ui/language.h"
#include "ui/language1.h"

namespace {
using namespace wizardui;

// The last entry of the pattern list stands for a pattern of the parameter's own, whatever it
// reads in the desk's language.
bool customPattern(const QComboBox *patterns) {
  // An empty list has no current row (-1) and counts as custom too. With 8 shapes the rows run
  // from 0 to 8, and row 8 is the custom entry.
  return patterns->currentIndex() < 0 || patterns->currentIndex() == patterns->count() - 1;
}

}  // namespace

// Built once by the lambda, as the style button names depend on STYLE_COUNT and follow the pattern
// the constructor uses. ckGroupAsFixture is not listed, because it follows the kind of parameter
// in SetParamsToUi and not the effect.
const QStringList &TfrmWizardConfigParameterPanTilt::EffectControlNames() {
  static const QStringList names = [] {
    QStringList n{QStringLiteral("edSpeed"), QStringLiteral("ckTempoMs"), QStringLiteral("ckTempoBPM"),
                  QStringLiteral("ckBPMMaster"), QStringLiteral("edBPM"), QStringLiteral("edBPMDiv"),
                  QStringLiteral("lbSpeed"), QStringLiteral("edSpeedMatrix"), QStringLiteral("lbPosMatrix1"),
                  QStringLiteral("lbPosMatrix2"), QStringLiteral("cbPosMatrix1"), QStringLiteral("cbPosMatrix2"),
                  QStringLiteral("pnlMatrix"), QStringLiteral("btMatrix"), QStringLiteral("lstParam1"),
                  QStringLiteral("lstParam2"), QStringLiteral("btAdd"), QStringLiteral("btRemove"),
                  QStringLiteral("btParamUp"), QStringLiteral("btParamDown"), QStringLiteral("ckStop"),
                  QStringLiteral("lbZoom"), QStringLiteral("edZoom"), QStringLiteral("btPatternEditor"),
                  QStringLiteral("btPatternRandom"), QStringLiteral("lbPattern"), QStringLiteral("cbPattern"),
                  QStringLiteral("ckSmooth"), QStringLiteral("ckPair"), QStringLiteral("ckInvert"),
                  QStringLiteral("ckSpinLockPan"), QStringLiteral("ckSpinLockTilt"), QStringLiteral("edSpinLockPan"),
                  QStringLiteral("edSpinLockTilt"), QStringLiteral("lbSpinPoints"), QStringLiteral("edSpinPoints"),
                  QStringLiteral("lbSpinIncrease"), QStringLiteral("edSpinIncrease"), QStringLiteral("lbSpinLens"),
                  QStringLiteral("edSpinLens"), QStringLiteral("ckSpinLockLens"), QStringLiteral("lbAlternate"),
                  QStringLiteral("edAlternate"), QStringLiteral("lbSpinAroundWhat"),
                  QStringLiteral("cbSpinAroundWhat"), QStringLiteral("lbStyle"), QStringLiteral("lbStayStartPosition"),
                  QStringLiteral("edStayStartPosition"), QStringLiteral("lbStayStartPositionMs"),
                  QStringLiteral("lbDimmerEffect"), QStringLiteral("cbDimmerEffect"), QStringLiteral("lbColorEffect"),
                  QStringLiteral("cbColorEffect"), QStringLiteral("ckStepByStep"), QStringLiteral("lbSequence"),
                  QStringLiteral("cbSequence"), QStringLiteral("pnlColor")};
    for (int i = 0; i < STYLE_COUNT; ++i)
      n << QStringLiteral("btSpinAroundStyle%1").arg(i);
    return n;
  }();
  return names;
}

// Draws with the SpinStyleX and SpinStyleY functions of the parameter class, so a new style gets a
// matching button picture without a drawing of its own.
QIcon TfrmWizardConfigParameterPanTilt::SpinStyleGlyph(int style) {
  // The figure the style traces over one turn, in a 28-pixel square.
  constexpr int side = 28;
  QPixmap pixmap(side, side);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1.6));
  QPainterPath path;
  constexpr int samples = 720;
  const auto at = [&](int k) {
    const double a = k * 2.0 * std::numbers::pi / samples;
    // SpinStyleX and SpinStyleY give ten-thousandths of the radius, so 10000 becomes 1.0.
    const double x = TWizardParameterPanTilt::SpinStyleX(style, a) / 10000.0;
    const double y = TWizardParameterPanTilt::SpinStyleY(style, a) / 10000.0;
    // The centre is 14 and the radius 11 pixels, so x = 1.0 lands on 25 and y = 1.0 on 3, as pixel
    // rows count downwards. The 3 pixels left at the edge hold the pen's width and the start dot
    // of radius 2.2.
    return QPointF(side / 2.0 + x * (side / 2.0 - 3), side / 2.0 - y * (side / 2.0 - 3));
  };
  path.moveTo(at(0));
  // The last step is the full turn, which brings a closed figure back to its start.
  for (int k = 1; k <= samples; ++k)
    path.lineTo(at(k));
  p.drawPath(path);
  p.setBrush(Qt::red);
  p.setPen(Qt::NoPen);
  p.drawEllipse(at(0), 2.2, 2.2);  // where the figure starts
  return QIcon(pixmap);
}

// The order matters: controls first, then captions, then connections, then the position lists.
// RefreshText therefore meets an empty cbPattern and cbSpinAroundWhat on its first run, and
// RefreshParam1List runs with the signals already connected but blocks them itself.
TfrmWizardConfigParameterPanTilt::TfrmWizardConfigParameterPanTilt(QWidget *owner) : TfrmWizardConfigParameter(owner) {
  setObjectName(QStringLiteral("frmWizardConfigParameterPanTilt"));
  resize(S(900), S(700));
  setMinimumSize(S(900), S(700));
  lbConfig->setVisible(false);
  edSpeed->setRange(40, 60000);
  edSpeed->setSingleStep(40);
  edSpeed->setValue(400);
  edBPM->setRange(30, 200);
  edBPM->setValue(120);
  canSetWizard = false;

  lbEffect = labelAt(this, "lbEffect", QString(), 220, 8, 56);
  cbEffect = place(new TsComboBox(this), "cbEffect", 280, 6, 280, 22);

  // Effect 0: the pattern and its editors; effect 1: the named-position lists; effect 4: the
  // matrix. They share one place, as they never show together.
  lbPattern = labelAt(this, "lbPattern", QString(), 220, 82, 70);
  cbPattern = place(new TsComboBox(this), "cbPattern", 294, 80, 200, 22);
  btPatternEditor = place(commandButton(QString(), this), "btPatternEditor", 220, 108, 160, 24);
  btPatternRandom =
      place(commandButton(QString(), this), "btPatternRandom", 384, 108, 160, 24);
  lstParam1->setGeometry(S(220), S(80), S(150), S(160));
  btAdd->setGeometry(S(374), S(80), S(60), S(24));
  btRemove->setGeometry(S(374), S(108), S(60), S(24));
  btParamUp->setGeometry(S(374), S(136), S(60), S(24));
  btParamDown->setGeometry(S(374), S(164), S(60), S(24));
  lstParam2->setGeometry(S(438), S(80), S(122), S(160));
  // setParent hides a widget and makes its geometry relative to the new parent, so it comes before
  // setGeometry, and showEffectControls has to show both again.
  for (QWidget *w : std::initializer_list<QWidget *>{btMatrix, edSpeedMatrix})
    w->setParent(this);
  ckMatrixUseGlobal->setVisible(false);
  pnlMatrixPresets->setVisible(false);
  pnlMatrix->setGeometry(S(220), S(80), S(120), S(120));
  FSuperFastLEDPreview = TfrmWizardConfigParameterChannel::CreateMatrixPreview(pnlMatrix);
  btMatrix->setGeometry(S(350), S(80), S(160), S(24));
  btMatrix->setEnabled(true);
  // Takes the very place of edSpeed, so the two must not show together; showEffectControls sees to
  // that. The matrix speed may be negative, which the tempo field does not allow.
  edSpeedMatrix->setGeometry(edSpeed->geometry());
  edSpeedMatrix->setRange(-400, 400);
  edSpeedMatrix->setSingleStep(50);
  edSpeedMatrix->setValue(100);
  lbPosMatrix1 = labelAt(this, "lbPosMatrix1", QString(), 350, 110, 200);
  cbPosMatrix1 = place(new TsComboBox(this), "cbPosMatrix1", 350, 130, 200, 22);
  lbPosMatrix2 = labelAt(this, "lbPosMatrix2", QString(), 350, 158, 200);
  cbPosMatrix2 = place(new TsComboBox(this), "cbPosMatrix2", 350, 178, 200, 22);

  lbZoom = labelAt(this, "lbZoom", QString(), 220, 252, 70);
  edZoom = spinBox(this, "edZoom", 294, 250, 0, 350, 10, 100);
  ckSmooth = tick(this, "ckSmooth", QString(), 220, 280, 170);
  ckPair = tick(this, "ckPair", QString(), 394, 280, 160);
  ckStop = tick(this, "ckStop", QString(), 220, 304, 170);
  lbAlternate = labelAt(this, "lbAlternate", QString(), 220, 330, 70);
  edAlternate = spinBox(this, "edAlternate", 294, 328, 0, 200, 1, 0);
  ckStepByStep = tick(this, "ckStepByStep", QString(), 220, 356, 340);
  lbSpinAroundWhat = labelAt(this, "lbSpinAroundWhat", QString(), 220, 384, 100);
  cbSpinAroundWhat = place(new TsComboBox(this), "cbSpinAroundWhat", 324, 382, 236, 22);
  lbStayStartPosition = labelAt(this, "lbStayStartPosition", QString(), 220, 410, 340);
  edStayStartPosition = spinBox(this, "edStayStartPosition", 220, 432, 0, 10000, 40, 0);
  lbStayStartPositionMs = labelAt(this, "lbStayStartPositionMs", QStringLiteral("ms"), 304, 434, 30);
  ckGroupAsFixture = tick(this, "ckGroupAsFixture", QString(), 220, 462, 340);
  ckMaxSpeedOnAudio = tick(this, "ckMaxSpeedOnAudio", QString(), 220, 486, 340);
  lbSequence->setGeometry(S(220), S(514), S(80), S(20));
  cbSequence->setGeometry(S(300), S(512), S(200), S(24));
  btOk->setGeometry(S(800), S(660), S(80), S(26));

  // The spin around a base position, in the right column.
  ckInvert = tick(this, "ckInvert", QString(), 580, 80, 300);
  ckSpinLockPan = tick(this, "ckSpinLockPan", QString(), 580, 106, 110);
  edSpinLockPan = spinBox(this, "edSpinLockPan", 694, 104, -15000, 15000, 1000, 0);
  ckSpinLockTilt = tick(this, "ckSpinLockTilt", QString(), 580, 132, 110);
  edSpinLockTilt = spinBox(this, "edSpinLockTilt", 694, 130, -15000, 15000, 1000, 0);
  lbSpinPoints = labelAt(this, "lbSpinPoints", QString(), 580, 160, 110);
  edSpinPoints = spinBox(this, "edSpinPoints", 694, 158, 5, 100, 5, 5);
  lbSpinIncrease = labelAt(this, "lbSpinIncrease", QString(), 580, 188, 110);
  edSpinIncrease = spinBox(this, "edSpinIncrease", 694, 186, -270, 270, 10, 0);
  lbSpinLens = labelAt(this, "lbSpinLens", QString(), 580, 216, 110);
  edSpinLens = spinBox(this, "edSpinLens", 694, 214, -5000, 5000, 50, 0);
  ckSpinLockLens = tick(this, "ckSpinLockLens", QString(), 580, 242, 300);
  lbStyle = labelAt(this, "lbStyle", QString(), 580, 268, 100);
  // Seven buttons to a row, 42 units apart: button 9 is in column 2 of row 1, at x = 580 + 84 =
  // 664 and y = 290 + 42 = 332.
  for (int i = 0; i < STYLE_COUNT; ++i) {
    auto *b = place(new QToolButton(this), "", 580 + (i % 7) * 42, 290 + (i / 7) * 42, 38, 38);
    b->setObjectName(QStringLiteral("btSpinAroundStyle%1").arg(i));
    b->setCheckable(true);
    b->setIcon(SpinStyleGlyph(i));
    b->setIconSize(QSize(S(28), S(28)));
    // A checkable button flips itself on a click, so a click on the chosen style unchecks it;
    // selectStyle in the handler checks it again.
    connect(b, &QToolButton::clicked, this, [this, i] { btSpinAroundStyle0Click(i); });
    btSpinAroundStyle[static_cast<size_t>(i)] = b;
  }
  lbDimmerEffect = labelAt(this, "lbDimmerEffect", QString(), 580, 380, 300);
  cbDimmerEffect = place(new TsComboBox(this), "cbDimmerEffect", 580, 400, 300, 22);
  lbColorEffect = labelAt(this, "lbColorEffect", QString(), 580, 428, 300);
  cbColorEffect = place(new TsComboBox(this), "cbColorEffect", 580, 448, 300, 22);
  pnlColor = place(new QWidget(this), "pnlColor", 520, 476, 372, 60);
  frameWizardColor = new TfrmChooseWizardColor(pnlColor);
  frameWizardColor->setObjectName(QStringLiteral("frameWizardColor"));
  frameWizardColor->move(0, 0);
  frameWizardColor->SetOnChangeColor([this](TfrmChooseWizardColor *) { frameWizardColorChange(); });

  tmrMatrix = TfrmWizardConfigParameterChannel::CreateMatrixTimer(this, [this] { tmrMatrixTimer(); });

  RefreshText();

  for (QSpinBox *e : {edZoom, edSpinPoints, edSpinIncrease, edSpinLens, edStayStartPosition, edSpeedMatrix})
    connect(e, &QSpinBox::valueChanged, this, [this] { edZoomChange(); });
  for (QCheckBox *c : {ckSmooth, ckPair, ckSpinLockPan, ckSpinLockTilt, ckStop, ckSpinLockLens, ckStepByStep,
                       ckMaxSpeedOnAudio, ckInvert})
    connect(c, &QCheckBox::clicked, this, [this] { edSpinLockPanChange(); });
  for (QSpinBox *e : {edSpinLockPan, edSpinLockTilt, edAlternate})
    connect(e, &QSpinBox::valueChanged, this, [this] { edSpinLockPanChange(); });
  for (QComboBox *c : {cbEffect, cbSpinAroundWhat, cbSequence, cbPosMatrix1, cbPosMatrix2})
    connect(c, &QComboBox::currentIndexChanged, this, [this] { cbEffectChange(); });
  for (QComboBox *c : {cbDimmerEffect, cbColorEffect})
    connect(c, &QComboBox::currentIndexChanged, this, [this] { cbDimmerEffectChange(); });
  connect(cbPattern, &QComboBox::currentIndexChanged, this, [this] { cbPatternChange(); });
  connect(ckGroupAsFixture, &QCheckBox::clicked, this, [this] { ckGroupAsFixtureClick(); });
  connect(btPatternEditor, &QPushButton::clicked, this, [this] { btPatternEditorClick(); });
  connect(btPatternRandom, &QPushButton::clicked, this, [this] { btPatternRandomClick(); });
  RefreshParam1List();
  selectStyle(0);
  canSetWizard = true;
  UpdateFields();
}

TfrmWizardConfigParameterPanTilt::~TfrmWizardConfigParameterPanTilt() = default;

void TfrmWizardConfigParameterPanTilt::RefreshText() {
  TfrmWizardConfigParameter::RefreshText();
  lbEffect->setText(TextOr(lWizardConfigParamEffect, "Effect"));
  // The row number is stored as the effect id, so the order of these texts is fixed by the values
  // of the PANTILT_EFFECT constants.
  setItemTexts(cbEffect, {TextOr(lWizardPanTiltEf1, "Move between patterns"),
                          TextOr(lWizardPanTiltEf2, "Move/goto between positions in list"),
                          TextOr(lWizardPanTiltEf3, "Spin around"), TextOr(lWizardPanTiltEf4, "Random position"),
                          TextOr(lWizardPanTiltEf5, "Two position - Matrix")});
  lbPattern->setText(TextOr(lWizardConfigParamPattern, "Pattern"));
  btPatternEditor->setText(TextOr(lWizardConfigParamPatternEditor, "Pattern editor"));
  btPatternRandom->setText(TextOr(lWizardPanTiltRandomPosition, "Random position"));
  btMatrix->setText(TextOr(lWizardConfigParamChannelMatrix, "Edit matrix effect"));
  lbPosMatrix1->setText(TextOr(lWizardPanTiltlbPosMatrix1, "Position (pixel off)"));
  lbPosMatrix2->setText(TextOr(lWizardPanTiltlbPosMatrix2, "Position (pixel on)"));
  lbZoom->setText(TextOr(lWizardConfigParamZoom, "Zoom"));
  ckSmooth->setText(TextOr(lWizardConfigParamSmooth, "Smooth movement"));
  ckPair->setText(TextOr(lWizardConfigParamPair, "Use pairs"));
  ckStop->setText(TextOr(lWizardConfigParamStop, "Stop"));
  lbAlternate->setText(TextOr(lWizardConfigParamAlternate, "Alternate"));
  ckStepByStep->setText(TextOr(lWizardPanTilStepByStep, "Execute fixture by fixture/group by group"));
  lbSpinAroundWhat->setText(TextOr(lWizardConfigParamSpinArroundWhat, "Base position"));
  lbStayStartPosition->setText(stayCaption());
  ckGroupAsFixture->setText(TextOr(lWizardConfigParamColorckGroupAsFixture, "Use groups as fixtures"));
  ckMaxSpeedOnAudio->setText(TextOr(lWizardSpeedMaxOnAudioOn, "Max. speed on audio on"));
  ckInvert->setText(TextOr(lWizardConfigParamInvert, "Invert"));
  ckSpinLockPan->setText(TextOr(lWizardConfigParamSpinLockPan, "Lock pan"));
  ckSpinLockTilt->setText(TextOr(lWizardConfigParamSpinLockTilt, "Lock tilt"));
  lbSpinPoints->setText(TextOr(lWizardConfigParamSpinPoints, "Spin points"));
  lbSpinIncrease->setText(TextOr(lWizardConfigParamSpinIncrease, "Increase degrees"));
  lbSpinLens->setText(TextOr(lWizardPanTiltLens, "Lens"));
  ckSpinLockLens->setText(TextOr(lWizardPanTiltFixedLens, "Fixed lens"));
  lbStyle->setText(TextOr(lWizardPanTiltStyle, "Style"));
  for (int i = 0; i < STYLE_COUNT; ++i)
    btSpinAroundStyle[static_cast<size_t>(i)]->setToolTip(
        FillPlaceholders(TextOr(lWizardPanTiltStyleNumber, "Style %1"), QString::number(i)));
  lbDimmerEffect->setText(TextOr(lWizardPTDimmerEffect, "Dimmer effect"));
  setItemTexts(cbDimmerEffect, {TextOr(lWizardPTDimmerEffectOff, "No effect"),
                                TextOr(lWizardPTDimmerEffectTiltInc, "Dimmer off when tilt increases"),
                                TextOr(lWizardPTDimmerEffectTiltDec, "Dimmer off when tilt decreases"),
                                TextOr(lWizardPTDimmerEffectPanInc, "Dimmer off when pan increases"),
                                TextOr(lWizardPTDimmerEffectPanDec, "Dimmer off when pan decreases")});
  lbColorEffect->setText(TextOr(lWizardPTColorEffect, "Color effect"));
  setItemTexts(cbColorEffect, {TextOr(lWizardPTColorEffectOff, "No effect"),
                               TextOr(lWizardPTColorEffectTiltInc, "Color when tilt increases"),
                               TextOr(lWizardPTColorEffectTiltDec, "Color when tilt decreases"),
                               TextOr(lWizardPTColorEffectPanInc, "Color when pan increases"),
                               TextOr(lWizardPTColorEffectPanDec, "Color when pan decreases")});
  // The first base position and the last pattern stand for none and for the parameter's own.
  if (cbSpinAroundWhat->count() > 0) {
    // Renames the one fixed row in place, so the chosen row stays chosen; the other rows are names
    // of positions, not captions, and do not follow the language.
    const QSignalBlocker block(cbSpinAroundWhat);
    cbSpinAroundWhat->setItemText(0, TextOr(lWizardPanTiltNoPosition, "* No position"));
  }
  if (cbPattern->count() > 0) {
    const QSignalBlocker block(cbPattern);
    cbPattern->setItemText(cbPattern->count() - 1, TextOr(lCustom, "Custom"));
  }
  for (QWidget *w : std::initializer_list<QWidget *>{ckStepByStep, lbStayStartPosition, ckGroupAsFixture, btPatternEditor,
                                                     btPatternRandom, btMatrix, ckSpinLockPan, ckSpinLockTilt})
    fitCaption(w);
}

// One field serves two purposes: for the spin it adjusts the effect to the movement, otherwise it
// is a wait at the start. showEffectControls renews the caption when it shows the field for an
// effect.
QString TfrmWizardConfigParameterPanTilt::stayCaption() const {
  return cbEffect->currentIndex() == PANTILT_EFFECT_SPIN
             ? TextOr(lWizardPanTiltEffectTimeAdjust, "Effect and movement syncronize adjust")
             : TextOr(lWizardPanTiltWaitAtStart, "Wait time (delay) at the initial/starting position");
}

// Row 0 shows a translated caption, so the fixed NO_POSITION_NAME is stored in its place. Storing
// the caption would lose the meaning once the language changes.
QString TfrmWizardConfigParameterPanTilt::basePositionName() const {
  return cbSpinAroundWhat->currentIndex() == 0 ? NO_POSITION_NAME : cbSpinAroundWhat->currentText();
}

TWizardParameterPanTilt *TfrmWizardConfigParameterPanTilt::panTilt() const {
  return dynamic_cast<TWizardParameterPanTilt *>(WizardParameter);
}

QString TfrmWizardConfigParameterPanTilt::GetNewImage(TWizardParameterItem &item) {
  return WizardAutoImage(wpitPanTilt, item);
}

// Gives the names in the order of the controller's list, or an empty list when there is no
// controller or no list.
QStringList TfrmWizardConfigParameterPanTilt::positionNames() const {
  QStringList names;
  const TWizardFixturePositionsList *list = WizardController ? WizardController->WizardFixturePositionsList() : nullptr;
  if (list)
    for (int i = 0; i < list->Count(); ++i)
      names << list->Get(i)->Name;
  return names;
}

// Refills the source list and four combo boxes, and finds the previous choice again by its text,
// because rows move when positions are added or removed.
void TfrmWizardConfigParameterPanTilt::RefreshParam1List() {
  const QStringList names = positionNames();
  // The former state is restored at the end and not simply set on, as SetParamsToUi calls this in
  // the middle of loading, with writes still held off.
  const bool before = canSetWizard;
  canSetWizard = false;
  lstParam1->clear();
  lstParam1->addItems(names);
  for (QComboBox *c : {cbSpinAroundWhat, cbPosMatrix1, cbPosMatrix2, cbPattern}) {
    const QSignalBlocker block(c);
    const QString was = c->currentText();
    c->clear();
    if (c == cbSpinAroundWhat) {
      c->addItem(TextOr(lWizardPanTiltNoPosition, "* No position"));
      c->addItems(names);
      // Added after the named positions, so that the rows before it keep their numbers; the
      // contains test avoids a double entry when the position has since joined the list.
      if (!FUnknownBasePosition.isEmpty() && !names.contains(FUnknownBasePosition))
        c->addItem(FUnknownBasePosition);
    } else if (c == cbPattern) {
      for (int i = 0; i < WizardParameterPanTiltPatternPresets.Count(); ++i)
        c->addItem(WizardParameterPanTiltPatternPresets.Names(i));
      // Must stay the last entry, as customPattern tells it by its place.
      c->addItem(TextOr(lCustom, "Custom"));
    } else {
      c->addItems(names);
    }
    const int row = c->findText(was, Qt::MatchExactly);
    // A choice that is gone falls to the first row: no position, the first pattern or the first
    // name, depending on the box.
    c->setCurrentIndex(row >= 0 ? row : 0);
  }
  canSetWizard = before;
}

// Loads in dependent steps: the parameter, then the lists, then the rows chosen in them, then the
// fields. A null item means that the running parameter is shown again rather than a preset.
void TfrmWizardConfigParameterPanTilt::SetParamsToUi(TWizardParameterItem *item) {
  TWizardParameterPanTilt *p = panTilt();
  if (!p) {
    TfrmWizardConfigParameter::SetParamsToUi(item);
    return;
  }
  tmrMatrix->stop();
  canSetWizard = false;
  ckGroupAsFixture->setVisible(p->IsMaster() && !p->RunInsideEF());
  // The pan/tilt text holds no tempo, so re-reading the running parameter from its own text would
  // reset it to 1/1 in ms: the tempo it runs with is kept.
  const bool useBpm = p->UseBpm(), useMasterBpm = p->UseMasterBpm();
  const int32_t bpm = p->TempoBPMx100(), div = p->TempoDiv();
  LoadIntoParameter(item);
  if (!item) {
    p->SetUseBpm(useBpm);
    p->SetUseMasterBpm(useMasterBpm);
    p->SetTempoBPMx100(bpm);
    p->SetTempoDiv(div);
  }
  // A base position the show does not list is kept as an extra entry, so that the next write-back
  // stores it unchanged instead of the first named position.
  const QStringList names = positionNames();
  const QString base = p->BasePositionName();
  // With the positions Drums and Bar listed and the base position Stage, FUnknownBasePosition
  // becomes Stage and the combo box reads no position, Drums, Bar, Stage. An empty name and the
  // fixed name for no position do not count as unknown.
  FUnknownBasePosition = !base.isEmpty() && base != NO_POSITION_NAME && !names.contains(base) ? base : QString();
  // Comes after FUnknownBasePosition is set, as the extra entry is added in there.
  RefreshParam1List();
  canSetWizard = false;
  {
    const QSignalBlocker block(cbPattern);
    if (p->PatternName().isEmpty())
      cbPattern->setCurrentIndex(cbPattern->count() - 1);
    else if (const int row = WizardParameterPanTiltPatternPresets.IndexOfName(p->PatternName()); row >= 0)
      cbPattern->setCurrentIndex(row);
  }
  lstParam2->clear();
  lstParam2->addItems(p->PositionList);
  {
    const QSignalBlocker block(cbEffect);
    cbEffect->setCurrentIndex(std::clamp(p->EffectId(), 0, EFFECT_COUNT - 1));
  }
  TempoToUi();
  canSetWizard = false;
  setQuietly(ckSmooth, p->Smooth());
  setQuietly(ckPair, p->UsePair());
  setQuietly(ckInvert, p->Invert());
  setQuietly(edZoom, p->Zoom());
  setQuietly(edAlternate, p->AlternateCount());
  setQuietly(ckSpinLockPan, p->SpinLockPan());
  setQuietly(ckSpinLockTilt, p->SpinLockTilt());
  setQuietly(edSpinLockPan, p->SpinLockPanPos());
  setQuietly(edSpinLockTilt, p->SpinLockTiltPos());
  setQuietly(edSpinPoints, p->SpinPoints());
  setQuietly(edSpinIncrease, p->SpinIncrease());
  setQuietly(edSpinLens, p->SpinLens());
  setQuietly(ckSpinLockLens, p->SpinLockLens());
  setQuietly(ckStop, p->StopLastPos());
  // setQuietly runs no handler, so the dependent states that edSpinLockPanChange keeps during
  // editing are set here for a load: the lens fields need the pan lock, and the alternate count is
  // disabled for step by step.
  edSpinLens->setEnabled(ckSpinLockPan->isChecked());
  ckSpinLockLens->setEnabled(ckSpinLockPan->isChecked());
  edAlternate->setEnabled(!p->StepByStep());
  setQuietly(edSpeed, milliseconds(p->Speed()));
  {
    const QSignalBlocker block(cbSpinAroundWhat);
    // Row 0 is reserved for no position. A name that is not found, such as an empty one, takes row
    // 1, the first named position, or row 0 when the list holds nothing else.
    const int row = base == NO_POSITION_NAME ? 0 : cbSpinAroundWhat->findText(base, Qt::MatchExactly);
    cbSpinAroundWhat->setCurrentIndex(row >= 0 ? row : std::min(1, cbSpinAroundWhat->count() - 1));
  }
  for (auto [combo, name] : {std::pair{cbPosMatrix1, p->PositionMatrix1()}, std::pair{cbPosMatrix2, p->PositionMatrix2()}}) {
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(std::max(0, combo->findText(name, Qt::MatchExactly)));
  }
  // A style out of range falls to 0, so that one button ends up checked.
  selectStyle(p->SpinStyle() >= 0 && p->SpinStyle() < STYLE_COUNT ? p->SpinStyle() : 0);
  setQuietly(edSpeedMatrix, p->MatrixSpeed());
  setQuietly(ckMaxSpeedOnAudio, p->MaxSpeedOnAudio());
  for (auto [combo, v] : {std::pair{cbDimmerEffect, p->DimmerEffect()}, std::pair{cbColorEffect, p->ColorEffect()}}) {
    const QSignalBlocker block(combo);
    // A value out of range means no effect here: with five rows, 5 shows row 0 and not the last
    // row.
    combo->setCurrentIndex(v >= 0 && v < combo->count() ? v : 0);
  }
  frameWizardColor->SetSelectedColor(std::clamp(p->ColorIndex(), 0, TfrmChooseWizardColor::COLOR_COUNT - 1));
  setQuietly(ckStepByStep, p->StepByStep());
  setQuietly(ckGroupAsFixture, p->GroupAsFixture());
  // The stay time's range follows the effect before the stored value is shown.
  UpdateFields();
  // The spin limits this field to 2000 and the pattern effect to 10000. A stored 6000 shown while
  // the limit of 2000 still stood would be cut, and the next write would store the smaller number.
  setQuietly(edStayStartPosition, milliseconds(p->StayStartPostion()));
  // Without a matrix effect (no LED engine behind the parameter) there is nothing to edit.
  btMatrix->setEnabled(p->Matrix() != nullptr);
  if (cbEffect->currentIndex() == PANTILT_EFFECT_MATRIX)
    startMatrixTimer();
  canSetWizard = true;
}

void TfrmWizardConfigParameterPanTilt::SetParamsToWizardParameter() {
  TWizardParameterPanTilt *p = panTilt();
  if (!p) {
    TfrmWizardConfigParameter::SetParamsToWizardParameter();
    return;
  }
  tmrMatrix->stop();
  // The areas, patterns and entries are rebuilt while a running tick reads them.
  TWizardParameter::TPause pause;
  QStringList positions;
  for (int i = 0; i < lstParam2->count(); ++i)
    positions << lstParam2->item(i)->text();
  // Compared before PositionList and the base position are overwritten, as old and new would be
  // equal afterwards. Changes of other fields leave this false and do not notify the controller.
  const bool namedPositionsChanged =
      positions != p->PositionList || basePositionName() != p->BasePositionName();
  p->PositionList = positions;
  p->SetSmooth(ckSmooth->isChecked());
  p->SetUsePair(ckPair->isChecked());
  p->SetEffectId(std::max(0, cbEffect->currentIndex()));
  p->SetZoom(edZoom->value());
  p->SetInvert(ckInvert->isChecked());
  p->SetAlternateCount(edAlternate->value());
  p->SetSpinLockPan(ckSpinLockPan->isChecked());
  p->SetSpinLockTilt(ckSpinLockTilt->isChecked());
  p->SetSpinLockPanPos(edSpinLockPan->value());
  p->SetSpinLockTiltPos(edSpinLockTilt->value());
  p->SetSpinPoints(edSpinPoints->value());
  p->SetSpinIncrease(edSpinIncrease->value());
  p->SetSpinLens(edSpinLens->value());
  p->SetSpinLockLens(ckSpinLockLens->isChecked());
  p->SetStopLastPos(ckStop->isChecked());
  p->SetSpeed(cycles(edSpeed->value()));
  p->SetBasePositionName(basePositionName());
  p->SetSpinStyle(SelectedSpinStyle());
  p->SetStayStartPostion(cycles(edStayStartPosition->value()));
  // A custom pattern is stored as an empty name, the form SetParamsToUi and the pattern buttons
  // use as well; the caption is not stored, since it changes with the language.
  p->SetPatternName(customPattern(cbPattern) ? QString() : cbPattern->currentText());
  p->SetSelectedName(QString());
  TempoToWizardParameter();
  p->SetMaxSpeedOnAudio(ckMaxSpeedOnAudio->isChecked());
  p->SetMatrixSpeed(edSpeedMatrix->value());
  p->SetDimmerEffect(std::max(0, cbDimmerEffect->currentIndex()));
  p->SetColorEffect(std::max(0, cbColorEffect->currentIndex()));
  p->SetColorIndex(frameWizardColor->GetSelectedColor());
  p->SetPositionMatrix1(cbPosMatrix1->currentText());
  p->SetPositionMatrix2(cbPosMatrix2->currentText());
  p->SetGroupAsFixture(ckGroupAsFixture->isChecked());
  p->ReloadParameters();
  showColorPanel();
  p->SetStepByStep(ckStepByStep->isChecked());
  // The pause is still held here, as it lasts until the method returns.
  if (namedPositionsChanged && WizardController)
    WizardController->PositionsChanged();
  if (cbEffect->currentIndex() == PANTILT_EFFECT_MATRIX)
    startMatrixTimer();
}

void TfrmWizardConfigParameterPanTilt::UpdateFields() {
  ShowForEffect(EffectControlNames(), [this] { showEffectControls(); });
}

// Called back by ShowForEffect. A case names what its effect uses, and the small lambdas keep the
// groups that several effects share the same in each.
void TfrmWizardConfigParameterPanTilt::showEffectControls() {
  const TWizardParameterPanTilt *p = panTilt();
  const int effect = cbEffect->currentIndex();
  auto tempo = [&] { showAll({edSpeed, ckTempoMs, ckTempoBPM, ckBPMMaster, edBPM, edBPMDiv, lbSpeed}); };
  // Shows the stay time with the limit of the effect. Lowering the maximum can change the value,
  // and the blocker keeps that from counting as an edit and being written.
  auto stay = [&](int max) {
    showAll({lbStayStartPosition, edStayStartPosition, lbStayStartPositionMs});
    lbStayStartPosition->setText(stayCaption());
    const QSignalBlocker block(edStayStartPosition);
    edStayStartPosition->setMaximum(max);
  };
  auto sequence = [&] { showAll({lbSequence, cbSequence}); };
  switch (effect) {
    case PANTILT_EFFECT_PATTERN:
      tempo();
      showAll({ckStop, lbZoom, edZoom, btPatternEditor, btPatternRandom, lbPattern, cbPattern, ckSmooth, ckPair,
               lbSpinAroundWhat, cbSpinAroundWhat});
      stay(10000);
      sequence();
      break;
    case PANTILT_EFFECT_LIST:
      tempo();
      showAll({lstParam1, lstParam2, btAdd, btRemove, btParamUp, btParamDown, ckStop, ckSmooth, lbAlternate,
               edAlternate, ckStepByStep});
      sequence();
      break;
    case PANTILT_EFFECT_SPIN:
      tempo();
      showAll({lbZoom, edZoom, ckPair, ckInvert, ckSpinLockPan, ckSpinLockTilt, edSpinLockPan, edSpinLockTilt,
               lbSpinPoints, edSpinPoints, lbSpinIncrease, edSpinIncrease, lbAlternate, edAlternate, lbSpinAroundWhat,
               cbSpinAroundWhat, lbStyle, lbDimmerEffect, cbDimmerEffect, lbColorEffect, cbColorEffect});
      for (QToolButton *b : btSpinAroundStyle)
        b->setVisible(true);
      // The lens fields are for parameters that are not masters; without a parameter they are
      // shown too.
      if (!p || !p->IsMaster())
        showAll({lbSpinLens, edSpinLens, ckSpinLockLens});
      stay(2000);
      sequence();
      break;
    case PANTILT_EFFECT_RANDOM:
      tempo();
      showAll({lbZoom, edZoom, ckSmooth, ckPair});
      sequence();
      break;
    case PANTILT_EFFECT_MATRIX:
      showAll({lbSpeed, edSpeedMatrix, lbPosMatrix1, lbPosMatrix2, cbPosMatrix1, cbPosMatrix2, pnlMatrix, btMatrix});
      break;
    default:
      break;
  }
  // isHidden reads the control's own flag. isVisible would be false for all of them until the
  // window is shown, and the constructor already comes through here.
  if (!ckTempoMs->isHidden())
    ApplyTempoDisplay();
  // edSpeed lies at the same place as edSpeedMatrix, so it must be hidden here, while its label
  // serves both speeds.
  if (effect == PANTILT_EFFECT_MATRIX) {
    lbSpeed->setVisible(true);
    edSpeed->setVisible(false);
  }
  showColorPanel();
}

// The colour matters for the spin with a colour effect chosen; row 0 of cbColorEffect is no
// effect. Both combo boxes are read directly, so this can be called after either has changed.
void TfrmWizardConfigParameterPanTilt::showColorPanel() {
  pnlColor->setVisible(cbColorEffect->currentIndex() > 0 && cbEffect->currentIndex() == PANTILT_EFFECT_SPIN);
}

// Acts as a radio group: checking one style unchecks the rest. setChecked does not emit clicked,
// so the click handler does not run and nothing is written from here.
void TfrmWizardConfigParameterPanTilt::selectStyle(int style) {
  for (int i = 0; i < STYLE_COUNT; ++i)
    btSpinAroundStyle[static_cast<size_t>(i)]->setChecked(i == style);
}

int TfrmWizardConfigParameterPanTilt::SelectedSpinStyle() const {
  for (int i = 0; i < STYLE_COUNT; ++i)
    if (btSpinAroundStyle[static_cast<size_t>(i)]->isChecked())
      return i;
  return 0;
}

void TfrmWizardConfigParameterPanTilt::cbEffectChange() {
  SetParamsToWizard();
  UpdateFields();
}

void TfrmWizardConfigParameterPanTilt::ckTempoMsClick() {
  SetParamsToWizard();
  UpdateFields();
}

// Sets which fields can be edited before the write. A disabled field keeps its value and is still
// written, so the lens setting is there again when pan is locked once more.
void TfrmWizardConfigParameterPanTilt::edSpinLockPanChange() {
  edSpinLens->setEnabled(ckSpinLockPan->isChecked());
  ckSpinLockLens->setEnabled(ckSpinLockPan->isChecked());
  edAlternate->setEnabled(!ckStepByStep->isChecked());
  SetParamsToWizard();
}

void TfrmWizardConfigParameterPanTilt::cbDimmerEffectChange() {
  SetParamsToWizard();
  showColorPanel();
}

void TfrmWizardConfigParameterPanTilt::btSpinAroundStyle0Click(int style) {
  selectStyle(style);
  SetParamsToWizard();
}

// Writes the pattern name alone instead of the whole form. It does not pass through
// SetParamsToWizard, so it has to check canSetWizard and take the engine pause itself.
void TfrmWizardConfigParameterPanTilt::cbPatternChange() {
  TWizardParameterPanTilt *p = panTilt();
  if (!p || !canSetWizard)
    return;
  const bool custom = customPattern(cbPattern);
  TWizardParameter::TPause pause;
  p->SetPatternName(custom ? QString() : cbPattern->currentText());
}

// Editing a named shape first makes it the parameter's own pattern. The pause for that ends with
// the block, so the engine is not held while the dialog is open.
void TfrmWizardConfigParameterPanTilt::btPatternEditorClick() {
  TWizardParameterPanTilt *p = panTilt();
  if (!p)
    return;
  if (!customPattern(cbPattern)) {
    // The pattern is edited as it stands: it no longer follows a shape.
    const QSignalBlocker block(cbPattern);
    cbPattern->setCurrentIndex(cbPattern->count() - 1);
    TWizardParameter::TPause pause;
    p->SetPatternName(QString());
  }
  // The dialog gets this local zoom together with the parameter. The zoom goes into edZoom before
  // the write, because the write takes the zoom from the field and would otherwise put the old one
  // back.
  int zoom = p->Zoom();
  {
    TfrmWizardConfigParameterPanTiltPattern dialog(this);
    dialog.SetUp(p, zoom);
  }
  setQuietly(edZoom, zoom);
  SetParamsToWizard();
}

// Moves the choice to the custom entry with signals blocked, so cbPatternChange does not run as
// well, then clears the name before the random pattern is made, as that belongs to no named shape.
void TfrmWizardConfigParameterPanTilt::btPatternRandomClick() {
  TWizardParameterPanTilt *p = panTilt();
  if (!p)
    return;
  {
    const QSignalBlocker block(cbPattern);
    cbPattern->setCurrentIndex(cbPattern->count() - 1);
  }
  TWizardParameter::TPause pause;
  p->SetPatternName(QString());
  p->RandomPatterns();
}

// The inherited handler adds the entry, and the reload then makes the parameter take it up; it
// needs the pause because a running tick reads what is rebuilt.
void TfrmWizardConfigParameterPanTilt::btAddClick() {
  TfrmWizardConfigParameter::btAddClick();
  if (TWizardParameterPanTilt *p = panTilt()) {
    TWizardParameter::TPause pause;
    p->ReloadParameters();
  }
}

// Uses the matrix editor of the channel wizard, so both edit their effects in the same way. Matrix
// may be null, but btMatrix is disabled for such a parameter when it is loaded.
void TfrmWizardConfigParameterPanTilt::btMatrixClick() {
  TfrmWizardConfigParameter::btMatrixClick();
  if (TWizardParameterPanTilt *p = panTilt())
    TfrmWizardConfigParameterChannel::EditMatrixEffect(this, p->Matrix());
}

bool TfrmWizardConfigParameterPanTilt::MatrixPreviewRunning() const { return tmrMatrix->isActive(); }

// Starts nothing for a parameter without a matrix effect, as there would be nothing to draw.
// Starting a timer that already runs just begins its interval anew.
void TfrmWizardConfigParameterPanTilt::startMatrixTimer() {
  const TWizardParameterPanTilt *p = panTilt();
  if (p && p->Matrix())
    tmrMatrix->start();
}

// Passes the parameter's matrix effect to the preview on each tick. The tests cover a parameter
// that is missing or of another type and a preview that was not created.
void TfrmWizardConfigParameterPanTilt::tmrMatrixTimer() {
  TWizardParameterPanTilt *p = panTilt();
  if (!p || !FSuperFastLEDPreview)
    return;
  TfrmWizardConfigParameterChannel::RefreshMatrixPreview(*FSuperFastLEDPreview, p->Matrix(), false);
}
