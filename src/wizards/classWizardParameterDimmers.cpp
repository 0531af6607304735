/*
 * Turns one set of dimmer settings into levels for the extra dimmers of the chosen fixtures, once
 * per output cycle. Settings arrive as parameter text or through the setters, and ReloadParameters
 * resolves the selection into a flat list of entries. Execute then works out a target per entry
 * for the current effect, fadeAndOutput moves the current level towards it, and setValue hands it
 * to a fixture or a whole group. The "On" and sine effects bypass the targets and write levels
 * directly. MustReset links both sides: changing the effect, mirror or value list sets it, and the
 * stepping effects then start over.
 */
#include "wizards/classWizardParameterDimmers.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "model/classProcessOutput.h"
#include "model/DMXPublic.h"
#include "model/classDeviceGroups.h"
#include "platform/CommaText.h"
#include "platform/Random.h"
#include "platform/Rtl.h"
#include "ui/DMXUtils.h"
#include "wizards/classWizardParameterItem.h"

TWizardParameterDimmers::TWizardParameterDimmers(const TWizardParameterContext &context) : TWizardParameter(context) {
  // Building the entries before the defaults are set works because ReloadParameters reads the
  // selection and none of the effect settings assigned in this class's ResetParams. Virtual calls
  // made here run this class's versions, even for a derived object.
  if (FDevices)
    ReloadParameters();
  ResetParams();
}

TWizardParameterDimmers::~TWizardParameterDimmers() = default;

void TWizardParameterDimmers::SetValueListString(const QString &text) {
  FValueList.Clear();
  for (const QString &item : CommaTextToList(text)) {
    int32_t v = 0;
    if (TryStrToInt(item, v))
      FValueList.Add(v);
  }
  MustReset = true;
}

QString TWizardParameterDimmers::GetValueListString() const {
  QStringList items;
  items.reserve(FValueList.Count());
  for (int i = 0; i < FValueList.Count(); ++i)
    items.append(QString::number(FValueList.GetInteger(i)));
  return ListToCommaText(items);
}

void TWizardParameterDimmers::ResetParams() {
  TWizardParameter::ResetParams();
  FReverse = false;
  SpinAngle = 0;
  SetIncrease(60);
  FStartOffTime = 0;
  FValueOn = 255;
  FValueOff = 0;
  // A shorter clock time gives more cycles per step: 20 gives 600 / 20 = 30. The lower bound of 1
  // keeps a clock time of 0 from dividing by zero.
  FSpeed = 600 / std::max<int32_t>(CLOCK_TIME.load(std::memory_order_relaxed), 1);
  SetEffectId(0);
  SetMirror(false);
  SetValueListString(QStringLiteral("255,0"));
  FAlternateCountOn = 0;
  FAlternateCountOff = 1;
  FFadeTimeIn = 0;
  FFadeTimeOut = 0;
  FGroupAsFixture = false;
}

// Puts the counters in the state they have after an off period, so the next active cycle waits out
// the start delay again and a stepping effect begins from its first step.
void TWizardParameterDimmers::ResetRuntimeVarsParams() {
  CountCicle = 0;
  FLastCicleWasOff = true;
  FStartOffTimeCounter = 0;
  MustReset = true;
}

void TWizardParameterDimmers::AutoParams() {
  TRandomGenerator &random = GlobalRandom();
  FValueOff = 0;
  if (random.Random(10) != 0) {
    // The draw covers effects 0 to 3, so "Audio" and "Value list" are not picked automatically;
    // they depend on a beat or on a list of levels.
    SetEffectId(random.Random(4));
    SetMirror(RndBool(random));
    FAlternateCountOn = random.Random(2) + 1;
    FAlternateCountOff = random.Random(2) + 1;
  } else {
    SetEffectId(0);
    SetMirror(false);
  }
  FSpeed = random.Random(39) + 1;
}

// ---------------------------------------------------------------------------------------------
// Fixtures

void TWizardParameterDimmers::addEntries(TDevice *d) {
  // Fixtures without extra dimmers are left out of both lists. Fixtures with 3 and 2 of them give
  // five entries, with indexes 0, 1, 2 and then 0, 1.
  const int count = d->DimmerChannels.Count();
  if (count < 1)
    return;
  FFixtureListDimmers.push_back(d);
  for (int k = 0; k < count; ++k) {
    TWizardDimmers e;
    e.Device = d;
    e.Index = k;
    FArrayWizardDimmers.push_back(e);
  }
}

