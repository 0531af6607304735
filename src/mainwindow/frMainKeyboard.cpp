// The main window's keyboard (FormKeyDown), its 50 ms key timer around the action queue, the
// joystick that moves the active pad, the F1..F12 keys and buttons, the key command window and
// a few small menu handlers.

#include "mainwindow/frMain.h"

#include "bindings/classAction.h"
#include "engine/OutputPipeline.h"
#include "extrafunctions/classExtraFunction.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "ledfx/panel/frameSuperLED.h"
#include "mainwindow/MainKeyTimer.h"
#include "mainwindow/MainKeyboard.h"
#include "mainwindow/controls/ParameterShiftController.h"
#include "ui/classButtonContainer.h"
#include "mainwindow/frIntro.h"
#include "mainwindow/frKeyCommand.h"
#include "bindings/frCues.h"
#include "interfaces/frDMXSignal.h"
#include "model/DMXPublic.h"
#include "model/classDeviceGroups.h"
#include "pads/classPads.h"
#include "scenes/classState.h"
#include "platform/Joystick.h"
#include "platform/MessageHooks.h"
#include "bindings/frPlayback.h"
#include "scenes/frSceneList.h"
#include "timelines/frTimeline.h"
#include "engine/frSubDimmers.h"
#include "ui/ToolBarFit.h"
#include "ui/UIGlobalColors.h"
#include "ui/language.h"
#include "ui/sSpeedButton.h"
#include "wizards/ui/WizardArea.h"

#include <QAbstractButton>
#include <algorithm>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolTip>

Q_LOGGING_CATEGORY(lcKeyboard, "veltrano.keyboard")

namespace {

QAbstractButton *button(TfrmMain &m, const char *name) {
  return m.findChild<QAbstractButton *>(QLatin1String(name));
}

bool buttonDown(TfrmMain &m, const char *name) {
  const QAbstractButton *b = button(m, name);
  return b && b->isChecked();
}

bool click(TfrmMain &m, const char *name) {
  QAbstractButton *b = button(m, name);
  if (!b)
    return false;
  b->click();
  return true;
}

void trigger(TfrmMain &m, const char *name) {
  if (auto *a = m.findChild<QAction *>(QLatin1String(name)))
    a->trigger();
}

int functionKeyIndex(int key) { return key >= Qt::Key_F1 && key <= Qt::Key_F12 ? key - Qt::Key_F1 : -1; }

// The beat indicator of a key press lasts this many key-timer ticks (three output periods).
constexpr int AUDIO_LEVEL_TICKS = 3;
int gAudioLevelTicks = 0;

} // namespace

// ---------------------------------------------------------------------------------------------
// Routing

TMainKeyboard::TMainKeyboard(TfrmMain &main) : QObject(&main), FMain(main) {
  qApp->installEventFilter(this);
}

TMainKeyboard::~TMainKeyboard() {
  if (qApp)
    qApp->removeEventFilter(this);
}

bool TMainKeyboard::isTextEntry(const QWidget *w) const {
  if (!w)
    return false;
  if (qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
      qobject_cast<const QTextEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w))
    return true;
  const auto *combo = qobject_cast<const QComboBox *>(w);
  return combo && combo->isEditable();
}

