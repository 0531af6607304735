#pragma once
// The pan/tilt wizard: the wizard parameter kind that moves moving heads and scanners. Every
// cycle it computes, for each entry, a point in pattern units (-10000..10000 on each axis around
// the entry's base position) and maps it through each fixture's movement area to 16-bit pan and
// tilt (and the mirrored second pan/tilt pair). Five effects: "Move between patterns",
// "Move/goto between positions in list", "Spin around", "Random position" and
// "Two position - Matrix"; the spin can switch dimmer and colour by the direction it moves.
//
// Three program-wide overrides steer every pan/tilt parameter: the master speed and zoom (the
// main window's master faders) and the base position (the main window and live functions).
//
// Threads: Execute on the output thread, allocation-free once the entries exist (a change of
// base position rebuilds the areas, a changed live selection the entries); the setters,
// SetParameter and ReloadParameters on the user-interface thread.

#include "platform/AtomicShared.h"
#include <QStringList>
#include <array>
#include <atomic>
#include <memory>
#include <vector>

#include "ledfx/engine/WizardMatrix.h"
#include "wizards/classWizardParameter.h"
#include "engine/classWizardPosition.h"

// The prefix of the matrix effect's items inside the pan/tilt wizard's parameter text.
inline const QString PANTILT_MATRIX_PREFIX = QStringLiteral("ptwiz");
// A step counter at this value makes the next tick start a new step at once.
inline constexpr int32_t PANTILT_STEP_NOW = 2147483646;

class TWizardFixturePositionsList;

// Off at 0, else the speed in cycles that replaces every pan/tilt parameter's speed.
extern std::atomic<int32_t> WizardMasterSpeedOverride;
// Off at 0, else the zoom in percent that replaces every pan/tilt parameter's zoom.
extern std::atomic<int32_t> WizardMasterZoomOverride;

// The wizard panel's master pan/tilt faders moved by an action code with a value 0..255: "WF01"
// the speed fader (246 positions, the bottom end off, else the override is position + 1 cycles),
// "WF02" the zoom fader (0..350, 0 off). False, changing nothing, for any other code.
bool WizardMasterFaderCommand(QStringView code, int32_t value);
// The faders' positions as feedback reads them: speed 0..246 (246 off), zoom 0..350 (0 off).
int32_t MasterGetWizardPTSpeed();
int32_t MasterGetWizardPTZoom();
// A new show starts with both overrides off.
void ResetMasterPanTiltSpeedZoom();

// The base position every pan/tilt parameter uses while it is set. The user-interface thread and
// the live functions on the output thread both write it; the name is an immutable text swapped
// whole, so a tick reads either the old name or the new one, never a torn one.
class TWizardBasePositionOverride {
public:
  // An empty name clears the override. Setting the name it already holds changes nothing.
  void Set(const QString &name);
  void Clear() { FName.store(nullptr); }
  // The same with a text made beforehand (the live pass sets it without allocating).
  void SetShared(std::shared_ptr<const QString> name) { FName.store(std::move(name)); }
  // Null while no override is set.
  std::shared_ptr<const QString> Get() const { return FName.load(); }

private:
  TAtomicShared<const QString> FName;
};
extern TWizardBasePositionOverride WizardBasePositionOverride;

// The effects of the kind.
enum : int32_t {
  PANTILT_EFFECT_PATTERN = 0,
  PANTILT_EFFECT_LIST = 1,
  PANTILT_EFFECT_SPIN = 2,
  PANTILT_EFFECT_RANDOM = 3,
  PANTILT_EFFECT_MATRIX = 4,
};

inline constexpr int WIZ_PT_BUFFER = 90;
inline const QString NO_POSITION_NAME = QStringLiteral("* No position");

struct TXYBuffer {
  std::array<TXYPos, WIZ_PT_BUFFER> Position{};
};

struct TPanTiltLedFrameXY {
  TDevice *Device = nullptr;
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Index = 0;
};

