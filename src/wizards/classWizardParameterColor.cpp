/*
 * Turns a list of named colours, a table of colour codes or an effect image into output for groups
 * of fixtures, one step per call of Execute. SetParameter reads the settings from text and ends in
 * ReloadParameters, which builds the groups of runners; GetParameter writes the text back. Execute
 * picks one effect by FEffectId, and the colour effects go group by group through doFade,
 * doFadeInOut or doFadeInOutColorIndex, which pass the step on to the runners of that group. The
 * stepping effects share CurrentArrayIndex and CountCicle, so ResetRuntimeVarsParams is what
 * starts them afresh. Runners are given the address of FWizardColorList, so its contents may be
 * rebuilt but the object has to stay where it is.
 */
#include "wizards/classWizardParameterColor.h"

#include <QPainter>
#include <QRect>
#include <algorithm>
#include <cmath>
#include <limits>

#include "model/classProcessOutput.h"
#include "model/DMXColors.h"
#include "model/DMXPublic.h"
#include "model/classDeviceGroups.h"
#include "platform/Random.h"
#include "platform/Rtl.h"
#include "platform/WinColor.h"
#include "ui/DMXUtils.h"
#include "wizards/classWizardParameterItem.h"
#include "wizards/classWizardParameterList.h"

namespace {
// GetParameter and SetParameter both pass this prefix for the matrix settings, so texts already
// stored depend on it staying the same.
const QString MATRIX_PREFIX = QStringLiteral("colwiz");

// The pixels a fixture is driven by when the wizard uses pixels: a strip's columns, a round
// panel's rings; 0 for every other fixture.
int32_t pixelCount(const TDevice &d) {
  switch (d.FixType) {
  case ftRibalta:
    return d.GetLedFrameCols();
  case ftMovingPanelRound:
    return d.RingCount;
  default:
    return 0;
  }
}
}  // namespace

// A sequence that is found wins over groupAsFixture; an empty or unknown name falls through to the
// groupings below. Groups are appended and the list is not cleared, so a caller can collect
// several wizard groups in one list. A fixture used in two steps of a sequence ends up in two
// groups.
void GetColorFixturesFromWizardGroup(const TDevices &devices, int32_t id, const QString &devicesSequence,
                                     bool groupAsFixture, TWizardFixtureGroups &groups) {
  auto qualifies = [&](const TDevice &d) {
    return !d.OnlyFor3D && d.WizardGroup == id && TDevices::IsFixtureFilter(d, frfColor);
  };
  // Skipping empty groups means a group's position need not equal its step number: if step 0 has
  // no qualifying fixture, step 1 becomes the first group.
  auto addGroup = [&](std::unique_ptr<TDeviceRefList> group) {
    if (!group->empty())
      groups.push_back(std::move(group));
  };
  if (!devicesSequence.isEmpty())
    if (const TDevicesSequence *sequence = devices.DevicesSequences().FindByName(devicesSequence)) {
      for (const auto &step : sequence->Items) {
        auto group = std::make_unique<TDeviceRefList>();
        for (TDevice *d : step->Items)
          if (qualifies(*d))
            group->push_back(d);
        addGroup(std::move(group));
      }
      // Returns even when no step had a qualifying fixture: a known sequence never falls back to
      // one group per fixture.
      return;
    }
  if (groupAsFixture) {
    auto group = std::make_unique<TDeviceRefList>();
    for (int i = 0; i < devices.Count(); ++i)
      if (qualifies(*devices.Get(i)))
        group->push_back(devices.Get(i));
    addGroup(std::move(group));
    return;
  }
  for (int i = 0; i < devices.Count(); ++i)
    if (qualifies(*devices.Get(i)))
      groups.push_back(std::make_unique<TDeviceRefList>(TDeviceRefList{devices.Get(i)}));
}

TWizardParameterColor::TWizardParameterColor(const TWizardParameterColorOptions &o)
    : TWizardParameter(o.Context), FSuperFastColorChanger(o.SuperFastColorChanger), FLedFrames(o.LedFrames),
      FSuperFastEffect(o.SuperFastEffect), FPOExt(o.POExt), FPOColors(o.POColors) {
  // The matrix has to exist before ResetParams, which sets its effect to 0. The runners come last,
  // and only when there are devices to build them from.
  if (o.MatrixFactory)
    FMatrix = o.MatrixFactory(o.MatrixWidth, o.MatrixHeight);
  ResetParams();
  if (FDevices)
    ReloadParameters();
}

TWizardParameterColor::~TWizardParameterColor() = default;

// Stores the speed and derives the factor RenderMatrixCycle gets. Speed 0 gives exp(0) = 1, 100
// gives about 0.71 and 200 about 0.5, while negative speeds give factors above 1. Setting
// FMatrixSpeed directly would leave the factor stale.
void TWizardParameterColor::SetMatrixSpeed(int32_t v) {
  FMatrixSpeed = v;
  FSpeedMatrixFactor = std::exp(v / 10.0 * -0.0347);
}

void TWizardParameterColor::MatrixResize(int32_t width, int32_t height) {
  if (FMatrix)
    FMatrix->Resize(width, height);
}

void TWizardParameterColor::ClearWizardColorList() {
  TPause pause;
  FWizardColorList.clear();
}

