/*
 * Builds the parameters of one wizard from a single table, runs them in that table's order on each
 * output tick, and passes scene, preset, selection and matrix changes on to them.
 * FWizardParameters owns them in execution order, while FByKind points at the same objects by
 * configuration kind. Most changes go through batch, which brackets them with the controller's
 * BeginUpdate and EndUpdate. The master wizard looks for fixtures in all twenty groups; a group
 * wizard gives out its fixtures for the master only for kinds that are not solo. The selection is
 * stored as equal copies in the parameters and read back from the dimmer kind.
 */
#include "wizards/classWizard.h"

#include <algorithm>
#include <iterator>

#include "model/classDeviceGroups.h"
#include "platform/CommaText.h"
#include "platform/Rtl.h"
#include "ui/language.h"
#include "wizards/classWizardParameterChannel.h"
#include "wizards/classWizardParameterColor.h"
#include "wizards/classWizardParameterDimmers.h"
#include "wizards/classWizardParameterItem.h"
#include "wizards/classWizardParameterListController.h"
#include "wizards/classWizardParameterMacro.h"
#include "wizards/classWizardParameterPanTilt.h"

namespace {
// Which class a family's parameter is.
enum TParameterKind : uint8_t { pkChannel, pkDimmers, pkColor, pkPanTilt, pkMacro };

// One parameter of the execution order: its family, its kind in the configuration and its
// preset list.
struct TParameterRow {
  TFixtureResourceFilter family;
  TWizardConfigKind kind;
  TWizardParameterItemType presets;
  // Read only when the references bring no MakeParameter of their own.
  TParameterKind make;
};

// The row number is also the index in FWizardParameters, so moving a row changes when its
// parameter runs. Each kind must have exactly one row: a missing one would leave its FByKind slot
// without a parameter, and the loops over FByKind dereference the slots unchecked.
constexpr TParameterRow EXECUTION_ORDER[WIZARD_PARAMETER_COUNT] = {
    {frfStrobe, wckStrobe, wpitStrobe, pkChannel},
    {frfDimmer, wckDimmer, wpitDimmer, pkChannel},
    {frfDimmers, wckDimmers, wpitDimmers, pkDimmers},
    {frfColor, wckColor, wpitColor, pkColor},
    {frfPanTilt, wckPanTilt, wpitPanTilt, pkPanTilt},
    {frfGobo, wckGobo, wpitGobo, pkChannel},
    {frfPrisma, wckPrisma, wpitPrisma, pkChannel},
    {frfPrismaRot, wckPrismaRot, wpitPrismaRot, pkChannel},
    {frfGoboRot, wckGoboRot, wpitGoboRot, pkChannel},
    {frfFocus, wckFocus, wpitFocus, pkChannel},
    {frfZoom, wckZoom, wpitZoom, pkChannel},
    {frfWash, wckWash, wpitWash, pkChannel},
    {frfSpecial, wckSpecial, wpitSpecial, pkChannel},
    {frfSpecial2, wckSpecial2, wpitSpecial2, pkChannel},
    {frfSpecial3, wckSpecial3, wpitSpecial3, pkChannel},
    {frfSpecial4, wckSpecial4, wpitSpecial4, pkChannel},
    {frfSpecial5, wckSpecial5, wpitSpecial5, pkChannel},
    {frfSpecial6, wckSpecial6, wpitSpecial6, pkChannel},
    {frfMacro, wckMacro, wpitMacro, pkMacro},
};

// The order in which a preset edit reaches the parameters.
constexpr TWizardConfigKind PRESET_UPDATE_ORDER[WIZARD_PARAMETER_COUNT] = {
    wckPanTilt, wckDimmer,   wckDimmers,  wckColor,    wckGobo,     wckStrobe,   wckPrisma,
    wckPrismaRot, wckGoboRot, wckFocus,   wckZoom,     wckWash,     wckSpecial,  wckSpecial2,
    wckSpecial3, wckSpecial4, wckSpecial5, wckSpecial6, wckMacro};

// The kinds Auto chooses random settings for, in its order.
constexpr TWizardConfigKind AUTO_ORDER[] = {wckDimmer, wckDimmers, wckColor, wckPanTilt,
                                            wckStrobe, wckGobo,    wckPrisma};

// Tells wizard group ids from names when a selection changes over to wizard groups.
bool isNumber(const QString &entry) {
  int32_t v = 0;
  return TryStrToInt(entry, v);
}
}  // namespace

