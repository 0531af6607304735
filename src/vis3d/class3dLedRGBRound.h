#pragma once
// The round LED light: a short cylinder body with a lit front.

#include "GLKorvObjects.h"
#include "vis3d/class3dFixture.h"

class Tgl3dledRGBround : public Tgl3dFixture {
public:
  explicit Tgl3dledRGBround(TGLComponent *AOwner);
  T3DModelClass ModelClass() const override { return mc3dLedRGBRound; }
  void SetColor(TColor c) override;
  // The blackout flag is only stored: blackout reaches the light as the black of the refresh.

  TColor Color() const { return FColor; }
  TGLKorvCone *Front() const { return fCylinderLight; }

private:
  TGLKorvCylinder *fCylinderBody;
  TGLKorvCone *fCylinderLight;
  TColor FColor = clBlack;
};
