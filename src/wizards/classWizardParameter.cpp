/*
 * Turns a stored parameter text into the running state of one wizard effect, resolves which
 * fixtures it drives, and times its steps. SetParameter and LoadPreset parse a text into the
 * fields and then call the kind's ReloadParameters; FillFixtureGroups is there to resolve the
 * selection into FixtureGroupList. Setters that rebuild groups hold a TPause meanwhile, because
 * the output thread walks the same lists. During a tick, CheckLiveSelection can refresh the
 * groups, while StepClock and StepListIndex decide when an effect advances, at a plain cycle count
 * or at the beat period RecalcBPM derives.
 */
#include "wizards/classWizardParameter.h"

#include <cmath>
#include <limits>

#include "engine/BPM.h"
#include "engine/EnginePause.h"
#include "model/classProcessOutput.h"
#include "model/ChannelDefinition.h"
#include "model/DMXPublic.h"
#include "model/classDeviceGroups.h"
#include "platform/CommaText.h"
#include "platform/Random.h"
#include "platform/Rtl.h"
#include "wizards/classWizardParameterItem.h"
#include "wizards/classWizardParameterList.h"

std::atomic<TOutputCycle *> TWizardParameter::FEngineCycle{nullptr};

namespace {
// Counts nested TUnpaused scopes. It is per thread, so a scope on one thread leaves the pauses of
// other threads in force.
thread_local int unpausedDepth = 0;
}

TWizardParameter::TPause::TPause() {
  if (unpausedDepth > 0)
    return;
  // Inside a tick the pause would be inert: not even made, so that the tick allocates nothing.
  // Inside a pause the caller holds (a patch change that reloads every wizard) the ticks are held
  // already: one pause for the whole change, not one more for each parameter.
  if (TOutputCycle *cycle = FEngineCycle.load(); cycle && !TEnginePause::InsideTick() && !TEnginePause::HeldHere())
    FPause = std::make_unique<TEnginePause>(*cycle);
}

// Defined here because the header only forward-declares TEnginePause, and unique_ptr needs the
// complete type to delete it.
TWizardParameter::TPause::~TPause() = default;

TWizardParameter::TUnpaused::TUnpaused() { ++unpausedDepth; }
TWizardParameter::TUnpaused::~TUnpaused() { --unpausedDepth; }

TWizardParameter::TWizardParameter(const TWizardParameterContext &c)
    : FProcessOutput(c.ProcessOutput), FIsMaster(c.IsMaster), FRunInsideEF(c.RunInsideEF), FDevices(c.Devices),
      FDeviceGroups(c.DeviceGroups), FLiveDeviceListController(c.LiveDeviceListController), FId(c.Id),
      FWizardController(c.WizardController), FWizardParameterList(c.WizardParameterList) {
  // Derives the period fields from the default tempo: 12000 with divisor 1 gives 500 ms.
  RecalcBPM();
}

void TWizardParameter::Execute(bool, int32_t, bool, bool) {}

void TWizardParameter::SetParameter(const QString &text, const QString &selectedName, bool testSolo) {
  // Held to the end of the method, so that no tick sees half-applied fields or groups under
  // reconstruction.
  TPause pause;
  FSelectedName.clear();
  FActivePresetIndex = -1;
  ResetParams();
  TWizardParameterItem item;
  item.SetParams(text);
  // An empty text skips this block: the parameter stays off and solo, keeps its earlier speed,
  // tempo and sequence, and is still reloaded below.
  if (applyPresetAndSolo(item, text, selectedName, testSolo)) {
    SetSpeed(item.GetValueAsInteger(QStringLiteral("Speed")));
    SetOff(item.GetValueAsBool(QStringLiteral("Off")));
    SetUseBpm(item.GetValueAsBool(QStringLiteral("UseBPM")));
    SetUseMasterBpm(item.GetValueAsBool(QStringLiteral("UseMasterBPM")));
    SetTempoBPMx100(item.GetValueAsInteger(QStringLiteral("BPM")));
    SetTempoDiv(item.GetValueAsInteger(QStringLiteral("BPMDiv")));
    // Assigned directly, since SetDevicesSequence would trigger a reload of its own before the one
    // that ends this method.
    FDevicesSequence = item.GetValueAsString(QStringLiteral("DevicesSequence"));
  }
  ReloadParameters();
}

