// The main window's control facade (see MainControlFacade.h): thin, fixed mappings onto the main
// window's controls, the JSON texts of the web remote, and the controller drivers' mode.
#include "mainwindow/MainControlFacade.h"

#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <algorithm>

#include "bindings/classKorvaneBindingsNeighbours.h"
#include "bindings/frCues.h"
#include "freeform/frFreeForm.h"
#include "interfaces/frDMXSignal.h"
#include "mainwindow/controls/classDeviceSelector.h"
#include "mainwindow/controls/ParameterShiftController.h"
#include "mainwindow/controls/classParameterFader.h"
#include "mainwindow/frMain.h"
#include "model/classDevices.h"
#include "platform/Rtl.h"
#include "scenes/classState.h"
#include "bindings/frPlayback.h"
#include "scenes/frSceneList.h"
#include "timelines/frTimeline.h"
#include "ui/frChooseStringList.h"
#include "ui/sTrackBar.h"
#include "ui/classButtonContainer.h"
#include "model/ChannelDefinition.h"
#include "wizards/ui/frameWizardSimpleMain.h"
#include <QTimer>
#include "vis3d/editor/fr3d.h"
#include "engine/frSubDimmers.h"

// ---------------------------------------------------------------------------------------------
// Scenes and pages

void TfrmMain::GetActiveSceneIndex(int32_t &page, int32_t &index) const {
  // Works on the caller's variables, then makes the pair consistent: when either number is
  // negative both become -1, so page 4 with index -1 comes out as -1 and -1. GetActivePage relies
  // on this and tests the page alone.
  page = SelectedScenePage;
  index = SelectedSceneIndex;
  if (page < 0 || index < 0)
    page = index = -1;
}

bool TfrmMain::GetSceneExist(int32_t page, int32_t index) const { return wStates && wStates->Exist(page, index); }

// Appends sixteen entries, one per scene slot, without clearing the list first. An empty slot
// still gets an entry with an empty name, so the place within those sixteen equals the scene
// index; skipping it would shift the scenes after it.
void TfrmMain::GetPageSceneInfo(int32_t page, QStringList &list) const {
  for (int32_t i = 0; i < 16; ++i) {
    const TState *s = wStates ? wStates->Locate(page, i) : nullptr;
    if (!s) {
      list.append(QStringLiteral("{\"name\": \"\"}"));
      continue;
    }
    // Names are escaped so that a quote in a scene's name cannot break the remote's page.
    QString line = QStringLiteral("{\"name\": \"") + JsonEscaped(s->StateName) + u'"';
    // The colour keeps red in its low byte: 0x00FF80 gives r 128, g 255, b 0. A colour of 0 counts
    // as none and leaves the field out. The arg calls bind to the literal alone, so a scene name
    // containing "%1" is not touched.
    if (const uint32_t c = uint32_t(s->FUIColor); c != 0)
      line += QStringLiteral(", \"color\": {\"r\":\"%1\",\"g\":\"%2\",\"b\":\"%3\"}")
                  .arg(c & 0xFF)
                  .arg((c >> 8) & 0xFF)
                  .arg((c >> 16) & 0xFF);
    list.append(line + u'}');
  }
}

void TfrmMain::GetActivePage(QStringList &list) const {
  int32_t page = -1, index = -1;
  GetActiveSceneIndex(page, index);
  // With no active scene nothing is appended, so the caller sees the list unchanged.
  if (page < 0)
    return;
  list.append(QStringLiteral("{\"activePage\": \"%1\", \"activeScene\": \"%2\"}").arg(page).arg(index));
}

// The button is looked up by its object name; if no such button exists the answer is false.
// GetBlackout and GetFreeze work the same way, so renaming a button in the window silently turns
// its state to false here.
bool TfrmMain::GetProgram() const {
  const auto *b = findChild<QAbstractButton *>(QStringLiteral("btPreview"));
  return b && b->isChecked();
}