void TWizardParameterDimmers::ReloadParameters() {
  if (!FDevices)
    return;
  FFixtureListDimmers.clear();
  // Group mode runs in the master's parameter only: no other fills the groups.
  ClearFixtureGroupList();
  TDeviceRefList collected;
  if (!FSelected.isEmpty() || !FWizardController) {
    switch (FExecuteFor) {
    case dsWizardGroup:
      // Here the selection holds group ids as text; an entry that is not a number becomes -1 and
      // is skipped.
      for (const QString &entry : FSelected) {
        const int32_t id = StrToIntDef(entry, -1);
        if (id >= 0)
          FDevices->GetFixturesFromWizardGroup(id, frfDimmers, collected, false);
      }
      break;
    case dsDevice:
      for (const QString &name : FSelected)
        if (TDevice *d = FDevices->GetDevice(name))
          collected.push_back(d);
      break;
    case dsGroup:
      if (FDeviceGroups)
        for (const QString &group : FSelected) {
          TDeviceRefList members;
          FDeviceGroups->FillDeviceList(*FDevices, members, group, false);
          // A fixture may belong to several selected groups. It is taken once, at its first
          // position, so that it does not get a second set of entries and shift the pattern.
          for (TDevice *d : members)
            if (std::find(collected.begin(), collected.end(), d) == collected.end())
              collected.push_back(d);
        }
      break;
    case dsLive: {
      if (FLiveIndex < 0 || FLiveIndex >= LIVE_DEVICE_LIST_COUNT || !FLiveDeviceListController)
        return;
      const auto &flags = FLiveDeviceListController->List[static_cast<size_t>(FLiveIndex)].ExecuteDevices;
      // Flags of another fixture count belong to another show state: the entries stay.
      if (flags.size() != static_cast<size_t>(FDevices->Count()))
        return;
      for (int i = 0; i < FDevices->Count(); ++i)
        if (flags[static_cast<size_t>(i)])
          collected.push_back(FDevices->Get(i));
      break;
    }
    }
  } else if (FIsMaster) {
    // The fixtures of every group whose dimmers parameter follows the master, one per group.
    FWizardController->FillFixtureGroupListForMaster(FixtureGroupList, frfDimmers, QString(), false);
    for (const auto &group : FixtureGroupList)
      collected.insert(collected.end(), group->begin(), group->end());
  } else {
    FDevices->GetFixturesFromWizardGroup(FId, frfDimmers, collected, false);
  }
  // Rebuilt entries start with current level and target 0, so the levels reached before are not
  // carried over.
  FArrayWizardDimmers.clear();
  for (TDevice *d : collected)
    addEntries(d);
}

// ---------------------------------------------------------------------------------------------
// The parameter text

void TWizardParameterDimmers::SetParameter(const QString &text, const QString &selectedName, bool testSolo) {
  // Lives until the function returns, so it covers both the changed settings and the rebuilding of
  // the entries that Execute walks through.
  TPause pause;
  FSelectedName.clear();
  FActivePresetIndex = -1;
  // Defaults come first because the keys are read only if applyPresetAndSolo returns true;
  // otherwise these values stay.
  ResetParams();
  TWizardParameterItem item;
  item.SetParams(text);
  auto i = [&](const char *key) { return item.GetValueAsInteger(QLatin1String(key)); };
  auto b = [&](const char *key) { return item.GetValueAsInteger(QLatin1String(key)) == 1; };
  if (applyPresetAndSolo(item, text, selectedName, testSolo)) {
    SetSpeed(i("Speed"));
    SetOff(b("Off"));
    // Read before the older flags so that a flag which is set can override it. If several are set,
    // the last one tested wins.
    SetEffectId(i("EffectId"));
    // The effect flags of older texts.
    if (b("EffectAudio"))
      SetEffectId(4);
    if (b("EffectOnOff"))
      SetEffectId(b("Random") ? 1 : 2);
    if (b("EffectSine"))
      SetEffectId(3);
    SetAlternateCountOn(i("AlternateCountOn"));
    SetAlternateCountOff(i("AlternateCountOff"));
    SetFadeTimeIn(i("FadeTimeIn"));
    SetFadeTimeOut(i("FadeTimeOut"));
    SetMirror(b("Mirror"));
    SetGroupAsFixture(b("GroupAsFixture"));
    SetValueOn(i("ValueOn"));
    SetValueOff(i("ValueOff"));
    // A missing key reads as 0, so the default of 60 is replaced only by a positive number.
    if (i("Increase") > 0)
      SetIncrease(i("Increase"));
    SetReverse(b("Reverse"));
    SetStartOffTime(i("StartOffTime"));
    SetUseBpm(b("UseBPM"));
    SetTempoBPMx100(i("BPM"));
    SetTempoDiv(i("BPMDiv"));
    SetUseMasterBpm(b("UseMasterBPM"));
    // Commas separate the entries of the parameter text, so the list is stored with "%" in their
    // place: "255%0" is read as "255,0".
    SetValueListString(item.GetValueAsString(QStringLiteral("VList")).replace(u'%', u','));
  }
  ReloadParameters();
}

