/*
 * Drives one channel type of a set of fixtures with a selectable effect, one output cycle per
 * Execute call. Settings come from setters or from a text that GetParameter writes and
 * SetParameter reads back. ReloadParameters turns the fixture groups into entries that hold a
 * target, a current value and the located output channels. In Execute the stepping effects use
 * stepClock to decide when targets change, and fadeAndWrite moves each entry towards its target;
 * the sine effect writes directly and the matrix effect hands the entries to the LED frames.
 * MustReset is the shared signal that makes an effect restart.
 */
#include "wizards/classWizardParameterChannel.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "model/ChannelDefinition.h"
#include "model/classProcessOutput.h"
#include "model/DMXPublic.h"
#include "model/classControls.h"
#include "platform/CommaText.h"
#include "platform/Random.h"
#include "platform/Rtl.h"
#include "ui/DMXUtils.h"
#include "wizards/classWizardParameterItem.h"

namespace {
constexpr int32_t INT32_TOP = std::numeric_limits<int32_t>::max();

// An 8-bit setting as a 16-bit value (v x 257, modulo 65536).
uint16_t word(int32_t v) { return static_cast<uint16_t>(static_cast<uint32_t>(v) * 257u); }

// Stops at the largest value because signed overflow is undefined, and these counters can run for
// as long as the output does.
void saturatingIncrement(int32_t &counter) {
  if (counter < INT32_TOP)
    ++counter;
}

const char *boolText(bool v) { return v ? "1" : "0"; }
}  // namespace

// The matrix container is made first because ResetParams also resets it when it exists.
// ResetParams comes last, so the defaults hold whether or not there are devices to load.
TWizardParameterChannel::TWizardParameterChannel(const TWizardParameterChannelOptions &o)
    : TWizardParameter(o.Context), FChannelType(o.ChannelType), FLedFrames(o.LedFrames),
      FSuperFastEffect(o.SuperFastEffect) {
  if (o.MatrixFactory)
    FMatrix = o.MatrixFactory(o.MatrixWidth, o.MatrixHeight);
  if (FDevices)
    ReloadParameters();
  ResetParams();
}

TWizardParameterChannel::~TWizardParameterChannel() = default;

// Falls back to the dimmer so that the result can always index per-type tables. locate asks for
// the raw type instead, so a filter without a channel type writes nothing rather than the dimmer.
int TWizardParameterChannel::ChannelTypeOf(TFixtureResourceFilter filter) {
  const int type = TDevice::ResourceFilterChannelType(filter);
  return type < 0 ? CHANNEL_DIMMER : type;
}

int TWizardParameterChannel::GetChannelType() const { return ChannelTypeOf(FChannelType); }

TDeviceParameterList *TWizardParameterChannel::namedValues() const {
  return ChannelTypeParam(GetChannelType());
}

// The result is one-based so that 0 can mean "no name, use the plain number": the first name gives
// 1, the third gives 3. Users of the index subtract 1 again before they reach into an entry's
// array.
int32_t TWizardParameterChannel::namedIndex(const QString &name) const {
  if (name.isEmpty())
    return 0;
  const TDeviceParameterList *names = namedValues();
  return names ? names->IndexOf(name) + 1 : 0;
}

// The entries hold channels and named values of one channel type, so they are rebuilt here before
// the effect restarts.
void TWizardParameterChannel::SetChannelType(TFixtureResourceFilter v) {
  TPause pause;
  FChannelType = v;
  ReloadParameters();
  MustReset = true;
}

// Speed maps to an exponential factor, so equal steps multiply it equally: 0 gives 1.0, 200 gives
// exp(-0.694), about 0.5, and -200 gives about 2.0.
void TWizardParameterChannel::SetMatrixSpeed(int32_t v) {
  FMatrixSpeed = v;
  FSpeedMatrixFactor = std::exp(v / 10.0 * -0.0347);
}

void TWizardParameterChannel::SetParameterValueOn(const QString &name) {
  FParameterValueOn = name;
  FParameterValueOnAsInteger = namedIndex(name);
}

void TWizardParameterChannel::SetParameterValueOff(const QString &name) {
  FParameterValueOff = name;
  FParameterValueOffAsInteger = namedIndex(name);
}

