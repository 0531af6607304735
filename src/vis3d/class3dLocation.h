#pragma once
// 3D locations: the show's stage layouts. A location is a base user object (its children are
// the venue's objects) with three stored camera views, where each fixture stands
// (fixturesConfig) and its venue creator. The show keeps them in its "locations" section
// together with copies of the user-library objects they use, so that a show opened on another
// computer restores those objects into its own library.
//
// Restoring embedded objects writes files from show data: only a plain base name is taken, the
// file must land inside "3dlibrary/user/", and an existing file is never replaced.

#include "vis3d/3dFixturesConfig.h"
#include "vis3d/class3dLocationCreator.h"
#include "vis3d/class3dobject.h"

#include <array>
#include <memory>
#include <vector>

class TDevices;

struct TcamPosition {
  float pitchAngle = 0, rollAngle = 0, turnAngle = 0;
  float x = 0, y = 0, z = 0;
};

class T3dLocation : public Tgl3dobject {
public:
  explicit T3dLocation(TGLComponent *AOwner);
  ~T3dLocation() override;

  // Pitch, roll, turn and x 0, y -2, z 10.
  static void ResetCameraPosition(TcamPosition &camera);
  // Reads a "location" element: name and objects, fixture placements (those of fixtures not in
  // devices dropped, when a list is given), cameras (missing values: y -2, z 4, the rest 0) and
  // the venue creator's settings.
  void Define(TXMLNode node, bool pCanDefineName, const TDevices *Devices);
  // Appends "location": cameras, the location as user object, fixturesConfig, the creator.
  void getXML(TXMLNode node) const;
  // A fixture got a new name: its placement and every object below named as the fixture was
  // (letter case ignored) take it. An object whose siblings already use the new name keeps its
  // old one (logged); the others are renamed.
  void RenameDeviceName(const QString &OldName, const QString &NewName);
  // The records of a full send to the visualiser: the location as a composite (its "D" has id
  // 1), then every fixture with a visualiser kind that is not for the LED generator, in list
  // order: its "+" placed from this location's entry for it, followed by its "!" records.
  void GetFull3D(TVis3DRecordList &list, const TDevices &Devices);

  std::unique_ptr<T3dLocationCreator> LocationCreator;
  std::array<TcamPosition, 3> cameras;
  std::unique_ptr<T3dFixturesConfig> fixturesConfig;
};

class T3dLocations : public TGLComponent {
public:
  explicit T3dLocations(TGLComponent *AOwner = nullptr) : TGLComponent(AOwner) {}
  ~T3dLocations() override;

  // Frees every location, last first.
  void Clear();
  // Clears, restores the embedded user objects that the library lacks, then reads every
  // location in document order.
  void Define(TXMLNode node, const TDevices *Devices);
  // Appends to node (the show's "locations" element) the used user objects, each file once,
  // then every location.
  void getXML(TXMLNode node) const;
  // The first location of exactly that name (letter case counts); nullptr when none.
  T3dLocation *getByName(const QString &aName) const;
  // A new empty location owned by the list, appended.
  T3dLocation *Add();
  void FillListWithUserObjects(std::vector<const Tgl3dobject *> &list) const;
  void RenameDeviceName(const QString &OldName, const QString &NewName);

  int Count() const { return static_cast<int>(Locations.size()); }
  std::vector<T3dLocation *> Locations; // owned as components

private:
  // Writes one embedded "singleobject" as a user-library file unless it exists; a bad entry is
  // logged and skipped.
  static void restoreUserObject(TXMLNode embedded);
};
