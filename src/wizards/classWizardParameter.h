#pragma once
// The base of the wizard parameter kinds: one effect generator of a wizard that, once per output
// cycle, writes values for its fixtures into an output buffer. The base holds what every kind
// shares (id and master flag, off and solo, speed, tempo, fixture selection, loaded preset,
// resolved fixture groups, preset loading) and the escapes of the parameter text, the Key=Value
// comma text that scenes, presets and extra functions store.
//
// Threads: Execute runs on the output thread; everything else on the user-interface thread.
// A reload that changes the fixture groups (SetSolo, SetLiveIndex, SetDevicesSequence and every
// SetParameter) runs inside an engine pause when the program registered its output cycle
// (SetEngineCycle), so a running tick never walks groups that are being rebuilt. The one reload
// inside a tick is that of a live selection that changed.

#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/classDevice.h"
#include "model/classDevices.h"
#include "wizards/classLiveDeviceList.h"

class TDeviceGroups;
class TOutputCycle;
class TProcessOutput;
class TWizardParameterList;

// The resolved fixtures of a parameter: one inner list per step or group.
using TWizardFixtureGroups = std::vector<std::unique_ptr<TDeviceRefList>>;

// What a parameter needs of the wizard controller that owns its wizard (the controller itself
// comes with the wizards; a parameter of an extra function has none).
class IWizardParameterController {
public:
  virtual ~IWizardParameterController() = default;
  // Rebuilds the fixture groups of every group wizard and the master (a solo change moves a
  // group's fixtures between its own parameter and the master's).
  virtual void ReloadParameters() = 0;
  // For the master's parameter of a family: appends the fixtures of every group wizard whose
  // parameter of that family follows the master.
  virtual void FillFixtureGroupListForMaster(TWizardFixtureGroups &groups, TFixtureResourceFilter filter,
                                             const QString &devicesSequence, bool groupAsFixture) = 0;
  // Solo changes of several parameters in a row: the reloads they ask for between BeginUpdate
  // and the matching EndUpdate run once, at the end.
  virtual void BeginUpdate() {}
  virtual void EndUpdate() {}
};

// What the constructor takes (the references are not owned).
struct TWizardParameterContext {
  bool IsMaster = false;
  int32_t Id = 0;
  TProcessOutput *ProcessOutput = nullptr;
  TDevices *Devices = nullptr;
  TDeviceGroups *DeviceGroups = nullptr;
  IWizardParameterController *WizardController = nullptr;
  TWizardParameterList *WizardParameterList = nullptr;
  bool RunInsideEF = false;
  TLiveDeviceListController *LiveDeviceListController = nullptr;
};

// Builds a parameter text: Key=Value entries joined by ",", booleans as "1" and "0".
class TParameterTextWriter {
public:
  explicit TParameterTextWriter(qsizetype reserve = 512) { FText.reserve(reserve); }
  void Add(const char *key, const QString &value) {
    if (!FText.isEmpty())
      FText += u',';
    FText += QLatin1String(key);
    FText += u'=';
    FText += value;
  }
  void Num(const char *key, int32_t v) { Add(key, QString::number(v)); }
  void Flag(const char *key, bool v) { Add(key, QLatin1String(v ? "1" : "0")); }
  const QString &Text() const { return FText; }

private:
  QString FText;
};

class TWizardParameter {
protected:
  // What every tick reads of every parameter, most of them off, first and beside the object's
  // table of kinds: the gate of Execute lies in one cache line, which the wizard asks for a
  // wizard ahead (TWizard::PrefetchParameters).
  TProcessOutput *FProcessOutput;
  bool FOff = true;
  bool FSolo = true;
  bool FIsMaster;
  // The channel kinds' note that the last cycle found the parameter off.
  bool FLastCicleWasOff = true;

public:
  explicit TWizardParameter(const TWizardParameterContext &context);
  virtual ~TWizardParameter() = default;
  TWizardParameter(const TWizardParameter &) = delete;
  TWizardParameter &operator=(const TWizardParameter &) = delete;

  // ---- The kinds' operations (the base bodies do nothing).
  virtual void ClearParams() {}
  virtual void ResetParams() {}
  virtual void ResetRuntimeVarsParams() {}
  virtual void AutoParams() {}
  virtual void Execute(bool forPlayback, int32_t playbackLevel, bool audioOn, bool ledFrameBlackout);
  virtual void SetParameter(const QString &text, const QString &selectedName, bool testSolo);
  virtual QString GetParameter() const { return QString(); }
  virtual void ReloadParameters() {}

