#pragma once
// Moving heads aimed at points of the active location's floor: an object named "pad" marks the
// floor area a pad's points (0..65535 on each axis) stand for, and every moving head placed in
// the location gets the 16-bit pan and tilt that aim it, from where it stands and how it is
// turned, at the point.
//
// Threads: the list is rebuilt on the user-interface thread and read by the output cycle. A
// rebuild makes a new set aside and publishes it with an atomic swap of a shared pointer; an aim
// takes one snapshot of the current set (no lock held while aiming, no allocation). A set
// replaced while the cycle still holds it is kept until no reader holds it and then freed on the
// user-interface thread, at a later rebuild or when the list goes.

#include "pads/classPad.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class TDevice;
class TDevices;
class TProcessOutput;
class T3dLocation;

class TMoveheadGotoPositionXYZ {
public:
  // The fixture and its scales: DMX steps per degree of its pan and tilt ranges.
  explicit TMoveheadGotoPositionXYZ(const TDevice &d);

  void SetX(float v) { FX = v; }
  void SetY(float v) { FY = v; }
  void SetZ(float v) { FZ = v; }
  void SetTurnAngle(float v) { FTurnAngle = v; }
  void SetPitchAngle(float v) { FPitchAngle = v; }
  void SetRollAngle(float v) { FRollAngle = v; }
  void SetInvertPan3d(bool v) { FInvertPan3d = v; }
  void SetInvertTIlt3d(bool v) { FInvertTIlt3d = v; }

  // The pan and tilt (16 bits each) that aim the head at the point; false for a mounting other
  // than standing (roll 0) or hanging (roll 180), which is not aimed.
  bool AimValues(float px, float py, float pz, uint16_t &panValue, uint16_t &tiltValue) const;
  // Aims the head at the point: pan and tilt, coarse and fine, written into po.
  void SetPosition(TProcessOutput &po, float px, float py, float pz) const;

  const TDevice *Device() const { return FDevice; }

private:
  const TDevice *FDevice;
  float FX = 0, FY = 0, FZ = 0;
  float FTurnAngle = 0, FPitchAngle = 0, FRollAngle = 0;
  float FPanScale = 0, FTiltScale = 0;
  bool FInvertPan3d = false, FInvertTIlt3d = false;
};

class TMoveheadGotoPositionXYZList : public IMoveheadGotoPositionXYZList {
public:
  TMoveheadGotoPositionXYZList();
  ~TMoveheadGotoPositionXYZList() override;

  // Empties the list (user-interface thread).
  void Clear();
  // Rebuilds the pad area and the aimed heads from the show's fixtures and the active location
  // (user-interface thread). Without a location the list is empty.
  void RecalculateBasePositions(const TDevices &pDevices, const T3dLocation *pActiveLocation);
  // The output cycle's call: aims the fixture's head at pad point (x, y) at the given height when
  // the location has a pad area and the fixture is aimed; otherwise nothing.
  void SetPadPosition(const TDevice &device, TProcessOutput &output, uint16_t x, uint16_t y,
                      float heightMetres) override;

  bool HasPad() const;
  void SetHasPad(bool value);
  int Count() const;
  // The item of the fixture in the current set; nullptr when it is not aimed. The pointer stays
  // valid until the next rebuild (user-interface thread).
  const TMoveheadGotoPositionXYZ *FindByDevice(const TDevice &d) const;
  // The floor point a pad point stands for (x, z).
  void PadPoint(uint16_t x, uint16_t y, float &px, float &pz) const;
  // Sets replaced but still held by a reader (tests).
  int RetiredCount() const { return static_cast<int>(FRetired.size()); }

  struct TAimSet;

private:
  void publish(std::shared_ptr<const TAimSet> set);
  std::atomic<std::shared_ptr<const TAimSet>> FCurrent;
  std::vector<std::shared_ptr<const TAimSet>> FRetired;
};
