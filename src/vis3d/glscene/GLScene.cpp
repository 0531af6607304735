/*
 * Keeps a tree of 3D nodes under two separate relations: the owner frees a component, the parent
 * places a node. Placement setters mark the local matrix and the world matrices below it as stale,
 * and AbsoluteMatrix recomputes them on demand, parents first. Changes climb to the root and reach
 * TGLScene, which announces them or, inside an update block, holds them until EndUpdate.
 * Primitives add sizes and the local boxes that picking reads; a pixel batch holds parallel arrays
 * with one entry per pixel.
 */
#include "vis3d/glscene/GLScene.h"

#include "platform/Rtl.h"
#include "vis3d/glscene/GLCamera.h"

#include <QQuaternion>
#include <algorithm>
#include <cmath>
#include <limits>

// The switch has no default label, so a compiler that checks enum switches can report a kind
// without a name; the last return serves values outside the enum.
const char *GLNodeClassName(TGLNodeKind kind) {
  switch (kind) {
  case nkBaseSceneObject: return "TGLBaseSceneObject";
  case nkSceneRoot: return "TGLSceneRootObject";
  case nkDummyCube: return "TGLDummyCube";
  case nkCube: return "TGLCube";
  case nkCylinder: return "TGLCylinder";
  case nkKorvCylinder: return "TGLKorvCylinder";
  case nkCone: return "TGLCone";
  case nkKorvCone: return "TGLKorvCone";
  case nkSphere: return "TGLSphere";
  case nkFrustrum: return "TGLFrustrum";
  case nkPlane: return "TGLPlane";
  case nkArrowLine: return "TGLArrowLine";
  case nkHUDText: return "TGLHUDText";
  case nkCamera: return "TGLCamera";
  case nkLightSource: return "TGLLightSource";
  case nkPixelBatch: return "TGLPixelBatch";
  case nk3dbase: return "Tgl3dbase";
  case nk3dobject: return "Tgl3dobject";
  case nk3dLocation: return "T3dLocation";
  case nk3dFixture: return "Tgl3dFixture";
  case nk3dscan: return "Tgl3dscan";
  case nk3dmovehead: return "Tgl3dmovehead";
  case nk3dledRGBround: return "Tgl3dledRGBround";
  case nk3dledRGBrect: return "Tgl3dledRGBrect";
  case nk3dledframe: return "Tgl3dledframe";
  case nk3dLedFrameZ: return "Tgl3dLedFrameZ";
  case nk3dmoveheadpanel: return "Tgl3dmoveheadpanel";
  case nk3dmoveheadpanelRound: return "Tgl3dmoveheadpanelRound";
  case nk3dRibalta: return "Tgl3dRibalta";
  case nk3dBrut: return "Tgl3dBrut";
  }
  return "TGLBaseSceneObject";
}

// ---------------------------------------------------------------------------------------------
// Components

TGLComponent::TGLComponent(TGLComponent *AOwner) : FOwner(AOwner) {
  if (FOwner)
    FOwner->FComponents.push_back(this);
}

void TGLComponent::DestroyComponents() {
  // Last created first, each taken off the list before it goes (so it has nothing to search);
  // one that another's destructor frees meanwhile still leaves the list itself.
  while (!FComponents.empty()) {
    TGLComponent *c = FComponents.back();
    FComponents.pop_back();
    c->FOwner = nullptr;
    delete c;
  }
}

TGLComponent::~TGLComponent() {
  // The derived part of this object is already destroyed here, so components freed now must not
  // call back into it. A class whose components report to it has to call DestroyComponents in its
  // own destructor, as TGLScene does.
  DestroyComponents();
  if (FOwner) {
    auto &list = FOwner->FComponents;
    // Searches from the back, where the latest components are. A reverse iterator's base() points
    // one element further on, hence the std::next before converting it for erase.
    auto it = std::find(list.rbegin(), list.rend(), this);
    if (it != list.rend())
      list.erase(std::next(it).base());
  }
}

