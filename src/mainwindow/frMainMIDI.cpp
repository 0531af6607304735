// The main window's MIDI side: reconnecting the ports (menu, Ctrl+M, message 1051), the "MIDI
// Shift" panel that follows binding set 1's shift, and the one-shot refresh after the shift
// changed, which redraws every caption that depends on it and closes an open pop-up menu (its
// items were made for the other shift state).
#include "mainwindow/frMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

#include "bindings/MainMIDIPorts.h"
#include "bindings/classAction.h"
#include "mainwindow/MainClocks.h"
#include "bindings/frCues.h"
#include "ui/classButtonContainer.h"
#include "mainwindow/classKorvaneBindingsDesk.h"
#include "bindings/drivers/MIDIStartCommands.h"
#include "engine/ConfigFile.h"
#include "bindings/frPlayback.h"
#include "clocks/classMTCController.h"

void TfrmMain::mnuReconectarMidiClick() {
  openMIDI();
  if (Clocks && Clocks->MTC)
    Clocks->MTC->Reconnect();
  if (ReconnectControllers)
    ReconnectControllers();
}

void TfrmMain::connectMIDIPorts() {
  if (!tmrMIDIShift) {
    tmrMIDIShift = new QTimer(this);
    tmrMIDIShift->setObjectName(QStringLiteral("tmrMIDIShift"));
    tmrMIDIShift->setInterval(50);
    connect(tmrMIDIShift, &QTimer::timeout, this, [this] { tmrMIDIShiftTimer(); });
  }
  if (MIDIPorts)
    MIDIPorts->OnDrained = [this] { RefreshMIDIShiftPanel(); };
}

void TfrmMain::RefreshMIDIShiftPanel() {
  if (!pnlMIDIShift || !wpMIDIActionsList1)
    return;
  const bool shift = wpMIDIActionsList1->ShiftActive();
  const bool shown = !pnlMIDIShift->isHidden();
  if (shown == shift)
    return;
  pnlMIDIShift->setVisible(shift);
  if (tmrMIDIShift)
    tmrMIDIShift->start();
}

void TfrmMain::tmrMIDIShiftTimer() {
  if (tmrMIDIShift)
    tmrMIDIShift->stop();
  ++MIDIShiftRefreshes;
  if (wButtonContainerExtraFunction)
    wButtonContainerExtraFunction->update();
  RefreshStateNames();
  if (frmCues)
    frmCues->RefreshCaptions();
  if (frmPlayback)
    frmPlayback->RefreshStateNames();
  // A menu opened before the shift changed shows the other state's items: close it.
  if (QWidget *popup = QApplication::activePopupWidget())
    popup->close();
}

void TfrmMain::openMIDI() {
  MIDIApplyAPCFixBeforeOpen(xml_config ? xml_config->Settings.midiAPCFixMode : 0x41);
  if (MIDIPorts)
    MIDIPorts->openMIDI();
  MIDISendStartCommandsAfterOpen();
}

void TfrmMain::closeMIDI() {
  if (MIDIPorts)
    MIDIPorts->closeMIDI();
}

void TfrmMain::TriggerMIDIFeedback(int32_t sequence, int32_t baseTime) {
  if (KorvaneFeedbackTimers)
    KorvaneFeedbackTimers->TriggerMIDIFeedback(sequence, baseTime);
}
