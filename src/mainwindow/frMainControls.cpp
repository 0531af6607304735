#include "mainwindow/frMain.h"
#include "scenes/frSceneList.h"

#include "freeform/frFreeForm.h"

#include "engine/frSubDimmers.h"
#include "interfaces/frDMXSignal.h"
#include "bindings/SceneLearnMenu.h"
#include "bindings/frPlayback.h"

#include "mainwindow/MainScenes.h"
#include "mainwindow/MainWindowLayout.h"
#include "ui/ScreenDPI.h"
#include "ui/ToolBarFit.h"
#include "ui/sLabel.h"
#include "ui/sListBox.h"
#include "ui/sPanel.h"
#include "ui/sSpeedButton.h"
#include "ui/sTrackBar.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>
#include <QVBoxLayout>
#include <functional>

namespace {

// Remembers the keys held when the group list is pressed, for its click handling.
class TGroupClickModifiers : public QObject {
public:
  TGroupClickModifiers(QObject *parent, Qt::KeyboardModifiers &target) : QObject(parent), FTarget(target) {}

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
      FTarget = static_cast<QMouseEvent *>(event)->modifiers();
    return QObject::eventFilter(watched, event);
  }

private:
  Qt::KeyboardModifiers &FTarget;
};

QMenu *addMenu(QWidget *owner, const char *name) {
  auto *menu = new QMenu(owner);
  menu->setObjectName(QString::fromLatin1(name));
  return menu;
}

void addMenuItems(QWidget *owner, QMenu *menu, std::initializer_list<const char *> names) {
  for (const char *name : names) {
    auto *action = new QAction(owner);
    action->setObjectName(QString::fromLatin1(name));
    menu->addAction(action);
  }
}

TsSpeedButton *addButton(QWidget *owner, QToolBar *bar, const char *name) {
  auto *button = new TsSpeedButton(owner);
  button->setObjectName(QString::fromLatin1(name));
  // Until the first text refresh gives the button its look (ButtonLooks), it shows its name, so
  // that none is an empty box.
  QString placeholder = QString::fromLatin1(name);
  if (placeholder.startsWith(QLatin1String("bt")))
    placeholder = placeholder.mid(2);
  button->setText(placeholder);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  bar->addWidget(button);
  return button;
}

void addButtons(QWidget *owner, QToolBar *bar, std::initializer_list<const char *> names) {
  for (const char *name : names)
    addButton(owner, bar, name);
}

// Buttons in a grid of that many columns under the layout's other controls.
void addButtonGrid(QWidget *parent, QBoxLayout *layout, const char *name, std::initializer_list<const char *> names,
                   int columns) {
  auto *holder = new QWidget(parent);
  holder->setObjectName(QString::fromLatin1(name));
  auto *grid = new QGridLayout(holder);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(2);
  int i = 0;
  for (const char *button : names) {
    auto *b = new TsSpeedButton(parent);
    b->setObjectName(QString::fromLatin1(button));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The columns share the column's width: the grid asks no width of the window.
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    grid->addWidget(b, i / columns, i % columns);
    ++i;
  }
  layout->addWidget(holder);
}

template <class T> T *addControl(QWidget *parent, QBoxLayout *layout, const char *name, int stretch = 0) {
  auto *c = new T(parent);
  c->setObjectName(QString::fromLatin1(name));
  layout->addWidget(c, stretch);
  return c;
}

TsTrackBar *addFader(QWidget *parent, QBoxLayout *layout, const char *name, TTrackBarOrientation orientation) {
  auto *fader = addControl<TsTrackBar>(parent, layout, name);
  fader->SetOrientation(orientation);
  if (orientation == trVertical)
    fader->setFixedWidth(36);
  else
    fader->setFixedHeight(22);
  return fader;
}

// Lays a column or bar out again whenever it changes size or is shown.
class TEditColumnResize : public QObject {
public:
  TEditColumnResize(QObject *parent, std::function<void()> relayout) : QObject(parent), FRelayout(std::move(relayout)) {}

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
      FRelayout();
    return QObject::eventFilter(watched, event);
  }

