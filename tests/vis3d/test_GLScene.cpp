/*
 * Checks the scene graph that the 3D view is built on, using scenes made in memory with no window
 * or drawing. The tests follow one another from naming and ownership, through world matrices and
 * change announcements, to cameras and picking. Two relations between nodes run through them: the
 * constructor argument names the owner, which frees the node, while AddChild sets the parent,
 * which gives it a frame and a place in the scene's tree. Camera tests project points with
 * WorldToScreen and compare pixels worked out by hand. Picking builds on the same camera, sending
 * a view ray through a window point and expecting the nearest visible hit.
 */
#include "vis3d/glscene/GLCamera.h"
#include "vis3d/glscene/GLScene.h"

#include <gtest/gtest.h>

namespace {

// Compares axis by axis with non-fatal checks, so one run reports every axis that is off. A
// failure is reported at the lines in here, not at the caller's.
void expectNear(const QVector3D &a, const QVector3D &b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x(), b.x(), eps);
  EXPECT_NEAR(a.y(), b.y(), eps);
  EXPECT_NEAR(a.z(), b.z(), eps);
}

TEST(SceneNames, LookUpIgnoresCaseAndRefusedNamesKeepTheOldOne) {
  TGLScene scene;
  auto *owner = new TGLDummyCube(&scene);
  auto *a = new TGLCube(owner);
  auto *b = new TGLCube(owner);
  a->SetName("Cube1");
  b->SetName("cube2");
  // Neither cube has a parent yet, so this look-up goes by ownership alone. FindChild further down
  // needs the AddChild calls first.
  EXPECT_EQ(owner->FindComponent("CUBE1"), a);
  owner->AddChild(a);
  owner->AddChild(b);
  EXPECT_EQ(owner->FindChild("CUBE2", true), b);

  // The refused names are a clash that differs only in case, a space, a leading digit, a hyphen
  // and a non-ASCII letter. An empty name is accepted, and so is a node's own name in other
  // capitals, because a node does not clash with itself.
  struct TCase {
    const char *name;
    bool accepted;
  } cases[] = {
      {"CUBE1", false}, // taken by another component of the owner, other case
      {"a b", false},   {"1abc", false}, {"x-y", false}, {"é", false},
      {"_x9", true},    {"", true},      {"CUBE2", true}, // its own name in another case
  };
  for (const TCase &c : cases) {
    // Each case starts again from "cube2", since an accepted name would otherwise carry over and
    // the check after a refusal would compare with the wrong one.
    b->SetName("cube2");
    if (c.accepted) {
      EXPECT_NO_THROW(b->SetName(c.name)) << c.name;
      EXPECT_EQ(b->Name(), c.name);
    } else {
      EXPECT_THROW(b->SetName(c.name), EGLNameError) << c.name;
      EXPECT_EQ(b->Name(), "cube2") << c.name;
    }
  }
  // Components of another owner do not clash; names from show data are taken as they are.
  auto *elsewhere = new TGLCube(&scene);
  EXPECT_NO_THROW(elsewhere->SetName("Cube1"));
  // SetName would refuse this name for its space, as it does "a b" above.
  a->SetNameAsIs("Spot 1");
  EXPECT_EQ(owner->FindChild("spot 1", true), a);
}

