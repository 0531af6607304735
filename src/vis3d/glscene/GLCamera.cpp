/*
 * Computes where a camera looks, how the world lands on the viewport and which primitive lies
 * under a point. Eye, direction and up come from the node's world matrix or its target and feed
 * the view matrix; WorldToScreen goes forward through view and projection, ScreenToRay back
 * through their inverse. Picking carries the ray into each visible primitive's own frame and tests
 * its local box, so a hit means the box, not the exact shape.
 */
#include "vis3d/glscene/GLCamera.h"

#include <QQuaternion>
#include <QVector4D>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Half the width of the lens's frame, mm: the focal length's reference.
constexpr float FILM_HALF_WIDTH = 18.0f;
// The perspective near plane per unit of near-plane bias.
constexpr float NEAR_PER_BIAS = 0.1f;

// Keeps the part of a helper axis that is square to d, which must have unit length. Y serves until
// d nearly runs along it, where that part would shrink towards zero; then -Z takes over.
QVector3D perpendicularTo(const QVector3D &d) {
  const QVector3D a = std::abs(d.y()) < 0.9f ? QVector3D(0, 1, 0) : QVector3D(0, 0, -1);
  return (a - QVector3D::dotProduct(a, d) * d).normalized();
}

// Where a ray enters the box (or 0 when it starts inside); false when it misses or the box lies
// behind.
bool rayHitsBox(const QVector3D &o, const QVector3D &d, const QVector3D &min, const QVector3D &max,
                float &t) {
  float tNear = -std::numeric_limits<float>::infinity();
  float tFar = std::numeric_limits<float>::infinity();
  // Each axis cuts the ray to the stretch between two faces, and the box is hit when the three
  // stretches overlap. From z = 5 along -Z, a box from -1 to 1 gives t from 4 to 6.
  for (int a = 0; a < 3; ++a) {
    // A ray parallel to these faces cannot cross them, so it passes only if it starts between
    // them; dividing by d[a] would be useless here.
    if (std::abs(d[a]) < 1e-12f) {
      if (o[a] < min[a] || o[a] > max[a])
        return false;
      continue;
    }
    float t1 = (min[a] - o[a]) / d[a], t2 = (max[a] - o[a]) / d[a];
    if (t1 > t2)
      std::swap(t1, t2);
    tNear = std::max(tNear, t1);
    tFar = std::min(tFar, t2);
    if (tNear > tFar)
      return false;
  }
  if (tFar < 0)
    return false;
  t = std::max(tNear, 0.0f);
  return true;
}

void pickBelow(const TGLBaseSceneObject &node, const TGLRay &ray, TGLPickResult &best) {
  if (!node.Visible())
    return;
  if (auto *obj = dynamic_cast<const TGLSceneObject *>(&node)) {
    bool ok = false;
    const QMatrix4x4 inv = obj->AbsoluteMatrix().inverted(&ok);
    // A zero scale leaves no inverse: the node itself cannot be hit, but the walk still goes on to
    // its children.
    if (ok) {
      // The local ray keeps the world ray's parameter, so t is a world distance.
      const QVector3D o = inv.map(ray.Origin), d = inv.mapVector(ray.Direction);
      float t = 0;
      int pixel = -1;
      bool hit = false;
      if (auto *batch = dynamic_cast<const TGLPixelBatch *>(obj)) {
        pixel = batch->PickPixel(o, d, t);
        hit = pixel >= 0;
      } else {
        QVector3D min, max;
        hit = obj->LocalBounds(min, max) && rayHitsBox(o, d, min, max, t);
      }
      // At equal distance the first one visited stays, a parent before its children.
      if (hit && (!best.Object || t < best.Distance)) {
        best.Object = const_cast<TGLSceneObject *>(obj);
        best.PixelIndex = pixel;
        best.Distance = t;
      }
    }
  }
  for (int i = 0; i < node.Count(); ++i)
    pickBelow(*node.Child(i), ray, best);
}
} // namespace

