#pragma once

#include <filesystem>

#include "bundler/BundleSource.h"
#include "platform/core/Result.h"

// Turns the assets folder into the list of bundles to build, following the bundle.json
// files in it (docs/bundle-format.md). Reads only; reports every inconsistency as an error.
class AssetScanner {
public:
    static Result<AssetTree> Scan(const std::filesystem::path& assetsDir);
};
