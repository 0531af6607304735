#include "mainwindow/MainPads.h"

#include "engine/ChannelProcessing.h"
#include "engine/ConfigFile.h"
#include "engine/EnginePause.h"
#include "mainwindow/MainPipelineHooks.h"
#include "mainwindow/frMain.h"
#include "model/classDevices.h"
#include "pads/PTCorr.h"
#include "pads/PadPictures.h"
#include "pads/componentPadView.h"
#include "pads/frDeltaPanTilt.h"
#include "platform/CommaText.h"
#include "platform/Joystick.h"
#include "platform/MessageHooks.h"
#include "ui/UIGlobalColors.h"
#include "wizards/classWizardPosition.h"

#include <QAction>
#include <QFileDialog>
#include <QVBoxLayout>
#include <QMenu>

TMainPadLinks::TMainPadLinks(TfrmMain &main)
    : Image1(CreatePadHuePicture()), Image2(CreatePadPatchPicture()), FMain(main) {}

TMainPadLinks::~TMainPadLinks() = default;

void TMainPadLinks::Enter() {
  FPauses.push_back(FMain.OutputCycle ? std::make_unique<TEnginePause>(*FMain.OutputCycle) : nullptr);
}

void TMainPadLinks::Leave() {
  if (!FPauses.empty())
    FPauses.pop_back();
}

bool TMainPadLinks::EditingMode() const { return FMain.Pads && FMain.Pads->Editing; }

void TMainPadLinks::SetEditingDevices(const QString &commaText) {
  if (FMain.Pads)
    FMain.Pads->SelectedDevicesEditing = CommaTextToList(commaText);
}

void TMainPadLinks::SetActivePadDevices(const QString &commaText) {
  if (FMain.Pads)
    FMain.Pads->SetActivePadSelectedDevices(CommaTextToList(commaText));
}

bool TMainPadLinks::HasActivePad() const { return FMain.Pads && FMain.Pads->ActivePad(); }

bool TMainPadLinks::ActivePadEnabled() const { return FMain.Pads && FMain.Pads->GetActivePadEnabled(); }

bool TMainPadLinks::ActivePadIsPanTilt() const {
  return HasActivePad() && FMain.Pads->ActivePad()->GetPadKind() == pkPanTilt;
}

void TMainPadLinks::SetActivePadX(int x) {
  if (FMain.Pads)
    FMain.Pads->SetActivePadX(static_cast<uint16_t>(x));
}

void TMainPadLinks::SetActivePadY(int y) {
  if (FMain.Pads)
    FMain.Pads->SetActivePadY(static_cast<uint16_t>(y));
}

void TMainPadLinks::RepaintPadView() { FMain.PadViewChanged.store(true); }

QString TMainPadLinks::FileDialog(bool save, const QString &folder, const QString &filter) {
  const QString filters = FileFilterToQt(filter).join(QStringLiteral(";;"));
  return save ? QFileDialog::getSaveFileName(&FMain, QString(), folder, filters)
              : QFileDialog::getOpenFileName(&FMain, QString(), folder, filters);
}

// The edit-DMX source's pad step (output cycle): the show's pads write into POEditDMXManual.
void TMainEditDMXParts::ExecutePads(bool audio) {
  TPads *pads = FMain.Pads.get();
  if (!pads || !pads->ActivePad())
    return;
  bool changed = false;
  pads->Execute(changed, pads->ActivePad(), audio);
  if (changed)
    FMain.PadViewChanged.store(true, std::memory_order_relaxed);
}

// ---------------------------------------------------------------------------------------------
// The pad view and the pan/tilt correction window

namespace {
// The grid menu's size items and the grid size each stands for.
constexpr std::pair<const char *, int> kGridSizeItems[] = {{"mnuGridMin", 8}, {"mnuGridMid", 4}, {"mnuGridMax", 2}};
// The joystick menu's sensitivity items and the sensitivity each stands for.
constexpr std::pair<const char *, int32_t> kJoystickItems[] = {
    {"mnuJoystickSensHi", 2}, {"mnuJoystickSensMid", 1}, {"mnuJoystickSensLow", 0}};
} // namespace