int TGLPixelBatch::PickPixel(const QVector3D &origin, const QVector3D &direction, float &t) const {
  int found = -1;
  for (size_t i = 0; i < FPositions.size(); ++i) {
    if (!FPresent[i])
      continue;
    // Kept apart from t, which has no meaning before the first hit; when nothing is hit, t stays
    // as the caller left it.
    float ti = 0;
    const QVector3D half = FSizes[i] / 2;
    if (rayHitsBox(origin, direction, FPositions[i] - half, FPositions[i] + half, ti) &&
        (found < 0 || ti < t)) {
      found = static_cast<int>(i);
      t = ti;
    }
  }
  return found;
}

TGLCamera::TGLCamera(TGLComponent *AOwner) : TGLBaseSceneObject(AOwner, nkCamera) {
  SetDirection(QVector3D(0, 0, -1));
}

// Leaves the target's list, or the target's destructor would later write into a freed camera.
TGLCamera::~TGLCamera() { SetTargetObject(nullptr); }

void TGLCamera::SetCameraStyle(TGLCameraStyle s) {
  FStyle = s;
  NotifyChange();
}

void TGLCamera::SetFocalLength(float v) {
  FFocalLength = v;
  NotifyChange();
}

void TGLCamera::SetSceneScale(float v) {
  FSceneScale = v;
  NotifyChange();
}

void TGLCamera::SetDepthOfView(float v) {
  FDepthOfView = v;
  NotifyChange();
}

void TGLCamera::SetNearPlaneBias(float v) {
  FNearPlaneBias = v;
  NotifyChange();
}