// Creates the parameters row by row, then fills the typed pointers and last names the matrix
// effects. The order matters, because both later steps read what the first loop stored.
TWizard::TWizard(int32_t id, const TWizardRefs &refs, IWizardParameterController *controller, bool runInsideEF)
    : FId(id), FRefs(refs), FMatrixWidth(refs.MatrixWidth), FMatrixHeight(refs.MatrixHeight),
      FRunInsideEF(runInsideEF), WizardController(controller) {
  TWizardParameterContext context;
  context.IsMaster = id == MASTER_ID;
  context.Id = id;
  context.ProcessOutput = refs.ProcessOutput;
  context.Devices = refs.Devices;
  context.DeviceGroups = refs.DeviceGroups;
  context.WizardController = controller;
  context.RunInsideEF = runInsideEF;
  context.LiveDeviceListController = refs.LiveDeviceListController;
  // The context and matrix mode of the kinds that have one.
  auto withMatrix = [&](auto &o) {
    o.Context = context;
    o.SuperFastEffect = refs.SuperFastEffect;
    o.MatrixFactory = refs.MatrixFactory;
    o.MatrixWidth = refs.MatrixWidth;
    o.MatrixHeight = refs.MatrixHeight;
  };
  for (size_t i = 0; i < std::size(EXECUTION_ORDER); ++i) {
    const TParameterRow &row = EXECUTION_ORDER[i];
    // Set anew for each row before its parameter is made; otherwise the parameter would work with
    // the preset list of the row before. It stays null when there is no list controller.
    context.WizardParameterList =
        refs.WizardParameterListController ? &refs.WizardParameterListController->List(row.presets) : nullptr;
    std::unique_ptr<TWizardParameter> parameter;
    // A maker given from outside replaces the built-in classes for the whole table. It must return
    // an object for each family, since Execute and the loops over FByKind call it without a null
    // check.
    if (refs.MakeParameter) {
      parameter = refs.MakeParameter(row.family, context);
    } else {
      switch (row.make) {
      case pkChannel: {
        TWizardParameterChannelOptions o;
        withMatrix(o);
        o.ChannelType = row.family;
        o.LedFrames = refs.LedFrames;
        parameter = std::make_unique<TWizardParameterChannel>(o);
        break;
      }
      case pkDimmers:
        parameter = std::make_unique<TWizardParameterDimmers>(context);
        break;
      case pkColor: {
        TWizardParameterColorOptions o;
        withMatrix(o);
        o.POExt = refs.POExt;
        o.POColors = refs.POColors;
        o.SuperFastColorChanger = refs.SuperFastColorChanger;
        o.LedFrames = refs.ColorLedFrames;
        parameter = std::make_unique<TWizardParameterColor>(o);
        break;
      }
      case pkPanTilt: {
        TWizardParameterPanTiltOptions o;
        o.Context = context;
        o.WizardFixturePositionsList = refs.WizardFixturePositionsList;
        o.MatrixFactory = refs.MatrixFactory;
        o.MatrixWidth = refs.MatrixWidth;
        o.MatrixHeight = refs.MatrixHeight;
        parameter = std::make_unique<TWizardParameterPanTilt>(o);
        break;
      }
      case pkMacro:
        parameter = std::make_unique<TWizardParameterMacro>(context);
        break;
      }
    }
    // The plain pointer is taken before the move. Moving the unique_ptr does not move the object,
    // so both tables refer to the same parameter, with FWizardParameters as its owner.
    FByKind[row.kind] = parameter.get();
    FWizardParameters[i] = std::move(parameter);
  }
  // The cast gives null when an outside maker supplied another class for the kind. That is why
  // code using the colour and pan/tilt pointers tests them first.
  auto channel = [this](TWizardConfigKind k) { return dynamic_cast<TWizardParameterChannel *>(FByKind[k]); };
  WizardParameterStrobe = channel(wckStrobe);
  WizardParameterDimmer = channel(wckDimmer);
  WizardParameterDimmers = dynamic_cast<TWizardParameterDimmers *>(FByKind[wckDimmers]);
  WizardParameterColor = dynamic_cast<TWizardParameterColor *>(FByKind[wckColor]);
  WizardParameterPanTilt = dynamic_cast<TWizardParameterPanTilt *>(FByKind[wckPanTilt]);
  WizardParameterGobo = channel(wckGobo);
  WizardParameterPrisma = channel(wckPrisma);
  WizardParameterPrismaRot = channel(wckPrismaRot);
  WizardParameterGoboRot = channel(wckGoboRot);
  WizardParameterFocus = channel(wckFocus);
  WizardParameterZoom = channel(wckZoom);
  WizardParameterWash = channel(wckWash);
  WizardParameterSpecial = channel(wckSpecial);
  WizardParameterSpecial2 = channel(wckSpecial2);
  WizardParameterSpecial3 = channel(wckSpecial3);
  WizardParameterSpecial4 = channel(wckSpecial4);
  WizardParameterSpecial5 = channel(wckSpecial5);
  WizardParameterSpecial6 = channel(wckSpecial6);
  WizardParameterMacro = dynamic_cast<TWizardParameterMacro *>(FByKind[wckMacro]);
  // The matrix effects say whose they are when the LED budget leaves them out.
  for (size_t i = 0; i < std::size(EXECUTION_ORDER); ++i) {
    TWizardParameter *parameter = FWizardParameters[i].get();
    IWizardEffectContainer *matrix = nullptr;
    if (auto *c = dynamic_cast<TWizardParameterChannel *>(parameter))
      matrix = c->Matrix();
    else if (auto *c = dynamic_cast<TWizardParameterColor *>(parameter))
      matrix = c->Matrix();
    else if (auto *c = dynamic_cast<TWizardParameterPanTilt *>(parameter))
      matrix = c->Matrix();
    // The name is passed as a function, so a later call sees the display name of that moment. It
    // holds this, so the wizard must stay alive and in place for as long as it can be called.
    // Wizard 2 is shown as 3 and the master as M, while the second text keeps the raw id 2.
    if (matrix)
      matrix->SetHolderName([this, family = EXECUTION_ORDER[i].family] {
        const QString name = FDisplayName.isEmpty() ? QString() : QStringLiteral(" '%1'").arg(FDisplayName);
        return QString(lLedEffectHolderWizard)
            .arg(IsMaster() ? QStringLiteral("M") : QString::number(FId + 1), name, GetWizardUIParamName(family));
      }, QStringLiteral("wizard %1/%2").arg(FId).arg(int(EXECUTION_ORDER[i].family)));
  }
}

