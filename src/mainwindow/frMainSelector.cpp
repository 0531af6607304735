// The main window's drawn controls: the fixture map with its scroll bars, menus and background,
// the scene and function-key grids, and the fine mode of the parameter faders.
#include "bindings/classActionPopupMenu.h"
#include "mainwindow/MainClocks.h"
#include "mainwindow/frMain.h"

#include "engine/ConfigFile.h"
#include "engine/EnginePause.h"
#include "engine/ManualLevels.h"
#include "engine/OutputCycle.h"
#include "engine/ParametersUtils.h"
#include "engine/ShowDefinition.h"
#include "setup/frDMXMap.h"
#include "mainwindow/MainPatch.h"
#include "model/classProcessOutput.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "interfaces/frDMXSignal.h"
#include "ledfx/engine/classLedFrame.h"
#include "script/scriptHelper.h"
#include "model/ChannelDefinition.h"
#include "model/classDeviceGroups.h"
#include "model/classMinMax.h"
#include "pads/classPads.h"
#include "scenes/classState.h"
#include "scenes/frSceneList.h"
#include "vis3d/class3dLocation.h"
#include "wizards/classWizardController.h"
#include "engine/classWizardPosition.h"
#include "wizards/ui/frFixtureWizardColorCorrection.h"
#include "engine/ShowFile.h"
#include "model/ChannelProcessing.h"
#include "ui/DMXMainWindowButtons.h"
#include "mainwindow/controls/ParameterShiftController.h"
#include "ui/UIBlinker.h"
#include "ui/classButtonContainer.h"
#include "mainwindow/controls/classDeviceSelector.h"
#include "ui/classWizardConstructorAssignToControls.h"
#include "mainwindow/controls/frDeviceSelectorBackgroundImage.h"
#include "model/DMXPublic.h"
#include "model/PublishedOutput.h"
#include "model/classDevices.h"
#include "platform/MessageHooks.h"
#include "engine/ShowSections.h"
#include "setup/frFixtureUniverseChannel.h"
#include "ui/language1.h"
#include "ui/sSpeedButton.h"

#include <QAction>
#include <QBoxLayout>
#include <QGridLayout>
#include <QLoggingCategory>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <optional>

namespace {
// The letters of the scene keys, scene 0..15.
const char *const kSceneKeys[16] = {"A", "S", "D", "F", "G", "H", "J", "K", "L", "Z", "X", "C", "V", "B", "N", "M"};

// Puts `widget` where the design's placeholder of that name stands, and removes the placeholder.
void replacePlaceholder(QWidget *owner, const char *name, QWidget *widget) {
  // The search covers all descendants of the owner. With no placeholder of that name, or when the
  // name already belongs to the new widget, nothing is moved and the widget keeps the parent it
  // was built with.
  QWidget *placeholder = owner->findChild<QWidget *>(QLatin1String(name));
  if (!placeholder || placeholder == widget)
    return;
  QWidget *parent = placeholder->parentWidget();
  // Reparenting comes before the layout swap, so if the parent has no layout the widget still ends
  // up under the right parent, though without the placeholder's geometry.
  widget->setParent(parent);
  if (parent && parent->layout()) {
    // The placeholder sits in a nested layout: find it and keep its stretch.
    const std::function<bool(QLayout *)> swap = [&](QLayout *layout) {
      // Depth-first walk: an item is either the placeholder itself, a nested layout to descend
      // into, or something to skip. The result stops the outer loops as soon as the swap is done.
      for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == placeholder) {
          // Only box layouts keep a stretch per index. In a grid the cast gives null, and the
          // stretch is neither read nor set again.
          auto *box = qobject_cast<QBoxLayout *>(layout);
          const int stretch = box ? box->stretch(i) : 0;
          // replaceWidget hands back the old layout item, which the caller then owns, hence the
          // delete. It does not delete the placeholder widget. The new widget takes the same
          // index, so i is still right for setStretch.
          delete layout->replaceWidget(placeholder, widget);
          if (box)
            box->setStretch(i, stretch);
          return true;
        }
        if (item->layout() && swap(item->layout()))
          return true;
      }
      return false;
    };
    swap(parent->layout());
  }
  // The placeholder goes last: a widget deleted earlier drops out of its layout, and the position
  // to fill would be lost.
  delete placeholder;
}

// Names `grid` and puts it where `placeholder` (found by that name before) stands in the layout.
void takePlaceOf(QWidget *placeholder, QWidget *grid, const char *name) {
  // The placeholder gives up its name before the grid takes it. For "wButtonContainerScenes" it
  // becomes "wButtonContainerScenesPlaceholder", so the search by name in replacePlaceholder finds
  // the old widget and not the grid.
  if (placeholder) {
    placeholder->setObjectName(QString::fromLatin1(name) + QStringLiteral("Placeholder"));
    grid->setToolTip(placeholder->toolTip());
  }
  // The grid gets its name even without a placeholder, so later lookups by that name still work;
  // it then stays directly under the parent given at its construction.
  grid->setObjectName(QLatin1String(name));
  if (placeholder)
    replacePlaceholder(grid->parentWidget(), (QByteArray(name) + "Placeholder").constData(), grid);
}

// Gives null when the owner has no action of that name, so a caller either tests the result or
// uses onTriggered, which does.
QAction *action(QWidget *owner, const char *name) { return owner->findChild<QAction *>(QLatin1String(name)); }

// A name that is not in the design is skipped silently. The window is the context object, so the
// connection ends with it. Connections add up: calling this twice for one name runs the function
// twice per trigger.
void onTriggered(TfrmMain *main, const char *name, const std::function<void()> &f) {
  if (QAction *a = action(main, name))
    QObject::connect(a, &QAction::triggered, main, f);
}

