#pragma once
// The colour wizard: the wizard parameter kind that colours the fixtures of a wizard. It steps,
// chases and fades through a list of named colours ("Default", "Running color with backcolor",
// "Running color", "Color fade"), hands an LED effect image to the LED engine ("Matrix"), spreads
// a gradient ("Gradient") or plays a table of colour codes ("Table"). Each fixture, or each pixel
// of a pixel fixture driven by pixels, is a runner (TWizardColorFixture) that turns colour codes
// into the fixture's own values; runners form the groups the effects walk.
//
// Threads: Execute on the output thread, allocation-free once the runners exist (a reload for a
// changed live selection excepted); setters, SetParameter, ReloadColorList and ReloadParameters
// on the user-interface thread, the last three inside the engine pause.

#include <QImage>
#include <QStringList>
#include <memory>
#include <vector>

#include "wizards/RowColByteMap.h"
#include "wizards/WizardColorFixture.h"
#include "ledfx/engine/WizardMatrix.h"
#include "wizards/classWizardParameter.h"

class QPainter;
class QRect;
class TProcessOutputExt;
class TSuperFastColorChanger;
class TWizardParameterList;

struct TWizardParameterColorOptions {
  TWizardParameterContext Context;
  TProcessOutputExt *POExt = nullptr;                    // the extended (pixel) buffer, matrix mode
  TProcessOutput *POColors = nullptr;                    // the colour buffer, matrix mode
  TSuperFastColorChanger *SuperFastColorChanger = nullptr;  // colour-only fixtures send here
  IWizardColorLedFrames *LedFrames = nullptr;            // pixel fixtures and matrix mode
  const QImage *SuperFastEffect = nullptr;               // the global LED effect image
  TWizardEffectContainerFactory MatrixFactory = nullptr;
  int32_t MatrixWidth = 0;
  int32_t MatrixHeight = 0;
};

// The colour fixtures of wizard group id: fixtures that are not 3D-only and pass the colour
// filter, colour-only fixtures included; one group per step of the device sequence, or one group
// for all with groupAsFixture, else one group per fixture. Empty groups are dropped.
void GetColorFixturesFromWizardGroup(const TDevices &devices, int32_t id, const QString &devicesSequence,
                                     bool groupAsFixture, TWizardFixtureGroups &groups);

class TWizardParameterColor : public TWizardParameter {
public:
  explicit TWizardParameterColor(const TWizardParameterColorOptions &options);
  ~TWizardParameterColor() override;

  void ResetParams() override;
  void ResetRuntimeVarsParams() override;
  void AutoParams() override;
  void Execute(bool forPlayback, int32_t playbackLevel, bool audioOn, bool ledFrameBlackout) override;
  void SetParameter(const QString &text, const QString &selectedName, bool testSolo) override;
  QString GetParameter() const override;
  void ReloadParameters() override;

  // Rebuilds the colour steps from ColorList: a "*" anywhere marks strobe; the name without it is
  // looked up in the named colours ("White" when unknown).
  void ReloadColorList();
  void ClearWizardColorList();
  void ClearFWCFixtureGroupList();

  // The colour list as entered (the editor calls ReloadColorList after changing it).
  QStringList ColorList;

  // ---- Settings (all only store, but the matrix speed).
  void SetUseAmbar(bool v) { FUseAmbar = v; }
  void SetUseWhite(bool v) { FUseWhite = v; }
  void SetUseRGB(bool v) { FUseRGB = v; }
  void SetUseUV(bool v) { FUseUV = v; }
  void SetAlternate(int32_t v) { FAlternate = v; }
  void SetMirror(bool v) { FMirror = v; }
  void SetGroupAsFixture(bool v) { FGroupAsFixture = v; }
  void SetColorOffDimmerOff(bool v) { FColorOffDimmerOff = v; }
  void SetDoFadeIn(bool v) { FDoFadeIn = v; }
  void SetDoFadeOut(bool v) { FDoFadeOut = v; }
  void SetDoFadeTimeIn(int32_t v) { FDoFadeTimeIn = v; }
  void SetDoFadeTimeOut(int32_t v) { FDoFadeTimeOut = v; }
  void SetStopOnListEnd(bool v) { FStopOnListEnd = v; }
  void SetStrobeValue(uint8_t v) { FStrobeValue = v; }
  void SetTableGridDivideFixtures(bool v) { FTableGridDivideFixtures = v; }
  void SetEffectId(int32_t v) { FEffectId = v; }
  void SetReverse(bool v) { FReverse = v; }
  void SetUseMatrixGlobal(bool v) { FUseMatrixGlobal = v; }
  void SetUsePixels(bool v) { FUsePixels = v; }
  void SetMaxSpeedOnAudio(bool v) { FMaxSpeedOnAudio = v; }
  void SetMatrixSpeed(int32_t v);
  void MatrixResize(int32_t width, int32_t height);