// MatrixList holds the fixtures of these same runners, so the two are emptied together inside one
// pause.
void TWizardParameterColor::ClearFWCFixtureGroupList() {
  TPause pause;
  FWCFixtureGroupList.clear();
  MatrixList.clear();
}

void TWizardParameterColor::ReloadColorList() {
  // The runners read the steps in the output cycle: they change inside the engine pause.
  TPause pause;
  FWizardColorList.clear();
  FWizardColorList.reserve(static_cast<size_t>(ColorList.size()));
  for (const QString &entry : ColorList) {
    TWizardColor step;
    step.hasStrobe = entry.contains(u'*');
    // "Red*" becomes the name "Red" with hasStrobe set. The star is taken out of a copy, so
    // ColorList keeps it and GetParameter can write it back.
    step.colorIndex = static_cast<uint8_t>(NameToColorIndex(QString(entry).remove(u'*')));
    FWizardColorList.push_back(step);
  }
}

// Takes no pause itself although it empties the colour steps; SetParameter holds one around the
// call.
void TWizardParameterColor::ResetParams() {
  ResetRuntimeVarsParams();
  FReverse = false;
  FEffectId = 0;
  ColorList.clear();
  FWizardColorList.clear();
  FUseAmbar = true;
  FUseWhite = true;
  FUseUV = true;
  FUseRGB = true;
  FAlternate = 0;
  FDoFadeIn = false;
  FDoFadeOut = false;
  FDoFadeTimeIn = 0;
  FDoFadeTimeOut = 0;
  FMirror = false;
  // The speed is a number of output cycles, derived from the cycle time: a CLOCK_TIME of 25 gives
  // 16 and one of 40 gives 10. The lower bound of 1 keeps a clock time of 0 from dividing by zero.
  FSpeed = 400 / std::max<int32_t>(CLOCK_TIME.load(std::memory_order_relaxed), 1);
  FStrobeValue = 220;
  FColorOffDimmerOff = false;
  if (FMatrix)
    FMatrix->SetEffectId(0);
  FMatrixTempData.clear();
  FUseMatrixGlobal = false;
  FUsePixels = true;
  FMaxSpeedOnAudio = false;
  SetMatrixSpeed(0);
  FRowColByteMap.Reset();
  FTableGridDivideFixtures = false;
}

// Puts the running effect back to its start and leaves the settings alone. RunCount 0 makes
// colorFade choose its starting colour again, and the cleared fade flags make runningColor hold
// its first position without a fade. The "next" indexes and CountAlternate are not reset because
// Execute sets them before each use.
void TWizardParameterColor::ResetRuntimeVarsParams() {
  RunCount = 0;
  ColorFadeStep = 0;
  ColorFadeSubStep = 0;
  CountCicle = 0;
  CurrentArrayIndex = 0;
  CurrentArrayIndexAlternate = 0;
  ExecutingFadeIn = false;
  ExecutingFadeOut = false;
  FSpeedMatrixCount = 1.0;
}

void TWizardParameterColor::AutoParams() {
  TRandomGenerator &random = GlobalRandom();
  // Half of the draws give a single colour, which the default effect holds steadily; the others
  // pick a count from Random(4) + 1. Names are appended to what ColorList already holds, and the
  // same colour can be drawn twice.
  const int32_t count = RndBool(random) ? 1 : random.Random(4) + 1;
  for (int32_t i = 0; i < count; ++i)
    ColorList.append(a24[static_cast<size_t>(random.Random(23))].name);
  ReloadColorList();
  FUseAmbar = RndBool(random);
  FUseWhite = RndBool(random);
  FUseUV = RndBool(random);
  FUseRGB = true;
  FColorOffDimmerOff = true;
  FAlternate = random.Random(3);
  FDoFadeIn = RndBool(random);
  FDoFadeTimeIn = random.Random(10);
  FDoFadeOut = RndBool(random);
  FDoFadeTimeOut = random.Random(10);
  FMirror = RndBool(random);
  FSpeed = random.Random(39) + 1;
  FStopOnListEnd = false;
  FEffectId = 0;
  FReverse = RndBool(random);
}

// ---------------------------------------------------------------------------------------------
// Fixtures

void TWizardParameterColor::addDeviceToWCList(TDevice *d, std::vector<TWizardColorFixture> &list, bool toParent) {
  // FUsePixels is read here, while the runners are built, so changing it has no effect on existing
  // groups until ReloadParameters runs again. A round panel with 3 rings yields three groups of
  // one runner, with pixels 0, 1 and 2.
  const int32_t pixels = FUsePixels ? pixelCount(*d) : 0;
  if (pixels > 0) {
    // A pixel fixture driven by pixels: a group of its own per pixel (none without a parent).
    if (toParent)
      for (int32_t p = 0; p < pixels; ++p)
        FWCFixtureGroupList.push_back(
            {TWizardColorFixture(d, p, FProcessOutput, &FWizardColorList, FSuperFastColorChanger, FLedFrames)});
    return;
  }
  // Pixel -1 makes one runner for the fixture as a whole. It joins the caller's list, so fixtures
  // of one group stay together.
  list.emplace_back(d, -1, FProcessOutput, &FWizardColorList, FSuperFastColorChanger, FLedFrames);
}

