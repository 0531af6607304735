// The main window's key-press, key-up and wheel routines, the Backspace window cycle and the
// command event of the tool windows. The application's key filter (frMainKeyboard.cpp) calls
// them.

#include "mainwindow/frMainRouting.h"

#include "interfaces/frDMXSignal.h"
#include "ledfx/panel/frameSuperLED.h"
#include "mainwindow/MainKeyTimer.h"
#include "mainwindow/MainRouting.h"
#include "mainwindow/frMain.h"
#include "model/DMXPublicGui.h"
#include "bindings/frCues.h"
#include "pads/classPads.h"
#include "pads/componentPadView.h"
#include "bindings/frPlayback.h"
#include "scenes/frSceneList.h"
#include "timelines/frTimeline.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QScrollBar>
#include <exception>

Q_LOGGING_CATEGORY(lcRouting, "veltrano.keyboard.routing")

namespace {

bool isBPMField(const TfrmMain &main) {
  const QWidget *focus = QApplication::focusWidget();
  return focus && focus->window() == &main &&
         (focus->objectName() == QLatin1String("edBPM") || focus->objectName() == QLatin1String("edBPMDiv"));
}

void applyPadStep(TPad &pad, TPadStep step) {
  switch (step) {
  case psAddPan:
    pad.AddPan();
    break;
  case psDecPan:
    pad.DecPan();
    break;
  case psAddFinePan:
    pad.AddFinePan();
    break;
  case psDecFinePan:
    pad.DecFinePan();
    break;
  case psAddTilt:
    pad.AddTilt();
    break;
  case psDecTilt:
    pad.DecTilt();
    break;
  case psAddFineTilt:
    pad.AddFineTilt();
    break;
  case psDecFineTilt:
    pad.DecFineTilt();
    break;
  case psNone:
    break;
  }
}

// Typed text: printable characters only (Enter, Escape, Tab and Backspace are keys, not text).
bool isTypedText(const QKeyEvent &event) {
  const QString text = event.text();
  if (text.isEmpty())
    return false;
  for (const QChar c : text)
    if (!c.isPrint())
      return false;
  return true;
}

} // namespace

void FocusNextRoutingWindow(QWidget *main, QWidget *dmxSignal, QWidget *playback, QWidget *timeline,
                            QWidget *cues) {
  const auto active = [](const QWidget *w) { return w && w->isActiveWindow(); };
  const auto visible = [](const QWidget *w) { return w && w->isVisible(); };
  const TRoutingWindowStates activeStates{active(dmxSignal), active(playback), active(timeline), active(cues)};
  const TRoutingWindowStates visibleStates{visible(dmxSignal), visible(playback), visible(timeline), visible(cues)};
  QWidget *target = main;
  switch (NextRoutingWindow(CurrentRoutingWindow(activeStates), visibleStates)) {
  case rwDMXSignal:
    target = dmxSignal;
    break;
  case rwPlayback:
    target = playback;
    break;
  case rwTimeline:
    target = timeline;
    break;
  case rwCues:
    target = cues;
    break;
  case rwMain:
    break;
  }
  if (!target)
    return;
  target->raise();
  target->activateWindow();
}

void TfrmMain::FocusNextWindow() {
  FocusNextRoutingWindow(this, frmDMXSignal.get(), frmPlayback.get(), frmTimeline.get(), frmCues.get());
}

bool TfrmMain::FormKeyPress(const QKeyEvent &event) {
  // The BPM fields take what is typed into them; no other control of the window gets a
  // character: keys act only through the key map.
  if (isBPMField(*this))
    return false;
  return isTypedText(event);
}

