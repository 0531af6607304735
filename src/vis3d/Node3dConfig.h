#pragma once
// The configuration of whatever a 3D editor lists: a user object or location, a fixture model or
// another 3D base object, or a primitive. Each class keeps its own getConfig and setters (they
// are not virtual); these pick the right one by the node's class.

#include "vis3d/class3dconfig.h"

#include <QString>
#include <memory>

class TGLBaseSceneObject;

// A fresh configuration of the node (empty for a node of no listed class).
std::unique_ptr<T3dconfig> Node3dConfig(const TGLBaseSceneObject *node);
// Sets a real item of the node.
void SetNode3dReal(TGLBaseSceneObject *node, const QString &name, float value);
// Marks the node selected or not.
void SelectNode3d(TGLBaseSceneObject *node, bool selected);