bool TMainKeyboard::eventFilter(QObject *watched, QEvent *event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::ApplicationStateChange && QGuiApplication::applicationState() != Qt::ApplicationActive) {
    // Keys released while another program is in front are never seen: nothing stays held.
    FMain.FunctionKeysDown.fill(false);
    FMain.MenuHeldKey = 0;
    return false;
  }
  if (type == QEvent::ToolTip && !ShowHints) {
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || w->window() != &FMain)
      return false;
    // Without hints, a bar button that gave up its caption for room still says its name.
    if (const QString caption = DroppedCaption(w); !caption.isEmpty())
      QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), caption, w);
    return true;
  }
  if (type == QEvent::Wheel)
    return wheel(watched, static_cast<QWheelEvent *>(event));
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
    return false;
  // Once the close has begun, keys go their own way: the key map would reach freed objects.
  if (FMain.Closing())
    return false;
  auto *w = qobject_cast<QWidget *>(watched);
  if (!w)
    return false;
  auto *key = static_cast<QKeyEvent *>(event);
  const int f = functionKeyIndex(key->key());
  if (f >= 0 && !(type == QEvent::KeyRelease && key->isAutoRepeat()))
    FMain.FunctionKeysDown[size_t(f)] = type == QEvent::KeyPress;
  // A scene letter that opened the scene menu: its repeats reach neither the menu nor a window.
  if (FMain.MenuHeldKey != 0 && key->key() == FMain.MenuHeldKey) {
    if (key->isAutoRepeat())
      return true;
    if (type == QEvent::KeyRelease)
      FMain.MenuHeldKey = 0;
  }
  if (type == QEvent::KeyRelease)
    return keyUp(w, key);
  if (w->window() != &FMain)
    return toolWindowKeyDown(w, key);
  if (w != &FMain) {
    // A control of the main window: the key map goes first at the focused control (text entries
    // keep their keys; what they leave reaches the window below).
    if (w != QApplication::focusWidget() || isTextEntry(w))
      return false;
    if (routeKeyDown(key)) {
      key->accept();
      return true;
    }
    // Typed characters stop here: only the BPM fields and text entries take them.
    if (FMain.FormKeyPress(*key)) {
      key->accept();
      return true;
    }
    // Unused here: the control gets it, and the window must not run it again when the control
    // leaves it.
    FPending = {key, key->timestamp(), key->key(), key->modifiers()};
    return false;
  }
  // The window itself: a key no control used, one sent to it, or one a tool window handed on.
  if (FPending.event == key && FPending.timestamp == key->timestamp() && FPending.key == key->key() &&
      FPending.modifiers == key->modifiers()) {
    FPending = {};
    return false;
  }
  FPending = {};
  if (!routeKeyDown(key))
    return false;
  key->accept();
  return true;
}

bool TMainKeyboard::routeKeyDown(const QKeyEvent *key) {
  // A key may open a modal window (Escape: the key command window) whose loop outlives this
  // filter when the program closes meanwhile: nothing of it is read after the key map returns.
  const QPointer<TMainKeyboard> alive(this);
  TfrmMain &main = FMain;
  main.RoutedKey = key->key();
  const bool used = main.FormKeyDown(key->key(), key->modifiers());
  main.RoutedKey = 0;
  return used || !alive;
}

QWidget *TMainKeyboard::firstReceiver(QWidget *window) {
  QWidget *focus = QApplication::focusWidget();
  return focus && focus->window() == window ? focus : window;
}

bool TMainKeyboard::toolWindowKeyDown(QWidget *w, QKeyEvent *key) {
  // The playback and timeline windows hand their keys to the main window's key map (the
  // playback window is offered them first there); once per key, at its first receiver, and
  // never from a text entry.
  QWidget *window = w->window();
  const bool routed = (FMain.frmPlayback && window == FMain.frmPlayback.get()) ||
                      (FMain.frmTimeline && window == FMain.frmTimeline.get());
  if (!routed || w != firstReceiver(window) || isTextEntry(w))
    return false;
  if (!routeKeyDown(key))
    return false;
  key->accept();
  return true;
}

bool TMainKeyboard::keyUp(QWidget *w, QKeyEvent *key) {
  // A held key repeats its release too: only the real release counts.
  if (key->isAutoRepeat())
    return false;
  QWidget *window = w->window();
  // The main window's own keys, those the tool windows send it, and the timeline window's.
  const bool routed = window == &FMain || (FMain.frmTimeline && window == FMain.frmTimeline.get());
  if (!routed)
    return false;
  // Once per release, where it is first seen (the focused control, or the window it was sent
  // to); not again while it travels up from the control that left it. A press may have moved the
  // focus meanwhile (arrows between buttons), so the focus does not decide.
  const bool again = FReleased.event == key && FReleased.timestamp == key->timestamp() &&
                     FReleased.key == key->key() && FReleasedAt && w->isAncestorOf(FReleasedAt);
  FReleased = {key, key->timestamp(), key->key(), key->modifiers()};
  FReleasedAt = w;
  if (again || isTextEntry(w))
    return false;
  FMain.FormKeyUp(key->key(), key->modifiers());
  return false;
}

