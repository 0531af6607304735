#pragma once
// One wizard: the nineteen effect generators (wizard parameters) that act on one fixture group.
// The show's wizard controller holds twenty group wizards (ids 0..19, a fixture's wizard group)
// and a master (id 99) whose parameters drive the groups whose parameter of the same kind is
// switched to "master"; wizard extra functions own wizards of their own (id 99, no controller).
// Once per output cycle the owner runs Execute; the wizard also moves its parameters to and
// from a configuration (the texts a scene stores), switches them off, solo or master together,
// and keeps the group's display name and zoom factors.
//
// Threads: Execute on the output thread; everything else on the user-interface thread, where
// every change that rebuilds fixture lists runs inside the engine pause.

#include <QImage>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "ledfx/engine/WizardMatrix.h"
#include "wizards/classWizardConfig.h"
#include "wizards/classWizardParameter.h"
#include "wizards/classWizardParameterList.h"

class TProcessOutputExt;
class TWizardFixturePositions;
class TWizardFixturePositionsList;
class TSuperFastColorChanger;
class TWizardParameterChannel;
class TWizardParameterColor;
class TWizardParameterDimmers;
class TWizardParameterItem;
class TWizardParameterMacro;
class TWizardParameterPanTilt;
class TWizardParameterListController;

// The show objects a wizard and its parameters work with (none owned). The controller takes the
// same and hands them to each of its wizards.
struct TWizardRefs {
  TProcessOutput *ProcessOutput = nullptr;  // the buffer the parameters write into
  TProcessOutputExt *POExt = nullptr;       // the extended (pixel) buffer of the colour kind
  TProcessOutput *POColors = nullptr;       // the colour buffer of the colour kind
  TDevices *Devices = nullptr;
  TDeviceGroups *DeviceGroups = nullptr;
  TWizardFixturePositionsList *WizardFixturePositionsList = nullptr;
  TWizardParameterListController *WizardParameterListController = nullptr;  // null: no presets
  TLiveDeviceListController *LiveDeviceListController = nullptr;
  // Matrix mode: the LED frames, the global effect image and the effect containers' maker.
  IWizardLedFrames *LedFrames = nullptr;
  const QImage *SuperFastEffect = nullptr;
  TWizardEffectContainerFactory MatrixFactory = nullptr;
  int32_t MatrixWidth = 0;
  int32_t MatrixHeight = 0;
  // The colour kind: colour-only fixtures send their colour to the global colour changer; pixel
  // fixtures and matrix mode go through the LED engine's colour output (null: they write nothing).
  TSuperFastColorChanger *SuperFastColorChanger = nullptr;
  IWizardColorLedFrames *ColorLedFrames = nullptr;
  // Makes the parameter of a family in place of the program's own kind (empty: the program's
  // kinds), so that a test or a tool can watch what the wizards do. A parameter it makes leaves
  // the wizard's typed field of that family null.
  std::function<std::unique_ptr<TWizardParameter>(TFixtureResourceFilter, const TWizardParameterContext &)>
      MakeParameter;
};

// The class name of a parameter's kind, as the preset editors name it ("TWizardParameterColor",
// "TWizardParameterChannel", ...).
QString WizardParameterClassName(const TWizardParameter *parameter);
// Whether a preset saved over reaches a parameter: a parameter of that class (any, for an empty
// class name) whose preset list, when it has one, holds that very preset; a preset of the same
// name in another kind's list is another preset. Wizards without preset lists (those of extra
// functions) go by class and name alone.
bool WizardPresetReaches(const TWizardParameter &parameter, const TWizardParameterItem &preset,
                         const QString &className);

// A wizard's parameters in master state against solo: all master, all solo, mixed.
enum TWizardSoloMasterState : uint8_t { wsmAllMaster = 0, wsmAllSolo = 1, wsmMixed = 2 };

class TWizard {
public:
  static constexpr int32_t MASTER_ID = 99;

  // controller: the owning controller (null for a wizard of an extra function).
  TWizard(int32_t id, const TWizardRefs &refs, IWizardParameterController *controller = nullptr,
          bool runInsideEF = false);
  ~TWizard();
  TWizard(const TWizard &) = delete;
  TWizard &operator=(const TWizard &) = delete;

