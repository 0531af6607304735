// The main window's eight free-form panels: creation with the manager, their output sources,
// their show sections, the "Custom window" menu items and what a new or opened show does to
// them.

#include "mainwindow/frMain.h"

#include "engine/ConfigFile.h"
#include "engine/EnginePause.h"
#include "engine/OutputCycle.h"
#include "engine/ShowFile.h"
#include "extrafunctions/ExtraFunctionOutputSource.h"
#include "freeform/FreeFormShowSection.h"
#include "freeform/classFreeFormManager.h"
#include "freeform/frFreeForm.h"
#include "freeform/frFreeFormSetup.h"
#include "bindings/classAction.h"
#include "mainwindow/frMainTexts.h"
#include "platform/MessageHooks.h"
#include "ui/language.h"

#include "mainwindow/controls/classDeviceSelector.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <algorithm>

// Builds the free-form panels, plugs them into the rest of the program and takes them down again.
// The window owns each panel in freeForms, while the manager, the output pipeline, the show
// sections and the text callbacks work with pointers or references to it, so those links are cut
// before a panel is destroyed. createFreeForms has to run before attachFreeForms, which uses the
// panels without a null check. One index, 0 to FREE_FORM_COUNT - 1, selects a panel everywhere,
// including its output source, show section and visibility flag. Bound MIDI and DMX input enters
// through the FreeFormExternal methods, which pick the panel by that index.
void TfrmMain::createFreeForms() {
  FreeFormManager = std::make_unique<TFreeFormManager>();
  note(QStringLiteral("create FreeFormManager"));
  for (int i = 0; i < FREE_FORM_COUNT; ++i) {
    TFreeFormSettings s;
    s.Context = ExtraFunctionContext();
    s.ActionEvent = FActionBufferEvent.get();
    // Functions are freed or replaced only while no tick computes.
    s.Guard = [this](const std::function<void()> &change) {
      TEnginePause pause(*OutputCycle);
      change();
    };
    s.DimmersUIController = dimmersUIController.get();
    s.MIDIActionsList1 = &wpMIDIActionsList1->ActionMIDIDMXList();
    s.DMXActionsList = &wpDMXActionsList->ActionMIDIDMXList();
    s.Question = [](const QString &text) { return fQuestion(text); };
    s.Error = [](const QString &text) { pErr(text); };
    // Looked up on each call, so a selector created or removed later is respected; without one the
    // panel gets null.
    s.FixtureMap = [this]() -> const TDeviceSelectorModel * {
      return DeviceSelector ? &DeviceSelector->Model() : nullptr;
    };
    s.FixtureColors = FSelectorColors.get();
    s.MarkModified = [this] {
      if (ShowFile)
        ShowFile->Modified = true;
    };
    // Letters and keys a panel does not use reach the main window's own key handling.
    s.ForwardKey = [this](QKeyEvent *event, bool) { QCoreApplication::sendEvent(this, event); };
    // Has to come before the settings are moved into the panel on the next line; anything filled
    // in afterwards would not reach it.
    freeFormMenuSettings(s);
    auto panel = std::make_unique<TfrmFreeForm>(this, std::move(s));
    // The manager gets a plain pointer and ownership stays with freeForms, so freeFreeForms clears
    // this slot before it deletes the panel.
    FreeFormManager->frmFreeForm[static_cast<size_t>(i)] = panel.get();
    panel->SetMyWindowId(i);
    panel->setObjectName(ConfigFreeFormWindowName(i));
    panel->SetOnChangeFreeFormName([this](TfrmFreeForm *) { pRefreshFreeFormMenu(); });
    wireFreeFormMenus(*panel, i);
    // The callback holds a bare panel pointer, which is why freeFreeForms empties this slot before
    // the panel goes.
    TextsLinks.ToolWindowTexts[twFreeForm1 + i] = [p = panel.get()] { p->RefreshText(); };
    freeForms[static_cast<size_t>(i)] = std::move(panel);
    note(QStringLiteral("create freeForm%1").arg(i));
  }
  TextsLinks.RefreshFreeFormMenu = [this] { pRefreshFreeFormMenu(); };
}