// Rebuilds the groups from one of three sources. A selection, or the lack of a controller, uses
// FSelected as wizard group ids or as fixtures, depending on FExecuteFor; otherwise a master asks
// the controller for its groups, and any other wizard takes the fixtures of its own group FId.
// Without devices the result is no groups at all.
void TWizardParameterColor::ReloadParameters() {
  FWCFixtureGroupList.clear();
  MatrixList.clear();
  TWizardFixtureGroups groups;
  bool pixelGroups = true;  // whether pixel fixtures split into groups of their own
  if (FDevices) {
    if (!FSelected.isEmpty() || !FWizardController) {
      if (FExecuteFor == dsWizardGroup) {
        for (const QString &entry : FSelected) {
          // An entry that is not a number becomes -1 and is skipped like any other negative id.
          const int32_t id = StrToIntDef(entry, -1);
          if (id >= 0)
            GetColorFixturesFromWizardGroup(*FDevices, id, FDevicesSequence, false, groups);
        }
      } else {
        // FillFixtureGroups leaves its result in FixtureGroupList, which is moved out here;
        // ClearFixtureGroupList below then empties that member for every branch.
        FillFixtureGroups(frfColor, false);
        groups = std::move(FixtureGroupList);
        // Fixtures joining a sequence step's group are never split into pixels.
        pixelGroups = FDevicesSequence.isEmpty() || !FDevices->DevicesSequences().FindByName(FDevicesSequence);
      }
    } else if (FIsMaster) {
      FWizardController->FillFixtureGroupListForMaster(groups, frfColor, FDevicesSequence, FGroupAsFixture);
    } else {
      GetColorFixturesFromWizardGroup(*FDevices, FId, FDevicesSequence, false, groups);
    }
  }
  ClearFixtureGroupList();
  for (const auto &group : groups) {
    // Pixel runners are pushed straight into FWCFixtureGroupList while the others gather in this
    // local list. In a mixed group the pixel groups therefore come first, followed by one group
    // with the remaining fixtures.
    std::vector<TWizardColorFixture> runners;
    for (TDevice *d : *group)
      addDeviceToWCList(d, runners, pixelGroups);
    // When all fixtures of a group were split into pixels nothing is left here, and an empty group
    // would take up a place in every effect.
    if (!runners.empty())
      FWCFixtureGroupList.push_back(std::move(runners));
  }
  // One entry per runner, not per fixture: a panel split into 3 rings is listed three times, in
  // the order of the groups.
  for (const auto &group : FWCFixtureGroupList)
    for (const TWizardColorFixture &r : group)
      MatrixList.push_back(r.Device());
  FSpeedMatrixCount = 1.0;
}

// ---------------------------------------------------------------------------------------------
// The parameter text

void TWizardParameterColor::SetParameter(const QString &text, const QString &selectedName, bool testSolo) {
  // Held to the end, so the output cycle never meets new settings with old runners.
  // ReloadColorList pauses again inside it, so pauses have to nest.
  TPause pause;
  ResetParams();
  FSelectedName.clear();
  FActivePresetIndex = -1;
  TWizardParameterItem item;
  item.SetParams(text);
  auto i = [&](const char *key) { return item.GetValueAsInteger(QLatin1String(key)); };
  auto b = [&](const char *key) { return item.GetValueAsInteger(QLatin1String(key)) == 1; };
  auto s = [&](const char *key) { return item.GetValueAsString(QLatin1String(key)); };
  // When this returns false the keys below are not read, and the values set by ResetParams and the
  // call itself stand. The runners are rebuilt either way.
  const bool any = applyPresetAndSolo(item, text, selectedName, testSolo);
  SetUseRGB(true);
  if (any) {
    SetReverse(b("Reverse"));
    SetEffectId(i("EffectId"));
    SetSpeed(i("Speed"));
    SetOff(b("Off"));
    // A text without this key keeps RGB on, as set just above; reading it unconditionally would
    // lose that default.
    if (item.hasKey(QStringLiteral("UseRGB")))
      SetUseRGB(b("UseRGB"));
    SetUseAmbar(b("UseAmbar"));
    SetUseWhite(b("UseWhite"));
    SetUseUV(b("UseUV"));
    SetColorOffDimmerOff(b("OffDimmeOff"));
    SetStopOnListEnd(b("StopOnListEnd"));
    SetAlternate(i("Alternate"));
    if (item.hasKey(QStringLiteral("Fade"))) {
      // The older texts had one fade for both directions.
      SetDoFadeIn(b("Fade"));
      SetDoFadeOut(b("Fade"));
      SetDoFadeTimeIn(i("FadeSpeed"));
      SetDoFadeTimeOut(i("FadeSpeed"));
    } else {
      SetDoFadeIn(b("DoFadeIn"));
      SetDoFadeTimeIn(i("DoFadeTimeIn"));
      SetDoFadeOut(b("DoFadeOut"));
      SetDoFadeTimeOut(i("DoFadeTimeOut"));
    }
    // Keeps the low byte: 220 stays 220, while 300 becomes 44.
    SetStrobeValue(static_cast<uint8_t>(i("Strobe") & 0xFF));
    SetMirror(b("Mirror"));
    FDevicesSequence = s("DevicesSequence");
    if (FMatrix) {
      FMatrixTempData.clear();
      FMatrix->SetParametersAsString(MATRIX_PREFIX, WizMatrixFromValue(s("MatrixEffect")));
    } else {
      // With no matrix the value is kept as it came, and GetParameter writes it back unchanged, so
      // loading and saving here does not lose the matrix settings.
      FMatrixTempData = s("MatrixEffect");
    }
    SetUseMatrixGlobal(b("UseMatrixGlobal"));
    SetMatrixSpeed(i("MatrixSpeed"));
    SetGroupAsFixture(b("GroupAsFixture"));
    SetUsePixels(b("UsePixels"));
    SetMaxSpeedOnAudio(b("MaxSpeedOnAudio"));
    // "List" is the key GetParameter writes; it is read when "ColorList" yields no entries.
    QStringList colors;
    item.GetValueAsList(QStringLiteral("ColorList"), colors);
    if (colors.isEmpty())
      item.GetValueAsList(QStringLiteral("List"), colors);
    ColorList = colors;
    ReloadColorList();
    SetUseBpm(b("UseBPM"));
    SetUseMasterBpm(b("UseMasterBPM"));
    SetTempoBPMx100(i("BPM"));
    SetTempoDiv(i("BPMDiv"));
    FRowColByteMap.SetAsText(s("GTable"));
    SetTableGridDivideFixtures(b("GTableDiv"));
  }
  // Comes last because building the groups depends on settings read above, among them the device
  // sequence, the pixel option and GroupAsFixture.
  ReloadParameters();
}