TEST(SceneTree, OwnersFreeAndParentsOnlyDraw) {
  TGLScene scene;
  auto *group = new TGLDummyCube(&scene);
  scene.Objects().AddChild(group);
  auto *ownedByGroup = new TGLCube(group);
  auto *ownedByScene = new TGLCube(&scene);
  group->AddChild(ownedByGroup);
  group->AddChild(ownedByScene);
  EXPECT_EQ(group->Count(), 2);
  EXPECT_EQ(ownedByScene->Scene(), &scene);
  // The scene owns the group and one of the cubes; the other cube counts among the group's
  // components. Deleting the group therefore lowers the scene's count by one, not two.
  const int before = scene.ComponentCount();
  delete group; // frees its component, detaches the other
  EXPECT_EQ(scene.ComponentCount(), before - 1);
  EXPECT_EQ(ownedByScene->Parent(), nullptr);
  EXPECT_EQ(ownedByScene->Scene(), nullptr);

  // DeleteChildren frees owned children and lets go of unowned ones.
  auto *holder = new TGLDummyCube(&scene);
  auto *c1 = new TGLSphere(holder);
  holder->AddChild(c1);
  // Lives on the stack with no owner, so DeleteChildren must detach it; deleting it would be
  // undefined behaviour.
  TGLCube unowned(nullptr);
  holder->AddChild(&unowned);
  holder->DeleteChildren();
  EXPECT_EQ(holder->Count(), 0);
  EXPECT_EQ(holder->ComponentCount(), 0);
  EXPECT_EQ(unowned.Parent(), nullptr);
  // A node moved under itself would close a loop in the tree, so the move is refused with an
  // exception.
  EXPECT_THROW(holder->MoveTo(holder), std::logic_error);
}

TEST(SceneTree, WorldMatricesFollowAncestorsWhenTheyMove) {
  TGLScene scene;
  auto *parent = new TGLDummyCube(&scene);
  auto *child = new TGLCube(&scene);
  scene.Objects().AddChild(parent);
  parent->AddChild(child);
  child->SetPosition(1, 0, 0);
  expectNear(child->AbsolutePosition(), QVector3D(1, 0, 0));
  parent->SetPosition(0, 2, 0);
  parent->SetScale(2, 2, 2);
  // The parent scales before it translates: (1, 0, 0) times 2 is (2, 0, 0), and adding (0, 2, 0)
  // gives (2, 2, 0).
  expectNear(child->AbsolutePosition(), QVector3D(2, 2, 0));
  parent->SetTurnAngle(90); // +X turns to -Z about Y
  expectNear(child->AbsolutePosition(), QVector3D(0, 2, -2));
  // Re-parenting takes the new parent's frame.
  child->MoveTo(nullptr);
  // The local position is kept and the world position is not: without a parent, the (1, 0, 0) set
  // at the start is the world position again.
  expectNear(child->AbsolutePosition(), QVector3D(1, 0, 0));
}

TEST(SceneTree, DirectionTurnsTheFrameTheShortestWay) {
  TGLScene scene;
  TGLDummyCube n(&scene);
  n.SetDirection(QVector3D(0, 0, -1));
  // The quarter turn about X that carries -Z to -Y also carries the up vector from +Y to -Z.
  n.SetDirection(QVector3D(0, -1, 0)); // looking down: up becomes -Z
  expectNear(n.AbsoluteDirection(), QVector3D(0, -1, 0));
  expectNear(n.AbsoluteUp(), QVector3D(0, 0, -1));
  n.SetUp(QVector3D(0, -1, 0)); // along the direction: ignored
  expectNear(n.AbsoluteUp(), QVector3D(0, 0, -1));
}

TEST(SceneUpdates, ChangesInsideAnUpdateAreAnnouncedOnce) {
  TGLScene scene;
  int calls = 0;
  scene.OnChange = [&] { ++calls; };
  auto *cube = new TGLCube(&scene);
  scene.Objects().AddChild(cube);
  calls = 0;
  cube->SetPosition(1, 2, 3);
  EXPECT_EQ(calls, 1);
  cube->SetPosition(1, 2, 3); // unchanged
  EXPECT_EQ(calls, 1);
  // Updates nest: the inner EndUpdate stays silent, and the outer one announces both changes with
  // a single call.
  scene.BeginUpdate();
  scene.BeginUpdate();
  cube->SetFrontEmission(clRed);
  cube->SetVisible(false);
  scene.EndUpdate();
  EXPECT_EQ(calls, 1);
  scene.EndUpdate();
  EXPECT_EQ(calls, 2);
  scene.BeginUpdate();
  scene.EndUpdate(); // nothing changed
  EXPECT_EQ(calls, 2);
  // Owned by the scene but never added under its Objects, so its changes announce nothing. Being
  // declared after the scene, it is destroyed first and leaves the owner before the scene frees
  // its components.
  TGLCube detached(&scene);
  detached.SetPosition(5, 5, 5); // not in the scene's tree
  EXPECT_EQ(calls, 2);
}

