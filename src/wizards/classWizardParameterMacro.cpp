/*
 * Plays a list of fixture macros by copying channel values into the output buffer. SetMacroList
 * and SetParameter store the names, and resolveMacros turns them into a table of macro pointers
 * per name, entry and fixture. Execute then steps CurrentArrayIndex through the list and lets
 * applyMacro write the chosen row for each entry. The table has to match both the name list and
 * the fixture groups, so a change of either must be followed by resolveMacros before the next
 * Execute.
 */
#include "wizards/classWizardParameterMacro.h"

#include <algorithm>

#include "model/classProcessOutput.h"
#include "model/DMXPublic.h"
#include "model/classControls.h"
#include "wizards/classWizardParameterItem.h"

TWizardParameterMacro::TWizardParameterMacro(const TWizardParameterContext &context) : TWizardParameter(context) {
  ResetParams();
  if (FDevices)
    ReloadParameters();
}

TWizardParameterMacro::~TWizardParameterMacro() = default;

void TWizardParameterMacro::ResetParams() {
  ResetRuntimeVarsParams();
  FReverse = false;
  FMacroList.clear();
  FResolved.clear();
  FAlternate = 0;
  FMirror = false;
  // Whole-number division, with the divisor held at 1 or more so that it cannot be zero: a
  // CLOCK_TIME of 25 gives a speed of 16.
  FSpeed = 400 / std::max<int32_t>(CLOCK_TIME.load(std::memory_order_relaxed), 1);
  FMaxSpeedOnAudio = false;
}

void TWizardParameterMacro::ResetRuntimeVarsParams() {
  RunCount = 0;
  CountCicle = 0;
  CurrentArrayIndex = 0;
  CurrentArrayIndexAlternate = 0;
}

void TWizardParameterMacro::SetMacroList(const QStringList &names) {
  // Taken before the first change, because Execute takes its count from FMacroList but reads
  // FResolved; the two must change together.
  TPause pause;
  FMacroList = names;
  resolveMacros();
}

void TWizardParameterMacro::ReloadParameters() {
  ClearFixtureGroupList();
  FResolved.clear();
  if (!FDevices)
    return;
  FillFixtureGroups(frfMacro, false);
  resolveMacros();
}

void TWizardParameterMacro::resolveMacros() {
  // Rebuilt from nothing, one row per name even if a name repeats: two names and three entries of
  // two fixtures give 2 x 3 x 2 pointers. Missing macros are stored as null, which keeps the
  // fixture positions aligned for applyMacro.
  FResolved.assign(static_cast<size_t>(FMacroList.size()), {});
  for (qsizetype m = 0; m < FMacroList.size(); ++m) {
    auto &byEntry = FResolved[static_cast<size_t>(m)];
    byEntry.resize(FixtureGroupList.size());
    for (size_t e = 0; e < FixtureGroupList.size(); ++e)
      for (const TDevice *d : *FixtureGroupList[e])
        byEntry[e].push_back(d->Macros.Get(FMacroList[m]));
  }
}

void TWizardParameterMacro::applyMacro(int32_t m, int32_t i, bool mirror) {
  const int32_t n = static_cast<int32_t>(FixtureGroupList.size());
  if (i < 0 || i >= n || m < 0 || m >= static_cast<int32_t>(FResolved.size()))
    return;
  const auto &fixtures = *FixtureGroupList[static_cast<size_t>(i)];
  const auto &macros = FResolved[static_cast<size_t>(m)][static_cast<size_t>(i)];
  const int32_t channelCount = std::min<int32_t>(ChannelCount.load(std::memory_order_relaxed), CHANNEL_COUNT_CONST);
  for (size_t f = 0; f < fixtures.size() && f < macros.size(); ++f) {
    if (!macros[f])
      continue;
    for (const auto &item : macros[f]->MacroItems) {
      // Macro channels count from 1 within the fixture: a fixture starting at 101 with macro
      // channel 3 writes channel 103. Results below 1 or above the channel count are dropped.
      const int32_t channel = fixtures[f]->StartChannel + item->Channel - 1;
      if (channel > 0 && channel <= channelCount)
        FProcessOutput->channels[static_cast<size_t>(channel)] = item->Value;
    }
  }
  // The mirror of entry 1 among five is entry 3, and the middle entry 2 is its own mirror. Passing
  // false stops the recursion after one level.
  if (mirror && FMirror)
    applyMacro(m, n - 1 - i, false);
}