// Destroys the parameters in reverse order of creation. The test comes before the decrement, so
// with 19 entries the body sees 18 down to 0 and the unsigned index never wraps inside it. The
// pointers in FByKind dangle as their objects go.
TWizard::~TWizard() {
  for (size_t i = FWizardParameters.size(); i-- > 0;)
    FWizardParameters[i].reset();
}

// Calls each parameter whether it is on or off; acting on its own state is left to the parameter.
void TWizard::Execute(bool forPlayback, int32_t playbackLevel, bool audioOn, bool ledFrameBlackout) {
  // Every tick calls the 19 parameters of 21 wizards, most of them off; each lives in a block of
  // its own that the LED engine pushed out of the caches since the last tick. Asking for a
  // parameter's first two lines (its kind and its on/off state) two calls ahead overlaps those
  // misses instead of waiting for each.
  const auto ahead = [this](size_t i) {
    if (i < FWizardParameters.size() && FWizardParameters[i]) {
      const auto *p = reinterpret_cast<const char *>(FWizardParameters[i].get());
      __builtin_prefetch(p);
      __builtin_prefetch(p + 64);
    }
  };
  ahead(0);
  ahead(1);
  for (size_t i = 0; i < FWizardParameters.size(); ++i) {
    // Before call 0 the parameters 0, 1 and 2 have been asked for, before call 1 also 3, and so
    // on. At the last two calls i + 2 lies past the end and the helper does nothing.
    ahead(i + 2);
    FWizardParameters[i]->Execute(forPlayback, playbackLevel, audioOn, ledFrameBlackout);
  }
}

