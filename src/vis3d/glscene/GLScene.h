#pragma once
// The desk's own 3D scene graph: plain data, no GL. A renderer walks it and draws; the editors,
// the fixture models and the visualiser link change it.
//
// Two relations hold every node:
//  - the owner frees it: a component (a node or the scene) owns the components created with it
//    as owner and deletes them when it goes; deleting a node takes it out of its owner's list;
//  - the parent draws it: a node's children are drawn in its frame (position, scale and
//    orientation carry down). Deleting a parent detaches the children it does not own.
// Names: a typed or generated name must be an identifier and unique among its owner's
// components, letter case ignored (SetName raises EGLNameError otherwise and keeps the old
// name); names taken from show data (fixture names, which may hold blanks) are set as they are.
// Look-ups by name ignore letter case.
//
// 3D space: Y up, one unit a metre, angles in degrees. A node's orientation is its base frame
// (Direction and Up) turned by turn (about its Y), then pitch (about its X), then roll (about its
// Z), each about the axis as the earlier rotations left it; a positive angle turns by the
// right-hand rule (a turn of 90 takes the Z axis to +X, a pitch of 90 takes Y to +Z).

#include "model/XMLUtil.h"
#include "platform/WinColor.h"
#include "model/korvaneVisualizerTypes.h"

#include <QMatrix4x4>
#include <QString>
#include <QVector3D>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

class T3dconfig;
class TGLScene;
class TGLCamera;
class TGLBaseSceneObject;