// Searches page by page, index by index, and goes to the first slot that has no scene or one
// flagged FEmpty. Without wStates the very first slot, page 0 index 0, qualifies. When all 1600
// slots are taken nothing changes.
void TfrmMain::ExternalControllerGotoBlankScene() {
  for (int32_t page = 0; page < 100; ++page)
    for (int32_t index = 0; index < 16; ++index) {
      const TState *s = wStates ? wStates->Locate(page, index) : nullptr;
      if (!s || s->FEmpty) {
        ChangeStateExternal(page, index);
        return;
      }
    }
}

// ---------------------------------------------------------------------------------------------
// Fixture groups and selection

int32_t TfrmMain::GetFixtureGroupCount() const { return lstGroups ? lstGroups->count() : 0; }

void TfrmMain::SelectFixtureGroupByIndex(int32_t index) {
  if (!lstGroups || index < 0 || index >= lstGroups->count())
    return;
  // Selecting a row from code does not count as a mouse click for the list, so the click handler
  // is called by hand afterwards. The row must be set first for the handler to find the new group
  // current.
  lstGroups->setCurrentRow(index);
  lstGroupsClick();
}

void TfrmMain::SelectUnselectAll() {
  if (DeviceSelector)
    DeviceSelector->ToggleSelection();
}

// Fixture numbers start at 1 here, unlike the group index above, which starts at 0; zero and
// negative numbers are ignored.
void TfrmMain::ToggleFixtureSelection(int32_t number) {
  if (DeviceSelector && number >= 1)
    DeviceSelector->Model().SelectByIndex(number);
}

bool TfrmMain::GetFixtureSelected(int32_t index) const {
  return DeviceSelector && DeviceSelector->Model().IsSelected(index);
}

// One fixture fewer is reported while FShowSuperLEDPanel is off: 12 devices give 12 with it on and
// 11 with it off. The lower bound keeps an empty or absent device list at 0 instead of -1.
int32_t TfrmMain::GetFixtureCountForMidiFeedback() const {
  const int32_t count = Devices ? Devices->Count() : 0;
  return FShowSuperLEDPanel ? count : std::max(0, count - 1);
}

// ---------------------------------------------------------------------------------------------
// Parameter faders

int32_t TfrmMain::GetParameterFaderLevel(int32_t channelType) const {
  // The index is a channel type, not a place on screen. A missing fader and a negative fader value
  // both read as 0, so a caller cannot tell them apart; GetParamFader does pass negative values
  // on.
  if (channelType < 0 || channelType >= int32_t(parameterFaderByFunction.size()))
    return 0;
  const TParameterFader *f = parameterFaderByFunction[size_t(channelType)];
  return f ? std::max(0, f->Value()) : 0;
}

int32_t TfrmMain::GetParameterFaderLevelSequence(int32_t position) const {
  if (position < 0 || position >= int32_t(parameterFaderBySequence.size()))
    return 0;
  const TParameterFader *f = parameterFaderBySequence[size_t(position)];
  return f ? std::max(0, f->Value()) : 0;
}

// Finds the index-th existing fader of whichever view is shown: the function view when btFunction
// is checked or absent, otherwise the faders placed on pnlD. Empty entries are not counted: with
// the sequence {null, A, B}, index 1 gives B, whereas GetParameterFaderLevelSequence(1) reads A.
// Null means there is no such fader.
TParameterFader *TfrmMain::parameterFaderAt(int32_t index) const {
  if (index < 0)
    return nullptr;
  const auto *function = findChild<QAbstractButton *>(QStringLiteral("btFunction"));
  if (!function || function->isChecked()) {
    for (TParameterFader *f : parameterFaderBySequence)
      if (f && index-- == 0)
        return f;
    return nullptr;
  }
  if (!pnlD)
    return nullptr;
  // Children that are not faders fail the cast and do not use up the index. The order is that of
  // the panel's child list, which Qt changes when a widget is raised or lowered.
  for (QObject *child : pnlD->children())
    if (auto *f = dynamic_cast<TParameterFader *>(child); f && index-- == 0)
      return f;
  return nullptr;
}

// The result -1 stands for a missing fader, but it is also the lowest value ParamFader_UD can set,
// so it does not prove that the fader is absent.
int32_t TfrmMain::GetParamFader(int32_t index) const {
  const TParameterFader *f = parameterFaderAt(index);
  return f ? f->Value() : -1;
}