// Runs a change of several parameters as one update. The pause is declared first, so it is
// released last and still covers whatever EndUpdate sets off. Without a controller the change runs
// under the pause alone.
template <typename F> void TWizard::batch(F &&change) {
  TWizardParameter::TPause pause;
  if (!WizardController) {
    change();
    return;
  }
  // A change that throws still ends the batch: the controller's reload is never held back for
  // good.
  WizardController->BeginUpdate();
  try {
    change();
  } catch (...) {
    WizardController->EndUpdate();
    throw;
  }
  WizardController->EndUpdate();
}

// The master counts as having fixtures even in an empty show, so this answer does not prove that a
// fixture exists.
bool TWizard::HasFixtures() const { return IsMaster() || HasParameter(frfAll); }

// A group wizard asks about its own group. The master has no group of its own and asks groups 0 to
// 19 in turn, stopping at the first that has a matching fixture.
bool TWizard::HasParameter(TFixtureResourceFilter filter) const {
  if (!FRefs.Devices)
    return false;
  if (!IsMaster())
    return FRefs.Devices->GetFixturesCountFromWizardGroup(FId, filter) > 0;
  for (int32_t group = 0; group < 20; ++group)
    if (FRefs.Devices->GetFixturesCountFromWizardGroup(group, filter) > 0)
      return true;
  return false;
}

// Values outside 10 to 200 are pulled to the nearer limit: 5 becomes 10 and 250 becomes 200.
void TWizard::SetZoomX(int32_t v) { FZoomX = std::clamp(v, 10, 200); }
void TWizard::SetZoomY(int32_t v) { FZoomY = std::clamp(v, 10, 200); }

// A filter without a row, such as frfAll, gives WIZARD_PARAMETER_COUNT, one past the last kind.
// Callers must compare with that before using the result as an index, as ParameterOf does.
TWizardConfigKind TWizard::KindOf(TFixtureResourceFilter filter) {
  for (const TParameterRow &row : EXECUTION_ORDER)
    if (row.family == filter)
      return row.kind;
  return static_cast<TWizardConfigKind>(WIZARD_PARAMETER_COUNT);
}

// The same rule as KindOf with its own end value, WIZARD_PARAMETER_ITEM_TYPE_COUNT, for filters
// without a row.
TWizardParameterItemType TWizard::PresetsOf(TFixtureResourceFilter filter) {
  for (const TParameterRow &row : EXECUTION_ORDER)
    if (row.family == filter)
      return row.presets;
  return static_cast<TWizardParameterItemType>(WIZARD_PARAMETER_ITEM_TYPE_COUNT);
}

