#pragma once
// The moving head: a base, a yoke that pan turns, a head that tilt turns, a lens and a beam.

#include "GLKorvObjects.h"
#include "vis3d/class3dFixture.h"

class Tgl3dmovehead : public Tgl3dFixture {
public:
  explicit Tgl3dmovehead(TGLComponent *AOwner);
  T3DModelClass ModelClass() const override { return mc3dMovehead; }

  // Unchanged values leave the scene alone.
  void SetPanAngle(double degrees) override;
  void SetTiltAngle(double degrees) override;
  // Black hides the beam; any other colour shows it and lights beam and lens.
  void SetColor(TColor c) override;
  void SetBlackOut(bool value) override;

  TColor Color() const { return FColor; }
  TGLKorvCone *Beam() const { return fConeLight; }
  TGLKorvCylinder *Lens() const { return fCylinderLight; }
  TGLDummyCube *Yoke() const { return fhead1; }
  TGLCube *Head() const { return fCubeHead; }

private:
  TGLDummyCube *fhead2;
  TGLKorvCone *fConeLight;
  TGLCube *fCubeHead;
  TGLKorvCylinder *fCylinderLight;
  TGLDummyCube *fhead1;
  TGLCube *fCube1, *fCube2, *fCube3, *fCubeBody;
  double FPanAngle = 0, FTiltAngle = 0;
  TColor FColor = clBlack;
};

// A cube part with its three sizes.
TGLCube *New3dCube(TGLComponent *owner, TGLBaseSceneObject *parent, float width, float height, float depth);
// The yoke of the moving heads and moving panels: the two arms at +-armX and the bar of width
// barWidth under the pivot.
void Build3dYoke(TGLComponent *owner, TGLBaseSceneObject *pivot, float armX, float barWidth, TGLCube *&arm1,
                 TGLCube *&arm2, TGLCube *&bar);