bool TWizardParameter::applyPresetAndSolo(const TWizardParameterItem &item, const QString &text,
                                          const QString &selectedName, bool testSolo) {
  // Set before the empty check, so that an empty text switches the effect off. For other texts
  // SetParameter overwrites it with the stored "Off".
  SetOff(true);
  FSolo = true;
  if (text.isEmpty())
    return false;
  // A name given by the caller is taken as it is; only the stored one is unescaped, "My*Preset"
  // becoming "My Preset".
  SetSelectedName(selectedName.isEmpty() ? sput(item.GetValueAsString(QStringLiteral("SelectedName")))
                                         : selectedName);
  // Without testSolo the stored flag is ignored and solo stays true. Writing the field avoids the
  // controller-wide reload that SetSolo would start.
  if (testSolo)
    FSolo = item.GetValueAsBool(QStringLiteral("Solo"));
  return true;
}

void TWizardParameter::Reset() {
  FActivePresetIndex = -1;
  FUseBpm = false;
  FUseMasterBpm = true;
  // Written directly and before the tempo, because the next call recalculates the period from
  // both. Its 0 lies below the accepted minimum and so selects 12000.
  FTempoDiv = 1;
  SetTempoBPMx100(0);
  FDevicesSequence.clear();
  ResetParams();
}

void TWizardParameter::ResetAndClear() {
  ClearParams();
  MatrixList.clear();
  ClearFixtureGroupList();
  Reset();
}

void TWizardParameter::Auto() {
  ResetParams();
  // Seeds before AutoParams, so that a kind drawing from GlobalRandom gets a new sequence on each
  // call.
  GlobalRandom().Randomize();
  AutoParams();
  SetOff(false);
  SetSelectedName(QString());
}

// Destroys the inner lists, so references into them end here; the fixtures they point to are not
// owned and stay.
void TWizardParameter::ClearFixtureGroupList() {
  while (!FixtureGroupList.empty())
    FixtureGroupList.pop_back();
}

void TWizardParameter::reloadPaused() {
  TPause pause;
  ReloadParameters();
}

void TWizardParameter::prefetchFixtureGroupsAhead(size_t g) const {
  // The distances shrink because each stage follows a pointer the previous one fetched. Group 12
  // has its list object requested at g = 0, its entries at g = 4, its fixtures at g = 8 and its
  // output line at g = 10. Changing the order of the distances would make a stage read memory not
  // yet fetched, and stall.
  constexpr size_t kListsAhead = 12, kEntriesAhead = 8, kFixturesAhead = 4;
  const size_t n = FixtureGroupList.size();
  if (g + kListsAhead < n)
    __builtin_prefetch(FixtureGroupList[g + kListsAhead].get());
  if (g + kEntriesAhead < n && FixtureGroupList[g + kEntriesAhead])
    __builtin_prefetch(FixtureGroupList[g + kEntriesAhead]->data());
  if (g + kFixturesAhead < n && FixtureGroupList[g + kFixturesAhead])
    for (const TDevice *d : *FixtureGroupList[g + kFixturesAhead]) {
      if (!d)
        continue;
      // The per-tick fields, and the role channels of the first types (pan and tilt among them).
      __builtin_prefetch(d);
      __builtin_prefetch(reinterpret_cast<const char *>(d) + 64);
    }
  // Last, from the fixtures' lines fetched above, the output line their pan and tilt go to.
  constexpr size_t kOutputAhead = 2;
  if (FProcessOutput && g + kOutputAhead < n && FixtureGroupList[g + kOutputAhead])
    for (const TDevice *d : *FixtureGroupList[g + kOutputAhead]) {
      if (!d || !d->ChannelAvalability[CHANNEL_PAN])
        continue;
      // ChannelType counts from 1 within the fixture, hence the -1: start channel 11 with pan at 3
      // gives 13.
      FProcessOutput->PrefetchForWrite(static_cast<int64_t>(d->StartChannel) + d->ChannelType[CHANNEL_PAN] - 1);
    }
}

void TWizardParameter::SetSolo(bool v) {
  if (v == FSolo)
    return;
  TPause pause;
  FSolo = v;
  // The controller reloads instead of this parameter alone, since the master's groups change too.
  // Without a controller only the flag changes.
  if (FWizardController)
    FWizardController->ReloadParameters();
}

