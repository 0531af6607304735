#pragma once
// The rectangular LED light (also strobes): a box with a lit front.

#include "vis3d/class3dFixture.h"

class Tgl3dledRGBrect : public Tgl3dFixture {
public:
  explicit Tgl3dledRGBrect(TGLComponent *AOwner);
  T3DModelClass ModelClass() const override { return mc3dLedRGBRect; }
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
  TGLCube *Front() const { return fCubeLight; }

private:
  TGLCube *fCubeBody, *fCubeLight;
  bool FBlackout = false;
  TColor FColor = clBlack;
};
