#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

// Draws a mesh bent by a list of bone objects: a vertex's bone index names an entry of bones.
// One material slot per sub-mesh. Bones are held weakly: a bone destroyed elsewhere reads empty.
class SkinnedMeshRenderer final : public Component {
public:
    std::shared_ptr<const Mesh> sharedMesh;
    std::vector<Ref<GameObject>> bones;
    std::vector<std::shared_ptr<const Material>> sharedMaterials;
};
