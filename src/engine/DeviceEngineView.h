#pragma once
// The engine's view of a list of fixtures (TDevice): what the output pipeline and the
// sub-dimmers read of them, over whatever holds the list. The device list plugs in through the
// two accessors; the fixture selector through the selection test.
//
// Everything the output tick calls here reads the fixture's fields and writes through its
// output setters; none allocates.

#include <functional>

#include "engine/EngineDevices.h"

class TDevice;

class TDeviceEngineView final : public IEngineDevices {
public:
  using TCount = std::function<int()>;
  using TAt = std::function<TDevice *(int)>;
  using TSelected = std::function<bool(int)>;

  TDeviceEngineView(TCount count, TAt at, TSelected selected = {});

  int DeviceCount() const override;
  QString DeviceName(int i) const override;
  int32_t WizardGroup(int i) const override;
  int32_t StartChannel(int i) const override;
  int32_t ChannelCount(int i) const override;
  bool OnlyFor3D(int i) const override;
  bool IsForSuperColor(int i) const override;
  bool HasAnyPanTilt(int i) const override;
  bool IsSelected(int i) const override;
  bool UseVirtualDimmer(int i) const override;
  bool UseColorAsCMY(int i) const override;
  uint8_t ColourMixing(int i) const override;
  // The fixture's role channel of the type as an absolute channel; the three colour-mixing
  // types share the availability of the first.
  int32_t ChannelOfType(int i, int type) const override;
  void SetRGBFromWizardColor(int i, TProcessOutput &po, int32_t slot) override;
  void SetRGB(int i, TProcessOutput &po, int32_t red, int32_t green, int32_t blue) override;
  void SetDimmersValue(int i, TProcessOutput &po, int32_t value) override;

private:
  TCount FCount;
  TAt FAt;
  TSelected FSelected;
};
