#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/core/Result.h"

// A surface as renderers and graphics hold it: its name, the shader it names, its main colour and
// the offsets of its textures by the shader's texture names ("_BaseTex"). Inert: the engine draws
// no pixels; effects set the offsets and tests read them. Shared and immutable once read.
struct Material {
    std::string name;
    std::string shader;
    std::array<float, 4> color{1, 1, 1, 1};
    std::map<std::string, Vector2, std::less<>> textureOffsets;

    void SetTextureOffset(const std::string& texture, Vector2 offset) { textureOffsets[texture] = offset; }
    Vector2 GetTextureOffset(const std::string& texture) const {
        auto found = textureOffsets.find(texture);
        return found == textureOffsets.end() ? Vector2{0, 0} : found->second;
    }

    // {"name", "shader", "color": [r, g, b, a]}; a missing name takes fallbackName.
    static Result<Material> Read(std::string_view text, const std::string& fallbackName);
};
