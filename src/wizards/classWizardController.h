#pragma once
// The wizard engine of one output source: twenty group wizards (ids 0..19, one per wizard
// group) and the master wizard (id 99). The main window keeps the show's controller over the
// edit-DMX buffer for the whole run; each playback runs its own; a controller without a buffer
// (used to rewrite scenes' stored configurations) runs nothing. The controller also carries the
// per-group operations of windows, bindings and the command dispatcher (presets, auto, off,
// solo/master, faders, getters), and keeps the groups' display names and zoom factors
// ("wizardgroupnames" of the show file), which it copies onto the fixtures.
//
// Threads: Execute on the output thread. Everything else on the user-interface thread; what
// rebuilds fixture lists (solo changes, loads, resets, reloads) runs inside the engine pause,
// the fader and preset values are single fields the next tick reads.

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/ShowFile.h"
#include "ui/WizardGroupNames.h"
#include "wizards/classWizard.h"

class TWizardParameterItem;

// A wizard of a list for the windows: its display text and the wizard.
struct TWizardListEntry {
  QString Name;
  TWizard *Wizard = nullptr;
};
using TWizardList = std::vector<TWizardListEntry>;

class TWizardController final : public IWizardParameterController, public IWizardGroupNames {
public:
  static constexpr int32_t GROUP_COUNT = 20;

  // Creates the master, then the group wizards 0..19, over the given references.
  explicit TWizardController(const TWizardRefs &refs);
  ~TWizardController() override;
  TWizardController(const TWizardController &) = delete;
  TWizardController &operator=(const TWizardController &) = delete;

  TProcessOutput *ProcessOutput() const { return FRefs.ProcessOutput; }
  TWizardFixturePositionsList *WizardFixturePositionsList() const { return FRefs.WizardFixturePositionsList; }
  TDevices *Devices() const { return FRefs.Devices; }
  std::unique_ptr<TWizard> MasterWizard;

  // One output cycle: the buffer's LED-panel colours sized for the show's fixtures, then the
  // group wizards 0..19, then the master. Nothing without a buffer.
  void Execute(bool forPlayback, int32_t playbackLevel, bool audioOn, bool ledFrameBlackout);

  // The master for id 99, that group wizard for ids 0..19; null for any other id.
  TWizard *GetWizard(int32_t id) const;
  TWizard *Wizard(int32_t index) const { return FWizards[static_cast<size_t>(index)].get(); }

  // ---- The whole engine.
  void Reset();
  void ResetAndClear();
  void ReloadParameters() override;
  void AllOff();
  void AllMaster();
  void AllSolo();
  void Auto();
  void Resync();
  void MatrixResize(int32_t width, int32_t height);
  // The matrix effects of every wizard: how many a batch is making and how many wait for room
  // (added to the counts), and all of them giving their room back keeping their looks (inside an
  // engine pause).
  void CountMatrixEffects(int &making, int &waiting) const;
  void HoldMatrixLooks();
  void ClearWizardNames();
  // A preset saved over reaches the group wizards' parameters of that class (empty: any) that
  // have it loaded; the master's are left as they are.
  void UpdateWizardParameterItem(const TWizardParameterItem &preset, const QString &className = QString());
  // The references the controller was made with (a temporary controller over the same show
  // copies them without buffers).
  const TWizardRefs &Refs() const { return FRefs; }
  bool IsPositionUsedInParam(const TWizardFixturePositions *positions) const;
  // The show's named positions changed (edited, renamed, loaded): every pan/tilt parameter
  // rebuilds its areas and loaded positions, inside the engine pause.
  void PositionsChanged();
  // A fixture renamed: the wizards that select it by name follow.
  void RenameDevice(const QString &oldName, const QString &newName);
  void RenameGroup(const QString &oldName, const QString &newName);

  // ---- Scenes. A scene's twenty configurations into the group wizards and out of them; the
  // master's configuration is the callers'.
  void GetWizardParameters(TWizardConfigs &configs) const;
  void SetWizardParameters(const TWizardConfigs &configs);
  // What loading a scene does, in one engine pause: Reset, the twenty configurations, then the
  // master's (whose parameters then see the groups' new solo flags).
  void LoadConfigurations(const TWizardConfigs &configs, const TWizardConfig &master);
  // What saving a scene does: the group wizards' and the master's texts.
  void SaveConfigurations(TWizardConfigs &configs, TWizardConfig &master) const;