  // One output cycle: the nineteen parameters in execution order (Strobe first, Macro last).
  void Execute(bool forPlayback, int32_t playbackLevel, bool audioOn, bool ledFrameBlackout);
  // Asks the processor, ahead of Execute, for what a tick reads first: the list of parameters
  // (PrefetchParameterList), then the first line of each parameter, where its kind and its
  // execution gate lie (PrefetchParameters, which reads the list). Changes nothing.
  void PrefetchParameterList() const {
    const auto *list = reinterpret_cast<const char *>(FWizardParameters.data());
    for (size_t b = 0; b < sizeof(FWizardParameters); b += 64)
      __builtin_prefetch(list + b);
  }
  void PrefetchParameters() const {
    for (const auto &p : FWizardParameters)
      __builtin_prefetch(p.get());
  }

  int32_t Id() const { return FId; }
  bool IsMaster() const { return FId == MASTER_ID; }
  // A group wizard: whether its group has a fixture; the master: always.
  bool HasFixtures() const;
  // A group wizard: whether its group has a fixture of the family; the master: whether any of
  // the groups 0..19 has one.
  bool HasParameter(TFixtureResourceFilter filter) const;

  const QString &DisplayName() const { return FDisplayName; }
  void SetDisplayName(const QString &name) { FDisplayName = name; }
  bool RunInsideEF() const { return FRunInsideEF; }
  void SetRunInsideEF(bool v) { FRunInsideEF = v; }
  int32_t ZoomX() const { return FZoomX; }
  int32_t ZoomY() const { return FZoomY; }
  // Zooms of the group's pan/tilt patterns in percent, clamped to 10..200.
  void SetZoomX(int32_t v);
  void SetZoomY(int32_t v);
  int32_t MatrixWidth() const { return FMatrixWidth; }
  int32_t MatrixHeight() const { return FMatrixHeight; }

  // ---- Parameters. In execution order by index 0..18; by kind in the configuration's order.
  TWizardParameter &Parameter(int index) const { return *FWizardParameters[static_cast<size_t>(index)]; }
  TWizardParameter &Parameter(TWizardConfigKind kind) const { return *FByKind[kind]; }
  // The parameter of a channel family; null for a filter that names none (frfNone, frfAll).
  TWizardParameter *ParameterOf(TFixtureResourceFilter filter) const;
  static TWizardConfigKind KindOf(TFixtureResourceFilter filter);
  // The preset list of a channel family (WIZARD_PARAMETER_ITEM_TYPE_COUNT for none).
  static TWizardParameterItemType PresetsOf(TFixtureResourceFilter filter);

  TWizardParameterChannel *WizardParameterStrobe = nullptr;
  TWizardParameterChannel *WizardParameterDimmer = nullptr;
  TWizardParameterDimmers *WizardParameterDimmers = nullptr;
  TWizardParameterColor *WizardParameterColor = nullptr;
  TWizardParameterPanTilt *WizardParameterPanTilt = nullptr;
  TWizardParameterChannel *WizardParameterGobo = nullptr;
  TWizardParameterChannel *WizardParameterPrisma = nullptr;
  TWizardParameterChannel *WizardParameterPrismaRot = nullptr;
  TWizardParameterChannel *WizardParameterGoboRot = nullptr;
  TWizardParameterChannel *WizardParameterFocus = nullptr;
  TWizardParameterChannel *WizardParameterZoom = nullptr;
  TWizardParameterChannel *WizardParameterWash = nullptr;
  TWizardParameterChannel *WizardParameterSpecial = nullptr;
  TWizardParameterChannel *WizardParameterSpecial2 = nullptr;
  TWizardParameterChannel *WizardParameterSpecial3 = nullptr;
  TWizardParameterChannel *WizardParameterSpecial4 = nullptr;
  TWizardParameterChannel *WizardParameterSpecial5 = nullptr;
  TWizardParameterChannel *WizardParameterSpecial6 = nullptr;
  TWizardParameterMacro *WizardParameterMacro = nullptr;

