#pragma once
// The LED batten: a base bar with two brackets and a tilting head bar carrying one line of round
// cells, lit from the fixture's pixel channels and scaled by its dimmer.

#include "vis3d/class3dFixture.h"

#include <vector>

class Tgl3dRibalta : public Tgl3dFixture {
public:
  explicit Tgl3dRibalta(TGLComponent *AOwner);
  T3DModelClass ModelClass() const override { return mc3dRibalta; }

  void SetTiltAngle(double degrees) override;
  void SetDimmer(uint8_t v) override { FDimmer = v; }
  // A change resizes the values and rebuilds the bars and cells.
  void SetColCount(int32_t n) override;
  void SetRowCount(int32_t n) override;
  void SetColorMode(int32_t n) override;
  void SetFillMode(int32_t n) override;
  void SetInvertHorizontal(bool v) override;
  void SetInvertVertical(bool v) override;
  void Refresh(const TDevice &device) override;
  void Refresh() override;
  void EnableEditing() override;

  std::span<uint8_t> DMXValues() override { return FDMXValues; }
  TGLCube *Head() const { return FCubeHead; }
  TGLCube *Base() const { return FBase; }
  TGLCube *Bracket1() const { return FCube1; }
  TGLCube *Bracket2() const { return FCube2; }
  TGLPixelBatch *Cells() const { return FCylinders; }

private:
  void RefreshGLCyl();
  void rebuildAll();
  void refresh(const TDevice *device);
  TGLCube *FCubeHead;
  TGLPixelBatch *FCylinders;
  TGLCube *FCube1, *FCube2, *FBase;
  int32_t FColCount = 0, FColorMode = 0, FRowCount = 0, FFillMode = 0;
  bool FInvertVertical = false, FInvertHorizontal = false;
  double FTiltAngle = 0;
  uint8_t FDimmer = 0;
  std::vector<uint8_t> FDMXValues;
};