// The counterpart of onTriggered for buttons, with the same handling of missing names. It listens
// to clicked, which setChecked does not emit, so setting a button from code does not run the
// command.
void onClicked(TfrmMain *main, const char *name, const std::function<void()> &f) {
  if (auto *b = main->findChild<QAbstractButton *>(QLatin1String(name)))
    QObject::connect(b, &QAbstractButton::clicked, main, f);
}
} // namespace

// The controller and the fine button keep each other in step: the button's click switches the
// controller, and the controller's OnChange sets the button's check mark.
void TfrmMain::createParameterShiftController() {
  parameterShiftController = std::make_unique<TParameterShiftController>();
  parameterShiftController->OnChange = [this] { OnChangeParameterShift(); };
  note(QStringLiteral("create parameterShiftController"));
  if (auto *fine = findChild<QAbstractButton *>(QStringLiteral("btParameterFine"))) {
    fine->setCheckable(true);
    // Connected to clicked and not to toggled: OnChangeParameterShift sets the check mark from
    // code, and toggled would send that straight back to the controller.
    connect(fine, &QAbstractButton::clicked, this, &TfrmMain::btParameterFineClick);
  }
}

// The controller is the source of the state and the button only mirrors it. Without a controller
// the button is shown unchecked.
void TfrmMain::OnChangeParameterShift() {
  if (auto *fine = findChild<QAbstractButton *>(QStringLiteral("btParameterFine")))
    fine->setChecked(parameterShiftController && parameterShiftController->GetShift());
}

void TfrmMain::btParameterFineClick() {
  auto *fine = findChild<QAbstractButton *>(QStringLiteral("btParameterFine"));
  if (!parameterShiftController || !fine)
    return;
  // A checkable button has already changed its state when clicked arrives, so isChecked is the
  // state the user asked for.
  if (fine->isChecked())
    parameterShiftController->ManualShiftOn();
  else
    parameterShiftController->ManualShiftOff();
}

void TfrmMain::ToggleShift() {
  if (!parameterShiftController)
    return;
  parameterShiftController->Toggle();
  // The button is refreshed here directly, so it is right whether or not Toggle reported the
  // change through OnChange. A second refresh changes nothing.
  OnChangeParameterShift();
}

// Builds the map and wires it up. The order matters: the selector must exist before its callbacks,
// TextsLinks and the fixture menu are set, because they refer to it.
void TfrmMain::createDeviceSelector() {
  FSelectorColors = std::make_unique<TBlackColorSource>();
  QWidget *placeholder = findChild<QWidget *>(QStringLiteral("DeviceSelector"));
  // The map with its two scroll bars, in the placeholder's place.
  auto *panel = new QWidget(placeholder ? placeholder->parentWidget() : this);
  panel->setObjectName(QStringLiteral("pnlDeviceSelector"));
  auto *grid = new QGridLayout(panel);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  // The selector has two holders: the smart pointer and, as a child widget, the panel. Deleting it
  // through the smart pointer removes it from the panel's children, so the pointer has to let go
  // before the panel is destroyed.
  DeviceSelector = std::make_unique<TDeviceSelector>(panel, Devices.get(), &PublishedOutput(), FSelectorColors.get());
  // Renamed so that the call to replacePlaceholder below can find it under a name that nothing
  // else carries.
  if (placeholder) {
    DeviceSelector->setToolTip(placeholder->toolTip());
    placeholder->setObjectName(QStringLiteral("DeviceSelectorPlaceholder"));
  }
  scV = new QScrollBar(Qt::Vertical, panel);
  scV->setObjectName(QStringLiteral("scV"));
  scH = new QScrollBar(Qt::Horizontal, panel);
  scH->setObjectName(QStringLiteral("scH"));
  grid->addWidget(DeviceSelector.get(), 0, 0);
  grid->addWidget(scV, 0, 1);
  grid->addWidget(scH, 1, 0);
  // The whole panel, not just the map, takes the placeholder's place, so the scroll bars move
  // along with it. Without a placeholder this does nothing and the panel remains a child of the
  // window.
  replacePlaceholder(this, "DeviceSelectorPlaceholder", panel);
  note(QStringLiteral("create DeviceSelector"));

  DeviceSelector->FOnChange = [this] { DeviceListOnStateChange(DeviceSelector.get()); };
  DeviceSelector->FOnMustUpdateScrollBar = [this] { DevicelistUpdateScrollBar(); };
  // The fixture passed by the map is ignored; ChangeUniverseChannelDevice works from the selection
  // and acts only when exactly one fixture is selected.
  DeviceSelector->FOnChangeUniverseChannelDevice = [this](TDevice *) { ChangeUniverseChannelDevice(); };
  // Either menu pointer may be null if the design does not hold a menu of that name.
  DeviceSelector->FSpecialPoupMenu = findChild<QMenu *>(QStringLiteral("pmDevices"));
  DeviceSelector->FBackgroundPoupMenu = findChild<QMenu *>(QStringLiteral("pmDeviceZoom"));
  // These two carry the user's scrolling to the map. The other direction,
  // DevicelistUpdateScrollBar, blocks the bars' signals so that the two do not feed each other.
  connect(scH, &QScrollBar::valueChanged, this, &TfrmMain::scHChange);
  connect(scV, &QScrollBar::valueChanged, this, &TfrmMain::scVChange);
  // A plain pointer that owns nothing; detachDeviceSelector clears it before the selector goes
  // away.
  TextsLinks.Selector = DeviceSelector.get();

  // View commands of the toolbar and the two menus.
  for (const char *name : {"btZoomIn"})
    onClicked(this, name, [this] { DeviceSelector->ZoomIn(); });
  onClicked(this, "btZoomOut", [this] { DeviceSelector->ZoomOut(); });
  // The toolbar button fits the selected fixtures, while the menu items of similar name below call
  // ZoomFit.
  onClicked(this, "btZoomFit", [this] { DeviceSelector->ZoomFitSelected(); });
  for (const char *name : {"mnuDeviceZoomIn", "mnuDeviceZoomIn1"})
    onTriggered(this, name, [this] { DeviceSelector->ZoomIn(); });
  for (const char *name : {"mnuDeviceZoomOut", "mnuDeviceZoomOut1"})
    onTriggered(this, name, [this] { DeviceSelector->ZoomOut(); });
  for (const char *name : {"mnuDeviceZoomFit", "mnuDeviceZoomFit1"})
    onTriggered(this, name, [this] { DeviceSelector->ZoomFit(); });
  // Both items must be checkable before they are used, since their handlers read isChecked to
  // learn the new state.
  for (const char *name : {"mnuLockDevices", "mnuShowFixtureName"})
    if (QAction *a = action(this, name))
      a->setCheckable(true);
  onTriggered(this, "mnuLockDevices", [this] {
    // The action needs no null test here: this runs only when the action has been triggered, so it
    // exists.
    const bool on = action(this, "mnuLockDevices")->isChecked();
    DeviceSelector->SetLock(on);
    // The choice is also kept in the configuration, from which applyDrawnControlsConfig sets the
    // map and the menu item again.
    if (xml_config)
      xml_config->Settings.LockDevices = on;
  });
  onTriggered(this, "mnuShowFixtureName", [this] {
    const bool on = action(this, "mnuShowFixtureName")->isChecked();
    DeviceSelector->SetShowFixtureName(on);
    if (xml_config)
      xml_config->Settings.ShowFixtureName = on;
  });
  onTriggered(this, "mnuChangeImage", [this] { mnuChangeImageClick(); });

  // The fixture menu in its order, the group menu and the rename holders.
  createFixtureMenu();

  // Every 250 ms, so four times a second, the icons are prepared and the map redrawn, provided
  // advanced icons are switched on.
  tmrDeviceRepainsButtons = new QTimer(this);
  tmrDeviceRepainsButtons->setInterval(250);
  connect(tmrDeviceRepainsButtons, &QTimer::timeout, this, &TfrmMain::tmrDeviceRepaintButtonsTimer);
  tmrDeviceRepainsButtons->start();

  // The wizard constructor's assign button; the time-code button lights the buttons that mirror it.
  WizardConstructorButtonRelease = [this] {
    // Unchecking from code does not emit clicked, so releasing the button this way does not run
    // btWizCEFDragClick again.
    if (auto *b = findChild<QAbstractButton *>(QStringLiteral("btWizCEFDrag")))
      b->setChecked(false);
  };
  if (auto *b = findChild<QAbstractButton *>(QStringLiteral("btWizCEFDrag"))) {
    b->setCheckable(true);
    connect(b, &QAbstractButton::clicked, this, &TfrmMain::btWizCEFDragClick);
  }
  if (auto *b = findChild<QAbstractButton *>(QStringLiteral("btTC"))) {
    b->setCheckable(true);
    connect(b, &QAbstractButton::clicked, this, &TfrmMain::btTCClick);
  }
}