// Key names must match those in SetParameter letter for letter, since the lookup is
// case-sensitive. The older effect flags are not written; EffectId alone carries the effect.
QString TWizardParameterDimmers::GetParameter() const {
  TParameterTextWriter w(400);
  w.Flag("Solo", FSolo);
  w.Flag("Off", FOff);
  w.Num("EffectId", FEffectId);
  w.Flag("Mirror", FMirror);
  w.Flag("GroupAsFixture", FGroupAsFixture);
  w.Num("Speed", FSpeed);
  w.Num("ValueOn", FValueOn);
  w.Num("ValueOff", FValueOff);
  w.Num("StartOffTime", FStartOffTime);
  w.Flag("Reverse", FReverse);
  w.Num("Increase", FIncrease);
  w.Num("AlternateCountOn", FAlternateCountOn);
  w.Num("AlternateCountOff", FAlternateCountOff);
  w.Num("FadeTimeIn", FFadeTimeIn);
  w.Num("FadeTimeOut", FFadeTimeOut);
  w.Flag("UseBPM", FUseBpm);
  w.Flag("UseMasterBPM", FUseMasterBpm);
  w.Num("BPM", FTempoBPMx100);
  w.Num("BPMDiv", FTempoDiv);
  w.Add("VList", GetValueListString().replace(u',', u'%'));
  if (!FSelectedName.isEmpty())
    w.Add("SelectedName", sclear(FSelectedName));
  return w.Text();
}

// ---------------------------------------------------------------------------------------------
// The output cycle

void TWizardParameterDimmers::setAll(uint8_t value) {
  for (TWizardDimmers &e : FArrayWizardDimmers) {
    e.Value = value;
    e.CurrentValue = value;
  }
}

// In group mode i is a position in FixtureGroupList, otherwise one in the entry list. An index out
// of range writes nothing, and its mirror position is skipped too.
void TWizardParameterDimmers::setValue(int32_t i, uint8_t v, bool mirror) {
  const int32_t count = static_cast<int32_t>(FArrayWizardDimmers.size());
  if (FGroupAsFixture) {
    if (i < 0 || i >= static_cast<int32_t>(FixtureGroupList.size()))
      return;
    // A group's level goes to every extra dimmer of each of its fixtures.
    for (TDevice *d : *FixtureGroupList[static_cast<size_t>(i)])
      for (int k = 0; k < d->DimmerChannels.Count(); ++k)
        d->SetDimmersValue(*FProcessOutput, k, v);
  } else {
    if (i < 0 || i >= count)
      return;
    const TWizardDimmers &e = FArrayWizardDimmers[static_cast<size_t>(i)];
    if (e.Device)
      e.Device->SetDimmersValue(*FProcessOutput, e.Index, v);
  }
  // The mirrored position counts from the far end: with 8 entries, 2 also writes 5. Passing false
  // stops the second call from mirroring back without end.
  if (mirror && FMirror)
    setValue(count - 1 - i, v, false);
}

