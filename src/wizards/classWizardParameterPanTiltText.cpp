// The pan/tilt wizard's settings: its parameter text, defaults, runtime reset, random settings,
// the pattern and base-position helpers of the wizard panels, and the named-position check.

#include <algorithm>

#include "model/DMXPublic.h"
#include "platform/CommaText.h"
#include "platform/Random.h"
#include "platform/Rtl.h"
#include "ui/DMXUtils.h"
#include "wizards/classWizardParameterItem.h"
#include "wizards/classWizardParameterPanTilt.h"
#include "wizards/classWizardParameterPanTiltPatternPresets.h"

namespace {

// "Patterns": the lines' comma text with '"' to "$" and "," to "|"; blanks stay.
QString patternsValue(const QStringList &patterns) {
  // The lines "0,100" and "50,60" become "0,100","50,60" with their quotes, and then
  // $0|100$|$50|60$. A line must hold no "$" or "|" of its own, because reading turns those back
  // into quotes and commas.
  return ListToCommaText(patterns).replace(u'"', u'$').replace(u',', u'|');
}

// Reads "Patterns" back into its lines. The value is the lines' own comma text, escaped: a line
// of "x,y" pairs was quoted, so the escape is undone and the comma text split, which keeps each
// line whole (reading it as a plain list would cut every pair into two lines of one number).
QStringList patternsFromValue(const QString &value) {
  // An empty or blank value gives no lines at all, not one empty line.
  if (value.trimmed().isEmpty())
    return {};
  // The replacements work in place, hence the copy of the constant value.
  return CommaTextToList(QString(value).replace(u'$', u'"').replace(u'|', u','));
}
}  // namespace

// Puts the settings and the running state back to their defaults. AutoParams relies on this and
// then writes only what its chosen effect needs, so a setting added to the class needs its default
// here too.
void TWizardParameterPanTilt::ResetParams() {
  CountCicle = 0;
  CurrentPosition = 0;
  FCurrentPatternIndex = 0;
  SpinAngle = 0;
  SpinAngleNew = 0;
  SetEffectId(0);
  FSpinIncrease = 0;
  FSmooth = true;
  FInvert = false;
  FUsePair = true;
  FZoom = 100;
  FAlternateCount = 0;
  FSpinLockPan = false;
  FSpinLockTilt = false;
  FSpinLockPanPos = 0;
  FSpinLockTiltPos = 0;
  FSpinPoints = 15;
  FStopLastPos = false;
  FSpinLens = 0;
  FSpinStyle = 0;
  FSpinLockLens = true;
  FPatternName.clear();
  FResetNextPosition = true;
  FStayStartPostion = 0;
  FDimmerEffect = 0;
  FColorEffect = 0;
  FColorIndex = 0;
  FStepByStep = false;
  FSBSCurrentFixture = 0;
  FGroupAsFixture = false;
  SetBasePositionName(QString());
  FPositionMatrix1.clear();
  FPositionMatrix2.clear();
  // The matrix is optional, so it is tested before each use.
  if (FMatrix)
    FMatrix->SetEffectId(0);
  FMaxSpeedOnAudio = false;
  SetMatrixSpeed(0);
  FPairIdsList1.clear();
  FPairIdsList2.clear();
  PositionList.clear();
  // Goes through the setter so that the parsed points are emptied along with the lines.
  SetPatterns({});
}

// Restarts the run while settings such as the effect, zoom, speed and patterns stay as they are;
// ResetParams is the one that clears those.
void TWizardParameterPanTilt::ResetRuntimeVarsParams() {
  CountCicle = 0;
  CurrentPosition = 0;
  FCurrentPatternIndex = 0;
  FResetNextPosition = true;
  FStayStartPostion = 0;
  SpinAngle = 0;
  FSBSCurrentFixture = 0;
  if (FMatrix)
    FMatrix->Reset();
  FSpeedMatrixCount = 1.0;
  // The random effect has no stored position to start from, so one is drawn here and then applied
  // at the current zoom. The drawing must come first.
  if (FEffectId == PANTILT_EFFECT_RANDOM) {
    generateNewRandomPosition();
    applyRandomPosition(0, FZoom);
  }
}

