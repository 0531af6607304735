#include "vis3d/3dLocationsShowSection.h"

#include "vis3d/class3dLocation.h"

T3dLocationsShowSection::T3dLocationsShowSection(T3dLocations &locations, const TDevices &devices,
                                                 T3dLocation *&active)
    : FLocations(locations), FDevices(devices), FActive(active) {}

void T3dLocationsShowSection::Attach(TShowFile *file) {
  if (!file)
    return;
  file->SetSectionOwner("locations", this);
  file->BindTarget("activeLocation", &ActiveLocationName);
}

void T3dLocationsShowSection::ReadSection(TXMLNode node) {
  FActive = nullptr;
  FLocations.Define(node, &FDevices);
  // The root attributes are read before the sections.
  ResolveActive();
}

void T3dLocationsShowSection::WriteSection(TXMLNode root) { FLocations.getXML(::AddChild(root, "locations")); }

void T3dLocationsShowSection::NewShow() {
  FActive = nullptr;
  FLocations.Clear();
  ActiveLocationName.clear();
}

void T3dLocationsShowSection::ResolveActive() {
  FActive = ActiveLocationName.isEmpty() ? nullptr : FLocations.getByName(ActiveLocationName);
}

void T3dLocationsShowSection::TakeActiveName() {
  ActiveLocationName = FActive ? FActive->Name() : QString();
}
