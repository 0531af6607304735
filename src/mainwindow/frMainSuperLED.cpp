// The main window's LED panel below its other panels, with the splitter between them and the
// menu item that shows it, and the LED matrix's settings that reach the effects, the GIF library
// and the LED frames.
#include "mainwindow/frMain.h"

#include "bindings/classActionPopupMenu.h"
#include "engine/EnginePause.h"
#include "engine/OutputCycle.h"
#include "engine/ShowFile.h"
#include "ledfx/engine/LedScriptLibrary.h"
#include "ledfx/engine/SuperFastColorChanger.h"
#include "ledfx/engine/SuperFastEffectController.h"
#include "ledfx/engine/SuperFastLEDArea.h"
#include "ledfx/engine/SuperLEDPanelModel.h"
#include "ledfx/engine/classGIFlibrary.h"
#include "ledfx/engine/classLedFrame.h"
#include "ledfx/panel/frameSuperLED.h"
#include "model/classDevices.h"
#include "platform/MessageHooks.h"

#include <QAction>
#include <QSplitter>
#include <algorithm>

void TfrmMain::createSuperLEDArea() {
  // The window's panels above, the LED panel below, the splitter between them.
  QWidget *panels = takeCentralWidget();
  auto *splitterLED = new QSplitter(Qt::Vertical, this);
  splitterLED->setObjectName(QStringLiteral("splitterLED"));
  splitterLED->setChildrenCollapsible(false);
  if (panels)
    splitterLED->addWidget(panels);
  TfrmSuperLED::TSettings settings;
  settings.Model = SuperLEDPanelModel.get();
  settings.ColorChanger = SuperFastColorChanger.get();
  settings.DimmersUIController = dimmersUIController.get();
  settings.LedScripts = LedScriptLibrary.get();
  if (wpMIDIActionsList1 && wpMIDIActionsList2 && wpDMXActionsList)
    settings.ActionPopupMenu = NewActionPopupMenu();
  fSuperLED = new TfrmSuperLED(splitterLED, std::move(settings));
  // Script messages reach the panel through the window-message table.
  LEDPanel = fSuperLED;
  fSuperLED->setMinimumHeight(20);
  SuperLEDArea = fSuperLED->PreviewArea();
  // The fader title buttons open the keyboard command entry (createRouting); until then a press
  // is only noted.
  fSuperLED->OnCommand = [](QObject *button) {
    qCInfo(lcMain) << "LED panel command" << (button ? button->objectName() : QString());
  };
  // A renamed preset keeps the scenes that name it.
  fSuperLED->OnReplacePIXMIXPresetsNameEvent = [this](const QString &oldName, const QString &newName) {
    OnReplacePIXMIXPResetName(oldName, newName);
  };
  // The panel's own setting: at start the main window, and so the panel, is not shown yet.
  TextsLinks.LedPanelVisible = [this] { return fSuperLED && FShowSuperLEDPanel; };
  TextsLinks.ToolWindowTexts[twLedPanel] = [this] {
    if (fSuperLED)
      fSuperLED->pRefreshText();
  };
  splitterLED->addWidget(fSuperLED);
  splitterLED->setStretchFactor(0, 1);
  splitterLED->setStretchFactor(1, 0);
  setCentralWidget(splitterLED);
  SetSuperLEDHeight(height() / 5);
  if (auto *item = findChild<QAction *>(QStringLiteral("mnuSuperLEDVisible"))) {
    item->setCheckable(true);
    item->setChecked(FShowSuperLEDPanel);
    connect(item, &QAction::triggered, this, [this](bool checked) { SetShowSuperLEDPanel(checked); });
  }
}

void TfrmMain::SetSuperLEDHeight(int32_t value) {
  auto *splitterLED = fSuperLED ? qobject_cast<QSplitter *>(fSuperLED->parentWidget()) : nullptr;
  if (!splitterLED || value <= 0)
    return;
  const int total = std::max(splitterLED->height(), height());
  splitterLED->setSizes({std::max(total - value, 1), value});
}

void TfrmMain::SetShowSuperLEDPanel(bool value) {
  FShowSuperLEDPanel = value;
  if (fSuperLED)
    fSuperLED->setVisible(value);
  if (auto *item = findChild<QAction *>(QStringLiteral("mnuSuperLEDVisible")))
    item->setChecked(value);
  // The LED generator's pseudo-fixture is on the fixture map exactly while the panel shows.
  if (TextsLinks.Selector) {
    TextsLinks.Selector->SetShowDevice0(fSuperLED && value);
    TextsLinks.Selector->Repaint();
  }
}

void TfrmMain::SetLEDMergeFrames(bool value) {
  if (SuperFastEffectController)
    SuperFastEffectController->SetMergeFrames(value);
  if (ShowFile)
    ShowFile->Values.LEDMergeFrames = value;
}

void TfrmMain::ResizeGIFLibrary(bool report) {
  TGIFlib *lib = GetGIFLibInstance();
  if (report && lib->Width() == LEDMaxWidth && lib->Height() == LEDMaxHeight)
    return;
  const QString errors = lib->SetImageAreaSize(LEDMaxHeight, LEDMaxWidth);
  if (report && !errors.isEmpty())
    pErr(errors);
}

void TfrmMain::SyncronizeLedFrames() {
  if (!LedFramesGlobal || !Devices)
    return;
  FLedHandOver->RunPausedHoldingRenders([this] { LedFramesGlobal->SyncronizeWithDevices(*Devices); });
}
