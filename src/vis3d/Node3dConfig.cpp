/*
 * Routes three operations on a scene node to the methods of its class, testing user objects first,
 * then Tgl3dbase, then TGLSceneObject. As those methods are not virtual, the type of the cast
 * decides which one runs, so the three functions must keep the same order. A null or unlisted node
 * gives an empty configuration or no action.
 */
#include "vis3d/Node3dConfig.h"

#include "vis3d/class3dobject.h"

namespace {

// The callers use static_cast on a true result, so a node reporting either kind must really be a
// Tgl3dobject.
bool IsUserObjectNode3d(const TGLBaseSceneObject *node) {
  return node && (node->Kind() == nk3dobject || node->Kind() == nk3dLocation);
}

} // namespace

std::unique_ptr<T3dconfig> Node3dConfig(const TGLBaseSceneObject *node) {
  if (IsUserObjectNode3d(node))
    return static_cast<const Tgl3dobject *>(node)->getConfig();
  if (const auto *base = dynamic_cast<const Tgl3dbase *>(node))
    return base->getConfig();
  if (const auto *primitive = dynamic_cast<const TGLSceneObject *>(node))
    return primitive->getConfig();
  return std::make_unique<T3dconfig>();
}

void SetNode3dReal(TGLBaseSceneObject *node, const QString &name, float value) {
  if (IsUserObjectNode3d(node))
    static_cast<Tgl3dobject *>(node)->setConfigReal(name, value);
  else if (auto *base = dynamic_cast<Tgl3dbase *>(node))
    base->setConfigReal(name, value);
  else if (auto *primitive = dynamic_cast<TGLSceneObject *>(node))
    primitive->setConfigReal(name, value);
}

void SelectNode3d(TGLBaseSceneObject *node, bool selected) {
  if (IsUserObjectNode3d(node))
    static_cast<Tgl3dobject *>(node)->SetSelected(selected);
  else if (auto *base = dynamic_cast<Tgl3dbase *>(node))
    base->SetSelected(selected);
  else if (auto *primitive = dynamic_cast<TGLSceneObject *>(node))
    primitive->SetSelected(selected);
}
