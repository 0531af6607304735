/*
 * Ties the main window's pad panel to the show's pads: it builds the pad view, wires column
 * buttons, faders and menus by object name, and carries clicks, controller values and bindings to
 * the active pad. A missing widget is skipped, so a partial form still works. A click in the
 * column picks either an editing mode or a pad, and RefreshPad then lays the panel out for it.
 * Fader moves reach the pad through one change handler, which updatePADFaders switches between
 * writing the pad and updating the label alone. The output cycle runs the pads and, like many
 * handlers here, asks for a repaint through the PadViewChanged flag; changes of what that cycle
 * reads go through an engine pause or the pads' guard.
 */
#include "mainwindow/MainPads.h"

#include "ui/language.h"
#include "model/ChannelProcessing.h"
#include "engine/ConfigFile.h"
#include "engine/EnginePause.h"
#include "engine/OutputCycle.h"
#include "mainwindow/MainPipelineHooks.h"
#include "mainwindow/frMain.h"
#include "model/classDevices.h"
#include "pads/PTCorr.h"
#include "pads/PadPictures.h"
#include "pads/componentPadView.h"
#include "pads/frDeltaPanTilt.h"
#include "pads/frPadSelectXYChannel.h"
#include "platform/CommaText.h"
#include "platform/Joystick.h"
#include "platform/MessageHooks.h"
#include "ui/UIGlobalColors.h"
#include "engine/classWizardPosition.h"

#include "engine/ShowFile.h"
#include "mainwindow/controls/classDeviceSelector.h"
#include "ui/classWizardConstructorAssignToControls.h"
#include "model/DMXPublic.h"
#include "ui/DMXUtils.h"
#include "ui/sTrackBar.h"
#include "wizards/classWizardController.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QEvent>
#include <QLabel>
#include <QFileDialog>
#include <QBoxLayout>
#include <algorithm>
#include <optional>
#include <QMenu>

TMainPadLinks::TMainPadLinks(TfrmMain &main)
    : Image1(CreatePadHuePicture()), Image2(CreatePadPatchPicture()), FMain(main) {}

TMainPadLinks::~TMainPadLinks() = default;

// Pushes an entry even when there is no output cycle (a null one), so that each Leave pops the
// entry of its own Enter. Calls may nest: with two Enters the first pause stays until the second
// Leave.
void TMainPadLinks::Enter() {
  FPauses.push_back(FMain.OutputCycle ? std::make_unique<TEnginePause>(*FMain.OutputCycle) : nullptr);
}

// Dropping the last entry destroys its pause. A Leave without an Enter finds the list empty and
// does nothing.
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

// HasActivePad comes first because ActivePad() is dereferenced right after it.
bool TMainPadLinks::ActivePadIsPanTilt() const {
  return HasActivePad() && FMain.Pads->ActivePad()->GetPadKind() == pkPanTilt;
}

// The cast keeps the low 16 bits, so callers must stay within 0..65535: 65536 would arrive as 0.
void TMainPadLinks::SetActivePadX(int x) {
  if (FMain.Pads)
    FMain.Pads->SetActivePadX(static_cast<uint16_t>(x));
}

void TMainPadLinks::SetActivePadY(int y) {
  if (FMain.Pads)
    FMain.Pads->SetActivePadY(static_cast<uint16_t>(y));
}

// Only raises the flag and touches no widget, which is why the pad step on the output cycle can
// ask for a repaint in the same way.
void TMainPadLinks::RepaintPadView() { FMain.PadViewChanged.store(true); }

// Qt separates the entries of a filter string with two semicolons. A cancelled dialog gives an
// empty string, which the caller has to tell from a path.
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
  // Stays false unless Execute reports a change, so a tick that moves nothing causes no repaint.
  bool changed = false;
  pads->Execute(changed, pads->ActivePad(), audio);
  // Relaxed order is enough: the flag only says that a repaint is due and publishes no other data.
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

// Needs Pads and PadLinks made before it: the view takes the pads at once and the addresses of the
// two pictures that PadLinks holds.
void TfrmMain::createPadView() {
  // The view fills the pad panel's right part between its labels and its bottom panel.
  QWidget *panel = findChild<QWidget *>(QStringLiteral("pnlPadRight"));
  // Looked up before the view is made, since the view gets the same object name and the search
  // could then find it instead of the form's placeholder.
  QWidget *place = panel ? panel->findChild<QWidget *>(QStringLiteral("PadView"), Qt::FindDirectChildrenOnly) : nullptr;
  PadView = std::make_unique<TPadView>(panel ? panel : this, Pads.get());
  PadView->setObjectName(QStringLiteral("PadView"));
  if (auto *layout = panel ? qobject_cast<QBoxLayout *>(panel->layout()) : nullptr) {
    // The index is read while the placeholder is still in the layout. With no placeholder, or one
    // the layout does not hold (index -1), the view goes to position 1.
    const int at = place ? layout->indexOf(place) : 1;
    // Deleting the placeholder takes it out of the layout, so its index now names the gap where
    // the view goes in. Deleting null does nothing.
    delete place;
    layout->insertWidget(at < 0 ? 1 : at, PadView.get(), 1);
  }
  PadView->SetMenu(findChild<QMenu *>(QStringLiteral("pmPads")));
  PadView->SetImage1(&PadLinks->Image1);
  PadView->SetImage2(&PadLinks->Image2);
  // The view starts with the current colours; the grid settings come separately through
  // applyPadViewConfig.
  RefreshPadViewColors();
  note(QStringLiteral("create PadView"));

  // The grid menu: on/off and the three sizes, checked as the view stands.
  if (auto *grid = findChild<QMenu *>(QStringLiteral("mnuGridMenu")))
    connect(grid, &QMenu::aboutToShow, this, [this] {
      if (!PadView)
        return;
      if (auto *a = findChild<QAction *>(QStringLiteral("mnuGridEnabled")))
        a->setChecked(PadView->DrawGrid());
      // A size that is none of 8, 4 and 2 leaves the three items unchecked.
      for (const auto &[name, size] : kGridSizeItems)
        if (auto *a = findChild<QAction *>(QLatin1String(name)))
          a->setChecked(PadView->GridSize() == size);
    });
  if (auto *a = findChild<QAction *>(QStringLiteral("mnuGridEnabled"))) {
    a->setCheckable(true);
    // The new state comes from the view, not from the check mark Qt has just flipped; the mark is
    // set again from the view when the menu next opens.
    connect(a, &QAction::triggered, this, [this] {
      if (PadView)
        PadView->SetDrawGrid(!PadView->DrawGrid());
    });
  }
  for (const auto &[name, size] : kGridSizeItems)
    if (auto *a = findChild<QAction *>(QLatin1String(name))) {
      a->setCheckable(true);
      // Copied under its own name because a structured binding cannot be captured plainly before
      // C++20.
      connect(a, &QAction::triggered, this, [this, size = size] {
        if (PadView)
          PadView->SetGridSize(size);
      });
    }
  // The joystick menu: the sensitivity as it stands is checked; a choice takes effect at the next
  // key-timer tick and is kept with the program's options.
  if (auto *joystick = findChild<QMenu *>(QStringLiteral("mnuJoystickMenu")))
    connect(joystick, &QMenu::aboutToShow, this, [this] {
      // Read on opening, so a sensitivity changed elsewhere shows correctly too.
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
      // The start is tried first and its result judged from FJoystick afterwards; a null or
      // inactive joystick gives the message that none was found.
      JoystickStart(device);
      pMsg((FJoystick && FJoystick->Active() ? lJoystickFound : lNoJoystickFound).arg(device));
    });
  // Until the fixture map's own menu takes it, the item opens the window with no fixture named.
  if (auto *a = findChild<QAction *>(QStringLiteral("mnuDevicePTCorr")))
    connect(a, &QAction::triggered, this, [this] { PTCorr(QString()); });
  createPadPanelLinks();
}