// Gives null for a filter that names no single parameter, so callers must test the result.
TWizardParameter *TWizard::ParameterOf(TFixtureResourceFilter filter) const {
  const TWizardConfigKind kind = KindOf(filter);
  return kind < WIZARD_PARAMETER_COUNT ? FByKind[kind] : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Configurations and the whole wizard

void TWizard::GetParameters(TWizardConfig &wc) const {
  // Cleared first, because the loop skips some kinds and their texts would otherwise remain from
  // earlier use of the same configuration.
  wc.Clear();
  for (int k = 0; k < WIZARD_PARAMETER_COUNT; ++k) {
    const TWizardParameter &p = *FByKind[static_cast<size_t>(k)];
    // A text is left out only when the kind is both solo and off. A kind that is off but not solo
    // is still written, and so is a solo kind that is on.
    if (!p.Solo() || !p.Off())
      wc.Text(static_cast<TWizardConfigKind>(k)) = p.GetParameter();
  }
}

void TWizard::SetParameters(const TWizardConfig &wc) {
  batch([&] {
    // Kinds with an empty text are set as well, so a kind absent from the configuration is told so
    // instead of being passed over.
    for (int k = 0; k < WIZARD_PARAMETER_COUNT; ++k)
      FByKind[static_cast<size_t>(k)]->SetParameter(wc.Text(static_cast<TWizardConfigKind>(k)), QString(), true);
  });
}

void TWizard::Reset() {
  batch([&] {
    for (TWizardParameter *p : FByKind)
      p->Reset();
  });
}

void TWizard::ResetAndClear() {
  // Both passes share one batch, so that a reload held back by the controller cannot fall between
  // freeing the groups and dropping the entries that point into them.
  batch([&] {
    for (TWizardParameter *p : FByKind)
      p->ResetAndClear();
    // The channel kinds' entries point at the fixtures of the groups just freed.
    for (TWizardParameter *p : FByKind)
      if (auto *c = dynamic_cast<TWizardParameterChannel *>(p))
        c->ClearWCFixtureGroupList();
  });
}

void TWizard::ReloadParameters() {
  batch([&] {
    for (TWizardParameter *p : FByKind)
      p->Reload();
  });
}

// Touches the off flag alone and runs outside a batch; TurnWizardsOff also clears the preset name
// and resets the settings.
void TWizard::AllOff() {
  for (const auto &p : FWizardParameters)
    p->SetOff(true);
}

void TWizard::AllSolo() {
  batch([&] {
    for (const auto &p : FWizardParameters)
      p->SetSolo(true);
  });
}

void TWizard::AllMaster() {
  batch([&] {
    for (const auto &p : FWizardParameters)
      p->SetSolo(false);
  });
}

// A mixed wizard goes to all master first: with 1 of 19 parameters solo, the first call makes none
// solo and the second makes all of them solo. The master wizard is left alone.
void TWizard::ChangeSolo() {
  if (IsMaster())
    return;
  const bool anySolo = std::any_of(FWizardParameters.begin(), FWizardParameters.end(),
                                   [](const auto &p) { return p->Solo(); });
  if (anySolo)
    AllMaster();
  else
    AllSolo();
}

TWizardSoloMasterState TWizard::GetSoloMasterState() const {
  // Counts the parameters that are not solo: 19 means all master, 0 means all solo, and 1 to 18
  // means mixed.
  const auto master = std::count_if(FWizardParameters.begin(), FWizardParameters.end(),
                                    [](const auto &p) { return !p->Solo(); });
  if (master == WIZARD_PARAMETER_COUNT)
    return wsmAllMaster;
  return master == 0 ? wsmAllSolo : wsmMixed;
}

int32_t TWizard::GetActiveCount() const {
  return static_cast<int32_t>(std::count_if(FWizardParameters.begin(), FWizardParameters.end(),
                                            [](const auto &p) { return !p->Off(); }));
}

void TWizard::TurnWizardsOff() {
  batch([&] {
    for (const auto &p : FWizardParameters) {
      // With its name cleared, the parameter no longer follows edits of that preset, because
      // UpdateWizardParameterItem skips empty names. SetOff comes last, so the parameter ends off
      // whatever Reset does to the flag.
      p->SetSelectedName(QString());
      p->Reset();
      p->SetOff(true);
    }
  });
}

void TWizard::Auto() {
  batch([&] {
    for (TWizardConfigKind kind : AUTO_ORDER)
      FByKind[kind]->Auto();
  });
}

void TWizard::Resync() {
  batch([&] {
    for (const auto &p : FWizardParameters)
      p->ResetRuntimeVars();
  });
}

// Names the class by trying casts in turn. A null pointer fails each cast and, like a parameter of
// some other class, gets the base name.
QString WizardParameterClassName(const TWizardParameter *parameter) {
  if (dynamic_cast<const TWizardParameterPanTilt *>(parameter))
    return QStringLiteral("TWizardParameterPanTilt");
  if (dynamic_cast<const TWizardParameterColor *>(parameter))
    return QStringLiteral("TWizardParameterColor");
  if (dynamic_cast<const TWizardParameterChannel *>(parameter))
    return QStringLiteral("TWizardParameterChannel");
  if (dynamic_cast<const TWizardParameterDimmers *>(parameter))
    return QStringLiteral("TWizardParameterDimmers");
  if (dynamic_cast<const TWizardParameterMacro *>(parameter))
    return QStringLiteral("TWizardParameterMacro");
  return QStringLiteral("TWizardParameter");
}

// Decides whether an edited preset concerns a parameter. An empty class name filters nothing, and
// a parameter without a preset list accepts any preset of a fitting class.
bool WizardPresetReaches(const TWizardParameter &parameter, const TWizardParameterItem &preset,
                         const QString &className) {
  if (!className.isEmpty() && WizardParameterClassName(&parameter) != className)
    return false;
  const TWizardParameterList *list = parameter.PresetList();
  if (!list)
    return true;
  // Compares addresses, not names: the preset must be the very object held in the parameter's
  // list, and an equal copy does not match.
  for (int i = 0; i < list->Count(); ++i)
    if (list->Get(i) == &preset)
      return true;
  return false;
}

// Loads an edited preset again into the parameters that have it selected. The name must match
// exactly, including letter case, and the result tells whether at least one parameter took it.
bool TWizard::UpdateWizardParameterItem(const TWizardParameterItem &preset, const QString &className) {
  bool loaded = false;
  batch([&] {
    for (TWizardConfigKind kind : PRESET_UPDATE_ORDER) {
      TWizardParameter *p = FByKind[kind];
      if (!WizardPresetReaches(*p, preset, className) || p->SelectedName().isEmpty() ||
          p->SelectedName() != preset.Name)
        continue;
      p->UpdateWizardParameterItemWithName(preset.GetParams(), preset.Name);
      loaded = true;
    }
  });
  return loaded;
}

// Visits the matrices in execution order. Only the channel, colour and pan/tilt classes are asked
// for one, and a parameter whose matrix is null is skipped, so the callback always gets a real
// object.
void TWizard::ForEachMatrix(const std::function<void(IWizardEffectContainer &)> &each) const {
  for (const auto &parameter : FWizardParameters) {
    IWizardEffectContainer *matrix = nullptr;
    if (auto *c = dynamic_cast<TWizardParameterChannel *>(parameter.get()))
      matrix = c->Matrix();
    else if (auto *c = dynamic_cast<TWizardParameterColor *>(parameter.get()))
      matrix = c->Matrix();
    else if (auto *c = dynamic_cast<TWizardParameterPanTilt *>(parameter.get()))
      matrix = c->Matrix();
    if (matrix)
      each(*matrix);
  }
}

// Stores the new size, then passes it to the same three classes that ForEachMatrix visits. One
// batch covers them all, so the controller is not told of the end while some matrices still have
// the old size.
void TWizard::MatrixResize(int32_t width, int32_t height) {
  batch([&] {
    FMatrixWidth = width;
    FMatrixHeight = height;
    for (TWizardParameter *p : FByKind)
      if (auto *c = dynamic_cast<TWizardParameterChannel *>(p))
        c->MatrixResize(width, height);
    if (WizardParameterColor)
      WizardParameterColor->MatrixResize(width, height);
    if (WizardParameterPanTilt)
      WizardParameterPanTilt->MatrixResize(width, height);
  });
}

// ---------------------------------------------------------------------------------------------
// Selection

const QStringList &TWizard::GetSelected() const { return FByKind[wckDimmer]->FSelected; }

QString TWizard::GetSelectedFixturesCommaList() const { return ListToCommaText(GetSelected()); }

// Gives each parameter the same entries, which is what lets GetSelected read the dimmer kind's
// copy for the whole wizard. It does not reload: the caller must do so for the fixtures to follow,
// as SelectGroup does.
void TWizard::SetSelectedFixturesCommaList(const QString &text) {
  const QStringList entries = CommaTextToList(text);
  for (const auto &p : FWizardParameters)
    p->FSelected = entries;
}

TDeviceSelection TWizard::GetExecuteFor() const { return FByKind[wckDimmer]->ExecuteFor(); }

// Sets the type in each parameter alike, since GetExecuteFor reads it from the dimmer kind alone.
void TWizard::SetExecuteFor(TDeviceSelection v) {
  for (const auto &p : FWizardParameters)
    p->SetExecuteFor(v);
}

void TWizard::SetLiveIndex(int32_t v) {
  batch([&] {
    FLiveIndex = v;
    for (const auto &p : FWizardParameters)
      p->SetLiveIndex(v);
  });
}

// Adds one group to the selection, or makes it the whole selection when the list is cleared first.
// A leading "*" means a wizard group, anything else a device group. Entries that do not fit the
// resulting type are dropped, as one type applies to the whole list.
void TWizard::SelectGroup(const QString &groupName, bool clearListBeforeAdd) {
  QStringList entries = clearListBeforeAdd ? QStringList() : GetSelected();
  if (groupName.startsWith(u'*')) {
    // The group's number from 1 in the first two characters after the "*" (blanks do not
    // count): "*3 - Front", "*12" and "* 12" alike.
    QString rest = groupName.mid(1);
    rest.remove(u' ');
    QString digits;
    // "*3 - Front" becomes "3-Front", of which "3-" is looked at and "3" kept.
    for (QChar c : rest.left(2)) {
      if (!c.isDigit())
        break;
      digits += c;
    }
    // Numbers count from 1 but ids from 0, so "*12" adds the entry "11". Without a leading digit n
    // is 0 and nothing is added, yet the selection still changes over to wizard groups.
    const int32_t n = StrToIntDef(digits, 0);
    if (n > 0 && !entries.contains(QString::number(n - 1)))
      entries.append(QString::number(n - 1));
    SetExecuteFor(dsWizardGroup);
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](const QString &e) { return !isNumber(e); }),
                  entries.end());
  } else {
    if (!entries.contains(groupName))
      entries.append(groupName);
    SetExecuteFor(dsGroup);
    const TDeviceGroups *groups = FRefs.DeviceGroups;
    // The name just added is tested too, so an unknown group does not stay in the list. Without a
    // device group list nothing remains.
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [groups](const QString &e) { return !groups || groups->IndexOf(e) < 0; }),
                  entries.end());
  }
  // The entries are stored before the reload, which has to find the new selection in place.
  batch([&] {
    SetSelectedFixturesCommaList(ListToCommaText(entries));
    for (TWizardParameter *p : FByKind)
      p->Reload();
  });
}