private:
  std::function<void()> FRelayout;
};

} // namespace

void TfrmMain::createEditColumn(QWidget *central, QHBoxLayout *columns) {
  // The edit column beside the fixture area: zoom, blackout and freeze, and at its foot the
  // pan/tilt wizard, its editor and the sequences buttons. Blackout and freeze were made with the
  // tool bar's commands and move here.
  pnlEditControl = new QWidget(central);
  pnlEditControl->setObjectName(QStringLiteral("pnlEditControl"));
  pnlEditControl->setFixedWidth(ScaleToScreen(48));
  columns->addWidget(pnlEditControl);
  for (const char *name : {"btZoomIn", "btZoomOut", "btZoomFit"}) {
    auto *button = new TsSpeedButton(pnlEditControl);
    button->setObjectName(QLatin1String(name));
    button->setText(QString::fromLatin1(name).mid(2));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  }
  for (const char *name : {"btBlackout", "btFreeze"})
    if (auto *button = findChild<QAbstractButton *>(QLatin1String(name)))
      button->setParent(pnlEditControl);
  for (const auto &[name, caption] : {std::pair{"btWizardPanTilt", "WPT"}, std::pair{"btWizardPanTiltE", "WPTE"},
                                      std::pair{"btWSeq", "WSeq"}}) {
    auto *button = new TsSpeedButton(pnlEditControl);
    button->setObjectName(QLatin1String(name));
    button->setText(QLatin1String(caption));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  }
  pnlEditControl->installEventFilter(new TEditColumnResize(pnlEditControl, [this] { pnlEditControlResize(); }));
}