  // ---- Names, groups and lists.
  // "No group" outside 0..19; else the number from 1, and " - " and the name when it has one.
  QString GetDisplayName(int group) const override;
  // The display name with " [solo]", " [master]" or " [master/solo]" for a group 0..19.
  QString GetDisplayNameSoloMaster(int32_t id) const;
  void SetDisplayName(int32_t id, const QString &name);
  bool ShowWizard() const;
  bool HasParameter(TFixtureResourceFilter filter) const;
  bool HasGroup(int32_t id) const;
  // Appends the groups that have fixtures, with their solo/master marks (list not cleared).
  void GetWizardListWOClear(TWizardList &list) const;
  // The groups that have fixtures, by display name (list cleared first).
  void GetWizardListParameters(TWizardList &list) const;
  // Every fixture's wizard zoom: its group's zoom factors, or 100 without a group.
  void UpdateFixturesZoom();

  // ---- "wizardgroupnames": 60 attributes on node.
  void Define(TXMLNode node);
  void getXML(TXMLNode node) const;

  // ---- Per-group operations (99 the master; an id that names no wizard does nothing).
  // Presets (Dimmer, Color, PanTilt, Gobo).
  int32_t GetActivePresetDimmer(int32_t id) const { return activePreset(id, wckDimmer); }
  int32_t GetActivePresetColor(int32_t id) const { return activePreset(id, wckColor); }
  int32_t GetActivePresetPanTilt(int32_t id) const { return activePreset(id, wckPanTilt); }
  int32_t GetActivePresetGobo(int32_t id) const { return activePreset(id, wckGobo); }
  void DimmerAuto(int32_t id) { autoParameter(id, wckDimmer); }
  void ColorAuto(int32_t id) { autoParameter(id, wckColor); }
  void PanTiltAuto(int32_t id) { autoParameter(id, wckPanTilt); }
  void GoboAuto(int32_t id) { autoParameter(id, wckGobo); }
  void SetDimmerNextPreset(int32_t id, int32_t start) { nextPreset(id, wckDimmer, start); }
  void SetColorNextPreset(int32_t id, int32_t start) { nextPreset(id, wckColor, start); }
  void SetPanTiltNextPreset(int32_t id, int32_t start) { nextPreset(id, wckPanTilt, start); }
  void SetGoboNextPreset(int32_t id, int32_t start) { nextPreset(id, wckGobo, start); }
  void SetDimmerPreset(int32_t id, int32_t index) { loadPreset(id, wckDimmer, index); }
  void SetColorPreset(int32_t id, int32_t index) { loadPreset(id, wckColor, index); }
  void SetPanTiltPreset(int32_t id, int32_t index) { loadPreset(id, wckPanTilt, index); }
  void SetGoboPreset(int32_t id, int32_t index) { loadPreset(id, wckGobo, index); }
  // Families (Dimmer, Color, PanTilt, Gobo, Strobe).
  bool HasDimmer(int32_t id) const { return hasFamily(id, frfDimmer); }
  bool HasColor(int32_t id) const { return hasFamily(id, frfColor); }
  bool HasPanTilt(int32_t id) const { return hasFamily(id, frfPanTilt); }
  bool HasGobo(int32_t id) const { return hasFamily(id, frfGobo); }
  bool HasStrobe(int32_t id) const { return hasFamily(id, frfStrobe); }
  // Master state: false for 99; else whether the group's parameter follows the master.
  bool IsDimmerMaster(int32_t id) const { return isMaster(id, wckDimmer); }
  bool IsColorMaster(int32_t id) const { return isMaster(id, wckColor); }
  bool IsPanTiltMaster(int32_t id) const { return isMaster(id, wckPanTilt); }
  bool IsGoboMaster(int32_t id) const { return isMaster(id, wckGobo); }
  bool IsStrobeMaster(int32_t id) const { return isMaster(id, wckStrobe); }
  void SetDimmerMasterSolo(int32_t id, bool isMaster) { setMasterSolo(id, wckDimmer, isMaster); }
  void SetColorMasterSolo(int32_t id, bool isMaster) { setMasterSolo(id, wckColor, isMaster); }
  void SetPanTiltMasterSolo(int32_t id, bool isMaster) { setMasterSolo(id, wckPanTilt, isMaster); }
  void SetGoboMasterSolo(int32_t id, bool isMaster) { setMasterSolo(id, wckGobo, isMaster); }
  void SetStrobeMasterSolo(int32_t id, bool isMaster) { setMasterSolo(id, wckStrobe, isMaster); }
  // No preset, off.
  void DimmerOff(int32_t id) { off(id, wckDimmer); }
  void ColorOff(int32_t id) { off(id, wckColor); }
  void PanTiltOff(int32_t id) { off(id, wckPanTilt); }
  void GoboOff(int32_t id) { off(id, wckGobo); }
  void StrobeOff(int32_t id) { off(id, wckStrobe); }