void TWizardParameter::SetLiveIndex(int32_t v) {
  if (v == FLiveIndex)
    return;
  // The pause covers the index as well as the reload, because CheckLiveSelection reads FLiveIndex
  // during a tick.
  TPause pause;
  FLiveIndex = v;
  ReloadParameters();
}

void TWizardParameter::SetDevicesSequence(const QString &name) {
  if (name == FDevicesSequence)
    return;
  TPause pause;
  FDevicesSequence = name;
  ReloadParameters();
}

// The index is looked up once, here; it is -1 without a preset list. Nothing is reloaded.
void TWizardParameter::SetSelectedName(const QString &name) {
  FSelectedName = name;
  FActivePresetIndex = FWizardParameterList ? FWizardParameterList->GetPresetIndex(name) : -1;
}

void TWizardParameter::SetTempoBPMx100(int32_t v) {
  // The unit is a hundredth of a BPM: values under 30 BPM fall back to 120. This also keeps the
  // divisor in RecalcBPM above zero.
  FTempoBPMx100 = v < 3000 ? 12000 : v;
  RecalcBPM();
}

void TWizardParameter::SetTempoDiv(int32_t v) {
  FTempoDiv = v;
  RecalcBPM();
}

void TWizardParameter::RecalcBPM() {
  // 6000000 is the 60000 ms of a minute times the tempo's factor of 100. At 12000 the beat is 500
  // ms; divisor 0 means half a beat, 250 ms, and divisor 4 gives 2000 ms.
  double period = 6000000.0 / FTempoBPMx100;
  if (FTempoDiv == 0)
    period /= 2.0;
  else
    period *= FTempoDiv;
  FRealBPMSpeed = period;
  FRealBPMCounter = 0;
  const double cycles = std::trunc(period / std::max<int32_t>(CLOCK_TIME.load(std::memory_order_relaxed), 1));
  // Clamped before the cast, because converting a double outside the int32_t range is undefined.
  // The result is at least 1.
  FRealBPMSpeedInCicles = cycles < 1.0 ? 1 : (cycles > 2147483647.0 ? 2147483647 : static_cast<int32_t>(cycles));
}

double TWizardParameter::BeatPeriodMs() const {
  return FUseMasterBpm ? ::RealBPMSpeed.load(std::memory_order_relaxed) : FRealBPMSpeed;
}

int32_t TWizardParameter::BeatPeriodCycles() const {
  // The master's value is raised to at least 1 here; the parameter's own is already clamped by
  // RecalcBPM.
  return FUseMasterBpm ? std::max<int32_t>(::RealBPMSpeedInCicles.load(std::memory_order_relaxed), 1)
                       : FRealBPMSpeedInCicles;
}

bool TWizardParameter::StepClock(int32_t &countCicle, int32_t tempSpeed, bool forced) {
  // Saturates instead of overflowing when no step comes for a very long time.
  if (countCicle < std::numeric_limits<int32_t>::max())
    ++countCicle;
  // The beat counter counts the real output period, as the channel kind's does, so that a tempo
  // keeps its pace at every output rate.
  if (FUseBpm)
    FRealBPMCounter -= std::max<int32_t>(CLOCK_TIME.load(std::memory_order_relaxed), 1);
  // Without a tempo the comparison is strict: tempSpeed 0 steps every cycle, tempSpeed 2 every
  // third.
  const bool due = forced || (FUseBpm ? FRealBPMCounter < 0 : countCicle > tempSpeed);
  if (due) {
    countCicle = 0;
    // Adding the period instead of assigning it carries the overshoot into the next beat. With 500
    // ms beats and a 40 ms cycle, -40 becomes 460 and the next step comes 12 cycles later at -20;
    // that becomes 480 and takes 13 cycles. The average is the exact 12.5.
    FRealBPMCounter += BeatPeriodMs();
    if (FRealBPMCounter < 0)
      FRealBPMCounter = 0;  // a period shorter than the output's: a step every cycle, no run-away
  }
  return due;
}