// Counterpart of SetParameter. The key spellings, odd ones such as "OffDimmeOff" included, are
// part of the stored format and have to match the reading side. An empty device sequence or
// selected name is left out.
QString TWizardParameterColor::GetParameter() const {
  TParameterTextWriter w(600);
  w.Add("List", WizListValue(ColorList));
  w.Num("EffectId", FEffectId);
  w.Num("Speed", FSpeed);
  w.Flag("Solo", FSolo);
  w.Flag("Off", FOff);
  w.Flag("UseRGB", FUseRGB);
  w.Flag("UseWhite", FUseWhite);
  w.Flag("UseAmbar", FUseAmbar);
  w.Flag("UseUV", FUseUV);
  w.Flag("OffDimmeOff", FColorOffDimmerOff);
  w.Flag("StopOnListEnd", FStopOnListEnd);
  w.Num("Alternate", FAlternate);
  w.Flag("DoFadeIn", FDoFadeIn);
  w.Num("DoFadeTimeIn", FDoFadeTimeIn);
  w.Flag("DoFadeOut", FDoFadeOut);
  w.Num("DoFadeTimeOut", FDoFadeTimeOut);
  w.Num("Strobe", FStrobeValue);
  w.Flag("Mirror", FMirror);
  w.Flag("GroupAsFixture", FGroupAsFixture);
  w.Flag("Reverse", FReverse);
  if (!FDevicesSequence.isEmpty())
    w.Add("DevicesSequence", FDevicesSequence);
  w.Add("MatrixEffect", FMatrix ? WizMatrixValue(FMatrix->GetParametersAsString(MATRIX_PREFIX)) : FMatrixTempData);
  w.Flag("UseMatrixGlobal", FUseMatrixGlobal);
  w.Flag("UsePixels", FUsePixels);
  w.Flag("UseBPM", FUseBpm);
  w.Flag("UseMasterBPM", FUseMasterBpm);
  w.Num("BPM", FTempoBPMx100);
  w.Num("BPMDiv", FTempoDiv);
  w.Flag("MaxSpeedOnAudio", FMaxSpeedOnAudio);
  w.Num("MatrixSpeed", FMatrixSpeed);
  if (!FSelectedName.isEmpty())
    w.Add("SelectedName", sclear(FSelectedName));
  w.Add("GTable", FRowColByteMap.GetAsText());
  w.Flag("GTableDiv", FTableGridDivideFixtures);
  return w.Text();
}

// ---------------------------------------------------------------------------------------------
// The output cycle

int32_t TWizardParameterColor::fadeTotal(int32_t tempSpeed) const {
  return FUseBpm ? BeatPeriodCycles() : tempSpeed;
}

// 0 means no fade in this direction. A fade switched on with time 0 stretches over the whole step:
// at speed 16 without tempo mode, time 5 gives 5 and time 0 gives 16.
int32_t TWizardParameterColor::fadeLength(bool on, int32_t time, int32_t tempSpeed) const {
  if (!on)
    return 0;
  return time != 0 ? time : fadeTotal(tempSpeed);
}

// Built again for every drawing call, so a changed setting shows on the next cycle without a
// reload. The values are matched by position and must follow the field order of TWizardColorFlags.
TWizardColorFlags TWizardParameterColor::flags() const {
  return {FUseRGB, FUseAmbar, FUseWhite, FUseUV, FColorOffDimmerOff, FStrobeValue};
}

// A hint to the processor with no effect on the output. With 20 groups and d = 0 it requests the
// runners of group 12 and the fixtures of group 6; that group's runners were requested six groups
// earlier when d is 6 or more, so reading them need not wait for memory.
void TWizardParameterColor::prefetchAhead(int32_t d, uint8_t code) const {
  // The runners of a group live in a block of their own; the fixture comes from the runner.
  constexpr size_t kRunnersAhead = 12, kFixturesAhead = 6;
  const size_t groups = FWCFixtureGroupList.size();
  const auto g = static_cast<size_t>(d);
  if (g + kRunnersAhead < groups) {
    // A runner spans two lines: its found channels, which Prefetch reads, reach into the second.
    const auto *runners = reinterpret_cast<const char *>(FWCFixtureGroupList[g + kRunnersAhead].data());
    __builtin_prefetch(runners);
    __builtin_prefetch(runners + 64);
  }
  if (g + kFixturesAhead < groups)
    for (const TWizardColorFixture &r : FWCFixtureGroupList[g + kFixturesAhead])
      r.Prefetch(code);
}