TEST(PixelBatch, PixelsAreAddressedByIndexAndColoursAreAnnouncedOnce) {
  TGLScene scene;
  int calls = 0;
  scene.OnChange = [&] { ++calls; };
  auto *batch = new TGLPixelBatch(&scene);
  scene.Objects().AddChild(batch);
  batch->SetShape(psCube);
  batch->SetPixelCount(3);
  EXPECT_EQ(batch->PixelCount(), 3);
  EXPECT_EQ(batch->PixelSize(2), QVector3D(1, 1, 1));
  EXPECT_TRUE(batch->PixelPresent(2));
  batch->SetPixel(1, QVector3D(1, 0, 0), QVector3D(0.5f, 0.5f, 0.5f));
  batch->SetPixelPresent(2, false);
  batch->SetPixelTag(1, 7);
  // Taken after the positions and presence are set, so the later comparison shows that colour
  // changes alone leave the geometry version as it was.
  const uint64_t geometry = batch->GeometryVersion();
  calls = 0;
  for (int i = 0; i < 3; ++i)
    batch->SetPixelColor(i, RGBColor(i, 0, 0));
  EXPECT_EQ(calls, 1);
  // Taking the changes clears the pending mark. Until then further colours are not announced,
  // which is why three colours gave one call and the next colour after this gives a second.
  EXPECT_TRUE(batch->TakeColorChanges());
  EXPECT_FALSE(batch->TakeColorChanges());
  batch->SetPixelColor(0, clBlue);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(batch->Colors()[0], clBlue);
  EXPECT_EQ(batch->Colors()[1], RGBColor(1, 0, 0));
  EXPECT_EQ(batch->PixelTag(1), 7);
  EXPECT_EQ(batch->GeometryVersion(), geometry);
  batch->SetPixelCount(2);
  EXPECT_GT(batch->GeometryVersion(), geometry);
  EXPECT_EQ(batch->Positions().size(), 2u);
}

// A camera at (0, 0, 10) looking along -Z at the origin.
struct TFrontCamera {
  TGLScene scene;
  // The scene must be declared first, because this initialiser passes its address. The scene owns
  // the camera and frees it.
  TGLCamera *camera = new TGLCamera(&scene);
  TFrontCamera() {
    scene.Objects().AddChild(camera);
    camera->SetPosition(0, 0, 10);
  }
};

TEST(Cameras, TheOriginMapsToTheViewportCentre) {
  TFrontCamera f;
  for (TGLCameraStyle style : {csPerspective, csOrthogonal}) {
    f.camera->SetCameraStyle(style);
    const QVector3D s = WorldToScreen(*f.camera, {800, 600}, QVector3D(0, 0, 0));
    EXPECT_NEAR(s.x(), 400, 1e-3);
    EXPECT_NEAR(s.y(), 300, 1e-3);
    EXPECT_GT(s.z(), 0);
    EXPECT_LT(s.z(), 1);
    // Right is right, up is up (Y counted from the bottom).
    EXPECT_GT(WorldToScreen(*f.camera, {800, 600}, QVector3D(1, 0, 0)).x(), 400);
    EXPECT_GT(WorldToScreen(*f.camera, {800, 600}, QVector3D(0, 1, 0)).y(), 300);
  }
}

