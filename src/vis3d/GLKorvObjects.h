#pragma once
// The program's own cylinder and cone: they behave as the plain ones; files name them as the
// plain ones, and reading a file makes these.

#include "vis3d/glscene/GLScene.h"

class TGLKorvCylinder : public TGLCylinder {
public:
  explicit TGLKorvCylinder(TGLComponent *AOwner) : TGLCylinder(AOwner, nkKorvCylinder) {}
};

class TGLKorvCone : public TGLCone {
public:
  explicit TGLKorvCone(TGLComponent *AOwner) : TGLCone(AOwner, nkKorvCone) {}
};

// A new primitive for a file's "className": "TGLCube", "TGLSphere", "TGLFrustrum", and the
// program's cylinder and cone for "TGLCylinder" and "TGLCone"; nullptr for any other class.
TGLSceneObject *CreatePrimitiveByClassName(const QString &className, TGLComponent *AOwner);