// Draws one group from colour list positions, where -1 stands for off. Positions outside -1 to n -
// 1 are skipped and leave the runner untouched, as does a group number out of range. With both
// fade lengths below 1, the from colour is held and to is ignored.
void TWizardParameterColor::doFadeInOut(int32_t from, int32_t to, int32_t step, int32_t in, int32_t out, int32_t d,
                                        bool mirror) {
  const int32_t groups = static_cast<int32_t>(FWCFixtureGroupList.size());
  if (d < 0 || d >= groups)
    return;
  const int32_t n = static_cast<int32_t>(FWizardColorList.size());
  auto valid = [&](int32_t i) { return i >= -1 && i < n; };
  auto code = [&](int32_t i) { return i < 0 ? TWizardColorFixture::OFF_CODE : FWizardColorList[static_cast<size_t>(i)].colorIndex; };
  auto strobe = [&](int32_t i) { return i >= 0 && FWizardColorList[static_cast<size_t>(i)].hasStrobe; };
  const TWizardColorFlags f = flags();
  if (mirror)
    prefetchAhead(d, valid(from) ? code(from) : TWizardColorFixture::OFF_CODE);
  for (TWizardColorFixture &r : FWCFixtureGroupList[static_cast<size_t>(d)]) {
    if (in < 1 && out < 1) {
      if (valid(from))
        r.FadeInOutColorIndex(code(from), 0, strobe(from), false, 0, 0, 0, f);
    } else if (valid(from) && valid(to)) {
      r.FadeInOutColorIndex(code(from), code(to), strobe(from), strobe(to), step, in, out, f);
    }
  }
  // Repeats the call for the opposite group: of 8 groups, group 1 pairs with group 6. Passing
  // false ends the recursion after one level. With an odd number the middle group is its own
  // partner and gets the same values twice.
  if (mirror && FMirror)
    doFadeInOut(from, to, step, in, out, groups - 1 - d, false);
}

// Passes list positions to the runner without the range check doFadeInOut has. They can lie
// outside the list: -1 for black from the running colour, or n as the far end of the gradient's
// last colour.
void TWizardParameterColor::doFade(int32_t from, int32_t to, int32_t step, int32_t total, int32_t d, bool mirror) {
  const int32_t groups = static_cast<int32_t>(FWCFixtureGroupList.size());
  if (d < 0 || d >= groups)
    return;
  const TWizardColorFlags f = flags();
  if (mirror) {
    const TWizardColor *first = from >= 0 && from < static_cast<int32_t>(FWizardColorList.size())
                                    ? &FWizardColorList[static_cast<size_t>(from)]
                                    : nullptr;
    prefetchAhead(d, first ? first->colorIndex : TWizardColorFixture::OFF_CODE);
  }
  for (TWizardColorFixture &r : FWCFixtureGroupList[static_cast<size_t>(d)])
    r.Fade(from, to, step, total, f);
  if (mirror && FMirror)
    doFade(from, to, step, total, groups - 1 - d, false);
}

// Takes colour codes as stored in the table, not positions in the colour list, and therefore has
// no strobe mark to pass on.
void TWizardParameterColor::doFadeInOutColorIndex(uint8_t from, uint8_t to, int32_t step, int32_t in, int32_t out,
                                                  int32_t d) {
  if (d < 0 || d >= static_cast<int32_t>(FWCFixtureGroupList.size()))
    return;
  const TWizardColorFlags f = flags();
  for (TWizardColorFixture &r : FWCFixtureGroupList[static_cast<size_t>(d)])
    r.FadeInOutColorIndex(from, to, false, false, step, in, out, f);
}

void TWizardParameterColor::doTableGrid(int32_t row, int32_t nextRow, int32_t step, int32_t in, int32_t out,
                                        int32_t fixCount) {
  const int32_t cols = FRowColByteMap.ColCount();
  if (cols < 1)
    return;
  // Groups per column, rounded up so that one pass over the columns covers all groups: 10 groups
  // on 4 columns give 3, filling the columns with 3, 3, 3 and 1. Without dividing, the columns
  // repeat, so group 4 takes column 0 again.
  const int32_t per = FTableGridDivideFixtures ? (fixCount + cols - 1) / cols : 1;
  int32_t col = 0, inColumn = 0;
  for (int32_t d = 0; d < fixCount; ++d) {
    doFadeInOutColorIndex(FRowColByteMap.GetData(col, row), FRowColByteMap.GetData(col, nextRow), step, in, out, d);
    if (++inColumn >= per) {
      inColumn = 0;
      if (++col >= cols)
        col = 0;
    }
  }
}

