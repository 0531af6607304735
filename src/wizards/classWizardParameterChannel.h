#pragma once
// The channel wizard: the wizard parameter kind that drives one channel family (strobe, dimmer,
// gobo, prism, prism rotation, gobo rotation, focus, zoom, wash, special 1..6) of its fixtures
// with one of seven effects: "On", "On/Off", "On/Off random", "Sine effect", "Audio",
// "Value list" and "Matrix". Values are 16-bit inside (an 8-bit v is v x 257); the high byte goes
// to the channel, the low byte to the type's fine companion.
//
// Threads: Execute on the output thread, allocation-free once the fixture groups exist (the
// matrix restart and a live-selection reload excepted); the setters, SetParameter and
// ReloadParameters on the user-interface thread.

#include <QImage>

#include <algorithm>
#include "ledfx/engine/WizardMatrix.h"
#include "wizards/classWizardParameter.h"
#include "ledfx/engine/classWizardParameterChannelDeviceValue.h"

class TDeviceParameterList;

struct TWizardParameterChannelOptions {
  TWizardParameterContext Context;
  TFixtureResourceFilter ChannelType = frfDimmer;
  IWizardLedFrames *LedFrames = nullptr;        // not owned
  const QImage *SuperFastEffect = nullptr;      // the global LED effect image (not owned)
  TWizardEffectContainerFactory MatrixFactory = nullptr;
  int32_t MatrixWidth = 0;
  int32_t MatrixHeight = 0;
};

class TWizardParameterChannel : public TWizardParameter {
public:
  explicit TWizardParameterChannel(const TWizardParameterChannelOptions &options);
  ~TWizardParameterChannel() override;

  void ResetParams() override;
  void ResetRuntimeVarsParams() override;
  void AutoParams() override;
  void Execute(bool forPlayback, int32_t playbackLevel, bool audioOn, bool ledFrameBlackout) override;
  void SetParameter(const QString &text, const QString &selectedName, bool testSolo) override;
  QString GetParameter() const override;
  void ReloadParameters() override;

  // The channel type the family writes (CHANNEL_DIMMER for a filter without one).
  int GetChannelType() const;
  static int ChannelTypeOf(TFixtureResourceFilter filter);

  // ---- Settings.
  void SetEffectId(int32_t v) { FEffectId = v; MustReset = true; }
  void SetMirror(bool v) { FMirror = v; MustReset = true; }
  void SetGroupAsFixture(bool v) { FGroupAsFixture = v; MustReset = true; }
  void SetChannelType(TFixtureResourceFilter v);
  void SetIncrease(int32_t v) { FIncrease = std::clamp(v, 0, 350); }
  void SetMatrixSpeed(int32_t v);
  void SetParameterValueOn(const QString &name);
  void SetParameterValueOff(const QString &name);
  void SetValueOn(int32_t v) { FValueOn = v; }
  void SetValueOff(int32_t v) { FValueOff = v; }
  void SetStartOffTime(int32_t v) { FStartOffTime = v; }
  void SetAlternateCountOn(int32_t v) { FAlternateCountOn = v; }
  void SetAlternateCountOff(int32_t v) { FAlternateCountOff = v; }
  void SetDoFadeTimeIn(int32_t v) { FDoFadeTimeIn = v; }
  void SetDoFadeTimeOut(int32_t v) { FDoFadeTimeOut = v; }
  void SetReverse(bool v) { FReverse = v; }
  void SetMatrixValue(bool v) { FMatrixValue = v; }
  void SetDoFadeIn(bool v) { FDoFadeIn = v; }
  void SetDoFadeOut(bool v) { FDoFadeOut = v; }
  void SetStopOnLast(bool v) { FStopOnLast = v; }
  void SetUseMatrixGlobal(bool v) { FUseMatrixGlobal = v; }
  void SetMaxSpeedOnAudio(bool v) { FMaxSpeedOnAudio = v; }
  // The value list as comma text: numbers 0..255 or names of the channel type's named values.
  void SetValueListString(const QString &text);
  QString GetValueListString() const;
  void MatrixResize(int32_t width, int32_t height);
  void ClearWCFixtureGroupList() { FWCFixtureGroupList.clear(); }