// Carries the stored settings to the controls. It can be called before the map or the menu items
// exist; whatever is absent is skipped.
void TfrmMain::applyDrawnControlsConfig() {
  if (!xml_config)
    return;
  const TConfigSettings &s = xml_config->Settings;
  if (DeviceSelector) {
    DeviceSelector->SetLock(s.LockDevices);
    DeviceSelector->SetShowFixtureName(s.ShowFixtureName);
  }
  // setChecked emits no triggered signal, so the handlers that write these settings back to the
  // configuration do not run here.
  if (QAction *a = action(this, "mnuLockDevices"))
    a->setChecked(s.LockDevices);
  if (QAction *a = action(this, "mnuShowFixtureName"))
    a->setChecked(s.ShowFixtureName);
  UIBlinker().SetActive(s.BlinkSelected);
}

void TfrmMain::tmrDeviceRepaintButtonsTimer() {
  if (!wpDeviceButtonsAdvancedIcons || !DeviceSelector)
    return;
  // Icons first, then the repaint: update only schedules a paint, which then draws what
  // PrepareIcons has made ready.
  DeviceSelector->PrepareIcons();
  DeviceSelector->update();
}

// The map's scroll values go to the bars without their change events. Both bars show the view's
// left (top) cell: the map reports the visible cells' centre, which is turned into the first
// visible cell, the unit SetHScrollPos and SetVScrollPos take, so that moving a bar pans the
// map by whole cells and the bar stays where it was put.
void TfrmMain::DevicelistUpdateScrollBar() {
  if (!DeviceSelector || !scH || !scV)
    return;
  const TDeviceSelectorModel &m = DeviceSelector->Model();
  const TSelectorScrollValues &v = m.ScrollValues();
  const int s = m.CellSize();
  // Visible columns and rows, with one extra for the cell cut off at the edge. A map 800 wide with
  // cells of 50 gives 800 / 50 + 1 = 17 columns. The cell size must not be zero.
  const int c = m.Width() / s + 1, r = m.Height() / s + 1;
  // Both blockers last until the function returns, so setRange and setValue below do not reach
  // scHChange and scVChange.
  const QSignalBlocker bh(scH), bv(scV);
  // The first visible cell is -px = position - c div 2.
  const int h = v.HPosition - c / 2, vv = v.VPosition - r / 2;
  // With c = 17, HPosition 10, HMin 0 and HMax 40, h is 10 - 8 = 2 and the range is 0 to 23. If h
  // lies outside the model's limits the range is widened to include it; otherwise setValue would
  // clamp it and the bar would show a place the map is not at.
  scH->setRange(std::min(v.HMin, h), std::max(v.HMax - c, h));
  scH->setPageStep(c);
  scH->setValue(h);
  scH->setVisible(v.HVisible);
  // The same calculation for rows: the widened range has to be set before the value, or the value
  // would be clamped to the old range.
  scV->setRange(std::min(v.VMin, vv), std::max(v.VMax - r, vv));
  scV->setPageStep(r);
  scV->setValue(vv);
  scV->setVisible(v.VVisible);
}