struct TWizardParameterPanTiltOptions {
  TWizardParameterContext Context;
  TWizardFixturePositionsList *WizardFixturePositionsList = nullptr;  // not owned
  TWizardEffectContainerFactory MatrixFactory = nullptr;
  int32_t MatrixWidth = 0;
  int32_t MatrixHeight = 0;
};

class TWizardParameterPanTilt : public TWizardParameter {
public:
  explicit TWizardParameterPanTilt(const TWizardParameterPanTiltOptions &options);
  ~TWizardParameterPanTilt() override;

  void ClearParams() override;
  void ResetParams() override;
  void ResetRuntimeVarsParams() override;
  void AutoParams() override;
  void Execute(bool forPlayback, int32_t playbackLevel, bool audioOn, bool ledFrameBlackout) override;
  void SetParameter(const QString &text, const QString &selectedName, bool testSolo) override;
  QString GetParameter() const override;
  void ReloadParameters() override;

  // ---- Positions and areas.
  void MountPositionArray();
  void LoadBasePosition(const QString &name);
  void SetBasePositionName(const QString &name);
  void BasePositionCenter();
  void BasePositionUp();
  void BasePositionDown();
  QString GetBasePositionNameForUi() const;
  // Whether the parameter moves around or to that named position (letters a..z without regard
  // to case).
  bool IsPositionUsedInParam(const TWizardFixturePositions *positions) const;
  // The named positions changed (edited, loaded): the areas and loaded positions are rebuilt.
  void PositionsChanged();

  // ---- Patterns.
  void SetPatternName(const QString &name);
  void RandomPatterns();
  // The point of an entry in a pattern step; (0, 0) for a step that is not a line of Patterns.
  TXYPos GetPositionFromPattern(int32_t patternStep, int32_t deviceCount) const;

  // ---- Movement (also for the pattern editor's preview).
  void SetPropPanTilt(int32_t x, int32_t y, int32_t entry, bool useSystemPos, bool useNoPosition, int32_t tempZoom);
  void DoMovement(TXYPos from, TXYPos to, int32_t currentStep, int32_t totStep, int32_t entry, bool useSystemPos,
                  bool useNoPosition, int32_t tempZoom);
  void DoHardMovementByListId(int32_t fromListId, int32_t toListId, int32_t currentStep, int32_t totStep,
                              int32_t entry);
  int32_t GetSpinStyleX(double angle) const;
  int32_t GetSpinStyleY(double angle) const;
  // The point of a spin style at an angle (the editor draws the styles' figures with them).
  static int32_t SpinStyleX(int32_t style, double angle);
  static int32_t SpinStyleY(int32_t style, double angle);
  static int32_t Deg(double angle);

  // ---- Settings.
  void SetEffectId(int32_t id);
  void SetMatrixSpeed(int32_t v);
  void SetColorIndex(int32_t v) { FColorIndex = v < 0 || v > 36 ? 0 : v; }
  void SetPositionMatrix1(const QString &name);
  void SetPositionMatrix2(const QString &name);
  void MatrixResize(int32_t width, int32_t height);
  void SetSmooth(bool v) { FSmooth = v; }
  void SetUsePair(bool v) { FUsePair = v; }
  void SetZoom(int32_t v) { FZoom = v; }
  void SetAlternateCount(int32_t v) { FAlternateCount = v; }
  void SetSpinLockPan(bool v) { FSpinLockPan = v; }
  void SetSpinLockPanPos(int32_t v) { FSpinLockPanPos = v; }
  void SetSpinLockTilt(bool v) { FSpinLockTilt = v; }
  void SetSpinLockTiltPos(int32_t v) { FSpinLockTiltPos = v; }
  void SetSpinIncrease(int32_t v) { FSpinIncrease = v; }
  // Steps per half turn; at least 1, so that a text without the key still turns.
  void SetSpinPoints(int32_t v) { FSpinPoints = std::max(v, 1); }
  void SetStopLastPos(bool v) { FStopLastPos = v; }
  void SetSpinLens(int32_t v) { FSpinLens = v; }
  void SetSpinStyle(int32_t v) { FSpinStyle = v; }
  void SetSpinLockLens(bool v) { FSpinLockLens = v; }
  void SetStayStartPostion(int32_t v) { FStayStartPostion = v; }
  void SetDimmerEffect(int32_t v) { FDimmerEffect = v; }
  void SetStepByStep(bool v) { FStepByStep = v; }
  void SetColorEffect(int32_t v) { FColorEffect = v; }
  void SetEditingPatterns(bool v) { FEditingPatterns = v; }
  void SetEditingPatternsZoom(int32_t v) { FEditingPatternsZoom = v; }
  void SetCurrentPatternIndex(int32_t v) { FCurrentPatternIndex = v; }
  void SetGroupAsFixture(bool v) { FGroupAsFixture = v; }
  void SetMaxSpeedOnAudio(bool v) { FMaxSpeedOnAudio = v; }
  void SetInvert(bool v) { FInvert = v; }

