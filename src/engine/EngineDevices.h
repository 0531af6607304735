#pragma once
// What the output engine needs of the show's device list, as a narrow interface: the device
// list implements it (an engine without one sees no fixture). Everything the output tick calls
// here must be cheap and must not allocate; the names are read on the user-interface thread
// only (sub-dimmer membership).

#include <cstdint>

#include <QString>

class TProcessOutput;

class IEngineDevices {
public:
  virtual ~IEngineDevices() = default;

  virtual int DeviceCount() const = 0;

  // Identity and patch of fixture i (0-based position in the device list).
  virtual QString DeviceName(int i) const = 0;
  virtual int32_t WizardGroup(int i) const = 0;
  virtual int32_t StartChannel(int i) const = 0;  // absolute channel of fixture channel 1
  virtual int32_t ChannelCount(int i) const = 0;
  virtual bool OnlyFor3D(int i) const = 0;
  virtual bool IsForSuperColor(int i) const = 0;  // the LED generator's pseudo-fixture

  // Output-tick queries.
  virtual bool HasAnyPanTilt(int i) const = 0;
  virtual bool IsSelected(int i) const = 0;  // selected in the fixture selector
  virtual bool UseVirtualDimmer(int i) const = 0;  // FUseVirtualDimmer
  virtual bool UseColorAsCMY(int i) const = 0;     // FUseColorAsCMY
  // Both flags at once (mixVirtualDimmer | mixCMY): the tick asks every fixture on every cycle, so
  // a list that can answer in one look at the fixture should.
  enum : uint8_t { mixVirtualDimmer = 1, mixCMY = 2 };
  virtual uint8_t ColourMixing(int i) const {
    return static_cast<uint8_t>((UseVirtualDimmer(i) ? mixVirtualDimmer : 0) | (UseColorAsCMY(i) ? mixCMY : 0));
  }
  // Absolute channel of the fixture's channel of the given type, 0 when it has none.
  virtual int32_t ChannelOfType(int i, int type) const = 0;

  // Fixture output setters writing into a buffer.
  // The fixture's colour as wizard colour slot `slot` gives it (red, green, blue, colour wheel).
  virtual void SetRGBFromWizardColor(int i, TProcessOutput &po, int32_t slot) = 0;
  virtual void SetRGB(int i, TProcessOutput &po, int32_t red, int32_t green, int32_t blue) = 0;
  // Every extra dimmer channel of the fixture.
  virtual void SetDimmersValue(int i, TProcessOutput &po, int32_t value) = 0;
};

// A show without fixtures.
class TNoEngineDevices final : public IEngineDevices {
public:
  int DeviceCount() const override { return 0; }
  QString DeviceName(int) const override { return {}; }
  int32_t WizardGroup(int) const override { return 0; }
  int32_t StartChannel(int) const override { return 0; }
  int32_t ChannelCount(int) const override { return 0; }
  bool OnlyFor3D(int) const override { return false; }
  bool IsForSuperColor(int) const override { return false; }
  bool HasAnyPanTilt(int) const override { return false; }
  bool IsSelected(int) const override { return false; }
  bool UseVirtualDimmer(int) const override { return false; }
  bool UseColorAsCMY(int) const override { return false; }
  int32_t ChannelOfType(int, int) const override { return 0; }
  void SetRGBFromWizardColor(int, TProcessOutput &, int32_t) override {}
  void SetRGB(int, TProcessOutput &, int32_t, int32_t, int32_t) override {}
  void SetDimmersValue(int, TProcessOutput &, int32_t) override {}
};
