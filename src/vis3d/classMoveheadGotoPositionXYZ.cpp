#include "vis3d/classMoveheadGotoPositionXYZ.h"

#include "engine/classProcessOutput.h"
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "vis3d/class3dLocation.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

struct TMoveheadGotoPositionXYZList::TAimSet {
  // Sorted by fixture, so the cycle finds a head without walking the list.
  std::vector<TMoveheadGotoPositionXYZ> Items;
  bool HasPad = false;
  float PadPosX = 0, PadPosZ = 0, PadScaleX = 0, PadScaleZ = 0;

  const TMoveheadGotoPositionXYZ *Find(const TDevice *d) const {
    const auto at = std::lower_bound(Items.begin(), Items.end(), d, [](const TMoveheadGotoPositionXYZ &item, const TDevice *key) {
      return std::less<const TDevice *>()(item.Device(), key);
    });
    return at != Items.end() && at->Device() == d ? &*at : nullptr;
  }
};

namespace {

constexpr double kAimDegreesPerRadian = 57.29577951308232;

// atan(num / den) in radians where the quotient has a limit: a zero denominator gives +-90
// degrees by the numerator's sign (the denominator taken as +0), and 0 / 0 gives 0.
double AimArcTan(double num, double den) {
  if (den != 0)
    return std::atan(num / den);
  if (num > 0)
    return std::numbers::pi / 2;
  if (num < 0)
    return -std::numbers::pi / 2;
  return 0;
}

// Truncated toward zero in double, then its low 16 bits (values outside 0..65535 wrap).
uint16_t AimWrap16(double steps) {
  if (!std::isfinite(steps))
    return 0;
  const double t = std::trunc(std::fmod(steps, 65536.0));
  return static_cast<uint16_t>(static_cast<int64_t>(t) & 0xFFFF);
}

} // namespace

TMoveheadGotoPositionXYZ::TMoveheadGotoPositionXYZ(const TDevice &d)
    : FDevice(&d),
      FPanScale(d.Angle3DPan != 0 ? static_cast<float>(65535.0 / d.Angle3DPan) : 0),
      FTiltScale(d.Angle3DTilt != 0 ? static_cast<float>(65535.0 / d.Angle3DTilt) : 0) {}

bool TMoveheadGotoPositionXYZ::AimValues(float px, float py, float pz, uint16_t &panValue,
                                         uint16_t &tiltValue) const {
  const bool standing = FRollAngle == 0;
  const bool hanging = FRollAngle == 180;
  if (!standing && !hanging)
    return false;
  const float dx = px - FX;
  const float dz = pz - FZ;
  const double T = FTurnAngle;
  const double q = AimArcTan(dx, dz) * kAimDegreesPerRadian;
  float a = 0, pan = 0;
  if (standing) {
    if (dz < 0) {
      a = static_cast<float>(360 - (q + 90 - T));
      pan = FInvertPan3d ? a : 540 - a;
    } else {
      a = static_cast<float>(360 - q + 180 + 90 - T);
      pan = FInvertPan3d ? a : 180 - a;
    }
  } else if (dz < 0) {
    a = static_cast<float>(q + 180 + 90 - T);
    pan = FInvertPan3d ? a : 540 - a;
  } else {
    a = static_cast<float>(T < 181 ? q + 90 - T : q + 360 + 90 - T);
    pan = FInvertPan3d ? a : 180 - a;
  }
  const float d = std::sqrt(dx * dx + dz * dz);
  float t = standing ? static_cast<float>(360 - (AimArcTan(FY + 0.2f - py, d) * kAimDegreesPerRadian + 45))
                     : static_cast<float>(AimArcTan(FY - 0.2f - py, d) * kAimDegreesPerRadian + 45);
  if (FInvertTIlt3d)
    t = 270 - t;
  panValue = AimWrap16(static_cast<double>(FPanScale) * pan);
  tiltValue = AimWrap16(static_cast<double>(FTiltScale) * t);
  return true;
}

void TMoveheadGotoPositionXYZ::SetPosition(TProcessOutput &po, float px, float py, float pz) const {
  uint16_t pan = 0, tilt = 0;
  if (!AimValues(px, py, pz, pan, tilt))
    return;
  FDevice->SetPanTilt(po, static_cast<uint8_t>(pan / 256), static_cast<uint8_t>(tilt / 256),
                      static_cast<uint8_t>(pan % 256), static_cast<uint8_t>(tilt % 256));
}

TMoveheadGotoPositionXYZList::TMoveheadGotoPositionXYZList() : FCurrent(std::make_shared<const TAimSet>()) {}

TMoveheadGotoPositionXYZList::~TMoveheadGotoPositionXYZList() = default;