void TWizardParameter::StepListIndex(int32_t &index, int32_t count, int32_t &countCicle, int32_t tempSpeed,
                                     bool reverse, bool stopOnListEnd) {
  if (index < 0 || index > count - 1)
    index = 0;
  // A held index returns before StepClock is called, so the clock stands still while the list
  // waits at its end.
  const bool held = stopOnListEnd && index == (reverse ? 0 : count - 1);
  if (held || !StepClock(countCicle, tempSpeed, false))
    return;
  if (reverse) {
    if (--index < 0)
      index = count - 1;
  } else if (++index >= count) {
    index = 0;
  }
}

void TWizardParameter::LoadPreset(int32_t index) {
  if (!FWizardParameterList || index < 0 || index >= FWizardParameterList->Count())
    return;
  const TWizardParameterItem *preset = FWizardParameterList->Get(index);
  SetParameter(preset->GetParams(), preset->Name, false);
  // Comes after SetParameter, which sets the off flag itself: a loaded preset runs even if its
  // text says "Off".
  SetOff(false);
}

void TWizardParameter::LoadNextPreset(int32_t start) {
  if (!FWizardParameterList)
    return;
  const int32_t count = FWizardParameterList->Count();
  if (count == 0 || start < 0 || start > count - 1)
    return;
  // Reads -1 while the parameter is off, so the walk then begins at start. With 5 presets and
  // start 2 the order is 2, 3, 4, 2; presets below start are left out.
  int32_t a = GetActivePresetIndex();
  if (a >= start) {
    ++a;
    if (a > count - 1)
      a = start;
  } else {
    a = start;
  }
  LoadPreset(a);
}

void TWizardParameter::UpdateWizardParameterItemWithName(const QString &text, const QString &name) {
  if (!FSelectedName.isEmpty() && FSelectedName == name)
    SetParameter(text, name, false);
}

QString TWizardParameter::WizListValue(const QStringList &list) {
  // No replacement produces a character that a later one looks for, so their order is free. The
  // comma text "a b",c becomes $a_b$|c.
  QString s = ListToCommaText(list);
  s.replace(u'"', u'$');
  s.replace(u',', u'|');
  s.replace(u' ', u'_');
  return s;
}

QString TWizardParameter::WizVListValue(const QStringList &list) {
  QStringList prepared;
  prepared.reserve(list.size());
  for (const QString &item : list)
    prepared.append(WizPrepareString(item));
  return ListToCommaText(prepared).replace(u',', u'%');
}

QStringList TWizardParameter::WizVListFromValue(const QString &value) {
  // Undoes WizVListValue in reverse: separators first, so that the text splits into items, then
  // the blanks inside each. The copy is needed because replace changes the string in place.
  QStringList items = CommaTextToList(QString(value).replace(u'%', u','));
  for (QString &item : items)
    item = WizUnPrepareString(item);
  return items;
}

void TWizardParameter::CheckLiveSelection() {
  if (FExecuteFor != dsLive || FLiveIndex < 0 || FLiveIndex >= LIVE_DEVICE_LIST_COUNT || !FLiveDeviceListController)
    return;
  const int32_t id = FLiveDeviceListController->List[static_cast<size_t>(FLiveIndex)].LastChangeIdentifier;
  if (id != FLiveLastChangeIdentifier) {
    // Stored before the reload, so that one change of the live list causes one rebuild and not one
    // in each cycle.
    FLiveLastChangeIdentifier = id;
    ReloadParameters();
  }
}

namespace {
// Groups built from a device sequence: keyed by the first fixture of their step.
struct TStepGroups {
  TWizardFixtureGroups &groups;
  std::vector<const TDevice *> heads;
  void Insert(const TDevice *head, TDevice *d) {
    for (size_t i = 0; i < heads.size(); ++i)
      if (heads[i] == head) {
        // The groups made here are the last heads.size() lists, since others may precede them.
        // With 5 lists and 2 heads, head 1 is at 5 - 2 + 1 = 4. Nothing else may append to groups
        // while this object is in use.
        groups[groups.size() - heads.size() + i]->push_back(d);
        return;
      }
    heads.push_back(head);
    groups.push_back(std::make_unique<TDeviceRefList>(TDeviceRefList{d}));
  }
};
}  // namespace

