#pragma once
// Cameras as data, and the pure functions that turn a camera and a viewport into a projection,
// screen points and picking rays, so that labels and picking work (and are tested) without GL.
//
// A camera looks along its world Direction, its world Up pointing up on the screen; with a
// target object it looks at the target's world position instead. The two styles:
//  - perspective: the lens's focal length (mm, on a frame 36 mm wide) times the scene scale sets
//    the horizontal field of view, tan(fov / 2) = 18 / (FocalLength x SceneScale); the near
//    plane lies NearPlaneBias x 0.1 in front of the camera;
//  - orthogonal: the viewport's width spans 2 x NearPlaneBias scene units (a larger bias shows
//    more of the stage).
// Both draw up to DepthOfView beyond the near plane; the height follows the viewport's aspect.

#include "vis3d/glscene/GLScene.h"

#include <QPointF>

enum TGLCameraStyle : uint8_t { csPerspective, csOrthogonal };

class TGLCamera : public TGLBaseSceneObject {
public:
  explicit TGLCamera(TGLComponent *AOwner);
  ~TGLCamera() override;

  TGLCameraStyle CameraStyle() const { return FStyle; }
  void SetCameraStyle(TGLCameraStyle s);
  float FocalLength() const { return FFocalLength; }
  void SetFocalLength(float v);
  float SceneScale() const { return FSceneScale; }
  void SetSceneScale(float v);
  float DepthOfView() const { return FDepthOfView; }
  void SetDepthOfView(float v);
  float NearPlaneBias() const { return FNearPlaneBias; }
  void SetNearPlaneBias(float v);

  // The node the camera aims at; nullptr for none. Freeing the target clears it.
  TGLBaseSceneObject *TargetObject() const { return FTarget; }
  void SetTargetObject(TGLBaseSceneObject *target);

  // Orbits the camera about its target: turn (degrees) about the camera's up axis, pitch about
  // its right axis; the distance to the target stays. Without a target nothing moves.
  void MoveAroundTarget(float pitchDelta, float turnDelta);
  // Multiplies the distance to the target by factor (below 1 comes closer).
  void AdjustDistanceToTarget(float factor);
  float DistanceToTarget() const;

  // World eye point, unit viewing direction and unit up (perpendicular to the direction).
  QVector3D EyePosition() const { return AbsolutePosition(); }
  QVector3D ViewDirection() const;
  QVector3D ViewUp() const;

private:
  friend class TGLBaseSceneObject;
  TGLCameraStyle FStyle = csPerspective;
  float FFocalLength = 50.0f;
  float FSceneScale = 1.0f;
  float FDepthOfView = 100.0f;
  float FNearPlaneBias = 1.0f;
  TGLBaseSceneObject *FTarget = nullptr;
};

struct TGLViewport {
  int Width = 0;
  int Height = 0;
};

struct TGLRay {
  QVector3D Origin;
  QVector3D Direction; // unit length
};

QMatrix4x4 ViewMatrix(const TGLCamera &camera);
QMatrix4x4 ProjectionMatrix(const TGLCamera &camera, const TGLViewport &viewport);
// A world point on the screen: X pixels from the left, Y pixels from the BOTTOM (as the labels'
// placement expects), Z the depth 0 (near plane) .. 1 (far plane).
QVector3D WorldToScreen(const TGLCamera &camera, const TGLViewport &viewport, const QVector3D &world);
// The ray through a point given as a mouse event gives it: pixels from the left and the TOP.
TGLRay ScreenToRay(const TGLCamera &camera, const TGLViewport &viewport, const QPointF &point);

// What a ray meets first below a node.
struct TGLPickResult {
  TGLSceneObject *Object = nullptr; // nullptr when nothing was hit
  int PixelIndex = -1;              // the pixel when Object is a pixel batch
  float Distance = 0;               // along the ray, world units
};
// The nearest visible primitive under the point; invisible subtrees are skipped.
TGLPickResult PickObject(const TGLBaseSceneObject &root, const TGLCamera &camera,
                         const TGLViewport &viewport, const QPointF &point);
TGLPickResult PickObject(const TGLBaseSceneObject &root, const TGLRay &ray);
