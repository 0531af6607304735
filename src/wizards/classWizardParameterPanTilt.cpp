/*
 * Moves heads by writing pan and tilt values into the output buffer, one effect at a time:
 * pattern, position list, spin, random or matrix. ReloadParameters builds the entries, pairs and
 * matrix fixtures, then MountPositionArray turns named positions into areas and position layers.
 * Pattern, spin and random steps produce points in units of 10000, which DoMovement interpolates
 * and SetPropPanTilt maps onto each fixture's area; list and matrix steps write stored positions
 * directly. CountCicle is both the step timer and the interpolation position. The per-entry arrays
 * are sized in a reload, so a change of the groups needs one before Execute runs.
 */
#include "wizards/classWizardParameterPanTilt.h"

#include <QColor>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "model/ChannelProcessing.h"
#include "model/classProcessOutput.h"
#include "ledfx/engine/classLedFrame.h"
#include "model/DMXPublic.h"
#include "platform/CommaText.h"
#include "platform/Random.h"
#include "platform/Rtl.h"
#include "wizards/WizardColorFixture.h"
#include "engine/classLiveColors.h"
#include "wizards/classWizardParameterItem.h"
#include "wizards/classWizardParameterPanTiltPatternPresets.h"
#include "wizards/classWizardParameterPanTiltStepTable.h"

// Zero means no override, here and for the zoom; Execute then works with the parameter's own
// value. The speed is stored as fader position plus one, so that position 0 can be told from
// "none".
std::atomic<int32_t> WizardMasterSpeedOverride{0};
std::atomic<int32_t> WizardMasterZoomOverride{0};
TWizardBasePositionOverride WizardBasePositionOverride;

// An empty name removes the override, and an unchanged name keeps the stored object. A new name is
// published as a new string object, so whoever still holds the previous pointer can go on reading
// its text.
void TWizardBasePositionOverride::Set(const QString &name) {
  if (name.isEmpty()) {
    Clear();
    return;
  }
  const std::shared_ptr<const QString> current = FName.load();
  if (current && *current == name)
    return;
  FName.store(std::make_shared<const QString>(name));
}

namespace {
constexpr int32_t SPEED_FADER_MAX = 246;
constexpr int32_t ZOOM_FADER_MAX = 350;
}  // namespace

bool WizardMasterFaderCommand(QStringView code, int32_t value) {
  // Out-of-range values are pulled to 0..255, and the 64-bit type carries through the products
  // below.
  const int64_t v = std::clamp(value, 0, 255);
  if (code == u"WF01") {
    // The speed fader runs backwards: value 0 gives position 246 and so no override, 128 gives
    // position 123 and override 124, and 255 gives position 0 and override 1. A smaller override
    // means fewer cycles per step, hence faster movement.
    const int32_t position = static_cast<int32_t>(SPEED_FADER_MAX - SPEED_FADER_MAX * v / 255);
    WizardMasterSpeedOverride = position == SPEED_FADER_MAX ? 0 : position + 1;
    return true;
  }
  if (code == u"WF02") {
    const int32_t position = static_cast<int32_t>(ZOOM_FADER_MAX - ZOOM_FADER_MAX * v / 255);
    // The zoom override grows with the value: 0 gives 0, which is no override, 128 gives 175 and
    // 255 gives 350.
    WizardMasterZoomOverride = ZOOM_FADER_MAX - position;
    return true;
  }
  return false;
}

// Undoes the plus one of the fader command: override 124 reads as position 123, and no override
// reads as the top position 246.
int32_t MasterGetWizardPTSpeed() {
  const int32_t o = WizardMasterSpeedOverride.load(std::memory_order_relaxed);
  return o == 0 ? SPEED_FADER_MAX : std::clamp(o - 1, 0, SPEED_FADER_MAX - 1);
}

int32_t MasterGetWizardPTZoom() { return std::clamp(WizardMasterZoomOverride.load(std::memory_order_relaxed), 0, ZOOM_FADER_MAX); }

void ResetMasterPanTiltSpeedZoom() {
  WizardMasterSpeedOverride = 0;
  WizardMasterZoomOverride = 0;
}

namespace {

int32_t clamp16(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, 65535)); }

// Absolute positions (lists, matrix): inside 257..65535 and never a zero fine byte, as the
// position editor stores them.
int32_t absolutePosition(int64_t v) {
  int32_t r = static_cast<int32_t>(std::clamp<int64_t>(v, 257, 65535));
  // A value of 512 has a zero low byte and becomes 513. The increment cannot pass 65535, whose low
  // byte is 255.
  if ((r & 0xFF) == 0)
    ++r;
  return r;
}

// Splits 16-bit values into coarse and fine bytes: 33023 becomes 128 and 255. The device calls
// take both coarse bytes first, then both fine bytes.
void writePanTilt(const TDevice &d, TProcessOutput &po, int32_t pan, int32_t tilt, bool second) {
  const auto hi = [](int32_t v) { return static_cast<uint8_t>(v >> 8); };
  const auto lo = [](int32_t v) { return static_cast<uint8_t>(v & 0xFF); };
  if (second)
    d.SetPanTilt2(po, hi(pan), hi(tilt), lo(pan), lo(tilt));
  else
    d.SetPanTilt(po, hi(pan), hi(tilt), lo(pan), lo(tilt));
}

// A missing position set, or one that does not know the fixture's name, yields the centre, so
// callers get a usable point for each fixture and their arrays keep one slot per fixture.
TXYPos positionOf(const TWizardFixturePositions *positions, const TDevice &d) {
  uint16_t x = POSITION_CENTER, y = POSITION_CENTER;
  if (!positions || !positions->GetPosition(d.DeviceName, x, y))
    return {POSITION_CENTER, POSITION_CENTER};
  return {x, y};
}

// The dimmer and colour effects tied to the direction of the spin: 1 tilt increases, 2 tilt
// decreases, 3 pan increases, 4 pan decreases.
bool directionMatches(int32_t effect, int32_t dx, int32_t dy) {
  // Effect 0 and numbers above 4 match nothing, and neither does a fixture that stands still,
  // since the comparisons exclude zero.
  return (effect == 1 && dy > 0) || (effect == 2 && dy < 0) || (effect == 3 && dx > 0) || (effect == 4 && dx < 0);
}

// The second modulo brings negative indexes back into range: -1 becomes the last slot of the
// buffer.
int32_t ring(int32_t i) { return ((i % WIZ_PT_BUFFER) + WIZ_PT_BUFFER) % WIZ_PT_BUFFER; }

// A table value in pattern units, truncated.
int32_t tableUnits(double v) { return static_cast<int32_t>(std::trunc(v * 10000.0)); }
}  // namespace