// Both kinds of item share one integer list: a number is kept as it is, and a name is stored as
// its negated one-based index. With a third named value "x", the text "255,x" becomes 255 and -3.
// A name that is not found becomes 0, which Execute plays as the plain value 0.
void TWizardParameterChannel::SetValueListString(const QString &text) {
  FValueList = CommaTextToList(text);
  FValueListIntegers.clear();
  for (const QString &item : FValueList) {
    int32_t v = 0;
    FValueListIntegers.push_back(TryStrToInt(item, v) ? v : -namedIndex(item));
  }
  MustReset = true;
}

QString TWizardParameterChannel::GetValueListString() const { return ListToCommaText(FValueList); }

void TWizardParameterChannel::MatrixResize(int32_t width, int32_t height) {
  if (FMatrix)
    FMatrix->Resize(width, height);
}

void TWizardParameterChannel::ResetParams() {
  TWizardParameter::ResetParams();
  FReverse = false;
  SpinAngle = 0;
  SetIncrease(60);
  FStartOffTime = 0;
  FValueOn = 255;
  FValueOff = 0;
  // The default step is 600 divided by the output period, counted in cycles: a period of 25 gives
  // 24. The lower bound of 1 prevents a division by zero.
  FSpeed = 600 / std::max<int32_t>(CLOCK_TIME.load(std::memory_order_relaxed), 1);
  SetEffectId(0);
  SetMirror(false);
  SetValueListString(QStringLiteral("255,0"));
  FAlternateCountOn = 0;
  FAlternateCountOff = 1;
  FDoFadeIn = false;
  FDoFadeOut = false;
  FDoFadeTimeIn = 0;
  FDoFadeTimeOut = 0;
  SetGroupAsFixture(false);
  if (FMatrix)
    FMatrix->SetEffectId(0);
  FMatrixTempData.clear();
  FMatrixValue = false;
  FStopOnLast = false;
  FUseMatrixGlobal = false;
  FMaxSpeedOnAudio = false;
  SetParameterValueOn(QString());
  SetParameterValueOff(QString());
  SetMatrixSpeed(0);
}

// Restarts the run without touching the settings. Setting FLastCicleWasOff makes the next active
// cycle treat the parameter as just switched on, so the start delay counts from zero again.
void TWizardParameterChannel::ResetRuntimeVarsParams() {
  TWizardParameter::ResetRuntimeVarsParams();
  CountCicle = 0;
  FLastCicleWasOff = true;
  FStartOffTimeCounter = 0;
  MustReset = true;
  if (FMatrix)
    FMatrix->Reset();
  FSpeedMatrixCount = 1.0;
}