// The bar's value already is the first visible cell, the unit SetHScrollPos takes, so no
// conversion back to the centre is needed.
void TfrmMain::scHChange() {
  if (DeviceSelector && scH)
    DeviceSelector->Model().SetHScrollPos(scH->value());
}

void TfrmMain::scVChange() {
  if (DeviceSelector && scV)
    DeviceSelector->Model().SetVScrollPos(scV->value());
}

void TfrmMain::mnuChangeImageClick() {
  if (!DeviceSelector)
    return;
  TfrmDeviceSelectorBackgroundImage dialog(this);
  // The dialog works on the live selector and calls back on a change, which marks the show as
  // modified.
  dialog.SetUp(DeviceSelector.get(), [this] {
    if (ShowFile)
      ShowFile->Modified = true;
  });
  // When set, this hook runs the dialog in place of exec. The dialog is a local object, so the
  // hook must not keep a reference to it after returning.
  if (RunBackgroundDialog)
    RunBackgroundDialog(dialog);
  else
    dialog.exec();
}

// Takes the map's view and background from the loaded show into the model; TakeSelectorShowValues
// is the reverse way and covers the same fields.
void TfrmMain::ApplySelectorShowValues() {
  if (!DeviceSelector || !ShowFile)
    return;
  const TShowRootValues &v = ShowFile->Values;
  TDeviceSelectorModel &m = DeviceSelector->Model();
  m.UpdateGrid();
  // This test only writes to the log. A stored zoom of 500 is still passed to SetZoom as it is.
  if (v.DeviceSelectorZoom < 25 || v.DeviceSelectorZoom > 400)
    qCWarning(lcControls) << "fixture map zoom" << v.DeviceSelectorZoom << "is outside 25..400; clamped";
  m.SetZoom(v.DeviceSelectorZoom);
  m.SetInitX(v.DeviceSelectorX);
  m.SetInitY(v.DeviceSelectorY);
  // One loop checks both sizes so that each warning names the value concerned. Like the zoom test
  // it only logs, and the values are passed on unchanged.
  for (const auto &[name, value] : {std::pair{"backgroundwidth", v.BackgroundWidth},
                                    std::pair{"backgroundheight", v.BackgroundHeight}})
    if (value < BACKGROUND_MIN_SIZE || value > BACKGROUND_MAX_SIZE)
      qCWarning(lcControls) << name << value << "is outside 200..5000; clamped";
  m.SetBackgroundWidth(v.BackgroundWidth);
  m.SetBackgroundHeight(v.BackgroundHeight);
  m.SetBackgroundResize(v.BackgroundResize);
  // An empty result means the picture was accepted. A failure is logged and the rest of the view
  // is still applied.
  const QString error = m.BackgroundFromString(v.BackgroundImage);
  if (!error.isEmpty())
    qCWarning(lcControls) << "the show's background picture is left out:" << error;
  // A show that stored no view of its own opens fitted to its fixtures when the default view
  // shows none of them on this screen; a stored view is the operator's and stays.
  const bool viewStored = v.DeviceSelectorZoom != 100 || v.DeviceSelectorX != 0 || v.DeviceSelectorY != 0;
  if (!viewStored)
    m.EnsureDevicesVisible();
  DeviceSelector->update();
}

// Fills in the map's part of the values to be stored. Without a selector the caller's values stay
// as they were, so an absent map does not wipe a stored view.
void TfrmMain::TakeSelectorShowValues(TShowRootValues &values) {
  if (!DeviceSelector)
    return;
  const TDeviceSelectorModel &m = DeviceSelector->Model();
  values.BackgroundImage = m.BackgroundToString();
  values.BackgroundWidth = m.BackgroundWidth();
  values.BackgroundHeight = m.BackgroundHeight();
  values.BackgroundResize = m.BackgroundResize();
  values.DeviceSelectorX = m.InitX();
  values.DeviceSelectorY = m.InitY();
  values.DeviceSelectorZoom = m.Zoom();
}

void TfrmMain::createButtonContainers() {
  // The layout's place holders carry the grids' names: look them up before a grid takes the
  // name, or the search finds the new grid itself and the place holder stays in the layout.
  QWidget *scenes = findChild<QWidget *>(QStringLiteral("wButtonContainerScenes"));
  QWidget *extra = findChild<QWidget *>(QStringLiteral("wButtonContainerExtraFunction"));
  wButtonContainerScenes = std::make_unique<TButtonContainer>(this, 16, 1);
  takePlaceOf(scenes, wButtonContainerScenes.get(), "wButtonContainerScenes");
  // The loop bound, the grid width and the length of kSceneKeys are all 16 and have to change
  // together.
  for (int i = 0; i < 16; ++i)
    wButtonContainerScenes->GetButtons(i, 0)->SetKeyCaption(QLatin1String(kSceneKeys[i]));
  note(QStringLiteral("create wButtonContainerScenes"));

  wButtonContainerExtraFunction = std::make_unique<TButtonContainer>(this, 12, 1);
  takePlaceOf(extra, wButtonContainerExtraFunction.get(), "wButtonContainerExtraFunction");
  wButtonContainerExtraFunction->SetOrientation(bcoHorizontal);
  wButtonContainerExtraFunction->SetCanBlinkAttention(true);
  // The index starts at 0 and the key names at 1, so button 0 is captioned F1 and button 11 F12.
  for (int i = 0; i < 12; ++i)
    wButtonContainerExtraFunction->GetButtons(i, 0)->SetKeyCaption(QStringLiteral("F%1").arg(i + 1));
  note(QStringLiteral("create wButtonContainerExtraFunction"));
}

