/*
 * Carries the fixture list and the default channel values between the show's XML and the model.
 * Reading or clearing the fixtures ends in RefreshDevicesTables, so the channel types and
 * universes in use follow the list. The default values are read and written against the fixture
 * list as it stands at that moment.
 */
#include "mainwindow/MainShowSections.h"

#include "engine/ProcessOutputToXML.h"
#include "engine/classProcessOutput.h"
#include "model/classDevices.h"

int TDevicesUniverseView::UniverseDeviceCount() const { return FDevices.Count(); }

TUniverseFixture TDevicesUniverseView::UniverseFixture(int index) const {
  const TDevice *d = FDevices.Get(index);
  TUniverseFixture f;
  f.StartChannel = d->StartChannel;
  f.ChannelCount = d->ChannelCount;
  f.OnlyFor3D = d->OnlyFor3D;
  f.IsForSuperColor = d->IsForSuperColor;
  f.IsLEDPanel = d->FixType == ftLEDPanel;
  f.LedFrameFillMode = d->GetLedFrameFillMode();
  return f;
}

void RefreshDevicesTables(const TDevices &devices) {
  devices.RefreshChannelTypes();
  RefreshDMXUniversesInUseArray(TDevicesUniverseView(devices));
}

void TDevicesSection::ReadSection(TXMLNode node) {
  FDevices.Clear();
  try {
    FDevices.DefineDevices(node);
  } catch (...) {
    // The fixtures read so far stay; the show reader reports the failure.
    RefreshDevicesTables(FDevices);
    // Rethrown only once the tables match the partial list; otherwise they would still describe
    // the fixtures cleared above.
    throw;
  }
  RefreshDevicesTables(FDevices);
}

void TDevicesSection::WriteSection(TXMLNode root) { FDevices.getXMLDevices(root.append_child("devices")); }

void TDevicesSection::NewShow() {
  FDevices.Clear();
  RefreshDevicesTables(FDevices);
}

void TDefaultChannelValuesSection::ReadSection(TXMLNode node) {
  // Values the node does not mention end up reset instead of carrying over from the previous show.
  FValues.ResetChannelsFull();
  ProcessOutputDefine(node, FValues, FDevices);
}

void TDefaultChannelValuesSection::WriteSection(TXMLNode root) {
  ProcessOutputgetXML(root.append_child("defaultchannelvalues"), FValues, FDevices, -1);
}

void TDefaultChannelValuesSection::NewShow() { FValues.ResetChannelsFull(); }
