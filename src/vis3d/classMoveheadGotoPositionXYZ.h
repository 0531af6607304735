#pragma once
// Aiming moving heads at a floor point of the active 3D location. An object named "pad" in the
// location marks the floor area a pan/tilt pad stands for; every moving head placed in the
// location gets the pan and tilt that point it, from its position and mounting, at the pad's
// point.
//
// The list is rebuilt on the user-interface thread and read inside the output cycle. A rebuild
// makes a whole new set aside and publishes it with one atomic pointer swap; each aim takes one
// snapshot of the current set without locking or allocating. The set swapped out is freed by
// the rebuilding thread once no aim is in flight, so the cycle never frees memory.

#include "pads/classPad.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class TDevice;
class TDevices;
class T3dLocation;
class TProcessOutput;

class TMoveheadGotoPositionXYZ {
public:
  // Takes the fixture's pan and tilt ranges as DMX steps per degree.
  explicit TMoveheadGotoPositionXYZ(const TDevice &d);

  void SetX(float value) { FX = value; }
  void SetY(float value) { FY = value; }
  void SetZ(float value) { FZ = value; }
  void SetTurnAngle(float value) { FTurnAngle = value; }
  void SetPitchAngle(float value) { FPitchAngle = value; }
  void SetRollAngle(float value) { FRollAngle = value; }
  void SetInvertPan3d(bool value) { FInvertPan3d = value; }
  void SetInvertTIlt3d(bool value) { FInvertTIlt3d = value; }

  // The 16-bit pan and tilt that aim the head at (px, py, pz), Y being the height. False when
  // the head is neither standing (roll 0) nor hanging (roll 180), or the point is not a number.
  // Values outside 0..65535 wrap modulo 65,536.
  bool ComputePanTilt(float px, float py, float pz, uint16_t &panValue, uint16_t &tiltValue) const;
  // Aims the head and writes coarse and fine pan and tilt into po.
  void SetPosition(TProcessOutput &po, float px, float py, float pz) const;

  const TDevice *Device() const { return FDevice; }

private:
  const TDevice *FDevice;
  float FX = 0, FY = 0, FZ = 0;
  float FTurnAngle = 0, FPitchAngle = 0, FRollAngle = 0;
  float FPanScale = 0, FTiltScale = 0;
  bool FInvertPan3d = false, FInvertTIlt3d = false;
};

class TMoveheadGotoPositionXYZList final : public IMoveheadGotoPositionXYZList {
public:
  TMoveheadGotoPositionXYZList();
  ~TMoveheadGotoPositionXYZList() override;
  TMoveheadGotoPositionXYZList(const TMoveheadGotoPositionXYZList &) = delete;
  TMoveheadGotoPositionXYZList &operator=(const TMoveheadGotoPositionXYZList &) = delete;

  // User-interface thread only. -----------------------------------------------------------
  // Publishes an empty list.
  void Clear();
  // Rebuilds the pad area and the aimed heads from the show's fixtures and the active location:
  // every moving head (not 3D-only, not for the LED generator) placed in the location, whose
  // pan and tilt ranges are not 0. Without a location the list is empty.
  void RecalculateBasePositions(const TDevices *pDevices, const T3dLocation *pActiveLocation);
  void SetHasPad(bool value);
  bool HasPad() const;
  int Count() const;
  // The item of the fixture, nullptr when it is not aimed; valid until the next rebuild.
  const TMoveheadGotoPositionXYZ *FindByDevice(const TDevice *d) const;
  // Pad-area corner and scene units per pad step, as the rebuild left them.
  float PadPosX() const;
  float PadPosZ() const;
  float PadScaleX() const;
  float PadScaleZ() const;

  // Output cycle. -------------------------------------------------------------------------
  // Aims the fixture at pad point (x, y) of the pad area at the given height; nothing without a
  // pad or when the fixture is not aimed. Never blocks or allocates.
  void SetPadPosition(const TDevice &device, TProcessOutput &output, uint16_t x, uint16_t y,
                      float heightMetres) override;

private:
  struct TAimSet {
    bool HasPad = false;
    float PADposX = 0, PADposZ = 0, PADscaleX = 0, PADscaleZ = 0;
    std::vector<TMoveheadGotoPositionXYZ> Items; // list order
    // Open addressing by fixture: the index of the first item of each fixture, -1 for a free
    // slot; a power of two of slots, at most half of them taken (empty without items).
    std::vector<int32_t> Slots;
    unsigned SlotShift = 64;
    void Index();
    size_t SlotOf(const TDevice *d) const;
    const TMoveheadGotoPositionXYZ *Find(const TDevice *d) const;
  };
  // Swaps the set in and frees the previous one once no aim holds it.
  void publish(std::unique_ptr<TAimSet> set);
  const TAimSet &current() const { return *FCurrent.load(std::memory_order_acquire); }

  std::atomic<TAimSet *> FCurrent;
  // Aims in flight; the rebuild frees a swapped-out set only when it has seen this at 0.
  std::atomic<int> FReaders{0};
};