TEST(Cameras, OrthogonallyTheWidthSpansTwiceTheBias) {
  TFrontCamera f;
  f.camera->SetCameraStyle(csOrthogonal);
  const TGLViewport viewport{1000, 600};
  // The viewport's width covers twice the bias in scene units: a bias of 5 spans 10 units over
  // 1000 pixels, so one unit is 100 pixels. A bias of 35 spans 70 units, about 14.3 pixels each.
  for (auto [bias, pixels] : {std::pair{5.0f, 100.0f}, {10.0f, 50.0f}, {35.0f, 1000.0f / 70}}) {
    f.camera->SetNearPlaneBias(bias);
    const float left = WorldToScreen(*f.camera, viewport, QVector3D(-0.5f, 0, 0)).x();
    const float right = WorldToScreen(*f.camera, viewport, QVector3D(0.5f, 0, 0)).x();
    EXPECT_NEAR(right - left, pixels, 1e-3) << bias;
    // Square pixels: a metre up is as many pixels as a metre across.
    const float bottom = WorldToScreen(*f.camera, viewport, QVector3D(0, -0.5f, 0)).y();
    const float top = WorldToScreen(*f.camera, viewport, QVector3D(0, 0.5f, 0)).y();
    EXPECT_NEAR(top - bottom, pixels, 1e-3) << bias;
  }
}

TEST(Cameras, PerspectiveShrinksWithDistanceAndFocalLengthZooms) {
  TFrontCamera f;
  const TGLViewport viewport{1000, 1000};
  // Width in pixels of a one-unit segment centred on the view axis at depth z. It reads the camera
  // on each call, so it follows the changes below.
  auto width = [&](float z) {
    return WorldToScreen(*f.camera, viewport, QVector3D(0.5f, 0, z)).x() -
           WorldToScreen(*f.camera, viewport, QVector3D(-0.5f, 0, z)).x();
  };
  // tan(fov / 2) = 18 / 50: at 10 m the half width is 3.6 m.
  EXPECT_NEAR(width(0), 1000 / 7.2, 1e-2);
  // At z = -10 the segment is 20 from the eye instead of 10, so it looks half as wide.
  EXPECT_NEAR(width(-10), width(0) / 2, 1e-2);
  f.camera->SetFocalLength(100);
  EXPECT_NEAR(width(0), 2000 / 7.2, 1e-2);
  // Halving the scene scale cancels the doubled focal length, which is still 100 here.
  f.camera->SetSceneScale(0.5f);
  EXPECT_NEAR(width(0), 1000 / 7.2, 1e-2);
}

TEST(Cameras, TheTopViewShowsMinusZUp) {
  TGLScene scene;
  auto *camera = new TGLCamera(&scene);
  scene.Objects().AddChild(camera);
  camera->SetCameraStyle(csOrthogonal);
  camera->SetDepthOfView(10000);
  camera->SetDirection(QVector3D(0, -1, 0));
  camera->SetPosition(0, 50, 0);
  const QVector3D back = WorldToScreen(*camera, {100, 100}, QVector3D(0, 0, -1));
  const QVector3D right = WorldToScreen(*camera, {100, 100}, QVector3D(1, 0, 0));
  EXPECT_GT(back.y(), 50);
  EXPECT_NEAR(back.x(), 50, 1e-3);
  EXPECT_GT(right.x(), 50);
}

TEST(Cameras, ScreenToRayPassesThroughTheProjectedPoint) {
  TFrontCamera f;
  const TGLViewport viewport{640, 480};
  const QVector3D world(1.5f, -0.7f, -3);
  for (TGLCameraStyle style : {csPerspective, csOrthogonal}) {
    f.camera->SetCameraStyle(style);
    f.camera->SetNearPlaneBias(4);
    const QVector3D s = WorldToScreen(*f.camera, viewport, world);
    // WorldToScreen counts y from the bottom and ScreenToRay takes it from the top, hence the
    // flip.
    const TGLRay ray = ScreenToRay(*f.camera, viewport, QPointF(s.x(), viewport.Height - s.y()));
    const QVector3D toPoint = world - ray.Origin;
    // Taking away the part along the ray leaves the point's perpendicular offset from it. This
    // holds only for a direction of length 1, which is checked below.
    const QVector3D offRay = toPoint - QVector3D::dotProduct(toPoint, ray.Direction) * ray.Direction;
    EXPECT_LT(offRay.length(), 1e-3);
    EXPECT_NEAR(ray.Direction.length(), 1, 1e-5);
  }
}