bool TMainKeyboard::wheel(QObject *watched, QWheelEvent *event) {
  auto *w = qobject_cast<QWidget *>(watched);
  if (!w || w->window() != &FMain || event->angleDelta().y() == 0)
    return false;
  // An unused wheel message travels up to the parents of its first receiver: route it once.
  const QPoint at = event->globalPosition().toPoint();
  if (FLastWheel.widget && (FLastWheel.widget == w || w->isAncestorOf(FLastWheel.widget)) &&
      FLastWheel.timestamp == event->timestamp() && FLastWheel.at == at &&
      FLastWheel.delta == event->angleDelta())
    return false;
  FLastWheel = {w, event->timestamp(), at, event->angleDelta()};
  switch (FMain.MouseWheelHandler(at, event->angleDelta().y(), event->modifiers())) {
  case wtPadView:
    event->accept();
    return true;
  case wtFunctions:
  case wtDescriptions:
    // The list has moved; the message goes on only to the focused control, not to the fader
    // that happens to be under the pointer.
    if (w == QApplication::focusWidget())
      return false;
    event->accept();
    return true;
  case wtNone:
    break;
  }
  return false;
}

void TfrmMain::createKeyboard() {
  FKeyboard = std::make_unique<TMainKeyboard>(*this);
  if (!ProgramInFront)
    ProgramInFront = [] {
      return QGuiApplication::applicationState() == Qt::ApplicationActive || QApplication::activeWindow() != nullptr;
    };
  // The fader buttons open the key command window with their caption: wired once, with the tool
  // windows' title buttons, by createRouting below.
  const auto onItem = [this](const char *name, void (TfrmMain::*handler)()) {
    if (auto *a = findChild<QAction *>(QLatin1String(name)))
      connect(a, &QAction::triggered, this, handler);
  };
  onItem("mnuAbout", &TfrmMain::mnuAboutClick);
  onItem("mnuShowHints", &TfrmMain::mnuShowHintsClick);
  if (auto *hints = findChild<QAction *>(QStringLiteral("mnuShowHints"))) {
    hints->setCheckable(true);
    hints->setChecked(true);
  }
  JoystickStart();
  RefreshExtraFunctionButtons();
  createRouting();
}

void TfrmMain::freeKeyboard() {
  JoystickStop();
  frmKeyCommand.reset();
  FKeyboard.reset();
}

// ---------------------------------------------------------------------------------------------
// The key map

