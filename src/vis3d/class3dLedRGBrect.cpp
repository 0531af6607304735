/*
 * Builds a box light from two boxes, the smaller set 0.01 further forward so that its coloured
 * front stands clear.
 */
#include "vis3d/class3dLedRGBrect.h"

Tgl3dledRGBrect::Tgl3dledRGBrect(TGLComponent *AOwner) : Tgl3dFixture(AOwner, nk3dledRGBrect) {
  fCubeBody = New3dPart<TGLCube>(this, this);
  fCubeBody->SetScale(0.3f, 0.2f, 0.15f);
  fCubeLight = New3dPart<TGLCube>(this, this);
  fCubeLight->SetScale(0.28f, 0.18f, 0.15f);
  fCubeLight->SetPosition(0, 0, 0.01f);
}

void Tgl3dledRGBrect::SetColor(TColor c) {
  FColor = c;
  fCubeLight->SetFrontEmission(c);
}
