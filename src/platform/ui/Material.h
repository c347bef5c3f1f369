#pragma once

#include <map>
#include <string>

#include "platform/core/Math.h"

// What a graphic's shader would read beside its sprite: the offsets of its textures by the
// shader's texture names ("_BaseTex"). Nothing here draws; effects set them and tests read them.
struct Material {
    std::map<std::string, Vector2, std::less<>> textureOffsets;

    void SetTextureOffset(const std::string& name, Vector2 offset) { textureOffsets[name] = offset; }
    Vector2 GetTextureOffset(const std::string& name) const {
        auto found = textureOffsets.find(name);
        return found == textureOffsets.end() ? Vector2{0, 0} : found->second;
    }
};