namespace {
void renameEntries(QStringList &entries, const QString &oldName, const QString &newName) {
  for (QString &e : entries)
    if (e == oldName)
      e = newName;
}
}  // namespace

// Applies only while fixtures are selected by name; in the other modes an equal entry would mean
// something else.
void TWizard::RenameDevice(const QString &oldName, const QString &newName) {
  if (GetExecuteFor() != dsDevice)
    return;
  for (const auto &p : FWizardParameters)
    renameEntries(p->FSelected, oldName, newName);
}

void TWizard::RenameGroup(const QString &oldName, const QString &newName) {
  if (GetExecuteFor() != dsGroup)
    return;
  for (const auto &p : FWizardParameters)
    renameEntries(p->FSelected, oldName, newName);
}

// The "!" marks an entry as already replaced, so that a later call in the same series does not
// catch it again. Swapping 1 and 2 turns "1,2" into "!2,2" and then "!2,!1". Without the mark,
// both would end as 1.
void TWizard::ReplaceWizardGroup(int32_t oldId, int32_t newId) {
  const QString from = QString::number(oldId);
  const QString to = u'!' + QString::number(newId);
  for (const auto &p : FWizardParameters)
    if (p->ExecuteFor() == dsWizardGroup)
      renameEntries(p->FSelected, from, to);
}

