#pragma once

#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/media/Texture.h"

// A rectangle of a texture with a pivot, as UI images and icons show it.
struct Sprite {
    std::string name;
    std::shared_ptr<const Texture> texture;
    float x = 0; // Rectangle in texture pixels.
    float y = 0;
    float width = 0;
    float height = 0;
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;
};