bool TfrmMain::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  const Qt::KeyboardModifiers set = KeyModifierSet(modifiers);
  const bool plain = set == Qt::NoModifier;
  const bool onlyShift = set == Qt::ShiftModifier;
  const bool onlyCtrl = set == Qt::ControlModifier;
  const bool onlyAlt = set == Qt::AltModifier;
  key = KeyWithoutShift(key);

  // The BPM fields take their keys.
  if (const QWidget *focus = QApplication::focusWidget())
    if (focus->window() == this &&
        (focus->objectName() == QLatin1String("edBPM") || focus->objectName() == QLatin1String("edBPMDiv")))
      return false;
  // The playback window, when it is the active one, is offered the key first.
  if (frmPlayback && frmPlayback->isVisible() && frmPlayback->isActiveWindow() &&
      frmPlayback->PlaybackFormKeyDown(key, modifiers))
    return true;

  switch (key) {
  case Qt::Key_Backspace:
    FocusNextWindow();
    return true;
  case Qt::Key_Escape:
    if (auto *level = findChild<QWidget *>(QStringLiteral("pnlAudioLevel")); level && level->isVisible())
      level->hide();
    else
      Command(QString());
    return true;
  case Qt::Key_Space:
    blackOutToggle();
    return true;
  case Qt::Key_Delete:
    if (onlyCtrl) {
      if (auto *audio = button(*this, "pnlAudio"))
        audio->click();
    } else {
      click(*this, "btBeat");
      if (!buttonDown(*this, "btAutoBeat")) {
        audioLevelOn = true;
        gAudioLevelTicks = AUDIO_LEVEL_TICKS;
        KeyTimerBeforeActions();
      }
    }
    return true;
  default:
    break;
  }

  const int fKey = functionKeyIndex(key);
  if (fKey >= 0 && buttonDown(*this, "btMenu")) {
    ActivateExtraFunctionFromKeyboard(fKey);
    return true;
  }

  if (plain) {
    if (key == Qt::Key_O) {
      if (QAbstractButton *freeze = button(*this, "btFreeze")) {
        freeze->setCheckable(true);
        freeze->setChecked(!freeze->isChecked());
        btFreezeClick();
      }
      return true;
    }
    if (key == Qt::Key_I) {
      click(*this, "btRelease");
      return true;
    }
    const int32_t scene = SceneLetterIndex(key);
    if (scene >= 0) {
      ActivateSceneFromKeyboard(scene);
      return true;
    }
  }

  if ((key == Qt::Key_Comma || key == Qt::Key_Period) && !onlyShift) {
    click(*this, key == Qt::Key_Comma ? "btStatePrior" : "btStateNext");
    return true;
  }

  if (key == Qt::Key_E) {
    if (buttonDown(*this, "btPadEdit")) {
      const int pad = Pads ? Pads->GetActivePadIndex() : -1;
      if (pad >= 0 && pad <= 7)
        click(*this, QStringLiteral("btPad%1").arg(pad + 1).toLatin1().constData());
    } else {
      click(*this, "btPadEdit");
    }
    return true;
  }

  if (plain && (key == Qt::Key_PageDown || key == Qt::Key_PageUp)) {
    if (key == Qt::Key_PageDown)
      NextPage();
    else
      PriorPage();
    return true;
  }

  if (onlyShift) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      click(*this, "btPlayPad");
      return true;
    }
    if (key == Qt::Key_Comma || key == Qt::Key_Period) {
      click(*this, key == Qt::Key_Comma ? "btnPriorPad" : "btnNextPad");
      return true;
    }
  }

  oldScenePageNew = wScenePageNew;
  bool used = false;
  const int32_t page = DigitKeyPage(key, modifiers);
  if (page >= 0) {
    wScenePageNew = page;
    used = true;
  }

  if (plain && key == Qt::Key_W) {
    click(*this, "btWizard");
    return true;
  }

  if (onlyAlt && (key == Qt::Key_W || (key >= Qt::Key_0 && key <= Qt::Key_9))) {
    const QAbstractButton *wizard = button(*this, "btWizard");
    if (wizard && wizard->isVisible()) {
      const int32_t n = key == Qt::Key_W ? 99 : key == Qt::Key_0 ? 9 : key - Qt::Key_1;
      if (ActivateWizard && ActivateWizard(n))
        click(*this, "btWizard");
      used = true;
    }
  }

  if (onlyCtrl) {
    switch (key) {
    case Qt::Key_S: {
      // Without a selected scene there is nothing to save.
      const QAction *save = findChild<QAction *>(QStringLiteral("mnuSaveState"));
      if (wSelectedState && (!save || save->isEnabled())) {
        wPopUpMenuStateIndex = wSelectedState->stateIndex;
        mnuSaveStateClick(false);
      }
      used = true;
      break;
    }
    case Qt::Key_R:
      trigger(*this, "mnuRefresh3D");
      used = true;
      break;
    case Qt::Key_M:
      trigger(*this, "mnuReconectarMidi");
      used = true;
      break;
    case Qt::Key_I:
      trigger(*this, "mnuReconectInterfaces");
      used = true;
      break;
    case Qt::Key_W:
      trigger(*this, "mnuResetWindows");
      used = true;
      break;
    case Qt::Key_A:
      trigger(*this, "mnuSave");
      used = true;
      break;
    default:
      break;
    }
  }

  if (wScenePageNew != oldScenePageNew)
    RefreshStage();
  return used;
}

void TfrmMain::ActivateSceneFromKeyboard(int32_t index) {
  if (buttonDown(*this, "btMenu")) {
    wPopUpMenuStateIndex = index;
    if (auto *menu = findChild<QMenu *>(QStringLiteral("popUpState"))) {
      const QPoint at = wButtonContainerScenes ? wButtonContainerScenes->GetScreenCenterPosition(index, 0) : QPoint();
      menu->popup(at);
    }
    // Held, the letter repeats: the repeats are dropped until it is released.
    MenuHeldKey = RoutedKey;
    return;
  }
  ClickStateId(index, false);
}

void TfrmMain::ActivateExtraFunctionFromKeyboard(int32_t index) {
  wPopUpMenuExtraFunctionIndex = index;
  if (auto *menu = findChild<QMenu *>(QStringLiteral("pmExtraFunctions"))) {
    const QPoint at = wButtonContainerExtraFunction
                          ? wButtonContainerExtraFunction->GetScreenCenterPosition(index, 0)
                          : QPoint();
    menu->popup(at);
  }
}

// ---------------------------------------------------------------------------------------------
// The key timer