// Accepts ASCII only: "Lamp_1" passes, while "1Lamp", "Lamp 1" and names with accented or Cyrillic
// letters fail.
bool TGLComponent::IsValidIdent(const QString &name) {
  if (name.isEmpty())
    return false;
  auto letter = [](QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
  };
  if (!letter(name[0]))
    return false;
  for (QChar c : name)
    if (!letter(c) && !(c >= u'0' && c <= u'9'))
      return false;
  return true;
}

// An empty name skips both checks, so any number of components may be nameless. Uniqueness is
// checked among the components of the same owner only, and a component without an owner is not
// checked for it. A refused name throws before FName changes.
void TGLComponent::SetName(const QString &name) {
  if (name == FName)
    return;
  if (!name.isEmpty()) {
    if (!IsValidIdent(name))
      throw EGLNameError(QStringLiteral("\"%1\" is not a valid name for a 3D object: use letters, "
                                        "digits and \"_\", not starting with a digit")
                             .arg(name)
                             .toStdString());
    if (FOwner) {
      TGLComponent *other = FOwner->FindComponent(name);
      // The search can find this very component when the new spelling equals the old one for
      // SameText; that is a plain rename, not a clash.
      if (other && other != this)
        throw EGLNameError(
            QStringLiteral("A 3D object named \"%1\" already exists").arg(other->FName).toStdString());
    }
  }
  FName = name;
}

// Skips the checks of SetName, so duplicates and free text can get in. Of several equal names
// FindComponent returns the one created first.
void TGLComponent::SetNameAsIs(const QString &name) { FName = name; }

