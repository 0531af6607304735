/*
 * Builds the scanner and aims its beam through nested dummies: pan pitches the outer one, tilt
 * rolls the inner one, and the beam hangs below both. The tilt axis therefore moves with pan,
 * while the body and the two plates, being children of the fixture itself, stay still.
 */
#include "vis3d/class3dScan.h"

Tgl3dscan::Tgl3dscan(TGLComponent *AOwner) : Tgl3dFixture(AOwner, nk3dscan) {
  fMirror = New3dPart<TGLDummyCube>(this, this);
  fMirror->SetCubeSize(0.1f);
  fMirror->SetPosition(0.3f, 0, 0);
  fDummyMirror = New3dPart<TGLDummyCube>(this, fMirror);
  fDummyLight = New3dPart<TGLDummyCube>(this, fDummyMirror);
  // The beam's apex lies on the mirror point; the beam leaves it at 135 degrees.
  fConeLight = New3dPart<TGLKorvCone>(this, fDummyLight);
  fConeLight->SetHeight(75);
  fConeLight->SetBottomRadius(6);
  // The cone is placed by its centre, half its height of 75 from the mirror point: 37.5 * 0.7071
  // gives about 26.5 on each axis.
  fConeLight->SetPosition(-26.5f, 26.5f, 0);
  fConeLight->SetRollAngle(-135);
  fConeLight->SetBlending(bmTransparency);
  fConeLight->SetFrontDiffuse(fConeLight->Material().FrontDiffuse, 0.6f);
  fCube1 = New3dPart<TGLCube>(this, this);
  fCube1->SetScale(0.2f, 0.02f, 0.2f);
  fCube1->SetPosition(0.3f, -0.09f, 0);
  fCube2 = New3dPart<TGLCube>(this, this);
  fCube2->SetScale(0.02f, 0.2f, 0.2f);
  fCube2->SetPosition(0.39f, 0, 0);
  fCubeBody = New3dPart<TGLCube>(this, this);
  fCubeBody->SetScale(0.4f, 0.2f, 0.2f);
  // A new scan starts with a black, invisible beam.
  FColor = clWhite;
  // FColor is clBlack from its initialiser, which SetColor would skip as unchanged; the white
  // before it makes this call take effect.
  SetColor(clBlack);
}

void Tgl3dscan::SetPanAngle(double degrees) {
  if (degrees == FPanAngle)
    return;
  FPanAngle = degrees;
  fMirror->SetPitchAngle(static_cast<float>(degrees));
}

void Tgl3dscan::SetTiltAngle(double degrees) {
  if (degrees == FTiltAngle)
    return;
  FTiltAngle = degrees;
  fDummyMirror->SetRollAngle(static_cast<float>(degrees));
}

void Tgl3dscan::SetColor(TColor c) {
  if (c == FColor)
    return;
  FColor = c;
  fConeLight->SetVisible(c != clBlack);
  fConeLight->SetFrontEmission(c);
}

void Tgl3dscan::SetBlackOut(bool value) {
  FBlackOut = value;
  fConeLight->SetVisible(!value);
}
