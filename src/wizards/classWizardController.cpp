/*
 * Drives the wizards of one output source and routes calls to them by id. Calls for the whole
 * engine loop over the group wizards and, where it takes part, the master; per-group calls look up
 * one parameter by id and kind, then act on it or do nothing if there is none. Operations that
 * rebuild state take an engine pause first, and these pauses nest. Reloads asked for between
 * BeginUpdate and EndUpdate are merged into one at the end of the outermost batch. Zooms live in
 * the group wizards and reach the fixtures only when UpdateFixturesZoom copies them.
 */
#include "wizards/classWizardController.h"

#include <algorithm>
#include <string>

#include "model/classProcessOutput.h"
#include "model/DMXPublic.h"
#include "ui/DMXUtils.h"
#include "ui/language.h"
#include "wizards/classWizardParameterPanTilt.h"
#include "wizards/classWizardParameterColor.h"
#include "wizards/classWizardParameterChannel.h"

namespace {
// The output period in ms, never 0.
int32_t clockTime() { return std::max<int32_t>(CLOCK_TIME.load(std::memory_order_relaxed), 1); }

// Adds in 64 bits, so a large step cannot overflow before the clamp: 250 + 10 within 0..255 gives
// 255. low must not exceed high.
int32_t clampedSum(int32_t value, int32_t step, int32_t low, int32_t high) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t(value) + step, low, high));
}

// The "wizardgroupnames" attributes of group i: name, zoom x, zoom y.
struct TGroupAttributes {
  std::string name, zoomX, zoomY;
};
// Built on the first call and kept for the rest of the run, so reading and writing share the same
// names and the c_str() pointers taken from them stay valid.
const std::array<TGroupAttributes, TWizardController::GROUP_COUNT> &groupAttributes() {
  static const auto table = [] {
    std::array<TGroupAttributes, TWizardController::GROUP_COUNT> t;
    for (int i = 0; i < TWizardController::GROUP_COUNT; ++i)
      t[static_cast<size_t>(i)] = {"wizardgroup" + std::to_string(i), "wizardgroupzoomx" + std::to_string(i),
                                   "wizardgroupzoomy" + std::to_string(i)};
    return t;
  }();
  return table;
}
}  // namespace

TWizardController::TWizardController(const TWizardRefs &refs) : FRefs(refs) {
  MasterWizard = std::make_unique<TWizard>(TWizard::MASTER_ID, refs, this);
  for (int i = 0; i < GROUP_COUNT; ++i)
    FWizards[static_cast<size_t>(i)] = std::make_unique<TWizard>(i, refs, this);
}

// Tears down in the reverse of the construction order, group 19 first and the master last. Doing
// it in the body means the controller's other members still exist while the wizards, which hold a
// pointer to it, are destroyed.
TWizardController::~TWizardController() {
  for (size_t i = FWizards.size(); i-- > 0;)
    FWizards[i].reset();
  MasterWizard.reset();
}

void TWizardController::Execute(bool forPlayback, int32_t playbackLevel, bool audioOn, bool ledFrameBlackout) {
  if (!FRefs.ProcessOutput)
    return;
  // The buffer is sized outside the cycle; one that escaped is noted, never resized here.
  FRefs.ProcessOutput->LedPanelArraysFit(FRefs.Devices ? FRefs.Devices->Count() : 0);
  // The 21 wizards' 399 parameters are mostly off and each costs a cache miss, which the LED
  // render brought about since the last tick: asked for one wizard ahead (its list two ahead),
  // the misses of a whole wizard overlap while the one before it runs.
  constexpr size_t n = GROUP_COUNT;
  // Index 20 stands for the master, which lets the look-ahead below run past the last group
  // without a special case.
  const auto wizard = [this](size_t i) -> const TWizard & { return i < n ? *FWizards[i] : *MasterWizard; };
  // The loop only asks for what lies ahead of it, so the first wizard's list and parameters and
  // the second one's list have to be requested here.
  wizard(0).PrefetchParameterList();
  wizard(1).PrefetchParameterList();
  wizard(0).PrefetchParameters();
  for (size_t i = 0; i < n; ++i) {
    // At i = 18 this asks for the master's list (index 20); at i = 19 nothing lies two ahead, and
    // only the master's parameters are still requested below.
    if (i + 2 <= n)
      wizard(i + 2).PrefetchParameterList();
    wizard(i + 1).PrefetchParameters();
    FWizards[i]->Execute(forPlayback, playbackLevel, audioOn, ledFrameBlackout);
  }
  // The master runs after all the groups, in the same cycle and with the same arguments.
  MasterWizard->Execute(forPlayback, playbackLevel, audioOn, ledFrameBlackout);
}