// Keeps the low byte of the value: 256 becomes 0 and -1 becomes 255. A fader therefore cannot be
// brought to -1 this way; ParamFader_UD can do that.
void TfrmMain::ParamFader(int32_t index, int32_t value) {
  if (TParameterFader *f = parameterFaderAt(index))
    f->SetValue(value & 0xFF);
}

// The step is limited before the addition so that an extreme step cannot overflow the sum. The
// result stays in -1..255: 250 plus 10 gives 255, and 0 minus 5 gives -1.
void TfrmMain::ParamFader_UD(int32_t index, int32_t step) {
  if (TParameterFader *f = parameterFaderAt(index))
    f->SetValue(std::clamp(f->Value() + std::clamp(step, -1000, 1000), -1, 255));
}

bool TfrmMain::GetChannelCatButtonSelected(int32_t category) const {
  static const char *const names[] = {"btccAll", "btccDimmer", "btccColor", "btccPT", "btccGobo", "btccBeamFX", "btccControl"};
  // Category 0 and anything outside 1..6 fall back to the first name, btccAll, which also keeps
  // the array access in range.
  const char *name = category >= 1 && category <= 6 ? names[category] : names[0];
  const auto *b = findChild<QAbstractButton *>(QLatin1String(name));
  return b && b->isChecked();
}

// ---------------------------------------------------------------------------------------------
// Masters: a vertical fader's level is Max - position.

namespace {
TsTrackBar *fader(const TfrmMain &m, const char *name) { return m.findChild<TsTrackBar *>(QLatin1String(name)); }
}  // namespace

int32_t TfrmMain::GetMasterDimmer() const {
  const TsTrackBar *f = fader(*this, "fadeMasterDimmer");
  return f ? f->Max() - f->Position() : 0;
}

int32_t TfrmMain::GetMasterStrobe() const {
  const TsTrackBar *f = fader(*this, "fadeMasterStrobe");
  return f ? f->Max() - f->Position() : 0;
}

// Inverts the level into a position, the counterpart of GetMasterDimmer and GetMasterStrobe: on a
// 0..255 fader level 200 is position 55, which reads back as 200. The value is cut to its low byte
// first, so 256 acts as 0, and the position is then held within the fader's range.
void TfrmMain::setMasterLevel(const char *name, int32_t value) {
  if (TsTrackBar *f = fader(*this, name))
    f->SetPosition(std::clamp(f->Max() - (value & 0xFF), f->Min(), f->Max()));
}

// The step is subtracted because the position falls as the level rises: at position 55 of 0..255 a
// step of 10 leads to 45, raising the level from 200 to 210. Limiting the step first keeps the
// subtraction from overflowing.
void TfrmMain::stepMasterLevel(const char *name, int32_t step) {
  if (TsTrackBar *f = fader(*this, name))
    f->SetPosition(std::clamp(f->Position() - std::clamp(step, -100000, 100000), f->Min(), f->Max()));
}

void TfrmMain::SetMasterDimmer(int32_t value) { setMasterLevel("fadeMasterDimmer", value); }
void TfrmMain::SetMasterStrobe(int32_t value) { setMasterLevel("fadeMasterStrobe", value); }
void TfrmMain::SetMasterDimmer_UD(int32_t step) { stepMasterLevel("fadeMasterDimmer", step); }
void TfrmMain::SetMasterStrobe_UD(int32_t step) { stepMasterLevel("fadeMasterStrobe", step); }

bool TfrmMain::GetBlackout() const {
  const auto *b = findChild<QAbstractButton *>(QStringLiteral("btBlackout"));
  return b && b->isChecked();
}

bool TfrmMain::GetFreeze() const {
  const auto *b = findChild<QAbstractButton *>(QStringLiteral("btFreeze"));
  return b && b->isChecked();
}

// ---------------------------------------------------------------------------------------------
// Controller mode

