#pragma once
// The show file's sections that belong to the device list: the fixtures ("devices"), the
// default channel values ("defaultchannelvalues"), the fixture groups ("devicegroups"), the
// fixture sequences ("devicesSequences") and the min/max table ("minmaxtable"). Each is a small
// owner (TShowSectionOwner) over an object the composition root keeps for the whole run;
// TShowSections holds the five and attaches them to a show file.
//
// Reading replaces the objects' content; the show file stops the output timer around it (the
// structural changes of the device list need the engine paused). User-interface thread only.

#include "engine/ShowFile.h"

#include <functional>
#include <memory>

class TDevice;
class TDevices;
class TDeviceGroups;
class TMinMaxTable;
class TProcessOutput;

// The LED generator's pseudo-fixture that heads every show's device list: not patched (start
// channel -2), colour source of the LED-matrix engine, its three colour-mixing roles on
// channels 0, 1 and 2.
std::unique_ptr<TDevice> CreatePixMixDevice();

// Brings what depends on the patch up to date: the channel type of every output channel and
// the universes in use with the two channel counts.
void RefreshDeviceListTables(const TDevices &devices);

// "devices": one "device" element per fixture, device 0 (PIXMIX) first. Reading rebuilds the
// channel tables once for the whole list; the stored PIXMIX only lends its grid position and
// wizard group to device 0.
class TDevicesShowSection : public TShowSectionOwner {
public:
  explicit TDevicesShowSection(TDevices &devices) : FDevices(devices) {}
  void ReadSection(TXMLNode node) override;
  void WriteSection(TXMLNode root) override;
  // The fixtures are most of a show's text: a save takes them as text.
  bool WriteSectionText(TXMLTextWriter &out) override;
  // Only device 0; the program-wide parameter lists of the channel families are emptied.
  void NewShow() override;

private:
  void write(TXMLElementWriter &out) const;
  TDevices &FDevices;
};

// "defaultchannelvalues": the default levels by fixture name and channel type. A show without
// the section has no default levels.
class TDefaultChannelValuesShowSection : public TShowSectionOwner {
public:
  TDefaultChannelValuesShowSection(TDevices &devices, TProcessOutput &values)
      : FDevices(devices), FValues(values) {}
  void ReadSection(TXMLNode node) override;
  void WriteSection(TXMLNode root) override;
  void NewShow() override;

private:
  TDevices &FDevices;
  TProcessOutput &FValues;
};

// "devicegroups": the operator's fixture groups. After reading, the tables that depend on the
// patch are refreshed (the fixtures are all in by then).
class TDeviceGroupsShowSection : public TShowSectionOwner {
public:
  TDeviceGroupsShowSection(TDeviceGroups &groups, TDevices &devices)
      : FGroups(groups), FDevices(devices) {}
  void ReadSection(TXMLNode node) override;
  void WriteSection(TXMLNode root) override;
  void NewShow() override;
  // Called after the refresh that follows reading (the main window's part of it).
  std::function<void()> OnDeviceListRefreshed;

private:
  TDeviceGroups &FGroups;
  TDevices &FDevices;
};

// "devicesSequences": the fixture sequences, which name fixtures of the list read before.
class TDevicesSequencesShowSection : public TShowSectionOwner {
public:
  explicit TDevicesSequencesShowSection(TDevices &devices) : FDevices(devices) {}
  void ReadSection(TXMLNode node) override;
  void WriteSection(TXMLNode root) override;
  // A large show's sequences name thousands of fixtures: a save takes them as text.
  bool WriteSectionText(TXMLTextWriter &out) override;
  void NewShow() override;

private:
  void write(TXMLElementWriter &out) const;
  TDevices &FDevices;
};

// "minmaxtable": the output limits by fixture name and channel type.
class TMinMaxShowSection : public TShowSectionOwner {
public:
  TMinMaxShowSection(TMinMaxTable &table, TDevices &devices) : FTable(table), FDevices(devices) {}
  void ReadSection(TXMLNode node) override;
  void WriteSection(TXMLNode root) override;
  void NewShow() override;

private:
  TMinMaxTable &FTable;
  TDevices &FDevices;
};

class TSubDimmers;

// "subdimmers": the show's ten sub-dimmers (names, fixtures or groups, levels). Reading and a new
// show rebuild their channel masks over the show's fixtures.
class TSubDimmersShowSection : public TShowSectionOwner {
public:
  explicit TSubDimmersShowSection(TSubDimmers &subDimmers) : FSubDimmers(subDimmers) {}
  void ReadSection(TXMLNode node) override;
  void WriteSection(TXMLNode root) override;
  void NewShow() override;

private:
  TSubDimmers &FSubDimmers;
};

// The five owners over the run's device list, groups, default channel values (defaults to
// PODefaultChannelValues) and min/max table (defaults to wpMinMaxTable()).
class TShowSections {
public:
  TShowSections(TDevices &devices, TDeviceGroups &groups);
  TShowSections(TDevices &devices, TDeviceGroups &groups, TProcessOutput &defaultValues,
                TMinMaxTable &minMax);
  TShowSections(const TShowSections &) = delete;
  TShowSections &operator=(const TShowSections &) = delete;

  // Makes the five the owners of their sections in show (and detaches them again).
  void Attach(TShowFile &show);
  void Detach(TShowFile &show);

  TDevicesShowSection Devices;
  TDefaultChannelValuesShowSection DefaultChannelValues;
  TDeviceGroupsShowSection DeviceGroups;
  TDevicesSequencesShowSection DevicesSequences;
  TMinMaxShowSection MinMax;
};
