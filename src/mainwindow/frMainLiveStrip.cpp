// The live control strip of the main window: the master dimmer, master strobe and DMX-input
// faders, the scene chase and crossfade with their times, blackout and freeze with their warning
// panels over the stage area, and the tempo (BPM edits, tap, automatic beat, the audio flag).
// Every control writes an atomic of the output pipeline or the edit-DMX source, or raises a
// request that the next tick takes; the tick's own counters are never written from here.

#include "mainwindow/frMain.h"

#include "clocks/BPMTap.h"
#include "engine/BPM.h"
#include "engine/EditDMXSource.h"
#include "engine/OutputPipeline.h"
#include "engine/ShowDefinition.h"
#include "engine/ShowFile.h"
#include "engine/classSubDimmers.h"
#include "interfaces/InterfacesInfo.h"
#include "mainwindow/MainCommands.h"
#include "ui/language.h"
#include "ui/TextOr.h"
#include "ui/DMXMainWindowButtons.h"
#include "ui/UIBlinker.h"
#include "model/DMXPublic.h"
#include "ui/sTrackBar.h"
#include "ui/sSpinEdit.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QSpinBox>
#include <QToolBar>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

namespace {

// A warning panel over the stage area: a click on it ends what it warns of.
class TWarningPanel final : public QLabel {
public:
  TWarningPanel(QWidget *parent, const QString &caption, const QString &style, std::function<void()> onClick)
      : QLabel(caption, parent), FOnClick(std::move(onClick)) {
    setAlignment(Qt::AlignCenter);
    setStyleSheet(style);
    QFont f = font();
    f.setPointSize(48);
    f.setBold(true);
    setFont(f);
    hide();
  }

protected:
  void mousePressEvent(QMouseEvent *event) override {
    event->accept();
    if (FOnClick)
      FOnClick();
  }

private:
  std::function<void()> FOnClick;
};

// Keeps the warning panels over the whole stage area while it is resized.
class TCoverFollower final : public QObject {
public:
  TCoverFollower(QWidget *area, std::initializer_list<QWidget *> covers) : QObject(area), FCovers(covers) {
    area->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Resize)
      for (QWidget *w : FCovers)
        w->setGeometry(static_cast<QWidget *>(watched)->rect());
    return QObject::eventFilter(watched, event);
  }

private:
  std::vector<QWidget *> FCovers;
};

// Runs a handler when its widget is clicked (the audio panel).
class TClickFilter final : public QObject {
public:
  TClickFilter(QWidget *target, std::function<void()> onClick) : QObject(target), FOnClick(std::move(onClick)) {
    target->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::MouseButtonRelease && FOnClick) {
      FOnClick();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

private:
  std::function<void()> FOnClick;
};

// The box layout below root that holds widget w directly; null when none does.
QBoxLayout *layoutHolding(QLayout *root, QWidget *w) {
  if (!root)
    return nullptr;
  for (int i = 0; i < root->count(); ++i) {
    QLayoutItem *item = root->itemAt(i);
    if (item->widget() == w)
      return qobject_cast<QBoxLayout *>(root);
    if (QBoxLayout *inner = layoutHolding(item->layout(), w))
      return inner;
  }
  return nullptr;
}

// One group of the strip: a fader above its label, in a panel of its own.
QWidget *faderGroup(QWidget *parent, const char *name, TsTrackBar *fader, QLabel *&label, const char *labelName) {
  auto *group = new QWidget(parent);
  group->setObjectName(QLatin1String(name));
  auto *box = new QVBoxLayout(group);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(2);
  fader->setParent(group);
  // The label below the fader takes no height from the window: the fader gives way.
  fader->setMinimumHeight(60);
  fader->setMaximumHeight(120);
  box->addWidget(fader, 1, Qt::AlignHCenter);
  label = new QLabel(group);
  label->setObjectName(QLatin1String(labelName));
  label->setAlignment(Qt::AlignCenter);
  box->addWidget(label);
  return group;
}

TsTrackBar *newFader(QWidget *parent, const char *name, int min, int max, int position, TTrackBarOrientation o) {
  auto *f = new TsTrackBar(parent);
  f->setObjectName(QLatin1String(name));
  f->SetOrientation(o);
  f->SetMin(min);
  f->SetMax(max);
  f->SetPosition(position);
  if (o == trVertical)
    f->setFixedWidth(36);
  return f;
}

// Sets a fader's range and position without its change event (at creation).
void setRange(TsTrackBar *f, int min, int max, int position) {
  f->SetOnChange(nullptr);
  f->SetMin(min);
  f->SetMax(max);
  f->SetPosition(position);
}

// Moves a fader and runs its change handler exactly once, also when it already stood there.
void moveFader(TsTrackBar *f, int position, const std::function<void()> &handler) {
  if (!f)
    return;
  const int p = std::clamp(position, std::min(f->Min(), f->Max()), f->Max());
  if (f->Position() == p)
    handler();
  else
    f->SetPosition(p);
}

QAbstractButton *toggleButton(QWidget *owner, const char *name) {
  auto *b = owner->findChild<QAbstractButton *>(QLatin1String(name));
  if (b)
    b->setCheckable(true);
  return b;
}

bool isDown(const QWidget *owner, const char *name) {
  const auto *b = owner->findChild<QAbstractButton *>(QLatin1String(name));
  return b && b->isChecked();
}

} // namespace