// Must follow the last ReplaceWizardGroup of a series. Until then the marked entries are not plain
// numbers: "!2,!1" becomes "2,1" only here.
void TWizard::EndReplaceWizardGroup() {
  for (const auto &p : FWizardParameters)
    if (p->ExecuteFor() != dsDevice) {
      QString text = ListToCommaText(p->FSelected);
      text.remove(u'!');
      text.remove(u'*');
      p->FSelected = CommaTextToList(text);
    }
}

bool TWizard::IsPositionUsedInParam(const TWizardFixturePositions *positions) const {
  return WizardParameterPanTilt && WizardParameterPanTilt->IsPositionUsedInParam(positions);
}

void TWizard::PositionsChanged() {
  if (WizardParameterPanTilt)
    WizardParameterPanTilt->MountPositionArray();
}

// Collects this wizard's fixtures of one family for the master. A solo parameter adds nothing and
// leaves the given groups as they are, because solo takes it out of the master's reach.
void TWizard::FillFixtureGroupListForMaster(TWizardFixtureGroups &groups, TFixtureResourceFilter filter,
                                            const QString &devicesSequence, bool groupAsFixture) const {
  const TWizardParameter *p = ParameterOf(filter);
  if (!p || p->Solo() || !FRefs.Devices)
    return;
  // The colour kind also drives the colour-only fixtures, which the other families leave out.
  if (filter == frfColor)
    GetColorFixturesFromWizardGroup(*FRefs.Devices, FId, devicesSequence, groupAsFixture, groups);
  else
    FRefs.Devices->GetFixturesFromWizardGroupAddSubList(FId, filter, groups, false, devicesSequence, groupAsFixture);
}