void TfrmMain::btTCClick() {
  auto *b = findChild<QAbstractButton *>(QStringLiteral("btTC"));
  // The shared flag is set before the clocks and the other controls are told, so that whatever
  // reads it in those calls finds the new state. Without the button the flag becomes false.
  MainWindowButtonTimecode = b && b->isChecked();
  ++TimecodeToggleRequests;
  if (Clocks)
    Clocks->btTCClick(MainWindowButtonTimecode);
  // Comes last so that the controls mirroring the time-code button are refreshed from the state
  // set above.
  UIBlinker().RefreshAllUIControls();
}

void TfrmMain::btWizCEFDragClick() {
  auto *b = findChild<QAbstractButton *>(QStringLiteral("btWizCEFDrag"));
  if (!b)
    return;
  // The click has already changed the button: unchecked here means the user has just ended the
  // assigning.
  if (!b->isChecked()) {
    DeActivateWizardConstructorAssingTo();
    return;
  }
  // Assigning starts only if the hook is set and reports an active parameter. An unset hook is
  // treated as no active wizard.
  if (WizardConstructorHasActiveParameter && WizardConstructorHasActiveParameter()) {
    ActivateWizardConstructorAssingTo();
  } else {
    pErr(lErrNoWizardActive);
    // The click had checked the button, but nothing was started, so it is put back; this does not
    // emit clicked.
    b->setChecked(false);
  }
}

// Cuts the map's ties to the rest of the program before the window's parts are freed. The selector
// object itself lives on until freeDrawnControl.
void TfrmMain::detachDeviceSelector() {
  // The timer stops first, so no tick redraws the map while it is being taken apart.
  if (tmrDeviceRepainsButtons)
    tmrDeviceRepainsButtons->stop();
  if (DeviceSelector) {
    // Cleared before the model is replaced, so that swapping it cannot report a selection change
    // to a window that is closing.
    DeviceSelector->FOnChange = nullptr;
    // A fresh model built on a null fixture list takes over, so the map no longer works on
    // Devices.
    DeviceSelector->Model() = TDeviceSelectorModel(nullptr);
  }
  TextsLinks.Selector = nullptr;
  // This hook captures the window, so it must not remain callable after the window is gone.
  WizardConstructorButtonRelease = nullptr;
  if (WizardConstructorCanAssingTo)
    DeActivateWizardConstructorAssingTo();
  // The program-wide blink clock outlives the window: its timers stop with it.
  UIBlinker().SetActiveAttention(false);
  UIBlinker().SetActive(false);
}

// Frees one control by name, leaving the order to the caller. An unknown name, or a control that
// is already gone, does nothing and leaves no note. For the selector, detachDeviceSelector has to
// run first, because TextsLinks holds a plain pointer to it.
void TfrmMain::freeDrawnControl(const char *name) {
  const QLatin1String n(name);
  bool had = false;
  if (n == QLatin1String("parameterShiftController")) {
    had = parameterShiftController != nullptr;
    parameterShiftController.reset();
  } else if (n == QLatin1String("DeviceSelector")) {
    had = DeviceSelector != nullptr;
    // The selector was given a plain pointer to the colour source, so it goes first and the source
    // after it.
    DeviceSelector.reset();
    FSelectorColors.reset();
  } else if (n == QLatin1String("wButtonContainerScenes")) {
    had = wButtonContainerScenes != nullptr;
    wButtonContainerScenes.reset();
  } else if (n == QLatin1String("wButtonContainerExtraFunction")) {
    had = wButtonContainerExtraFunction != nullptr;
    wButtonContainerExtraFunction.reset();
  }
  if (had)
    note(QStringLiteral("free ") + n);
}

// ---------------------------------------------------------------------------------------------
// The fixture menu and its commands

namespace {
// The four invert items with the axis each inverts.
struct TInvertItem {
  const char *name;
  // The channel type of the coarse axis; mnuInvertOutput derives the fine one from it.
  int axis;
};
// The position in this table is the item number handed to mnuInvertOutput, and it also indexes the
// enabled and checked arrays in RefreshInvertChecks.
constexpr TInvertItem kInvertItems[4] = {{"mnuInvPanOutput", CHANNEL_PAN},
                                         {"mnuInvTiltOutput", CHANNEL_TILT},
                                         {"mnuInvPanOutput2", CHANNEL_PAN2},
                                         {"mnuInvTiltOutput2", CHANNEL_TILT2}};

// Finds the action or makes an empty one with that name, owned by the window. The result is
// therefore not null, and a later call finds the same action again.
QAction *menuItem(TfrmMain *main, const char *name) {
  QAction *a = action(main, name);
  if (!a) {
    a = new QAction(main);
    a->setObjectName(QLatin1String(name));
  }
  return a;
}

// The fixture the fixture menu was opened on; without one, the first selected fixture.
TDevice *popupFixture(const TfrmMain &main) {
  if (main.DeviceSelector)
    if (TDevice *d = main.DeviceSelector->Model().LastPopupDevice())
      return d;
  if (main.TextsLinks.Selector) {
    // The first entry may itself be null, so callers test the result of this function in either
    // case.
    const TDeviceRefList selected = main.TextsLinks.Selector->SelectedDevices();
    if (!selected.empty())
      return selected.front();
  }
  return nullptr;
}
} // namespace