void TfrmMain::KeyTimerBeforeActions() {
  // Shift switches the parameter faders' fine mode (the keys held as the program last saw them).
  const bool shift = QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
  if (shift != lastShift) {
    lastShift = shift;
    if (parameterShiftController) {
      if (shift)
        parameterShiftController->KeyboardShiftOn();
      else
        parameterShiftController->KeyboardShiftOff();
    }
  }
  // The beat panel.
  if (audioLevelOn && gAudioLevelTicks <= 0)
    audioLevelOn = false;
  const bool beat = audioLevelOn || (OutputPipeline && OutputPipeline->Controls.TonwellBeat.load());
  if (auto *audio = findChild<QWidget *>(QStringLiteral("pnlAudio"))) {
    const QColor wanted = beat ? QColor(Qt::red) : QColor(Qt::white);
    if (audio->palette().color(QPalette::Window) != wanted || !audio->autoFillBackground()) {
      QPalette p = audio->palette();
      p.setColor(QPalette::Window, wanted);
      audio->setPalette(p);
      audio->setAutoFillBackground(true);
    }
  }
  // The MIDI shift indicator.
  if (pnlMIDIShift) {
    const bool on = wpMIDIActionsList1 && wpMIDIActionsList1->ShiftActive();
    if (pnlMIDIShift->isVisibleTo(pnlMIDIShift->parentWidget()) != on)
      pnlMIDIShift->setVisible(on);
  }
}

void TfrmMain::RunActionEntry(const QString &entry, uint8_t value) {
  QString name;
  switch (ClassifyActionEntry(entry, name)) {
  case aekCommand:
    OnExternalCommand(entry, value, 0, 99, 0);
    break;
  case aekTimelineStop:
    OnActionTimelineOff();
    break;
  case aekTimelineStart:
    OnActionTimeline(name);
    break;
  case aekTimelineListStart:
    OnActionTimelineList(name);
    break;
  case aekDrop:
    qCDebug(lcKeyboard).noquote() << "action entry dropped:" << entry.left(40);
    break;
  }
}

void TfrmMain::KeyTimerAfterActions() {
  if (gAudioLevelTicks > 0)
    --gAudioLevelTicks;
  if (fSuperLED && fSuperLED->isVisible())
    fSuperLED->UpdatePreview();
  // The joystick moves the active pad while the pad does not play.
  if (FJoystick && FJoystick->Active()) {
    JoystickX = FJoystick->X();
    JoystickY = FJoystick->Y();
  }
  if (Pads && Pads->ActivePad() && !Pads->GetActivePadEnabled() &&
      (JoystickX != JOYSTICK_CENTRE || JoystickY != JOYSTICK_CENTRE)) {
    Pads->SetActivePadY(JoystickMove(Pads->GetActivePadY(), JoystickY, wpJoystickSensibility));
    Pads->SetActivePadX(JoystickMove(Pads->GetActivePadX(), JoystickX, wpJoystickSensibility));
    PadViewChanged = true;
  }
  TExtraFunctionController *c = wExtraFunctionMainWindowController.get();
  if (!c)
    return;
  // F1..F12, from the keys the program's windows saw; never while another program is in front.
  if (!buttonDown(*this, "btMenu")) {
    const bool inFront = !ProgramInFront || ProgramInFront();
    if (!inFront)
      FunctionKeysDown.fill(false);
    for (int i = 0; i < 12; ++i)
      c->KeyboardIsPressed(0, i, FunctionKeysDown[size_t(i)]);
  }
  // The buttons follow their functions.
  if (!wButtonContainerExtraFunction)
    return;
  const std::vector<TExtraFunction *> running = c->ExecutionListSnapshot();
  bool changed = false;
  for (int i = 0; i < 12; ++i) {
    TButtonContainerDefinition *b = wButtonContainerExtraFunction->GetButtons(i, 0);
    TExtraFunction *f = c->GetExtraFunction(0, i);
    if (!b)
      continue;
    const bool on = f && std::find(running.begin(), running.end(), f) != running.end();
    const QString caption = f ? c->GetName(0, i) : QString();
    if (on != b->FSelected || caption != b->FCaption) {
      b->SetSelected(on);
      b->SetCaption(caption);
      changed = true;
    }
  }
  if (changed) {
    wButtonContainerExtraFunction->DoPaintBuffer();
    wButtonContainerExtraFunction->update();
  }
}

// ---------------------------------------------------------------------------------------------
// F1..F12