void TfrmMain::createPadPanel(QWidget *central, QHBoxLayout *columns) {
  // The pad panel: the column of view buttons at its left; beside it either the pad view with the
  // pad commands and faders under it, or the wizard constructor (MainPads.cpp lays them out and
  // wires them).
  auto *pnlPad = new QWidget(central);
  pnlPad->setObjectName(QStringLiteral("pnlPad"));
  columns->addWidget(pnlPad, 2);
  auto *padRow = new QHBoxLayout(pnlPad);
  padRow->setContentsMargins(0, 0, 0, 0);
  padRow->setSpacing(2);
  auto *padLeft = new QWidget(pnlPad);
  padLeft->setObjectName(QStringLiteral("pnlPadLeft"));
  padLeft->setFixedWidth(ScaleToScreen(44));
  padRow->addWidget(padLeft);
  padLeft->installEventFilter(new TEditColumnResize(padLeft, [this] { pnlPadLeftResize(); }));
  for (const char *name : {"btWizard", "btWizC", "btPadEdit", "btPad1", "btPad2", "btPad3", "btPad4", "btPad5",
                           "btPad6", "btPad7", "btPad8", "btEf1", "btEf2"}) {
    auto *b = new TsSpeedButton(padLeft);
    b->setObjectName(QLatin1String(name));
    b->setText(QString::fromLatin1(name).mid(2));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  }

  auto *padRight = new QWidget(pnlPad);
  padRight->setObjectName(QStringLiteral("pnlPadRight"));
  padRow->addWidget(padRight, 1);
  auto *right = new QVBoxLayout(padRight);
  right->setContentsMargins(0, 0, 0, 0);
  right->setSpacing(2);
  auto *center = new QWidget(padRight);
  center->setObjectName(QStringLiteral("pnlPadCenter"));
  auto *centerRow = new QHBoxLayout(center);
  centerRow->setContentsMargins(0, 0, 0, 0);
  addControl<TsLabel>(center, centerRow, "lbPad", 1);
  addControl<TsLabel>(center, centerRow, "lbPadSequence");
  right->addWidget(center);
  // The pad view's place between the labels and the bottom panel; the view takes it once it
  // exists (createPadView).
  addControl<TsPanel>(padRight, right, "PadView", 1);
  auto *menuPads = addMenu(this, "pmPads");
  addMenuItems(this, menuPads,
               {"mnuPadKindPT", "mnuPadKindPTPosition", "mnuPadKindLed1", "mnuPadKindLed2", "mnuPXYColorIGoboI",
                "mnuPXY", "mnuPSine", "mnuPRamp1", "mnuPRamp2", "mnuPOnOff"});
  menuPads->addSeparator();
  addMenuItems(this, menuPads, {"mnuPADUseWhite", "mnuPADUseAmbar", "mnuPADUseUV"});
  menuPads->addSeparator();
  addMenuItems(this, menuPads, {"mnuDeletePad", "mnuClearPad", "mnuLoadPoints", "mnuSavePoints"});
  menuPads->addSeparator();
  auto *menuGrid = addMenu(this, "mnuGridMenu");
  menuPads->addMenu(menuGrid);
  addMenuItems(this, menuGrid, {"mnuGridEnabled", "mnuGridMin", "mnuGridMid", "mnuGridMax"});
  menuGrid->menuAction()->setObjectName(QStringLiteral("mnuGrid"));
  auto *menuJoystick = addMenu(this, "mnuJoystickMenu");
  menuPads->addMenu(menuJoystick);
  addMenuItems(this, menuJoystick,
               {"mnuJoystickConfigure", "mnuJoystickSensHi", "mnuJoystickSensMid", "mnuJoystickSensLow"});
  menuJoystick->menuAction()->setObjectName(QStringLiteral("mnuJoystick"));

  auto *bottom = new QWidget(padRight);
  bottom->setObjectName(QStringLiteral("pnlPadBottom"));
  right->addWidget(bottom);
  auto *bottomRows = new QVBoxLayout(bottom);
  bottomRows->setContentsMargins(0, 0, 0, 0);
  bottomRows->setSpacing(2);
  // The pad commands in rows that fit the panel (a tool bar would hide what does not fit).
  addButtonGrid(bottom, bottomRows, "tbPadCommands",
                {"btPlayPad", "btPadExecuteTrajectory", "btPadRandom", "btPadLoop", "btPADAudio", "btPADAudio2x",
                 "btnPriorPad", "btnNextPad", "btAddPad", "btPadDelete", "btPadEf"},
                6);
  // Each pad fader with its key button before it and its label after it; the lens fader shares
  // the interval's row.
  auto *padFaders = new QWidget(bottom);
  padFaders->setObjectName(QStringLiteral("tbPadFaders"));
  auto *padFaderRows = new QGridLayout(padFaders);
  padFaderRows->setContentsMargins(0, 0, 0, 0);
  padFaderRows->setSpacing(2);
  padFaderRows->setColumnStretch(1, 3);
  padFaderRows->setColumnStretch(4, 2);
  struct TPadFaderPlace {
    const char *key, *fader, *label;
    int row, column;
  };
  const TPadFaderPlace padFaderPlaces[] = {
      {"btFadePadInterval", "fadePadInterval", "lbFadePadinterval", 0, 0},
      {"btFadeLens", "fadeLens", "lbFadeLens", 0, 3},
      {"btFadePadprecision", "fadePadprecision", "lbFadePadprecision", 1, 0},
      {"btFadePadBuffer", "fadePadBuffer", "lbFadePadBuffer", 2, 0},
      {"btFadePadAmplitude", "fadePadAmplitude", "lbFadePadAmplitude", 3, 0},
      {"btFadePadBasePoint", "fadePadBasePoint", "lbFadePadBasePoint", 4, 0},
      {"btFadePadHeight", "fadePadHeight", "lbFadePadHeight", 5, 0},
  };
  for (const TPadFaderPlace &place : padFaderPlaces) {
    auto *button = new TsSpeedButton(padFaders);
    button->setObjectName(QString::fromLatin1(place.key));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setFixedHeight(22);
    padFaderRows->addWidget(button, place.row, place.column);
    auto *bar = new TsTrackBar(padFaders);
    bar->setObjectName(QString::fromLatin1(place.fader));
    bar->SetOrientation(trHorizontal);
    bar->setFixedHeight(22);
    bar->setMinimumWidth(40);
    padFaderRows->addWidget(bar, place.row, place.column + 1);
    auto *label = new TsLabel(padFaders);
    label->setObjectName(QString::fromLatin1(place.label));
    label->setMinimumWidth(ScaleToScreen(36));
    padFaderRows->addWidget(label, place.row, place.column + 2);
  }
  bottomRows->addWidget(padFaders);

  // The wizard constructor: the simple wizard panel, the selection and its three buttons
  // (frMainWizardConstructor.cpp), shown instead of the pad view.
  auto *wizC = new QWidget(pnlPad);
  wizC->setObjectName(QStringLiteral("pnlWizC"));
  padRow->addWidget(wizC, 1);
  auto *wizCRows = new QVBoxLayout(wizC);
  wizCRows->setContentsMargins(0, 0, 0, 0);
  wizCRows->setSpacing(2);
  auto *wizCMain = new QWidget(wizC);
  wizCMain->setObjectName(QStringLiteral("pnlWizCMain"));
  wizCRows->addWidget(wizCMain, 1);
  addControl<TsLabel>(wizC, wizCRows, "lbWizCSelection");
  auto *wizCButtons = new QWidget(wizC);
  wizCButtons->setObjectName(QStringLiteral("pnlWizCButtons"));
  wizCButtons->setFixedHeight(ScaleToScreen(32));
  wizCRows->addWidget(wizCButtons);
  wizCButtons->installEventFilter(new TEditColumnResize(wizCButtons, [this] { pnlWizCButtonsResize(); }));
  for (const char *name : {"btWizCCancel", "btWizCApply", "btWizCEFDrag"}) {
    auto *b = new TsSpeedButton(wizCButtons);
    b->setObjectName(QLatin1String(name));
    b->setText(QString::fromLatin1(name).mid(2));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  }
  wizC->hide();

  // The wizard view has no use for zooming or the pan/tilt and sequence buttons: blackout and
  // freeze take the whole edit column while it is shown.
  if (auto *wizard = padLeft->findChild<QAbstractButton *>(QStringLiteral("btWizard")))
    connect(wizard, &QAbstractButton::toggled, this, [this](bool on) {
      if (!pnlEditControl)
        return;
      for (const char *name :
           {"btZoomIn", "btZoomOut", "btZoomFit", "btWizardPanTilt", "btWizardPanTiltE", "btWSeq"})
        if (auto *b = pnlEditControl->findChild<QAbstractButton *>(QLatin1String(name)))
          b->setHidden(on);
      pnlEditControlResize();
    });
}