void TfrmMain::createLiveStrip() {
  if (fadeMasterDimmer)
    return; // created once
  QWidget *central = centralWidget();
  if (!central)
    return;
  auto *oldDimmer = findChild<TsTrackBar *>(QStringLiteral("fadeMasterDimmer"));
  QBoxLayout *masters = layoutHolding(central->layout(), oldDimmer);
  fadeMasterDimmer = oldDimmer ? oldDimmer : newFader(central, "fadeMasterDimmer", 0, 100, 0, trVertical);
  fadeMasterStrobe = findChild<TsTrackBar *>(QStringLiteral("fadeMasterStrobe"));
  if (!fadeMasterStrobe)
    fadeMasterStrobe = newFader(central, "fadeMasterStrobe", 0, 12, 12, trVertical);
  fadeChase = findChild<TsTrackBar *>(QStringLiteral("fadeChase"));
  if (!fadeChase)
    fadeChase = newFader(central, "fadeChase", 1, 120, 120, trVertical);
  fadeFade = findChild<TsTrackBar *>(QStringLiteral("fadeFade"));
  if (!fadeFade)
    fadeFade = newFader(central, "fadeFade", 0, 90, 90, trVertical);
  fadeDMXInput = newFader(central, "fadeDMXInput", 0, 100, 100, trVertical);
  setRange(fadeMasterDimmer, 0, 100, 0);
  setRange(fadeMasterStrobe, 0, 12, 12);
  setRange(fadeChase, 1, 120, 120);
  setRange(fadeFade, 0, 90, 90);

  // The masters' panel, the chase and the crossfade panels, in the faders' row.
  pnlMasterDimmer = new QWidget(central);
  pnlMasterDimmer->setObjectName(QStringLiteral("pnlMasterDimmer"));
  auto *mastersBox = new QHBoxLayout(pnlMasterDimmer);
  mastersBox->setContentsMargins(0, 0, 0, 0);
  mastersBox->addWidget(faderGroup(pnlMasterDimmer, "grpMasterDimmer", fadeMasterDimmer, lbFadeMasterDimmer,
                                   "lbFadeMasterDimmer"));
  mastersBox->addWidget(faderGroup(pnlMasterDimmer, "grpMasterStrobe", fadeMasterStrobe, lbFadeMasterStrobe,
                                   "lbFadeMasterStrobe"));
  mastersBox->addWidget(
      faderGroup(pnlMasterDimmer, "grpDMXInput", fadeDMXInput, lbFadeDMXInput, "lbFadeDMXInput"));
  pnlSceneControl = faderGroup(central, "pnlSceneControl", fadeChase, lbFadeChase, "lbFadeChase");
  pnlSceneFade = faderGroup(central, "pnlSceneFade", fadeFade, lbFadeFade, "lbFadeFade");
  pnlSceneControl->hide();
  pnlSceneFade->hide();
  if (masters) {
    masters->insertWidget(0, pnlMasterDimmer);
    masters->insertWidget(1, pnlSceneControl);
    masters->insertWidget(2, pnlSceneFade);
  }

  // The hidden BPM fader that stands for the tempo among the fader roles.
  fadeBPM = newFader(central, "fadeBPM", 30, 200, 30, trHorizontal);
  fadeBPM->hide();

  // The tempo panel opened under the audio panel.
  pnlAudioLevel = new QFrame(central);
  pnlAudioLevel->setObjectName(QStringLiteral("pnlAudioLevel"));
  static_cast<QFrame *>(pnlAudioLevel)->setFrameShape(QFrame::Box);
  pnlAudioLevel->setAutoFillBackground(true);
  auto *tempo = new QHBoxLayout(pnlAudioLevel);
  auto *caption = new QLabel(TextOr(lWizardMasterBPM, "Master BPM"), pnlAudioLevel);
  caption->setObjectName(QStringLiteral("lbMasterBPMCaption"));
  tempo->addWidget(caption);
  edBPM = new TsSpinEdit(pnlAudioLevel);
  edBPM->setObjectName(QStringLiteral("edBPM"));
  edBPM->setRange(30, 200);
  edBPM->setValue(30);
  tempo->addWidget(edBPM);
  edBPMDiv = new TsSpinEdit(pnlAudioLevel);
  edBPMDiv->setObjectName(QStringLiteral("edBPMDiv"));
  edBPMDiv->setRange(0, 32);
  edBPMDiv->setValue(1);
  tempo->addWidget(edBPMDiv);
  pnlAudioLevel->adjustSize();
  pnlAudioLevel->hide();
  if (QWidget *audio = findChild<QWidget *>(QStringLiteral("pnlAudio"))) {
    auto *box = new QHBoxLayout(audio);
    box->setContentsMargins(2, 0, 2, 0);
    lbAudioCaption = new QLabel(QStringLiteral("a"), audio);
    lbAudioCaption->setObjectName(QStringLiteral("lbAudioCaption"));
    box->addWidget(lbAudioCaption);
    audio->setAutoFillBackground(true);
    new TClickFilter(audio, [this] { pnlAudioClick(); });
  }

  // The warning panels over the stage area.
  pnlBlackout = new TWarningPanel(central, QStringLiteral("BLACKOUT"),
                                  QStringLiteral("background-color: black; color: white;"),
                                  [this] { pnlBlackoutClick(); });
  pnlBlackout->setObjectName(QStringLiteral("pnlBlackout"));
  pnlFreeze = new TWarningPanel(central, QStringLiteral("FREEZE"),
                                QStringLiteral("background-color: red; color: white;"),
                                [this] { pnlFreezeClick(); });
  pnlFreeze->setObjectName(QStringLiteral("pnlFreeze"));
  new TCoverFollower(central, {pnlBlackout, pnlFreeze});

  // Change events.
  fadeMasterDimmer->SetOnChange([this](TsTrackBar *) { fadeMasterDimmerChange(); });
  fadeMasterStrobe->SetOnChange([this](TsTrackBar *) { fadeMasterStrobeChange(); });
  fadeDMXInput->SetOnChange([this](TsTrackBar *) { fadeDMXInputChange(); });
  fadeChase->SetOnChange([this](TsTrackBar *) { fadeChaseChange(); });
  fadeFade->SetOnChange([this](TsTrackBar *) { fadeFadeChange(); });
  fadeBPM->SetOnChange([this](TsTrackBar *) { fadeBPMChange(); });
  connect(edBPM, &QSpinBox::valueChanged, this, [this] { edBPMDivChange(); });
  connect(edBPMDiv, &QSpinBox::valueChanged, this, [this] { edBPMDivChange(); });
  if (auto *b = toggleButton(this, "btChase"))
    connect(b, &QAbstractButton::clicked, this, &TfrmMain::btChaseClick);
  if (auto *b = toggleButton(this, "btSceneFade"))
    connect(b, &QAbstractButton::clicked, this, &TfrmMain::btSceneFadeClick);
  if (auto *b = toggleButton(this, "btBlackout"))
    connect(b, &QAbstractButton::clicked, this, &TfrmMain::btBlackoutClick);
  if (auto *b = toggleButton(this, "btFreeze"))
    connect(b, &QAbstractButton::clicked, this, &TfrmMain::btFreezeClick);
  if (auto *b = toggleButton(this, "btAutoBeat"))
    connect(b, &QAbstractButton::clicked, this, &TfrmMain::btAutoBeatClick);

  // The main window's faders own their roles' values.
  if (dimmersUIController) {
    dimmersUIController->AddControl(fadeMasterDimmer, ssMasterDimmer, true);
    dimmersUIController->AddControl(fadeMasterStrobe, ssMasterStrobe, true);
    dimmersUIController->AddControl(fadeDMXInput, ssInput, true);
    dimmersUIController->AddControl(fadeBPM, ssBPM, true);
  }
  fadeMasterDimmerChange();
  fadeMasterStrobeChange();
  fadeDMXInputChange();
  fadeChaseChange();
  fadeFadeChange();
  RefreshMasterDimmerPanel();
}