void TfrmMain::RefreshExtraFunctionButtons() {
  if (!wButtonContainerExtraFunction)
    return;
  TExtraFunctionController *c = wExtraFunctionMainWindowController.get();
  for (int i = 0; i < 12; ++i) {
    TButtonContainerDefinition *b = wButtonContainerExtraFunction->GetButtons(i, 0);
    if (!b)
      continue;
    b->SetKeyCaption(QStringLiteral("F%1").arg(i + 1));
    TExtraFunction *f = c ? c->GetExtraFunction(0, i) : nullptr;
    b->SetCaption(f ? c->GetName(0, i) : QString());
    b->SetColor(f ? c->GetUIColor(0, i) : 0);
    b->SetImage(f ? c->GetImage(0, i) : QString());
    b->SetImageOff(f ? c->GetImageOff(0, i) : QString());
    b->SetSelected(f && c->InExecutionList(f));
    if (f && f->FFunctionType == tefEditDMXChangeScene) {
      b->SetPageIndex(f->FExtraFunctionEditDMXChangeScene.FPage);
      b->SetSceneIndex(f->FExtraFunctionEditDMXChangeScene.FScene);
    } else {
      b->SetPageIndex(-1);
      b->SetSceneIndex(-1);
    }
    b->SetMainWindowButton(f && f->FFunctionType == tefMainWindowButton
                               ? static_cast<TMainWindowButton>(f->FExtraFunctionMainWindowButton.FMainWindowButtonType + 1)
                               : mWButtonNone);
  }
  wButtonContainerExtraFunction->DoPaintBuffer();
  wButtonContainerExtraFunction->update();
}

void TfrmMain::ExtraFunctionNoteOnNoteOff(int32_t index, bool noteOn) {
  if (wExtraFunctionMainWindowController)
    wExtraFunctionMainWindowController->MidiIsPressed(0, index, noteOn);
}

void TfrmMain::commandExtraFunctionToggle(int32_t index) {
  if (wExtraFunctionMainWindowController)
    wExtraFunctionMainWindowController->Toggle(0, index);
}

void TfrmMain::commandExtraFunctionControlChange(int32_t index, int32_t value) {
  if (!wExtraFunctionMainWindowController)
    return;
  if (value < 127)
    wExtraFunctionMainWindowController->DeActivateWithTest(0, index);
  else
    wExtraFunctionMainWindowController->Activate(0, index);
}

// ---------------------------------------------------------------------------------------------
// Joystick

void TfrmMain::JoystickStart(const QString &device) {
  JoystickX = JoystickY = JOYSTICK_CENTRE;
  if (!FJoystick)
    FJoystick = std::make_unique<TJoystick>();
  // An absent joystick leaves the axes centred; nothing is reported.
  if (!FJoystick->Start(device))
    qCDebug(lcKeyboard).noquote() << "no joystick at" << device;
}

void TfrmMain::JoystickStop() {
  if (FJoystick)
    FJoystick->Stop();
  FJoystick.reset();
  JoystickX = JoystickY = JOYSTICK_CENTRE;
}

// ---------------------------------------------------------------------------------------------
// The key command window

TfrmKeyCommand &TfrmMain::KeyCommandWindow() {
  if (!frmKeyCommand) {
    TKeyCommandList::TContainers windows;
    windows[0] = this;
    windows[1] = frmCues.get();
    windows[2] = frmPlayback.get();
    windows[3] = frmDMXSignal.get();
    windows[4] = fSuperLED;
    windows[5] = WizardArea;
    frmKeyCommand = std::make_unique<TfrmKeyCommand>(this, windows);
    frmKeyCommand->SetColor(UIBackColor, UITextColor);
  }
  return *frmKeyCommand;
}

void TfrmMain::Command(const QString &startText) {
  if (FClosing || FClosed)
    return;
  KeyCommandWindow().Command(startText);
}

// ---------------------------------------------------------------------------------------------
// Small handlers

void TfrmMain::mnuAboutClick() {
  TfrmIntro about(this);
  about.About();
}

void TfrmMain::mnuShowHintsClick() {
  auto *item = findChild<QAction *>(QStringLiteral("mnuShowHints"));
  const bool on = item ? item->isChecked() : !(FKeyboard && FKeyboard->ShowHints);
  if (FKeyboard)
    FKeyboard->ShowHints = on;
}