void TMoveheadGotoPositionXYZList::publish(std::shared_ptr<const TAimSet> set) {
  std::shared_ptr<const TAimSet> old = FCurrent.exchange(std::move(set));
  if (old)
    FRetired.push_back(std::move(old));
  // A set no reader holds any more goes here, on this thread; one the cycle still holds waits
  // for a later rebuild.
  std::erase_if(FRetired, [](const std::shared_ptr<const TAimSet> &s) { return s.use_count() == 1; });
}

void TMoveheadGotoPositionXYZList::Clear() {
  auto empty = std::make_shared<TAimSet>();
  empty->HasPad = HasPad();
  publish(std::move(empty));
}

void TMoveheadGotoPositionXYZList::RecalculateBasePositions(const TDevices &pDevices,
                                                            const T3dLocation *pActiveLocation) {
  auto set = std::make_shared<TAimSet>();
  set->HasPad = HasPad();
  if (!pActiveLocation) {
    publish(std::move(set));
    return;
  }
  set->HasPad = false;
  if (const std::unique_ptr<T3dconfig> pad = pActiveLocation->GetChildConfigByName(QStringLiteral("pad"))) {
    set->HasPad = pad->GetReal(QStringLiteral("pos.x"), set->PadPosX) &&
                  pad->GetReal(QStringLiteral("pos.z"), set->PadPosZ) &&
                  pad->GetReal(QStringLiteral("scale.x"), set->PadScaleX) &&
                  pad->GetReal(QStringLiteral("scale.z"), set->PadScaleZ);
    set->PadPosX -= set->PadScaleX / 2;
    set->PadPosZ -= set->PadScaleZ / 2;
    // A pad of scale 0 is one point: nothing is divided by it.
    set->PadScaleX /= 65535;
    set->PadScaleZ /= 65535;
  }
  const T3dFixturesConfig &placements = *pActiveLocation->fixturesConfig;
  for (int i = 0; i < pDevices.Count(); ++i) {
    const TDevice &d = *pDevices.Get(i);
    // A head without a pan or tilt range has no scale to aim with.
    if (d.OnlyFor3D || d.IsForSuperColor || d.FixType != ftMovingHead || d.Angle3DPan == 0 || d.Angle3DTilt == 0)
      continue;
    const T3dconfig *entry = placements.getFixtureConfig(d.DeviceName);
    if (!entry)
      continue;
    const auto value = [entry](const char *name) {
      float v = 0; // an item the entry lacks reads 0
      entry->GetReal(QLatin1String(name), v);
      return v;
    };
    TMoveheadGotoPositionXYZ item(d);
    item.SetX(value("pos.x"));
    item.SetY(value("pos.y"));
    item.SetZ(value("pos.z"));
    item.SetTurnAngle(value("turnangle"));
    item.SetPitchAngle(value("pitchangle"));
    item.SetRollAngle(value("rollangle"));
    item.SetInvertPan3d(d.InvertPan3d);
    item.SetInvertTIlt3d(d.InvertTilt3d);
    set->Items.push_back(item);
  }
  std::stable_sort(set->Items.begin(), set->Items.end(),
                   [](const TMoveheadGotoPositionXYZ &a, const TMoveheadGotoPositionXYZ &b) {
                     return std::less<const TDevice *>()(a.Device(), b.Device());
                   });
  publish(std::move(set));
}

void TMoveheadGotoPositionXYZList::SetPadPosition(const TDevice &device, TProcessOutput &output, uint16_t x,
                                                  uint16_t y, float heightMetres) {
  const std::shared_ptr<const TAimSet> set = FCurrent.load();
  if (!set || !set->HasPad)
    return;
  if (const TMoveheadGotoPositionXYZ *item = set->Find(&device))
    item->SetPosition(output, set->PadScaleX * x + set->PadPosX, heightMetres, set->PadScaleZ * y + set->PadPosZ);
}

bool TMoveheadGotoPositionXYZList::HasPad() const {
  const std::shared_ptr<const TAimSet> set = FCurrent.load();
  return set && set->HasPad;
}

void TMoveheadGotoPositionXYZList::SetHasPad(bool value) {
  const std::shared_ptr<const TAimSet> set = FCurrent.load();
  auto copy = std::make_shared<TAimSet>(*set);
  copy->HasPad = value;
  publish(std::move(copy));
}

int TMoveheadGotoPositionXYZList::Count() const { return static_cast<int>(FCurrent.load()->Items.size()); }

const TMoveheadGotoPositionXYZ *TMoveheadGotoPositionXYZList::FindByDevice(const TDevice &d) const {
  return FCurrent.load()->Find(&d);
}

void TMoveheadGotoPositionXYZList::PadPoint(uint16_t x, uint16_t y, float &px, float &pz) const {
  const std::shared_ptr<const TAimSet> set = FCurrent.load();
  px = set->PadScaleX * x + set->PadPosX;
  pz = set->PadScaleZ * y + set->PadPosZ;
}
