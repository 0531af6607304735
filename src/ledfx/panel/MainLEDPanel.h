#pragma once
// The main window's LED panel as the window messages drive it; the LED engine's panel implements
// it (the main window holds none while the panel does not exist).

#include <cstdint>

class IMainLEDPanel {
public:
  virtual ~IMainLEDPanel() = default;
  virtual bool IsVisible() const = 0;
  virtual void StrobeLevel(int32_t level, bool fromMIDI) = 0;
  virtual void LoadPresetById(int32_t id) = 0;
  virtual void LoadPresetByIdLR(int32_t id, int32_t side) = 0;
  virtual void LEDsOff() = 0;                 // press btLEDsOff
  virtual void LEDColor(bool on) = 0;         // btLEDColor down or up, then pressed
  virtual void SetMasterDimmer(int32_t value) = 0;
  virtual void SetSpeed(int32_t value) = 0;
  virtual void RedLevel(int32_t level) = 0;
  virtual void GreenLevel(int32_t level) = 0;
  virtual void BlueLevel(int32_t level) = 0;
};
