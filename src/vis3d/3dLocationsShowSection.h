#pragma once
// The show file's 3D locations: the "locations" section (read after the fixtures, so that
// placements of fixtures the show no longer has are dropped) and the root attribute
// "activeLocation", the name of the location the 3D view, the visualiser link and the aiming
// work on.

#include <functional>
#include "engine/ShowFile.h"

class T3dLocation;
class T3dLocations;
class TDevices;

class T3dLocationsShowSection final : public TShowSectionOwner {
public:
  // active is the holder's active location, which this section sets on reading and clears for
  // a new show.
  T3dLocationsShowSection(T3dLocations &locations, const TDevices &devices, T3dLocation *&active);

  // Owns the section of the show file and takes the root attribute as the file's show value
  // (Values.ActiveLocation, bound as its target).
  void Attach(TShowFile *file);

  void ReadSection(TXMLNode node) override;
  void WriteSection(TXMLNode root) override;
  void NewShow() override;

  // The active location again from the name the show gave (a show model read after its
  // sections names it last).
  void ResolveActive();
  // The name a save writes: the active location's as it is now.
  void TakeActiveName();
  // Runs before the locations are emptied (the 3D view lets go of them first).
  std::function<void()> BeforeClear;

  // The root attribute's value: the show file's once attached, this one before.
  QString &ActiveLocationName() { return *FActiveName; }
  QString OwnActiveLocationName;

private:
  QString *FActiveName = &OwnActiveLocationName;
  T3dLocations &FLocations;
  const TDevices &FDevices;
  T3dLocation *&FActive;
};
