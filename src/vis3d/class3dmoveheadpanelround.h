#pragma once
// The round moving LED panel: the moving-panel yoke carrying a round plate of round lenses.

#include "GLKorvObjects.h"
#include "vis3d/class3dFixture.h"

#include <vector>

class Tgl3dmoveheadpanelRound : public Tgl3dFixture {
public:
  explicit Tgl3dmoveheadpanelRound(TGLComponent *AOwner);
  T3DModelClass ModelClass() const override { return mc3dMoveheadPanelRound; }

  void SetPanAngle(double degrees) override;
  void SetTiltAngle(double degrees) override;
  void SetDimmer(uint8_t v) override { FDimmer = v; }
  void SetBlackOut(bool v) { FBlackOut = v; }
  void SetColCount(int32_t n) override;
  void SetRowCount(int32_t n) override;
  void SetColorMode(int32_t n) override;
  void SetFillMode(int32_t n) override;
  void RefreshPixels() override;
  // The lenses in list order. A custom-map fixture gives each lens its channels from the map; in
  // any other case the channels run on from lens to lens.
  void Refresh(const TDevice &device) override;
  void Refresh() override;
  void EnableEditing() override;
  void DisableEditing() override { ShowArrow(false); }

  std::span<uint8_t> DMXValues() override { return FDMXValues; }
  std::vector<bool> *Pixels() override { return &FPixels; }
  TGLKorvCylinder *Plate() const { return fCylHead; }
  TGLPixelBatch *Lenses() const { return FPlanes; }

private:
  void refresh(const TDevice *device);
  void resize();
  TGLDummyCube *fhead2;
  TGLKorvCylinder *fCylHead;
  TGLPixelBatch *FPlanes;
  TGLDummyCube *fhead1;
  TGLCube *fCube1, *fCube2, *fCube3, *fCubeBody;
  bool FBlackOut = false;
  int32_t FFillMode = 0, FColCount = 0, FColorMode = 0, FRowCount = 0;
  double FPanAngle = 0, FTiltAngle = 0;
  uint8_t FDimmer = 0;
  std::vector<uint8_t> FDMXValues;
  std::vector<bool> FPixels;
};
