#include "engine/ShowSections.h"

#include "model/ChannelProcessing.h"
#include "engine/ProcessOutputToXML.h"
#include "engine/ShowDefinition.h"
#include "model/classProcessOutput.h"
#include "engine/classSubDimmers.h"
#include "interfaces/DMXUniverses.h"
#include "model/ChannelDefinition.h"
#include "model/DMXPublic.h"
#include "model/classControls.h"
#include "model/classDevice.h"
#include "model/classDeviceGroups.h"
#include "model/classDevices.h"
#include "model/classMinMax.h"

namespace {

// The device list as the universes-in-use refresh sees it.
class TDevicesUniverseView final : public IUniverseDeviceList {
public:
  explicit TDevicesUniverseView(const TDevices &devices) : FDevices(devices) {}
  int UniverseDeviceCount() const override { return FDevices.Count(); }
  TUniverseFixture UniverseFixture(int index) const override {
    const TDevice &d = *FDevices.Get(index);
    TUniverseFixture f;
    f.StartChannel = d.StartChannel;
    f.ChannelCount = d.ChannelCount;
    f.OnlyFor3D = d.OnlyFor3D;
    f.IsForSuperColor = d.IsForSuperColor;
    f.IsLEDPanel = d.FixType == ftLEDPanel;
    f.LedFrameFillMode = d.GetLedFrameFillMode();
    f.LedFrameXYMaxChannel = d.LedFrameXYChannelList->GetMaxChannelValue();
    return f;
  }

private:
  const TDevices &FDevices;
};

// Closes a bulk update of the device list also when reading throws.
class TDevicesUpdate {
public:
  explicit TDevicesUpdate(TDevices &devices) : FDevices(devices) { FDevices.BeginUpdate(); }
  ~TDevicesUpdate() { FDevices.EndUpdate(); }
  TDevicesUpdate(const TDevicesUpdate &) = delete;
  TDevicesUpdate &operator=(const TDevicesUpdate &) = delete;

private:
  TDevices &FDevices;
};

// The list holds exactly the pseudo-fixture (inside a bulk update: no table rebuild).
void resetToPixMix(TDevices &devices) { devices.ClearAddDevice(CreatePixMixDevice()); }

} // namespace

std::unique_ptr<TDevice> CreatePixMixDevice() {
  auto d = std::make_unique<TDevice>();
  d->DeviceName = PIXMIX_NAME;
  d->StartChannel = -2;
  d->IsForSuperColor = true;
  d->SetCChannel(0);
  d->SetMChannel(1);
  d->SetYChannel(2);
  d->SetChannelAvailable(CHANNEL_CYANRED, true);
  d->SetChannelAvailable(CHANNEL_MAGENTAGREEN, true);
  d->SetChannelAvailable(CHANNEL_YELLOWBLUE, true);
  return d;
}

void RefreshDeviceListTables(const TDevices &devices) {
  devices.RefreshChannelTypes();
  RefreshDMXUniversesInUseArray(TDevicesUniverseView(devices));
}

// ---------------------------------------------------------------------------------------------

void TDevicesShowSection::ReadSection(TXMLNode node) {
  {
    TDevicesUpdate update(FDevices);
    // The reset before reading put the pseudo-fixture in place; a list that lost it (a reader
    // that failed half-way and left no reset behind) gets it back, so the merge has its target.
    if (FDevices.Count() == 0 || !FDevices.Get(0)->IsForSuperColor)
      resetToPixMix(FDevices);
    FDevices.DefineDevices(node);
    // A file's pairs are made whole before anything reads them (the patch window, the wizards).
    FDevices.VerifyPairsSymmetric();
  }
  // The default values and the min/max table that follow are stored by channel type: the map
  // must describe the fixtures just read.
  FDevices.RefreshChannelTypes();
}

void TDevicesShowSection::write(TXMLElementWriter &out) const {
  // A list the reader would refuse is not written: the save fails with the reader's reason and
  // the file on disk stays the show that opens. The patch refuses every change that would get
  // here, so this is the last guard only.
  FDevices.CheckChannelClaim();
  out.Begin("devices");
  FDevices.getXMLDevices(out);
  out.End();
}

void TDevicesShowSection::WriteSection(TXMLNode root) {
  TXMLNodeWriter out(root);
  write(out);
}

