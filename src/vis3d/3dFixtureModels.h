#pragma once
// The fixture models of the built-in 3D view: one model per fixture that has one, kept in the
// view's scene and found again by the fixture's name. The fixture drives its model through its
// Model3d link (RefreshInternal3DFixtures on a rebuild, RefreshInternal3DScene on each refresh).
//
// Threads: user-interface thread only. The models hold no fixture; the fixtures point at their
// models, and a rebuild sets every link again, so fixtures freed by a patch edit leave nothing
// dangling. Free this before the device list.

#include "vis3d/class3dFixture.h"

#include <memory>

class TDevice;
class TDevices;
class TProcessOutputExt;

// A new model of the class the fixture's type is shown with, or nullptr for a type without one.
Tgl3dFixture *Create3dFixtureModel(const TDevice &device, TGLComponent *AOwner);
// The model class a fixture gets (mc3dOther for none).
T3DModelClass Fixture3dModelClass(const TDevice &device);

class T3dFixtureModels {
public:
  explicit T3dFixtureModels(TDevices &devices);
  ~T3dFixtureModels();
  T3dFixtureModels(const T3dFixtureModels &) = delete;
  T3dFixtureModels &operator=(const T3dFixtureModels &) = delete;

  TGLScene &Scene() { return *FScene; }
  // One model per fixture with a model class, reused by name when its class still fits; the
  // others go. Each model takes its fixture's geometry, and each fixture's 3D state starts
  // again from the output (refreshInterval in ms sets the steps of pan and tilt).
  void Rebuild(const TProcessOutputExt &po, int32_t ledMaxWidth, int32_t ledMaxHeight, int32_t refreshInterval);
  // One refresh: every fixture's 3D state follows the output, then its model, in one update of
  // the scene.
  void Refresh(const TProcessOutputExt &po);
  // The model named after a fixture; nullptr when none.
  Tgl3dFixture *Model(const QString &fixtureName) const;
  int Count() const;

private:
  TDevices &FDevices;
  std::unique_ptr<TGLScene> FScene;
};