// A component name the scene refuses (not an identifier, or taken under the same owner).
class EGLNameError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The exact class of a node. Code that treats listed classes alone (selection, the class name
// written to files) switches on it, so a subclass that is not listed is not mistaken for its
// base. Every class of the 3D subsystems has its value here.
enum TGLNodeKind : uint8_t {
  nkBaseSceneObject,
  nkSceneRoot,
  nkDummyCube,
  nkCube,
  nkCylinder,
  nkKorvCylinder,
  nkCone,
  nkKorvCone,
  nkSphere,
  nkFrustrum,
  nkPlane,
  nkArrowLine,
  nkHUDText,
  nkCamera,
  nkLightSource,
  nkPixelBatch,
  nk3dbase,
  nk3dobject,
  nk3dLocation,
  nk3dFixture,
  nk3dscan,
  nk3dmovehead,
  nk3dledRGBround,
  nk3dledRGBrect,
  nk3dledframe,
  nk3dLedFrameZ,
  nk3dmoveheadpanel,
  nk3dmoveheadpanelRound,
  nk3dRibalta,
  nk3dBrut,
};
// The class name of a kind ("TGLCube", "Tgl3dmovehead", ...).
const char *GLNodeClassName(TGLNodeKind kind);

// Something that owns components and frees them with itself.
class TGLComponent {
public:
  explicit TGLComponent(TGLComponent *AOwner);
  virtual ~TGLComponent();
  TGLComponent(const TGLComponent &) = delete;
  TGLComponent &operator=(const TGLComponent &) = delete;

  TGLComponent *Owner() const { return FOwner; }
  const QString &Name() const { return FName; }
  // A typed or generated name: an identifier (ASCII letter or "_" first, then letters, digits,
  // "_"), or empty; unique among the owner's components ignoring case. Raises EGLNameError and
  // keeps the old name otherwise.
  void SetName(const QString &name);
  // A name from show data (a fixture's name): taken as it is.
  void SetNameAsIs(const QString &name);
  static bool IsValidIdent(const QString &name);

  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  TGLComponent *Component(int index) const { return FComponents[static_cast<size_t>(index)]; }
  // The first owned component of that name, letter case ignored; nullptr when none.
  TGLComponent *FindComponent(const QString &name) const;

  int32_t Tag = 0;

protected:
  // Frees the owned components now, last created first (a subclass whose members they reach
  // calls it in its own destructor).
  void DestroyComponents();

private:
  TGLComponent *FOwner;
  QString FName;
  std::vector<TGLComponent *> FComponents;
};

enum TGLBlendingMode : uint8_t { bmOpaque, bmTransparency, bmAdditive };
enum TGLPolygonMode : uint8_t { pmFill, pmLines };

// The look of a node's surfaces.
struct TGLMaterial {
  TColor FrontEmission = clBlack;       // what "lighting" a part sets
  TColor FrontDiffuse = RGBColor(204, 204, 204);
  float DiffuseAlpha = 1.0f;            // 0 transparent .. 1 opaque (with bmTransparency)
  TGLBlendingMode Blending = bmOpaque;
  TGLPolygonMode PolygonMode = pmFill;
};

// A node of the scene.
class TGLBaseSceneObject : public TGLComponent {
public:
  explicit TGLBaseSceneObject(TGLComponent *AOwner) : TGLBaseSceneObject(AOwner, nkBaseSceneObject) {}
  ~TGLBaseSceneObject() override;

  TGLNodeKind Kind() const { return FKind; }
  const char *ClassName() const { return GLNodeClassName(FKind); }

  // The tree.
  TGLBaseSceneObject *Parent() const { return FParent; }
  int Count() const { return static_cast<int>(FChildren.size()); }
  TGLBaseSceneObject *Child(int index) const { return FChildren[static_cast<size_t>(index)]; }
  int IndexOfChild(const TGLBaseSceneObject *child) const;
  // Moves the node under a new parent (last child); nullptr detaches it.
  void MoveTo(TGLBaseSceneObject *newParent);
  void AddChild(TGLBaseSceneObject *child) { child->MoveTo(this); }
  // Frees the children this node's subtree owns through their owners; children owned by no one
  // are detached (whoever holds them keeps them).
  void DeleteChildren();
  // The first child of that name (letter case ignored); with ownChildrenOnly false the whole
  // subtree, depth first.
  TGLBaseSceneObject *FindChild(const QString &name, bool ownChildrenOnly) const;
  // The scene the node hangs in, nullptr when it hangs in none.
  TGLScene *Scene() const;

  // Placement, relative to the parent.
  const QVector3D &Position() const { return FPosition; }
  void SetPosition(const QVector3D &p);
  void SetPosition(float x, float y, float z) { SetPosition(QVector3D(x, y, z)); }
  const QVector3D &Scale() const { return FScale; }
  void SetScale(const QVector3D &s);
  void SetScale(float x, float y, float z) { SetScale(QVector3D(x, y, z)); }
  float TurnAngle() const { return FTurnAngle; }
  float PitchAngle() const { return FPitchAngle; }
  float RollAngle() const { return FRollAngle; }
  void SetTurnAngle(float degrees);
  void SetPitchAngle(float degrees);
  void SetRollAngle(float degrees);
  // The base frame: where the node's Z axis (its direction) and Y axis (up) point before the
  // angles apply. Setting the direction turns the frame the shortest way, up included; setting
  // up keeps the direction (an up along the direction is ignored).
  const QVector3D &Direction() const { return FDirection; }
  const QVector3D &Up() const { return FUp; }
  void SetDirection(const QVector3D &d);
  void SetUp(const QVector3D &u);

  bool Visible() const { return FVisible; }
  void SetVisible(bool v);
  bool ShowAxes() const { return FShowAxes; }
  void SetShowAxes(bool v);

  const TGLMaterial &Material() const { return FMaterial; }
  void SetFrontEmission(TColor c);
  void SetFrontDiffuse(TColor c, float alpha = 1.0f);
  void SetBlending(TGLBlendingMode m);
  void SetPolygonMode(TGLPolygonMode m);

  // Parent frame <- local frame, and world <- local frame; cached until the placement of the
  // node or an ancestor changes.
  const QMatrix4x4 &LocalMatrix() const;
  const QMatrix4x4 &AbsoluteMatrix() const;
  QVector3D AbsolutePosition() const { return AbsoluteMatrix().map(QVector3D()); }
  QVector3D LocalToAbsolute(const QVector3D &p) const { return AbsoluteMatrix().map(p); }
  // The world direction of the node's Z axis and Y axis (unit length).
  QVector3D AbsoluteDirection() const;
  QVector3D AbsoluteUp() const;

  // The node's own shape in its frame, for picking: false for nodes drawn without a body.
  virtual bool LocalBounds(QVector3D & /*min*/, QVector3D & /*max*/) const { return false; }

protected:
  TGLBaseSceneObject(TGLComponent *AOwner, TGLNodeKind kind);
  // A drawn property changed: the scene repaints.
  void NotifyChange();
  void PlacementChanged();

private:
  friend class TGLCamera;
  friend class TGLScene;
  void invalidateWorld();

  TGLNodeKind FKind;
  TGLBaseSceneObject *FParent = nullptr;
  std::vector<TGLBaseSceneObject *> FChildren;
  std::vector<TGLCamera *> FTargetedBy; // cameras aiming at this node
  QVector3D FPosition{0, 0, 0};
  QVector3D FScale{1, 1, 1};
  float FTurnAngle = 0, FPitchAngle = 0, FRollAngle = 0;
  QVector3D FDirection{0, 0, 1};
  QVector3D FUp{0, 1, 0};
  bool FVisible = true;
  bool FShowAxes = false;
  TGLMaterial FMaterial;
  mutable QMatrix4x4 FLocal, FWorld;
  mutable bool FLocalDirty = true, FWorldDirty = true;
};

// The scene: the root node and the change notification a viewer repaints on.
class TGLScene : public TGLComponent {
public:
  explicit TGLScene(TGLComponent *AOwner = nullptr);
  ~TGLScene() override;
  TGLBaseSceneObject &Objects() { return *FRoot; }
  const TGLBaseSceneObject &Objects() const { return *FRoot; }

  // Changes made between BeginUpdate and the matching EndUpdate are announced once, at the end.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  bool IsUpdating() const { return FUpdateCount > 0; }
  // Called once per change, or once per outermost update that changed anything.
  std::function<void()> OnChange;
  // Grows with every announced change (a renderer compares it with the one it drew).
  uint64_t ChangeCount() const { return FChangeCount; }

  void NotifyChange();

private:
  TGLBaseSceneObject *FRoot; // owned as a component
  int FUpdateCount = 0;
  bool FPending = false;
  uint64_t FChangeCount = 0;
};

// An invisible grouping node; CubeSize only sizes its marker in editors.
class TGLDummyCube : public TGLBaseSceneObject {
public:
  explicit TGLDummyCube(TGLComponent *AOwner) : TGLDummyCube(AOwner, nkDummyCube) {}
  float CubeSize() const { return FCubeSize; }
  void SetCubeSize(float v);
  TColor EdgeColor() const { return FEdgeColor; }
  void SetEdgeColor(TColor c);

protected:
  TGLDummyCube(TGLComponent *AOwner, TGLNodeKind kind) : TGLBaseSceneObject(AOwner, kind) {}

private:
  float FCubeSize = 1.0f;
  TColor FEdgeColor = clWhite;
};

// A primitive with a body: the common base of cube, cylinder, cone, sphere, frustum, plane,
// arrow and pixel batch. It also carries the program's 3D-object members: its visualiser create
// record, its configuration, its XML element and the red selection highlight (their code lives
// with the 3D object base).
class TGLSceneObject : public TGLBaseSceneObject {
public:
  ~TGLSceneObject() override;

  // "name", "color", then scale, position and the angles pitch, turn, roll.
  std::unique_ptr<T3dconfig> getConfig() const;
  // A real item (scale, position, angle); the visibility stays as it was.
  void setConfigReal(const QString &name, float value);
  // "color": the object's own colour, lit at once.
  void setConfigColor(const QString &name, TColor value);
  // "name": renames the object (raises EGLNameError when refused).
  void setConfigString(const QString &name, const QString &value);
  TColor ColorSelect() const { return FColorSelect; }
  void SetColorSelect(TColor c) { FColorSelect = c; }
  bool Selected() const { return FSelected; }
  // Selecting keeps the emission colour and lights the object pure red; deselecting gives the
  // kept colour back. Selecting a selected object changes nothing.
  void SetSelected(bool value);
  // Reads the "config" child of node. A pasted object (canDefineName false) keeps its name
  // and lands 1.0 higher in Z. A refused name is reported and the object stays unnamed.
  void Define(TXMLNode node, bool canDefineName);
  // Appends "object" with "className" (the program's cylinder and cone as the plain ones) and
  // the "config" element.
  void getXML(TXMLNode node) const;
  // Fills this primitive's "+" record (the next id, its kind letter, placement, and the colour
  // of its emission, so a selected one goes out red) and appends it to list.
  void GetFull3D(TVis3DRecordList &list, int32_t &idIncrement);

  TKVis3aCreateObj wKVis3aCreateObj;

protected:
  TGLSceneObject(TGLComponent *AOwner, TGLNodeKind kind);

private:
  TColor FColorSelect = clBlack;
  bool FSelected = false;
};

// Sizes along X, Y, Z (1 each by default), centred on the origin.
class TGLCube : public TGLSceneObject {
public:
  explicit TGLCube(TGLComponent *AOwner) : TGLSceneObject(AOwner, nkCube) {}
  float CubeWidth() const { return FWidth; }
  float CubeHeight() const { return FHeight; }
  float CubeDepth() const { return FDepth; }
  void SetCubeWidth(float v);
  void SetCubeHeight(float v);
  void SetCubeDepth(float v);
  // Which of the six faces are drawn (a body that only carries pixels shows none).
  bool ShowFaces() const { return FShowFaces; }
  void SetShowFaces(bool v);
  bool LocalBounds(QVector3D &min, QVector3D &max) const override;

private:
  float FWidth = 1, FHeight = 1, FDepth = 1;
  bool FShowFaces = true;
};

// Standing along its local Y axis, centred on the origin.
class TGLCylinder : public TGLSceneObject {
public:
  explicit TGLCylinder(TGLComponent *AOwner) : TGLCylinder(AOwner, nkCylinder) {}
  float Height() const { return FHeight; }
  float BottomRadius() const { return FBottomRadius; }
  float TopRadius() const { return FTopRadius; }
  void SetHeight(float v);
  void SetBottomRadius(float v);
  void SetTopRadius(float v);
  // Faces around the axis.
  int Slices() const { return FSlices; }
  void SetSlices(int v) {
    FSlices = v;
    NotifyChange();
  }
  bool LocalBounds(QVector3D &min, QVector3D &max) const override;

protected:
  TGLCylinder(TGLComponent *AOwner, TGLNodeKind kind) : TGLSceneObject(AOwner, kind) {}

private:
  float FHeight = 1, FBottomRadius = 0.5f, FTopRadius = 0.5f;
  int FSlices = 16;
};

// Standing along its local Y axis, base at -Height/2, apex at +Height/2.
class TGLCone : public TGLSceneObject {
public:
  explicit TGLCone(TGLComponent *AOwner) : TGLCone(AOwner, nkCone) {}
  float Height() const { return FHeight; }
  float BottomRadius() const { return FBottomRadius; }
  void SetHeight(float v);
  void SetBottomRadius(float v);
  bool LocalBounds(QVector3D &min, QVector3D &max) const override;

protected:
  TGLCone(TGLComponent *AOwner, TGLNodeKind kind) : TGLSceneObject(AOwner, kind) {}

private:
  float FHeight = 1, FBottomRadius = 0.5f;
};

class TGLSphere : public TGLSceneObject {
public:
  explicit TGLSphere(TGLComponent *AOwner) : TGLSceneObject(AOwner, nkSphere) {}
  float Radius() const { return FRadius; }
  void SetRadius(float v);
  bool LocalBounds(QVector3D &min, QVector3D &max) const override;

private:
  float FRadius = 0.5f;
};

// A pyramid cut flat: base BaseWidth x BaseDepth at Y 0, apex ApexHeight above it, drawn up to
// Height.
class TGLFrustrum : public TGLSceneObject {
public:
  explicit TGLFrustrum(TGLComponent *AOwner) : TGLSceneObject(AOwner, nkFrustrum) {}
  float ApexHeight() const { return FApexHeight; }
  float BaseWidth() const { return FBaseWidth; }
  float BaseDepth() const { return FBaseDepth; }
  float Height() const { return FHeight; }
  void SetApexHeight(float v);
  void SetBaseWidth(float v);
  void SetBaseDepth(float v);
  void SetHeight(float v);
  bool LocalBounds(QVector3D &min, QVector3D &max) const override;

private:
  float FApexHeight = 1, FBaseWidth = 1, FBaseDepth = 1, FHeight = 0.5f;
};

// A flat rectangle in the local XY plane, facing +Z.
class TGLPlane : public TGLSceneObject {
public:
  explicit TGLPlane(TGLComponent *AOwner) : TGLSceneObject(AOwner, nkPlane) {}
  float Width() const { return FWidth; }
  float Height() const { return FHeight; }
  void SetWidth(float v);
  void SetHeight(float v);
  bool LocalBounds(QVector3D &min, QVector3D &max) const override;

private:
  float FWidth = 1, FHeight = 1;
};

// A shaft with an arrow head, along the local Z axis from -Height/2 to +Height/2.
class TGLArrowLine : public TGLSceneObject {
public:
  explicit TGLArrowLine(TGLComponent *AOwner) : TGLSceneObject(AOwner, nkArrowLine) {}
  float Height() const { return FHeight; }
  float BottomRadius() const { return FBottomRadius; }
  float TopArrowHeadHeight() const { return FHeadHeight; }
  float TopArrowHeadRadius() const { return FHeadRadius; }
  void SetHeight(float v);
  void SetBottomRadius(float v);
  void SetTopArrowHeadHeight(float v);
  void SetTopArrowHeadRadius(float v);
  bool LocalBounds(QVector3D &min, QVector3D &max) const override;

private:
  float FHeight = 1, FBottomRadius = 0.1f, FHeadHeight = 0.5f, FHeadRadius = 0.2f;
};

// A text drawn over the picture: Position X and Y are pixels from the viewer's left and top
// edges, Z the depth the text is drawn at.
class TGLHUDText : public TGLBaseSceneObject {
public:
  explicit TGLHUDText(TGLComponent *AOwner) : TGLBaseSceneObject(AOwner, nkHUDText) {}
  const QString &Text() const { return FText; }
  void SetText(const QString &t);
  const QString &FontName() const { return FFontName; }
  void SetFontName(const QString &n);
  int FontSize() const { return FFontSize; }
  void SetFontSize(int points);
  TColor ModulateColor() const { return FModulate; }
  void SetModulateColor(TColor c);

private:
  QString FText;
  QString FFontName = QStringLiteral("Arial");
  int FFontSize = 10;
  TColor FModulate = clWhite;
};

class TGLLightSource : public TGLBaseSceneObject {
public:
  explicit TGLLightSource(TGLComponent *AOwner) : TGLBaseSceneObject(AOwner, nkLightSource) {}
  QColor Ambient{0, 0, 0}, Diffuse{255, 255, 255}, Specular{255, 255, 255};
  float SpotCutOff = 180.0f;             // degrees; 180 is a point light
  QVector3D SpotDirection{0, 0, -1};
};

// Many pixels in one node: each has a local position, a size along X, Y, Z, an emission colour
// and a present flag (an absent pixel is not drawn), plus a tag for its owner. One shape for all;
// a renderer draws the batch with one instanced call. Pixels are addressed by index; the arrays
// are flat so a refresh writes colours without allocating.
enum TGLPixelShape : uint8_t { psSquare, psCube, psCylinder };

class TGLPixelBatch : public TGLSceneObject {
public:
  explicit TGLPixelBatch(TGLComponent *AOwner) : TGLSceneObject(AOwner, nkPixelBatch) {}
  TGLPixelShape Shape() const { return FShape; }
  void SetShape(TGLPixelShape s);
  // Faces around the axis of cylinder pixels (which stand along Y: size X and Z are the
  // diameters, Y the height).
  int Slices() const { return FSlices; }
  void SetSlices(int v) {
    FSlices = v;
    geometryChanged();
  }
  int PixelCount() const { return static_cast<int>(FPositions.size()); }
  // New pixels sit at the origin, size 1, black, present, tag 0.
  void SetPixelCount(int n);
  void SetPixel(int i, const QVector3D &position, const QVector3D &size);
  void SetPixelPresent(int i, bool present);
  void SetPixelTag(int i, int32_t tag) { FTags[static_cast<size_t>(i)] = tag; }
  // Cheap: stores the colour; the scene hears of it once until a renderer takes the colours.
  void SetPixelColor(int i, TColor c) {
    FColors[static_cast<size_t>(i)] = c;
    if (!FColorsChanged)
      colorsChanged();
  }
  TColor PixelColor(int i) const { return FColors[static_cast<size_t>(i)]; }
  bool PixelPresent(int i) const { return FPresent[static_cast<size_t>(i)] != 0; }
  int32_t PixelTag(int i) const { return FTags[static_cast<size_t>(i)]; }
  const QVector3D &PixelPosition(int i) const { return FPositions[static_cast<size_t>(i)]; }
  const QVector3D &PixelSize(int i) const { return FSizes[static_cast<size_t>(i)]; }

  std::span<const QVector3D> Positions() const { return FPositions; }
  std::span<const QVector3D> Sizes() const { return FSizes; }
  std::span<const TColor> Colors() const { return FColors; }
  std::span<const uint8_t> Present() const { return FPresent; }
  // Grows when pixels are added, moved, resized, shown or hidden (a renderer re-uploads them).
  uint64_t GeometryVersion() const { return FGeometryVersion; }
  // For a renderer: whether colours changed since it last took them; clears the flag.
  bool TakeColorChanges() {
    const bool c = FColorsChanged;
    FColorsChanged = false;
    return c;
  }
  bool LocalBounds(QVector3D &min, QVector3D &max) const override;
  // The pixel a local-frame ray hits first (its distance along the ray in t), -1 for none.
  int PickPixel(const QVector3D &origin, const QVector3D &direction, float &t) const;

private:
  void colorsChanged();
  void geometryChanged();
  TGLPixelShape FShape = psSquare;
  std::vector<QVector3D> FPositions, FSizes;
  std::vector<TColor> FColors;
  std::vector<uint8_t> FPresent;
  std::vector<int32_t> FTags;
  uint64_t FGeometryVersion = 0;
  bool FColorsChanged = false;
  int FSlices = 16;
};