// Moves a train of colours along the groups, one group per step. CurrentArrayIndex is the place of
// its head and may lie past the last group while the tail is still leaving. For each group the
// current colour and the one of the step before are worked out, and the fade runs between them.
void TWizardParameterColor::runningColor(bool withBackColor, int32_t fixCount, int32_t tempSpeed) {
  const int32_t n = static_cast<int32_t>(FWizardColorList.size());
  if (n == 0)
    return;
  if (withBackColor && n == 1) {
    for (int32_t d = 0; d < fixCount; ++d)
      doFade(0, 0, 0, 0, d, true);
    return;
  }
  if (StepClock(CountCicle, tempSpeed, false)) {
    // Set on a step and not on every cycle, so the first position after a reset is held without a
    // fade, and a change of the fade setting waits for the next step.
    ExecutingFadeIn = FDoFadeIn;
    ++CurrentArrayIndex;
  }
  // The run: the train of colours enters at group 0 and leaves past the last group.
  const int32_t positions = fixCount + n - 1;
  if (CurrentArrayIndex >= positions || CurrentArrayIndex < 0)
    CurrentArrayIndex = 0;
  // With a background the train is colours 1..n-1 on colour 0; without, colours 0..n-1 on black.
  const int32_t first = withBackColor ? 1 : 0;
  const int32_t background = withBackColor ? 0 : -1;
  const int32_t trainLength = n - first;
  const int32_t total = FDoFadeTimeIn != 0 ? FDoFadeTimeIn : tempSpeed;
  for (int32_t d = 0; d < fixCount; ++d) {
    int32_t c = background;
    // Finds which colour of the train stands on group d. With 3 colours, no background and the
    // head at 2, group 2 has colour 0, group 1 colour 1 and group 0 colour 2.
    for (int32_t j = 0; j < trainLength; ++j)
      if (d == CurrentArrayIndex - j) {
        c = j + first;
        break;
      }
    // Reversing changes just where a colour is sent; the train itself is computed the same way in
    // both directions.
    const int32_t target = FReverse ? fixCount - 1 - d : d;
    if (!ExecutingFadeIn) {
      doFade(c, c, 0, 0, target, true);
      continue;
    }
    // The colour this group had one step earlier. -2 marks "not found yet", because -1 already
    // means black.
    int32_t p = -2;
    // The run has just wrapped round, so the search below, which looks one place behind the head,
    // cannot find what the last group showed.
    if (CurrentArrayIndex == 0 && d == fixCount - 1) {
      p = n - 1;
    } else {
      for (int32_t j = 0; j < n; ++j)
        if (d == CurrentArrayIndex - j - 1) {
          p = j + first;
          break;
        }
      // For the group the head has just reached, this gives what was there before: colour 0 under
      // a train starting at colour 1, or -1, black, under one starting at colour 0.
      if (p == -2)
        p = withBackColor ? std::max(c - 1, 0) : c - 1;
    }
    // With a background the search reaches one place beyond the tail and finds n there. Example: 3
    // colours, head at 3, group 0 gives j = 2 and p = 3, which turns into background colour 0.
    if (p > n - 1)
      p = background;
    doFade(p, c, CountCicle, total, target, true);
  }
}

// Lets the groups stand at different points of one long fade through the list and moves them all
// along it. A fade between two colours is about 200 units long and is cut into N parts;
// neighbouring groups are one part apart. With an alternation of 1 and speed 9, N is 2, a part is
// 100 units, and each cycle adds 10.
void TWizardParameterColor::colorFade(int32_t fixCount, int32_t tempSpeed) {
  const int32_t n = static_cast<int32_t>(FWizardColorList.size());
  if (n == 0)
    return;
  if (n == 1) {
    for (int32_t d = 0; d < fixCount; ++d)
      doFade(0, 0, 0, 0, d, true);
    return;
  }
  // A negative alternation or speed from a hand-edited text would divide by zero.
  const int32_t N = std::max(FAlternate, 0) + 1;
  const int32_t speed = std::max(tempSpeed, 0);
  const bool stepped = StepClock(CountCicle, tempSpeed, false);
  const int32_t multStep = 200 / N;
  double fadeStep = (200.0 / N) / (speed + 1);
  if (fadeStep == 0)
    fadeStep = 1.0;
  // First cycle after a reset. Reversed, the fade starts at the last colour with a full part,
  // because the sub-step then counts down.
  if (RunCount == 0) {
    RunCount = 1;
    CurrentArrayIndex = FReverse ? n - 1 : 0;
    if (FReverse)
      ColorFadeSubStep = multStep;
  }
  if (CurrentArrayIndex < 0 || CurrentArrayIndex > n - 1)
    CurrentArrayIndex = 0;
  // A step hands the distance covered to ColorFadeStep and restarts the sub-step, so the position
  // hardly jumps: with parts of 100, step 0 plus 100 equals step 1 plus 0. Reversed, step 1 plus 0
  // becomes step 0 plus 100.
  if (stepped) {
    if (!FReverse) {
      if (++ColorFadeStep > N) {
        ColorFadeStep = 0;
        if (++CurrentArrayIndex > n - 1)
          CurrentArrayIndex = 0;
      }
      ColorFadeSubStep = 0;
    } else {
      if (--ColorFadeStep < 0) {
        ColorFadeStep = N;
        if (--CurrentArrayIndex < 0)
          CurrentArrayIndex = n - 1;
      }
      ColorFadeSubStep = multStep;
    }
  }
  // Local copies, since the shared position belongs to group 0 and later groups count on from it.
  // The steps run from 0 to N inclusive, so N + 1 groups share one pair of colours: with N = 2
  // they start at 0, 100 and 200 before the next colour begins.
  int32_t k = CurrentArrayIndex;
  int32_t s = ColorFadeStep;
  for (int32_t d = 0; d < fixCount; ++d) {
    if (k > n - 1)
      k = 0;
    const int32_t next = k + 1 > n - 1 ? 0 : k + 1;
    // A late beat in reversed tempo mode takes the sub-step below 0: the fade holds at its start.
    const int32_t position = std::max<int32_t>(static_cast<int32_t>(s * multStep + ColorFadeSubStep), 0);
    doFade(k, next, position, 199, d, true);
    if (++s > N) {
      s = 0;
      ++k;
    }
  }
  // Advanced after drawing, so the first cycle shows the starting position itself.
  ColorFadeSubStep += FReverse ? -fadeStep : fadeStep;
}

