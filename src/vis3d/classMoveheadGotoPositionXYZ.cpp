#include "vis3d/classMoveheadGotoPositionXYZ.h"

#include "model/classDevice.h"
#include "model/classDevices.h"
#include "vis3d/class3dLocation.h"

#include <cmath>
#include <thread>

namespace {

constexpr float kAimDegPerRadian = 57.29577951308232f;

// atan(num / den) in degrees, defined where the quotient is not: a zero denominator gives the
// limit from the positive side (+-90 degrees), and 0 / 0 gives 0.
float aimAtanDegrees(float num, float den) {
  if (den == 0.0f) {
    if (num == 0.0f)
      return 0.0f;
    return num > 0.0f ? 90.0f : -90.0f;
  }
  return std::atan(num / den) * kAimDegPerRadian;
}

// Steps per degree times the angle, truncated toward zero in double precision and reduced to
// its low 16 bits: values below 0 or above 65535 wrap.
uint16_t aimWrap16(float scale, float angle) {
  const double product = static_cast<double>(scale) * static_cast<double>(angle);
  // Within 64 bits the conversion truncates toward zero and the integer keeps the low 16 bits
  // (two's complement): the same residue modulo 65,536 as the remainder below, without a
  // division. This runs twice per aimed head in the output cycle.
  constexpr double kAimInt64Limit = 9223372036854775808.0; // 2^63
  if (product > -kAimInt64Limit && product < kAimInt64Limit)
    return static_cast<uint16_t>(static_cast<uint64_t>(static_cast<int64_t>(product)) & 0xFFFFu);
  const double reduced = std::fmod(std::trunc(product), 65536.0); // in (-65536, 65536): exact in an int32
  return static_cast<uint16_t>(static_cast<uint32_t>(static_cast<int32_t>(reduced)) & 0xFFFFu);
}

} // namespace

TMoveheadGotoPositionXYZ::TMoveheadGotoPositionXYZ(const TDevice &d) : FDevice(&d) {
  // A range of 0 is kept out of the list; the scales stay 0 then.
  if (d.Angle3DPan != 0)
    FPanScale = 65535.0f / static_cast<float>(d.Angle3DPan);
  if (d.Angle3DTilt != 0)
    FTiltScale = 65535.0f / static_cast<float>(d.Angle3DTilt);
}

bool TMoveheadGotoPositionXYZ::ComputePanTilt(float px, float py, float pz, uint16_t &panValue,
                                              uint16_t &tiltValue) const {
  const bool standing = FRollAngle == 0.0f;
  const bool hanging = FRollAngle == 180.0f;
  if (!standing && !hanging)
    return false;
  const float dx = px - FX;
  const float dz = pz - FZ;
  const float T = FTurnAngle;
  const float q = aimAtanDegrees(dx, dz);
  float a = 0;
  float pan = 0;
  if (standing) {
    if (dz < 0) {
      a = 360.0f - (q + 90.0f - T);
      pan = FInvertPan3d ? a : 540.0f - a;
    } else {
      a = 360.0f - q + 180.0f + 90.0f - T;
      pan = FInvertPan3d ? a : 180.0f - a;
    }
  } else {
    if (dz < 0) {
      a = q + 180.0f + 90.0f - T;
      pan = FInvertPan3d ? a : 540.0f - a;
    } else {
      a = T < 181.0f ? q + 90.0f - T : q + 360.0f + 90.0f - T;
      pan = FInvertPan3d ? a : 180.0f - a;
    }
  }
  const float d = std::sqrt(dx * dx + dz * dz);
  float tilt = standing ? 360.0f - (aimAtanDegrees(FY + 0.2f - py, d) + 45.0f)
                        : aimAtanDegrees(FY - 0.2f - py, d) + 45.0f;
  if (FInvertTIlt3d)
    tilt = 270.0f - tilt;
  // A point or placement that is not a number has no aim.
  if (!std::isfinite(pan) || !std::isfinite(tilt))
    return false;
  panValue = aimWrap16(FPanScale, pan);
  tiltValue = aimWrap16(FTiltScale, tilt);
  return true;
}

