#pragma once
// The round LED light: a short cylinder body with a lit front.

#include "GLKorvObjects.h"
#include "vis3d/class3dFixture.h"

class Tgl3dledRGBround : public Tgl3dFixture {
public:
  explicit Tgl3dledRGBround(TGLComponent *AOwner);
  T3DModelClass ModelClass() const override { return mc3dLedRGBRound; }
  void SetColor(TColor c) override;
  // Stored only: blackout reaches the light as the black colour of the refresh.
  void SetBlackOut(bool value) { FBlackout = value; }
  void EnableEditing() override {
    SetColor(clLime);
    ShowArrow(true);
  }
  void DisableEditing() override { ShowArrow(false); }

  TColor Color() const { return FColor; }
  bool BlackOut() const { return FBlackout; }
  TGLKorvCone *Front() const { return fCylinderLight; }

private:
  TGLKorvCylinder *fCylinderBody;
  TGLKorvCone *fCylinderLight;
  bool FBlackout = false;
  TColor FColor = clBlack;
};