// Does nothing until both the view and the configuration exist, so it has to run after
// createPadView to have an effect.
void TfrmMain::applyPadViewConfig() {
  if (!PadView || !xml_config)
    return;
  PadView->SetGridSize(xml_config->Settings.PadGridSize);
  PadView->SetDrawGrid(xml_config->Settings.PadDrawGrid);
}

// The text colour serves for both the foreground and the points. The background is refreshed after
// the colours are set and the repaint asked for last, so neither works with old colours.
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

// Refreshes the correction before the window opens and again after it closes, so that the devices
// follow what was edited. Both refreshes and the window's own changes go through the same paused
// runner.
void TfrmMain::PTCorr(const QString &fixtureName) {
  if (!Devices)
    return;
  const auto runPaused = [this](const std::function<void()> &change) {
    // The pause lasts until the change returns, as the optional is destroyed at the end of the
    // lambda. With no output cycle there is nothing to hold back and the change runs directly.
    std::optional<TEnginePause> pause;
    if (OutputCycle)
      pause.emplace(*OutputCycle);
    change();
  };
  RefreshPTCorr(*Devices, runPaused);
  {
    // The inner block destroys the window before the second refresh. The lambda it keeps refers to
    // the main window alone, so copying it into RunPaused leaves no reference to a local.
    TfrmDeltaPanTilt window(this);
    window.RunPaused = runPaused;
    window.EditPTCorr(*Devices, POEditDMXManual, PadView.get(), Pads.get(), fixtureName,
                      WizardFixturePositionsList.get());
  }
  RefreshPTCorr(*Devices, runPaused);
  PadViewChanged = true;
}

// ---------------------------------------------------------------------------------------------
// The pad panel: the view column, the pad commands and faders, the pad menu

