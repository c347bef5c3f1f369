#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Material.h"

// Casts a material onto what lies in its frustum (shadow blobs, decals). Inert data.
class Projector final : public Component {
public:
    std::shared_ptr<const Material> material;
    float nearClipPlane = 0.1f;
    float farClipPlane = 100;
    float fieldOfView = 60; // degrees
    float widthOverHeight = 1;
    bool orthographic = false;
    float orthographicSize = 10;
    int ignoreLayers = 0; // layer mask
};
