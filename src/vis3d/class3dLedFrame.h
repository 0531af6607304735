#pragma once
// The LED matrix drawn flat: a panel body carrying one square per pixel (and a block per pixel
// in the custom-map and pixel-list layouts), coloured from the fixture's pixel channels.

#include "vis3d/class3dFixture.h"

#include <vector>

class Tgl3dledframe : public Tgl3dFixture {
public:
  explicit Tgl3dledframe(TGLComponent *AOwner);
  T3DModelClass ModelClass() const override { return mc3dLedFrame; }

  // Takes the fixture's geometry and rebuilds values, channels and pixels within the LED
  // canvas size (used by the pixel-list layout).
  void UpdateModel(const TDevice &device, int32_t canvasWidth, int32_t canvasHeight) override;
  // A plain preview grid: fill mode 0, colour mode 0, no fixture.
  void UpdateModelSimple(int32_t colCount, int32_t rowCount, bool invertHorizontal, bool invertVertical);
  void RefreshDMXArray(const TDevice *device);
  void RefreshGLPlanes(const TDevice *device, int32_t canvasWidth, int32_t canvasHeight);
  // Colours every square from DMXValues (the fixture adds nothing here).
  void Refresh() override;
  void Refresh(const TDevice &) override { Refresh(); }
  void SetBlackOut(bool value) override;
  void EnableEditing() override;

  std::span<uint8_t> DMXValues() override { return FDMXValues; }
  std::span<const int32_t> DMXChannels() const override { return FDMXChannels; }

  TGLCube *Body() const { return FCubeBody; }
  TGLPixelBatch *Planes() const { return FPlanes; }
  TGLPixelBatch *Cubes() const { return FCubes; }
  int32_t ColorMode() const { return FColorMode; }
  int32_t FillMode() const { return FFillMode; }

private:
  TGLCube *FCubeBody;
  TGLPixelBatch *FPlanes, *FCubes;
  int32_t FColorMode = 0, FColCount = 0, FFillMode = 0, FRowCount = 0;
  bool FInvertVertical = false, FInvertHorizontal = false;
  std::vector<uint8_t> FDMXValues;
  std::vector<int32_t> FDMXChannels;
};