TMIDIControllerMode ControllerModeForForm(const TfrmMain &m, const QWidget *form) {
  if (!form)
    return mcOff;
  // A window that has not been created is a null pointer here and must not match, hence the test
  // before the comparison.
  const auto is = [form](const QWidget *w) { return w && w == form; };
  bool mainLike = is(&m) || is(m.frmTimeline.get()) || is(m.frmSubDimmers.get()) || is(m.frmCues.get()) ||
                  is(m.frmSceneList.get()) || is(m.frmDMXSignal.get()) || is(m.window3d.get()) ||
                  is(m.frmPlayback.get());
  for (const auto &panel : m.freeForms)
    mainLike = mainLike || is(panel.get());
  // Windows known by their names (the cloud remote's type stays out of this file).
  static const char *const others[] = {"frmCloudRemote", "frmWizardConfigPanTiltPositionHighlightOptions",
                                       "frmShowSetupDeviceSequenceEdit"};
  for (const char *name : others)
    mainLike = mainLike || form->objectName() == QLatin1String(name);
  // This answer comes before the tests below, so a window from the lists above keeps the
  // main-window mode even if it contains a button named btOk.
  if (mainLike)
    return mcMainWindow;
  // Tested before btOk, so that a pan/tilt position form with an OK button still gets its own
  // mode.
  if (dynamic_cast<const IKorvaneWizPTPosForm *>(form))
    return mcWizardPanTiltPosition;
  // The final return gives the same mode, but the place of this test matters: a form with btOk
  // gets mcOkForm even when its title is the one that would switch the controllers off below.
  if (form->findChild<QWidget *>(QStringLiteral("btOk")))
    return mcOkForm;
  if (form->windowTitle() == QLatin1String("KorvaneTouchHelper"))
    return mcOff;
  return mcOkForm;
}

// The mode is stored before the callback runs, so a listener that reads ControllersMode sees the
// new value. The callback also runs when the mode has not changed, and its form may be null, as
// TControllersOffScope passes it.
void TfrmMain::SetControllersMode(QWidget *form, TMIDIControllerMode mode) {
  ControllersMode = mode;
  if (OnControllersMode)
    OnControllersMode(form, mode);
}

// Without a form, as when none of the application's windows is active, the last mode stays. While
// a TControllersOffScope is alive the depth is above 0 and changes of focus cannot switch the
// controllers back on.
void TfrmMain::UpdateControllersOnOff(QWidget *form) {
  if (!form || FControllersOffDepth > 0)
    return;
  SetControllersMode(form, ControllerModeForForm(*this, form));
}

void TfrmMain::connectControllerMode() {
  // The window in front decides; the change of focus tells when it changed. The focus also
  // moves while a window is being destroyed, so the mode is worked out afterwards, from the
  // window then in front.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *) {
    // Passing this as the context object lets Qt drop the queued call if the main window is
    // destroyed before it runs.
    QMetaObject::invokeMethod(
        this, [this] { UpdateControllersOnOff(QApplication::activeWindow()); }, Qt::QueuedConnection);
  });
}

// Scopes may be nested, which is why a depth is counted instead of a flag being set. The mode is
// set directly, because UpdateControllersOnOff returns early once the depth is above 0. The main
// window is held by reference and must outlive the scope.
TControllersOffScope::TControllersOffScope(TfrmMain &main) : FMain(main) {
  ++FMain.FControllersOffDepth;
  FMain.SetControllersMode(nullptr, mcOff);
}

TControllersOffScope::~TControllersOffScope() {
  // The depth has to drop before the update below, which would otherwise return at once. When an
  // outer scope is still open the depth remains above 0 and the controllers stay off.
  --FMain.FControllersOffDepth;
  // If no window of the application is active, the main window stands in; a null form would leave
  // the mode at mcOff.
  QWidget *active = QApplication::activeWindow();
  FMain.UpdateControllersOnOff(active ? active : &FMain);
}

// ---------------------------------------------------------------------------------------------
// The controller surface: the parameter panel, the simple wizard panel and the wizard
// constructor as the controller drivers page and turn them.

