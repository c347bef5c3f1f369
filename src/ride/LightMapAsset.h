#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "ride/LightmapSettings.h"

// The baked lighting of one lit scene in one quality, as the scene tools write it: a JSON record
// in the scene's lightmap bundle that names its textures by asset path in the same bundle.
// Format: docs/scene-format.md.
struct LightMapAsset {
    int size = 0; // lightmaps
    std::vector<std::shared_ptr<const Texture>> lightmapColor;
    std::vector<std::shared_ptr<const Texture>> lightmapDir;
    LightmapsMode lightmapsMode = LightmapsMode::CombinedDirectional;
    std::vector<Vector3> lightProbes;

    static constexpr int MAX_LIGHTMAPS = 64;

    // Texture look-up by asset path; none when the bundle does not hold it.
    using TextureSource = std::function<std::shared_ptr<const Texture>(const std::string& path)>;

    // A record that is no JSON object, names more lightmaps than it lists textures for, or
    // spells a mode or probe wrongly is refused; a listed texture that is missing stays empty.
    static Result<LightMapAsset> Read(std::string_view text, const TextureSource& textures);

    // The lightmaps to install, size of them.
    std::vector<LightmapData> Lightmaps() const;
};
