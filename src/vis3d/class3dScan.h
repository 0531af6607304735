#pragma once
// The scanner: a body with a mirror that pan and tilt turn and a beam leaving the mirror.

#include "GLKorvObjects.h"
#include "vis3d/class3dFixture.h"

class Tgl3dscan : public Tgl3dFixture {
public:
  explicit Tgl3dscan(TGLComponent *AOwner);
  T3DModelClass ModelClass() const override { return mc3dScan; }

  // Unchanged values leave the scene alone.
  void SetPanAngle(double degrees) override;
  void SetTiltAngle(double degrees) override;
  // Black hides the beam; any other colour shows and lights it.
  void SetColor(TColor c) override;
  void SetBlackOut(bool value) override;
  // The scan's editing mode does not show its arrow.
  void EnableEditing() override { SetColor(clLime); }

  TColor Color() const { return FColor; }
  TGLKorvCone *Beam() const { return fConeLight; }
  TGLDummyCube *Mirror() const { return fMirror; }
  TGLDummyCube *DummyMirror() const { return fDummyMirror; }

private:
  TGLDummyCube *fMirror, *fDummyMirror, *fDummyLight;
  TGLKorvCone *fConeLight;
  TGLCube *fCube1, *fCube2, *fCubeBody;
  double FPanAngle = 0, FTiltAngle = 0;
  TColor FColor = clBlack;
};