void TWizardParameter::FillFixtureGroups(TFixtureResourceFilter filter, bool groupAsFixture) {
  // Cleared before the checks, so that a selection that cannot be resolved leaves no groups
  // instead of outdated ones.
  ClearFixtureGroupList();
  if (!FDevices)
    return;
  const TDevicesSequence *sequence =
      FDevicesSequence.isEmpty() ? nullptr : FDevices->DevicesSequences().FindByName(FDevicesSequence);
  auto single = [&](TDevice *d) { FixtureGroupList.push_back(std::make_unique<TDeviceRefList>(TDeviceRefList{d})); };

  // An explicit selection wins over the wizard's own group. Without a controller this branch is
  // taken even for an empty selection. The filter reaches only the wizard group and master
  // lookups; fixtures chosen by name, device group or live list are taken without it.
  if (!FSelected.isEmpty() || !FWizardController) {
    TStepGroups steps{FixtureGroupList, {}};
    switch (FExecuteFor) {
    case dsWizardGroup:
      for (const QString &entry : FSelected) {
        // An entry that is not a number yields -1 and is skipped.
        const int32_t id = StrToIntDef(entry, -1);
        if (id >= 0)
          FDevices->GetFixturesFromWizardGroupAddSubList(id, filter, FixtureGroupList, false, FDevicesSequence,
                                                          false);
      }
      break;
    case dsDevice:
      if (sequence) {
        // Fixtures of one step share a group, in the order of the sequence. Two steps that begin
        // with the same fixture are merged, as the first fixture is the key.
        for (const auto &step : sequence->Items)
          for (const QString &name : FSelected) {
            const int k = step->IndexOfDeviceWithName(name);
            if (k >= 0)
              steps.Insert(step->Count() ? step->Get(0) : nullptr, step->Get(k));
          }
      } else {
        // The outer loop runs over the devices, so the groups follow the device list and not the
        // order of selection.
        for (int i = 0; i < FDevices->Count(); ++i)
          for (const QString &name : FSelected)
            if (FDevices->Get(i)->DeviceName == name)
              single(FDevices->Get(i));
      }
      break;
    case dsGroup: {
      if (!FDeviceGroups)
        break;
      TDeviceRefList members;
      if (sequence) {
        for (const auto &step : sequence->Items)
          for (const QString &group : FSelected) {
            FDeviceGroups->FillDeviceList(*FDevices, members, group, true);
            for (TDevice *d : members)
              if (step->IndexOf(d) >= 0)
                steps.Insert(step->Get(0), d);
          }
      } else {
        for (const QString &group : FSelected)
          FDeviceGroups->FillDeviceList(*FDevices, members, group, false);
        // A fixture that belongs to several selected groups is kept once, at its first position,
        // so that it gets a single list.
        TDeviceRefList unique;
        for (TDevice *d : members)
          if (std::find(unique.begin(), unique.end(), d) == unique.end())
            unique.push_back(d);
        for (TDevice *d : unique)
          single(d);
      }
      break;
    }
    case dsLive: {
      if (FLiveIndex < 0 || FLiveIndex >= LIVE_DEVICE_LIST_COUNT || !FLiveDeviceListController)
        break;
      const auto &flags = FLiveDeviceListController->List[static_cast<size_t>(FLiveIndex)].ExecuteDevices;
      // Flags are indexed by position in the device list. With a sequence, positions past the end
      // count as not flagged; without one, a flag list whose size differs from the device count
      // yields no groups at all.
      auto flagged = [&](int i) { return static_cast<size_t>(i) < flags.size() && flags[static_cast<size_t>(i)]; };
      if (sequence) {
        for (const auto &step : sequence->Items)
          for (int i = 0; i < FDevices->Count(); ++i)
            if (flagged(i)) {
              const int k = step->IndexOfDeviceWithName(FDevices->Get(i)->DeviceName);
              if (k >= 0)
                steps.Insert(step->Get(0), FDevices->Get(i));
            }
      } else if (flags.size() == static_cast<size_t>(FDevices->Count())) {
        for (int i = 0; i < FDevices->Count(); ++i)
          if (flagged(i))
            single(FDevices->Get(i));
      }
      break;
    }
    }
  } else if (FIsMaster) {
    FWizardController->FillFixtureGroupListForMaster(FixtureGroupList, filter, FDevicesSequence, groupAsFixture);
  } else {
    FDevices->GetFixturesFromWizardGroupAddSubList(FId, filter, FixtureGroupList, false, FDevicesSequence, false);
  }
}