void TfrmMain::createFixtureMenu() {
  auto *popup = findChild<QMenu *>(QStringLiteral("pmDevices"));
  // The property marks the menu as built. A second run would append the background item again and
  // connect the handlers twice, so that one click would act twice.
  if (!popup || popup->property("ordered").toBool())
    return;
  popup->setProperty("ordered", true);
  // Clearing deletes actions that the menu owns and that are shown nowhere else; menuItem makes
  // new ones for the names it can no longer find.
  popup->clear();
  // A null entry stands for a separator. The list has 23 entries including separators, and
  // RefreshInvertChecks relies on that number to tell fixed items from appended ones; change both
  // together.
  const std::initializer_list<const char *> order = {
      "mnuLocateDeviceInOutWindow", "mnuLocateDeviceMap", nullptr, "mnuClearDevices", nullptr,
      "mnuDevicePTCorr", nullptr, "mnuInvPanOutput", "mnuInvTiltOutput", "mnuInvPanOutput2",
      "mnuInvTiltOutput2", nullptr, "mnuApplyWizardColorsCorrection", nullptr, "mnuAddToGroup", nullptr,
      "mnuShowFixtureName", "mnuLockDevices", nullptr, "mnuDeviceZoomOut", "mnuDeviceZoomIn",
      "mnuDeviceZoomFit", nullptr};
  for (const char *name : order) {
    if (name)
      popup->addAction(menuItem(this, name));
    else
      popup->addSeparator();
  }
  // The background picture belongs to the background menu.
  if (auto *background = findChild<QMenu *>(QStringLiteral("pmDeviceZoom"))) {
    background->addSeparator();
    background->addAction(menuItem(this, "mnuChangeImage"));
  }
  onTriggered(this, "mnuApplyWizardColorsCorrection", [this] { mnuApplyWizardColorsCorrectionClick(); });
  // The correction item is offered for a selection with a fixture that is not a pixel-colour
  // device, in every menu that holds it (this one prepares it as it opens, below).
  QAction *correction = menuItem(this, "mnuApplyWizardColorsCorrection");
  correction->setEnabled(false);
  // The menus are collected once, here; one that receives the item later is not covered. The
  // fixture menu is left out because RefreshInvertChecks sets the item there.
  for (QObject *holder : correction->associatedObjects())
    if (auto *menu = qobject_cast<QMenu *>(holder); menu && menu != popup)
      connect(menu, &QMenu::aboutToShow, this, [this, correction] {
        const TDeviceRefList selected =
            TextsLinks.Selector ? TextsLinks.Selector->SelectedDevices() : TDeviceRefList{};
        // One suitable fixture is enough: a pixel-colour device selected together with an ordinary
        // one enables the item. An empty selection gives false and disables it.
        correction->setEnabled(std::any_of(selected.begin(), selected.end(),
                                           [](const TDevice *d) { return d && !d->IsForSuperColor; }));
      });
  onTriggered(this, "mnuLocateDeviceMap", [this] {
    const TDevice *d = popupFixture(*this);
    if (!d || !Devices)
      return;
    TfrmDMXMap map(this, Devices.get());
    map.SelectDevice(d->DeviceName);
    map.exec();
  });
  onTriggered(this, "mnuLocateDeviceInOutWindow", [this] { mnuLocateDeviceInOutWindowClick(); });
  onTriggered(this, "mnuClearDevices", [this] { mnuClearDevicesClick(); });
  onTriggered(this, "mnuDevicePTCorr", [this] { mnuDevicePTCorrClick(); });
  for (int i = 0; i < 4; ++i) {
    QAction *a = menuItem(this, kInvertItems[i].name);
    a->setCheckable(true);
    // The action is already toggled when triggered arrives, so mnuInvertOutput reads the wanted
    // state from it. The index is captured by value, since the loop variable is gone by then.
    connect(a, &QAction::triggered, this, [this, i] { mnuInvertOutput(i); });
  }
  connect(popup, &QMenu::aboutToShow, this, &TfrmMain::RefreshInvertChecks);
  if (auto *b = findChild<QAbstractButton *>(QStringLiteral("btWSeq")))
    connect(b, &QAbstractButton::clicked, this, &TfrmMain::btWSeqClick);
  createGroupMenus();
  createRenameHolders();
}

void TfrmMain::mnuLocateDeviceInOutWindowClick() {
  if (!frmDMXSignal)
    return;
  // The window is opened and raised before the fixture is looked up, so the command shows the
  // output even when there is no fixture to point at.
  frmDMXSignal->show();
  frmDMXSignal->raise();
  const TDevice *d = popupFixture(*this);
  if (!d)
    return;
  // A fixture patched beyond the output channels has nothing to show.
  const int32_t channel = CheckedOutputChannel(d->StartChannel);
  if (channel == 0)
    return;
  // Channels count from 1, universes and their channels from 0. Channel 512 becomes universe 0,
  // channel 511; channel 513 becomes universe 1, channel 0.
  frmDMXSignal->ShowOutChannel(uint16_t((channel - 1) / 512), uint16_t((channel - 1) % 512));
}

void TfrmMain::mnuClearDevicesClick() {
  if (!TextsLinks.Selector)
    return;
  for (const TDevice *d : TextsLinks.Selector->SelectedDevices()) {
    if (!d)
      continue;
    // The pads are cleared of the fixture by name, before its manual levels are released below.
    if (Pads)
      Pads->RemoveDeviceFromAnyPad(d->DeviceName);
    // -1 hands the channels back from manual control; channels beyond the output are left alone.
    EditManualLevels(OutputCycle.get(), [d](TProcessOutput &po) { d->SetAllDMXChannelsTo(po, -1); });
  }
}

void TfrmMain::mnuApplyWizardColorsCorrectionClick() {
  if (!Devices || !TextsLinks.Selector)
    return;
  TfrmFixtureWizardColorCorrection form(this);
  // ApplyColors stands first in the condition, so the correction is applied even when no show file
  // is there to mark. The show counts as modified only if it returns true.
  if (form.ApplyColors(TextsLinks.Selector->SelectedDevices(), *Devices, POMaster) && ShowFile)
    ShowFile->Modified = true;
}

