#pragma once
// The dimmers wizard: the wizard parameter kind that drives the extra dimmer channels (the cells
// of multi-cell fixtures, each fixture's DimmerChannels) with one of six effects: "On",
// "On/Off", "On/Off random", "Sine effect", "Audio" and "Value list". One entry per extra dimmer
// (fixture order, then dimmer order), or in group mode one entry per fixture group of the
// master, whose level goes to every extra dimmer of each of the group's fixtures.
//
// Levels run between the on and off levels whichever of them is higher: the sine swings over the
// real distance and fades arrive at either level.
//
// Threads: Execute on the output thread, allocation-free once the entries exist; setters,
// SetParameter and ReloadParameters on the user-interface thread.

#include <algorithm>
#include <vector>

#include "model/classIntList.h"
#include "wizards/classWizardParameter.h"

struct TWizardDimmers {
  uint8_t CurrentValue = 0;  // the level last output
  uint8_t Value = 0;         // the target level
  TDevice *Device = nullptr;
  int32_t Index = 0;         // which of the fixture's extra dimmers
};

class TWizardParameterDimmers : public TWizardParameter {
public:
  explicit TWizardParameterDimmers(const TWizardParameterContext &context);
  ~TWizardParameterDimmers() override;

  void ResetParams() override;
  void ResetRuntimeVarsParams() override;
  void AutoParams() override;
  void Execute(bool forPlayback, int32_t playbackLevel, bool audioOn, bool ledFrameBlackout) override;
  void SetParameter(const QString &text, const QString &selectedName, bool testSolo) override;
  QString GetParameter() const override;
  void ReloadParameters() override;

  // ---- Settings.
  void SetEffectId(int32_t v) { FEffectId = v; MustReset = true; }
  void SetMirror(bool v) { FMirror = v; MustReset = true; }
  // Comma text of levels; items that are not integers are skipped.
  void SetValueListString(const QString &text);
  QString GetValueListString() const;
  void SetIncrease(int32_t v) { FIncrease = std::clamp(v, 0, 350); }
  void SetValueOn(int32_t v) { FValueOn = v; }
  void SetValueOff(int32_t v) { FValueOff = v; }
  void SetStartOffTime(int32_t v) { FStartOffTime = v; }
  void SetAlternateCountOn(int32_t v) { FAlternateCountOn = v; }
  void SetAlternateCountOff(int32_t v) { FAlternateCountOff = v; }
  void SetFadeTimeIn(int32_t v) { FFadeTimeIn = v; }
  void SetFadeTimeOut(int32_t v) { FFadeTimeOut = v; }
  void SetReverse(bool v) { FReverse = v; }
  void SetGroupAsFixture(bool v) { FGroupAsFixture = v; }
  void MatrixResize(int32_t, int32_t) {}

  int32_t StartOffTime() const { return FStartOffTime; }
  int32_t EffectId() const { return FEffectId; }
  int32_t ValueOn() const { return FValueOn; }
  int32_t ValueOff() const { return FValueOff; }
  int32_t Increase() const { return FIncrease; }
  int32_t AlternateCountOn() const { return FAlternateCountOn; }
  int32_t AlternateCountOff() const { return FAlternateCountOff; }
  int32_t FadeTimeIn() const { return FFadeTimeIn; }
  int32_t FadeTimeOut() const { return FFadeTimeOut; }
  bool Mirror() const { return FMirror; }
  bool Reverse() const { return FReverse; }
  bool GroupAsFixture() const { return FGroupAsFixture; }
  const std::vector<TWizardDimmers> &Entries() const { return FArrayWizardDimmers; }
  const TDeviceRefList &FixtureListDimmers() const { return FFixtureListDimmers; }

private:
  void setAll(uint8_t value);
  void fadeAndOutput(bool doingReset);
  void setValue(int32_t i, uint8_t v, bool mirror);
  void addEntries(TDevice *d);

  bool MustReset = true;
  bool OnOffStep = true;
  int32_t CountCicle = 0;
  double SpinAngle = 0;
  double SpinAngleNew = 0;
  int32_t RandomFix = 0;
  int32_t PositionInList = 0;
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
  int32_t FFadeTimeIn = 0;
  int32_t FFadeTimeOut = 0;
  std::vector<TWizardDimmers> FArrayWizardDimmers;
  TIntList FValueList;
  TDeviceRefList FFixtureListDimmers;
  // This cycle's levels: low and high of the on and off levels and the fade steps.
  int32_t FLow = 0, FHigh = 0, FFadeInStep = 0, FFadeOutStep = 0;
};
