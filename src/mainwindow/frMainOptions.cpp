// The main window's option commands: the general options (remote endpoints closed around the
// dialog and reopened with the new settings), the skin with the colour refresh of every window
// that paints with the skin's colours.

#include "mainwindow/frMain.h"

#include "bindings/drivers/classMIDIController.h"
#include "engine/ConfigFile.h"
#include "engine/OutputCycle.h"
#include "interfaces/frDMXSignal.h"
#include "mainwindow/controls/classDeviceSelector.h"
#include "ui/UIBlinker.h"
#include "mainwindow/frKeyCommand.h"
#include "remote/classRC.h"
#include "timelines/frTimeline.h"
#include "ui/UIGlobalColors.h"
#include "ui/touchOptions.h"

#include <QTimer>

void TfrmMain::GeneralOptions() {
  if (!RunConfigDialog)
    return;
  // The dialog shows the settings as the desk runs them now.
  if (xml_config) {
    xml_config->Settings.ShowMenuScenePages = FShowMenuScenePages;
    xml_config->Settings.BlinkSelected = UIBlinker().Active();
  }
  CloudLinkStateAtOptions = RC ? RC->LinkStateText() : QString();
  CloseRemotes();
  const bool changed = RunConfigDialog();
  UpdateListFontSizeForTouch(this);
  if (changed && xml_config) {
    applyDrawnControlsConfig();
    SetShowMenuScenePages(xml_config->Settings.ShowMenuScenePages);
    RefreshStage();
    // The pad column offers the pads or not as the options now say.
    pnlPadLeftResize();
  }
  // The controllers follow the options as they were left, from a dark, empty start.
  if (MIDIControllers && xml_config) {
    MIDIControllers->SetUseAkayAPCMini(xml_config->Settings.UseAkaiAPCMini);
    MIDIControllers->SetUseBehringerCMDLC1(xml_config->Settings.UseBehringerCMDLC1);
    MIDIControllers->DisconnectAll();
    MIDIControllers->SetMode(mcMainWindow);
  }
  if (DeviceSelector)
    DeviceSelector->update();
  ReconnectRemotes();
  // The cloud remote shows the relay's state as the options left it (also with the remotes off).
  refreshCloudRemoteStatus();
  RefreshCaption();
  // The parameter faders are rebuilt by their timer (the options may have changed them).
  wCanProcess = false;
  if (tmrProcess)
    tmrProcess->start();
  // Kept at once, not only at the orderly close.
  if (changed)
    SaveConfigToXML();
}

void TfrmMain::mnuSkinClick() {
  if (!RunSkinDialog || !OutputCycle)
    return;
  // The output goes on while the operator chooses: a skin changes only what the windows paint,
  // which no tick reads.
  const bool timer3dWasRunning = tmr3d && tmr3d->isActive();
  if (tmr3d)
    tmr3d->stop();
  RunSkinDialog();
  UpdateUI();
  if (timer3dWasRunning)
    tmr3d->start();
}

void TfrmMain::UpdateUI() {
  createSceneChoose();
  UpdateColors();
  // The key command window is made again with the new colours when next opened.
  frmKeyCommand.reset();
  handSkinColors();
  update();
}

void TfrmMain::handSkinColors() {
  RefreshPadViewColors();
  if (frmDMXSignal)
    frmDMXSignal->SetColor(UIBackColor, UIThumbColor, UIThumbColor, UITextColor);
  if (frmTimeline)
    frmTimeline->RefreshColors();
  if (frmKeyCommand)
    frmKeyCommand->SetColor(UIBackColor, UITextColor);
}