TGLComponent *TGLComponent::FindComponent(const QString &name) const {
  if (name.isEmpty())
    return nullptr;
  for (TGLComponent *c : FComponents)
    if (SameText(c->FName, name))
      return c;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Nodes

TGLBaseSceneObject::TGLBaseSceneObject(TGLComponent *AOwner, TGLNodeKind kind)
    : TGLComponent(AOwner), FKind(kind) {}

TGLBaseSceneObject::~TGLBaseSceneObject() {
  // Cameras aimed at this node fall back to their own direction instead of following a dangling
  // pointer.
  for (TGLCamera *c : FTargetedBy)
    c->FTarget = nullptr;
  FTargetedBy.clear();
  // Children owned elsewhere survive their parent, detached. Owned ones go with the
  // components (the base destructor), after this.
  for (TGLBaseSceneObject *c : FChildren) {
    c->FParent = nullptr;
    // Without a parent the world matrix equals the local one, so the cached product is out of
    // date.
    c->invalidateWorld();
  }
  FChildren.clear();
  if (FParent) {
    // Has to be asked before FParent is cleared, because the scene is found by climbing the
    // parents.
    TGLScene *scene = Scene();
    auto &list = FParent->FChildren;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    FParent = nullptr;
    if (scene)
      scene->NotifyChange();
  }
}

int TGLBaseSceneObject::IndexOfChild(const TGLBaseSceneObject *child) const {
  auto it = std::find(FChildren.begin(), FChildren.end(), child);
  return it == FChildren.end() ? -1 : static_cast<int>(it - FChildren.begin());
}

// Hangs the node, with its subtree, below another parent; nullptr detaches it. Ownership and local
// placement stay as they are, so the node's place in the world follows the new parent.
void TGLBaseSceneObject::MoveTo(TGLBaseSceneObject *newParent) {
  if (newParent == FParent)
    return;
  // Climbs from the new parent to the root. If this node were met on the way, the link would close
  // a ring and Scene() would climb forever.
  for (TGLBaseSceneObject *p = newParent; p; p = p->FParent)
    if (p == this)
      throw std::logic_error("a 3D node cannot hang below itself");
  // Announces to the scene being left; the call at the end reaches the scene joined. A move within
  // one scene therefore announces twice unless an update block holds it.
  NotifyChange();
  if (FParent) {
    auto &list = FParent->FChildren;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  FParent = newParent;
  if (FParent)
    FParent->FChildren.push_back(this);
  invalidateWorld();
  NotifyChange();
}

void TGLBaseSceneObject::DeleteChildren() {
  NotifyChange();
  // Each pass takes the last child off the list, through its destructor or through MoveTo, so the
  // list must not be walked with iterators here. Children without an owner are only detached, as
  // nobody has handed over the right to free them.
  while (!FChildren.empty()) {
    TGLBaseSceneObject *c = FChildren.back();
    if (c->Owner())
      delete c; // leaves this list in its destructor
    else
      c->MoveTo(nullptr);
  }
}

// Looks through all direct children before going deeper, so a direct child wins over a grandchild
// of the same name. Below that the search goes down branch by branch, in child order.
TGLBaseSceneObject *TGLBaseSceneObject::FindChild(const QString &name, bool ownChildrenOnly) const {
  for (TGLBaseSceneObject *c : FChildren)
    if (SameText(c->Name(), name))
      return c;
  if (!ownChildrenOnly)
    for (TGLBaseSceneObject *c : FChildren)
      if (TGLBaseSceneObject *found = c->FindChild(name, false))
        return found;
  return nullptr;
}

TGLScene *TGLBaseSceneObject::Scene() const {
  const TGLBaseSceneObject *n = this;
  while (n->FParent)
    n = n->FParent;
  // Only a root of this kind leads to a scene; a detached subtree gives nullptr and its changes go
  // unannounced. The cast below relies on such a root being owned by a TGLScene, as that class's
  // constructor arranges.
  if (n->FKind != nkSceneRoot)
    return nullptr;
  return static_cast<TGLScene *>(n->Owner());
}

void TGLBaseSceneObject::NotifyChange() {
  if (TGLScene *s = Scene())
    s->NotifyChange();
}

void TGLBaseSceneObject::invalidateWorld() {
  // A node whose world matrix is stale has stale descendants too (a world matrix is only
  // computed after its parent's), so the walk stops there.
  if (FWorldDirty)
    return;
  FWorldDirty = true;
  for (TGLBaseSceneObject *c : FChildren)
    c->invalidateWorld();
}

void TGLBaseSceneObject::PlacementChanged() {
  FLocalDirty = true;
  FWorldDirty = false; // let the walk run from here
  invalidateWorld();
  NotifyChange();
}

void TGLBaseSceneObject::SetPosition(const QVector3D &p) {
  if (p == FPosition)
    return;
  FPosition = p;
  PlacementChanged();
}

void TGLBaseSceneObject::SetScale(const QVector3D &s) {
  if (s == FScale)
    return;
  FScale = s;
  PlacementChanged();
}

void TGLBaseSceneObject::SetTurnAngle(float degrees) {
  if (degrees == FTurnAngle)
    return;
  FTurnAngle = degrees;
  PlacementChanged();
}

void TGLBaseSceneObject::SetPitchAngle(float degrees) {
  if (degrees == FPitchAngle)
    return;
  FPitchAngle = degrees;
  PlacementChanged();
}

void TGLBaseSceneObject::SetRollAngle(float degrees) {
  if (degrees == FRollAngle)
    return;
  FRollAngle = degrees;
  PlacementChanged();
}

// Swings the up vector along by the shortest rotation between the old and the new direction, so
// the node does not roll. From +Z to +X the swing is about Y, and an up of +Y stays put. A null
// vector is ignored.
void TGLBaseSceneObject::SetDirection(const QVector3D &d) {
  if (d.isNull())
    return;
  const QVector3D nd = d.normalized();
  const QQuaternion q = QQuaternion::rotationTo(FDirection, nd);
  FUp = q.rotatedVector(FUp).normalized();
  FDirection = nd;
  // Keep the frame exact after rounding.
  FUp = (FUp - QVector3D::dotProduct(FUp, FDirection) * FDirection).normalized();
  PlacementChanged();
}

// Uses only the part of u square to the direction: with direction +Z, (0, 2, 3) gives (0, 1, 0). A
// vector along the direction leaves nothing and is ignored. Call it after SetDirection, which
// moves the up vector too.
void TGLBaseSceneObject::SetUp(const QVector3D &u) {
  QVector3D nu = u - QVector3D::dotProduct(u, FDirection) * FDirection;
  if (nu.length() < 1e-6f)
    return;
  FUp = nu.normalized();
  PlacementChanged();
}

void TGLBaseSceneObject::SetVisible(bool v) {
  if (v == FVisible)
    return;
  FVisible = v;
  NotifyChange();
}

void TGLBaseSceneObject::SetShowAxes(bool v) {
  if (v == FShowAxes)
    return;
  FShowAxes = v;
  NotifyChange();
}

void TGLBaseSceneObject::SetFrontEmission(TColor c) {
  if (c == FMaterial.FrontEmission)
    return;
  FMaterial.FrontEmission = c;
  NotifyChange();
}

// Announces even when nothing differs, unlike SetFrontEmission, so repeated calls cost repaints.
void TGLBaseSceneObject::SetFrontDiffuse(TColor c, float alpha) {
  FMaterial.FrontDiffuse = c;
  FMaterial.DiffuseAlpha = alpha;
  NotifyChange();
}

void TGLBaseSceneObject::SetBlending(TGLBlendingMode m) {
  FMaterial.Blending = m;
  NotifyChange();
}

void TGLBaseSceneObject::SetPolygonMode(TGLPolygonMode m) {
  FMaterial.PolygonMode = m;
  NotifyChange();
}

const QMatrix4x4 &TGLBaseSceneObject::LocalMatrix() const {
  if (FLocalDirty) {
    // Up x direction completes a right-handed frame: up +Y and direction +Z give right +X, and the
    // base matrix is then the identity.
    const QVector3D right = QVector3D::crossProduct(FUp, FDirection);
    QMatrix4x4 base; // columns: where local X, Y, Z go
    base.setColumn(0, QVector4D(right, 0));
    base.setColumn(1, QVector4D(FUp, 0));
    base.setColumn(2, QVector4D(FDirection, 0));
    QMatrix4x4 m;
    m.translate(FPosition);
    m *= base;
    // Each call multiplies on the right, so a point meets the steps in reverse: scaled, rolled
    // about Z, pitched about X, turned about Y, put into the base frame, and moved last.
    m.rotate(FTurnAngle, 0, 1, 0);
    m.rotate(FPitchAngle, 1, 0, 0);
    m.rotate(FRollAngle, 0, 0, 1);
    m.scale(FScale);
    FLocal = m;
    FLocalDirty = false;
  }
  return FLocal;
}

const QMatrix4x4 &TGLBaseSceneObject::AbsoluteMatrix() const {
  if (FWorldDirty) {
    // The recursion refreshes the parent before this node is marked clean. That keeps the rule
    // invalidateWorld needs to stop early: below a stale node nothing is clean.
    FWorld = FParent ? FParent->AbsoluteMatrix() * LocalMatrix() : LocalMatrix();
    FWorldDirty = false;
  }
  return FWorld;
}

// Normalized because scales in the node and its parents stretch the mapped axis.
QVector3D TGLBaseSceneObject::AbsoluteDirection() const {
  return AbsoluteMatrix().mapVector(QVector3D(0, 0, 1)).normalized();
}

QVector3D TGLBaseSceneObject::AbsoluteUp() const {
  return AbsoluteMatrix().mapVector(QVector3D(0, 1, 0)).normalized();
}

// ---------------------------------------------------------------------------------------------
// Scene

TGLScene::TGLScene(TGLComponent *AOwner) : TGLComponent(AOwner) {
  // Owned by the scene itself, which is how Scene() gets from the root back to it.
  FRoot = new TGLBaseSceneObject(this, nkSceneRoot);
}

TGLScene::~TGLScene() {
  // Nothing is drawn any more: changes during the teardown announce nothing. The nodes go
  // while the scene they report to is whole.
  OnChange = nullptr;
  ++FUpdateCount;
  DestroyComponents();
}

// FChangeCount counts announcements rather than single changes, since those made inside an update
// block merge into one.
void TGLScene::NotifyChange() {
  if (FUpdateCount > 0) {
    FPending = true;
    return;
  }
  ++FChangeCount;
  if (OnChange)
    OnChange();
}

void TGLScene::EndUpdate() {
  if (FUpdateCount == 0)
    return;
  // Only the end of the outermost block announces, and only if something changed: three changes
  // inside two nested blocks raise FChangeCount by one. The count must be 0 before NotifyChange
  // runs, or the change would just be held again.
  if (--FUpdateCount == 0 && FPending) {
    FPending = false;
    NotifyChange();
  }
}

// ---------------------------------------------------------------------------------------------
// Primitives: sizes

#define GL_SETTER(Class, Setter, Field)                                                            \
  void Class::Setter(float v) {                                                                    \
    if (v == Field)                                                                                \
      return;                                                                                      \
    Field = v;                                                                                     \
    NotifyChange();                                                                                \
  }

// Each line expands to a setter that stores and announces only a new value. Sizes take no part in
// the node's matrices, so none is marked stale and children do not stretch with them.
GL_SETTER(TGLDummyCube, SetCubeSize, FCubeSize)
GL_SETTER(TGLCube, SetCubeWidth, FWidth)
GL_SETTER(TGLCube, SetCubeHeight, FHeight)
GL_SETTER(TGLCube, SetCubeDepth, FDepth)
GL_SETTER(TGLCylinder, SetHeight, FHeight)
GL_SETTER(TGLCylinder, SetBottomRadius, FBottomRadius)
GL_SETTER(TGLCylinder, SetTopRadius, FTopRadius)
GL_SETTER(TGLCone, SetHeight, FHeight)
GL_SETTER(TGLCone, SetBottomRadius, FBottomRadius)
GL_SETTER(TGLSphere, SetRadius, FRadius)
GL_SETTER(TGLFrustrum, SetApexHeight, FApexHeight)
GL_SETTER(TGLFrustrum, SetBaseWidth, FBaseWidth)
GL_SETTER(TGLFrustrum, SetBaseDepth, FBaseDepth)
GL_SETTER(TGLFrustrum, SetHeight, FHeight)
GL_SETTER(TGLPlane, SetWidth, FWidth)
GL_SETTER(TGLPlane, SetHeight, FHeight)
GL_SETTER(TGLArrowLine, SetHeight, FHeight)
GL_SETTER(TGLArrowLine, SetBottomRadius, FBottomRadius)
GL_SETTER(TGLArrowLine, SetTopArrowHeadHeight, FHeadHeight)
GL_SETTER(TGLArrowLine, SetTopArrowHeadRadius, FHeadRadius)
#undef GL_SETTER

void TGLDummyCube::SetEdgeColor(TColor c) {
  FEdgeColor = c;
  NotifyChange();
}

void TGLCube::SetShowFaces(bool v) {
  if (v == FShowFaces)
    return;
  FShowFaces = v;
  NotifyChange();
}

TGLSceneObject::TGLSceneObject(TGLComponent *AOwner, TGLNodeKind kind) : TGLBaseSceneObject(AOwner, kind) {}

TGLSceneObject::~TGLSceneObject() = default;

// The box is centred on the origin: 2 x 4 x 6 runs from (-1, -2, -3) to (1, 2, 3).
bool TGLCube::LocalBounds(QVector3D &min, QVector3D &max) const {
  max = QVector3D(FWidth, FHeight, FDepth) / 2;
  min = -max;
  return true;
}

bool TGLCylinder::LocalBounds(QVector3D &min, QVector3D &max) const {
  // The wider end sets the footprint, so the box also holds a cylinder that tapers either way. The
  // axis runs along Y.
  const float r = std::max(FBottomRadius, FTopRadius);
  max = QVector3D(r, FHeight / 2, r);
  min = -max;
  return true;
}

bool TGLCone::LocalBounds(QVector3D &min, QVector3D &max) const {
  max = QVector3D(FBottomRadius, FHeight / 2, FBottomRadius);
  min = -max;
  return true;
}

bool TGLSphere::LocalBounds(QVector3D &min, QVector3D &max) const {
  max = QVector3D(FRadius, FRadius, FRadius);
  min = -max;
  return true;
}

bool TGLFrustrum::LocalBounds(QVector3D &min, QVector3D &max) const {
  // This box stands on the origin instead of being centred: Y runs from 0 to the height. The base
  // gives the footprint over the whole height.
  min = QVector3D(-FBaseWidth / 2, 0, -FBaseDepth / 2);
  max = QVector3D(FBaseWidth / 2, FHeight, FBaseDepth / 2);
  return true;
}

bool TGLPlane::LocalBounds(QVector3D &min, QVector3D &max) const {
  // A sliver of thickness, so that a ray along the plane's face still meets it.
  max = QVector3D(FWidth / 2, FHeight / 2, 1e-4f);
  min = -max;
  return true;
}

bool TGLArrowLine::LocalBounds(QVector3D &min, QVector3D &max) const {
  // The arrow runs along Z, not Y as the cylinder does, and the wider of shaft and head sets its
  // thickness.
  const float r = std::max(FBottomRadius, FHeadRadius);
  max = QVector3D(r, r, FHeight / 2);
  min = -max;
  return true;
}

void TGLHUDText::SetText(const QString &t) {
  if (t == FText)
    return;
  FText = t;
  NotifyChange();
}

void TGLHUDText::SetFontName(const QString &n) {
  FFontName = n;
  NotifyChange();
}

void TGLHUDText::SetFontSize(int points) {
  if (points == FFontSize)
    return;
  FFontSize = points;
  NotifyChange();
}

void TGLHUDText::SetModulateColor(TColor c) {
  if (c == FModulate)
    return;
  FModulate = c;
  NotifyChange();
}

// ---------------------------------------------------------------------------------------------
// Pixel batch

void TGLPixelBatch::SetShape(TGLPixelShape s) {
  if (s == FShape)
    return;
  FShape = s;
  geometryChanged();
}

// Resizes the five arrays together, as one index serves them all. Pixels below the new count keep
// their data; new ones start at the origin, unit-sized, black, present and with tag 0. A negative
// count empties the batch.
void TGLPixelBatch::SetPixelCount(int n) {
  const size_t count = static_cast<size_t>(std::max(n, 0));
  FPositions.resize(count, QVector3D(0, 0, 0));
  FSizes.resize(count, QVector3D(1, 1, 1));
  FColors.resize(count, clBlack);
  FPresent.resize(count, 1);
  FTags.resize(count, 0);
  geometryChanged();
}

// The index must lie between 0 and the pixel count less one, since vector indexing checks nothing.
// Each call announces a change, so filling a batch belongs inside an update block.
void TGLPixelBatch::SetPixel(int i, const QVector3D &position, const QVector3D &size) {
  FPositions[static_cast<size_t>(i)] = position;
  FSizes[static_cast<size_t>(i)] = size;
  geometryChanged();
}

// An absent pixel keeps its slot, so the indexes of the others do not shift; picking and bounds
// pass over it.
void TGLPixelBatch::SetPixelPresent(int i, bool present) {
  FPresent[static_cast<size_t>(i)] = present ? 1 : 0;
  geometryChanged();
}

// Leaves FGeometryVersion alone, so new colours do not pass for moved pixels.
void TGLPixelBatch::colorsChanged() {
  FColorsChanged = true;
  NotifyChange();
}

void TGLPixelBatch::geometryChanged() {
  // The number only goes up, so a reader that remembers the last one it saw can detect a change by
  // comparing.
  ++FGeometryVersion;
  NotifyChange();
}

bool TGLPixelBatch::LocalBounds(QVector3D &min, QVector3D &max) const {
  bool any = false;
  for (size_t i = 0; i < FPositions.size(); ++i) {
    if (!FPresent[i])
      continue;
    const QVector3D lo = FPositions[i] - FSizes[i] / 2, hi = FPositions[i] + FSizes[i] / 2;
    // The first present pixel seeds the box; starting from zeros would pull the origin in. One
    // pixel at x = 10 of size 2 gives 9 to 11. With none present the result is false and min and
    // max stay untouched.
    if (!any) {
      min = lo;
      max = hi;
      any = true;
    } else {
      min = QVector3D(std::min(min.x(), lo.x()), std::min(min.y(), lo.y()), std::min(min.z(), lo.z()));
      max = QVector3D(std::max(max.x(), hi.x()), std::max(max.y(), hi.y()), std::max(max.z(), hi.z()));
    }
  }
  return any;
}