  // ---- Configurations.
  // Empties wc, then stores the text of every parameter that is not both solo and off.
  void GetParameters(TWizardConfig &wc) const;
  // Applies every text of wc (with its solo flag); an empty text returns that parameter to its
  // defaults, off and solo.
  void SetParameters(const TWizardConfig &wc);

  // ---- The whole wizard.
  void Reset();
  void ResetAndClear();
  void ReloadParameters();
  void AllOff();
  void AllSolo();
  void AllMaster();
  // Not for the master: all master when any parameter is solo, else all solo.
  void ChangeSolo();
  TWizardSoloMasterState GetSoloMasterState() const;
  int32_t GetActiveCount() const;
  // Every parameter: no preset, defaults, off.
  void TurnWizardsOff();
  // Random settings on Dimmer, Dimmers, Color, PanTilt, Strobe, Gobo and Prisma.
  void Auto();
  // Every running effect restarts from its first step.
  void Resync();
  // After a preset was edited: reloads every parameter whose own preset list holds it and that
  // has it loaded (by its exact name).
  // A preset saved over: every parameter it reaches (WizardPresetReaches) that has it loaded
  // takes the new text; true when one had. An empty class name stands for every class.
  bool UpdateWizardParameterItem(const TWizardParameterItem &preset, const QString &className = QString());
  // The matrix size of every parameter but the macro's.
  void MatrixResize(int32_t width, int32_t height);
  // Every matrix effect container of the wizard's parameters (the channel, colour and pan/tilt
  // kinds have one each).
  void ForEachMatrix(const std::function<void(IWizardEffectContainer &)> &each) const;

  // ---- Selection.
  const QStringList &GetSelected() const;
  QString GetSelectedFixturesCommaList() const;
  void SetSelectedFixturesCommaList(const QString &text);
  TDeviceSelection GetExecuteFor() const;
  void SetExecuteFor(TDeviceSelection v);
  int32_t LiveIndex() const { return FLiveIndex; }
  void SetLiveIndex(int32_t v);
  // Adds a wizard group ("*" and the group's number from 1, as the group lists show it, blanks
  // ignored) or a device group to the selection, keeps only entries of that sort, and reloads.
  void SelectGroup(const QString &groupName, bool clearListBeforeAdd);
  // Selection entries that name the fixture or device group (case counts), in the matching mode.
  void RenameDevice(const QString &oldName, const QString &newName);
  void RenameGroup(const QString &oldName, const QString &newName);
  // Renumbering wizard groups in two passes: entries oldId are marked "!"newId, so that a chain
  // of replacements touches no entry twice; EndReplaceWizardGroup removes the marks.
  void ReplaceWizardGroup(int32_t oldId, int32_t newId);
  void EndReplaceWizardGroup();
  // Whether the pan/tilt parameter moves to or from that named position.
  bool IsPositionUsedInParam(const TWizardFixturePositions *positions) const;
  // The named positions changed: the pan/tilt parameter rebuilds its areas and loaded
  // positions (inside the caller's engine pause).
  void PositionsChanged();

  // ---- For the master's parameters: this group's fixtures of the family when this group's
  // parameter of that family follows the master.
  void FillFixtureGroupListForMaster(TWizardFixtureGroups &groups, TFixtureResourceFilter filter,
                                     const QString &devicesSequence, bool groupAsFixture) const;
  void FillFixtureListForMaster(TDeviceRefList &list, TFixtureResourceFilter filter) const;

  // The family's name for the user interface (empty for a filter that names none).
  static QString GetWizardUIParamName(TFixtureResourceFilter filter);

private:
  // Runs a change over several parameters inside the engine pause, with the controller's
  // reloads folded into one.
  template <typename F> void batch(F &&change);

  int32_t FId;
  QString FDisplayName;
  TWizardRefs FRefs;
  int32_t FZoomX = 100;
  int32_t FZoomY = 100;
  int32_t FMatrixWidth;
  int32_t FMatrixHeight;
  bool FRunInsideEF;
  int32_t FLiveIndex = 0;
  IWizardParameterController *WizardController;
  std::array<std::unique_ptr<TWizardParameter>, WIZARD_PARAMETER_COUNT> FWizardParameters;
  std::array<TWizardParameter *, WIZARD_PARAMETER_COUNT> FByKind{};
};