void TWizardParameterChannel::AutoParams() {
  TRandomGenerator &random = GlobalRandom();
  FValueOff = 0;
  // One draw in five gives plain "On"; the others pick effects 0 to 4, so the value list and
  // matrix effects, which need content of their own, are not chosen here.
  if (random.Random(5) != 0) {
    SetEffectId(random.Random(5));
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

void TWizardParameterChannel::ReloadParameters() {
  // MatrixList is the same fixtures flattened in group order, and the entries below are built in
  // that order too.
  FillFixtureGroups(FChannelType, FGroupAsFixture);
  MatrixList.clear();
  for (const auto &group : FixtureGroupList)
    MatrixList.insert(MatrixList.end(), group->begin(), group->end());
  FSpeedMatrixCount = 1.0;
  // The entries handed to the LED frames belong to the old groups: matrix output resumes with
  // the next restart of the effect.
  FMatrixEntries.clear();

  const int type = GetChannelType();
  const TDeviceParameterList *names = namedValues();
  const int nameCount = names ? names->Count() : 0;
  FWCFixtureGroupList.clear();
  FWCFixtureGroupList.reserve(FixtureGroupList.size());
  for (const auto &group : FixtureGroupList) {
    std::vector<TWizardDeviceChannel> entries(group->size());
    for (size_t i = 0; i < group->size(); ++i) {
      TWizardDeviceChannel &e = entries[i];
      e.Device = (*group)[i];
      locate(e);
      // One slot per named value, in the order of the names, so that namedIndex minus 1 addresses
      // the right slot. Slots stay 0 for a fixture without values for this channel type.
      e.ValueArray.assign(static_cast<size_t>(nameCount), 0);
      const TDeviceParametersValues *values = e.Device->ParametersValues[static_cast<size_t>(type)].get();
      if (values)
        for (int k = 0; k < nameCount; ++k)
          e.ValueArray[static_cast<size_t>(k)] = values->GetMinValueWord(names->Items(k)->ParameterName);
    }
    // Moving the inner vector keeps its storage, but clearing the outer list above has destroyed
    // the previous entries, so no pointer to an entry may outlive this method.
    FWCFixtureGroupList.push_back(std::move(entries));
  }
}

// ---------------------------------------------------------------------------------------------
// The parameter text

void TWizardParameterChannel::SetParameter(const QString &text, const QString &selectedName, bool testSolo) {
  TPause pause;
  FSelectedName.clear();
  FActivePresetIndex = -1;
  TWizardParameterItem item;
  item.SetParams(text);
  auto i = [&](const char *key) { return item.GetValueAsInteger(QLatin1String(key)); };
  // A flag counts as set only when its value is exactly 1.
  auto b = [&](const char *key) { return item.GetValueAsInteger(QLatin1String(key)) == 1; };
  auto s = [&](const char *key) { return item.GetValueAsString(QLatin1String(key)); };
  // When this returns false the settings in the text are not read, but the groups are still
  // reloaded at the end.
  if (applyPresetAndSolo(item, text, selectedName, testSolo)) {
    SetSpeed(i("Speed"));
    SetOff(b("Off"));
    // The plain id is set first and the flags below may override it; with several flags present,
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
    // A positive FadeTimeIn carries both the length and the switch, so it turns the fade on by
    // itself. GetParameter writes only the DoFadeTimeIn and DoFadeIn pair, which the other branch
    // reads; fading out works the same way.
    if (i("FadeTimeIn") > 0) {
      SetDoFadeTimeIn(i("FadeTimeIn"));
      SetDoFadeIn(true);
    } else {
      SetDoFadeTimeIn(i("DoFadeTimeIn"));
      SetDoFadeIn(b("DoFadeIn"));
    }
    if (i("FadeTimeOut") > 0) {
      SetDoFadeTimeOut(i("FadeTimeOut"));
      SetDoFadeOut(true);
    } else {
      SetDoFadeTimeOut(i("DoFadeTimeOut"));
      SetDoFadeOut(b("DoFadeOut"));
    }
    // Without a container the matrix text is kept as it came, so that GetParameter can write it
    // back and the setting survives a load and save.
    if (FMatrix) {
      FMatrixTempData.clear();
      FMatrix->SetParametersAsString(QStringLiteral("wiz"), WizMatrixFromValue(s("MatrixEffect")));
    } else {
      FMatrixTempData = s("MatrixEffect");
    }
    SetMatrixValue(b("MatrixVal"));
    SetMatrixSpeed(i("MatrixSpeed"));
    SetUseMatrixGlobal(b("UseMatrixGlobal"));
    SetMirror(b("Mirror"));
    SetGroupAsFixture(b("GroupAsFixture"));
    SetValueOn(i("ValueOn"));
    SetValueOff(i("ValueOff"));
    SetParameterValueOn(WizUnPrepareString(s("ParameterValueOn")));
    SetParameterValueOff(WizUnPrepareString(s("ParameterValueOff")));
    SetIncrease(i("Increase"));
    SetReverse(b("Reverse"));
    SetStartOffTime(i("StartOffTime"));
    FDevicesSequence = s("DevicesSequence");
    SetUseBpm(b("UseBPM"));
    SetTempoBPMx100(i("BPM"));
    SetTempoDiv(i("BPMDiv"));
    SetUseMasterBpm(b("UseMasterBPM"));
    SetStopOnLast(b("StopOnLast"));
    SetMaxSpeedOnAudio(b("MaxSpeedOnAudio"));
    FValueList = WizVListFromValue(s("VList"));
    // Passing the list through its comma text resolves the names to integers and requests the
    // restart, which assigning FValueList alone would not do.
    SetValueListString(ListToCommaText(FValueList));
  }
  // Comes last because SetGroupAsFixture and the fixture sequence only store their values; the
  // groups are rebuilt from them here.
  ReloadParameters();
}

// Writes "key=value" pairs joined by commas. A key renamed here must also be renamed in
// SetParameter, or the setting is lost on the next load.
QString TWizardParameterChannel::GetParameter() const {
  QString t;
  t.reserve(640);
  auto add = [&](const char *key, const QString &value) {
    if (!t.isEmpty())
      t += u',';
    t += QLatin1String(key);
    t += u'=';
    t += value;
  };
  auto num = [&](const char *key, int32_t v) { add(key, QString::number(v)); };
  auto flag = [&](const char *key, bool v) { add(key, QLatin1String(boolText(v))); };
  flag("Solo", FSolo);
  if (FChannelType < frfAll || FChannelType > frfStrobe)
    num("ChannelType", FChannelType);
  flag("Off", FOff);
  num("EffectId", FEffectId);
  flag("Mirror", FMirror);
  flag("GroupAsFixture", FGroupAsFixture);
  num("Speed", FSpeed);
  num("ValueOn", FValueOn);
  num("ValueOff", FValueOff);
  add("ParameterValueOn", WizPrepareString(FParameterValueOn));
  add("ParameterValueOff", WizPrepareString(FParameterValueOff));
  num("StartOffTime", FStartOffTime);
  flag("Reverse", FReverse);
  num("Increase", FIncrease);
  num("AlternateCountOn", FAlternateCountOn);
  num("AlternateCountOff", FAlternateCountOff);
  flag("DoFadeIn", FDoFadeIn);
  flag("DoFadeOut", FDoFadeOut);
  num("DoFadeTimeIn", FDoFadeTimeIn);
  num("DoFadeTimeOut", FDoFadeTimeOut);
  if (!FDevicesSequence.isEmpty())
    add("DevicesSequence", FDevicesSequence);
  add("MatrixEffect", FMatrix ? WizMatrixValue(FMatrix->GetParametersAsString(QStringLiteral("wiz"))) : FMatrixTempData);
  flag("MatrixVal", FMatrixValue);
  flag("UseMatrixGlobal", FUseMatrixGlobal);
  flag("UseBPM", FUseBpm);
  flag("UseMasterBPM", FUseMasterBpm);
  num("BPM", FTempoBPMx100);
  num("BPMDiv", FTempoDiv);
  flag("StopOnLast", FStopOnLast);
  add("VList", WizVListValue(FValueList));
  flag("MaxSpeedOnAudio", FMaxSpeedOnAudio);
  num("MatrixSpeed", FMatrixSpeed);
  if (!FSelectedName.isEmpty())
    add("SelectedName", sclear(FSelectedName));
  return t;
}

// ---------------------------------------------------------------------------------------------
// The output cycle

int32_t TWizardParameterChannel::groupCount() const {
  // With mirroring, effects walk only the first half and setValueGroup or the sine loop fills the
  // other. Five groups give (5 + 1) / 2 = 3, the third being its own mirror image.
  const int32_t n = static_cast<int32_t>(FWCFixtureGroupList.size());
  return FMirror ? (n + 1) / 2 : n;
}

// Lengths are in output cycles. A time of 0 means the fade fills one whole step, either a beat or
// tempSpeed cycles. The -1 for "no fade" never becomes a divisor, because fadeAndWrite tests the
// fade switch before dividing.
void TWizardParameterChannel::fadeLengths(int32_t tempSpeed) {
  auto length = [&](bool on, int32_t time) -> int32_t {
    if (!on)
      return -1;
    if (time != 0)
      return std::max(time, 1);  // a negative length from a text fades in one cycle
    return FUseBpm ? BeatPeriodCycles() : tempSpeed;
  };
  FFadeIn = length(FDoFadeIn, FDoFadeTimeIn);
  FFadeOut = length(FDoFadeOut, FDoFadeTimeOut);
}

// Tells whether the effect steps in this cycle, and must run once per cycle to keep the count
// right. Without a tempo the count has to exceed tempSpeed, so a speed of 24 steps every 25
// cycles. A restart reports a step at once but leaves the running counters as they are.
bool TWizardParameterChannel::stepClock(int32_t tempSpeed, bool doingReset) {
  saturatingIncrement(CountCicle);
  // The beat counter counts the real output period, so that a tempo keeps its pace at every
  // output rate.
  if (FUseBpm)
    FRealBPMCounter -= std::max<int32_t>(CLOCK_TIME.load(std::memory_order_relaxed), 1);
  const bool due = doingReset || (FUseBpm ? FRealBPMCounter < 0 : CountCicle > tempSpeed);
  if (due && !doingReset) {
    // The period is added rather than assigned, so the overshoot carries into the next beat: a
    // counter at -5 with a period of 500 continues from 495, and the tempo does not drift.
    FRealBPMCounter += BeatPeriodMs();
    // A period shorter than the output's steps every cycle; the counter does not run away.
    if (FRealBPMCounter < 0)
      FRealBPMCounter = 0;
    CountCicle = 0;
  }
  return due;
}

// Sets the target of a group, from the named value n - 1 when n is positive and from value
// otherwise. Nothing reaches the output here; the caller writes afterwards.
void TWizardParameterChannel::setValueGroup(int32_t n, uint16_t value, int32_t g, bool mirror, bool setCurrent) {
  const int32_t count = static_cast<int32_t>(FWCFixtureGroupList.size());
  if (g < 0 || g >= count)
    return;
  for (TWizardDeviceChannel &e : FWCFixtureGroupList[static_cast<size_t>(g)]) {
    if (n > 0)
      e.UseArrayValue(n - 1);
    else
      e.Value = value;
    // Moving the current value along makes the change immediate and leaves no distance to fade.
    if (setCurrent)
      e.CurrentValue = e.Value;
    // The distance is taken only when the target changes. The audio effect sets the same target
    // every cycle, and measuring again each time would shrink the step and stretch the fade.
    if (e.Value != e.LastSetValue) {
      e.StartDelta = static_cast<int32_t>(e.CurrentValue) - static_cast<int32_t>(e.Value);
      e.LastSetValue = e.Value;
    }
  }
  // The inner call passes false for mirror, so the recursion ends after one level. With five
  // groups, group 1 also sets group 3, and the middle group 2 just receives the same target again.
  if (mirror && FMirror)
    setValueGroup(n, value, count - 1 - g, false, setCurrent);
}

void TWizardParameterChannel::setOn(int32_t g, bool mirror, bool setCurrent) {
  setValueGroup(FParameterValueOnAsInteger, word(FValueOn), g, mirror, setCurrent);
}

void TWizardParameterChannel::setOff(int32_t g, bool mirror) {
  setValueGroup(FParameterValueOffAsInteger, word(FValueOff), g, mirror, false);
}

namespace {
// The absolute channel of a fixture's channel type, as the fixture's own setters find it; 0 when
// the fixture has no such channel or it lies outside the output.
int32_t roleChannel(const TDevice &d, int type) {
  if (type < 0 || !d.GetChannelAvailable(type))
    return 0;
  // Both numbers count from 1, hence the minus 1: start channel 10 and relative channel 3 give 12.
  // The sum is made in 64 bits so that a bad start channel is rejected by the range test instead
  // of overflowing.
  const int64_t ch = static_cast<int64_t>(d.StartChannel) + d.ChannelType[static_cast<size_t>(type)] - 1;
  return ch >= 1 && ch <= CHANNEL_COUNT_CONST ? static_cast<int32_t>(ch) : 0;
}
}  // namespace

void TWizardParameterChannel::locate(TWizardDeviceChannel &e) const {
  const int type = TDevice::ResourceFilterChannelType(FChannelType);
  // The start channel is remembered so that write can notice a changed patch and locate the
  // channels again.
  e.Start = e.Device->StartChannel;
  e.Channel = roleChannel(*e.Device, type);
  e.FineChannel = type >= 0 ? roleChannel(*e.Device, GlobalChannelDefinition[static_cast<size_t>(type)].Fine) : 0;
}

void TWizardParameterChannel::write(TWizardDeviceChannel &e, uint16_t value) const {
  // The same channels TDevice::SetChannelValueByType writes, found once per fixture instead of
  // on every write: the cycle walks 20 x 15 parameters over every fixture.
  if (e.Device->StartChannel != e.Start)
    locate(e);
  // Channel 0 means there is nothing to write. The high byte goes here and the low byte to the
  // fine channel: an 8-bit 128 is 0x8080 inside, so both receive 128.
  if (e.Channel)
    FProcessOutput->channels[static_cast<size_t>(e.Channel)] = static_cast<uint8_t>(value >> 8);
  if (e.FineChannel)
    FProcessOutput->channels[static_cast<size_t>(e.FineChannel)] = static_cast<uint8_t>(value & 0xFF);
}

void TWizardParameterChannel::prefetchAhead(size_t g) const {
  // Each write looks at its fixture's start channel, a line the LED engine pushed out of the
  // caches since the last tick: asked for a few groups ahead (the entries of a group live in a
  // block of their own, the fixture comes from the entry), the misses overlap.
  constexpr size_t kEntriesAhead = 16, kFixturesAhead = 8;
  const size_t groups = FWCFixtureGroupList.size();
  if (g + kEntriesAhead < groups)
    __builtin_prefetch(FWCFixtureGroupList[g + kEntriesAhead].data());
  if (g + kFixturesAhead < groups)
    for (const TWizardDeviceChannel &e : FWCFixtureGroupList[g + kFixturesAhead]) {
      __builtin_prefetch(e.Device);
      // And the output line the write stores into, found at the last patch.
      FProcessOutput->PrefetchForWrite(e.Channel);
    }
}

void TWizardParameterChannel::prefetchEntriesAhead(int32_t g) const {
  // The effects set the groups' targets before fadeAndWrite walks them: that pass is the first
  // to touch each group's entries (a block of their own), so it asks for them a stretch ahead,
  // and for the mirrored group's too.
  constexpr int32_t kAhead = 16;
  const auto count = static_cast<int32_t>(FWCFixtureGroupList.size());
  if (g + kAhead < count)
    __builtin_prefetch(FWCFixtureGroupList[static_cast<size_t>(g + kAhead)].data());
  if (FMirror && count - 1 - g - kAhead >= 0)
    __builtin_prefetch(FWCFixtureGroupList[static_cast<size_t>(count - 1 - g - kAhead)].data());
}

// Runs every cycle, not only on steps, since a fade progresses between them. A restart skips the
// fades so that the effect begins at its targets.
void TWizardParameterChannel::fadeAndWrite(bool doingReset) {
  const bool jump = (!FDoFadeIn && !FDoFadeOut) || doingReset;
  for (size_t g = 0; g < FWCFixtureGroupList.size(); ++g) {
    prefetchAhead(g);
    for (TWizardDeviceChannel &e : FWCFixtureGroupList[g]) {
      if (jump) {
        e.CurrentValue = e.Value;
      } else {
        int32_t current = e.CurrentValue;
        const int32_t target = e.Value;
        // Each cycle moves by the whole distance at the change divided by the fade length, so a
        // fade lasts about its length whatever the distance; at least one unit, so that a short
        // distance over a long fade still arrives.
        const int32_t distance = std::abs(e.StartDelta);
        // The fade-out governs falling values and the fade-in rising ones; a direction without its
        // fade jumps to the target. Going from 65535 to 0 in 24 cycles moves 2730 per cycle, and
        // the 15 left by the integer division go in a 25th cycle, where max stops at the target.
        if (target < current)
          current = FDoFadeOut ? std::max(current - std::max(distance / FFadeOut, 1), target) : target;
        if (current < target)
          current = FDoFadeIn ? std::min(current + std::max(distance / FFadeIn, 1), target) : target;
        e.CurrentValue = static_cast<uint16_t>(current);
      }
      write(e, e.CurrentValue);
    }
  }
}

// Takes a copy of the on and off values when the sine or matrix effect restarts. The swap
// guarantees that ValueOn is not below ValueOff, so the span used by the sine is never negative.
void TWizardParameterChannel::computeOnOffValues() {
  for (auto &group : FWCFixtureGroupList)
    for (TWizardDeviceChannel &e : group) {
      e.ValueOn = FParameterValueOnAsInteger > 0 ? e.ArrayValue(FParameterValueOnAsInteger - 1) : word(FValueOn);
      e.ValueOff = FParameterValueOffAsInteger > 0 ? e.ArrayValue(FParameterValueOffAsInteger - 1) : word(FValueOff);
      if (e.ValueOn < e.ValueOff)
        std::swap(e.ValueOn, e.ValueOff);
    }
}

void TWizardParameterChannel::handToLedFrames(const QImage &image, bool ledFrameBlackout) {
  if (FLedFrames)
    FLedFrames->ProcessForWizard(*FProcessOutput, image, FChannelType, FMatrixEntries, FMatrixValue, ledFrameBlackout);
}

// Runs one output cycle: checks whether the parameter may play, waits out the start delay, then
// computes and writes the chosen effect.
void TWizardParameterChannel::Execute(bool forPlayback, int32_t playbackLevel, bool audioOn, bool ledFrameBlackout) {
  TWizardParameter::Execute(forPlayback, playbackLevel, audioOn, ledFrameBlackout);
  bool doingReset = false;
  if (!FProcessOutput)
    return;
  if (FOff) {
    FLastCicleWasOff = true;
  } else {
    // Switching from off to on starts the delay anew.
    if (FLastCicleWasOff) {
      FLastCicleWasOff = false;
      FStartOffTimeCounter = 0;
    }
    // This can reload the fixture groups, so it has to come before anything that counts or walks
    // them.
    CheckLiveSelection();
  }
  if (FOff || (!FSolo && !FIsMaster))
    return;
  // At least 1, because the sine effect divides by it.
  const int32_t tempSpeed = std::max(FSpeed, 1);
  ForceStepOnAudio(CountCicle, tempSpeed, FMaxSpeedOnAudio, audioOn);
  const int32_t gc = groupCount();
  if (gc == 0) {
    // With no fixtures to drive, the parameter's own matrix effect still advances by one step per
    // cycle.
    if (FEffectId == 6 && FMatrix && FMatrix->HasEffect())
      FMatrix->RenderSteps(1, audioOn);
    return;
  }
  // The start delay; a negative one keeps the parameter silent.
  if (FStartOffTime < 0) {
    saturatingIncrement(FStartOffTimeCounter);
    return;
  }
  // A delay of 3 skips three cycles and plays from the fourth. The counter then stays at the
  // limit, so the delay does not repeat until the parameter is switched on again or its run is
  // reset.
  if (FStartOffTime > 0 && FStartOffTimeCounter < FStartOffTime) {
    ++FStartOffTimeCounter;
    return;
  }

  switch (FEffectId) {
  case 0:  // "On"
    // All groups get the same value, so the full list is walked without mirroring. Current values
    // are set directly, and this effect uses neither the clock nor the fades.
    for (int32_t g = 0; g < static_cast<int32_t>(FWCFixtureGroupList.size()); ++g) {
      prefetchEntriesAhead(g);
      setOn(g, false, true);
    }
    for (size_t g = 0; g < FWCFixtureGroupList.size(); ++g) {
      prefetchAhead(g);
      for (TWizardDeviceChannel &e : FWCFixtureGroupList[g])
        write(e, e.CurrentValue);
    }
    break;
  case 1: {  // "On/Off": blocks of on and off groups that swap on every step
    if (MustReset) {
      doingReset = true;
      MustReset = false;
      OnOffStep = true;
    }
    fadeLengths(tempSpeed);
    if (stepClock(tempSpeed, doingReset)) {
      // A restart shows the "on" phase first, so the swap begins with the next real step.
      if (!doingReset)
        OnOffStep = !OnOffStep;
      bool p = OnOffStep;
      int32_t countOn = 0, countOff = 0;
      for (int32_t g = 0; g < gc; ++g) {
        prefetchEntriesAhead(g);
        // With 2 on and 1 off, groups 0 and 1 are on, group 2 exceeds the on count and goes off,
        // and group 3 exceeds the off count and starts a new block; the next step shows the
        // inverse. An on count of 0 leaves p alone, so all groups switch together.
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
        if (p)
          setOn(g, true);
        else
          setOff(g, true);
      }
    }
    fadeAndWrite(doingReset);
    break;
  }
  case 2: {  // "On/Off random": one group lit, another on every step
    if (MustReset) {
      doingReset = true;
      MustReset = false;
    }
    fadeLengths(tempSpeed);
    if (stepClock(tempSpeed, doingReset)) {
      if (gc != 1) {
        // Draws again while the result equals the group already lit, but at most ten times, so
        // that a cycle has a bounded cost; after ten equal draws the same group stays lit.
        for (int draw = 0; draw < 10; ++draw) {
          const int32_t i = GlobalRandom().Random(gc);
          const bool differs = i != RandomFix;
          RandomFix = i;
          if (differs)
            break;
        }
      } else {
        RandomFix = 0;
      }
      for (int32_t g = 0; g < gc; ++g) {
        prefetchEntriesAhead(g);
        if (g == RandomFix)
          setOn(g, true);
        else
          setOff(g, true);
      }
    }
    fadeAndWrite(doingReset);
    break;
  }
  case 3: {  // "Sine effect": a continuous wave, shifted from group to group
    if (MustReset) {
      MustReset = false;
      computeOnOffValues();
    }
    constexpr double TWO_PI = 2 * std::numbers::pi;
    // A quarter turn takes tempSpeed cycles, so a speed of 24 gives a full wave in 96. The angle
    // is wrapped to keep it small, and a restart does not set it back, so the wave continues where
    // it was.
    SpinAngle = std::fmod(SpinAngle + std::numbers::pi / (2.0 * tempSpeed), TWO_PI);
    SpinAngleNew = SpinAngle;
    const int32_t count = static_cast<int32_t>(FWCFixtureGroupList.size());
    // The phase walks by a fixed step from group to group: the sines follow by rotation
    // instead of one sine per group.
    const double step = FIncrease >= 1 ? (FReverse ? -1.0 : 1.0) * FIncrease / 58.0 : 0.0;
    const double stepSin = std::sin(step), stepCos = std::cos(step);
    double sine = std::sin(SpinAngle), cosine = std::cos(SpinAngle);
    for (int32_t g = 0; g < gc; ++g) {
      prefetchAhead(static_cast<size_t>(g));
      auto wave = [&](int32_t group) {
        for (TWizardDeviceChannel &e : FWCFixtureGroupList[static_cast<size_t>(group)]) {
          const double span = static_cast<double>(e.ValueOn) - e.ValueOff;
          // Maps the sine from -1..1 onto ValueOff..ValueOn. It goes straight to the output and
          // leaves CurrentValue untouched.
          write(e, static_cast<uint16_t>(e.ValueOff + Round(sine * span / 2 + span / 2)));
        }
      };
      wave(g);
      // In an odd count the middle group is its own mirror and is written only once.
      if (FMirror && count - 1 - g != g)
        wave(count - 1 - g);
      if (FIncrease >= 1) {
        SpinAngleNew += step;
        // Angle addition needs the old sine and cosine for both results, so the new sine waits in
        // s2 until the cosine is done.
        const double s2 = sine * stepCos + cosine * stepSin;
        cosine = cosine * stepCos - sine * stepSin;
        sine = s2;
      }
    }
    break;
  }
  case 4:  // "Audio": on while the beat is on
    if (MustReset) {
      doingReset = true;
      MustReset = false;
    }
    fadeLengths(tempSpeed);
    // There is no step clock here: the targets follow the beat in every cycle, and the fades
    // smooth the changes.
    for (int32_t g = 0; g < gc; ++g) {
      prefetchEntriesAhead(g);
      if (audioOn)
        setOn(g, true);
      else
        setOff(g, true);
    }
    fadeAndWrite(doingReset);
    break;
  case 5: {  // "Value list": the groups step through the list
    const int32_t count = static_cast<int32_t>(FValueListIntegers.size());
    if (MustReset) {
      doingReset = true;
      MustReset = false;
      PositionInList = FReverse ? count - 1 : 0;
    }
    fadeLengths(tempSpeed);
    // The clock is asked first so that it keeps counting even when the list is empty.
    if (stepClock(tempSpeed, doingReset) && count > 0) {
      int32_t pos = std::clamp(PositionInList, 0, count - 1);
      // This many neighbouring groups share one list item; 0 gives every group the same item. With
      // the list "255,0" and a count of 1 the groups show 255, 0, 255, 0, and the next step starts
      // from the second item.
      int32_t left = FAlternateCountOn;
      for (int32_t g = 0; g < gc; ++g) {
        prefetchEntriesAhead(g);
        const int32_t c = FValueListIntegers[static_cast<size_t>(pos)];
        if (c < 0)
          setValueGroup(-c, 0, g, true, false);
        else
          setValueGroup(0, word(c), g, true, false);
        if (FAlternateCountOn > 0 && --left == 0) {
          left = FAlternateCountOn;
          if (++pos >= count)
            pos = 0;
        }
      }
      // Moves the starting item for the next step. With FStopOnLast it stays at the end it
      // reached, which is the first item when running in reverse; otherwise it wraps around.
      if (!FReverse) {
        if (++PositionInList >= count)
          PositionInList = FStopOnLast ? count - 1 : 0;
      } else if (--PositionInList < 0) {
        PositionInList = FStopOnLast ? 0 : count - 1;
      }
    }
    fadeAndWrite(doingReset);
    break;
  }
  case 6:  // "Matrix": the LED engine writes the channel from an effect image
    // The entry pointers are collected only on a restart, and they stay valid only while the
    // groups are not rebuilt.
    if (MustReset) {
      MustReset = false;
      computeOnOffValues();
      FMatrixEntries.clear();
      for (auto &group : FWCFixtureGroupList)
        for (TWizardDeviceChannel &e : group)
          FMatrixEntries.push_back(&e);
    }
    // The global image is handed over as it stands, and the parameter's own matrix is not rendered
    // in that case.
    if (FUseMatrixGlobal) {
      if (FSuperFastEffect)
        handToLedFrames(*FSuperFastEffect, ledFrameBlackout);
    } else if (FMatrix && FMatrix->HasEffect()) {
      RenderMatrixCycle(*FMatrix, FSpeedMatrixCount, FSpeedMatrixFactor, FMaxSpeedOnAudio, audioOn);
      handToLedFrames(FMatrix->Image(), ledFrameBlackout);
    }
    break;
  // Ids are stored unchecked, so an unknown one from a text ends here and writes nothing.
  default:
    break;
  }
}