  int32_t EffectId() const { return FEffectId; }
  int32_t Zoom() const { return FZoom; }
  bool Smooth() const { return FSmooth; }
  bool UsePair() const { return FUsePair; }
  bool Invert() const { return FInvert; }
  int32_t AlternateCount() const { return FAlternateCount; }
  bool SpinLockPan() const { return FSpinLockPan; }
  bool SpinLockTilt() const { return FSpinLockTilt; }
  int32_t SpinLockPanPos() const { return FSpinLockPanPos; }
  int32_t SpinLockTiltPos() const { return FSpinLockTiltPos; }
  int32_t SpinIncrease() const { return FSpinIncrease; }
  int32_t SpinPoints() const { return FSpinPoints; }
  int32_t SpinLens() const { return FSpinLens; }
  int32_t SpinStyle() const { return FSpinStyle; }
  bool SpinLockLens() const { return FSpinLockLens; }
  bool StopLastPos() const { return FStopLastPos; }
  const QString &BasePositionName() const { return FBasePositionName; }
  const QString &PatternName() const { return FPatternName; }
  int32_t StayStartPostion() const { return FStayStartPostion; }
  int32_t DimmerEffect() const { return FDimmerEffect; }
  int32_t ColorEffect() const { return FColorEffect; }
  int32_t ColorIndex() const { return FColorIndex; }
  bool StepByStep() const { return FStepByStep; }
  bool GroupAsFixture() const { return FGroupAsFixture; }
  bool MaxSpeedOnAudio() const { return FMaxSpeedOnAudio; }
  int32_t MatrixSpeed() const { return FMatrixSpeed; }
  const QString &PositionMatrix1() const { return FPositionMatrix1; }
  const QString &PositionMatrix2() const { return FPositionMatrix2; }
  // The matrix effect of the "Two position - Matrix" effect (null without a factory).
  IWizardEffectContainer *Matrix() const { return FMatrix.get(); }
  bool UsingSystemBasePosition() const { return FUsingSystemBasePosition; }
  bool UsingNoPosition() const { return FUsingNoPosition; }
  double SpinAngleValue() const { return SpinAngle; }
  int32_t CurrentPatternIndex() const { return FCurrentPatternIndex; }
  const std::vector<int32_t> &PairIdsList1() const { return FPairIdsList1; }
  const std::vector<int32_t> &PairIdsList2() const { return FPairIdsList2; }
  const std::vector<std::vector<TMArea>> &MArea() const { return aMArea; }
  const std::vector<std::vector<TMArea>> &BasePosArea() const { return aBasePosArea; }

  // Pattern steps; each line holds x,y pairs ("@" between pairs also reads), one pair per entry.
  const QStringList &GetPatterns() const { return Patterns; }
  void SetPatterns(const QStringList &patterns);

  QStringList PositionList;  // names of the positions of effect 1; MountPositionArray loads them

private:
  QStringList Patterns;