void TfrmMain::FormKeyUp(int key, Qt::KeyboardModifiers modifiers) {
  if (isBPMField(*this))
    return;
  if (key == Qt::Key_Delete) {
    const auto *autoBeat = findChild<QAbstractButton *>(QStringLiteral("btAutoBeat"));
    if (!(autoBeat && autoBeat->isChecked())) {
      // The manual beat pulse lasts while Delete is held.
      audioLevelOn = false;
      if (auto *audio = findChild<QWidget *>(QStringLiteral("pnlAudio"))) {
        QPalette p = audio->palette();
        p.setColor(QPalette::Window, Qt::white);
        audio->setPalette(p);
        audio->setAutoFillBackground(true);
      }
    }
  }
  if (!isActiveWindow() || !Pads || !Pads->ActivePad())
    return;
  const QWidget *right = findChild<QWidget *>(QStringLiteral("pnlPadRight"));
  if (!right || !right->isVisible())
    return;
  const TPadStep step = PadKeyUpStep(key, KeyModifierSet(modifiers));
  if (step == psNone)
    return;
  // A failed step leaves the point where it was; the key is not worth an error.
  try {
    TPad *pad = Pads->ActivePad();
    Pads->Guarded([pad, step] { applyPadStep(*pad, step); });
    if (PadView) {
      PadView->setFocus();
      PadView->update();
    }
    PadViewChanged = true;
  } catch (const std::exception &e) {
    qCDebug(lcRouting) << "pad key step failed:" << e.what();
  } catch (...) {
    qCDebug(lcRouting) << "pad key step failed";
  }
}

TWheelTarget TfrmMain::MouseWheelHandler(QPoint globalPos, int32_t delta, Qt::KeyboardModifiers modifiers) {
  // Down the control tree at the pointer, one level at a time: the topmost visible, enabled
  // direct child under it.
  QStringList path;
  QWidget *at = this;
  for (;;) {
    const QPoint local = at->mapFromGlobal(globalPos);
    QWidget *next = nullptr;
    const QObjectList &children = at->children();
    for (auto it = children.rbegin(); it != children.rend() && !next; ++it) {
      auto *child = qobject_cast<QWidget *>(*it);
      if (child && !child->isWindow() && child->isVisible() && child->isEnabled() &&
          child->geometry().contains(local))
        next = child;
    }
    if (!next)
      break;
    path << next->objectName();
    at = next;
  }
  const TWheelTarget target = WheelTargetOfPath(path);
  switch (target) {
  case wtFunctions:
  case wtDescriptions: {
    QWidget *panel = target == wtFunctions ? pnlFunctions : pnlDescriptions;
    QScrollBar *bar = target == wtFunctions ? vFunctions : vDescriptions;
    if (!panel || !bar)
      return wtNone;
    DisableUpdate(panel);
    bar->setValue(WheelScrollPosition(bar->value(), delta));
    EnableUpdate(panel);
    return target;
  }
  case wtPadView: {
    TPad *pad = Pads ? Pads->ActivePad() : nullptr;
    if (!pad)
      return wtNone;
    const TPadStep step = PadWheelStep(delta, KeyModifierSet(modifiers));
    Pads->Guarded([pad, step] { applyPadStep(*pad, step); });
    PadViewChanged = true;
    return target;
  }
  case wtNone:
    break;
  }
  return wtNone;
}

void TfrmMain::OnKeyCommand(QObject *sender) {
  // The fader title buttons of the tool windows: speed buttons, and the playback window's push
  // button in the same role.
  if (auto *button = qobject_cast<QAbstractButton *>(sender))
    Command(button->text());
}

void TfrmMain::createRouting() {
  const auto command = [this](QObject *sender) { OnKeyCommand(sender); };
  if (fSuperLED)
    fSuperLED->OnCommand = command;
  if (frmDMXSignal)
    frmDMXSignal->SetOnCommand(command);
  if (frmPlayback)
    frmPlayback->SetOnCommand(command);
  if (frmSceneList)
    frmSceneList->SetOnCommand(command);
  // The title buttons of this window's own faders.
  for (const char *name : {"btFadeChase", "btFadeFade", "btFadeMasterDimmer", "btFadeMasterStrobe", "btFadeDMXInput"})
    if (auto *button = findChild<QAbstractButton *>(QLatin1String(name)))
      connect(button, &QAbstractButton::clicked, this, [this, button] { OnKeyCommand(button); });
}