// The matrix is made before the reload. FEffectidLast starts at -1, so an effect id from 0 upwards
// differs from it and makes the first Execute reset the effect state. The speed is a whole-number
// division: a CLOCK_TIME of 25 gives 4.
TWizardParameterPanTilt::TWizardParameterPanTilt(const TWizardParameterPanTiltOptions &o)
    : TWizardParameter(o.Context), WizardFixturePositionsList(o.WizardFixturePositionsList) {
  if (o.MatrixFactory)
    FMatrix = o.MatrixFactory(o.MatrixWidth, o.MatrixHeight);
  FZoom = 100;
  FSpinPoints = 15;
  if (FDevices)
    ReloadParameters();
  FStopLastPos = false;
  FSpeed = 120 / std::max<int32_t>(CLOCK_TIME.load(std::memory_order_relaxed), 1);
  FUsingSystemBasePosition = false;
  FUsingNoPosition = false;
  FEffectidLast = -1;
  FResetNextPosition = true;
}

TWizardParameterPanTilt::~TWizardParameterPanTilt() = default;

void TWizardParameterPanTilt::ClearParams() {
  TWizardParameter::ClearParams();
  clearMatrixList();
}

// The restart itself happens in Execute, which compares the id with FEffectidLast and then asks
// for a reset. Setting the id already in use changes the counter but causes no reset.
void TWizardParameterPanTilt::SetEffectId(int32_t id) {
  FEffectId = id;
  CountCicle = PANTILT_STEP_NOW;
}

void TWizardParameterPanTilt::SetMatrixSpeed(int32_t v) {
  FMatrixSpeed = v;
  // Exponential scale, so equal changes of v multiply the factor equally: 0 gives 1.0, 200 gives
  // about 0.5 and 400 about 0.25.
  FSpeedMatrixFactor = std::exp(v / 10.0 * -0.0347);
}

void TWizardParameterPanTilt::SetPositionMatrix1(const QString &name) {
  if (name == FPositionMatrix1)
    return;
  // Stored before the rebuild, because MountPositionArray looks the name up again.
  FPositionMatrix1 = name;
  MountPositionArray();
}

void TWizardParameterPanTilt::SetPositionMatrix2(const QString &name) {
  if (name == FPositionMatrix2)
    return;
  FPositionMatrix2 = name;
  MountPositionArray();
}

void TWizardParameterPanTilt::MatrixResize(int32_t width, int32_t height) {
  if (FMatrix)
    FMatrix->Resize(width, height);
}

// ---------------------------------------------------------------------------------------------
// Entries, pairs and areas

void TWizardParameterPanTilt::ReloadParameters() {
  // The matrix list is appended to further down, so without this a second reload would hold its
  // fixtures twice. Both lists are also emptied when there are no devices, which leaves nothing
  // for Execute to move.
  clearMatrixList();
  ClearFixtureGroupList();
  if (!FDevices)
    return;
  FillFixtureGroups(frfPanTilt, FGroupAsFixture);
  // Valid only after the groups are filled; the pair search and the per-entry arrays below depend
  // on it.
  const int32_t n = entryCount();

  FPairIdsList1.clear();
  FPairIdsList2.clear();
  FBuffer.assign(static_cast<size_t>(n), TXYBuffer{});
  FCurrentBufferPosition.assign(static_cast<size_t>(n), 0);
  for (int32_t i = 0; i < n; ++i) {
    // An entry already taken as a partner does not open a pair of its own. If the fixture of entry
    // 3 names the one of entry 0, the pairs are 0 with 3, then 1 and 2 alone, and 3 is skipped
    // here.
    if (i != 0 && std::find(FPairIdsList2.begin(), FPairIdsList2.end(), i) != FPairIdsList2.end())
      continue;
    const TDeviceRefList &entry = *FixtureGroupList[static_cast<size_t>(i)];
    int32_t partner = -1;
    if (!entry.empty()) {
      // The first fixture stands for the whole entry, but a partner is found through any fixture
      // whose PairName is that name.
      const QString &name = entry.front()->DeviceName;
      // An entry is never its own partner (a fixture that names itself is in no pair).
      for (int32_t k = 0; k < n && partner < 0; ++k) {
        if (k == i)
          continue;
        for (const TDevice *d : *FixtureGroupList[static_cast<size_t>(k)])
          if (d->PairName == name) {
            partner = k;
            break;
          }
      }
    }
    FPairIdsList1.push_back(i);
    // Kept in step with FPairIdsList1, index by index; -1 marks an entry without a partner, and
    // users of the list test for it.
    FPairIdsList2.push_back(partner);
  }

  // The running index is the slot of the fixture in aMatrixPositions, which MountPositionArray
  // fills in the same order.
  int32_t index = 0;
  for (const auto &entry : FixtureGroupList)
    for (TDevice *d : *entry)
      if (d->LedFrame)
        FMatrixList.push_back({d, d->LedFrame->PosX, d->LedFrame->PosY, index++});

  // Needs the groups and the matrix list complete, as it creates positions for both.
  MountPositionArray();
  GotoListCurrentPos.assign(static_cast<size_t>(n), 0);
  GotoListNextPos.assign(static_cast<size_t>(n), 0);
  FSpeedMatrixCount = 1.0;
}

void TWizardParameterPanTilt::buildArea(std::vector<std::vector<TMArea>> &result,
                                        const TWizardFixturePositions *center) const {
  result.assign(FixtureGroupList.size(), {});
  for (size_t e = 0; e < FixtureGroupList.size(); ++e) {
    const TDeviceRefList &entry = *FixtureGroupList[e];
    std::vector<TMArea> &areas = result[e];
    areas.resize(entry.size());
    for (size_t f = 0; f < entry.size(); ++f) {
      const TDevice &d = *entry[f];
      // The wizard zoom is a percentage of the automatic range: 50 halves the reach of the fixture
      // to either side of its centre.
      const int32_t ap = static_cast<int32_t>(std::trunc(d.GetWizardZoomX() / 100.0 * AUTO_POS_X));
      const int32_t at = static_cast<int32_t>(std::trunc(d.GetWizardZoomY() / 100.0 * AUTO_POS_Y));
      TMArea &a = areas[f];
      a.Center = positionOf(center, d);
      // Each side is clipped on its own, so the reach can be uneven. With centre 60000 and ap
      // 10000 the right edge is 65535 and DeltaXRight 5535, while DeltaXLeft stays 10000.
      a.BottomRight = {std::min(a.Center.x + ap, 65535), std::min(a.Center.y + at, 65535)};
      a.TopLeft = {std::max(a.Center.x - ap, 257), std::max(a.Center.y - at, 257)};
      a.DeltaYUp = a.Center.y - a.TopLeft.y;
      a.DeltaYDown = a.BottomRight.y - a.Center.y;
      a.DeltaXLeft = a.Center.x - a.TopLeft.x;
      a.DeltaXRight = a.BottomRight.x - a.Center.x;
    }
  }
}