void TMoveheadGotoPositionXYZ::SetPosition(TProcessOutput &po, float px, float py, float pz) const {
  uint16_t pan = 0, tilt = 0;
  if (!ComputePanTilt(px, py, pz, pan, tilt))
    return;
  FDevice->SetPanTilt(po, static_cast<uint8_t>(pan >> 8), static_cast<uint8_t>(tilt >> 8),
                      static_cast<uint8_t>(pan & 0xFF), static_cast<uint8_t>(tilt & 0xFF));
}

// ---------------------------------------------------------------------------------------------

size_t TMoveheadGotoPositionXYZList::TAimSet::SlotOf(const TDevice *d) const {
  // Fibonacci hashing of the address: its top bits pick the slot.
  return static_cast<size_t>((reinterpret_cast<uintptr_t>(d) * UINT64_C(0x9E3779B97F4A7C15)) >> SlotShift);
}

void TMoveheadGotoPositionXYZList::TAimSet::Index() {
  Slots.clear();
  if (Items.empty())
    return;
  unsigned bits = 1;
  while ((size_t{1} << bits) < 2 * Items.size())
    ++bits;
  SlotShift = 64 - bits;
  Slots.assign(size_t{1} << bits, -1);
  const size_t mask = Slots.size() - 1;
  for (size_t i = 0; i < Items.size(); ++i) {
    size_t slot = SlotOf(Items[i].Device());
    // Of two items of one fixture the first in list order is found.
    while (Slots[slot] >= 0 && Items[static_cast<size_t>(Slots[slot])].Device() != Items[i].Device())
      slot = (slot + 1) & mask;
    if (Slots[slot] < 0)
      Slots[slot] = static_cast<int32_t>(i);
  }
}

const TMoveheadGotoPositionXYZ *TMoveheadGotoPositionXYZList::TAimSet::Find(const TDevice *d) const {
  if (Slots.empty())
    return nullptr;
  const size_t mask = Slots.size() - 1;
  for (size_t slot = SlotOf(d);; slot = (slot + 1) & mask) {
    const int32_t index = Slots[slot];
    if (index < 0)
      return nullptr;
    const TMoveheadGotoPositionXYZ &item = Items[static_cast<size_t>(index)];
    if (item.Device() == d)
      return &item;
  }
}

TMoveheadGotoPositionXYZList::TMoveheadGotoPositionXYZList() : FCurrent(new TAimSet) {}

TMoveheadGotoPositionXYZList::~TMoveheadGotoPositionXYZList() {
  delete FCurrent.exchange(nullptr, std::memory_order_acq_rel);
}

void TMoveheadGotoPositionXYZList::publish(std::unique_ptr<TAimSet> set) {
  TAimSet *old = FCurrent.exchange(set.release(), std::memory_order_seq_cst);
  // An aim that began before the swap may still read the old set; one that begins after it
  // sees the new one. Once the count of aims in flight has been 0, nobody holds the old set.
  // An aim is a few hundred nanoseconds, so this wait is short and only this thread waits.
  while (FReaders.load(std::memory_order_seq_cst) != 0)
    std::this_thread::yield();
  delete old;
}

void TMoveheadGotoPositionXYZList::Clear() {
  auto set = std::make_unique<TAimSet>();
  set->HasPad = current().HasPad;
  publish(std::move(set));
}

void TMoveheadGotoPositionXYZList::SetHasPad(bool value) {
  auto set = std::make_unique<TAimSet>(current());
  set->HasPad = value;
  publish(std::move(set));
}

