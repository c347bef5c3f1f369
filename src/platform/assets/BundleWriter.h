#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/assets/AssetType.h"
#include "platform/assets/BundleFormat.h"
#include "platform/core/Result.h"

// Builds the bytes of one bundle file. The bundler fills one per bundle; tests use it to
// make sample bundles. Assets are written in the order they are added, so the same
// inputs always give the same bytes (and the same digest).
class BundleWriter {
public:
    // The name is checked by Build, so a bad one from a bundle source is reported, not asserted.
    explicit BundleWriter(std::string bundleName);

    // A scene asset is also added to the scene paths.
    [[nodiscard]] Result<void> AddAsset(std::string path, AssetType type, std::vector<std::byte> bytes);
    [[nodiscard]] Result<void> AddDependency(std::string bundleName);

    [[nodiscard]] Result<std::vector<std::byte>> Build() const;

    // Writes through a temporary file and a rename, so readers never see half a bundle.
    [[nodiscard]] Result<void> WriteFile(const std::filesystem::path& path) const;

private:
    struct PendingAsset {
        BundleEntry entry;
        std::vector<std::byte> bytes;
    };

    std::string name;
    std::vector<PendingAsset> assets;
    std::vector<std::string> scenePaths;
    std::vector<std::string> dependencies;
};