void TWizardParameterPanTilt::MountPositionArray() {
  if (!WizardFixturePositionsList)
    return;
  const size_t n = FixtureGroupList.size();
  // Both ends of the interpolation return to the centre point, and their size follows the number
  // of entries.
  CurrentPoint.assign(n, {});
  NextPoint.assign(n, {});
  buildArea(aMArea, WizardFixturePositionsList->GetPositions(ALL_CENTER_POSITION_NAME));
  aBasePosArea.clear();

  aCurrentPositions.clear();
  for (const QString &name : PositionList) {
    const TWizardFixturePositions *positions = WizardFixturePositionsList->GetPositions(name);
    // Unknown names are left out, so a layer number is not always the index in PositionList: three
    // names with the second unknown give layers 0 and 1.
    if (!positions)
      continue;
    std::vector<std::vector<TXYPos>> layer(n);
    for (size_t e = 0; e < n; ++e)
      for (const TDevice *d : *FixtureGroupList[e])
        layer[e].push_back(positionOf(positions, *d));
    aCurrentPositions.push_back(std::move(layer));
  }

  const TWizardFixturePositions *m1 = WizardFixturePositionsList->GetPositions(FPositionMatrix1);
  const TWizardFixturePositions *m2 = WizardFixturePositionsList->GetPositions(FPositionMatrix2);
  aMatrixPositions[0].clear();
  aMatrixPositions[1].clear();
  // One slot per matrix fixture, even if a position name is unknown; positionOf then supplies the
  // centre. This keeps the fixture's Index valid for both arrays.
  for (const TPanTiltLedFrameXY &m : FMatrixList) {
    aMatrixPositions[0].push_back(positionOf(m1, *m.Device));
    aMatrixPositions[1].push_back(positionOf(m2, *m.Device));
  }
  // Built here on the user-interface thread, so that the next tick finds the base area ready.
  const std::shared_ptr<const QString> override = WizardBasePositionOverride.Get();
  LoadBasePosition(override ? *override : FBasePositionName);
}

void TWizardParameterPanTilt::LoadBasePosition(const QString &requested) {
  // Records the requested name rather than the fallback chosen below. Execute compares against it,
  // so an unknown name is looked up once and not again on each cycle.
  FLastLoadedBasePosition = requested;
  FUsingNoPosition = requested == NO_POSITION_NAME;
  if (!WizardFixturePositionsList)
    return;
  const TWizardFixturePositions *positions = WizardFixturePositionsList->GetPositions(requested);
  QString name = requested;
  // An unknown name falls back to the general centre position, and the name is changed as well so
  // that the flag below is set for the fallback too.
  if (!positions) {
    name = ALL_CENTER_POSITION_NAME;
    positions = WizardFixturePositionsList->GetPositions(name);
  }
  FUsingSystemBasePosition = name == ALL_CENTER_POSITION_NAME;
  buildArea(aBasePosArea, positions);
  // The movement keeps the size it has around "* All center".
  for (size_t e = 0; e < aBasePosArea.size() && e < aMArea.size(); ++e)
    for (size_t f = 0; f < aBasePosArea[e].size() && f < aMArea[e].size(); ++f) {
      // Only the centre differs from the general area. A base centre at 60000 clipped to a reach
      // of 5535 gets back the reach of, say, 10000; the full point then maps to 70000, which
      // clamp16 cuts to 65535.
      TMArea &a = aBasePosArea[e][f];
      const TMArea &m = aMArea[e][f];
      a.DeltaYUp = m.DeltaYUp;
      a.DeltaYDown = m.DeltaYDown;
      a.DeltaXLeft = m.DeltaXLeft;
      a.DeltaXRight = m.DeltaXRight;
    }
}

// Loads the name even while an override is active. The next Execute then finds that the last
// loaded name differs from the override and loads the override again.
void TWizardParameterPanTilt::SetBasePositionName(const QString &name) {
  FBasePositionName = name;
  LoadBasePosition(name);
}

void TWizardParameterPanTilt::PositionsChanged() {
  // The arrays Execute reads are emptied and refilled, so the pause spans the whole rebuild.
  TPause pause;
  MountPositionArray();
}

// ---------------------------------------------------------------------------------------------
// Mapping points to DMX