// Starts from the defaults, draws one of three effects and then the settings that effect uses.
// With r from 0 to 4, one draw in five gives the random effect, two give a pattern and two a spin.
void TWizardParameterPanTilt::AutoParams() {
  ResetParams();
  ReloadParameters();
  TRandomGenerator &random = GlobalRandom();
  // Gives a zoom of 50 to 199, around the default of 100.
  const auto zoom = [&] { return random.Random(150) + 50; };
  const int32_t r = random.Random(5);
  if (r == 0) {
    SetEffectId(PANTILT_EFFECT_RANDOM);
    FSmooth = RndBool(random);
    FUsePair = RndBool(random);
    FZoom = zoom();
  } else if (r <= 2) {
    SetEffectId(PANTILT_EFFECT_PATTERN);
    // Loads the points of the drawn preset as well as its name.
    SetPatternName(WizardParameterPanTiltPatternPresets.GetRandomString(random));
    FSmooth = RndBool(random);
    FUsePair = RndBool(random);
    FZoom = zoom();
    SetBasePositionName(ALL_CENTER_POSITION_NAME);
  } else {
    SetEffectId(PANTILT_EFFECT_SPIN);
    FSmooth = RndBool(random);
    FUsePair = RndBool(random);
    FInvert = RndBool(random);
    FZoom = zoom();
    SetBasePositionName(ALL_CENTER_POSITION_NAME);
    // Gives 0 to 110 in tens; the next line gives 4 to 9 spin points.
    FSpinIncrease = 10 * random.Random(12);
    SetSpinPoints(random.Random(6) + 4);
    FSpinLockPan = RndBool(random);
    FSpinLockTilt = RndBool(random);
    // Pan is released when both locks were drawn, so at least one axis stays free to move.
    if (FSpinLockPan && FSpinLockTilt)
      FSpinLockPan = false;
    // Without pairs the lock positions keep the 0 from ResetParams; with pairs each is a multiple
    // of ten from -2000 to 1990.
    if (FUsePair) {
      FSpinLockPanPos = 10 * (random.Random(400) - 200);
      FSpinLockTiltPos = 10 * (random.Random(400) - 200);
    }
    FSpinLockLens = RndBool(random);
    FSpinLens = 10 * (random.Random(400) - 200);
    // Draws styles 0 to 2 only, so the styles that use the step tables do not come up here.
    FSpinStyle = random.Random(3);
  }
  // Smooth movement gets 4 to 79, other movement 20 to 79, so the slowest speeds are drawn only
  // for smooth runs.
  FSpeed = FSmooth ? random.Random(76) + 4 : random.Random(60) + 20;
  // Set at the end because ResetParams put the counter to 0.
  CountCicle = PANTILT_STEP_NOW;
}

// Patterns and the points parsed from it must change together. Assigning Patterns directly would
// leave the points of the earlier lines in use.
void TWizardParameterPanTilt::SetPatterns(const QStringList &patterns) {
  Patterns = patterns;
  parsePatterns();
}

// An empty name only clears the stored name and keeps the current patterns. Any other name
// replaces them, one "x,y" line for each preset point; an unknown name has index -1 and no points,
// so the patterns become empty.
void TWizardParameterPanTilt::SetPatternName(const QString &name) {
  FPatternName = name;
  if (name.isEmpty())
    return;
  QStringList lines;
  const int index = WizardParameterPanTiltPatternPresets.IndexOfName(name);
  for (const TXYPos &p : WizardParameterPanTiltPatternPresets.Points(index))
    lines.append(QString::number(p.x) + u',' + QString::number(p.y));
  SetPatterns(lines);
}

// Builds one pattern line from random points, joined as "x,y@x,y", whereas SetPatternName gives
// each point a line of its own.
void TWizardParameterPanTilt::RandomPatterns() {
  TRandomGenerator &random = GlobalRandom();
  random.Randomize();
  // Gives 2 to 16 points, so there are always two ends to move between.
  const int32_t n = random.Random(15) + 1 + 1;
  QStringList pairs;
  for (int32_t i = 0; i < n; ++i) {
    // Both coordinates run from -15000 to 14999, wider than the built-in shapes.
    const int32_t x = random.Random(30000) - 15000;
    const int32_t y = random.Random(30000) - 15000;
    pairs.append(QString::number(x) + u',' + QString::number(y));
  }
  SetPatterns({pairs.join(u'@')});
}

// ---------------------------------------------------------------------------------------------
// Base positions

void TWizardParameterPanTilt::setBasePositionAndList(const QString &name) {
  // The base position buttons all end here. The name and the one-entry list are both set before
  // the positions are mounted, so that the mounting finds them in agreement.
  SetBasePositionName(name);
  PositionList = QStringList{name};
  MountPositionArray();
}