  int32_t StartOffTime() const { return FStartOffTime; }
  int32_t EffectId() const { return FEffectId; }
  int32_t ValueOn() const { return FValueOn; }
  int32_t ValueOff() const { return FValueOff; }
  const QString &ParameterValueOn() const { return FParameterValueOn; }
  const QString &ParameterValueOff() const { return FParameterValueOff; }
  int32_t ParameterValueOnAsInteger() const { return FParameterValueOnAsInteger; }
  int32_t Increase() const { return FIncrease; }
  int32_t AlternateCountOn() const { return FAlternateCountOn; }
  int32_t AlternateCountOff() const { return FAlternateCountOff; }
  int32_t DoFadeTimeIn() const { return FDoFadeTimeIn; }
  int32_t DoFadeTimeOut() const { return FDoFadeTimeOut; }
  bool DoFadeIn() const { return FDoFadeIn; }
  bool DoFadeOut() const { return FDoFadeOut; }
  bool Mirror() const { return FMirror; }
  bool Reverse() const { return FReverse; }
  bool GroupAsFixture() const { return FGroupAsFixture; }
  TFixtureResourceFilter ChannelType() const { return FChannelType; }
  bool MatrixValue() const { return FMatrixValue; }
  bool StopOnLast() const { return FStopOnLast; }
  bool UseMatrixGlobal() const { return FUseMatrixGlobal; }
  bool MaxSpeedOnAudio() const { return FMaxSpeedOnAudio; }
  int32_t MatrixSpeed() const { return FMatrixSpeed; }
  double SpeedMatrixFactor() const { return FSpeedMatrixFactor; }
  IWizardEffectContainer *Matrix() const { return FMatrix.get(); }
  const QImage *SuperFastEffect() const { return FSuperFastEffect; }
  const std::vector<int32_t> &ValueListIntegers() const { return FValueListIntegers; }
  const std::vector<std::vector<TWizardDeviceChannel>> &Entries() const { return FWCFixtureGroupList; }
  int32_t CountCicleValue() const { return CountCicle; }
  int32_t StartOffTimeCounter() const { return FStartOffTimeCounter; }
  double RealBPMCounterValue() const { return FRealBPMCounter; }

private:
  TDeviceParameterList *namedValues() const;
  int32_t namedIndex(const QString &name) const;
  int32_t groupCount() const;
  void fadeLengths(int32_t tempSpeed);
  bool stepClock(int32_t tempSpeed, bool doingReset);
  void setValueGroup(int32_t n, uint16_t value, int32_t g, bool mirror, bool setCurrent);
  void setOn(int32_t g, bool mirror, bool setCurrent = false);
  void setOff(int32_t g, bool mirror);
  void prefetchAhead(size_t g) const;
  void prefetchEntriesAhead(int32_t g) const;
  void fadeAndWrite(bool doingReset);
  void computeOnOffValues();
  void locate(TWizardDeviceChannel &e) const;
  void write(TWizardDeviceChannel &e, uint16_t value) const;
  void handToLedFrames(const QImage &image, bool ledFrameBlackout);

  bool MustReset = true;
  bool OnOffStep = true;
  int32_t CountCicle = 0;
  double SpinAngle = 0;
  double SpinAngleNew = 0;
  int32_t RandomFix = 0;
  int32_t PositionInList = 0;
  double FSpeedMatrixFactor = 1.0;
  double FSpeedMatrixCount = 1.0;
  QString FMatrixTempData;
  int32_t FEffectId = 0;
  int32_t FStartOffTimeCounter = 0;
  bool FMirror = false;
  bool FGroupAsFixture = false;
  int32_t FStartOffTime = 0;
  int32_t FIncrease = 60;
  bool FReverse = false;
  int32_t FValueOn = 255;
  int32_t FValueOff = 0;
  int32_t FAlternateCountOff = 1;
  int32_t FAlternateCountOn = 0;
  int32_t FDoFadeTimeIn = 0;
  int32_t FDoFadeTimeOut = 0;
  std::vector<int32_t> FValueListIntegers;
  QStringList FValueList;
  std::unique_ptr<IWizardEffectContainer> FMatrix;
  TFixtureResourceFilter FChannelType;
  IWizardLedFrames *FLedFrames;
  bool FMatrixValue = false;
  bool FDoFadeIn = false;
  bool FDoFadeOut = false;
  bool FStopOnLast = false;
  bool FUseMatrixGlobal = false;
  const QImage *FSuperFastEffect;
  bool FMaxSpeedOnAudio = false;
  int32_t FMatrixSpeed = 0;
  QString FParameterValueOn;
  QString FParameterValueOff;
  std::vector<std::vector<TWizardDeviceChannel>> FWCFixtureGroupList;
  int32_t FParameterValueOnAsInteger = 0;
  int32_t FParameterValueOffAsInteger = 0;
  // The entries handed to the LED frames in matrix mode (MatrixList's entries).
  std::vector<TWizardDeviceChannel *> FMatrixEntries;
  // Fade lengths of this cycle (-1: no fade).
  int32_t FFadeIn = -1;
  int32_t FFadeOut = -1;
};