void TfrmMain::liveStripShowReplaced(bool newShow) {
  if (!fadeMasterDimmer)
    return;
  if (newShow) {
    moveFader(fadeMasterDimmer, 0, [this] { fadeMasterDimmerChange(); });
    moveFader(fadeMasterStrobe, fadeMasterStrobe->Max(), [this] { fadeMasterStrobeChange(); });
    blackOutOff();
    if (auto *b = findChild<QAbstractButton *>(QStringLiteral("btAutoBeat"))) {
      b->setChecked(false);
      btAutoBeatClick();
    }
    LastBPM = 120.0;
    LastBPMDiv = 1;
    UpdateBPM(true, true);
  } else if (LastBPM.load() >= 30.0 && LastBPM.load() <= 200.0) {
    // The tempo the show brought reaches the edits (a tempo never set stays unset).
    UpdateBPM(false, true);
  }
  RefreshMasterDimmerPanel();
}

// ---- Masters

void TfrmMain::fadeMasterDimmerChange() {
  if (!fadeMasterDimmer)
    return;
  if (dimmersUIController)
    dimmersUIController->UpdateControl(fadeMasterDimmer);
  const int32_t level = fadeMasterDimmer->Max() - fadeMasterDimmer->Position();
  if (OutputPipeline)
    OutputPipeline->Controls.masterDimmer = level;
  if (lbFadeMasterDimmer)
    lbFadeMasterDimmer->setText(MasterPercentLabel(level));
  // The LED pixels take the master once, in the output cycle, with every channel type that
  // follows it (the show's flag of the LED-panel type decides). Moving the LED panel's own dimmer
  // too would dim them twice (50 % giving 25 %) and overwrite the LED sub-master the operator set.
  TriggerMIDIFeedback(0, 0);
}

