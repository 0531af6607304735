#pragma once
// The main window's 3D view: the scene of the active location with a live model of every
// patched fixture that has one, three camera presets kept in the location, mouse navigation,
// and the layout of LED panel models after the LED canvas. Without OpenGL the frame shows why
// in lbError; its scene and models stay (they need no GL), so the 3D state still follows.

#include "vis3d/3dFixtureModels.h"

#include <QFrame>
#include <memory>

class QLabel;
class QMouseEvent;
class QWidget;
class TDevices;
class TGLSceneViewer;
class TsSpeedButton;
class T3dLocation;
class T3dLocations;

// Where the frame finds the show's locations: the main window's list and active location.
struct T3dViewHost {
  T3dLocations *Locations = nullptr;
  T3dLocation **ActiveLocation = nullptr;
};

class Tframe3dview : public QFrame {
public:
  // useGL false (or a machine without OpenGL) makes the frame work without a viewer.
  Tframe3dview(QWidget *parent, TDevices &devices, const T3dViewHost &host, bool useGL = true);
  ~Tframe3dview() override;

  // Rebuilds the view from the active location and the patch (a progress window with
  // showWaitMessage).
  void RefreshLocation(bool showWaitMessage);
  void RemoveAll();
  // Asks for the layout and lays the LED panel models out (frames: the show's LED frames).
  void RepositionLedFrames(const std::vector<T3dLedFrameInfo> &frames, int32_t canvasWidth, int32_t canvasHeight);
  void MouseWheel(int wheelDelta);
  void SetAmbientLight(TColor c);
  void pSaveCamera();
  void pLoadCamera();
  void refreshCameraButtons();
  void RefreshText();

  // Event handlers (also driven by tests).
  void btCam3Click(int index);
  void btZoomInClick();
  void btZoomOutClick();
  void btResetClick();
  void viewerMouseDown(int x, int y);
  void viewerMouseMove(bool left, bool right, int x, int y);

  T3dFixtureModels &Models() { return *FModels; }
  TGLSceneViewer *Viewer() const { return glviewer; }
  TDevices &Devices() { return FDevices; }
  uint8_t camIndex() const { return static_cast<uint8_t>(FModels->camIndex); }
  // The names a default location may have (one per UI language).
  static QStringList DefaultLocationNames();

  QWidget *menuBack;
  QLabel *lbError;
  TsSpeedButton *btCam1, *btCam2, *btCam3, *btZoomIn, *btZoomOut, *btReset;
  int mx = 0, my = 0;

private:
  T3dLocation *active() const { return FHost.ActiveLocation ? *FHost.ActiveLocation : nullptr; }
  void showGLError();
  TDevices &FDevices;
  T3dViewHost FHost;
  TColor FAmbientLight = 0x5A5A5A;
  std::unique_ptr<T3dFixtureModels> FModels;
  TGLSceneViewer *glviewer = nullptr;
};