void TWizardParameterPanTilt::BasePositionCenter() { setBasePositionAndList(ALL_CENTER_POSITION_NAME); }

// Steps to the entry before the current one. The centre is the result when the current name is
// first in the list, is not in it, or there is no list.
void TWizardParameterPanTilt::BasePositionUp() {
  QString name = ALL_CENTER_POSITION_NAME;
  if (WizardFixturePositionsList)
    for (int i = 0; i < WizardFixturePositionsList->Count(); ++i)
      if (WizardFixturePositionsList->Get(i)->Name == FBasePositionName) {
        if (i > 0)
          name = WizardFixturePositionsList->Get(i - 1)->Name;
        break;
      }
  setBasePositionAndList(name);
}

// Steps to the next entry and stops at the last: with three entries, index 1 goes to 2 and index 2
// stays. Without entries nothing changes.
void TWizardParameterPanTilt::BasePositionDown() {
  if (!WizardFixturePositionsList || WizardFixturePositionsList->Count() == 0)
    return;
  const int count = WizardFixturePositionsList->Count();
  // This target stands when the current name is not in the list: the second entry, or the first if
  // it is the only one.
  int target = std::min(1, count - 1);
  for (int i = 0; i < count; ++i)
    if (WizardFixturePositionsList->Get(i)->Name == FBasePositionName) {
      target = std::min(i + 1, count - 1);
      break;
    }
  setBasePositionAndList(WizardFixturePositionsList->Get(target)->Name);
}

// A name that the position list does not know is shown as the centre, while the stored name stays
// untouched.
QString TWizardParameterPanTilt::GetBasePositionNameForUi() const {
  if (WizardFixturePositionsList && WizardFixturePositionsList->GetPositions(FBasePositionName))
    return FBasePositionName;
  return ALL_CENTER_POSITION_NAME;
}

// Which setting counts depends on the effect: three effects go by the base position name, the list
// effect by the first entry of PositionList. Names are compared without regard to the case of
// a..z.
bool TWizardParameterPanTilt::IsPositionUsedInParam(const TWizardFixturePositions *positions) const {
  if (!positions)
    return false;
  switch (FEffectId) {
  case PANTILT_EFFECT_PATTERN:
  case PANTILT_EFFECT_SPIN:
  case PANTILT_EFFECT_RANDOM:
    return SameTextAZ(FBasePositionName, positions->Name);
  case PANTILT_EFFECT_LIST:
    return !PositionList.isEmpty() && SameTextAZ(PositionList.first(), positions->Name);
  default:
    return false;
  }
}

// ---------------------------------------------------------------------------------------------
// The parameter text

QString TWizardParameterPanTilt::GetParameter() const {
  // Each key here is the one SetParameter looks up, so renaming a key means changing both, and
  // texts saved earlier would still carry the old name.
  TParameterTextWriter w(1024);
  w.Add("Positions", WizListValue(PositionList));
  w.Add("Patterns", patternsValue(Patterns));
  w.Num("Speed", FSpeed);
  w.Flag("Solo", FSolo);
  w.Flag("Off", FOff);
  w.Flag("Smooth", FSmooth);
  w.Flag("Invert", FInvert);
  w.Flag("UsePair", FUsePair);
  w.Num("AlternateCount", FAlternateCount);
  w.Flag("SpinLockPan", FSpinLockPan);
  w.Flag("SpinLockTilt", FSpinLockTilt);
  w.Num("EffectId", FEffectId);
  w.Num("Zoom", FZoom);
  w.Num("SpinLockPanPos", FSpinLockPanPos);
  w.Num("SpinLockTiltPos", FSpinLockTiltPos);
  w.Num("SpinPoints", FSpinPoints);
  w.Num("SpinIncrease", FSpinIncrease);
  w.Num("SpinLens", FSpinLens);
  w.Flag("SpinLockLens", FSpinLockLens);
  w.Num("SpinStyle", FSpinStyle);
  w.Flag("StopLastPos", FStopLastPos);
  w.Add("BasePositionName", WizPrepareString(FBasePositionName));
  // The optional names are left out when empty, which keeps the text short; SetParameter clears
  // the pattern and selected names before it reads.
  if (!FPatternName.isEmpty())
    w.Add("PatternName", WizPrepareString(FPatternName));
  if (!FDevicesSequence.isEmpty())
    w.Add("DevicesSequence", FDevicesSequence);
  if (!FSelectedName.isEmpty())
    w.Add("SelectedName", sclear(FSelectedName));
  // Without a matrix object the text that SetParameter put aside is written back as it was, so
  // loading and saving does not lose the matrix settings.
  w.Add("MatrixEffect", FMatrix ? WizMatrixValue(FMatrix->GetParametersAsString(PANTILT_MATRIX_PREFIX)) : FMatrixTempData);
  w.Add("PositionMatrix1", WizPrepareString(FPositionMatrix1));
  w.Add("PositionMatrix2", WizPrepareString(FPositionMatrix2));
  w.Num("DimmerEffect", FDimmerEffect);
  w.Num("ColorEffect", FColorEffect);
  w.Num("ColorIndex", FColorIndex);
  w.Flag("GroupAsFixture", FGroupAsFixture);
  w.Num("StayStartPosition", FStayStartPostion);
  w.Flag("StepByStep", FStepByStep);
  w.Flag("MaxSpeedOnAudio", FMaxSpeedOnAudio);
  w.Num("MatrixSpeed", FMatrixSpeed);
  return w.Text();
}