  bool UseAmbar() const { return FUseAmbar; }
  bool UseWhite() const { return FUseWhite; }
  bool UseRGB() const { return FUseRGB; }
  bool UseUV() const { return FUseUV; }
  int32_t Alternate() const { return FAlternate; }
  bool Mirror() const { return FMirror; }
  bool GroupAsFixture() const { return FGroupAsFixture; }
  bool ColorOffDimmerOff() const { return FColorOffDimmerOff; }
  bool DoFadeIn() const { return FDoFadeIn; }
  bool DoFadeOut() const { return FDoFadeOut; }
  int32_t DoFadeTimeIn() const { return FDoFadeTimeIn; }
  int32_t DoFadeTimeOut() const { return FDoFadeTimeOut; }
  bool StopOnListEnd() const { return FStopOnListEnd; }
  uint8_t StrobeValue() const { return FStrobeValue; }
  bool TableGridDivideFixtures() const { return FTableGridDivideFixtures; }
  int32_t EffectId() const { return FEffectId; }
  bool Reverse() const { return FReverse; }
  bool UseMatrixGlobal() const { return FUseMatrixGlobal; }
  bool UsePixels() const { return FUsePixels; }
  bool MaxSpeedOnAudio() const { return FMaxSpeedOnAudio; }
  int32_t MatrixSpeed() const { return FMatrixSpeed; }
  IWizardEffectContainer *Matrix() const { return FMatrix.get(); }
  const QImage *SuperFastEffect() const { return FSuperFastEffect; }
  TRowColByteMap &RowColByteMap() { return FRowColByteMap; }
  const TRowColByteMap &RowColByteMap() const { return FRowColByteMap; }
  const TWizardColorList &WizardColorList() const { return FWizardColorList; }
  const std::vector<std::vector<TWizardColorFixture>> &Groups() const { return FWCFixtureGroupList; }
  const std::vector<TDevice *> &MatrixFixtures() const { return MatrixList; }
  int32_t CurrentArrayIndexValue() const { return CurrentArrayIndex; }

  // Draws colour preset index of presets into one item rectangle of an owner-drawn list: the
  // preset's first two colours side by side, or four in two rows; a matrix preset as three
  // nested rectangles (red, lime, blue).
  static void DrawWizardMultiColorItem(QPainter &canvas, int32_t index, const QRect &rect,
                                       const TWizardParameterList &presetList);

private:
  int32_t fadeTotal(int32_t tempSpeed) const;
  int32_t fadeLength(bool on, int32_t time, int32_t tempSpeed) const;
  TWizardColorFlags flags() const;
  // Fetches ahead for the groups a few places after d: their runners, then their fixtures.
  void prefetchAhead(int32_t d, uint8_t code) const;
  void doFadeInOut(int32_t from, int32_t to, int32_t step, int32_t in, int32_t out, int32_t d, bool mirror);
  void doFade(int32_t from, int32_t to, int32_t step, int32_t total, int32_t d, bool mirror);
  void doFadeInOutColorIndex(uint8_t from, uint8_t to, int32_t step, int32_t in, int32_t out, int32_t d);
  void doTableGrid(int32_t row, int32_t nextRow, int32_t step, int32_t in, int32_t out, int32_t fixCount);
  void runningColor(bool withBackColor, int32_t fixCount, int32_t tempSpeed);
  void colorFade(int32_t fixCount, int32_t tempSpeed);
  void handToLedFrames(const QImage &image, bool ledFrameBlackout);
  void addDeviceToWCList(TDevice *d, std::vector<TWizardColorFixture> &list, bool toParent);

  int32_t RunCount = 0;
  int32_t CountCicle = 0;
  int32_t CurrentArrayIndex = 0;
  int32_t CurrentArrayIndexNext = 0;
  int32_t CurrentArrayIndexAlternate = 0;
  int32_t CurrentArrayIndexAlternateNext = 0;
  int32_t CountAlternate = 0;
  bool ExecutingFadeIn = false;
  bool ExecutingFadeOut = false;
  int32_t ColorFadeStep = 0;
  double ColorFadeSubStep = 0;
  double FSpeedMatrixFactor = 1.0;
  double FSpeedMatrixCount = 1.0;
  QString FMatrixTempData;
  std::vector<std::vector<TWizardColorFixture>> FWCFixtureGroupList;
  TWizardColorList FWizardColorList;
  bool FUseAmbar = true;
  bool FUseWhite = true;
  int32_t FAlternate = 0;
  bool FMirror = false;
  bool FGroupAsFixture = false;
  TSuperFastColorChanger *FSuperFastColorChanger;
  bool FUseRGB = true;
  bool FColorOffDimmerOff = false;
  bool FUseUV = true;
  bool FStopOnListEnd = false;
  uint8_t FStrobeValue = 220;
  bool FReverse = false;
  int32_t FEffectId = 0;
  std::unique_ptr<IWizardEffectContainer> FMatrix;
  IWizardColorLedFrames *FLedFrames;
  bool FUseMatrixGlobal = false;
  const QImage *FSuperFastEffect;
  bool FUsePixels = true;
  bool FMaxSpeedOnAudio = false;
  int32_t FMatrixSpeed = 0;
  bool FDoFadeOut = false;
  bool FDoFadeIn = false;
  int32_t FDoFadeTimeOut = 0;
  int32_t FDoFadeTimeIn = 0;
  TRowColByteMap FRowColByteMap{TWizardColorFixture::OFF_CODE};
  bool FTableGridDivideFixtures = false;
  TProcessOutputExt *FPOExt;
  TProcessOutput *FPOColors;
};