void TfrmMain::fadeMasterStrobeChange() {
  if (!fadeMasterStrobe)
    return;
  if (dimmersUIController)
    dimmersUIController->UpdateControl(fadeMasterStrobe);
  const int32_t strobe = fadeMasterStrobe->Max() - fadeMasterStrobe->Position();
  if (OutputPipeline) {
    OutputPipeline->Controls.masterStrobe = strobe;
    // Interfaces at half speed drop every second cycle: a flash must stay lit longer to be seen.
    OutputPipeline->Controls.masterStrobeOnCountMax = InterfacesInfo && InterfacesInfo->HasHalfSpeedOutput() ? 3 : 1;
  }
  if (lbFadeMasterStrobe)
    lbFadeMasterStrobe->setText(MasterStrobeLabel(strobe));
  TriggerMIDIFeedback(0, 0);
}

void TfrmMain::fadeDMXInputChange() {
  if (!fadeDMXInput)
    return;
  if (dimmersUIController)
    dimmersUIController->UpdateControl(fadeDMXInput);
  const int32_t level = fadeDMXInput->Max() - fadeDMXInput->Position();
  if (OutputPipeline)
    OutputPipeline->Controls.dmxInputLevel = level;
  if (lbFadeDMXInput)
    lbFadeDMXInput->setText(MasterPercentLabel(level));
  TriggerMIDIFeedback(0, 0);
}