bool TMoveheadGotoPositionXYZList::HasPad() const { return current().HasPad; }
int TMoveheadGotoPositionXYZList::Count() const { return static_cast<int>(current().Items.size()); }
float TMoveheadGotoPositionXYZList::PadPosX() const { return current().PADposX; }
float TMoveheadGotoPositionXYZList::PadPosZ() const { return current().PADposZ; }
float TMoveheadGotoPositionXYZList::PadScaleX() const { return current().PADscaleX; }
float TMoveheadGotoPositionXYZList::PadScaleZ() const { return current().PADscaleZ; }

const TMoveheadGotoPositionXYZ *TMoveheadGotoPositionXYZList::FindByDevice(const TDevice *d) const {
  return current().Find(d);
}

void TMoveheadGotoPositionXYZList::RecalculateBasePositions(const TDevices *pDevices,
                                                            const T3dLocation *pActiveLocation) {
  auto set = std::make_unique<TAimSet>();
  // Without a location the flag keeps its last value; the list is empty, so nothing is aimed.
  set->HasPad = current().HasPad;
  if (!pActiveLocation) {
    publish(std::move(set));
    return;
  }
  set->HasPad = false;
  if (const std::unique_ptr<T3dconfig> pad = pActiveLocation->GetChildConfigByName(QStringLiteral("pad"))) {
    const bool found = pad->GetReal(QStringLiteral("pos.x"), set->PADposX) &&
                       pad->GetReal(QStringLiteral("pos.z"), set->PADposZ) &&
                       pad->GetReal(QStringLiteral("scale.x"), set->PADscaleX) &&
                       pad->GetReal(QStringLiteral("scale.z"), set->PADscaleZ);
    set->HasPad = found;
    // The pad area is the object's X-Z footprint centred on its position; pad step 65535 reaches
    // its far edge. A scale of 0 makes the area one point.
    set->PADposX -= set->PADscaleX / 2;
    set->PADposZ -= set->PADscaleZ / 2;
    set->PADscaleX /= 65535.0f;
    set->PADscaleZ /= 65535.0f;
  }
  const T3dFixturesConfig *placements = pActiveLocation->fixturesConfig.get();
  if (pDevices && placements) {
    for (int i = 0; i < pDevices->Count(); ++i) {
      const TDevice *d = pDevices->Get(i);
      if (!d || d->OnlyFor3D || d->IsForSuperColor || d->FixType != ftMovingHead)
        continue;
      // Without a pan or tilt range there is no scale to aim with.
      if (d->Angle3DPan == 0 || d->Angle3DTilt == 0)
        continue;
      const T3dconfig *entry = placements->getFixtureConfig(d->DeviceName);
      if (!entry)
        continue;
      // An item the entry lacks reads 0.
      auto realOf = [entry](const char *name) {
        float v = 0;
        entry->GetReal(QLatin1String(name), v);
        return v;
      };
      TMoveheadGotoPositionXYZ item(*d);
      item.SetX(realOf("pos.x"));
      item.SetY(realOf("pos.y"));
      item.SetZ(realOf("pos.z"));
      item.SetTurnAngle(realOf("turnangle"));
      item.SetPitchAngle(realOf("pitchangle"));
      item.SetRollAngle(realOf("rollangle"));
      item.SetInvertPan3d(d->InvertPan3d);
      item.SetInvertTIlt3d(d->InvertTilt3d);
      set->Items.push_back(item);
    }
  }
  set->Index();
  publish(std::move(set));
}

void TMoveheadGotoPositionXYZList::SetPadPosition(const TDevice &device, TProcessOutput &output, uint16_t x,
                                                  uint16_t y, float heightMetres) {
  FReaders.fetch_add(1, std::memory_order_seq_cst);
  const TAimSet *set = FCurrent.load(std::memory_order_seq_cst);
  if (set && set->HasPad) {
    if (const TMoveheadGotoPositionXYZ *item = set->Find(&device))
      item->SetPosition(output, set->PADscaleX * static_cast<float>(x) + set->PADposX, heightMetres,
                        set->PADscaleZ * static_cast<float>(y) + set->PADposZ);
  }
  FReaders.fetch_sub(1, std::memory_order_release);
}