namespace {

// The column's buttons from top to bottom, and the pad index each stands for (-2 the wizard
// panel, -3 the wizard constructor, -1 the editor).
constexpr std::pair<const char *, int32_t> kPadColumn[] = {
    {"btWizard", -2}, {"btWizC", -3}, {"btPadEdit", -1}, {"btPad1", 0}, {"btPad2", 1}, {"btPad3", 2}, {"btPad4", 3},
    {"btPad5", 4},    {"btPad6", 5},  {"btPad7", 6},     {"btPad8", 7}, {"btEf1", 8},  {"btEf2", 9}};
// The names the column shows for the pads 0..9.
constexpr const char *kPadNames[] = {"P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "E1", "E2"};

// The pad faders: range, start position, key button and label.
struct TPadFaderSpec {
  const char *Fader;
  int Min, Max, Start;
  const char *Label;
};
// Start positions are set while the pad is shielded from the handlers, so they are what the panel
// shows before a pad is read, not defaults written into a pad.
constexpr TPadFaderSpec kPadFaderSpecs[] = {
    {"fadePadInterval", 1, 100, 15, "lbFadePadinterval"},   {"fadePadprecision", 0, 100, 100, "lbFadePadprecision"},
    {"fadePadBuffer", 0, 100, 0, "lbFadePadBuffer"},        {"fadePadAmplitude", 0, 255, 100, "lbFadePadAmplitude"},
    {"fadePadBasePoint", 0, 255, 0, "lbFadePadBasePoint"},  {"fadeLens", -10, 10, 0, "lbFadeLens"},
    {"fadePadHeight", 0, 100, 10, "lbFadePadHeight"}};

// The kind items of the pad menu and the kind each sets.
constexpr std::pair<const char *, int32_t> kPadKindItems[] = {
    {"mnuPadKindPT", pkPanTilt},   {"mnuPadKindPTPosition", pkPanTiltPosition}, {"mnuPadKindLed1", pkLEDColor1},
    {"mnuPadKindLed2", pkLEDColor2}, {"mnuPXY", pkXY},                           {"mnuPXYColorIGoboI", pkXYColorIGoboI},
    {"mnuPSine", pkPSine},         {"mnuPRamp1", pkPRamp1},                     {"mnuPRamp2", pkPRamp2},
    {"mnuPOnOff", pkPStep}};

// Moves a fader to a position and runs its change handler (also when it stood there already).
void padFaderTo(TsTrackBar *fader, int32_t position) {
  if (!fader)
    return;
  // Compares the positions before and after the move, not the one asked for. A fader at 15 sent to
  // 15 reports no move, so its handler is run by hand and the label and pad still get the value.
  const int before = fader->Position();
  fader->SetPosition(position);
  if (fader->Position() == before)
    fader->Change();
}

// These kinds get the amplitude and base point faders and the channel picker, and RefreshPad
// leaves the fixture selection alone for them. None of them is also a point kind.
bool padKindIsEffect(int32_t kind) { return kind == pkPSine || kind == pkPRamp1 || kind == pkPRamp2 || kind == pkPStep; }
// The kinds that move along points (their points items and trajectories).
bool padKindHasPoints(int32_t kind) {
  return kind == pkPanTilt || kind == pkPanTiltPosition || kind == pkLEDColor1 || kind == pkLEDColor2 ||
         kind == pkXY || kind == pkXYColorIGoboI;
}

// A controller value 0..127 onto a fader's range; values outside 0..255 are clamped first, so that
// no value reaches past the range's end.
int32_t padControllerValue(int32_t v, int32_t rangeMin, int32_t rangeMax) {
  // The first clamp comes before the cast to a byte, which would otherwise wrap: 300 becomes 255,
  // not 44. The outer clamp keeps the scaled result inside the fader's range, and min and max put
  // its bounds in order should the range be given reversed.
  return std::clamp(PropMidiValue(uint8_t(std::clamp(v, 0, 255)), rangeMin, rangeMax), std::min(rangeMin, rangeMax),
                    std::max(rangeMin, rangeMax));
}

} // namespace

// Gives null both for an index that is not in the column and for a button the form does not have,
// so callers must test the result.
QAbstractButton *TfrmMain::padColumnButton(int32_t index) const {
  for (const auto &[name, padIndex] : kPadColumn)
    if (padIndex == index)
      return findChild<QAbstractButton *>(QLatin1String(name));
  return nullptr;
}

void TfrmMain::createPadPanelLinks() {
  // The column: one exclusive group, every button with the one click handler.
  auto *group = new QButtonGroup(this);
  group->setObjectName(QStringLiteral("grpPadColumn"));
  // The rest of the code only ever checks a column button and relies on the group to uncheck the
  // one before it.
  group->setExclusive(true);
  for (const auto &[name, index] : kPadColumn)
    if (auto *b = findChild<QAbstractButton *>(QLatin1String(name))) {
      b->setCheckable(true);
      group->addButton(b);
      // Qt sends clicked for a user's click and for click(), but not for setChecked. Refreshes can
      // therefore move the mark without switching modes, while PADChangeTo uses click() to run the
      // whole switch.
      connect(b, &QAbstractButton::clicked, this, [this, b] { btPad1Click(b); });
    }

  // The faders: range and start, then their handlers (label first, the pad only while
  // updatePADFaders is set).
  updatePADFaders = false;
  // Held false while the ranges and start positions are set, so that building the panel writes
  // nothing into a loaded pad.
  for (const TPadFaderSpec &spec : kPadFaderSpecs)
    if (auto *f = findChild<TsTrackBar *>(QLatin1String(spec.Fader))) {
      f->SetMin(spec.Min);
      f->SetMax(spec.Max);
      f->SetPosition(spec.Start);
      const QString labelName = QLatin1String(spec.Label);
      const QString faderName = QLatin1String(spec.Fader);
      // The names are captured as strings of their own, and the one handler tells the faders apart
      // by them.
      f->SetOnChange([this, labelName, faderName](TsTrackBar *fader) {
        const int p = fader->Position();
        QString text = QString::number(p);
        // The interval is counted in clock ticks, so its label shows position times CLOCK_TIME as
        // a time. Height shows ten times its position: 10 reads as 100.
        if (faderName == QLatin1String("fadePadInterval"))
          text = formatTime(p * CLOCK_TIME.load());
        else if (faderName == QLatin1String("fadePadprecision") || faderName == QLatin1String("fadePadBuffer"))
          text += u'%';
        else if (faderName == QLatin1String("fadePadHeight"))
          text = QString::number(p * 10);
        if (auto *label = findChild<QLabel *>(labelName))
          label->setText(text);
        // The label is already up to date here. Below this point the change goes into the pad,
        // which must not happen while the faders are merely being shown its values.
        if (!updatePADFaders || !Pads)
          return;
        // Amplitude and base point range over 0..255, so their casts to a byte lose nothing.
        if (faderName == QLatin1String("fadePadInterval"))
          Pads->SetActivePadInterval(p);
        else if (faderName == QLatin1String("fadePadprecision"))
          Pads->SetActivePadPrecision(p);
        else if (faderName == QLatin1String("fadePadBuffer"))
          Pads->SetActivePadBuffer(p);
        else if (faderName == QLatin1String("fadePadAmplitude"))
          Pads->SetActivePadAmplitude(uint8_t(p));
        else if (faderName == QLatin1String("fadePadBasePoint"))
          Pads->SetActivePadBasePoint(uint8_t(p));
        else if (faderName == QLatin1String("fadeLens"))
          Pads->SetActivePadLens(p);
        else if (faderName == QLatin1String("fadePadHeight"))
          Pads->SetActivePadHeight(p);
        if (faderName == QLatin1String("fadePadprecision") || faderName == QLatin1String("fadePadAmplitude") ||
            faderName == QLatin1String("fadePadBasePoint"))
          PadViewChanged = true;
      });
      // Run by hand so that the label is right even when the start position equals the one the
      // fader already had.
      f->Change();
    }
  // From here on a move of a fader writes the active pad.
  updatePADFaders = true;
  // The key buttons open the key command window with their caption.
  for (const char *name : {"btFadePadInterval", "btFadePadprecision", "btFadePadBuffer", "btFadePadAmplitude",
                           "btFadePadBasePoint", "btFadeLens", "btFadePadHeight"})
    if (auto *b = findChild<QAbstractButton *>(QLatin1String(name)))
      connect(b, &QAbstractButton::clicked, this, [this, b] { Command(b->text()); });

  // Drops the checked argument that clicked carries, as the handlers take the state to invert from
  // the pad and not from the button.
  const auto onClick = [this](const char *name, void (TfrmMain::*handler)()) {
    if (auto *b = findChild<QAbstractButton *>(QLatin1String(name)))
      connect(b, &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
  };
  for (const char *name :
       {"btPlayPad", "btPadExecuteTrajectory", "btPadRandom", "btPadLoop", "btPADAudio", "btPADAudio2x"})
    if (auto *b = findChild<QAbstractButton *>(QLatin1String(name)))
      b->setCheckable(true);
  onClick("btPlayPad", &TfrmMain::btPlayPadClick);
  onClick("btPadExecuteTrajectory", &TfrmMain::btPadExecuteTrajectoryClick);
  onClick("btPadRandom", &TfrmMain::btPadRandomClick);
  onClick("btPadLoop", &TfrmMain::btPadLoopClick);
  onClick("btPADAudio", &TfrmMain::btPADAudioClick);
  onClick("btPADAudio2x", &TfrmMain::btPAudio2x);
  onClick("btnPriorPad", &TfrmMain::btnPriorPadClick);
  onClick("btnNextPad", &TfrmMain::btnNextPadClick);
  onClick("btAddPad", &TfrmMain::btAddPadClick);
  onClick("btPadDelete", &TfrmMain::mnuDeletePadClick);
  onClick("btPadEf", &TfrmMain::btPadEfClick);

  // The pad menu, prepared each time it opens.
  if (auto *menu = findChild<QMenu *>(QStringLiteral("pmPads")))
    connect(menu, &QMenu::aboutToShow, this, &TfrmMain::popupPadPopup);
  auto *kinds = new QActionGroup(this);
  kinds->setExclusive(true);
  for (const auto &[name, kind] : kPadKindItems)
    if (auto *a = findChild<QAction *>(QLatin1String(name))) {
      a->setCheckable(true);
      kinds->addAction(a);
      // Selecting a kind goes through padKindClick; the check marks set in popupPadPopup do not
      // come here, since setChecked does not send triggered.
      connect(a, &QAction::triggered, this, [this, kind = kind] { padKindClick(kind); });
    }
  // The colour checks invert the pad's flag and show it.
  struct TPadColourItem {
    const char *Name;
    bool (TPad::*Get)() const;
    void (TPad::*Set)(bool);
  };
  const TPadColourItem colourItems[] = {
      {"mnuPADUseWhite", &TPad::GetUseWhiteChannel, &TPad::SetUseWhiteChannel},
      {"mnuPADUseAmbar", &TPad::GetUseAmbarChannel, &TPad::SetUseAmbarChannel},
      {"mnuPADUseUV", &TPad::GetUseUVChannel, &TPad::SetUseUVChannel}};
  for (const TPadColourItem &item : colourItems)
    if (auto *a = findChild<QAction *>(QLatin1String(item.Name))) {
      a->setCheckable(true);
      // The item is copied into the lambda: the table is local to this function and gone by the
      // time the menu is used.
      connect(a, &QAction::triggered, this, [this, a, item] {
        TPad *pad = Pads ? Pads->ActivePad() : nullptr;
        if (!pad)
          return;
        // Inverts the pad's flag rather than trusting the check mark, which Qt has already
        // flipped.
        const bool now = !(pad->*item.Get)();
        // Written inside the guard because the output cycle may be executing the pads at the same
        // moment.
        Pads->Guarded([&] { (pad->*item.Set)(now); });
        a->setChecked(now);
      });
    }
  if (auto *a = findChild<QAction *>(QStringLiteral("mnuDeletePad")))
    connect(a, &QAction::triggered, this, &TfrmMain::mnuDeletePadClick);
  if (auto *a = findChild<QAction *>(QStringLiteral("mnuClearPad")))
    connect(a, &QAction::triggered, this, &TfrmMain::mnuClearPadClick);
}

// One handler for the whole column. Fixture sequence editing and wizard assignment end before the
// switch, so neither carries on into the new mode. With a show file present, a click marks the
// show modified even if it merely changes the view.
void TfrmMain::btPad1Click(QAbstractButton *sender) {
  if (TextsLinks.CancelDeviceSequenceEditing)
    TextsLinks.CancelDeviceSequenceEditing();
  if (WizardConstructorCanAssingTo)
    DeActivateWizardConstructorAssingTo();
  // The switch shows, hides and resizes several panels; with updates off they appear in a single
  // repaint instead of step by step.
  setUpdatesEnabled(false);
  if (ShowFile)
    ShowFile->Modified = true;
  UpdateMainWindowPadAndWizard(sender);
  setUpdatesEnabled(true);
  update();
}

void TfrmMain::UpdateMainWindowPadAndWizard(QAbstractButton *sender) {
  if (!Pads)
    return;
  // A null sender gives an empty name that matches no button: the wizard view closes, editing ends
  // and the pad index stays. Later uses of sender all sit behind a match on its name, so null is
  // never dereferenced.
  const QString name = sender ? sender->objectName() : QString();
  if (name == QLatin1String("btWizard")) {
    FWizardConstructorActive = false;
    ShowWizardView(true);
    sender->setChecked(true);
    Pads->Editing = true;
  } else {
    if (WizardViewShown())
      ShowWizardView(false);
    // Cleared first and set again for the editor and the constructor, so a pad button leaves it
    // false. RefreshPad chooses its layout by this flag.
    Pads->Editing = false;
    if (name == QLatin1String("btPadEdit")) {
      sender->setChecked(true);
      Pads->Editing = true;
    }
    if (name == QLatin1String("btWizC")) {
      // The constructor's panel is refreshed before it becomes visible through RefreshPad.
      if (RefreshSimpleWizardPanel)
        RefreshSimpleWizardPanel();
      sender->setChecked(true);
      Pads->Editing = true;
      FWizardConstructorActive = true;
    } else {
      FWizardConstructorActive = false;
    }
    // Only entries with an index from 0 up choose a pad; the editor and the wizards leave the
    // active pad as it was, ready for the return.
    for (const auto &[column, index] : kPadColumn)
      if (index >= 0 && name == QLatin1String(column)) {
        sender->setChecked(true);
        Pads->SetActivePadIndex(index);
      }
    RefreshPadButtonsCaption();
  }
  RefreshPad(false);
}

// While editing it restores the editing selection, lays out the panel and returns; otherwise it
// shows the active pad's values and controls. With refreshFaders true the fader handlers also
// write the shown values back into the pad; with false they change labels only.
void TfrmMain::RefreshPad(bool refreshFaders) {
  if (!Pads)
    return;
  auto *pnlPad = findChild<QWidget *>(QStringLiteral("pnlPad"));
  auto *padLeft = findChild<QWidget *>(QStringLiteral("pnlPadLeft"));
  auto *padRight = findChild<QWidget *>(QStringLiteral("pnlPadRight"));
  auto *wizC = findChild<QWidget *>(QStringLiteral("pnlWizC"));
  // Asks isHidden, not isVisible: a panel inside a window not yet on screen counts as shown unless
  // it was hidden itself.
  const auto shown = [](const QWidget *w) { return w && !w->isHidden(); };
  // Taken before anything is shown or hidden below. It tells whether the panel stood open, and
  // both the saving and the restoring of its width depend on that earlier state.
  const bool eitherShown = shown(padRight) || shown(wizC);
  // The width limit has to go first, as a resize cannot exceed it. A remembered width of 0 means
  // the panel has not been collapsed yet, and its size is left to the layout.
  const auto widen = [&] {
    if (pnlPad)
      pnlPad->setMaximumWidth(QWIDGETSIZE_MAX);
    if (pnlPad && FLastPadWidth > 0)
      pnlPad->resize(FLastPadWidth, pnlPad->height());
  };
  if (Pads->Editing) {
    if (DeviceSelector)
      DeviceSelector->SetSelectedAsCommaText(ListToCommaText(Pads->SelectedDevicesEditing));
    if (FWizardConstructorActive) {
      if (!eitherShown)
        widen();
      if (wizC)
        wizC->show();
      if (padRight)
        padRight->hide();
    } else {
      // The width is remembered only while the panel is open. If it was 600, collapsing stores
      // 600; a further refresh in the editor finds both parts hidden and does not overwrite it
      // with the narrow width.
      if (eitherShown && pnlPad)
        FLastPadWidth = pnlPad->width();
      if (padRight)
        padRight->hide();
      if (wizC)
        wizC->hide();
      // Limiting the maximum to the column's width collapses the panel to its buttons.
      if (pnlPad && padLeft)
        pnlPad->setMaximumWidth(padLeft->width());
    }
    return;
  }
  TPad *pad = Pads->ActivePad();
  if (!pad)
    return;
  const int32_t kind = pad->GetPadKind();
  // An effect kind leaves the fixture map's selection as it stands; the other kinds show the
  // fixtures selected for the pad.
  if (!padKindIsEffect(kind) && DeviceSelector)
    DeviceSelector->SetSelectedAsCommaText(ListToCommaText(pad->SelectedDevicesList()));
  // Key button, fader and label go together, so no orphan of the three stays behind.
  const auto showFader = [this](const char *key, const char *fader, const char *label, bool visible) {
    for (const char *name : {key, fader, label})
      if (auto *w = findChild<QWidget *>(QLatin1String(name)))
        w->setVisible(visible);
  };
  showFader("btFadeLens", "fadeLens", "lbFadeLens", kind == pkPanTilt);
  showFader("btFadePadHeight", "fadePadHeight", "lbFadePadHeight", kind == pkPanTiltPosition);
  showFader("btFadePadAmplitude", "fadePadAmplitude", "lbFadePadAmplitude", padKindIsEffect(kind));
  showFader("btFadePadBasePoint", "fadePadBasePoint", "lbFadePadBasePoint", padKindIsEffect(kind));
  // Comes after the faders were shown or hidden, so that the layout closes the gaps at once.
  pnlPadBottomResize();
  if (PadView) {
    PadView->RefreshBackground();
    PadView->update();
  }

  // Decides for the loop below whether the handlers write the pad or only set the labels.
  updatePADFaders = refreshFaders;
  // The values are all read before the first fader moves, because a handler may already write into
  // the pad when refreshFaders is true.
  const std::pair<const char *, int32_t> values[] = {
      {"fadePadInterval", pad->GetInterval()},  {"fadePadprecision", pad->GetPrecision()},
      {"fadePadBuffer", pad->GetBuffer()},      {"fadePadAmplitude", pad->GetAmplitude()},
      {"fadePadBasePoint", pad->GetBasePoint()}, {"fadeLens", pad->GetLens()},
      {"fadePadHeight", pad->GetHeight()}};
  for (const auto &[name, value] : values)
    padFaderTo(findChild<TsTrackBar *>(QLatin1String(name)), value);
  // Set to true and not to its former value: after a refresh the operator's moves must reach the
  // pad.
  updatePADFaders = true;

  RefreshPlayButton();
  // The step kind is the one effect kind that can loop.
  const bool loop = padKindHasPoints(kind) || kind == pkPStep;
  const bool trajectory = padKindHasPoints(kind);
  const auto enable = [this](const char *name, bool on) {
    if (auto *b = findChild<QAbstractButton *>(QLatin1String(name)))
      b->setEnabled(on);
  };
  enable("btPadLoop", loop);
  enable("btPadExecuteTrajectory", trajectory);
  const auto *trajectoryButton = findChild<QAbstractButton *>(QStringLiteral("btPadExecuteTrajectory"));
  // Random needs a point kind whose trajectory is off. The button's check stands for the
  // trajectory here, so it must be up to date by this line.
  enable("btPadRandom", trajectory && trajectoryButton && !trajectoryButton->isChecked());
  enable("btnPriorPad", trajectory);
  enable("btnNextPad", trajectory);
  enable("btPadDelete", trajectory);
  if (auto *sequence = findChild<QWidget *>(QStringLiteral("lbPadSequence")))
    sequence->setVisible(trajectory);
  // Points groups for the point kinds, the channel choice for the effect kinds, both for XY.
  if (auto *add = findChild<QWidget *>(QStringLiteral("btAddPad")))
    add->setVisible(!padKindIsEffect(kind));
  // XY is a point kind that also chooses channels, so it shows both buttons.
  if (auto *ef = findChild<QWidget *>(QStringLiteral("btPadEf")))
    ef->setVisible(padKindIsEffect(kind) || kind == pkXY);

  // Widens only when coming from the collapsed state; between two pads the width the operator gave
  // the panel stays.
  if (!eitherShown)
    widen();
  if (wizC)
    wizC->hide();
  if (padRight)
    padRight->show();
}

void TfrmMain::RefreshPadButtonsCaption() {
  if (!Pads)
    return;
  // Bounded by both the pads and the ten names, whichever ends first. An enabled pad carries a
  // star, so pad 0 reads P1* while it runs.
  for (int i = 0; i < Pads->Count() && i < int(std::size(kPadNames)); ++i)
    if (QAbstractButton *b = padColumnButton(i))
      b->setText(QLatin1String(kPadNames[i]) + (Pads->Get(i)->GetEnabled() ? QStringLiteral("*") : QString()));
  // The index counts from 0 and the label from 1: index 0 of 3 groups reads 1/3.
  if (TPad *pad = Pads->ActivePad())
    if (auto *sequence = findChild<QLabel *>(QStringLiteral("lbPadSequence")))
      sequence->setText(QStringLiteral("%1/%2").arg(pad->GetActivePointsIndex() + 1).arg(pad->Count()));
}

// Moves the mark to the button that fits the current state without running its click handler.
// While editing, the wizard view takes precedence over the constructor, and the constructor over
// the editor.
void TfrmMain::RefreshSelectedPadButton() {
  if (!Pads)
    return;
  QAbstractButton *chosen = nullptr;
  if (Pads->Editing) {
    const bool wizardShown = WizardViewShown();
    chosen = padColumnButton(wizardShown ? -2 : FWizardConstructorActive ? -3 : -1);
  } else {
    chosen = padColumnButton(Pads->GetActivePadIndex());
  }
  if (chosen)
    chosen->setChecked(true);
}

void TfrmMain::pnlPadLeftResize() {
  auto *column = findChild<QWidget *>(QStringLiteral("pnlPadLeft"));
  if (!column)
    return;
  // Twelve slots are the constructor, the editor and ten pads; without pads the first two remain.
  // The wizard button adds one when it is offered.
  const int slotCount = wpShowPADs ? 12 : 2;
  const bool wizard = WizardController && WizardController->ShowWizard();
  QAbstractButton *wiz = padColumnButton(-2);
  const int h = column->height();
  // Whole pixels only: a column 655 high with the wizard and pads gives 655 / 13 = 50 for each
  // slot, with 5 left over.
  const int slot = h / (wizard ? slotCount + 1 : slotCount);
  int top = 0;
  if (wiz) {
    wiz->setVisible(wizard);
    if (wizard) {
      // When the wizard is no longer offered while its button is chosen, the editor is clicked
      // instead. That runs the full mode switch from inside a resize, so this method can do more
      // than place buttons.
      wiz->setGeometry(0, 0, column->width(), slot);
      top = slot;
    } else if (wiz->isChecked()) {
      if (QAbstractButton *edit = padColumnButton(-1))
        edit->click();
    }
  }
  for (const auto &[name, index] : kPadColumn) {
    if (index == -2)
      continue;
    auto *b = findChild<QAbstractButton *>(QLatin1String(name));
    if (!b)
      continue;
    if (index >= 0 && !wpShowPADs) {
      b->hide();
      continue;
    }
    b->show();
    // The last pad button takes the pixels lost in the division: in the column of 655 it starts at
    // 600 and is 55 high, not 50.
    const int height = index == 9 ? std::max(slot, h - top) : slot;
    b->setGeometry(0, top, column->width(), height);
    top += slot;
  }
}

void TfrmMain::pnlPadBottomResize() {
  // The bottom panel's grids lay the controls out; hidden controls take no room.
  if (auto *bottom = findChild<QWidget *>(QStringLiteral("pnlPadBottom")); bottom && bottom->layout())
    bottom->layout()->activate();
}

void TfrmMain::btPlayPadClick() {
  if (!Pads)
    return;
  // The fader's position goes into the pad before it is switched, so that it starts at the
  // interval the operator sees.
  if (auto *f = findChild<TsTrackBar *>(QStringLiteral("fadePadInterval")))
    Pads->SetActivePadInterval(f->Position());
  Pads->SetActivePadEnabled(!Pads->GetActivePadEnabled());
  RefreshPlayButton();
  // The star that marks an enabled pad is part of the captions.
  RefreshPadButtonsCaption();
}

void TfrmMain::btPadExecuteTrajectoryClick() {
  if (!Pads)
    return;
  Pads->SetActivePadDoTrajectory(!Pads->GetActivePadDoTrajectory());
  RefreshPlayButton();
  auto *trajectory = findChild<QAbstractButton *>(QStringLiteral("btPadExecuteTrajectory"));
  // Random is available only while the trajectory is off, the same rule RefreshPad applies, so the
  // two must be changed together.
  if (auto *random = findChild<QAbstractButton *>(QStringLiteral("btPadRandom")))
    random->setEnabled(trajectory && trajectory->isEnabled() && !trajectory->isChecked());
  PadViewChanged = true;
}

void TfrmMain::btPadRandomClick() {
  if (!Pads)
    return;
  Pads->SetActivePadRandom(!Pads->GetActivePadRandom());
  RefreshPlayButton();
  PadViewChanged = true;
}

void TfrmMain::btPADAudioClick() {
  if (!Pads)
    return;
  Pads->SetActivePadAudio(!Pads->GetActivePadAudio());
  RefreshPlayButton();
}

void TfrmMain::btPAudio2x() {
  if (!Pads)
    return;
  Pads->SetActivePadAudio2x(!Pads->GetActivePadAudio2x());
  RefreshPlayButton();
}

void TfrmMain::btPadLoopClick() {
  if (!Pads || !Pads->ActivePad())
    return;
  Pads->SetActivePadLoop(!Pads->GetActivePadLoop());
  // Switching the loop on for a step pad moves the buffer fader to 1, and its handler writes that
  // to the pad. Switching it off leaves the buffer alone.
  if (Pads->GetActivePadLoop() && Pads->ActivePad()->GetPadKind() == pkPStep)
    padFaderTo(findChild<TsTrackBar *>(QStringLiteral("fadePadBuffer")), 1);
  RefreshPlayButton();
  PadViewChanged = true;
}

void TfrmMain::btnPriorPadClick() {
  if (!Pads)
    return;
  Pads->ActivePadPrior();
  PadViewChanged = true;
  RefreshPadButtonsCaption();
}

void TfrmMain::btnNextPadClick() {
  if (!Pads)
    return;
  Pads->ActivePadNext();
  PadViewChanged = true;
  RefreshPadButtonsCaption();
}

void TfrmMain::btAddPadClick() {
  if (!Pads)
    return;
  Pads->ActivePadAddPoints();
  if (PadView)
    PadView->RefreshBackground();
  PadViewChanged = true;
  // The label with the position and number of points groups changes along with the pad.
  RefreshPadButtonsCaption();
}

void TfrmMain::mnuDeletePadClick() {
  if (!Pads)
    return;
  Pads->ActivePadRemovePoints();
  PadViewChanged = true;
  RefreshPadButtonsCaption();
}

void TfrmMain::mnuClearPadClick() {
  if (!Pads)
    return;
  Pads->ActivePadClearPoints();
  PadViewChanged = true;
}

void TfrmMain::btPadEfClick() {
  TPad *pad = Pads ? Pads->ActivePad() : nullptr;
  if (!pad)
    return;
  // XY has a picker of its own; other kinds get the common channel picker.
  if (pad->GetPadKind() == pkXY) {
    TfrmPadSelectXYChannel picker(this);
    picker.SetUp(pad, Devices.get(), Pads.get());
  } else {
    TfrmPadSelectChannel picker(this);
    picker.SetUp(pad, Devices.get(), Pads.get());
  }
  // The pad faders follow the base point and amplitude the picker set.
  RefreshPad(true);
}

// Sets the items from the active pad on each opening, because changes of pad or kind do not update
// them. With no pad, the checks are cleared and the points items disabled.
void TfrmMain::popupPadPopup() {
  TPad *pad = Pads ? Pads->ActivePad() : nullptr;
  const bool effectsOnly = pad && pad->GetOnlyEffects();
  const int32_t kind = pad ? pad->GetPadKind() : -1;
  // These kinds are not offered for a pad limited to effects.
  for (const char *name : {"mnuPadKindPT", "mnuPadKindLed1", "mnuPadKindLed2", "mnuPXY", "mnuPXYColorIGoboI"})
    if (auto *a = findChild<QAction *>(QLatin1String(name)))
      a->setVisible(!effectsOnly);
  for (const auto &[name, itemKind] : kPadKindItems)
    if (auto *a = findChild<QAction *>(QLatin1String(name)))
      a->setChecked(pad && kind == itemKind);
  for (const char *name : {"mnuClearPad", "mnuDeletePad", "mnuLoadPoints", "mnuSavePoints"})
    if (auto *a = findChild<QAction *>(QLatin1String(name)))
      a->setEnabled(pad && padKindHasPoints(kind));
  const std::pair<const char *, bool> colours[] = {{"mnuPADUseWhite", pad && pad->GetUseWhiteChannel()},
                                                   {"mnuPADUseAmbar", pad && pad->GetUseAmbarChannel()},
                                                   {"mnuPADUseUV", pad && pad->GetUseUVChannel()}};
  for (const auto &[name, on] : colours)
    if (auto *a = findChild<QAction *>(QLatin1String(name)))
      a->setChecked(on);
}

void TfrmMain::padKindClick(int32_t kind) {
  if (!Pads || !Pads->ActivePad())
    return;
  // The kind changes inside the guard, and the panel is refreshed after it, since faders and
  // buttons depend on the kind.
  Pads->Guarded([&] { Pads->ActivePad()->SetPadKind(kind); });
  RefreshPad(false);
}

// ---- Point moves of the dispatcher

namespace {
// A point move of the active pad inside the pads' guard; the view repaints.
template <class F> void nudgeActivePad(TfrmMain &m, F move) {
  // The pad is looked up again inside the guard and handed to the move by reference, so the
  // callers need no checks or locking of their own.
  if (m.Pads && m.Pads->ActivePad())
    m.Pads->Guarded([&] { move(*m.Pads->ActivePad()); });
  m.PadViewChanged = true;
}
} // namespace

// The set moves take a value from the dispatcher and the arrow moves take one step; both go
// through nudgeActivePad.
void TfrmMain::setPadPan(int32_t i) { nudgeActivePad(*this, [i](TPad &p) { p.SetPan(i); }); }
void TfrmMain::setPadFinePan(int32_t i) { nudgeActivePad(*this, [i](TPad &p) { p.SetFinePan(i); }); }
void TfrmMain::setPadTilt(int32_t i) { nudgeActivePad(*this, [i](TPad &p) { p.SetTilt(i); }); }
void TfrmMain::setPadFineTilt(int32_t i) { nudgeActivePad(*this, [i](TPad &p) { p.SetFineTilt(i); }); }
void TfrmMain::movePadLeft() { nudgeActivePad(*this, [](TPad &p) { p.DecPan(); }); }
void TfrmMain::movePadRight() { nudgeActivePad(*this, [](TPad &p) { p.AddPan(); }); }
// Up lowers the tilt and down raises it.
void TfrmMain::movePadUp() { nudgeActivePad(*this, [](TPad &p) { p.DecTilt(); }); }
void TfrmMain::movePadDown() { nudgeActivePad(*this, [](TPad &p) { p.AddTilt(); }); }
void TfrmMain::changePoints(int32_t i) {
  nudgeActivePad(*this, [i](TPad &p) { p.changePoints(i); });
  // A move between points can change the position shown in the sequence label.
  RefreshPadButtonsCaption();
}

// ---- The bindings' pad operations


void TfrmMain::PADClearPoints() {
  if (!Pads)
    return;
  Pads->ActivePadClearPoints();
  PadViewChanged = true;
}

void TfrmMain::PADAddPoint() {
  if (!Pads)
    return;
  Pads->ActivePadAddCurrentPoint();
  PadViewChanged = true;
}

void TfrmMain::PADChangeTo(int32_t i) {
  // Indexes 0..9 choose a pad and -2 the wizard; any other value, such as -1 or 10, leads to the
  // editor.
  QAbstractButton *b = i >= 0 && i <= 9 ? padColumnButton(i) : i == -2 ? padColumnButton(-2) : padColumnButton(-1);
  // Goes through the button's click, so a binding does just what the operator's click does, and a
  // disabled button refuses it.
  if (b && b->isEnabled())
    b->click();
}

void TfrmMain::PADExecutingToggle() { btPlayPadClick(); }

// Gives -1 while the editor's button is checked or there are no pads. With the wizard or the
// constructor chosen it still gives the index of the active pad.
int32_t TfrmMain::PADGetActive() const {
  const QAbstractButton *edit = padColumnButton(-1);
  if ((edit && edit->isChecked()) || !Pads)
    return -1;
  return Pads->GetActivePadIndex();
}

bool TfrmMain::PADIsPADExecuting() const { return Pads && Pads->GetActivePadEnabled(); }
bool TfrmMain::PADIsPADPath() const { return Pads && Pads->GetActivePadDoTrajectory(); }

void TfrmMain::PADNext() {
  const auto *b = findChild<QAbstractButton *>(QStringLiteral("btnPriorPad"));
  if (b && b->isEnabled())
    btnNextPadClick();
}

void TfrmMain::PADPrior() {
  // The button's enabled state carries the rule RefreshPad set: only pads of a point kind can step
  // through their groups.
  const auto *b = findChild<QAbstractButton *>(QStringLiteral("btnPriorPad"));
  if (b && b->isEnabled())
    btnPriorPadClick();
}

void TfrmMain::PADPathToggle() {
  // Follows the button's enabled state too, so a binding cannot start a trajectory on a kind
  // without points.
  const auto *b = findChild<QAbstractButton *>(QStringLiteral("btPadExecuteTrajectory"));
  if (b && b->isEnabled())
    btPadExecuteTrajectoryClick();
}

namespace {
// A controller value onto a pad fader's range; its change handler writes the pad.
void padFaderFromController(TfrmMain &m, const char *name, int32_t v) {
  // Takes the range from the fader itself, so the interval stays within 1..100 and the amplitude
  // within 0..255. A repeated value is written again, as padFaderTo runs the handler either way.
  if (auto *f = m.findChild<TsTrackBar *>(QLatin1String(name)))
    padFaderTo(f, padControllerValue(v, f->Min(), f->Max()));
}
} // namespace

void TfrmMain::PADSetAmplitude(int32_t v) { padFaderFromController(*this, "fadePadAmplitude", v); }
void TfrmMain::PADSetBuffer(int32_t v) { padFaderFromController(*this, "fadePadBuffer", v); }
void TfrmMain::PADSetInterval(int32_t v) { padFaderFromController(*this, "fadePadInterval", v); }
void TfrmMain::PADSetBasePoint(int32_t v) { padFaderFromController(*this, "fadePadBasePoint", v); }
void TfrmMain::PADSetPrecision(int32_t v) { padFaderFromController(*this, "fadePadprecision", v); }

namespace {
// One byte of the active pad's x or y from a controller value, the other byte kept.
void padPointByte(TfrmMain &m, bool vertical, bool fine, int32_t v) {
  TPads *pads = m.Pads.get();
  if (!pads || !pads->ActivePad())
    return;
  const int32_t byte = padControllerValue(v, 0, 255);
  const uint16_t now = vertical ? pads->GetActivePadY() : pads->GetActivePadX();
  // With x at 0x1234 and a byte of 0x80, the coarse move gives 0x8034 and the fine one 0x1280. The
  // byte never exceeds 255, so the sum is at most 65535 and fits.
  const auto value = uint16_t(fine ? (now & 0xFF00) + byte : byte * 256 + (now & 0xFF));
  if (vertical)
    pads->SetActivePadY(value);
  else
    pads->SetActivePadX(value);
  m.PadViewChanged = true;
}
} // namespace

void TfrmMain::PADSetX(int32_t v) { padPointByte(*this, false, false, v); }
void TfrmMain::PADSetY(int32_t v) { padPointByte(*this, true, false, v); }
void TfrmMain::PADSetXFine(int32_t v) { padPointByte(*this, false, true, v); }
void TfrmMain::PADSetYFine(int32_t v) { padPointByte(*this, true, true, v); }

int32_t TfrmMain::PADGetPointPosition(bool vertical, bool fine) const {
  // Without an active pad the answer is 127, for the coarse and the fine byte alike.
  if (!Pads || !Pads->ActivePad())
    return 127;
  const uint16_t value = vertical ? Pads->GetActivePadY() : Pads->GetActivePadX();
  // The coarse byte is the high one: 0x1234 gives 18 coarse and 52 fine.
  return fine ? value % 256 : value / 256;
}

// Like the next two getters, reads the fader and not the pad. The fallback without a fader is the
// lower end of its range: 1 here, 0 for precision and buffer.
int32_t TfrmMain::PADGetInterval() const {
  const auto *f = findChild<TsTrackBar *>(QStringLiteral("fadePadInterval"));
  return f ? f->Position() : 1;
}
int32_t TfrmMain::PADGetPrecision() const {
  const auto *f = findChild<TsTrackBar *>(QStringLiteral("fadePadprecision"));
  return f ? f->Position() : 0;
}
int32_t TfrmMain::PADGetBuffer() const {
  const auto *f = findChild<TsTrackBar *>(QStringLiteral("fadePadBuffer"));
  return f ? f->Position() : 0;
}
// Reports the button's check, where PADIsPADPath asks the pad itself.
bool TfrmMain::PADGetCalculateTrajectory() const {
  const auto *b = findChild<QAbstractButton *>(QStringLiteral("btPadExecuteTrajectory"));
  return b && b->isChecked();
}
bool TfrmMain::PADGetPointsChange() const {
  const auto *b = findChild<QAbstractButton *>(QStringLiteral("btPlayPad"));
  return b && b->isChecked();
}

// Brings the panel to the editor after the show was replaced. It sets the state and the check mark
// directly instead of clicking the button, as a click would mark the new show modified.
void TfrmMain::padPanelShowReplaced() {
  if (WizardConstructorCanAssingTo)
    DeActivateWizardConstructorAssingTo();
  FWizardConstructorActive = false;
  if (Pads)
    Pads->Editing = true;
  if (WizardViewShown())
    ShowWizardView(false);
  // Checked before the column is laid out: the group thereby unchecks the wizard's button, so that
  // pnlPadLeftResize has no reason to click the editor.
  if (QAbstractButton *edit = padColumnButton(-1))
    edit->setChecked(true);
  pnlPadLeftResize();
  RefreshPadButtonsCaption();
  // The pad refresh sets the fixture map's selection: the map first takes the new show's
  // fixtures, so that it never looks through the previous show's freed ones.
  if (DeviceSelector)
    DeviceSelector->UpdateGrid();
  RefreshPad(false);
}