bool TDevicesShowSection::WriteSectionText(TXMLTextWriter &out) {
  write(out);
  return true;
}

void TDevicesShowSection::NewShow() {
  {
    TDevicesUpdate update(FDevices);
    resetToPixMix(FDevices);
  }
  GlobalChannelParamClear();
  RefreshDeviceListTables(FDevices);
}

// ---------------------------------------------------------------------------------------------

void TDefaultChannelValuesShowSection::ReadSection(TXMLNode node) {
  FValues.ResetChannelsFull();
  ProcessOutputDefine(node, FValues, FDevices);
}

void TDefaultChannelValuesShowSection::WriteSection(TXMLNode root) {
  // Only the channels that have a default level: -1 means none.
  ProcessOutputgetXML(AddChild(root, "defaultchannelvalues"), FValues, FDevices, -1);
}

void TDefaultChannelValuesShowSection::NewShow() { FValues.ResetChannelsFull(); }

// ---------------------------------------------------------------------------------------------

void TDeviceGroupsShowSection::ReadSection(TXMLNode node) {
  FGroups.Define(node);
  // Every fixture is in now: the channel map and the universes in use (which also set the two
  // channel counts the root attributes only bridged until here).
  RefreshDeviceListTables(FDevices);
  if (OnDeviceListRefreshed)
    OnDeviceListRefreshed();
}

void TDeviceGroupsShowSection::WriteSection(TXMLNode root) { FGroups.getXML(AddChild(root, "devicegroups")); }

void TDeviceGroupsShowSection::NewShow() { FGroups.Clear(); }

// ---------------------------------------------------------------------------------------------

void TDevicesSequencesShowSection::ReadSection(TXMLNode node) {
  FDevices.DevicesSequences().Define(node, FDevices);
  FDevices.RefreshSequences();
}

void TDevicesSequencesShowSection::write(TXMLElementWriter &out) const {
  out.Begin("devicesSequences");
  FDevices.DevicesSequences().getXML(out);
  out.End();
}

void TDevicesSequencesShowSection::WriteSection(TXMLNode root) {
  TXMLNodeWriter out(root);
  write(out);
}

bool TDevicesSequencesShowSection::WriteSectionText(TXMLTextWriter &out) {
  write(out);
  return true;
}

void TDevicesSequencesShowSection::NewShow() { FDevices.DevicesSequences().Clear(); }

// ---------------------------------------------------------------------------------------------

void TMinMaxShowSection::ReadSection(TXMLNode node) { FTable.Define(node, FDevices); }

void TMinMaxShowSection::WriteSection(TXMLNode root) { FTable.getXML(AddChild(root, "minmaxtable"), FDevices); }

void TMinMaxShowSection::NewShow() { FTable.resetMinMax(); }

// ---------------------------------------------------------------------------------------------

TShowSections::TShowSections(TDevices &devices, TDeviceGroups &groups)
    : TShowSections(devices, groups, PODefaultChannelValues, wpMinMaxTable()) {}

TShowSections::TShowSections(TDevices &devices, TDeviceGroups &groups, TProcessOutput &defaultValues,
                             TMinMaxTable &minMax)
    : Devices(devices), DefaultChannelValues(devices, defaultValues), DeviceGroups(groups, devices),
      DevicesSequences(devices), MinMax(minMax, devices) {}

void TShowSections::Attach(TShowFile &show) {
  show.SetSectionOwner("devices", &Devices);
  show.SetSectionOwner("defaultchannelvalues", &DefaultChannelValues);
  show.SetSectionOwner("devicegroups", &DeviceGroups);
  show.SetSectionOwner("devicesSequences", &DevicesSequences);
  show.SetSectionOwner("minmaxtable", &MinMax);
}

void TShowSections::Detach(TShowFile &show) {
  for (const char *name : {"devices", "defaultchannelvalues", "devicegroups", "devicesSequences", "minmaxtable"})
    show.SetSectionOwner(name, nullptr);
}

void TSubDimmersShowSection::ReadSection(TXMLNode node) { FSubDimmers.Define(node); }

void TSubDimmersShowSection::WriteSection(TXMLNode root) { FSubDimmers.getXML(root.append_child("subdimmers")); }

void TSubDimmersShowSection::NewShow() { FSubDimmers.ResetForNewShow(); }