void TWizardParameterDimmers::fadeAndOutput(bool doingReset) {
  // A reset cycle jumps as well, so a restarted effect shows its first pattern at once instead of
  // fading from old levels.
  const bool jump = (FFadeTimeIn == 0 && FFadeTimeOut == 0) || doingReset;
  for (TWizardDimmers &e : FArrayWizardDimmers) {
    if (jump) {
      e.CurrentValue = e.Value;
      continue;
    }
    // The limits are the levels, not the target: a step that passes the target settles there.
    int32_t current = e.CurrentValue;
    if (current > e.Value)
      current = FFadeTimeOut == 0 ? e.Value : std::max(current - FFadeOutStep, FLow);
    if (current < e.Value)
      current = FFadeTimeIn == 0 ? e.Value : std::min(current + FFadeInStep, FHigh);
    e.CurrentValue = static_cast<uint8_t>(current);
  }
  for (int32_t i = 0; i < static_cast<int32_t>(FArrayWizardDimmers.size()); ++i)
    setValue(i, FArrayWizardDimmers[static_cast<size_t>(i)].CurrentValue, true);
}

void TWizardParameterDimmers::Execute(bool forPlayback, int32_t playbackLevel, bool audioOn, bool ledFrameBlackout) {
  TWizardParameter::Execute(forPlayback, playbackLevel, audioOn, ledFrameBlackout);
  bool doingReset = false;
  // Only the low byte is kept: 255 stays 255, while 256 becomes 0.
  const uint8_t on = static_cast<uint8_t>(FValueOn & 0xFF);
  const uint8_t off = static_cast<uint8_t>(FValueOff & 0xFF);
  FLow = std::min(on, off);
  FHigh = std::max(on, off);
  const int32_t delta = FHigh - FLow;
  // setValue dereferences the output without checking it, so nothing below may run while it is
  // null.
  if (!FProcessOutput)
    return;
  if (FOff) {
    FLastCicleWasOff = true;
  } else {
    // The first active cycle after an off period restarts the start delay, so switching on again
    // waits the full time.
    if (FLastCicleWasOff) {
      FLastCicleWasOff = false;
      FStartOffTimeCounter = 0;
    }
    CheckLiveSelection();
  }
  if (FOff || (!FSolo && !FIsMaster))
    return;
  const int32_t n = FGroupAsFixture ? static_cast<int32_t>(FixtureGroupList.size())
                                    : static_cast<int32_t>(FArrayWizardDimmers.size());
  if (n < 1)
    return;
  // In group mode one entry stands for one group, so 8 dimmer entries in 2 groups shrink to 2.
  // They then serve only as level storage, because setValue finds the fixtures through the group
  // list.
  if (static_cast<int32_t>(FArrayWizardDimmers.size()) != n) {
    FArrayWizardDimmers.resize(static_cast<size_t>(n));
    MustReset = true;
  }
  // The start delay; a negative one keeps the parameter silent.
  if (FStartOffTime < 0 || (FStartOffTime > 0 && FStartOffTimeCounter < FStartOffTime)) {
    // With a delay of 3 the counter passes 0, 1 and 2 in silence and the fourth cycle puts out
    // levels. The upper limit matters for a negative delay, where counting would otherwise go on
    // until it overflowed.
    if (FStartOffTimeCounter < std::numeric_limits<int32_t>::max())
      ++FStartOffTimeCounter;
    return;
  }
  // Fade steps of the effects that fade.
  FFadeInStep = FFadeTimeIn > 0 ? delta / FFadeTimeIn : delta;
  // Integer steps can leave a remainder: 255 over 10 cycles gives 25, so ten cycles fall from 255
  // to 5 and the eleventh is held at the low level.
  FFadeOutStep = FFadeTimeOut > 0 ? delta / FFadeTimeOut : delta;

  switch (FEffectId) {
  case 0:  // "On"
    for (int32_t i = 0; i < n; ++i) {
      // Written without fading, and without mirroring because every entry gets the same level
      // anyway.
      FArrayWizardDimmers[static_cast<size_t>(i)].CurrentValue = on;
      setValue(i, on, false);
    }
    break;
  case 1: {  // "On/Off": blocks of on and off entries that swap on every step
    if (MustReset) {
      doingReset = true;
      MustReset = false;
      setAll(on);
      OnOffStep = true;
    }
    if (StepClock(CountCicle, FSpeed, doingReset)) {
      // The reset cycle keeps OnOffStep true, so the pattern starts with an on block.
      if (!doingReset)
        OnOffStep = !OnOffStep;
      bool p = OnOffStep;
      int32_t countOn = 0, countOff = 0;
      for (TWizardDimmers &e : FArrayWizardDimmers) {
        // With counts 2 on and 1 off the entries read on, on, off, on, on, off. The entry that
        // exceeds the off count is already the first of the next on block, so countOn restarts at
        // 1. A count of 0 skips the blocks and all entries blink together.
        if (FAlternateCountOn > 0) {
          ++countOn;
          if (countOn > FAlternateCountOn) {
            p = !OnOffStep;
            ++countOff;
          }
          if (countOff > FAlternateCountOff) {
            p = OnOffStep;
            countOn = 1;
            countOff = 0;
          }
        }
        e.Value = p ? on : off;
      }
    }
    fadeAndOutput(doingReset);
    break;
  }
  case 2:  // "On/Off random": one entry lit, another on every step
    if (MustReset) {
      doingReset = true;
      MustReset = false;
      setAll(off);
    }
    if (StepClock(CountCicle, FSpeed, doingReset)) {
      int32_t i = RandomFix;
      // Repeated draws avoid lighting the same entry twice in a row. They are limited to ten
      // because a single entry has no alternative, and the loop would never end.
      for (int draw = 0; draw < 10; ++draw) {
        i = GlobalRandom().Random(n);
        if (i != RandomFix)
          break;
      }
      RandomFix = i;
      for (int32_t k = 0; k < n; ++k)
        FArrayWizardDimmers[static_cast<size_t>(k)].Value = k == RandomFix ? on : off;
    }
    fadeAndOutput(doingReset);
    break;
  case 3: {  // "Sine effect": a continuous wave, shifted from entry to entry
    if (MustReset) {
      MustReset = false;
      setAll(off);
    }
    // At least one cycle: a speed of 0 would divide by zero.
    const int32_t tempSpeed = std::max(FSpeed, 1);
    // Each cycle adds a quarter turn divided by the speed, so a speed of 15 completes a wave in 60
    // cycles. The remainder keeps the angle within one turn.
    SpinAngle = std::fmod(SpinAngle + std::numbers::pi / (2.0 * tempSpeed), 2 * std::numbers::pi);
    const int32_t half = delta / 2;
    auto level = [&](double angle) {
      return static_cast<uint8_t>(std::clamp<int64_t>(Trunc(std::sin(angle) * half + half) + FLow, 0, 255));
    };
    SpinAngleNew = SpinAngle;
    for (int32_t i = 0; i < n; ++i) {
      // The default 60 shifts neighbours by 0.3 radians, which spreads one wave over about 21
      // entries. Reverse turns the sign, so the wave travels the other way.
      if (FIncrease > 0)
        SpinAngleNew += (FReverse ? -FIncrease : FIncrease) / 200.0;
      const uint8_t v = level(SpinAngleNew);
      FArrayWizardDimmers[static_cast<size_t>(i)].CurrentValue = v;
      setValue(i, v, true);
    }
    break;
  }
  case 4:  // "Audio": on while the beat is on
    if (MustReset) {
      doingReset = true;
      MustReset = false;
      setAll(off);
    }
    // Follows the beat on every cycle without the step clock, so the speed has no influence here.
    for (TWizardDimmers &e : FArrayWizardDimmers)
      e.Value = audioOn ? on : off;
    fadeAndOutput(doingReset);
    break;
  case 5: {  // "Value list": the entries step through the list
    if (MustReset) {
      doingReset = true;
      MustReset = false;
      PositionInList = 0;
      setAll(0);
    }
    const int32_t count = FValueList.Count();
    // The count is tested before the clamp, which needs an upper bound of at least 0. With an
    // empty list the targets stay at the 0 set by the reset.
    if (StepClock(CountCicle, FSpeed, doingReset) && count > 0) {
      int32_t pos = std::clamp(PositionInList, 0, count - 1);
      int32_t left = FAlternateCountOn;
      for (TWizardDimmers &e : FArrayWizardDimmers) {
        e.Value = static_cast<uint8_t>(FValueList.GetInteger(pos) & 0xFF);
        // Each list value covers FAlternateCountOn entries before the next is used. For the list
        // 255,0 and a count of 1, three entries get 255, 0, 255 and on the next step 0, 255, 0.
        // With a count of 0 all entries share one value.
        if (FAlternateCountOn >= 1 && --left == 0) {
          left = FAlternateCountOn;
          if (++pos >= count)
            pos = 0;
        }
      }
      if (FReverse) {
        if (--PositionInList < 0)
          PositionInList = count - 1;
      } else if (++PositionInList >= count) {
        PositionInList = 0;
      }
    }
    fadeAndOutput(doingReset);
    break;
  }
  default:
    break;
  }
}