// Needs the panels, OutputPipeline and ShowFile to exist, as none of them is checked here.
void TfrmMain::attachFreeForms() {
  // "Custom windows setup...": the show counts as changed, the panels are set up, their menu
  // items and titles follow.
  auto *editor = findChild<QAction *>(QStringLiteral("mnuFreeFormEditor"));
  // The property marks the action as connected. Without it, attaching again after detachFreeForms
  // would add a second connection and one click would open the setup dialog twice.
  if (editor && !editor->property("freeFormSetupBound").toBool()) {
    editor->setProperty("freeFormSetupBound", true);
    connect(editor, &QAction::triggered, this, [this] {
      // The connection outlasts freeFreeForms, so a click can come when the manager is already
      // gone.
      if (!FreeFormManager)
        return;
      if (ShowFile)
        ShowFile->Modified = true;
      TfrmFreeFormSetup dialog(this);
      dialog.Setup(*FreeFormManager);
      pRefreshFreeFormMenu();
    });
  }
  for (int i = 0; i < FREE_FORM_COUNT; ++i) {
    TfrmFreeForm &panel = *freeForms[static_cast<size_t>(i)];
    OutputPipeline->SetSource(static_cast<TOutputSourceKind>(osFreeForm1 + i), &panel.Source());
    FFreeFormSections[static_cast<size_t>(i)] = std::make_unique<TFreeFormShowSection>(panel, i);
    ShowFile->SetSectionOwner(FFreeFormSections[static_cast<size_t>(i)]->Name(),
                              FFreeFormSections[static_cast<size_t>(i)].get());
  }
}

// Undoes the per-panel links of attachFreeForms but leaves the panels and the menu connection
// alone. Missing objects are skipped, so it can run twice or without a preceding attach.
void TfrmMain::detachFreeForms() {
  for (int i = 0; i < FREE_FORM_COUNT; ++i) {
    if (OutputPipeline)
      OutputPipeline->SetSource(static_cast<TOutputSourceKind>(osFreeForm1 + i), nullptr);
    // The show keeps the sections as read once their owners are gone.
    if (ShowFile && FFreeFormSections[static_cast<size_t>(i)])
      ShowFile->SetSectionOwner(FFreeFormSections[static_cast<size_t>(i)]->Name(), nullptr);
    // The section goes last: its name is needed to unregister it, and the show must not keep a
    // pointer to a deleted owner.
    FFreeFormSections[static_cast<size_t>(i)].reset();
  }
}

// Detaching comes first because the output sources and show sections depend on living panels. The
// manager is released after the loop, once its panel pointers have been cleared.
void TfrmMain::freeFreeForms() {
  detachFreeForms();
  TextsLinks.RefreshFreeFormMenu = nullptr;
  for (int i = 0; i < FREE_FORM_COUNT; ++i) {
    TextsLinks.ToolWindowTexts[twFreeForm1 + i] = nullptr;
    if (!freeForms[static_cast<size_t>(i)])
      continue;
    if (FreeFormManager)
      FreeFormManager->frmFreeForm[static_cast<size_t>(i)] = nullptr;
    freeForms[static_cast<size_t>(i)].reset();
    note(QStringLiteral("free freeForm%1").arg(i));
  }
  if (FreeFormManager) {
    FreeFormManager.reset();
    note(QStringLiteral("free FreeFormManager"));
  }
}

void TfrmMain::freeFormsShowReplaced() {
  if (!ShowFile)
    return;
  for (int i = 0; i < FREE_FORM_COUNT; ++i) {
    TfrmFreeForm *panel = freeForms[static_cast<size_t>(i)].get();
    if (!panel)
      continue;
    panel->MatrixResize(LEDMaxWidth, LEDMaxHeight);
    panel->Controller().ReloadAll();
    // Both conditions must hold: a panel the show stored as visible stays hidden while it is not
    // active. The test follows ReloadAll, so it sees the panel's state after the reload.
    panel->setVisible(panel->FreeFormActive() && ShowFile->Values.WindowFreeFormVisible[static_cast<size_t>(i)]);
  }
  if (FreeFormManager)
    FreeFormManager->TestKiosk();
  pRefreshFreeFormMenu();
}