// Dereferences FProcessOutput, so it may be called only after Execute has checked it. Without an
// LED engine the call does nothing.
void TWizardParameterColor::handToLedFrames(const QImage &image, bool ledFrameBlackout) {
  if (FLedFrames)
    FLedFrames->ProcessForWizard(FPOExt, FPOColors, *FProcessOutput, image, MatrixList, FUseRGB, FUseWhite, FUseAmbar,
                                 ledFrameBlackout);
}

void TWizardParameterColor::Execute(bool forPlayback, int32_t playbackLevel, bool audioOn, bool ledFrameBlackout) {
  TWizardParameter::Execute(forPlayback, playbackLevel, audioOn, ledFrameBlackout);
  if (!FProcessOutput || FOff)
    return;
  // A changed live selection can rebuild the groups, so the group count is taken after this call,
  // not before.
  CheckLiveSelection();
  const int32_t tempSpeed = FSpeed;
  ForceStepOnAudio(CountCicle, tempSpeed, FMaxSpeedOnAudio, audioOn);
  // A wizard that is neither solo nor master sends nothing from here.
  if (!FSolo && !FIsMaster)
    return;
  const int32_t groups = static_cast<int32_t>(FWCFixtureGroupList.size());
  // Mirrored, the effects walk the first half and doFade or doFadeInOut fills in the other.
  // Rounding up includes the middle group: 7 groups give 4.
  const int32_t fixCount = FMirror ? (groups + 1) / 2 : groups;
  const int32_t n = static_cast<int32_t>(FWizardColorList.size());

  switch (FEffectId) {
  case 0: {  // "Default": all groups, or blocks of groups, step through the list together
    if (n == 0)
      break;
    if (n == 1) {
      for (int32_t d = 0; d < fixCount; ++d)
        doFadeInOut(0, 0, 0, 0, 0, d, true);
      break;
    }
    ExecutingFadeIn = FDoFadeIn;
    ExecutingFadeOut = FDoFadeOut;
    StepListIndex(CurrentArrayIndex, n, CountCicle, tempSpeed, FReverse, FStopOnListEnd);
    const int32_t in = fadeLength(FDoFadeIn, FDoFadeTimeIn, tempSpeed);
    const int32_t out = fadeLength(FDoFadeOut, FDoFadeTimeOut, tempSpeed);
    CountAlternate = 0;
    CurrentArrayIndexAlternate = CurrentArrayIndex;
    CurrentArrayIndexAlternateNext = CurrentArrayIndexAlternate + 1 >= n ? 0 : CurrentArrayIndexAlternate + 1;
    for (int32_t d = 0; d < fixCount; ++d) {
      // The index moves down in reverse, so the colour being left is the next one in the list. At
      // index 1 of 3 the fade goes from 1 to 2 forwards and from 2 to 1 in reverse.
      if (!ExecutingFadeIn && !ExecutingFadeOut)
        doFadeInOut(CurrentArrayIndexAlternate, CurrentArrayIndexAlternate, 0, 0, 0, d, true);
      else if (FReverse)
        doFadeInOut(CurrentArrayIndexAlternateNext, CurrentArrayIndexAlternate, CountCicle, in, out, d, true);
      else
        doFadeInOut(CurrentArrayIndexAlternate, CurrentArrayIndexAlternateNext, CountCicle, in, out, d, true);
      // Moves on to the next colour after each block of FAlternate groups. With 2, three colours
      // and index 0, groups 0 and 1 get colour 0, groups 2 and 3 colour 1, groups 4 and 5 colour
      // 2, then colour 0 again. An alternation of 0 leaves all groups on the same colour.
      if (FAlternate > 0 && ++CountAlternate >= FAlternate) {
        CountAlternate = 0;
        ++CurrentArrayIndexAlternate;
        CurrentArrayIndexAlternateNext = CurrentArrayIndexAlternate + 1;
        while (CurrentArrayIndexAlternate >= n)
          CurrentArrayIndexAlternate -= n;
        while (CurrentArrayIndexAlternateNext >= n)
          CurrentArrayIndexAlternateNext -= n;
      }
    }
    break;
  }
  case 1:  // "Running color with backcolor"
    runningColor(true, fixCount, tempSpeed);
    break;
  case 2:  // "Running color"
    runningColor(false, fixCount, tempSpeed);
    break;
  case 3:  // "Color fade"
    colorFade(fixCount, tempSpeed);
    break;
  case 4:  // "Matrix": the LED engine lays an effect image over the colour channels
    // The global image is handed over as it is; the wizard's own matrix has to be rendered for
    // this cycle before its image is passed on.
    if (FUseMatrixGlobal) {
      if (FSuperFastEffect)
        handToLedFrames(*FSuperFastEffect, ledFrameBlackout);
    } else if (FMatrix && FMatrix->HasEffect()) {
      RenderMatrixCycle(*FMatrix, FSpeedMatrixCount, FSpeedMatrixFactor, FMaxSpeedOnAudio, audioOn);
      handToLedFrames(FMatrix->Image(), ledFrameBlackout);
    }
    break;
  case 5: {  // "Gradient": the list spread over the groups
    if (n == 0)
      break;
    if (n == 1) {
      for (int32_t d = 0; d < fixCount; ++d)
        doFade(0, 0, 0, 0, d, true);
      break;
    }
    // Groups per pair of neighbouring colours. 9 groups and 3 colours give 4: groups 0 to 3 go
    // from colour 0 to 1 at steps 0 to 3 of 3, groups 4 to 7 from 1 to 2, and group 8 starts on
    // colour 2. The minimum of 1 matters with few groups: at 0, s would never match and k would
    // stay on the first colour.
    const int32_t per = std::max(fixCount / (n - 1), 1);
    int32_t k = 0, s = 0;
    for (int32_t d = 0; d < fixCount; ++d) {
      doFade(k, k + 1, s, per - 1, d, false);
      if (++s == per) {
        s = 0;
        if (k < n - 1)
          ++k;
      }
    }
    break;
  }
  case 6: {  // "Table": each row one step, each column a group or block of groups
    const int32_t rows = FRowColByteMap.RowCount();
    if (rows < 1 || FRowColByteMap.ColCount() < 1)
      break;
    // A single row has nothing to step or fade to and is simply held.
    if (rows == 1) {
      doTableGrid(0, 0, 0, 0, 0, fixCount);
      break;
    }
    ExecutingFadeIn = FDoFadeIn;
    ExecutingFadeOut = FDoFadeOut;
    // The table can be changed through RowColByteMap() while the index is kept, so an index past
    // the last row goes back to 0 before it is used.
    if (CurrentArrayIndex < 0 || CurrentArrayIndex >= rows)
      CurrentArrayIndex = 0;
    // On the last row with stop-at-end the clock is not even asked, because the test below ends at
    // held, so the row stays.
    const bool held = FStopOnListEnd && CurrentArrayIndex == rows - 1;
    if (!held && StepClock(CountCicle, tempSpeed, false) && ++CurrentArrayIndex >= rows)
      CurrentArrayIndex = 0;
    if (!ExecutingFadeIn && !ExecutingFadeOut) {
      doTableGrid(CurrentArrayIndex, 0, 0, 0, 0, fixCount);
    } else {
      CurrentArrayIndexNext = CurrentArrayIndex + 1 >= rows ? 0 : CurrentArrayIndex + 1;
      doTableGrid(CurrentArrayIndex, CurrentArrayIndexNext, CountCicle,
                  fadeLength(FDoFadeIn, FDoFadeTimeIn, tempSpeed), fadeLength(FDoFadeOut, FDoFadeTimeOut, tempSpeed),
                  fixCount);
    }
    break;
  }
  default:
    break;
  }
}