namespace {
// The category buttons in the order a controller cycles through them (all first).
const char *const kControllerCategoryButtons[] = {"btccAll",  "btccDimmer", "btccColor", "btccPT",
                                                  "btccGobo", "btccBeamFX", "btccControl"};

QAbstractButton *controllerButton(const TfrmMain &m, const char *name) {
  return m.findChild<QAbstractButton *>(QLatin1String(name));
}
}  // namespace

// Shared by the direct, next and prior selection. It first puts the paging, the category button,
// the shift and the fine button into their starting state, and then rebuilds the parameter list
// and the wizard filter from that state, so the resets must stay ahead of the rebuild. The limit
// is handed on to both rebuilding calls.
void TfrmMain::controllerSelectCategory(int32_t category, int32_t limit, bool macros, bool stopRefreshTimer) {
  parametersPage = 0;
  if (fWizardSimple)
    fWizardSimple->SetPage(0);
  // The category doubles as an index into the button table; whatever lies outside
  // ccDimmer..ccControl selects entry 0, btccAll.
  const int32_t button = category >= ccDimmer && category <= ccControl ? category : 0;
  if (QAbstractButton *b = controllerButton(*this, kControllerCategoryButtons[button]))
    b->setChecked(true);
  if (parameterShiftController)
    parameterShiftController->ManualShiftOff();
  if (QAbstractButton *fine = controllerButton(*this, "btParameterFine"))
    fine->setChecked(false);
  // Checking a button from code emits no clicked signal, so the handler is called explicitly.
  btFunctionClick();
  ProcessList(parametersPage, limit);
  RefreshWizardConstructorFilter(limit, macros);
  // ExternalControllerSelectParameter asks for this stop; stepping to the next or prior category
  // leaves the timer as it is.
  if (stopRefreshTimer && tmrProcess)
    tmrProcess->stop();
}

void TfrmMain::ExternalControllerSelectParameter(int32_t category, int32_t limit) {
  controllerSelectCategory(category, limit, category == ccMacros, true);
}

int32_t TfrmMain::ExternalControllerSelectNextParameter(int32_t limit) {
  // Wraps around the seven buttons: after 6 comes 0. The category is read again for the return
  // value, so the caller gets what the panel reports and not merely what was asked for.
  const int32_t next = (GetCurrentChannelCat() + 1) % int32_t(std::size(kControllerCategoryButtons));
  controllerSelectCategory(next, limit, false, false);
  return GetCurrentChannelCat();
}

int32_t TfrmMain::ExternalControllerSelectPriorParameter(int32_t limit) {
  const int32_t count = int32_t(std::size(kControllerCategoryButtons));
  // Adding the count before subtracting keeps the remainder from going negative: from category 0
  // the sum is 6, the last button.
  const int32_t prior = (GetCurrentChannelCat() + count - 1) % count;
  controllerSelectCategory(prior, limit, false, false);
  return GetCurrentChannelCat();
}

// No upper limit is tested here, so ask ExternalControllerHasNextParameterPage first. Choosing a
// category returns to page 0.
void TfrmMain::ExternalControllerGotoNextParameterPage(int32_t limit) {
  ++parametersPage;
  ProcessList(parametersPage, limit);
}

bool TfrmMain::ExternalControllerHasNextParameterPage() const { return parametersHasMorePages; }

void TfrmMain::ExternalControllerGotoNextParameterWizardPage(int32_t limit) {
  if (!fWizardSimple)
    return;
  fWizardSimple->SetPage(fWizardSimple->Page() + 1);
  RefreshWizardConstructorFilter(limit, false);
}

bool TfrmMain::ExternalControllerHasNextParameterWizardPage() const {
  return fWizardSimple && fWizardSimple->HasMorePages();
}

// The position indexes the sequence directly and counts empty entries, unlike ParamFader. While
// shift is on, the delta turns the fine value instead of the main one.
void TfrmMain::ExternalControllerChangeParameterValue(int32_t position, int32_t delta) {
  if (position < 0 || position >= int32_t(parameterFaderBySequence.size()))
    return;
  TParameterFader *f = parameterFaderBySequence[size_t(position)];
  if (!f)
    return;
  // A negative value is raised to 0 before the delta is added, so from -1 a turn of 5 gives 5, not
  // 4. Turning down stops at 0 and never returns to -1, in contrast to ParamFader_UD.
  if (parameterShiftController && parameterShiftController->GetShift())
    f->SetFineValue(std::clamp(std::max(f->FineValue(), 0) + delta, 0, 255));
  else
    f->SetValue(std::clamp(std::max(f->Value(), 0) + delta, 0, 255));
}

