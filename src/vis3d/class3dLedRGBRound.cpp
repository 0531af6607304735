/*
 * Builds a round light from a cylinder and a slightly narrower cone in front of it, whose front
 * emission takes the colour; the inherited arrow moves ahead of both.
 */
#include "vis3d/class3dLedRGBRound.h"

Tgl3dledRGBround::Tgl3dledRGBround(TGLComponent *AOwner) : Tgl3dFixture(AOwner, nk3dledRGBround) {
  fCylinderBody = New3dPart<TGLKorvCylinder>(this, this);
  fCylinderBody->SetScale(0.2f, 0.15f, 0.2f);
  fCylinderBody->SetPitchAngle(90);
  fCylinderLight = New3dPart<TGLKorvCone>(this, this);
  fCylinderLight->SetScale(0.19f, 0.01f, 0.19f);
  fCylinderLight->SetPosition(0, 0, 0.1f);
  fCylinderLight->SetPitchAngle(90);
  FArrow->SetPosition(0, 0, 0.3f);
}

void Tgl3dledRGBround::SetColor(TColor c) {
  FColor = c;
  fCylinderLight->SetFrontEmission(c);
}