void TfrmMain::pnlEditControlResize() {
  if (!pnlEditControl)
    return;
  const auto child = [this](const char *name) {
    return pnlEditControl->findChild<QAbstractButton *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
  };
  QAbstractButton *zoomIn = child("btZoomIn");
  const bool zoomButtons = zoomIn && !zoomIn->isHidden();
  const TEditColumnPlaces p =
      EditColumnPlaces(pnlEditControl->width(), pnlEditControl->height(), zoomButtons, ScaleToScreen(96));
  const std::pair<const char *, QRect> places[] = {
      {"btZoomIn", p.ZoomIn},         {"btZoomOut", p.ZoomOut},           {"btZoomFit", p.ZoomFit},
      {"btBlackout", p.Blackout},     {"btFreeze", p.Freeze},             {"btWizardPanTilt", p.WizardPanTilt},
      {"btWizardPanTiltE", p.WizardPanTiltE}, {"btWSeq", p.WSeq}};
  for (const auto &[name, place] : places)
    if (QAbstractButton *b = child(name))
      b->setGeometry(place);
}

void TfrmMain::CreateControls() {
  if (findChild<QToolBar *>(QStringLiteral("tbMain")))
    return; // created once

  // Show and window commands.
  auto *tbMain = addToolBar(QString());
  tbMain->setObjectName(QStringLiteral("tbMain"));
  // Its buttons, menus and status panels (frMainToolbar.cpp).
  createToolbarMenus();

  // Scenes, extra functions and the playback controls.
  addToolBarBreak();
  auto *tbScenes = addToolBar(QString());
  tbScenes->setObjectName(QStringLiteral("tbScenes"));
  addButtons(this, tbScenes,
             {"btPgPrior", "btPgNext", "btStatePrior", "btStateNext", "btSaveScene", "btPreview",
              "btEFExecScene", "btExtraFunctionEdit", "btExtraFunctionAddSpecial", "btExtraFunctionAdd"});

  // The masters' keys and the tempo on a row of their own, where their captions have room in
  // every language down to a 1024-pixel screen. (The wizard and pad buttons are in the pad panel.)
  addToolBarBreak();
  auto *tbMasters = addToolBar(QString());
  tbMasters->setObjectName(QStringLiteral("tbMasters"));
  addButtons(this, tbMasters,
             {"btChase", "btFadeChase", "btSceneFade", "btFadeFade", "btFadeMasterDimmer", "btFadeMasterStrobe",
              "btFadeDMXInput", "btBeat", "btAutoBeat"});
  // On a narrow screen a row drops the captions beside its pictures rather than hide a control.
  for (QToolBar *row : {tbMain, tbScenes, tbMasters})
    KeepToolBarInReach(row);

  // The window's panels: fixtures and groups, scenes and extra functions, pads.
  auto *central = new QWidget(this);
  central->setObjectName(QStringLiteral("pnlMain"));
  auto *columns = new QHBoxLayout(central);

  auto *fixtures = new QVBoxLayout;
  columns->addLayout(fixtures, 2);
  auto *selector = addControl<TsPanel>(central, fixtures, "DeviceSelector", 3);
  selector->setContextMenuPolicy(Qt::CustomContextMenu);
  auto *menuDevices = addMenu(this, "pmDevices");
  addMenuItems(this, menuDevices,
             {"mnuAddToGroup", "mnuRemoveGroup", "mnuUpdateGroups", "mnuOrganizeGroups", "mnuDeviceZoomOut",
              "mnuDeviceZoomIn", "mnuDeviceZoomFit", "mnuChangeImage", "mnuClearDevices", "mnuLocateDeviceInOutWindow",
              "mnuLocateDeviceMap", "mnuLockDevices", "mnuShowFixtureName"});
  connect(selector, &QWidget::customContextMenuRequested, this,
          [selector, menuDevices](const QPoint &p) { menuDevices->popup(selector->mapToGlobal(p)); });
  auto *zoom = new QToolBar(central);
  zoom->setObjectName(QStringLiteral("tbFixtures"));
  fixtures->addWidget(zoom);
  addButtons(central, zoom, {"btDeviceGroupAdd"});
  auto *menuZoom = addMenu(this, "pmDeviceZoom");
  addMenuItems(this, menuZoom, {"mnuDeviceZoomOut1", "mnuDeviceZoomIn1", "mnuDeviceZoomFit1"});
  lstGroups = addControl<TsListBox>(central, fixtures, "lstGroups", 1);
  lstGroups->setSelectionMode(QAbstractItemView::SingleSelection);
  lstGroups->viewport()->installEventFilter(new TGroupClickModifiers(lstGroups, FGroupClickModifiers));
  connect(lstGroups, &QListWidget::itemClicked, this, [this] {
    lstGroupsClick();
    FGroupClickModifiers = Qt::NoModifier;
  });

  createEditColumn(central, columns);

  auto *scenes = new QVBoxLayout;
  columns->addLayout(scenes, 3);
  // The current page and the pending page of the scene buttons.
  auto *pages = new QHBoxLayout;
  scenes->addLayout(pages);
  addControl<TsLabel>(central, pages, "lbStateStage");
  addControl<TsLabel>(central, pages, "lbStateStageNew");
  pages->addStretch(1);
  // The scene grid with the page-button column beside it (filled by the scene pages).
  auto *sceneRow = new QHBoxLayout;
  scenes->addLayout(sceneRow, 3);
  auto *wScenes = addControl<TsPanel>(central, sceneRow, "wButtonContainerScenes", 1);
  auto *pnlPages = addControl<QWidget>(central, sceneRow, "pnlPages");
  pnlPages->setFixedWidth(48);
  auto *menuScenes = addMenu(this, "popUpState");
  addMenuItems(this, menuScenes, {"mnuSaveState"});
  menuScenes->addSeparator();
  addMenuItems(this, menuScenes, {"mnuMoveToOtherPosition", "mnuMoveToOtherPage"});
  // "Clear" opens the scene's and the page's clear commands (a sub-menu of the scene menu, as its
  // binding sub-menus are).
  QMenu *menuClear = menuScenes->addMenu(QString());
  menuClear->setObjectName(QStringLiteral("mnuClearMenu"));
  menuClear->menuAction()->setObjectName(QStringLiteral("mnuClear"));
  addMenuItems(this, menuClear, {"mnuClearState", "mnuCleanAllPage"});
  menuScenes->addSeparator();
  // The bindings of the scene and of its button, one sub-menu per input device, so that an entry
  // says which device it binds or frees.
  TSceneLearnMenu::BuildMenus(*menuScenes, SCENE_BINDING_SUB_MENUS);
  menuScenes->addSeparator();
  addMenuItems(this, menuScenes, {"mnuApplyWizard"});
  menuScenes->addSeparator();
  addMenuItems(this, menuScenes, {"mnuAddToCues", "mnuAddScene", "mnuReplaceScene"});
  wScenes->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(wScenes, &QWidget::customContextMenuRequested, this,
          [wScenes, menuScenes](const QPoint &p) { menuScenes->popup(wScenes->mapToGlobal(p)); });
  auto *wExtra = addControl<TsPanel>(central, scenes, "wButtonContainerExtraFunction", 2);
  auto *menuExtra = addMenu(this, "pmExtraFunctions");
  addMenuItems(this, menuExtra,
             {"mnuEditExtraFunction", "mnuClearExtraFunction", "mnuClearExtraFunction1", "mnuCopy", "mnuPaste",
              "mnuSceneExtraFunctionAddSpecialPlayback", "mnuSceneExtraFunctionAddSpecialCues",
              "mnuSceneExtraFunctionAddSpecialCloudRemote", "mnuSceneExtraFunctionAddSpecialFreeForm",
              "mnuMIDIExtraFunctionRemoveButton", "mnuMIDIExtraFunctionRemoveButton2",
              "mnuDMXExtraFunctionRemoveButton", "mnuMIDIExtraFunctionFeedbackRemoveButton",
              "mnuMIDIExtraFunctionFeedbackRemoveButton2"});
  wExtra->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(wExtra, &QWidget::customContextMenuRequested, this,
          [wExtra, menuExtra](const QPoint &p) { menuExtra->popup(wExtra->mapToGlobal(p)); });
  auto *masters = new QHBoxLayout;
  scenes->addLayout(masters);
  for (const char *name : {"fadeChase", "fadeFade", "fadeMasterDimmer", "fadeMasterStrobe"})
    addFader(central, masters, name, trVertical)->setFixedHeight(120);
  masters->addStretch(1);
  auto *status = new QHBoxLayout;
  scenes->addLayout(status);
  addControl<TsPanel>(central, status, "pnlAudio")->setFixedHeight(24);
  addControl<TsLabel>(central, status, "lbMasterBPM");

  createPadPanel(central, columns);

  // The parameter faders with their view, category and fine buttons (frMainParameters.cpp).
  createParametersPanel(central, columns);

  setCentralWidget(central);
}