// Records which panels are on screen, the counterpart of the restore in freeFormsShowReplaced.
// Where a panel does not exist, the value already in the structure is kept.
void TfrmMain::TakeFreeFormShowValues(TShowRootValues &values) const {
  for (int i = 0; i < FREE_FORM_COUNT; ++i)
    if (const TfrmFreeForm *panel = freeForms[static_cast<size_t>(i)].get())
      values.WindowFreeFormVisible[static_cast<size_t>(i)] = panel->isVisible();
}

void TfrmMain::pRefreshFreeFormMenu() {
  for (int i = 0; i < FREE_FORM_COUNT; ++i) {
    TfrmFreeForm *panel = freeForms[static_cast<size_t>(i)].get();
    // Menu items count from 1 and panels from 0, so panel 0 belongs to "mnuFreeForm1".
    auto *item = findChild<QAction *>(QStringLiteral("mnuFreeForm%1").arg(i + 1));
    if (!panel || !item)
      continue;
    // A name that is empty or only spaces gives way to the numbered default: panel 2 shows
    // lmnuFreeForm followed by " 3". Trimming serves the test only, so any other name appears with
    // its spaces intact.
    const QString caption = panel->FreeFormName().trimmed().isEmpty()
                                ? lmnuFreeForm + QLatin1Char(' ') + QString::number(i + 1)
                                : panel->FreeFormName();
    item->setText(caption);
    item->setVisible(panel->FreeFormActive());
  }
  // The panels' titles: their item's caption with the blackout, freeze and offline state.
  UpdateWindowsCaptions();
}

void TfrmMain::mnuFreeFormClick(int index) {
  if (index < 0 || index >= FREE_FORM_COUNT)
    return;
  if (TfrmFreeForm *panel = freeForms[static_cast<size_t>(index)].get())
    panel->setVisible(!panel->isVisible());
}

// A binding names its panel; MIDI reaches it only from the input its MIDI id names. Input for a
// tag no control carries does nothing.
namespace {
// Gives null both for an index out of range and for a panel already freed, so callers need just
// one check.
TfrmFreeForm *boundPanel(const std::array<std::unique_ptr<TfrmFreeForm>, 8> &panels, int32_t panel) {
  if (panel < 0 || panel >= FREE_FORM_COUNT)
    return nullptr;
  return panels[static_cast<size_t>(panel)].get();
}
}  // namespace

// Pressed and released states both pass through here; a device that differs from the panel's
// MIDIId is ignored.
void TfrmMain::FreeFormExternalMidiIsPressed(int32_t device, int32_t panel, int32_t tag, bool pressed) {
  if (TfrmFreeForm *p = boundPanel(freeForms, panel); p && p->MIDIId() == device)
    p->ExternalMidiIsPressed(tag, pressed);
}

void TfrmMain::FreeFormExternalMIDI(int32_t device, int32_t panel, int32_t tag, int32_t value) {
  // Clamping comes before the narrowing cast: 300 becomes 255 and -5 becomes 0, where the cast
  // alone would wrap 300 to 44.
  if (TfrmFreeForm *p = boundPanel(freeForms, panel); p && p->MIDIId() == device)
    p->ExternalMIDI(tag, static_cast<uint8_t>(std::clamp(value, 0, 255)));
}

// Unlike the MIDI methods, this one has no device to compare, so the panel index alone decides
// where the level goes.
void TfrmMain::FreeFormExternalDMX(int32_t panel, int32_t tag, int32_t level) {
  if (TfrmFreeForm *p = boundPanel(freeForms, panel))
    p->ExternalDMX(tag, static_cast<uint8_t>(std::clamp(level, 0, 255)));
}
