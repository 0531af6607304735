#pragma once
// The moving LED panels: a moving-head yoke carrying a plate of pixels, lit from the fixture's
// pixel channels and scaled by its dimmer. Tgl3dmoveheadpanel has a square plate of pixel
// squares; Tgl3dmoveheadpanelRound (class3dmoveheadpanelround.h) a round plate of round lenses.

#include "vis3d/class3dFixture.h"

#include <vector>

// What both moving panels share: base, yoke, pan and tilt, dimmer, counts, values and the pixel
// flags. The plate (which tilt turns) and its pixels are each panel's own.
class Tgl3dMovingPanel : public Tgl3dFixture {
public:
  // Unchanged angles leave the scene alone.
  void SetPanAngle(double degrees) override;
  void SetTiltAngle(double degrees) override;
  void SetDimmer(uint8_t v) override { FDimmer = v; }
  // A changed count or mode resizes the values; the pixels follow at RefreshPixels.
  void SetColCount(int32_t n) override;
  void SetRowCount(int32_t n) override;
  void SetColorMode(int32_t n) override;
  void SetFillMode(int32_t n) override;
  void Refresh(const TDevice &device) override { refresh(&device); }
  void Refresh() override { refresh(nullptr); }
  // Lights only a first pixel that exists, and shows the arrow.
  void EnableEditing() override;

  std::span<uint8_t> DMXValues() override { return FDMXValues; }
  std::vector<bool> *Pixels() override { return &FPixels; }
  TGLDummyCube *Yoke() const { return fhead1; }

protected:
  Tgl3dMovingPanel(TGLComponent *AOwner, TGLNodeKind kind);
  // The order and channels of the pixels (with the fixture when there is one).
  virtual T3dPixelWalk Walk(const TDevice *device) const = 0;
  // Rows and columns within the largest panel, and whether cell k has a pixel.
  int32_t Rows() const;
  int32_t Cols() const;
  bool CellPresent(int k) const { return static_cast<size_t>(k) < FPixels.size() && FPixels[static_cast<size_t>(k)]; }

  TGLDummyCube *fhead2;
  TGLSceneObject *FPlate = nullptr; // set by the panel
  TGLPixelBatch *FPlanes = nullptr; // set by the panel
  TGLDummyCube *fhead1;
  TGLCube *fCube1, *fCube2, *fCube3, *fCubeBody;
  int32_t FFillMode = 0, FColCount = 0, FColorMode = 0, FRowCount = 0;
  double FPanAngle = 0, FTiltAngle = 0;
  uint8_t FDimmer = 0;
  std::vector<uint8_t> FDMXValues;
  std::vector<bool> FPixels;

private:
  void refresh(const TDevice *device);
  void resize();
};

class Tgl3dmoveheadpanel : public Tgl3dMovingPanel {
public:
  explicit Tgl3dmoveheadpanel(TGLComponent *AOwner);
  T3DModelClass ModelClass() const override { return mc3dMoveheadPanel; }
  // Stored only: they change neither the layout nor the colours.
  void SetInvertHorizontal(bool v) override { FInvertHorizontal = v; }
  void SetInvertVertical(bool v) override { FInvertVertical = v; }
  // Rebuilds the squares where Pixels holds true.
  void RefreshPixels() override;

  TGLCube *Plate() const { return fCubeHead; }
  TGLPixelBatch *Planes() const { return FPlanes; }

protected:
  T3dPixelWalk Walk(const TDevice *device) const override;

private:
  TGLCube *fCubeHead;
  bool FInvertHorizontal = false, FInvertVertical = false;
};
