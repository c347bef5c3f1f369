#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/core/Result.h"

// A surface as renderers hold it: its name, the shader it names and its main colour. Inert: the
// engine draws no pixels. Shared and immutable once read.
struct Material {
    std::string name;
    std::string shader;
    std::array<float, 4> color{1, 1, 1, 1};

    // {"name", "shader", "color": [r, g, b, a]}; a missing name takes fallbackName.
    static Result<Material> Read(std::string_view text, const std::string& fallbackName);
};