void TfrmMain::createPadView() {
  // The view fills the panel made in its place, which becomes the pad panel's right part.
  QWidget *panel = findChild<QWidget *>(QStringLiteral("PadView"));
  if (panel)
    panel->setObjectName(QStringLiteral("pnlPadRight"));
  PadView = std::make_unique<TPadView>(panel ? panel : this, Pads.get());
  PadView->setObjectName(QStringLiteral("PadView"));
  if (panel) {
    PadView->setToolTip(panel->toolTip());
    panel->setToolTip(QString());
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PadView.get());
  }
  PadView->SetMenu(findChild<QMenu *>(QStringLiteral("pmPads")));
  PadView->SetImage1(&PadLinks->Image1);
  PadView->SetImage2(&PadLinks->Image2);
  RefreshPadViewColors();
  note(QStringLiteral("create PadView"));

  // The grid menu: on/off and the three sizes, checked as the view stands.
  if (auto *grid = findChild<QMenu *>(QStringLiteral("mnuGridMenu")))
    connect(grid, &QMenu::aboutToShow, this, [this] {
      if (!PadView)
        return;
      if (auto *a = findChild<QAction *>(QStringLiteral("mnuGridEnabled")))
        a->setChecked(PadView->DrawGrid());
      for (const auto &[name, size] : kGridSizeItems)
        if (auto *a = findChild<QAction *>(QLatin1String(name)))
          a->setChecked(PadView->GridSize() == size);
    });
  if (auto *a = findChild<QAction *>(QStringLiteral("mnuGridEnabled"))) {
    a->setCheckable(true);
    connect(a, &QAction::triggered, this, [this] {
      if (PadView)
        PadView->SetDrawGrid(!PadView->DrawGrid());
    });
  }
  for (const auto &[name, size] : kGridSizeItems)
    if (auto *a = findChild<QAction *>(QLatin1String(name))) {
      a->setCheckable(true);
      connect(a, &QAction::triggered, this, [this, size = size] {
        if (PadView)
          PadView->SetGridSize(size);
      });
    }
  // The joystick menu: the sensitivity as it stands is checked; a choice takes effect at the next
  // key-timer tick and is kept with the program's options.
  if (auto *joystick = findChild<QMenu *>(QStringLiteral("mnuJoystickMenu")))
    connect(joystick, &QMenu::aboutToShow, this, [this] {
      for (const auto &[name, value] : kJoystickItems)
        if (auto *a = findChild<QAction *>(QLatin1String(name)))
          a->setChecked(wpJoystickSensibility == value);
    });
  for (const auto &[name, value] : kJoystickItems)
    if (auto *a = findChild<QAction *>(QLatin1String(name))) {
      a->setCheckable(true);
      connect(a, &QAction::triggered, this, [value = value] { wpJoystickSensibility = value; });
    }
  // This system has no game-controller settings of its own: the item looks for the joystick again
  // (one plugged in after the start is taken up) and says what it found.
  if (auto *a = findChild<QAction *>(QStringLiteral("mnuJoystickConfigure")))
    connect(a, &QAction::triggered, this, [this] {
      const QString device = QStringLiteral("/dev/input/js0");
      JoystickStart(device);
      pMsg(FJoystick && FJoystick->Active() ? QStringLiteral("Joystick found: %1").arg(device)
                                            : QStringLiteral("No joystick found (%1)").arg(device));
    });
  // Until the fixture map's own menu takes it, the item opens the window with no fixture named.
  if (auto *a = findChild<QAction *>(QStringLiteral("mnuDevicePTCorr")))
    connect(a, &QAction::triggered, this, [this] { PTCorr(QString()); });
}

void TfrmMain::applyPadViewConfig() {
  if (!PadView || !xml_config)
    return;
  PadView->SetGridSize(xml_config->Settings.PadGridSize);
  PadView->SetDrawGrid(xml_config->Settings.PadDrawGrid);
}

void TfrmMain::RefreshPadViewColors() {
  if (!PadView)
    return;
  PadView->SetColor(UIBackColor);
  PadView->SetForeColor(UITextColor);
  PadView->SetHighlightColor(UIFocusColor);
  PadView->SetGridColor(UIDisableColor);
  PadView->SetPointColor(UITextColor);
  PadView->RefreshBackground();
  PadView->update();
}

void TfrmMain::PTCorr(const QString &fixtureName) {
  if (!Devices)
    return;
  RefreshPTCorr(*Devices);
  {
    TfrmDeltaPanTilt window(this);
    window.EditPTCorr(*Devices, POEditDMXManual, PadView.get(), Pads.get(), fixtureName,
                      WizardFixturePositionsList.get());
  }
  RefreshPTCorr(*Devices);
  PadViewChanged = true;
}