void TfrmMain::mnuDevicePTCorrClick() {
  if (const TDevice *d = popupFixture(*this))
    PTCorr(d->DeviceName);
}

void TfrmMain::mnuInvertOutput(int item) {
  if (item < 0 || item > 3)
    return;
  QAction *a = menuItem(this, kInvertItems[item].name);
  // The item's new state applies to the whole selection: fixtures are set to it, not flipped one
  // by one, so a mixed selection ends up uniform.
  const bool inverted = a->isChecked();
  const int axis = kInvertItems[item].axis;
  const int fine = FineChannelTypeOf(axis);
  if (!TextsLinks.Selector)
    return;
  {
    // Every cycle reads the limits: they change between two.
    std::optional<TEnginePause> pause;
    // Without an output cycle there is nothing to pause and the tables are written directly.
    // Otherwise the pause lasts to the end of this block, covering all fixtures at once.
    if (OutputCycle)
      pause.emplace(*OutputCycle);
    for (const TDevice *d : TextsLinks.Selector->SelectedDevices()) {
      if (!d)
        continue;
      // Coarse and fine channel must be inverted together; with only one of them turned round, the
      // two halves of a position would run against each other.
      for (const int type : {axis, fine}) {
        // The checked channel: a fixture without the axis or patched beyond the output is skipped.
        const int32_t ch = DeviceParameterChannel(*d, type);
        if (ch == 0)
          continue;
        // Inversion is expressed by swapped limits: minimum 255 and maximum 0 when inverted, 0 and
        // 255 when not. Both are full range, so limits such as 20 and 200 stored before are
        // replaced, not mirrored.
        channelMinTable.channels[size_t(ch)] = inverted ? 255 : 0;
        channelMaxTable.channels[size_t(ch)] = inverted ? 0 : 255;
      }
    }
  }
  // Runs after the limits of all fixtures are written and the pause has ended.
  RecalculateMoveheadGotoPosition();
  if (ShowFile)
    ShowFile->Modified = true;
}

// The fixture menu as it opens: its binding items appended anew after its fixed items, and its
// items enabled and ticked from the whole selection (an item is ticked when any selected fixture
// has that channel inverted).
void TfrmMain::RefreshInvertChecks() {
  auto *popup = findChild<QMenu *>(QStringLiteral("pmDevices"));
  if (!popup)
    return;
  // Must equal the number of entries, separators included, that createFixtureMenu puts in the
  // menu. Too small a number would remove fixed items on opening, too large a one would let old
  // binding items pile up.
  constexpr int kFixedFixtureMenuItems = 23;
  // A copy of the list, so removing actions from the menu inside the loop does not shift the
  // indexes.
  const QList<QAction *> items = popup->actions();
  for (qsizetype i = kFixedFixtureMenuItems; i < items.size(); ++i) {
    QAction *a = items[i];
    popup->removeAction(a);
    // Only what the menu owns is deleted. A submenu takes its own menu action with it, so deleting
    // the action as well would free it twice; items owned elsewhere are merely taken out.
    if (QMenu *sub = a->menu(); sub && sub->parent() == popup)
      delete sub;  // its menu action goes with it
    else if (a->parent() == popup)
      delete a;
  }
  if (FActionPopupMenu) {
    static const QStringList selectionCodes{"MS03", "MS12", "MS13", "MS14", "MS15"};
    // The old entries for these codes are taken back one at a time, then the whole set is added
    // again in one call as a comma-separated list.
    for (const QString &code : selectionCodes)
      FActionPopupMenu->RemoveActionFromExistingMenu(code);
    FActionPopupMenu->AddActionMenuExistingMenu(popup, selectionCodes.join(u','));
  }
  if (DeviceSelector) {
    // Read from the model each time the menu opens, so the ticks follow the map however the
    // setting was changed. setChecked does not run the items' commands.
    menuItem(this, "mnuLockDevices")->setChecked(DeviceSelector->Model().FLock);
    menuItem(this, "mnuShowFixtureName")->setChecked(DeviceSelector->Model().FShowFixtureName);
  }
  const TDeviceRefList selected = TextsLinks.Selector ? TextsLinks.Selector->SelectedDevices() : TDeviceRefList{};
  const bool any = std::any_of(selected.begin(), selected.end(), [](const TDevice *d) { return d != nullptr; });
  bool addToGroup = false, ptCorr = false, colorCorrection = false;
  bool invertEnabled[4] = {}, invertChecked[4] = {};
  // One pass gathers the state for all items. Each flag starts false and is only ever raised, so
  // one fitting fixture enables an item, and an empty selection leaves them all disabled.
  for (const TDevice *d : selected) {
    if (!d)
      continue;
    addToGroup = true;
    for (int i = 0; i < 4; ++i) {
      // Only the coarse channel is looked at, as mnuInvertOutput writes the fine one along with
      // it. A result of 0 means the fixture has no usable channel for that axis.
      const int32_t ch = DeviceParameterChannel(*d, kInvertItems[i].axis);
      if (ch == 0)
        continue;
      invertEnabled[i] = true;
      // A minimum other than 0 counts as inverted; mnuInvertOutput writes 255 for inverted and 0
      // for normal. With one inverted and one normal fixture the item is ticked, and the next
      // click sets both to normal.
      invertChecked[i] = invertChecked[i] || channelMinTable.channels[size_t(ch)] != 0;
    }
    ptCorr = ptCorr || d->GetTiltAvailable() || d->GetPanAvailable() || d->GetFinePanAvailable() ||
             d->GetFineTiltAvailable();
    colorCorrection = colorCorrection || !d->IsForSuperColor;
  }
  for (int i = 0; i < 4; ++i) {
    QAction *a = menuItem(this, kInvertItems[i].name);
    a->setEnabled(invertEnabled[i]);
    // Setting the tick from code emits no triggered signal, so opening the menu does not change
    // any limits.
    a->setChecked(invertChecked[i]);
  }
  menuItem(this, "mnuAddToGroup")->setEnabled(addToGroup);
  menuItem(this, "mnuDevicePTCorr")->setEnabled(ptCorr);
  // The wizard colour correction: for a selection with a fixture that is not a pixel-colour device.
  menuItem(this, "mnuApplyWizardColorsCorrection")->setEnabled(colorCorrection);
  menuItem(this, "mnuLocateDeviceInOutWindow")->setEnabled(any);
  menuItem(this, "mnuClearDevices")->setEnabled(any);
}

