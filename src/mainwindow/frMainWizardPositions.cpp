// The main window's fixture reset and the two wizard position tools of the edit column: "WPT",
// the saved pan/tilt positions of the selected scene, and "WPTE", the highlight of the fixtures
// while positions are adjusted.

#include "mainwindow/frMain.h"

#include "model/ChannelProcessing.h"
#include "engine/EnginePause.h"
#include "engine/OutputCycle.h"
#include "engine/OutputPipeline.h"
#include "mainwindow/MainFixReset.h"
#include "mainwindow/frMainTexts.h"
#include "model/PublishedOutput.h"
#include "model/classDevices.h"
#include "platform/MessageHooks.h"
#include "scenes/classState.h"
#include "ui/DMXUtils.h"
#include "ui/language.h"
#include "wizards/classWizardController.h"
#include "engine/classWizardPosition.h"
#include "wizards/ui/frWizardConfigPanTiltPositionHighlightOptions.h"
#include "wizards/ui/frWizardConfigPanTiltPositionLoadSave.h"

#include <QAbstractButton>

// Hands the fixture reset what it needs from the window. A repeated call keeps the existing
// object, which has the window as its parent.
void TfrmMain::createFixReset() {
  if (FixReset)
    return;
  TMainFixReset::TOptions options;
  options.Button = findChild<QAbstractButton *>(QStringLiteral("btFixReset"));
  // A pointer into the pipeline, read once: the pipeline should exist before this call, or null is
  // passed for good, and it has to outlive FixReset.
  options.Controls = OutputPipeline ? &OutputPipeline->Controls : nullptr;
  // A function rather than a pointer, so each use reads the device list the window holds at that
  // moment.
  options.Devices = [this]() -> const TDevices * { return Devices.get(); };
  options.RunPaused = [this](const std::function<void()> &change) {
    TEnginePause pause(*OutputCycle);
    change();
  };
  FixReset = new TMainFixReset(this, std::move(options));
}

void TfrmMain::createWizardPositionWindows() {
  frmWizardConfigPanTiltPositionHighlightOptions = std::make_unique<TfrmWizardConfigPanTiltPositionHighlightOptions>(this);
  // The click unchecks the button, whose toggled signal runs btWizardPanTiltEClick(false). The
  // check for a pressed button keeps an already released one from being switched on again.
  frmWizardConfigPanTiltPositionHighlightOptions->OnClosed = [this] {
    // Closing the window releases its button, and with it the highlight.
    if (auto *b = findChild<QAbstractButton *>(QStringLiteral("btWizardPanTiltE")); b && b->isChecked())
      b->click();
  };
  TextsLinks.ToolWindowTexts[twHighlightOptions] = [this] {
    if (frmWizardConfigPanTiltPositionHighlightOptions)
      frmWizardConfigPanTiltPositionHighlightOptions->RefreshText();
  };
  if (auto *wpt = findChild<QAbstractButton *>(QStringLiteral("btWizardPanTilt")))
    connect(wpt, &QAbstractButton::clicked, this, [this] { btWizardPanTiltClick(); });
  if (auto *wpte = findChild<QAbstractButton *>(QStringLiteral("btWizardPanTiltE"))) {
    // Connected to toggled, not clicked, so a change of state made by code runs the handler too.
    // That signal needs the button to be checkable.
    wpte->setCheckable(true);
    connect(wpte, &QAbstractButton::toggled, this, [this](bool down) { btWizardPanTiltEClick(down); });
  }
}

// Needs a selected scene and reports an error without one. The positions window then runs inside
// this call, and a change made there reloads the wizards first and the extra functions after them.
void TfrmMain::btWizardPanTiltClick() {
  if (TextsLinks.CancelDeviceSequenceEditing)
    TextsLinks.CancelDeviceSequenceEditing();
  if (!wSelectedState) {
    pErr(lChooseScene);
    return;
  }
  if (!OutputPipeline || !WizardFixturePositionsList || !Devices)
    return;
  std::atomic<bool> &copyWPT = OutputPipeline->Controls.wpCopyPreProcessedDMXValuesToMasterOutputWPT;
  // On for as long as the positions window runs and the reloads take. A return added between here
  // and the reset further down would leave it on.
  copyWPT = true;
  const QString description = GetStateDescriptionForExtraFunction(wSelectedState);
  bool changed = false;
  {
    TfrmWizardConfigPanTiltPositionLoadSave window(this);
    changed = window.ShowPositions(*WizardFixturePositionsList, WizardController.get(), *Devices, PublishedOutput(),
                                   POEditDMXManual, description);
  }
  if (changed) {
    if (WizardController)
      WizardController->ReloadParameters();
    ReloadAllExtraFunctions();
  }
  copyWPT = false;
  // The "* All center" position may have changed: the automatic default levels follow it.
  AutoDefaultChannelValues();
}

// The highlight flag follows the button even when the options window does not exist.
void TfrmMain::btWizardPanTiltEClick(bool down) {
  if (OutputPipeline)
    OutputPipeline->Controls.highlightPanTilt = down;
  if (!frmWizardConfigPanTiltPositionHighlightOptions)
    return;
  if (down) {
    // Read again at each opening, so the window starts from the current configuration.
    frmWizardConfigPanTiltPositionHighlightOptions->ReloadConfig();
    frmWizardConfigPanTiltPositionHighlightOptions->show();
    frmWizardConfigPanTiltPositionHighlightOptions->raise();
  } else {
    frmWizardConfigPanTiltPositionHighlightOptions->hide();
  }
}

// Brings the position tools to rest after the show was replaced: the fixture reset menu is rebuilt
// and a pressed highlight button is released by a click, which also clears the highlight flag
// through its handler.
void TfrmMain::wizardPositionsShowReplaced() {
  if (FixReset)
    FixReset->RefreshFixResetMenu();
  if (auto *b = findChild<QAbstractButton *>(QStringLiteral("btWizardPanTiltE")); b && b->isChecked())
    b->click();
  if (frmWizardConfigPanTiltPositionHighlightOptions) {
    frmWizardConfigPanTiltPositionHighlightOptions->ReloadConfig();
    frmWizardConfigPanTiltPositionHighlightOptions->hide();
  }
}