void TGLCamera::SetTargetObject(TGLBaseSceneObject *target) {
  if (target == FTarget)
    return;
  if (FTarget) {
    // Both sides of the link change together: the target's list lets its destructor clear FTarget
    // in the cameras aimed at it.
    auto &list = FTarget->FTargetedBy;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  FTarget = target;
  if (FTarget)
    FTarget->FTargetedBy.push_back(this);
  NotifyChange();
}

QVector3D TGLCamera::ViewDirection() const {
  if (FTarget) {
    const QVector3D v = FTarget->AbsolutePosition() - EyePosition();
    // With the eye on the target there is no direction to normalize, so the camera's own one is
    // used.
    if (v.length() > 1e-6f)
      return v.normalized();
  }
  return AbsoluteDirection();
}

QVector3D TGLCamera::ViewUp() const {
  const QVector3D d = ViewDirection();
  const QVector3D u = AbsoluteUp();
  // Removes the part of up that runs along the view; when looking straight along up nothing is
  // left, and some perpendicular is chosen instead.
  const QVector3D p = u - QVector3D::dotProduct(u, d) * d;
  return p.length() > 1e-6f ? p.normalized() : perpendicularTo(d);
}

float TGLCamera::DistanceToTarget() const {
  return FTarget ? (FTarget->AbsolutePosition() - EyePosition()).length() : 0.0f;
}

void TGLCamera::MoveAroundTarget(float pitchDelta, float turnDelta) {
  if (!FTarget)
    return;
  const QVector3D target = FTarget->AbsolutePosition();
  const QVector3D offset = EyePosition() - target;
  const QVector3D up = ViewUp();
  const QVector3D right = QVector3D::crossProduct(ViewDirection(), up).normalized();
  // The right-hand factor acts first: turn, then pitch, both about the axes as they stood before
  // the move.
  const QQuaternion q =
      QQuaternion::fromAxisAndAngle(right, pitchDelta) * QQuaternion::fromAxisAndAngle(up, turnDelta);
  const QVector3D eye = target + q.rotatedVector(offset);
  const QVector3D newUp = q.rotatedVector(up);
  // Back into the parent's frame, where position and base frame live.
  QMatrix4x4 toParent;
  if (Parent())
    toParent = Parent()->AbsoluteMatrix().inverted();
  SetPosition(toParent.map(eye));
  // Direction goes before up, since SetUp drops the part of its vector that runs along the
  // direction then in force.
  SetDirection(toParent.mapVector(target - eye));
  SetUp(toParent.mapVector(newUp));
}

void TGLCamera::AdjustDistanceToTarget(float factor) {
  if (!FTarget)
    return;
  const QVector3D target = FTarget->AbsolutePosition();
  const QVector3D eye = target + (EyePosition() - target) * factor;
  QMatrix4x4 toParent;
  if (Parent())
    toParent = Parent()->AbsoluteMatrix().inverted();
  SetPosition(toParent.map(eye));
}

QMatrix4x4 ViewMatrix(const TGLCamera &camera) {
  const QVector3D eye = camera.EyePosition();
  QMatrix4x4 m;
  m.lookAt(eye, eye + camera.ViewDirection(), camera.ViewUp());
  return m;
}

QMatrix4x4 ProjectionMatrix(const TGLCamera &camera, const TGLViewport &viewport) {
  const float aspect =
      viewport.Width > 0 ? static_cast<float>(viewport.Height) / static_cast<float>(viewport.Width) : 1.0f;
  QMatrix4x4 m;
  if (camera.CameraStyle() == csOrthogonal) {
    // With bias 5 and an 800 x 400 viewport the picture spans 10 units across and 5 upwards.
    const float halfW = camera.NearPlaneBias();
    m.ortho(-halfW, halfW, -halfW * aspect, halfW * aspect, 0.0f, camera.DepthOfView());
  } else {
    const float nearPlane = std::max(camera.NearPlaneBias() * NEAR_PER_BIAS, 1e-4f);
    // The lower limits keep the frustum from collapsing at zero settings. The defaults give a near
    // plane at 0.1 and half a width of 0.1 x 18 / 50 = 0.036.
    const float lens = std::max(camera.FocalLength() * camera.SceneScale(), 1e-6f);
    const float halfW = nearPlane * FILM_HALF_WIDTH / lens;
    m.frustum(-halfW, halfW, -halfW * aspect, halfW * aspect, nearPlane,
              nearPlane + std::max(camera.DepthOfView(), 1e-3f));
  }
  return m;
}

QVector3D WorldToScreen(const TGLCamera &camera, const TGLViewport &viewport, const QVector3D &world) {
  const QVector4D clip = ProjectionMatrix(camera, viewport) * ViewMatrix(camera) * QVector4D(world, 1);
  // Avoids a division by zero for points level with a perspective eye. Behind that eye w is
  // negative, and the resulting Z is above 1.
  const float w = std::abs(clip.w()) > 1e-12f ? clip.w() : 1e-12f;
  const QVector3D ndc = clip.toVector3D() / w;
  return QVector3D((ndc.x() + 1) / 2 * static_cast<float>(viewport.Width),
                   (ndc.y() + 1) / 2 * static_cast<float>(viewport.Height), (ndc.z() + 1) / 2);
}

TGLRay ScreenToRay(const TGLCamera &camera, const TGLViewport &viewport, const QPointF &point) {
  const QMatrix4x4 inv = (ProjectionMatrix(camera, viewport) * ViewMatrix(camera)).inverted();
  const float x = viewport.Width > 0 ? 2 * static_cast<float>(point.x()) / static_cast<float>(viewport.Width) - 1 : 0;
  // Flips Y, as mouse points count from the top: 100 of 400 gives 0.5.
  const float y = viewport.Height > 0 ? 1 - 2 * static_cast<float>(point.y()) / static_cast<float>(viewport.Height) : 0;
  // Joining a near and a far point serves both camera styles. The ray starts on the near plane, so
  // pick distances count from there, not from the eye.
  const QVector3D nearPoint = inv.map(QVector3D(x, y, -1));
  const QVector3D farPoint = inv.map(QVector3D(x, y, 1));
  return {nearPoint, (farPoint - nearPoint).normalized()};
}

TGLPickResult PickObject(const TGLBaseSceneObject &root, const TGLRay &ray) {
  TGLPickResult best;
  pickBelow(root, ray, best);
  return best;
}

TGLPickResult PickObject(const TGLBaseSceneObject &root, const TGLCamera &camera,
                         const TGLViewport &viewport, const QPointF &point) {
  return PickObject(root, ScreenToRay(camera, viewport, point));
}
