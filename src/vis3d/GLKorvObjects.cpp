/*
 * Compares the class name exactly, letter case included, and passes AOwner to the primitive it
 * makes; callers must expect nullptr for other names.
 */
#include "vis3d/GLKorvObjects.h"

TGLSceneObject *CreatePrimitiveByClassName(const QString &className, TGLComponent *AOwner) {
  if (className == u"TGLCube")
    return new TGLCube(AOwner);
  if (className == u"TGLCylinder")
    return new TGLKorvCylinder(AOwner);
  if (className == u"TGLCone")
    return new TGLKorvCone(AOwner);
  if (className == u"TGLSphere")
    return new TGLSphere(AOwner);
  if (className == u"TGLFrustrum")
    return new TGLFrustrum(AOwner);
  return nullptr;
}
