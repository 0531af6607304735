/*
 * Keeps the show's 3D locations and the active one in step with the show file. Reading and
 * starting a new show both run BeforeClear and drop the active pointer before the list changes, so
 * nothing points at a location that is going away. The file carries the active location as a name,
 * which ResolveActive turns into a pointer and TakeActiveName writes back.
 */
#include "vis3d/3dLocationsShowSection.h"

#include "vis3d/class3dLocation.h"

T3dLocationsShowSection::T3dLocationsShowSection(T3dLocations &locations, const TDevices &devices,
                                                 T3dLocation *&active)
    : FLocations(locations), FDevices(devices), FActive(active) {}

void T3dLocationsShowSection::Attach(TShowFile *file) {
  if (!file)
    return;
  file->SetSectionOwner("locations", this);
  // From here on the name lives in the file's values, not in OwnActiveLocationName.
  FActiveName = &file->Values.ActiveLocation;
  file->BindTarget("activeLocation", FActiveName);
}

void T3dLocationsShowSection::ReadSection(TXMLNode node) {
  if (BeforeClear)
    BeforeClear();
  FActive = nullptr;
  FLocations.Define(node, &FDevices);
  // The root attributes are read before the sections.
  ResolveActive();
}

void T3dLocationsShowSection::WriteSection(TXMLNode root) { FLocations.getXML(::AddChild(root, "locations")); }

void T3dLocationsShowSection::NewShow() {
  if (BeforeClear)
    BeforeClear();
  FActive = nullptr;
  FLocations.Clear();
  FActiveName->clear();
}

void T3dLocationsShowSection::ResolveActive() {
  FActive = FActiveName->isEmpty() ? nullptr : FLocations.getByName(*FActiveName);
}

void T3dLocationsShowSection::TakeActiveName() {
  *FActiveName = FActive ? FActive->Name() : QString();
}