// ---------------------------------------------------------------------------------------------
// Preset swatches

void TWizardParameterColor::DrawWizardMultiColorItem(QPainter &canvas, int32_t index, const QRect &rect,
                                                     const TWizardParameterList &presetList) {
  canvas.save();
  // Fallback colour: without a preset or without entries, both halves are filled with the
  // painter's current brush.
  const QColor brush = canvas.brush().color();
  const TWizardParameterItem *preset =
      index >= 0 && index < presetList.Count() ? presetList.Get(index) : nullptr;
  const int w = rect.width() / 2;
  const int h = rect.height();
  auto fill = [&](const QRect &r, TColor c) { canvas.fillRect(r, ColorToQColor(c)); };
  if (preset && preset->GetValueAsInteger(QStringLiteral("EffectId")) == 4) {
    // Each smaller rectangle moves just its left and top edge by 2 pixels, so red and lime remain
    // visible as strips along the left and top.
    fill(rect, clRed);
    fill(rect.adjusted(2, 2, 0, 0), clLime);
    fill(rect.adjusted(4, 4, 0, 0), clBlue);
  } else {
    QStringList entries;
    if (preset)
      preset->GetValueAsList(QStringLiteral("List"), entries);
    // A swatch beyond the entries keeps the colour of the one before it.
    QColor color = brush;
    // The colour carries over from one call to the next, so the swatches have to be drawn in list
    // order. With three entries the fourth field repeats the third; with one entry both halves
    // look alike.
    auto swatch = [&](int i, const QRect &r) {
      if (i < entries.size()) {
        TColor c = NameToColor(entries[i]);
        if (c == 0xFF00FF)
          c = 0xFF00FE;  // the list's transparent colour would not show
        color = ColorToQColor(c);
      }
      canvas.fillRect(r, color);
    };
    const int left = rect.left(), top = rect.top();
    if (entries.size() > 2) {
      const int half = h / 2;
      swatch(0, QRect(left, top, w, half));
      swatch(1, QRect(left + w, top, w, half));
      swatch(2, QRect(left, top + half, w, half));
      swatch(3, QRect(left + w, top + half, w, half));
    } else {
      swatch(0, QRect(left, top, w, h));
      swatch(1, QRect(left + w, top, w, h));
    }
  }
  canvas.restore();
}
