#pragma once
// The scene of the built-in 3D view, without GL: a pivot that the camera controls turn and move
// (camDummy) holding the active location (staticObjects) and one model per fixture that has one
// (me), the camera and its light. Models are kept in me and found again by the fixture's name.
// The fixture drives its model through its Model3d link (RefreshInternal3DFixtures on a
// rebuild, RefreshInternal3DScene on each refresh).
//
// Threads: user-interface thread only. The models hold no fixture; the fixtures point at their
// models, and a rebuild sets every link again, so fixtures freed by a patch edit leave nothing
// dangling. DetachDevices (or the destructor) runs before the device list goes.

#include "vis3d/class3dFixture.h"
#include "vis3d/class3dLocation.h"
#include "vis3d/glscene/GLCamera.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TDevice;
class TDevices;
class TProcessOutputExt;

// A new model of the class the fixture's type is shown with, or nullptr for a type without one.
Tgl3dFixture *Create3dFixtureModel(const TDevice &device, TGLComponent *AOwner);
// The model class a fixture gets (mc3dOther for none).
T3DModelClass Fixture3dModelClass(const TDevice &device);

// What the LED panel layout needs of one LED frame.
struct T3dLedFrameInfo {
  const TDevice *Device = nullptr; // nullptr when the frame's fixture is gone
  QString Name;
  int32_t Rows = 1, Cols = 1;
  int32_t PosX = 0, PosY = 0;
};

enum T3dPanelLayout : uint8_t { plVertical, plFloor, plCeiling };

struct T3dPanelLayoutOptions {
  T3dPanelLayout Layout = plVertical;
  int32_t PixelWidthCm = 10;  // one pixel column
  int32_t PixelHeightCm = 10; // one pixel row
};

class T3dFixtureModels {
public:
  explicit T3dFixtureModels(TDevices &devices);
  ~T3dFixtureModels();
  T3dFixtureModels(const T3dFixtureModels &) = delete;
  T3dFixtureModels &operator=(const T3dFixtureModels &) = delete;

  TGLScene &Scene() { return *FScene; }
  TGLDummyCube *CamDummy() const { return FCamDummy; }
  TGLDummyCube *StaticObjects() const { return FStaticObjects; }
  TGLDummyCube *Me() const { return FMe; }
  TGLCamera *Camera() const { return FCamera; }
  TGLLightSource *Light() const { return FLight; }

  // One model per fixture with a model class, reused by name when its class still fits; the
  // others go. A new model starts from its class's initial placement, in a row along X by the
  // fixture's index. Each fixture's link points at its model, or at nothing.
  void SyncModels();
  // The main window's part of a rebuild: each model takes its fixture's geometry, and each
  // fixture's 3D state starts again from the output (refreshInterval in ms sets the steps of
  // pan and tilt).
  void RefreshGeometry(const TProcessOutputExt &po, int32_t ledMaxWidth, int32_t ledMaxHeight, int32_t refreshInterval);
  // SyncModels, then RefreshGeometry.
  void Rebuild(const TProcessOutputExt &po, int32_t ledMaxWidth, int32_t ledMaxHeight, int32_t refreshInterval);
  // One refresh: every fixture's 3D state follows the output, then its model, in one update of
  // the scene.
  void Refresh(const TProcessOutputExt &po);
  // The model named after a fixture; nullptr when none.
  Tgl3dFixture *Model(const QString &fixtureName) const;
  int Count() const;
  // Frees every model, then whatever staticObjects owns; the links of the fixtures are cleared.
  void RemoveAll();
  // The fixtures are about to go: their links are cleared and the list is not touched again.
  void DetachDevices();

  // Rebuilds the view from the location list: the active location hangs under staticObjects
  // (without one, the location of one of defaultNames, else a new one named newDefaultName
  // with the default venue, appended to and owned by locations, becomes active), the models
  // follow the patch and take their placements from the location, which learns the placement
  // of every model it lacked. progress(i) is called for every tenth fixture.
  void RefreshLocation(T3dLocations &locations, T3dLocation *&active, const QStringList &defaultNames,
                       const QString &newDefaultName, const std::function<void(int)> &progress = {});

  // Camera presets of the active location: camIndex 0..2.
  int camIndex = 0;
  void SaveCamera(T3dLocation *active);
  void LoadCamera(T3dLocation *active);
  // A mouse drag by (dx, dy) = last - now: the left button turns and pitches (pitch held within
  // +-80 degrees), the right one moves the world; both write the preset.
  void Drag(bool left, bool right, int dx, int dy, T3dLocation *active);
  // Moves the world towards the camera by dz (a wheel gives delta / 40) and writes the preset.
  void MoveZ(float dz, T3dLocation *active);
  // The active location's preset camIndex back to its reset view, then loaded.
  void ResetCamera(T3dLocation *active);

  // Lays LED panel models out after the LED canvas: every frame of a panel fixture that has a
  // model and a placement in the location gets scale and position on both.
  void RepositionLedFrames(const std::vector<T3dLedFrameInfo> &frames, int32_t canvasWidth, int32_t canvasHeight,
                           const T3dPanelLayoutOptions &options, T3dLocation *active);

private:
  TDevices *FDevices;
  std::unique_ptr<TGLScene> FScene;
  TGLDummyCube *FCamDummy, *FStaticObjects, *FMe;
  TGLCamera *FCamera;
  TGLLightSource *FLight;
};