  // ---- Faders: a MIDI value 0..127 scaled onto the field's range; the _UD forms add a step to
  // the current value and clamp it.
  void FaderColorEffectSpeed(int32_t id, uint8_t v);
  void FaderDimmerEffectSpeed(int32_t id, uint8_t v);
  void FaderPanTiltEffectSpeed(int32_t id, uint8_t v);
  void FaderPanTiltZoom(int32_t id, uint8_t v);
  void FaderDimmerLevel(int32_t id, uint8_t v);
  void FaderGobo(int32_t id, uint8_t v);
  // The strobe's on value, and the strobe switched on.
  void FaderStrobe(int32_t id, uint8_t v);
  void FaderStrobe_UD(int32_t id, int32_t step);
  void FaderDimmerLevel_UD(int32_t id, int32_t step);
  void FaderGobo_UD(int32_t id, int32_t step);
  void FaderPanTiltEffectSpeed_UD(int32_t id, int32_t step);
  void FaderPanTiltZoom_UD(int32_t id, int32_t step);
  void FaderDimmerEffectSpeed_UD(int32_t id, int32_t step);
  void FaderColorEffectSpeed_UD(int32_t id, int32_t step);

  // ---- Getters (0 when the id names no wizard).
  int32_t GetDimmerLevel(int32_t id) const;
  int32_t GetGobo(int32_t id) const;
  int32_t GetStrobe(int32_t id) const;
  int32_t GetDimmerEffectSpeed(int32_t id) const;
  int32_t GetColorEffectSpeed(int32_t id) const;
  int32_t GetPanTiltEffectSpeed(int32_t id) const;
  int32_t GetPanTiltZoom(int32_t id) const;
  int32_t GetColorEffectFadeTime(int32_t id) const;

  // ---- For the master's parameters and the batches of the wizards.
  void FillFixtureGroupListForMaster(TWizardFixtureGroups &groups, TFixtureResourceFilter filter,
                                     const QString &devicesSequence, bool groupAsFixture) override;
  void BeginUpdate() override { ++FUpdateDepth; }
  void EndUpdate() override;

private:
  TWizardParameter *parameter(int32_t id, TWizardConfigKind kind) const;
  TWizardParameterChannel *channel(int32_t id, TWizardConfigKind kind) const;
  TWizardParameterPanTilt *panTilt(int32_t id) const;
  int32_t activePreset(int32_t id, TWizardConfigKind kind) const;
  void autoParameter(int32_t id, TWizardConfigKind kind);
  void nextPreset(int32_t id, TWizardConfigKind kind, int32_t start);
  void loadPreset(int32_t id, TWizardConfigKind kind, int32_t index);
  bool hasFamily(int32_t id, TFixtureResourceFilter filter) const;
  bool isMaster(int32_t id, TWizardConfigKind kind) const;
  void setMasterSolo(int32_t id, TWizardConfigKind kind, bool isMaster);
  void off(int32_t id, TWizardConfigKind kind);
  void speedFader(int32_t id, TWizardConfigKind kind, uint8_t v, int32_t minMs, int32_t maxMs);
  void speedStep(int32_t id, TWizardConfigKind kind, int32_t step, int32_t minMs, int32_t maxMs);
  void valueOnStep(int32_t id, TWizardConfigKind kind, int32_t step);
  int32_t valueOn(int32_t id, TWizardConfigKind kind) const;
  int32_t speed(int32_t id, TWizardConfigKind kind) const;

  TWizardRefs FRefs;
  std::array<std::unique_ptr<TWizard>, GROUP_COUNT> FWizards;
  int FUpdateDepth = 0;
  bool FReloadPending = false;
};

// The "wizardgroupnames" section of the show file: reading it copies the zooms onto the
// fixtures; a new show switches every wizard off, empties the names and resets the parameters
// (the zooms keep their values).
class TWizardGroupNamesShowSection : public TShowSectionOwner {
public:
  explicit TWizardGroupNamesShowSection(TWizardController &controller) : FController(controller) {}
  void ReadSection(TXMLNode node) override;
  void WriteSection(TXMLNode root) override;
  void NewShow() override;

private:
  TWizardController &FController;
};
