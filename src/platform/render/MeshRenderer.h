#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RendererSettings.h"

// The mesh of a drawn object (shared, not owned).
class MeshFilter final : public Component {
public:
    std::shared_ptr<const Mesh> sharedMesh;
};

// Draws its object's mesh filter with one material per sub-mesh (empty slots draw nothing).
class MeshRenderer final : public Component {
public:
    std::vector<std::shared_ptr<const Material>> sharedMaterials;
    RendererSettings settings;
};
