#pragma once
// The base of every 3D object of the program (user objects, locations, fixture models): its
// placement through configuration items, selection that reaches its parts, and editing mode.
// The primitives' own members (configuration, XML, selection highlight) are declared with the
// scene's primitive class and written in class3dbase.cpp beside these.

#include "vis3d/class3dconfig.h"
#include "vis3d/glscene/GLScene.h"

#include <memory>

// Rebuilds a node's orientation from zero: roll, pitch and turn to 0, then turn, pitch, roll.
// Every placement from items goes through here, so the order of items never matters.
void RebuildOrientation(TGLBaseSceneObject &node, float turn, float pitch, float roll);

// Applies one real item to a node: "scale.x/y/z", "pos.x/y/z" set that component;
// "turnangle", "pitchangle", "rollangle" that angle. The orientation is rebuilt in any case
// (also for a name not listed). Visibility is the caller's.
void Apply3dRealItem(TGLBaseSceneObject &node, const QString &name, float value);

// The nine placement items of a node in the order given (scale, position, then the angles as
// listed), appended to config.
enum T3dAngleOrder : uint8_t { aoTurnPitchRoll, aoPitchTurnRoll };
void Add3dPlacementItems(const TGLBaseSceneObject &node, T3dconfig &config, T3dAngleOrder order);

// A visualiser create record's scale, position and angles from a node (lengths x 10000, angles
// x 10, truncated toward zero).
void Place3DCreateRecord(TKVis3aCreateObj &rec, const TGLBaseSceneObject &object);

class Tgl3dbase : public TGLDummyCube {
public:
  explicit Tgl3dbase(TGLComponent *AOwner) : Tgl3dbase(AOwner, nk3dbase) {}

  // A new list (the caller's): scale, position, turn, pitch, roll.
  std::unique_ptr<T3dconfig> getConfig() const;
  // Applies the items in list order; only real items take effect here.
  void setConfig(const T3dconfig &config);
  // Applies a real item; the object ends visible, also when it was hidden.
  void setConfigReal(const QString &name, float value);
  void setConfigColor(const QString &, TColor) {}
  void setConfigString(const QString &, const QString &) {}
  void setConfigFilename(const QString &, const QString &) {}
  // Fixture models redraw after a colour or blackout change.
  void refresh() {}

  bool Selected() const { return FSelected; }
  // Stores the flag, then passes it to the direct children of the listed classes: 3D objects
  // and fixture models (recursively), and the primitives (their red highlight). Other classes,
  // subclasses not listed included, are left alone.
  void SetSelected(bool value);
  bool Editing() const { return FEditing; }
  void SetEditing(bool value);
  virtual void EnableEditing() {}
  virtual void DisableEditing() {}

protected:
  // For subclasses: their own kind, which the selection and the class name read.
  Tgl3dbase(TGLComponent *AOwner, TGLNodeKind kind) : TGLDummyCube(AOwner, kind) {}

private:
  bool FSelected = false;
  bool FEditing = false;
};
