#pragma once

#include <string>

// Where an asset is: its bundle and its path inside that bundle. A bundle is named after the
// folder below "Assets/" that holds its assets.
struct AssetAddress {
    std::string bundle;
    std::string path;

    // The asset name + extension in the folder's bundle ("Textures/Configs/Icons", "a", ".png").
    static AssetAddress Of(const std::string& folder, const std::string& name, const std::string& extension) {
        return {folder, "Assets/" + folder + "/" + name + extension};
    }
};
