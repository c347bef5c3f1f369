#pragma once

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "ride/RoleSkin.h"

// The material names of a figure's merged mesh, in slot order; none without a figure.
inline std::vector<std::string> FigureMaterials(const RoleSkin* skin) {
    std::vector<std::string> names;
    auto* renderer = skin && skin->Skeleton() ? skin->Skeleton()->GetComponent<SkinnedMeshRenderer>() : nullptr;
    if (renderer)
        for (const auto& material : renderer->sharedMaterials)
            names.push_back(material ? material->name : "(none)");
    return names;
}