void TfrmMain::RefreshMasterDimmerPanel() {
  if (!pnlMasterDimmer)
    return;
  const bool any = wpShowMasterDimmer || wpShowMasterStrobe || wpShowDMXInputFader;
  if (any) {
    const std::pair<const char *, bool> groups[] = {{"grpMasterDimmer", wpShowMasterDimmer},
                                                    {"grpMasterStrobe", wpShowMasterStrobe},
                                                    {"grpDMXInput", wpShowDMXInputFader}};
    for (const auto &[name, shown] : groups)
      if (QWidget *g = pnlMasterDimmer->findChild<QWidget *>(QLatin1String(name)))
        g->setVisible(shown);
    for (const auto &[name, shown] : {std::pair{"btFadeMasterDimmer", wpShowMasterDimmer},
                                      std::pair{"btFadeMasterStrobe", wpShowMasterStrobe},
                                      std::pair{"btFadeDMXInput", wpShowDMXInputFader}})
      if (auto *b = findChild<QWidget *>(QLatin1String(name)))
        b->setVisible(shown);
    pnlMasterDimmer->show();
    return;
  }
  pnlMasterDimmer->hide();
  // A hidden master never dims the output nor lets input through.
  moveFader(fadeMasterDimmer, 0, [this] { fadeMasterDimmerChange(); });
  moveFader(fadeMasterStrobe, fadeMasterStrobe->Max(), [this] { fadeMasterStrobeChange(); });
  moveFader(fadeDMXInput, fadeDMXInput->Max(), [this] { fadeDMXInputChange(); });
}

// The DMX-input level from the window messages and the dispatcher: the fader moves, so its
// label and the bound controls follow.
void TfrmMain::SetDMXInputFaderPosition(int32_t position) {
  if (fadeDMXInput) {
    moveFader(fadeDMXInput, position, [this] { fadeDMXInputChange(); });
    return;
  }
  if (OutputPipeline)
    OutputPipeline->Controls.dmxInputLevel = 100 - std::clamp(position, 0, 100);
}

// ---- Chase and crossfade

void TfrmMain::btChaseClick() {
  const bool on = isDown(this, "btChase");
  if (pnlSceneControl)
    pnlSceneControl->setVisible(on);
  if (EditDMXSource) {
    EditDMXSource->chaseButton = on;
    EditDMXSource->ResetChaseTime = true;
  }
  fadeChaseChange();
}

void TfrmMain::fadeChaseChange() {
  if (!fadeChase)
    return;
  const int32_t position = fadeChase->Position();
  if (EditDMXSource)
    EditDMXSource->chaseFaderPosition = position;
  if (lbFadeChase)
    lbFadeChase->setText(ChaseTimeLabel(position, fadeChase->Max(), CLOCK_TIME.load()));
}

void TfrmMain::btSceneFadeClick() {
  const bool on = isDown(this, "btSceneFade");
  if (pnlSceneFade)
    pnlSceneFade->setVisible(on);
  if (EditDMXSource) {
    EditDMXSource->sceneFadeButton = on;
    EditDMXSource->ResetFadeSteps = true;
  }
  fadeFadeChange();
}

void TfrmMain::fadeFadeChange() {
  if (!fadeFade)
    return;
  if (EditDMXSource)
    EditDMXSource->fadeFaderLevel = fadeFade->Max() - fadeFade->Position();
  if (lbFadeFade)
    lbFadeFade->setText(SceneFadeTimeLabel(fadeFade->Position(), fadeFade->Max(), CLOCK_TIME.load()));
}

// ---- Blackout and freeze

namespace {
void refreshLiveState(TfrmMain &main) {
  main.UpdateWindowsCaptions();
  UIBlinker().RefreshAllUIControls();
}
} // namespace

void TfrmMain::btBlackoutClick() {
  const bool on = isDown(this, "btBlackout");
  MainWindowButtonBlackout = on;
  if (pnlBlackout) {
    pnlBlackout->setVisible(on);
    if (on)
      pnlBlackout->raise();
  }
  if (OutputPipeline) {
    OutputPipeline->Controls.blackout = on;
    OutputPipeline->Controls.blackoutBanner = on;
  }
  refreshLiveState(*this);
  TriggerMIDIFeedback(0, 0);
}

void TfrmMain::blackOutOn() {
  if (auto *b = toggleButton(this, "btBlackout"))
    b->setChecked(true);
  btBlackoutClick();
}

void TfrmMain::blackOutOff() {
  if (auto *b = toggleButton(this, "btBlackout"))
    b->setChecked(false);
  btBlackoutClick();
}

void TfrmMain::blackOutToggle() {
  if (auto *b = toggleButton(this, "btBlackout"))
    b->setChecked(!b->isChecked());
  btBlackoutClick();
}

void TfrmMain::pnlBlackoutClick() { blackOutOff(); }

void TfrmMain::btFreezeClick() {
  SetFreezeButton(isDown(this, "btFreeze"));
  TriggerMIDIFeedback(0, 0);
}