  // ---- Common operations.
  void Reset();
  void ResetAndClear();
  void ResetRuntimeVars() { ResetRuntimeVarsParams(); }
  void Reload() { reloadPaused(); }
  void Auto();
  bool IsMaster() const { return FIsMaster; }
  void ClearFixtureGroupList();

  void SetOff(bool v) { FOff = v; }
  void SetSpeed(int32_t v) { FSpeed = v; }
  void SetId(int32_t v) { FId = v; }
  void SetExecuteFor(TDeviceSelection v) { FExecuteFor = v; }
  void SetUseBpm(bool v) { FUseBpm = v; }
  void SetUseMasterBpm(bool v) { FUseMasterBpm = v; }
  void SetActivePresetIndex(int32_t v) { FActivePresetIndex = v; }
  void SetSolo(bool v);
  void SetLiveIndex(int32_t v);
  void SetDevicesSequence(const QString &name);
  void SetSelectedName(const QString &name);
  void SetTempoBPMx100(int32_t v);
  void SetTempoDiv(int32_t v);
  int32_t GetActivePresetIndex() const { return FOff ? -1 : FActivePresetIndex; }

  void LoadPreset(int32_t index);
  void LoadNextPreset(int32_t start);
  // Reloads the parameter when its loaded preset has exactly this name (case counts).
  void UpdateWizardParameterItemWithName(const QString &text, const QString &name);

  // ---- Reading the state.
  bool Off() const { return FOff; }
  bool Solo() const { return FSolo; }
  int32_t Speed() const { return FSpeed; }
  int32_t Id() const { return FId; }
  TDeviceSelection ExecuteFor() const { return FExecuteFor; }
  int32_t LiveIndex() const { return FLiveIndex; }
  bool UseBpm() const { return FUseBpm; }
  bool UseMasterBpm() const { return FUseMasterBpm; }
  int32_t TempoBPMx100() const { return FTempoBPMx100; }
  int32_t TempoDiv() const { return FTempoDiv; }
  double RealBPMSpeedOwn() const { return FRealBPMSpeed; }
  int32_t RealBPMSpeedInCiclesOwn() const { return FRealBPMSpeedInCicles; }
  const QString &DevicesSequence() const { return FDevicesSequence; }
  const QString &SelectedName() const { return FSelectedName; }
  bool RunInsideEF() const { return FRunInsideEF; }
  const TWizardFixtureGroups &FixtureGroups() const { return FixtureGroupList; }
  // The kind's preset list (null for wizards without presets).
  TWizardParameterList *PresetList() const { return FWizardParameterList; }

  // The selection entries: wizard group ids, fixture names or device group names.
  QStringList FSelected;

  // ---- The escapes of the parameter text, all in one place.
  // "SelectedName": blank to "*" and back.
  static QString sclear(QString s) { return s.replace(u' ', u'*'); }
  static QString sput(QString s) { return s.replace(u'*', u' '); }
  // Names: blank to "~" and back.
  static QString WizPrepareString(QString s) { return s.replace(u' ', u'~'); }
  static QString WizUnPrepareString(QString s) { return s.replace(u'~', u' '); }
  // A list value: its own comma text with '"' to "$", "," to "|" and blank to "_" (read back by
  // TWizardParameterItem::GetValueAsList).
  static QString WizListValue(const QStringList &list);
  // "VList": the list's comma text with "," to "%"; names are written with "~" for blanks, so
  // that a named value with a blank survives the text. Reading turns both back.
  static QString WizVListValue(const QStringList &list);
  // An embedded LED-effect text: '"' to "$", "," to "|", blank to "_", and back.
  static QString WizMatrixValue(QString s) { return s.replace(u'"', u'$').replace(u',', u'|').replace(u' ', u'_'); }
  static QString WizMatrixFromValue(QString s) { return s.replace(u'$', u'"').replace(u'|', u',').replace(u'_', u' '); }
  static QStringList WizVListFromValue(const QString &value);

  // The output cycle that reloads pause (null: no pause, as in tests without an engine).
  static void SetEngineCycle(TOutputCycle *cycle) { FEngineCycle.store(cycle); }
  // Unregisters the cycle, when it is still the registered one.
  static void ReleaseEngineCycle(TOutputCycle *cycle) { FEngineCycle.compare_exchange_strong(cycle, nullptr); }

