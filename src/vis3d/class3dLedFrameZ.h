#pragma once
// The LED matrix drawn with depth: one cube per grid cell, coloured from the fixture's pixel
// channels.

#include "vis3d/class3dFixture.h"

#include <vector>

class Tgl3dLedFrameZ : public Tgl3dFixture {
public:
  explicit Tgl3dLedFrameZ(TGLComponent *AOwner);
  T3DModelClass ModelClass() const override { return mc3dLedFrameZ; }

  // A changed count or mode resizes the values and rebuilds the cubes.
  void SetColCount(int32_t n) override;
  void SetRowCount(int32_t n) override;
  void SetColorMode(int32_t n) override;
  void SetFillMode(int32_t n) override;
  // A changed value rebuilds the cubes.
  void SetInvertHorizontal(bool v) override;
  void SetInvertVertical(bool v) override;
  void SetPixelSize3d(int32_t percent) override;
  void RefreshDMXArray();
  void RefreshGLCubes();
  // With the fixture, custom-map cells take their channels from its map.
  void Refresh(const TDevice &device) override;
  void Refresh() override;
  void SetBlackOut(bool value) override;
  void EnableEditing() override;

  std::span<uint8_t> DMXValues() override { return FDMXValues; }
  TGLDummyCube *Body() const { return FCubeBody; }
  TGLPixelBatch *Cubes() const { return FCubes; }

private:
  void refresh(const TDevice *device);
  void rebuildAll();
  TGLDummyCube *FCubeBody;
  TGLPixelBatch *FCubes;
  int32_t FColorMode = 0, FColCount = 0, FFillMode = 0, FRowCount = 0;
  bool FInvertVertical = false, FInvertHorizontal = false;
  int32_t FPixelSize3d = 0;
  std::vector<uint8_t> FDMXValues;
};

// Gives values rows x columns x channels-per-pixel entries; what was there stays.
void Resize3dValues(std::vector<uint8_t> &values, int32_t rows, int32_t cols, int32_t colorMode);
// The walk of a grid model (cube frame, moving panel, batten): custom-map cells take their
// channels from the fixture's map when there is one.
T3dPixelWalk Grid3dWalk(int32_t fillMode, int32_t colorMode, int32_t rows, int32_t cols, const TDevice *device);
