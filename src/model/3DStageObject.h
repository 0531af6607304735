#pragma once
// What a fixture needs of its model in the built-in 3D view: the model stores the values the
// fixture hands it and draws itself. The fixture picks what to hand over by the model's class.
// Models with nothing to store ignore the calls (every operation does nothing by default).

#include "platform/WinColor.h"

#include <cstdint>
#include <span>
#include <vector>

class TDevice;

// The model classes of the built-in view that the fixture tells apart.
enum T3DModelClass : uint8_t {
  mc3dOther = 0,
  mc3dScan,              // scanner (moving mirror)
  mc3dMovehead,          // moving head
  mc3dLedRGBRound,
  mc3dLedRGBRect,
  mc3dBrut,              // brut / mini brut, Row3d x Col3d lamps
  mc3dMoveheadPanel,     // moving LED panel, rectangular
  mc3dMoveheadPanelRound,
  mc3dLedFrame,          // LED frame drawn flat
  mc3dLedFrameZ,         // LED frame with depth
  mc3dRibalta,           // LED batten
};

class T3DStageObject {
public:
  virtual ~T3DStageObject() = default;
  virtual T3DModelClass ModelClass() const = 0;

  // Angles in degrees.
  virtual void SetPanAngle(double) {}
  virtual void SetTiltAngle(double) {}
  // Beam colour (0x00BBGGRR); black hides the beam.
  virtual void SetColor(TColor) {}
  virtual void SetDimmer(uint8_t) {}
  // Geometry.
  virtual void SetRowCount(int32_t) {}
  virtual void SetColCount(int32_t) {}
  virtual void SetFillMode(int32_t) {}
  virtual void SetColorMode(int32_t) {} // may resize the DMX value array
  virtual void SetInvertHorizontal(bool) {}
  virtual void SetInvertVertical(bool) {}
  virtual void SetPixelSize3d(int32_t) {}
  // The model's DMX value array, filled by the fixture before Refresh.
  virtual std::span<uint8_t> DMXValues() { return {}; }
  // LED frames: the absolute channel of each entry of the DMX value array.
  virtual std::span<const int32_t> DMXChannels() const { return {}; }
  // Moving panels: one visible flag per pixel; RefreshPixels rebuilds the visible pixels.
  virtual std::vector<bool> *Pixels() { return nullptr; }
  virtual void RefreshPixels() {}
  // Redraws from the DMX value array (and the fixture's settings).
  virtual void Refresh(const TDevice &) {}
  // LED frames: rebuilt from the fixture within the show's LED matrix size.
  virtual void UpdateModel(const TDevice &, int32_t /*maxWidth*/, int32_t /*maxHeight*/) {}
};
