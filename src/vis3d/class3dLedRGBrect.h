#pragma once
// The rectangular LED light (also strobes): a box with a lit front.

#include "vis3d/class3dFixture.h"

class Tgl3dledRGBrect : public Tgl3dFixture {
public:
  explicit Tgl3dledRGBrect(TGLComponent *AOwner);
  T3DModelClass ModelClass() const override { return mc3dLedRGBRect; }
  void SetColor(TColor c) override;
  // The blackout flag is only stored: blackout reaches the light as the black of the refresh.

  TColor Color() const { return FColor; }
  TGLCube *Front() const { return fCubeLight; }

private:
  TGLCube *fCubeBody, *fCubeLight;
  TColor FColor = clBlack;
};
