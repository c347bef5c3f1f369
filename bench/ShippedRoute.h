#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "loading/LoadedAssets.h"
#include "server/PathConfig.h"

// The shipped route clip "Route_Lake" from assets/, for the benchmarks that ride it.
inline Configs::ClipAsset ShippedClip() {
    std::ifstream in(std::filesystem::path(CYCLEGAME_SOURCE_ASSETS_DIR) / "GamePath/Clips/Route_Lake.fbx");
    std::ostringstream text;
    text << in.rdbuf();
    auto asset = std::make_shared<AnimationClipAsset>();
    asset->path = "Assets/GamePath/Clips/Route_Lake.fbx";
    for (char c : text.str())
        asset->bytes.push_back(static_cast<std::byte>(c));
    return asset;
}