// The device-sequence editor is not part of the desk yet: the button ends an open editing.
void TfrmMain::btWSeqClick() { OpenMainDeviceSequences(*this); }

void TfrmMain::OnRefreshDeviceList() {
  // The fixtures are passed on before the list is refreshed. The positions list may be null and is
  // handed over as it is.
  if (Devices)
    SCUpdateFixtures(*Devices, WizardFixturePositionsList.get());
  RefreshDeviceList();
}

void TfrmMain::createRenameHolders() {
  RenameHolders = std::make_unique<TRenameFanOut>();
  // Each entry looks up its target when a rename happens, not when it is registered. Parts created
  // later are therefore included, and parts that are absent at that moment are skipped.
  TRenameFanOut &h = *RenameHolders;
  h.Add(QStringLiteral("3D locations"), [this](const QString &o, const QString &n) {
    if (wLocations)
      wLocations->RenameDeviceName(o, n);
  });
  // Every extra-function controller: the free-form panels', the cues' and the cloud remote's,
  // the main window's and the scenes'; they resolve their fixtures again.
  h.Add(QStringLiteral("extra functions"), [this](const QString &o, const QString &n) {
    // One pause spans all controllers, so the output does not run while some of them hold the old
    // name and others the new one.
    std::optional<TEnginePause> pause;
    if (OutputCycle)
      pause.emplace(*OutputCycle);
    ForEachExtraFunctionController([&](TExtraFunctionController &c) {
      // Rename first, then reload: the reload looks fixtures up by name and would otherwise search
      // for the old one.
      c.RenameDevice(o, n);
      c.ReloadAll();
    });
  });
  h.Add(QStringLiteral("scene-list configuration"), [this](const QString &o, const QString &n) {
    if (frmSceneList)
      frmSceneList->SceneListConfig().RenameDevice(o, n);
  });
  h.Add(QStringLiteral("LED frames"), [this](const QString &o, const QString &n) {
    if (LedFramesGlobal)
      LedFramesGlobal->RenameDevice(o, n);
  });
  h.Add(QStringLiteral("pairs"), [this](const QString &o, const QString &n) {
    if (Devices)
      Devices->ChangePairName(o, n);
  });
  h.Add(QStringLiteral("scenes"), [this](const QString &o, const QString &n) {
    if (wStates)
      wStates->RenameDevice(o, n);
  });
  h.Add(QStringLiteral("wizard positions"), [this](const QString &o, const QString &n) {
    if (WizardFixturePositionsList)
      WizardFixturePositionsList->RenameDevice(o, n);
  });
  h.Add(QStringLiteral("wizards"), [this](const QString &o, const QString &n) {
    if (WizardController)
      WizardController->RenameDevice(o, n);
  });
  h.Add(QStringLiteral("min/max table"),
        [](const QString &o, const QString &n) { wpMinMaxTable().RenameDevice(o, n); });
  // A group that named the fixture keeps it.
  h.Add(QStringLiteral("device groups"), [this](const QString &o, const QString &n) {
    if (DeviceGroup)
      DeviceGroup->RenameDevice(o, n);
  });
}

void TfrmMain::OnRenameDevice(const QString &oldName, const QString &newName) {
  // Normally the fixture menu's setup has registered the holders; a rename arriving earlier
  // registers them here, so it still reaches them all.
  if (!RenameHolders)
    createRenameHolders();
  RenameHolders->Rename(oldName, newName);
}

void TfrmMain::ChangeUniverseChannelDevice() {
  if (!DeviceSelector || !Devices || !OutputCycle || DeviceSelector->SelectedCount() != 1)
    return;
  const TDeviceRefList selected = DeviceSelector->SelectedDevices();
  // The list is checked as well as the count, because the dialog is given its first entry and
  // needs a real fixture.
  if (selected.size() != 1 || !selected.front())
    return;
  TfrmFixtureUniverseChannel dialog(this);
  // Set before Change is called, since the dialog applies a new address through this callback.
  dialog.OnApply = [this](TDevice &device, int32_t start) {
    {
      // The output reads the fixture's address, its LED frame and the limits by address.
      TEnginePause pause(*OutputCycle);
      // The new address goes in first: the LED frame check and the limit table that follow are
      // worked out from the fixture's current address.
      device.StartChannel = start;
      if (LedFramesGlobal && LedFramesGlobal->GetFrame(device.DeviceName))
        LedFramesGlobal->Verify(&device);
      wpMinMaxTable().loadMinMaxTable(*Devices);
    }
    // The tables and lists are refreshed after the inner block has ended the pause, which keeps
    // the output's standstill short.
    RefreshDeviceListTables(*Devices);
    // Both the sections object and its callback may be unset, so each is tested before the call.
    if (FShowSections && FShowSections->DeviceGroups.OnDeviceListRefreshed)
      FShowSections->DeviceGroups.OnDeviceListRefreshed();
    AutoDefaultChannelValues();
    if (ShowFile)
      ShowFile->Modified = true;
  };
  dialog.Change(selected.front());
}