TWizard *TWizardController::GetWizard(int32_t id) const {
  if (id == TWizard::MASTER_ID)
    return MasterWizard.get();
  // Any other id gives null, which the per-group operations rely on to ignore unknown ids.
  return id >= 0 && id < GROUP_COUNT ? FWizards[static_cast<size_t>(id)].get() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// The whole engine

void TWizardController::Reset() {
  // LoadConfigurations already holds a pause when it calls this, so a pause must be able to nest.
  // The master is not reset here.
  TWizardParameter::TPause pause;
  for (const auto &w : FWizards)
    w->Reset();
}

void TWizardController::ResetAndClear() {
  TWizardParameter::TPause pause;
  for (const auto &w : FWizards)
    w->ResetAndClear();
}

void TWizardController::ReloadParameters() {
  // Inside a batch of solo changes the reload waits for the batch's end.
  if (FUpdateDepth > 0) {
    // Only a flag is kept, so twenty requests within a batch cost one reload.
    FReloadPending = true;
    return;
  }
  TWizardParameter::TPause pause;
  MasterWizard->ReloadParameters();
  for (const auto &w : FWizards)
    w->ReloadParameters();
}

void TWizardController::EndUpdate() {
  // The depth test makes an EndUpdate without a BeginUpdate harmless, where the count would
  // otherwise go below zero and upset later batches. With nested batches only the last EndUpdate,
  // which brings the depth to 0, reloads.
  if (FUpdateDepth > 0 && --FUpdateDepth == 0 && FReloadPending) {
    // Cleared before the reload, so a request that arrives during it is not wiped out afterwards.
    FReloadPending = false;
    ReloadParameters();
  }
}

// Includes the master, unlike AllMaster and AllSolo, which change the groups only.
void TWizardController::AllOff() {
  for (size_t i = FWizards.size(); i-- > 0;)
    FWizards[i]->AllOff();
  MasterWizard->AllOff();
}

void TWizardController::AllMaster() {
  // Declared before the batch opens, so it is still held when EndUpdate carries out the merged
  // reload.
  TWizardParameter::TPause pause;
  BeginUpdate();
  for (size_t i = FWizards.size(); i-- > 0;)
    FWizards[i]->AllMaster();
  EndUpdate();
}

void TWizardController::AllSolo() {
  TWizardParameter::TPause pause;
  BeginUpdate();
  for (size_t i = FWizards.size(); i-- > 0;)
    FWizards[i]->AllSolo();
  EndUpdate();
}

void TWizardController::Auto() {
  TWizardParameter::TPause pause;
  for (const auto &w : FWizards)
    w->Auto();
  MasterWizard->Auto();
}

void TWizardController::Resync() {
  TWizardParameter::TPause pause;
  for (const auto &w : FWizards)
    w->Resync();
  MasterWizard->Resync();
}

void TWizardController::MatrixResize(int32_t width, int32_t height) {
  TWizardParameter::TPause pause;
  for (const auto &w : FWizards)
    w->MatrixResize(width, height);
  MasterWizard->MatrixResize(width, height);
}

// Adds to the caller's counts without zeroing them, so several controllers can be summed; the
// caller sets them to 0 first. Effects that are ready count in neither.
void TWizardController::CountMatrixEffects(int &making, int &waiting) const {
  const auto count = [&](IWizardEffectContainer &matrix) {
    switch (matrix.MatrixState()) {
    case wmsMaking:
      ++making;
      break;
    case wmsWaiting:
      ++waiting;
      break;
    case wmsReady:
      break;
    }
  };
  for (const auto &w : FWizards)
    w->ForEachMatrix(count);
  MasterWizard->ForEachMatrix(count);
}

// Takes no pause of its own, unlike most of the operations around it: the caller must already hold
// one.
void TWizardController::HoldMatrixLooks() {
  const auto hold = [](IWizardEffectContainer &matrix) { matrix.HoldLook(); };
  for (const auto &w : FWizards)
    w->ForEachMatrix(hold);
  MasterWizard->ForEachMatrix(hold);
}

void TWizardController::ClearWizardNames() {
  for (const auto &w : FWizards)
    w->SetDisplayName(QString());
}

void TWizardController::UpdateWizardParameterItem(const TWizardParameterItem &preset, const QString &className) {
  TWizardParameter::TPause pause;
  for (const auto &w : FWizards)
    w->UpdateWizardParameterItem(preset, className);
}

// Looks at the master too, so a position that only the master uses still counts as used.
bool TWizardController::IsPositionUsedInParam(const TWizardFixturePositions *positions) const {
  if (MasterWizard->IsPositionUsedInParam(positions))
    return true;
  return std::any_of(FWizards.begin(), FWizards.end(),
                     [positions](const auto &w) { return w->IsPositionUsedInParam(positions); });
}

void TWizardController::PositionsChanged() {
  TWizardParameter::TPause pause;
  MasterWizard->PositionsChanged();
  for (const auto &w : FWizards)
    w->PositionsChanged();
}

void TWizardController::RenameDevice(const QString &oldName, const QString &newName) {
  MasterWizard->RenameDevice(oldName, newName);
  for (const auto &w : FWizards)
    w->RenameDevice(oldName, newName);
}

void TWizardController::RenameGroup(const QString &oldName, const QString &newName) {
  MasterWizard->RenameGroup(oldName, newName);
  for (const auto &w : FWizards)
    w->RenameGroup(oldName, newName);
}

// ---------------------------------------------------------------------------------------------
// Scenes

void TWizardController::GetWizardParameters(TWizardConfigs &configs) const {
  // Configuration i belongs to group i. GROUP_COUNT and TWizardConfigs::COUNT are separate
  // constants that must stay equal, because Get() does not check its index.
  for (int i = 0; i < GROUP_COUNT; ++i)
    FWizards[static_cast<size_t>(i)]->GetParameters(configs.Get(i));
}

void TWizardController::SetWizardParameters(const TWizardConfigs &configs) {
  TWizardParameter::TPause pause;
  for (int i = 0; i < GROUP_COUNT; ++i)
    FWizards[static_cast<size_t>(i)]->SetParameters(configs.Get(i));
}

void TWizardController::LoadConfigurations(const TWizardConfigs &configs, const TWizardConfig &master) {
  TWizardParameter::TPause pause;
  // The pause above spans all three steps, so they count as one change to the engine although
  // Reset and SetWizardParameters also pause by themselves.
  Reset();
  SetWizardParameters(configs);
  MasterWizard->SetParameters(master);
}

void TWizardController::SaveConfigurations(TWizardConfigs &configs, TWizardConfig &master) const {
  GetWizardParameters(configs);
  MasterWizard->GetParameters(master);
}

// ---------------------------------------------------------------------------------------------
// Names, groups and lists

QString TWizardController::GetDisplayName(int group) const {
  // The master's id 99 lands here as well and gets the "no group" text.
  if (group < 0 || group >= GROUP_COUNT)
    return lWizardNoGroup;
  const QString &name = FWizards[static_cast<size_t>(group)]->DisplayName();
  QString text = QString::number(group + 1);
  // Trimming serves only the test: a name of blanks counts as none, while any other is shown as
  // typed. Group 4 named "Spots" reads "5 - Spots", and without a name just "5".
  if (!name.trimmed().isEmpty())
    text += QStringLiteral(" - ") + name;
  return text;
}

QString TWizardController::GetDisplayNameSoloMaster(int32_t id) const {
  QString text = GetDisplayName(id);
  // Without a group there is no state to ask for, so the plain text goes back unmarked.
  if (id < 0 || id >= GROUP_COUNT)
    return text;
  switch (FWizards[static_cast<size_t>(id)]->GetSoloMasterState()) {
  case wsmAllSolo:
    return text + QStringLiteral(" [solo]");
  case wsmAllMaster:
    return text + QStringLiteral(" [master]");
  // Neither all solo nor all master: the group's parameters are mixed.
  default:
    return text + QStringLiteral(" [master/solo]");
  }
}

void TWizardController::SetDisplayName(int32_t id, const QString &name) {
  if (id >= 0 && id < GROUP_COUNT)
    FWizards[static_cast<size_t>(id)]->SetDisplayName(name);
}

bool TWizardController::ShowWizard() const { return HasParameter(frfAll); }

bool TWizardController::HasParameter(TFixtureResourceFilter filter) const {
  // Asks the group wizards only; what the master has does not count.
  return std::any_of(FWizards.begin(), FWizards.end(), [filter](const auto &w) { return w->HasParameter(filter); });
}

bool TWizardController::HasGroup(int32_t id) const {
  // The master counts as present even when no group has fixtures.
  if (id == TWizard::MASTER_ID)
    return true;
  return id >= 0 && id < GROUP_COUNT && FWizards[static_cast<size_t>(id)]->HasParameter(frfAll);
}

void TWizardController::GetWizardListWOClear(TWizardList &list) const {
  for (int i = 0; i < GROUP_COUNT; ++i)
    if (FWizards[static_cast<size_t>(i)]->HasParameter(frfAll))
      list.push_back({GetDisplayNameSoloMaster(i), FWizards[static_cast<size_t>(i)].get()});
}

void TWizardController::GetWizardListParameters(TWizardList &list) const {
  list.clear();
  for (int i = 0; i < GROUP_COUNT; ++i)
    if (FWizards[static_cast<size_t>(i)]->HasParameter(frfAll))
      list.push_back({GetDisplayName(i), FWizards[static_cast<size_t>(i)].get()});
}

// The fixtures hold copies of the zooms, so this has to run again after a group's zoom or a
// fixture's group has changed.
void TWizardController::UpdateFixturesZoom() {
  if (!FRefs.Devices)
    return;
  for (int i = 0; i < FRefs.Devices->Count(); ++i) {
    TDevice *d = FRefs.Devices->Get(i);
    // A group beyond the twenty has no zoom of its own.
    const TWizard *w = d->WizardGroup >= 0 && d->WizardGroup < GROUP_COUNT ? Wizard(d->WizardGroup) : nullptr;
    d->SetWizardZoomX(w ? w->ZoomX() : 100);
    d->SetWizardZoomY(w ? w->ZoomY() : 100);
  }
}

// Sets the wizards only; the fixtures keep their former zooms until UpdateFixturesZoom runs.
// Defaults are given for each attribute: an empty name and a zoom of 100.
void TWizardController::Define(TXMLNode node) {
  const auto &names = groupAttributes();
  for (int i = 0; i < GROUP_COUNT; ++i) {
    TWizard &w = *FWizards[static_cast<size_t>(i)];
    const TGroupAttributes &a = names[static_cast<size_t>(i)];
    w.SetDisplayName(getAttributeString(node, a.name.c_str(), QString()));
    w.SetZoomX(getAttributeInteger(node, a.zoomX.c_str(), 100));
    w.SetZoomY(getAttributeInteger(node, a.zoomY.c_str(), 100));
  }
}

void TWizardController::getXML(TXMLNode node) const {
  const auto &names = groupAttributes();
  for (int i = 0; i < GROUP_COUNT; ++i) {
    const TWizard &w = *FWizards[static_cast<size_t>(i)];
    const TGroupAttributes &a = names[static_cast<size_t>(i)];
    // All sixty attributes are written, including empty names and zooms of 100.
    addAttributeString(node, a.name.c_str(), w.DisplayName());
    addAttributeInteger(node, a.zoomX.c_str(), w.ZoomX());
    addAttributeInteger(node, a.zoomY.c_str(), w.ZoomY());
  }
}

void TWizardController::FillFixtureGroupListForMaster(TWizardFixtureGroups &groups, TFixtureResourceFilter filter,
                                                      const QString &devicesSequence, bool groupAsFixture) {
  // The master is made first: while it is, the group wizards do not exist yet.
  for (const auto &w : FWizards)
    if (w)
      w->FillFixtureGroupListForMaster(groups, filter, devicesSequence, groupAsFixture);
}

// ---------------------------------------------------------------------------------------------
// Per-group operations

TWizardParameter *TWizardController::parameter(int32_t id, TWizardConfigKind kind) const {
  // The common lookup of the operations below: an unknown id becomes a null parameter, which each
  // of them tests for.
  const TWizard *w = GetWizard(id);
  return w ? &w->Parameter(kind) : nullptr;
}

TWizardParameterChannel *TWizardController::channel(int32_t id, TWizardConfigKind kind) const {
  // The cast gives null both for a missing parameter and for one of another class, so callers need
  // a single test.
  return dynamic_cast<TWizardParameterChannel *>(parameter(id, kind));
}

TWizardParameterPanTilt *TWizardController::panTilt(int32_t id) const {
  return dynamic_cast<TWizardParameterPanTilt *>(parameter(id, wckPanTilt));
}

int32_t TWizardController::activePreset(int32_t id, TWizardConfigKind kind) const {
  const TWizardParameter *p = parameter(id, kind);
  // -1 says that the id names no wizard.
  return p ? p->GetActivePresetIndex() : -1;
}

void TWizardController::autoParameter(int32_t id, TWizardConfigKind kind) {
  if (TWizardParameter *p = parameter(id, kind))
    p->Auto();
}

void TWizardController::nextPreset(int32_t id, TWizardConfigKind kind, int32_t start) {
  if (TWizardParameter *p = parameter(id, kind))
    p->LoadNextPreset(start);
}

void TWizardController::loadPreset(int32_t id, TWizardConfigKind kind, int32_t index) {
  if (TWizardParameter *p = parameter(id, kind))
    p->LoadPreset(index);
}

bool TWizardController::hasFamily(int32_t id, TFixtureResourceFilter filter) const {
  const TWizard *w = GetWizard(id);
  return w && w->HasParameter(filter);
}

bool TWizardController::isMaster(int32_t id, TWizardConfigKind kind) const {
  // The master has nothing to follow. An unknown id also ends in false, so false does not prove
  // that a group is solo.
  if (id == TWizard::MASTER_ID)
    return false;
  const TWizardParameter *p = parameter(id, kind);
  return p && !p->Solo();
}

void TWizardController::setMasterSolo(int32_t id, TWizardConfigKind kind, bool isMaster) {
  // Bindings call this while ticks run: the master's fixture lists are rebuilt in the pause.
  TWizardParameter::TPause pause;
  // The parameter stores the opposite flag: following the master means not solo.
  if (TWizardParameter *p = parameter(id, kind))
    p->SetSolo(!isMaster);
}

void TWizardController::off(int32_t id, TWizardConfigKind kind) {
  if (TWizardParameter *p = parameter(id, kind)) {
    // The preset's name goes as well, so the parameter does not stay switched off with a preset
    // still selected.
    p->SetSelectedName(QString());
    p->SetOff(true);
  }
}

void TWizardController::speedFader(int32_t id, TWizardConfigKind kind, uint8_t v, int32_t minMs, int32_t maxMs) {
  // Speeds are counted in output periods, so the limits in ms are divided by the period, rounding
  // down. With a period of 25 ms, 80..10000 ms becomes 3..400.
  if (TWizardParameter *p = parameter(id, kind))
    p->SetSpeed(PropMidiValue(v, minMs / clockTime(), maxMs / clockTime()));
}

void TWizardController::speedStep(int32_t id, TWizardConfigKind kind, int32_t step, int32_t minMs, int32_t maxMs) {
  // The step is in output periods too, not in ms. With a period of 25 ms and limits of 200..60000
  // ms the range is 8..2400, so a speed of 10 with a step of -5 ends at 8.
  if (TWizardParameter *p = parameter(id, kind))
    p->SetSpeed(clampedSum(p->Speed(), step, minMs / clockTime(), maxMs / clockTime()));
}

void TWizardController::valueOnStep(int32_t id, TWizardConfigKind kind, int32_t step) {
  // Only channel parameters have an on value; for any other class nothing happens.
  if (TWizardParameterChannel *p = channel(id, kind))
    p->SetValueOn(clampedSum(p->ValueOn(), step, 0, 255));
}

// The speed faders end at 10 s, while the step forms go up to 60 s. A speed stepped beyond 10 s
// therefore drops back into the fader's range as soon as the fader moves.
void TWizardController::FaderColorEffectSpeed(int32_t id, uint8_t v) { speedFader(id, wckColor, v, 80, 10000); }
void TWizardController::FaderDimmerEffectSpeed(int32_t id, uint8_t v) { speedFader(id, wckDimmer, v, 80, 10000); }
void TWizardController::FaderPanTiltEffectSpeed(int32_t id, uint8_t v) { speedFader(id, wckPanTilt, v, 200, 10000); }

void TWizardController::FaderPanTiltZoom(int32_t id, uint8_t v) {
  if (TWizardParameterPanTilt *p = panTilt(id))
    p->SetZoom(PropMidiValue(v, 10, 350));
}

void TWizardController::FaderDimmerLevel(int32_t id, uint8_t v) {
  if (TWizardParameterChannel *p = channel(id, wckDimmer))
    p->SetValueOn(PropMidiValue(v, 0, 255));
}

void TWizardController::FaderGobo(int32_t id, uint8_t v) {
  if (TWizardParameterChannel *p = channel(id, wckGobo))
    p->SetValueOn(PropMidiValue(v, 0, 255));
}

void TWizardController::FaderStrobe(int32_t id, uint8_t v) {
  if (TWizardParameterChannel *p = channel(id, wckStrobe)) {
    p->SetValueOn(PropMidiValue(v, 0, 255));
    // Moving the fader switches the strobe on, even at value 0; the dimmer and gobo faders leave
    // the off state alone. StrobeOff is what switches it off again.
    p->SetOff(false);
  }
}

void TWizardController::FaderStrobe_UD(int32_t id, int32_t step) {
  if (TWizardParameterChannel *p = channel(id, wckStrobe)) {
    p->SetValueOn(clampedSum(p->ValueOn(), step, 0, 255));
    // A step switches the strobe on as well, also when the value was already at its limit and does
    // not change.
    p->SetOff(false);
  }
}

void TWizardController::FaderDimmerLevel_UD(int32_t id, int32_t step) { valueOnStep(id, wckDimmer, step); }
void TWizardController::FaderGobo_UD(int32_t id, int32_t step) { valueOnStep(id, wckGobo, step); }
void TWizardController::FaderPanTiltEffectSpeed_UD(int32_t id, int32_t step) { speedStep(id, wckPanTilt, step, 200, 60000); }

void TWizardController::FaderPanTiltZoom_UD(int32_t id, int32_t step) {
  if (TWizardParameterPanTilt *p = panTilt(id))
    p->SetZoom(clampedSum(p->Zoom(), step, 10, 350));
}

void TWizardController::FaderDimmerEffectSpeed_UD(int32_t id, int32_t step) { speedStep(id, wckDimmer, step, 80, 60000); }
void TWizardController::FaderColorEffectSpeed_UD(int32_t id, int32_t step) { speedStep(id, wckColor, step, 80, 60000); }

int32_t TWizardController::valueOn(int32_t id, TWizardConfigKind kind) const {
  const TWizardParameterChannel *p = channel(id, kind);
  // 0 is also a real level, so a caller that must tell the two apart has to check the id first.
  return p ? p->ValueOn() : 0;
}

int32_t TWizardController::speed(int32_t id, TWizardConfigKind kind) const {
  const TWizardParameter *p = parameter(id, kind);
  // In output periods, the unit that the speed faders set, not in ms.
  return p ? p->Speed() : 0;
}

int32_t TWizardController::GetDimmerLevel(int32_t id) const { return valueOn(id, wckDimmer); }
int32_t TWizardController::GetGobo(int32_t id) const { return valueOn(id, wckGobo); }
int32_t TWizardController::GetStrobe(int32_t id) const { return valueOn(id, wckStrobe); }
int32_t TWizardController::GetDimmerEffectSpeed(int32_t id) const { return speed(id, wckDimmer); }
int32_t TWizardController::GetColorEffectSpeed(int32_t id) const { return speed(id, wckColor); }
int32_t TWizardController::GetPanTiltEffectSpeed(int32_t id) const { return speed(id, wckPanTilt); }

int32_t TWizardController::GetPanTiltZoom(int32_t id) const {
  const TWizardParameterPanTilt *p = panTilt(id);
  return p ? p->Zoom() : 0;
}

int32_t TWizardController::GetColorEffectFadeTime(int32_t id) const {
  const auto *p = dynamic_cast<const TWizardParameterColor *>(parameter(id, wckColor));
  // The longer of the two fades: 20 in and 50 out gives 50.
  return p ? std::max(p->DoFadeTimeIn(), p->DoFadeTimeOut()) : 0;
}

// ---------------------------------------------------------------------------------------------

void TWizardGroupNamesShowSection::ReadSection(TXMLNode node) {
  FController.Define(node);
  // Copies onto the fixtures that exist at this moment, so they must have been read before this
  // section.
  FController.UpdateFixturesZoom();
}

void TWizardGroupNamesShowSection::WriteSection(TXMLNode root) {
  FController.getXML(AddChild(root, "wizardgroupnames"));
}

void TWizardGroupNamesShowSection::NewShow() {
  // The steps up to the reload leave the zooms alone. AllOff is the one that also switches the
  // master off, since ResetAndClear goes through the groups only.
  ResetMasterPanTiltSpeedZoom();
  FController.AllOff();
  FController.ClearWizardNames();
  FController.ResetAndClear();
  // The fixtures went before this section: no list keeps one of them.
  FController.ReloadParameters();
}