void TWizardParameterMacro::Execute(bool forPlayback, int32_t playbackLevel, bool audioOn, bool ledFrameBlackout) {
  TWizardParameter::Execute(forPlayback, playbackLevel, audioOn, ledFrameBlackout);
  const int32_t tempSpeed = FSpeed;
  if (!FProcessOutput || FOff)
    return;
  CheckLiveSelection();
  ForceStepOnAudio(CountCicle, tempSpeed, FMaxSpeedOnAudio, audioOn);
  if (!FSolo && !FIsMaster)
    return;
  const int32_t groups = static_cast<int32_t>(FixtureGroupList.size());
  // With mirroring only the first half is walked, the middle included: five entries give 3, four
  // give 2. applyMacro fills the other half.
  const int32_t written = FMirror ? (groups + 1) / 2 : groups;
  const int32_t count = static_cast<int32_t>(FMacroList.size());
  if (count == 0)
    return;
  // A single macro needs no stepping; it is written again on each cycle.
  if (count == 1) {
    for (int32_t i = 0; i < written; ++i)
      applyMacro(0, i, true);
    return;
  }

  StepListIndex(CurrentArrayIndex, count, CountCicle, tempSpeed, FReverse, FStopOnListEnd);

  // The blocks are counted afresh each cycle, so they stay on the same entries while the start
  // index moves. With three macros, FAlternate 2, six entries and start index 2, the entries take
  // macros 2, 2, 0, 0, 1, 1. With FAlternate 0 they share one macro.
  CountAlternate = 0;
  CurrentArrayIndexAlternate = CurrentArrayIndex;
  for (int32_t i = 0; i < written; ++i) {
    applyMacro(CurrentArrayIndexAlternate, i, true);
    if (FAlternate > 0 && ++CountAlternate >= FAlternate) {
      CountAlternate = 0;
      ++CurrentArrayIndexAlternate;
      while (CurrentArrayIndexAlternate >= count)
        CurrentArrayIndexAlternate -= count;
    }
  }
}

QString TWizardParameterMacro::GetParameter() const {
  TParameterTextWriter w;
  w.Add("List", WizListValue(FMacroList));
  w.Num("Speed", FSpeed);
  w.Flag("Solo", FSolo);
  w.Flag("Off", FOff);
  w.Flag("StopOnListEnd", FStopOnListEnd);
  w.Num("Alternate", FAlternate);
  w.Flag("Mirror", FMirror);
  w.Flag("Reverse", FReverse);
  if (!FDevicesSequence.isEmpty())
    w.Add("DevicesSequence", FDevicesSequence);
  w.Flag("UseBPM", FUseBpm);
  w.Flag("UseMasterBPM", FUseMasterBpm);
  w.Num("BPM", FTempoBPMx100);
  w.Num("BPMDiv", FTempoDiv);
  w.Flag("MaxSpeedOnAudio", FMaxSpeedOnAudio);
  if (!FSelectedName.isEmpty())
    w.Add("SelectedName", sclear(FSelectedName));
  return w.Text();
}

void TWizardParameterMacro::SetParameter(const QString &text, const QString &selectedName, bool testSolo) {
  TPause pause;
  ResetParams();
  FSelectedName.clear();
  FActivePresetIndex = -1;
  TWizardParameterItem item;
  item.SetParams(text);
  auto i = [&](const char *key) { return item.GetValueAsInteger(QLatin1String(key)); };
  auto b = [&](const char *key) { return item.GetValueAsInteger(QLatin1String(key)) == 1; };
  // The keys must match those GetParameter writes; a flag counts as set only when its value is
  // exactly 1.
  if (applyPresetAndSolo(item, text, selectedName, testSolo)) {
    SetReverse(b("Reverse"));
    SetSpeed(i("Speed"));
    SetOff(b("Off"));
    SetStopOnListEnd(b("StopOnListEnd"));
    SetAlternate(i("Alternate"));
    SetMirror(b("Mirror"));
    FDevicesSequence = item.GetValueAsString(QStringLiteral("DevicesSequence"));
    SetMaxSpeedOnAudio(b("MaxSpeedOnAudio"));
    item.GetValueAsList(QStringLiteral("List"), FMacroList);
    SetUseBpm(b("UseBPM"));
    SetUseMasterBpm(b("UseMasterBPM"));
    SetTempoBPMx100(i("BPM"));
    SetTempoDiv(i("BPMDiv"));
  }
  // Runs whether or not the text was applied, because ResetParams has emptied the table. It comes
  // last so that the groups and macros are resolved once, from the new names.
  ReloadParameters();
}
