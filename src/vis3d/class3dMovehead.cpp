/*
 * Builds the moving head as a chain of parent and child parts, so that an angle set on one part
 * carries whatever hangs below it. Pan turns the dummy that holds the yoke; tilt pitches the head
 * cube further down, with lens and beam as its children. Colour sets the emission of beam and
 * lens, while both colour and blackout switch the beam's visibility.
 */
#include "vis3d/class3dMovehead.h"

TGLCube *New3dCube(TGLComponent *owner, TGLBaseSceneObject *parent, float width, float height, float depth) {
  TGLCube *cube = New3dPart<TGLCube>(owner, parent);
  cube->SetCubeWidth(width);
  cube->SetCubeHeight(height);
  cube->SetCubeDepth(depth);
  return cube;
}

// An arm spans -0.06 to 0.24 in height and the bar -0.06 to 0, so their undersides are flush. For
// the bar to just fill the gap, barWidth must be 2 * armX - 0.06: the moving head's 0.15 gives
// 0.24.
void Build3dYoke(TGLComponent *owner, TGLBaseSceneObject *pivot, float armX, float barWidth, TGLCube *&arm1,
                 TGLCube *&arm2, TGLCube *&bar) {
  arm1 = New3dCube(owner, pivot, 0.06f, 0.3f, 0.1f);
  arm1->SetPosition(-armX, 0.09f, 0);
  arm2 = New3dCube(owner, pivot, 0.06f, 0.3f, 0.1f);
  arm2->SetPosition(armX, 0.09f, 0);
  bar = New3dCube(owner, pivot, barWidth, 0.06f, 0.1f);
  bar->SetPosition(0, -0.03f, 0);
}

Tgl3dmovehead::Tgl3dmovehead(TGLComponent *AOwner) : Tgl3dFixture(AOwner, nk3dmovehead) {
  fCubeBody = New3dCube(this, this, 0.4f, 0.12f, 0.4f);
  fCubeBody->SetPosition(0, -0.12f, 0);
  fhead1 = New3dPart<TGLDummyCube>(this, this);
  fhead1->SetCubeSize(0.1f);
  fhead2 = New3dPart<TGLDummyCube>(this, fhead1);
  fhead2->SetCubeSize(0.1f);
  Build3dYoke(this, fhead1, 0.15f, 0.24f, fCube1, fCube2, fCube3);
  fCubeHead = New3dCube(this, fhead2, 0.22f, 0.26f, 0.22f);
  fCubeHead->SetPosition(0, 0.22f, 0);
  // The beam runs 75 units along the head's +Y from its centre (the cone's default radius).
  fConeLight = New3dPart<TGLKorvCone>(this, fCubeHead);
  fConeLight->SetHeight(75);
  fConeLight->SetPosition(0, 37.5f, 0);
  fConeLight->SetPitchAngle(180);
  fConeLight->SetBlending(bmTransparency);
  fConeLight->SetFrontDiffuse(fConeLight->Material().FrontDiffuse, 0.6f);
  fCylinderLight = New3dPart<TGLKorvCylinder>(this, fCubeHead);
  fCylinderLight->SetHeight(0.1f);
  fCylinderLight->SetBottomRadius(0.07f);
  fCylinderLight->SetTopRadius(0.07f);
  // Half the head's height of 0.26, which centres the lens on the head's end face.
  fCylinderLight->SetPosition(0, 0.13f, 0);
  FArrow->SetTurnAngle(90);
  FArrow->SetPosition(0.2f, -0.1f, 0);
  // A new moving head starts with a black, invisible beam.
  FColor = clWhite;
  // SetColor returns early on an equal colour and FColor starts as clBlack; the white stored just
  // before lets this call through to hide the beam.
  SetColor(clBlack);
}

void Tgl3dmovehead::SetPanAngle(double degrees) {
  if (degrees == FPanAngle)
    return;
  FPanAngle = degrees;
  fhead1->SetTurnAngle(static_cast<float>(degrees));
}

void Tgl3dmovehead::SetTiltAngle(double degrees) {
  if (degrees == FTiltAngle)
    return;
  FTiltAngle = degrees;
  fCubeHead->SetPitchAngle(static_cast<float>(degrees));
}

void Tgl3dmovehead::SetColor(TColor c) {
  if (c == FColor)
    return;
  FColor = c;
  fConeLight->SetVisible(c != clBlack);
  fConeLight->SetFrontEmission(c);
  fCylinderLight->SetFrontEmission(c);
}

void Tgl3dmovehead::SetBlackOut(bool value) {
  FBlackOut = value;
  fConeLight->SetVisible(!value);
}