int32_t TWizardParameterPanTilt::scale(int32_t v, int32_t tempZoom) const {
  // Computed in 64 bits and clamped on return, because pattern numbers may use the full 32-bit
  // range. While patterns are edited their own zoom applies: 8000 at 50 percent gives 4000.
  int64_t r = v;
  if (FEditingPatterns)
    r = r * FEditingPatternsZoom / 100;
  else if (FZoom != 100)
    r = r * tempZoom / 100;
  return static_cast<int32_t>(std::clamp<int64_t>(r, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

const TMArea *TWizardParameterPanTilt::area(int32_t entry, size_t fixture, bool useSystemPos) {
  // Builds the base areas on first use if they are still empty. The range check that follows
  // covers the case where nothing could be built, and the caller receives null.
  if (!useSystemPos && aBasePosArea.empty() && WizardFixturePositionsList)
    SetBasePositionName(FBasePositionName);
  const auto &areas = useSystemPos ? aMArea : aBasePosArea;
  if (static_cast<size_t>(entry) >= areas.size() || fixture >= areas[static_cast<size_t>(entry)].size())
    return nullptr;
  return &areas[static_cast<size_t>(entry)][fixture];
}

// Maps a point onto each fixture of the entry, where 10000 units reach the edge of the area. With
// centre 32000, DeltaXRight 8000 and DeltaXLeft 6000, x 5000 gives pan 36000 and x -5000 gives
// 29000. The sign chooses the side, so uneven areas are still used in full.
void TWizardParameterPanTilt::SetPropPanTilt(int32_t x, int32_t y, int32_t entry, bool useSystemPos,
                                             bool useNoPosition, int32_t tempZoom) {
  if (entry < 0 || entry >= entryCount() || !FProcessOutput)
    return;
  // Products in 64 bits: a hand-edited pattern may hold any 32-bit number.
  const auto map = [](const TMArea &a, int64_t px, int64_t py, int32_t &pan, int32_t &tilt) {
    pan = clamp16(a.Center.x + px * (px < 0 ? a.DeltaXLeft : a.DeltaXRight) / 10000);
    tilt = clamp16(a.Center.y + py * (py < 0 ? a.DeltaYUp : a.DeltaYDown) / 10000);
  };
  const TDeviceRefList &fixtures = *FixtureGroupList[static_cast<size_t>(entry)];
  for (size_t f = 0; f < fixtures.size(); ++f) {
    const TDevice &d = *fixtures[f];
    int32_t pan = 0, tilt = 0;
    if (d.HasPanTilt2()) {
      // The second pan and tilt can run against the first. The sign is turned before the mapping,
      // so a reversed axis also uses the reach of the opposite side.
      const int32_t px = scale(d.GetPan2Wizard() ? -x : x, tempZoom);
      const int32_t py = scale(d.GetTilt2Wizard() ? -y : y, tempZoom);
      if (const TMArea *a = area(entry, f, useSystemPos)) {
        map(*a, px, py, pan, tilt);
        writePanTilt(d, *FProcessOutput, pan, tilt, true);
      }
    }
    const int32_t sx = scale(x, tempZoom), sy = scale(y, tempZoom);
    // Without a base position the movement is added to the pan and tilt values the device reports.
    // At wizard zoom 100, a scaled x of 10000 adds exactly AUTO_POS_X.
    if (useNoPosition) {
      uint16_t currentPan = 0, currentTilt = 0;
      d.GetPanTiltChannelOutValues(POPanTilt, currentPan, currentTilt);
      pan = clamp16(currentPan + static_cast<int64_t>(std::trunc(sx * (d.GetWizardZoomX() / 100.0) * AUTO_POS_X / 10000.0)));
      tilt = clamp16(currentTilt + static_cast<int64_t>(std::trunc(sy * (d.GetWizardZoomY() / 100.0) * AUTO_POS_Y / 10000.0)));
    } else if (const TMArea *a = area(entry, f, useSystemPos)) {
      map(*a, sx, sy, pan, tilt);
    } else {
      // No area is known, so the first pan and tilt of this fixture keep what the buffer holds.
      continue;
    }
    writePanTilt(d, *FProcessOutput, pan, tilt, false);
  }
}

// Interpolates in a straight line from one point to the other: from 0 to 10000, step 3 of 12 gives
// 2500. A totStep of 0 goes straight to the target, which effectPattern uses for its jump.
void TWizardParameterPanTilt::DoMovement(TXYPos from, TXYPos to, int32_t currentStep, int32_t totStep, int32_t entry,
                                         bool useSystemPos, bool useNoPosition, int32_t tempZoom) {
  TXYPos p = to;
  if (totStep > 0) {
    p.x = static_cast<int32_t>(from.x + int64_t(currentStep) * (int64_t(to.x) - from.x) / totStep);
    p.y = static_cast<int32_t>(from.y + int64_t(currentStep) * (int64_t(to.y) - from.y) / totStep);
  }
  SetPropPanTilt(p.x, p.y, entry, useSystemPos, useNoPosition, tempZoom);
  // Called after the position is written; it may then overwrite the dimmer or colour of the same
  // fixtures for this cycle.
  if (FEffectId == PANTILT_EFFECT_SPIN)
    directionCheck(p, entry);
}

// Keeps a ring of recent points per entry and derives the direction of travel from it, delayed by
// FStayStartPostion entries. The delay lets the dimmer or colour effect follow the heads, which
// lag behind the values sent.
void TWizardParameterPanTilt::directionCheck(TXYPos point, int32_t entry) {
  if (entry < 0 || entry >= static_cast<int32_t>(FBuffer.size()))
    return;
  if (FStayStartPostion > 90)
    FStayStartPostion = 88;
  auto &history = FBuffer[static_cast<size_t>(entry)].Position;
  int32_t &w = FCurrentBufferPosition[static_cast<size_t>(entry)];
  TXYPos &slot = history[static_cast<size_t>(w)];
  if (slot.x != point.x || slot.y != point.y) {
    slot = point;
    w = (w + 1) % WIZ_PT_BUFFER;
  }
  const int32_t s = FStayStartPostion;
  int32_t dx = 0, dy = 0;
  // With s at 5 the first comparison is between the points 6 and 7 places behind the write index.
  // If they are equal the search goes further back, up to eleven comparisons, so a short rest
  // keeps the last direction; if none differs, both deltas are zero and no effect applies.
  for (int32_t k = 0; k <= 10; ++k) {
    const TXYPos &a = history[static_cast<size_t>(ring(w - s - k - 1))];
    const TXYPos &b = history[static_cast<size_t>(ring(w - s - k - 2))];
    dx = a.x - b.x;
    dy = a.y - b.y;
    if (dx != 0 || dy != 0)
      break;
  }
  verifyDimmer(dx, dy, entry);
  verifyColor(dx, dy, entry);
}

// Writes zero while the movement runs in the chosen direction and otherwise leaves the dimmer
// alone. With effect 3 the light is out while pan rises and untouched while pan falls.
void TWizardParameterPanTilt::verifyDimmer(int32_t deltaX, int32_t deltaY, int32_t entry) {
  if (!directionMatches(FDimmerEffect, deltaX, deltaY))
    return;
  for (const TDevice *d : *FixtureGroupList[static_cast<size_t>(entry)])
    d->SetDimmer(*FProcessOutput, 0);
}

// Works like the dimmer check, but writes the stored colour record at FColorIndex. Fixtures
// flagged IsForSuperColor are left out.
void TWizardParameterPanTilt::verifyColor(int32_t deltaX, int32_t deltaY, int32_t entry) {
  if (!directionMatches(FColorEffect, deltaX, deltaY))
    return;
  for (const TDevice *d : *FixtureGroupList[static_cast<size_t>(entry)]) {
    if (d->IsForSuperColor)
      continue;
    const TDeviceWizardColor &c = TWizardColorFixture::Record(*d, FColorIndex);
    d->SetRGB(*FProcessOutput, c.r, c.g, c.b, false, c.colorI, c.colorIFine);
    d->SetAmbar(*FProcessOutput, c.a);
    d->SetWhite(*FProcessOutput, c.w);
    d->SetUV(*FProcessOutput, c.u);
  }
}

// Moves between two layers of stored positions, fixture by fixture. The values are absolute, so
// neither zoom nor base area plays a part, and both pan and tilt pairs of a fixture receive the
// same position.
void TWizardParameterPanTilt::DoHardMovementByListId(int32_t fromListId, int32_t toListId, int32_t currentStep,
                                                     int32_t totStep, int32_t entry) {
  const int32_t c = static_cast<int32_t>(aCurrentPositions.size());
  if (entry < 0 || entry >= entryCount() || c == 0 || !FProcessOutput)
    return;
  // Wraps any id into the existing layers: with three layers, 4 becomes 1 and -1 becomes 2.
  // effectList relies on this when it adds the entry number to the position. The check for c == 0
  // above keeps the modulo from dividing by zero.
  const auto layer = [&](int32_t id) -> const std::vector<TXYPos> & {
    return aCurrentPositions[static_cast<size_t>(((id % c) + c) % c)][static_cast<size_t>(entry)];
  };
  const std::vector<TXYPos> &from = layer(fromListId);
  const std::vector<TXYPos> &to = layer(toListId);
  const TDeviceRefList &fixtures = *FixtureGroupList[static_cast<size_t>(entry)];
  for (size_t f = 0; f < fixtures.size() && f < from.size() && f < to.size(); ++f) {
    int64_t x = from[f].x, y = from[f].y;
    if (totStep > 0) {
      x += int64_t(currentStep) * (to[f].x - from[f].x) / totStep;
      y += int64_t(currentStep) * (to[f].y - from[f].y) / totStep;
    }
    const int32_t pan = absolutePosition(x), tilt = absolutePosition(y);
    writePanTilt(*fixtures[f], *FProcessOutput, pan, tilt, false);
    writePanTilt(*fixtures[f], *FProcessOutput, pan, tilt, true);
  }
}

// ---------------------------------------------------------------------------------------------
// Patterns and spin figures

void TWizardParameterPanTilt::parsePatterns() {
  // Turns each pattern line into point pairs once, so that the cycle reads numbers and not text.
  // The line "100,200@-300,400@" loses its last separator and yields (100, 200) and (-300, 400). A
  // line without a full pair still adds an empty step, so step numbers equal line numbers.
  FPatternPoints.clear();
  FPatternPoints.reserve(static_cast<size_t>(Patterns.size()));
  for (const QString &raw : Patterns) {
    QString line = raw;
    line.replace(u'@', u',');
    line = line.trimmed();
    if (line.endsWith(u','))
      line.chop(1);
    const QStringList numbers = line.split(u',');
    std::vector<TXYPos> pairs;
    pairs.reserve(static_cast<size_t>(numbers.size() / 2));
    for (qsizetype k = 0; k + 1 < numbers.size(); k += 2) {
      TXYPos p;
      // An unreadable number counts as 0 instead of dropping out, which would shift the following
      // numbers into the wrong pairs. A single number left at the end is ignored.
      if (!TryStrToInt(numbers[k].trimmed(), p.x))
        p.x = 0;
      if (!TryStrToInt(numbers[k + 1].trimmed(), p.y))
        p.y = 0;
      pairs.push_back(p);
    }
    FPatternPoints.push_back(std::move(pairs));
  }
}

// The points of a step repeat over the entries: with two points, entries 0, 2 and 4 take the first
// and 1 and 3 the second. A step out of range, or one without points, gives the default point.
TXYPos TWizardParameterPanTilt::GetPositionFromPattern(int32_t patternStep, int32_t deviceCount) const {
  if (patternStep < 0 || patternStep >= static_cast<int32_t>(FPatternPoints.size()))
    return {};
  const std::vector<TXYPos> &pairs = FPatternPoints[static_cast<size_t>(patternStep)];
  if (pairs.empty())
    return {};
  const int32_t p = static_cast<int32_t>(pairs.size());
  return pairs[static_cast<size_t>(((deviceCount % p) + p) % p)];
}

// Converts radians to an index of half degrees, 0..719, for the step tables. Angle 1.0 gives 114
// and -1.0 gives 719 - 114 = 605. A value that is not finite gives 0, so the index stays in range.
int32_t TWizardParameterPanTilt::Deg(double angle) {
  if (!std::isfinite(angle))
    return 0;
  // The angle is reduced before it is truncated, so that no angle overflows 32 bits.
  if (angle >= 0)
    return static_cast<int32_t>(std::fmod(std::trunc(angle * 360.0 / std::numbers::pi), 720.0));
  return 719 - static_cast<int32_t>(std::fmod(std::trunc(-angle * 360.0 / std::numbers::pi), 720.0));
}

int32_t TWizardParameterPanTilt::GetSpinStyleX(double a) const { return SpinStyleX(FSpinStyle, a); }

// Gives the horizontal part of a figure, where the full swing is 10000; the default style at angle
// 1.0 gives 5403. Formula styles use the angle itself, table styles the index from Deg.
int32_t TWizardParameterPanTilt::SpinStyleX(int32_t style, double a) {
  const auto trig = [](double v) { return static_cast<int32_t>(std::trunc(v * 10000.0)); };
  const size_t d = static_cast<size_t>(Deg(a));
  switch (style) {
  case 1: return trig(std::cos(3 * a));
  case 2: return trig(std::sin(2 * a));
  case 3: return trig(std::cos(a / 2));
  case 4: return tableUnits(PT_STEP_WAVE_V()[d].x);
  case 5: return tableUnits(PT_STEP_WAVE_H()[d].x);
  case 6: return tableUnits(PT_STEP_STAR()[d].x);
  case 7: return tableUnits(PT_STEP_PLUS()[d].x);
  case 8:
  case 10:
  // These styles have no horizontal part; the figure lies entirely in SpinStyleY.
  case 11: return 0;
  case 9:
  case 12:
  case 13: return tableUnits(PT_STEP_H()[d].x);
  default: return trig(std::cos(a));
  }
}

int32_t TWizardParameterPanTilt::GetSpinStyleY(double a) const { return SpinStyleY(FSpinStyle, a); }

// Vertical counterpart of SpinStyleX. The two must be called with the same style, as several
// styles share one axis and differ only in the other.
int32_t TWizardParameterPanTilt::SpinStyleY(int32_t style, double a) {
  const auto trig = [](double v) { return static_cast<int32_t>(std::trunc(v * 10000.0)); };
  const int32_t d = Deg(a);
  const size_t s = static_cast<size_t>(d);
  switch (style) {
  case 1: return trig(std::sin(2 * a));
  case 2: return trig(std::cos(a));
  case 3: return trig(std::cos(a));
  case 4: return tableUnits(PT_STEP_WAVE_V()[s].y);
  case 5: return tableUnits(PT_STEP_WAVE_H()[s].y);
  case 6: return tableUnits(PT_STEP_STAR()[s].y);
  case 7: return tableUnits(PT_STEP_PLUS()[s].y);
  case 8:
  case 12: return tableUnits(PT_STEP_V()[s].y);
  case 9: return 0;
  case 10: return tableUnits(PT_STEP_UP_DOWN()[s].y);
  // Same table as style 10, run backwards: index 100 reads 620. Index 0 would read 720, so it is
  // held at 719.
  case 11: return tableUnits(PT_STEP_UP_DOWN()[static_cast<size_t>(std::min(719, std::max(0, 720 - d)))].y);
  case 13: return -tableUnits(PT_STEP_V()[s].y);
  default: return trig(std::sin(a));
  }
}

// ---------------------------------------------------------------------------------------------
// One cycle

bool TWizardParameterPanTilt::stepDue(int32_t tempSpeed) {
  // Counts cycles and reports a step when the count passes tempSpeed. At speed 4 the count runs 0,
  // 1, 2, 3, 4 and the fifth call after a step returns true. The effects use the count as
  // interpolation position, so 4 of 4 reaches the target just before the next step. Counting stops
  // at the 32-bit limit, where one more would overflow.
  if (CountCicle < std::numeric_limits<int32_t>::max())
    ++CountCicle;
  if (CountCicle > tempSpeed) {
    CountCicle = 0;
    return true;
  }
  return false;
}

// Settles the base position, speed and zoom for this cycle, then runs one effect. Effects write
// their output on each cycle, while their targets change only when stepDue reports a step.
void TWizardParameterPanTilt::Execute(bool forPlayback, int32_t playbackLevel, bool audioOn, bool) {
  TWizardParameter::Execute(forPlayback, playbackLevel, audioOn, false);
  {
    // The pointer is held through the block because base refers to the string it owns.
    const std::shared_ptr<const QString> override = WizardBasePositionOverride.Get();
    const QString &base = override ? *override : FBasePositionName;
    // The areas are rebuilt only when the name in force has changed, either by an override or by
    // its removal.
    if (base != FLastLoadedBasePosition)
      LoadBasePosition(base);
  }
  const int32_t speedOverride = WizardMasterSpeedOverride.load(std::memory_order_relaxed);
  const int32_t tempSpeed = speedOverride != 0 ? speedOverride : FSpeed;
  // In playback the level scales the zoom: level 128 with FZoom 80 gives 40. An active zoom
  // override then replaces this result, level included.
  int32_t tempZoom = forPlayback ? static_cast<int32_t>(int64_t(playbackLevel) * FZoom / 255) : FZoom;
  if (const int32_t zoomOverride = WizardMasterZoomOverride.load(std::memory_order_relaxed); zoomOverride != 0)
    tempZoom = zoomOverride;

  if (!FProcessOutput)
    return;
  CheckLiveSelection();
  // A new effect starts from its own first state instead of the points or list indexes left by the
  // previous one.
  if (FEffectId != FEffectidLast) {
    FResetNextPosition = true;
    FEffectidLast = FEffectId;
  }

  const int32_t n = entryCount();
  // While patterns are edited the chosen step is held still, even if the parameter is off or not
  // the active one. The return comes before any stepping, so the cycle never moves
  // FCurrentPatternIndex away from the step being edited.
  if (FEditingPatterns) {
    const auto preview = [&](int32_t index, int32_t entry, bool mirrored) {
      TXYPos p = GetPositionFromPattern(FCurrentPatternIndex, index);
      if (mirrored)
        p.x = -p.x;
      DoMovement(p, p, 1, 1, entry, true, false, tempZoom);
    };
    if (FUsePair) {
      for (size_t i = 0; i < FPairIdsList1.size(); ++i) {
        // With pairs the point is chosen by the number of the pair, not of the entry, and the
        // partner shows it with pan mirrored.
        preview(static_cast<int32_t>(i), FPairIdsList1[i], false);
        if (FPairIdsList2[i] >= 0)
          preview(static_cast<int32_t>(i), FPairIdsList2[i], true);
      }
    } else {
      for (int32_t i = 0; i < n; ++i)
        preview(i, i, false);
    }
    return;
  }

  if (FOff || (!FSolo && !FIsMaster))
    return;
  ForceStepOnAudio(CountCicle, tempSpeed, FMaxSpeedOnAudio, audioOn);
  switch (FEffectId) {
  case PANTILT_EFFECT_PATTERN: effectPattern(tempSpeed, tempZoom); break;
  case PANTILT_EFFECT_LIST: effectList(tempSpeed); break;
  case PANTILT_EFFECT_SPIN: effectSpin(tempSpeed, tempZoom); break;
  case PANTILT_EFFECT_RANDOM:
    // Only the targets are cleared. The next draw copies them to the start points, so the first
    // random movement begins at the centre.
    if (FResetNextPosition) {
      std::fill(NextPoint.begin(), NextPoint.end(), TXYPos{});
      FResetNextPosition = false;
    }
    if (stepDue(tempSpeed))
      generateNewRandomPosition();
    applyRandomPosition(tempSpeed, tempZoom);
    break;
  case PANTILT_EFFECT_MATRIX: effectMatrix(audioOn); break;
  default: break;
  }
}

void TWizardParameterPanTilt::effectPattern(int32_t tempSpeed, int32_t tempZoom) {
  // Both counts limit the loop, so a point array smaller than the groups is not overrun.
  const int32_t n = std::min<int32_t>(entryCount(), static_cast<int32_t>(NextPoint.size()));
  if (FResetNextPosition) {
    FResetNextPosition = false;
    for (int32_t i = 0; i < n; ++i)
      CurrentPoint[size_t(i)] = NextPoint[size_t(i)] = GetPositionFromPattern(0, i);
    FCurrentPatternIndex = 0;
    // Sets how long the first step is held. At speed 20 and FStayStartPostion 5 the counter starts
    // at 15, so five cycles pass and the sixth steps on; without a stay the step follows at once
    // and the slide from step 0 to step 1 begins.
    CountCicle = FStayStartPostion >= 1 ? tempSpeed - FStayStartPostion : tempSpeed;
  }
  if (stepDue(tempSpeed)) {
    ++FCurrentPatternIndex;
    // Past the end the index either stays on the last step or returns to the first. With no steps
    // at all both ways give 0, which GetPositionFromPattern answers with the default point.
    if (FCurrentPatternIndex >= static_cast<int32_t>(FPatternPoints.size()))
      FCurrentPatternIndex = FStopLastPos ? std::max<int32_t>(static_cast<int32_t>(FPatternPoints.size()) - 1, 0) : 0;
    // The old target becomes the new start, so a smooth movement continues where it ended. The
    // range check also takes care of partner -1.
    const auto advance = [&](int32_t entry, TXYPos p) {
      if (entry < 0 || entry >= n)
        return;
      CurrentPoint[size_t(entry)] = NextPoint[size_t(entry)];
      NextPoint[size_t(entry)] = p;
    };
    if (FUsePair) {
      for (size_t i = 0; i < FPairIdsList1.size(); ++i) {
        const TXYPos p = GetPositionFromPattern(FCurrentPatternIndex, static_cast<int32_t>(i));
        advance(FPairIdsList1[i], p);
        advance(FPairIdsList2[i], {-p.x, p.y});
      }
    } else {
      for (int32_t i = 0; i < n; ++i)
        advance(i, GetPositionFromPattern(FCurrentPatternIndex, i));
    }
  }
  // The first step is reached by a jump: after the last step the heads do not slide back.
  const int32_t length = FCurrentPatternIndex == 0 ? 0 : tempSpeed;
  for (int32_t i = 0; i < n; ++i) {
    // With smoothing off both ends are the target, which makes the heads jump and hold.
    if (FSmooth)
      DoMovement(CurrentPoint[size_t(i)], NextPoint[size_t(i)], CountCicle, length, i, FUsingSystemBasePosition,
                 FUsingNoPosition, tempZoom);
    else
      DoMovement(NextPoint[size_t(i)], NextPoint[size_t(i)], 1, 1, i, FUsingSystemBasePosition, FUsingNoPosition,
                 tempZoom);
  }
}

// Brings the position back after it was counted past the last layer. With three layers, position 3
// becomes 2 when the list stops at its end and 0 when it repeats; after a reset it also returns to
// 0.
void TWizardParameterPanTilt::advanceListPositions(bool reset, int32_t c) {
  if (FStopLastPos && !reset) {
    if (CurrentPosition >= c - 1)
      CurrentPosition = std::max(c - 1, 0);
  } else if (CurrentPosition >= c) {
    CurrentPosition = 0;
  }
}

void TWizardParameterPanTilt::effectList(int32_t tempSpeed) {
  const int32_t n = std::min<int32_t>(entryCount(), static_cast<int32_t>(GotoListNextPos.size()));
  const int32_t c = static_cast<int32_t>(aCurrentPositions.size());
  if (FResetNextPosition) {
    // One above the speed, so stepDue returns true in this same cycle and the start values below
    // are used immediately. The start c + 1 lies past the end and is wrapped to 0 by the step.
    CountCicle = tempSpeed + 1;
    const int32_t start = FStopLastPos ? 0 : c + 1;
    FSBSCurrentFixture = FStopLastPos ? 0 : n;
    CurrentPosition = start;
    std::fill(GotoListCurrentPos.begin(), GotoListCurrentPos.end(), start);
    std::fill(GotoListNextPos.begin(), GotoListNextPos.end(), start);
  }
  if (stepDue(tempSpeed)) {
    if (!FStepByStep) {
      const bool reset = FResetNextPosition;
      if (FStopLastPos) {
        if (CurrentPosition >= c - 1)
          CurrentPosition = std::max(c - 1, 0);
      } else if (CurrentPosition >= c) {
        CurrentPosition = 0;
      }
      bool alternate = false;
      int32_t count = 0;
      for (int32_t i = 0; i < n; ++i) {
        if (c > 0) {
          GotoListCurrentPos[size_t(i)] = reset ? 0 : GotoListNextPos[size_t(i)];
          // Entries in alternate blocks are spread by their own number. With FAlternateCount 1 and
          // position 0, entries 0 to 3 go to 0, 1, 0 and 3; an index beyond the layers is wrapped
          // in DoHardMovementByListId.
          GotoListNextPos[size_t(i)] = alternate ? CurrentPosition + i : CurrentPosition;
          // Start and target are made equal after a reset, so the first position is reached by a
          // jump.
          if (reset)
            GotoListCurrentPos[size_t(i)] = GotoListNextPos[size_t(i)];
          if (FAlternateCount > 0 && ++count >= FAlternateCount) {
            alternate = !alternate;
            count = 0;
          }
        } else {
          GotoListCurrentPos[size_t(i)] = reset ? 0 : GotoListNextPos[size_t(i)];
          GotoListNextPos[size_t(i)] = 0;
        }
      }
      // May now equal the number of layers; the check at the next step corrects it.
      ++CurrentPosition;
      if (reset) {
        FResetNextPosition = false;
        // The first position has been taken by a jump, so the counter is set for a step on the
        // very next cycle, where the first slide begins.
        if (FSmooth)
          CountCicle = tempSpeed;
      }
    } else {
      // One entry moves at a time; when the last has moved, the position advances for all.
      for (int pass = 0; pass < 2; ++pass) {
        const bool reset = FResetNextPosition;
        ++FSBSCurrentFixture;
        if (FSBSCurrentFixture > n - 1) {
          FSBSCurrentFixture = 0;
          advanceListPositions(reset, c);
          for (int32_t i = 0; i < n; ++i) {
            GotoListCurrentPos[size_t(i)] = reset ? 0 : GotoListNextPos[size_t(i)];
            GotoListNextPos[size_t(i)] = c > 0 ? CurrentPosition : 0;
          }
          ++CurrentPosition;
        }
        if (!reset)
          break;
        // After a reset this puts the moving entry past the end, so the second pass opens a round
        // with entry 0. Without a reset the loop ends after one pass.
        FSBSCurrentFixture = n;
        FResetNextPosition = false;
      }
    }
  }
  for (int32_t i = 0; i < n; ++i) {
    // In step-by-step mode with entry 1 moving, entry 0 already holds its target, entry 1 is on
    // its way, and entries 2 and up still wait at their start.
    const int32_t from = GotoListCurrentPos[size_t(i)], to = GotoListNextPos[size_t(i)];
    if (FStepByStep && i < FSBSCurrentFixture)
      DoHardMovementByListId(to, to, 1, 1, i);
    else if (FStepByStep && i > FSBSCurrentFixture)
      DoHardMovementByListId(from, from, 1, 1, i);
    else if (FSmooth)
      DoHardMovementByListId(from, to, CountCicle, tempSpeed, i);
    else
      DoHardMovementByListId(to, to, 1, 1, i);
  }
}

void TWizardParameterPanTilt::effectSpin(int32_t tempSpeed, int32_t tempZoom) {
  const int32_t n = std::min<int32_t>(entryCount(), static_cast<int32_t>(NextPoint.size()));
  if (FResetNextPosition) {
    std::fill(NextPoint.begin(), NextPoint.end(), TXYPos{});
    FResetNextPosition = false;
  }
  if (stepDue(tempSpeed)) {
    int32_t lensStep = 0, lens = 0;
    if (FSpinLens != 0) {
      // Either a fixed offset between neighbours or one that swings with the figure. For FSpinLens
      // 500 and a figure value of 10000 the swing gives 10 * 50 = 500; both divisions drop their
      // remainder.
      lensStep = FSpinLockLens ? FSpinLens : (GetSpinStyleX(-SpinAngleNew) / 1000) * (FSpinLens / 10);
      // Chooses the first offset so that an even number of entries fans out around the middle:
      // four entries with lensStep 100 get -150, -50, 50 and 150. The offset is used only where
      // pan is locked.
      lens = n % 2 == 0 ? static_cast<int32_t>(std::trunc(-lensStep * (n / 2.0 - 0.5)))
                        : static_cast<int32_t>(std::trunc(-lensStep * (n / 2.0)));
    }
    // FSpinPoints is the number of steps in half a turn: 15 gives 12 degrees per step and 30 steps
    // for a full turn. The lower bound of 1 prevents a division by zero.
    const double turn = std::numbers::pi / std::max(FSpinPoints, 1);
    SpinAngle += FInvert ? -turn : turn;
    // Kept within two figures' period (cos(a / 2) repeats after 4 pi): the figure is the same, and
    // weeks of spinning no longer grow the angle past what a step index can hold.
    SpinAngle = std::fmod(SpinAngle, 4 * std::numbers::pi);
    const int32_t count = FUsePair ? static_cast<int32_t>(FPairIdsList1.size()) : n;
    bool alternate = false;
    int32_t inBlock = 0;
    for (int32_t i = 0; i < count; ++i) {
      const int32_t entry = FUsePair ? FPairIdsList1[size_t(i)] : i;
      if (entry < 0 || entry >= n)
        continue;
      // The previous target becomes the start. The counter is 0 right after a step, so the output
      // continues from that point without a jump.
      CurrentPoint[size_t(entry)] = NextPoint[size_t(entry)];
      // Each entry trails its neighbour by a phase: FSpinIncrease 50 shifts it by 1.57, about a
      // quarter turn, and 0 moves them in unison.
      const double angle = SpinAngle + FSpinIncrease * 3.14 / 100.0 * i;
      // Keeps the angle of the last entry handled; the swinging lens offset of the next step is
      // computed from it.
      SpinAngleNew = angle;
      TXYPos p;
      // Alternate blocks run on the opposite side of the figure. In the default style one block
      // has (cos a, sin a) and the other (-cos a, -sin a). A locked axis takes its fixed position
      // instead.
      if (alternate) {
        p.x = FSpinLockPan ? FSpinLockPanPos + lens : GetSpinStyleX(angle);
        p.y = FSpinLockTilt ? FSpinLockTiltPos : GetSpinStyleY(angle);
      } else {
        p.x = FSpinLockPan ? lens - FSpinLockPanPos : -GetSpinStyleX(angle);
        p.y = FSpinLockTilt ? FSpinLockTiltPos : GetSpinStyleY(-angle);
      }
      NextPoint[size_t(entry)] = p;
      if (FAlternateCount > 0 && ++inBlock >= FAlternateCount) {
        alternate = !alternate;
        inBlock = 0;
      }
      // The partner mirrors pan and keeps tilt. Its start point is moved on as well, or its slide
      // would begin from an outdated position.
      if (FUsePair) {
        const int32_t partner = FPairIdsList2[size_t(i)];
        if (partner >= 0 && partner < n) {
          CurrentPoint[size_t(partner)] = NextPoint[size_t(partner)];
          NextPoint[size_t(partner)] = {-p.x, p.y};
        }
      }
      lens += lensStep;
    }
  }
  for (int32_t i = 0; i < n; ++i) {
    prefetchFixtureGroupsAhead(static_cast<size_t>(i));
    DoMovement(CurrentPoint[size_t(i)], NextPoint[size_t(i)], CountCicle, tempSpeed, i, FUsingSystemBasePosition,
               FUsingNoPosition, tempZoom);
  }
}

void TWizardParameterPanTilt::generateNewRandomPosition() {
  TRandomGenerator &random = GlobalRandom();
  random.Randomize();
  const int32_t n = std::min<int32_t>(entryCount(), static_cast<int32_t>(NextPoint.size()));
  // Shifts the old target to the start before drawing the new one, so smooth movement goes on from
  // where it was. Subtracting 10000 centres the draw on zero, in the units SetPropPanTilt maps
  // onto the area.
  const auto draw = [&](int32_t entry) -> TXYPos {
    CurrentPoint[size_t(entry)] = NextPoint[size_t(entry)];
    const int32_t x = random.Random(20000) - 10000;
    const int32_t y = random.Random(20000) - 10000;
    NextPoint[size_t(entry)] = {x, y};
    return {x, y};
  };
  if (!FUsePair) {
    for (int32_t i = 0; i < n; ++i)
      draw(i);
    return;
  }
  for (size_t i = 0; i < FPairIdsList1.size(); ++i) {
    const int32_t first = FPairIdsList1[i], partner = FPairIdsList2[i];
    if (first < 0 || first >= n)
      continue;
    // One draw serves both members of a pair; the partner gets the same tilt and the opposite pan.
    const TXYPos p = draw(first);
    if (partner >= 0 && partner < n) {
      CurrentPoint[size_t(partner)] = NextPoint[size_t(partner)];
      NextPoint[size_t(partner)] = {-p.x, p.y};
    }
  }
}

void TWizardParameterPanTilt::applyRandomPosition(int32_t tempSpeed, int32_t tempZoom) {
  // Random positions always move around "* All center", whatever the base position.
  const int32_t n = std::min<int32_t>(entryCount(), static_cast<int32_t>(NextPoint.size()));
  for (int32_t i = 0; i < n; ++i) {
    // Smooth movement slides over the cycles of the step; otherwise the new point is taken at once
    // and held until the next draw.
    if (FSmooth)
      DoMovement(CurrentPoint[size_t(i)], NextPoint[size_t(i)], CountCicle, tempSpeed, i, true, false, tempZoom);
    else
      DoMovement(NextPoint[size_t(i)], NextPoint[size_t(i)], 1, 1, i, true, false, tempZoom);
  }
}

void TWizardParameterPanTilt::effectMatrix(bool audioOn) {
  if (!FMatrix || !FMatrix->HasEffect())
    return;
  // The image is rendered once per cycle, before the loop reads its pixels for the fixtures.
  RenderMatrixCycle(*FMatrix, FSpeedMatrixCount, FSpeedMatrixFactor, FMaxSpeedOnAudio, audioOn);
  const QImage &image = FMatrix->Image();
  for (const TPanTiltLedFrameXY &m : FMatrixList) {
    const size_t k = static_cast<size_t>(m.Index);
    // Passes over a fixture without a stored position, as happens when MountPositionArray had no
    // positions list to work with.
    if (k >= aMatrixPositions[0].size() || k >= aMatrixPositions[1].size())
      continue;
    // Brightness sets the place between the two matrix positions. A fixture whose frame position
    // lies outside the image counts as black and so goes to the first one.
    const int32_t v = image.valid(m.X, m.Y) ? qGray(image.pixel(m.X, m.Y)) : 0;
    const TXYPos &p1 = aMatrixPositions[0][k], &p2 = aMatrixPositions[1][k];
    // Grey 0 gives the first position and 255 the second. Between 10000 and 20000, grey 128 gives
    // 10000 + 5019 = 15019.
    const int32_t pan = absolutePosition(p1.x + int64_t(v) * (p2.x - p1.x) / 255);
    const int32_t tilt = absolutePosition(p1.y + int64_t(v) * (p2.y - p1.y) / 255);
    writePanTilt(*m.Device, *FProcessOutput, pan, tilt, false);
    writePanTilt(*m.Device, *FProcessOutput, pan, tilt, true);
  }
}
