#pragma once

#include "platform/core/Result.h"

class GameObject;
class ViewTemplate;

// Makes objects from a view template. The whole tree is built inactive; widgets and the script
// of each node are added and bound (script fields included) before the tree is activated, so
// every Awake sees its fields set. A template naming an unknown class, or a field that does not
// resolve, makes nothing: the reason (template, node path, field) is logged and returned.
namespace ViewInstantiator {

// A new root object in the active scene, or the last child of the parent.
Result<GameObject*> Instantiate(const ViewTemplate& view, GameObject* parent = nullptr);

} // namespace ViewInstantiator
