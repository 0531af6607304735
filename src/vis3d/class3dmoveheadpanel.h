#pragma once
// The moving LED panel: a moving-head yoke carrying a square plate of pixel squares, lit from the
// fixture's pixel channels and scaled by its dimmer.

#include "vis3d/class3dFixture.h"

#include <vector>

class Tgl3dmoveheadpanel : public Tgl3dFixture {
public:
  explicit Tgl3dmoveheadpanel(TGLComponent *AOwner);
  T3DModelClass ModelClass() const override { return mc3dMoveheadPanel; }

  void SetPanAngle(double degrees) override;
  void SetTiltAngle(double degrees) override;
  void SetDimmer(uint8_t v) override { FDimmer = v; }
  void SetBlackOut(bool v) { FBlackOut = v; }
  // A changed count or mode resizes the values; the pixels follow at RefreshPixels.
  void SetColCount(int32_t n) override;
  void SetRowCount(int32_t n) override;
  void SetColorMode(int32_t n) override;
  void SetFillMode(int32_t n) override;
  void SetInvertHorizontal(bool v) override { FInvertHorizontal = v; }
  void SetInvertVertical(bool v) override { FInvertVertical = v; }
  // Rebuilds the squares where Pixels holds true.
  void RefreshPixels() override;
  void Refresh(const TDevice &device) override;
  void Refresh() override;
  void EnableEditing() override;
  void DisableEditing() override { ShowArrow(false); }

  std::span<uint8_t> DMXValues() override { return FDMXValues; }
  std::vector<bool> *Pixels() override { return &FPixels; }
  TGLCube *Plate() const { return fCubeHead; }
  TGLPixelBatch *Planes() const { return FPlanes; }
  TGLDummyCube *Yoke() const { return fhead1; }

private:
  void refresh(const TDevice *device);
  void resize();
  TGLDummyCube *fhead2;
  TGLCube *fCubeHead;
  TGLPixelBatch *FPlanes;
  TGLDummyCube *fhead1;
  TGLCube *fCube1, *fCube2, *fCube3, *fCubeBody;
  bool FBlackOut = false, FInvertHorizontal = false, FInvertVertical = false;
  int32_t FFillMode = 0, FColCount = 0, FColorMode = 0, FRowCount = 0;
  double FPanAngle = 0, FTiltAngle = 0;
  uint8_t FDimmer = 0;
  std::vector<uint8_t> FDMXValues;
  std::vector<bool> FPixels;
};

// The base, the yoke pivot and the head pivot of both moving panels (the yoke's arms at
// +-0.27), with the arrow turned to the front.
void Build3dPanelYoke(Tgl3dFixture &model, TGLArrowLine &arrow, TGLDummyCube *&head1, TGLDummyCube *&head2,
                      TGLCube *&arm1, TGLCube *&arm2, TGLCube *&bar, TGLCube *&body);
