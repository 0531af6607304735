#pragma once
// The show-file sections the main window owns while their subsystems' own owners are not
// built: the fixtures ("devices") and the show's default channel values
// ("defaultchannelvalues"), with what follows a change of the fixture list (channel types,
// universes in use). Attached to the show file by the main window's creation.
//
// User-interface thread; the show file stops the output timer while it reads a show.

#include "engine/ShowFile.h"
#include "interfaces/DMXUniverses.h"

class TDevices;
class TProcessOutput;

// The universes in use as the device list gives them.
class TDevicesUniverseView final : public IUniverseDeviceList {
public:
  explicit TDevicesUniverseView(const TDevices &devices) : FDevices(devices) {}
  int UniverseDeviceCount() const override;
  TUniverseFixture UniverseFixture(int index) const override;

private:
  const TDevices &FDevices;
};

// Rebuilds the channel types and the universes in use after the fixture list changed.
void RefreshDevicesTables(const TDevices &devices);

class TDevicesSection final : public TShowSectionOwner {
public:
  explicit TDevicesSection(TDevices &devices) : FDevices(devices) {}
  void ReadSection(TXMLNode node) override;
  void WriteSection(TXMLNode root) override;
  void NewShow() override;

private:
  TDevices &FDevices;
};

class TDefaultChannelValuesSection final : public TShowSectionOwner {
public:
  TDefaultChannelValuesSection(TProcessOutput &values, const TDevices &devices)
      : FValues(values), FDevices(devices) {}
  void ReadSection(TXMLNode node) override;
  void WriteSection(TXMLNode root) override;
  void NewShow() override;

private:
  TProcessOutput &FValues;
  const TDevices &FDevices;
};