int32_t TfrmMain::ExternalControllerGetParameterColor(int32_t position) const {
  if (position < 0 || position >= int32_t(parameterFaderBySequence.size()))
    return 0;
  const TParameterFader *f = parameterFaderBySequence[size_t(position)];
  // The channel type indexes the definition table, whose category in turn picks the colour, so a
  // type outside the table has to be stopped here; it gives colour 0, like a missing fader.
  if (!f || f->ChannelType() < 0 || f->ChannelType() >= int(GlobalChannelDefinition.size()))
    return 0;
  return int32_t(GlobalChannelCatColors[GlobalChannelDefinition[size_t(f->ChannelType())].Cat]);
}

void TfrmMain::ExternalControllerChangeParameterWizardValue(int32_t index, int32_t delta) {
  if (fWizardSimple)
    fWizardSimple->ExternalControllerChoosePreset(index, delta);
}

int32_t TfrmMain::ExternalControllerGetParameterWizardColor(int32_t index) const {
  return fWizardSimple ? fWizardSimple->ExternalControllerGetParameterWizardColor(index) : 0;
}

void TfrmMain::ExternalControllerWizardOff(int32_t index) {
  if (fWizardSimple)
    fWizardSimple->ExternalControllerTurnWizardOff(index);
}

void TfrmMain::ExternalControllerEditWizard(int32_t index) {
  if (fWizardSimple)
    fWizardSimple->ExternalControllerEdit(index);
}

void TfrmMain::ExternalControllerApplyWizardConstructor() { ApplyWizardConstructor(false); }

void TfrmMain::ExternalControllerCancelWizardConstructor() {
  if (QAbstractButton *b = controllerButton(*this, "btWizCCancel"); b && b->isEnabled())
    b->click();
}

void TfrmMain::ExternalControllerGetFButton(int32_t index, int32_t &colour, bool &selected) const {
  // Both results are set before the lookup, so a missing container or button leaves the caller
  // with colour 0 and not selected instead of old values.
  colour = 0;
  selected = false;
  const TButtonContainerDefinition *b =
      wButtonContainerExtraFunction ? wButtonContainerExtraFunction->GetButtons(index, 0) : nullptr;
  if (!b)
    return;
  colour = int32_t(b->FColor);
  selected = b->FSelected;
}

bool TfrmMain::ExternalControllerHasMacros() const { return !FMacros.isEmpty(); }

void TfrmMain::ExternalControllerShowMacros() {
  if (FMacros.isEmpty())
    return;
  TfrmChooseStringList chooser(this);
  chooser.SetOnStringListClickEvent([this](const QString &name) { ChooseMacroClick(name); });
  chooser.ChooseStringList(QStringLiteral("Macros"), FMacros);
}

void TfrmMain::ExternalControllerWPT() {
  if (QAbstractButton *b = controllerButton(*this, "btWizardPanTilt"); b && b->isEnabled())
    b->click();
}

void TfrmMain::ExternalControllerWPTMark() {
  if (QAbstractButton *b = controllerButton(*this, "btWizardPanTiltE"); b && b->isEnabled()) {
    // A click flips the checked state only on a checkable button, so this has to come before the
    // click.
    b->setCheckable(true);
    b->click();
  }
}

void TfrmMain::ExternalControllerUpdateDeviceSelection(int32_t category, int32_t limit, bool ignoreTestSelection) {
  // The selection handling of this desk keeps no separate test-fixture selection: there is
  // nothing to leave out.
  (void)ignoreTestSelection;
  // The selection change is processed first, so that the parameter list built next reflects the
  // current fixtures. The second call also goes back to the first page and stops tmrProcess.
  DeviceListOnStateChange(nullptr);
  ExternalControllerSelectParameter(category, limit);
}
