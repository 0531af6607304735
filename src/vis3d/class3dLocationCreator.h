#pragma once
// The venue creator: builds a whole venue inside one location from a few sizes and switches
// (room, a show or theatre stage with its content, a dance floor with its content). Everything it
// builds is an ordinary user object from the 3D library, named "c_" + something; a build first
// deletes every such object of the location, so it can run again with new settings while the
// user's own objects and the fixture models stay.
//
// Lengths are whole centimetres; the build works in metres (one scene unit) in double
// precision and stores single precision into the objects. Sizes beyond the creator dialog's
// largest are built at those largest sizes (the stored values stay as they are): larger ones
// would fill the location with millions of objects.

#include "model/XMLUtil.h"

#include <QString>
#include <cstdint>
#include <QHash>
#include <QSet>

class Tgl3dobject;

extern const QString OBJECTS_PREFIX; // "c_"
extern const QString STRUCTS_SIMPLE; // "structuresq30"
extern const QString STRUCTS_REAL;   // "structuresq30real"
extern const QString OBJS;           // "objects"

class T3dLocationCreator {
public:
  explicit T3dLocationCreator(Tgl3dobject *location);

  void Reset();
  // Reads the "locationCreator" child of node (the defaults when it is missing).
  void Define(TXMLNode node);
  // Appends "locationCreator" with the 24 settings.
  void getXML(TXMLNode node) const;
  // Deletes the location's "c_" objects and builds the venue.
  void CreateLocation();

  bool BoolAHeight() const { return FBoolAHeight; }
  bool BoolCreateOnStage() const { return FBoolCreateOnStage; }
  bool BoolDancefloorAudience() const { return FBoolDancefloorAudience; }
  bool BoolDancefloorHeight() const { return FBoolDancefloorHeight; }
  bool BoolDancefloorTables() const { return FBoolDancefloorTables; }
  bool BoolDancefloor() const { return FBoolDancefloor; }
  bool BoolSDimension() const { return FBoolSDimension; }
  bool BoolCreateBarricade() const { return FBoolCreateBarricade; }
  bool BoolCreateAudio() const { return FBoolCreateAudio; }
  bool BoolCreateTrussHeight() const { return FBoolCreateTrussHeight; }
  bool BoolCreateFloorAudio() const { return FBoolCreateFloorAudio; }
  int32_t ValueCreateOnStage() const { return FValueCreateOnStage; }
  int32_t ValueDancefloorTrussHeight() const { return FValueDancefloorTrussHeight; }
  int32_t ValueStageZ() const { return FValueStageZ; }
  int32_t ValueAmbientZ() const { return FValueAmbientZ; }
  int32_t ValueStageHeight() const { return FValueStageHeight; }
  int32_t ValueAmbientX() const { return FValueAmbientX; }
  int32_t ValueDanceFloorX() const { return FValueDanceFloorX; }
  int32_t ValueDanceFloorZ() const { return FValueDanceFloorZ; }
  int32_t ValueStageX() const { return FValueStageX; }
  int32_t ValueStageTrussHeight() const { return FValueStageTrussHeight; }
  int32_t ValueRoofHeight() const { return FValueRoofHeight; }
  int32_t StageType() const { return FStageType; }
  bool BoolUseRealStructure() const { return FBoolUseRealStructure; }

  void SetBoolAHeight(bool v) { FBoolAHeight = v; }
  void SetBoolCreateOnStage(bool v) { FBoolCreateOnStage = v; }
  void SetBoolDancefloorAudience(bool v) { FBoolDancefloorAudience = v; }
  void SetBoolDancefloorHeight(bool v) { FBoolDancefloorHeight = v; }
  void SetBoolDancefloorTables(bool v) { FBoolDancefloorTables = v; }
  void SetBoolDancefloor(bool v) { FBoolDancefloor = v; }
  void SetBoolSDimension(bool v) { FBoolSDimension = v; }
  void SetBoolCreateBarricade(bool v) { FBoolCreateBarricade = v; }
  void SetBoolCreateAudio(bool v) { FBoolCreateAudio = v; }
  void SetBoolCreateTrussHeight(bool v) { FBoolCreateTrussHeight = v; }
  void SetBoolCreateFloorAudio(bool v) { FBoolCreateFloorAudio = v; }
  void SetValueCreateOnStage(int32_t v) { FValueCreateOnStage = v; }
  void SetValueDancefloorTrussHeight(int32_t v) { FValueDancefloorTrussHeight = v; }
  void SetValueStageZ(int32_t v) { FValueStageZ = v; }
  void SetValueAmbientZ(int32_t v) { FValueAmbientZ = v; }
  void SetValueStageHeight(int32_t v) { FValueStageHeight = v; }
  void SetValueAmbientX(int32_t v) { FValueAmbientX = v; }
  void SetValueDanceFloorX(int32_t v) { FValueDanceFloorX = v; }
  void SetValueDanceFloorZ(int32_t v) { FValueDanceFloorZ = v; }
  void SetValueStageX(int32_t v) { FValueStageX = v; }
  void SetValueStageTrussHeight(int32_t v) { FValueStageTrussHeight = v; }
  void SetValueRoofHeight(int32_t v) { FValueRoofHeight = v; }
  void SetStageType(int32_t v) { FStageType = v; }
  void SetBoolUseRealStructure(bool v) { FBoolUseRealStructure = v; }

private:
  struct TPoint {
    double x, y, z;
  };
  // A new "c_" object named base + first free number, loaded from lib/file.
  Tgl3dobject *add(const QString &base, const QString &lib, const QString &file);
  void CreateTruss(double x, double y, double z, double w, double l, double h);
  void CreateTrussDirectional(TPoint start, int dx, int dy, int dz, double pitch, double turn, double roll);
  void CreateTheater(double x, double y, double z, double w, double l, double h);
  void CreatePeople(double sh, double sz, bool theatre);

  Tgl3dobject *FLocation;
  bool FBoolAHeight = false;
  bool FBoolCreateOnStage = false;
  bool FBoolDancefloorAudience = false;
  bool FBoolDancefloorHeight = false;
  bool FBoolDancefloorTables = false;
  bool FBoolDancefloor = false;
  bool FBoolSDimension = false;
  bool FBoolCreateBarricade = false;
  bool FBoolCreateAudio = false;
  bool FBoolCreateTrussHeight = false;
  bool FBoolCreateFloorAudio = false;
  int32_t FValueCreateOnStage = 0;
  int32_t FValueDancefloorTrussHeight = 0;
  int32_t FValueStageZ = 0;
  int32_t FValueAmbientZ = 0;
  int32_t FValueStageHeight = 0;
  int32_t FValueAmbientX = 0;
  int32_t FValueDanceFloorX = 0;
  int32_t FValueDanceFloorZ = 0;
  int32_t FValueStageX = 0;
  int32_t FValueStageTrussHeight = 0;
  int32_t FValueRoofHeight = 0;
  int32_t FStageType = 0;
  bool FBoolUseRealStructure = false;

  // During a build: the structure library, and the names of the location's components (upper
  // case), so that each new name is found without searching them all again.
  QString FStructs;
  QSet<QString> FTaken;
  QHash<QString, int> FNext;
};