void TfrmMain::SetFreezeButton(bool on) {
  if (auto *b = toggleButton(this, "btFreeze"))
    b->setChecked(on);
  MainWindowButtonFreeze = on;
  if (OutputPipeline)
    OutputPipeline->Controls.freeze = on;
  if (pnlFreeze) {
    pnlFreeze->setVisible(on);
    if (on)
      pnlFreeze->raise();
  }
  refreshLiveState(*this);
}

void TfrmMain::pnlFreezeClick() { SetFreezeButton(false); }

// ---- Tempo and audio

void TfrmMain::edBPMDivChange() { UpdateBPM(true, false); }

void TfrmMain::UpdateBPM(bool recalc, bool setLastBPMToEdits) {
  if (!edBPM || !edBPMDiv)
    return;
  if (double(edBPM->value()) == LastBPM.load() && edBPMDiv->value() == LastBPMDiv.load())
    return;
  if (setLastBPMToEdits) {
    // Each assignment runs the edits' change event, which sets the tempo from both edits as
    // they are at that moment.
    edBPM->setValue(int(std::trunc(LastBPM.load())));
    edBPMDiv->setValue(LastBPMDiv.load());
  }
  if (recalc)
    RecalcBPM(edBPM->value(), edBPMDiv->value());
  if (lbAudioCaption)
    lbAudioCaption->setText(QStringLiteral("a - %1/%2").arg(edBPM->value()).arg(edBPMDiv->value()));
  if (fadeBPM) {
    auto keep = [this](TsTrackBar *) { fadeBPMChange(); };
    fadeBPM->SetOnChange(nullptr);
    fadeBPM->SetPosition(edBPM->value());
    fadeBPM->SetOnChange(keep);
    if (dimmersUIController)
      dimmersUIController->UpdateControl(fadeBPM);
  }
  TriggerMIDIFeedback(0, 0);
}

void TfrmMain::fadeBPMChange() {
  if (fadeBPM && edBPM)
    edBPM->setValue(fadeBPM->Position());
}

void TfrmMain::btBeatClick() {
  const double bpm = BPMEvaluate(TapClock);
  if (bpm > 30.0 && bpm < 170.0 && edBPM)
    edBPM->setValue(int(std::trunc(bpm)));
}

namespace {
void paintAudioPanel(TfrmMain &main, bool lit) {
  main.AudioPanelLit = lit;
  if (QWidget *audio = main.findChild<QWidget *>(QStringLiteral("pnlAudio"))) {
    QPalette p = audio->palette();
    p.setColor(QPalette::Window, lit ? Qt::red : Qt::white);
    audio->setPalette(p);
  }
}
} // namespace

void TfrmMain::btAutoBeatClick() {
  const bool on = isDown(this, "btAutoBeat");
  if (OutputPipeline) {
    OutputPipeline->Controls.resetAudioLevelCounter = true;
    OutputPipeline->Controls.autoBeat = on;
    if (!on)
      OutputPipeline->Controls.audioLevelRequest = 2;
  }
  if (!on)
    paintAudioPanel(*this, false);
}

void TfrmMain::AudioOn() {
  if (OutputPipeline)
    OutputPipeline->Controls.audioLevelRequest = 1;
  paintAudioPanel(*this, true);
}

void TfrmMain::AudioOff() {
  if (OutputPipeline)
    OutputPipeline->Controls.audioLevelRequest = 2;
  paintAudioPanel(*this, false);
}

void TfrmMain::pnlAudioClick() {
  if (!pnlAudioLevel || !edBPM || !edBPMDiv)
    return;
  if (QWidget *audio = findChild<QWidget *>(QStringLiteral("pnlAudio"))) {
    const QPoint at = audio->mapTo(pnlAudioLevel->parentWidget(), QPoint(0, audio->height() + 1));
    pnlAudioLevel->move(at);
  }
  const int bpm = int(std::trunc(LastBPM.load()));
  if (edBPM->value() != bpm) {
    const QSignalBlocker quiet(edBPM);
    edBPM->setValue(bpm);
  }
  if (edBPMDiv->value() != LastBPMDiv.load())
    edBPMDiv->setValue(LastBPMDiv.load());
  pnlAudioLevel->setVisible(!pnlAudioLevel->isVisible());
  if (pnlAudioLevel->isVisible())
    pnlAudioLevel->raise();
}