TEST(Cameras, OrbitAndDistanceKeepTheTargetInTheCentre) {
  TFrontCamera f;
  auto *target = new TGLDummyCube(&f.scene);
  f.scene.Objects().AddChild(target);
  target->SetPosition(1, 0, 0);
  f.camera->SetPosition(1, 0, 10);
  f.camera->SetTargetObject(target);
  f.camera->MoveAroundTarget(0, 90);
  EXPECT_NEAR(f.camera->DistanceToTarget(), 10, 1e-4);
  EXPECT_NEAR(f.camera->EyePosition().y(), 0, 1e-4);
  // A quarter turn at level height puts the eye 10 to one side of the target at x = 1; the
  // absolute value leaves open which side.
  EXPECT_NEAR(std::abs(f.camera->EyePosition().x() - 1), 10, 1e-4);
  f.camera->MoveAroundTarget(30, 0);
  EXPECT_NEAR(f.camera->DistanceToTarget(), 10, 1e-4);
  EXPECT_NEAR(std::abs(f.camera->EyePosition().y()), 5, 1e-3); // 10 x sin 30
  const QVector3D s = WorldToScreen(*f.camera, {200, 100}, target->AbsolutePosition());
  EXPECT_NEAR(s.x(), 100, 1e-2);
  EXPECT_NEAR(s.y(), 50, 1e-2);
  f.camera->AdjustDistanceToTarget(0.5f);
  EXPECT_NEAR(f.camera->DistanceToTarget(), 5, 1e-4);
  // Freeing the target leaves the camera without one.
  delete target;
  EXPECT_EQ(f.camera->TargetObject(), nullptr);
  f.camera->MoveAroundTarget(10, 10); // nothing to orbit
}

TEST(Picking, TheNearestVisiblePrimitiveOrPixelIsHit) {
  TFrontCamera f;
  const TGLViewport viewport{400, 400};
  auto *front = new TGLCube(&f.scene);
  auto *back = new TGLCube(&f.scene);
  auto *group = new TGLDummyCube(&f.scene);
  // The list type is spelled out because pointers to two different classes give no common type to
  // deduce.
  for (auto *n : std::initializer_list<TGLBaseSceneObject *>{group, back})
    f.scene.Objects().AddChild(n);
  group->AddChild(front);
  front->SetPosition(0, 0, 2);
  back->SetPosition(0, 0, -2);
  const QPointF centre(200, 200);
  EXPECT_EQ(PickObject(f.scene.Objects(), *f.camera, viewport, centre).Object, front);
  group->SetVisible(false); // a hidden subtree is not hit
  EXPECT_EQ(PickObject(f.scene.Objects(), *f.camera, viewport, centre).Object, back);
  EXPECT_EQ(PickObject(f.scene.Objects(), *f.camera, viewport, QPointF(5, 5)).Object, nullptr);

  auto *batch = new TGLPixelBatch(&f.scene);
  f.scene.Objects().AddChild(batch);
  batch->SetPixelCount(2);
  batch->SetPixel(0, QVector3D(-1, 0, 5), QVector3D(0.5f, 0.5f, 0.5f));
  // Pixel 1 lies on the view axis and pixel 0 to its left, so the expected index 1 shows which
  // pixel was hit and not just the batch.
  batch->SetPixel(1, QVector3D(0, 0, 5), QVector3D(0.5f, 0.5f, 0.5f));
  TGLPickResult hit = PickObject(f.scene.Objects(), *f.camera, viewport, centre);
  EXPECT_EQ(hit.Object, batch);
  EXPECT_EQ(hit.PixelIndex, 1);
  // The near plane is at z = 10 - 0.1 = 9.9, and the pixel's front face is at 5 + 0.5 / 2 = 5.25,
  // so the distance is 4.65.
  EXPECT_NEAR(hit.Distance, 9.9f - 5.25f, 1e-3); // from the near plane, 0.1 in front of the eye
  // With this pixel absent the ray passes through the batch, and the front cube's group is still
  // hidden, so the back cube is next.
  batch->SetPixelPresent(1, false);
  EXPECT_EQ(PickObject(f.scene.Objects(), *f.camera, viewport, centre).Object, back);
}

} // namespace