// The flat counterpart of FillFixtureGroupListForMaster, with the same solo rule but no sequence
// or sublists.
void TWizard::FillFixtureListForMaster(TDeviceRefList &list, TFixtureResourceFilter filter) const {
  const TWizardParameter *p = ParameterOf(filter);
  if (p && !p->Solo() && FRefs.Devices)
    FRefs.Devices->GetFixturesFromWizardGroup(FId, filter, list, false);
}

// Gives the label of a family, which also goes into the matrix holder names. Filters without a
// parameter of their own give an empty text.
QString TWizard::GetWizardUIParamName(TFixtureResourceFilter filter) {
  switch (filter) {
  case frfPanTilt:
    return lWizardPanTilt;
  case frfDimmer:
    return lDimmer;
  case frfColor:
    return lWizardColor;
  case frfGobo:
    return lGoboI;
  case frfStrobe:
    return lStrobe;
  case frfDimmers:
    return lDimmers;
  case frfPrisma:
    return lPrisma;
  case frfPrismaRot:
    return lPrismaRot;
  case frfGoboRot:
    return lGoboRot;
  case frfFocus:
    return lFocus;
  case frfZoom:
    return lZoom;
  case frfWash:
    return lFrost;
  case frfSpecial:
  case frfSpecial2:
  case frfSpecial3:
  case frfSpecial4:
  case frfSpecial5:
  case frfSpecial6:
    // Relies on the six special families having consecutive values: frfSpecial gives 1 and
    // frfSpecial3, two further on, gives 3.
    return lSpecial + u' ' + QString::number(filter - frfSpecial + 1);
  case frfMacro:
    return lMacro;
  default:
    return QString();
  }
}