void TWizardParameterPanTilt::SetParameter(const QString &text, const QString &selectedName, bool testSolo) {
  // Held until the function returns, so it covers the reset, the reading and the final reload.
  TPause pause;
  Reset();
  ReloadParameters();
  TWizardParameterItem item;
  item.SetParams(text);
  auto i = [&](const char *key) { return item.GetValueAsInteger(QLatin1String(key)); };
  // Only the number 1 counts as true; any other number reads as false.
  auto b = [&](const char *key) { return item.GetValueAsInteger(QLatin1String(key)) == 1; };
  auto s = [&](const char *key) { return item.GetValueAsString(QLatin1String(key)); };
  FPatternName.clear();
  FSelectedName.clear();
  FActivePresetIndex = -1;
  // When this returns false the text's own values below are skipped, but the closing
  // ReloadParameters still runs.
  if (applyPresetAndSolo(item, text, selectedName, testSolo)) {
    SetSpeed(i("Speed"));
    SetOff(b("Off"));
    SetEffectId(i("EffectId"));
    SetSpinLockPanPos(i("SpinLockPanPos"));
    SetSpinLockTiltPos(i("SpinLockTiltPos"));
    SetSpinPoints(i("SpinPoints"));
    SetSpinIncrease(i("SpinIncrease"));
    SetSpinLens(i("SpinLens"));
    SetSpinLockLens(b("SpinLockLens"));
    SetZoom(i("Zoom"));
    SetStopLastPos(b("StopLastPos"));
    SetSmooth(b("Smooth"));
    SetInvert(b("Invert"));
    SetUsePair(b("UsePair"));
    // The older texts had one flag: alternate entry by entry.
    SetAlternateCount(b("Alternate") ? 1 : i("AlternateCount"));
    SetSpinLockPan(b("SpinLockPan"));
    SetSpinLockTilt(b("SpinLockTilt"));
    SetSpinStyle(i("SpinStyle"));
    SetBasePositionName(WizUnPrepareString(s("BasePositionName")));
    SetStayStartPostion(i("StayStartPosition"));
    FDevicesSequence = s("DevicesSequence");
    SetDimmerEffect(i("DimmerEffect"));
    SetColorEffect(i("ColorEffect"));
    SetColorIndex(i("ColorIndex"));
    SetGroupAsFixture(b("GroupAsFixture"));
    SetStepByStep(b("StepByStep"));
    SetMaxSpeedOnAudio(b("MaxSpeedOnAudio"));
    // The matrix takes its settings directly and the text put aside is dropped; without a matrix
    // the raw value is kept for GetParameter.
    if (FMatrix) {
      FMatrixTempData.clear();
      FMatrix->SetParametersAsString(PANTILT_MATRIX_PREFIX, WizMatrixFromValue(s("MatrixEffect")));
    } else {
      FMatrixTempData = s("MatrixEffect");
    }
    SetMatrixSpeed(i("MatrixSpeed"));
    SetPositionMatrix1(WizUnPrepareString(s("PositionMatrix1")));
    SetPositionMatrix2(WizUnPrepareString(s("PositionMatrix2")));
    item.GetValueAsList(QStringLiteral("Positions"), PositionList);
    // The order of this line and the next matters. A named preset rebuilds its points over those
    // of the text, while an empty name returns early and leaves the text's points standing.
    SetPatterns(patternsFromValue(s("Patterns")));
    SetPatternName(WizUnPrepareString(s("PatternName")));
  }
  ReloadParameters();
}