  void buildArea(std::vector<std::vector<TMArea>> &area, const TWizardFixturePositions *center) const;
  // The stored pattern lines, parsed once whenever Patterns changes, so that a tick does no
  // string work.
  void parsePatterns();
  const TMArea *area(int32_t entry, size_t fixture, bool useSystemPos);
  int32_t scale(int32_t v, int32_t tempZoom) const;
  void clearMatrixList() { FMatrixList.clear(); }
  void setBasePositionAndList(const QString &name);
  void directionCheck(TXYPos point, int32_t entry);
  void verifyDimmer(int32_t deltaX, int32_t deltaY, int32_t entry);
  void verifyColor(int32_t deltaX, int32_t deltaY, int32_t entry);
  void generateNewRandomPosition();
  void applyRandomPosition(int32_t tempSpeed, int32_t tempZoom);
  void effectPattern(int32_t tempSpeed, int32_t tempZoom);
  void effectList(int32_t tempSpeed);
  void advanceListPositions(bool reset, int32_t c);
  void effectSpin(int32_t tempSpeed, int32_t tempZoom);
  void effectMatrix(bool audioOn);
  bool stepDue(int32_t tempSpeed);
  int32_t entryCount() const { return static_cast<int32_t>(FixtureGroupList.size()); }

  int32_t CountCicle = 0;
  std::vector<TXYPos> CurrentPoint, NextPoint;
  int32_t CurrentPosition = 0;
  std::vector<int32_t> GotoListCurrentPos, GotoListNextPos;
  double SpinAngle = 0;
  double SpinAngleNew = 0;
  double FSpeedMatrixFactor = 1.0;
  double FSpeedMatrixCount = 1.0;
  QString FMatrixTempData;
  std::vector<std::vector<std::vector<TXYPos>>> aCurrentPositions;
  std::array<std::vector<TXYPos>, 2> aMatrixPositions;
  std::vector<std::vector<TMArea>> aMArea;
  std::vector<std::vector<TMArea>> aBasePosArea;
  bool FEditingPatterns = false;
  int32_t FEditingPatternsZoom = 100;
  int32_t FCurrentPatternIndex = 0;
  int32_t FEffectId = 0;
  std::vector<int32_t> FPairIdsList1, FPairIdsList2;
  bool FSmooth = true;
  bool FUsePair = true;
  int32_t FZoom = 100;
  int32_t FAlternateCount = 0;
  bool FSpinLockPan = false, FSpinLockTilt = false;
  int32_t FSpinLockPanPos = 0, FSpinLockTiltPos = 0;
  int32_t FSpinIncrease = 0;
  int32_t FSpinPoints = 15;
  bool FStopLastPos = false;
  QString FBasePositionName;
  bool FUsingSystemBasePosition = false;
  bool FUsingNoPosition = false;
  int32_t FSpinLens = 0;
  int32_t FSpinStyle = 0;
  bool FSpinLockLens = true;
  int32_t FEffectidLast = -1;
  bool FResetNextPosition = true;
  QString FPatternName;
  int32_t FStayStartPostion = 0;
  int32_t FDimmerEffect = 0;
  bool FStepByStep = false;
  int32_t FSBSCurrentFixture = 0;
  int32_t FColorEffect = 0;
  int32_t FColorIndex = 0;
  QString FLastLoadedBasePosition;
  std::vector<TXYBuffer> FBuffer;
  std::vector<int32_t> FCurrentBufferPosition;
  bool FGroupAsFixture = false;
  std::unique_ptr<IWizardEffectContainer> FMatrix;
  std::vector<TPanTiltLedFrameXY> FMatrixList;
  QString FPositionMatrix1, FPositionMatrix2;
  bool FMaxSpeedOnAudio = false;
  int32_t FMatrixSpeed = 0;
  bool FInvert = false;
  TWizardFixturePositionsList *WizardFixturePositionsList;
  // Patterns parsed: per line its numbers in pairs.
  std::vector<std::vector<TXYPos>> FPatternPoints;
};