  // The engine pause of the user-interface thread's structural changes (nests; nothing without
  // a registered output cycle). The wizards and their controller take it around changes that
  // span several parameters.
  class TPause {
  public:
    TPause();
    ~TPause();
    TPause(const TPause &) = delete;
    TPause &operator=(const TPause &) = delete;

  private:
    std::unique_ptr<class TEnginePause> FPause;
  };
  // Inside it, on this thread, the wizards' changes take no engine pause: for wizards no tick
  // runs (a temporary controller without buffers that rewrites stored texts).
  class TUnpaused {
  public:
    TUnpaused();
    ~TUnpaused();
    TUnpaused(const TUnpaused &) = delete;
    TUnpaused &operator=(const TUnpaused &) = delete;
  };

protected:
  // The beat period (ms) and the period in cycles that tempo steps follow: the master tempo's
  // with FUseMasterBpm, the parameter's own otherwise.
  double BeatPeriodMs() const;
  int32_t BeatPeriodCycles() const;
  // One cycle of the step clock of the dimmers and colour kinds: counts the cycle (and, with a
  // tempo, the output period on the beat counter); true when a step is due, or forced (an effect
  // that restarts). A step starts the count again and adds a beat to the beat counter.
  bool StepClock(int32_t &countCicle, int32_t tempSpeed, bool forced);
  // Audio with the maximum speed on audio makes this cycle step, whatever the clock says.
  void ForceStepOnAudio(int32_t &countCicle, int32_t tempSpeed, bool maxSpeedOnAudio, bool audioOn) {
    if (maxSpeedOnAudio && audioOn) {
      countCicle = tempSpeed;
      FRealBPMCounter = -0.0001;
    }
  }
  // One cycle of a list walked step by step (the colour and macro kinds): an index outside the
  // list starts again at 0; unless stop-at-end holds it on the list's last entry (reversed: its
  // first), a due step of the clock moves it by one, wrapping at both ends.
  void StepListIndex(int32_t &index, int32_t count, int32_t &countCicle, int32_t tempSpeed, bool reverse,
                     bool stopOnListEnd);
  // The execution gate's live check: a live selection that changed since the last reload
  // rebuilds the fixture groups (the one reload, and allocation, inside a tick).
  void CheckLiveSelection();
  // Resolves the fixtures of the selection into FixtureGroupList, for the family filter.
  void FillFixtureGroups(TFixtureResourceFilter filter, bool groupAsFixture);
  // Runs ReloadParameters inside an engine pause (user-interface thread).
  void reloadPaused();
  // Asks the processor for what the fixture groups a few places after g will read (the group's
  // list, its entries, the fixtures' per-tick fields, the output line of their pan) in stages,
  // so that the misses of a walk over every group overlap instead of each stalling the tick.
  // Reads only what an earlier call fetched; changes nothing.
  void prefetchFixtureGroupsAhead(size_t g) const;
  // The first steps of every SetParameter after the text was parsed: the parameter off and
  // solo; for a text that is not empty, the preset name (selectedName, else the text's
  // "SelectedName") and, with testSolo, "Solo". Returns whether the text is not empty.
  bool applyPresetAndSolo(const class TWizardParameterItem &item, const QString &text, const QString &selectedName,
                          bool testSolo);
  void RecalcBPM();

  int32_t FActivePresetIndex = -1;
  bool FUseBpm = false;
  int32_t FTempoBPMx100 = 12000;
  int32_t FTempoDiv = 1;
  bool FUseMasterBpm = true;
  QString FDevicesSequence;
  bool FRunInsideEF;
  TDeviceSelection FExecuteFor = dsWizardGroup;
  int32_t FLiveIndex = 0;
  TDevices *FDevices;
  TDeviceGroups *FDeviceGroups;
  TLiveDeviceListController *FLiveDeviceListController;
  int32_t FId;
  int32_t FSpeed = 0;
  QString FSelectedName;
  std::vector<TDevice *> MatrixList;
  TWizardFixtureGroups FixtureGroupList;
  IWizardParameterController *FWizardController;
  TWizardParameterList *FWizardParameterList;
  double FRealBPMSpeed = 0;
  int32_t FRealBPMSpeedInCicles = 1;
  double FRealBPMCounter = 0;
  int32_t FLiveLastChangeIdentifier = 0;

private:
  static std::atomic<TOutputCycle *> FEngineCycle;
};
