#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/assets/AssetType.h"

// One file of the assets folder as it goes into a bundle.
struct SourceAsset {
    std::filesystem::path file;
    std::string assetPath; // "Assets/" followed by the path below the assets folder
    AssetType type = AssetType::TextAsset;
};

// One bundle to build, as the bundle.json files of the assets folder declare it.
struct BundleSource {
    std::string name;                      // normalised
    std::filesystem::path declaredIn;      // the bundle.json that declared it
    std::vector<std::string> dependencies; // normalised, in declaration order
    std::vector<SourceAsset> assets;       // ordered by asset path
};

// What a scan of the assets folder found.
struct AssetTree {
    std::vector<BundleSource> bundles;       // ordered by name
    std::vector<std::string> unbundledFiles; // paths below the assets folder that no bundle claims
};
