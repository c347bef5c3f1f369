#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/AssetType.h"

struct FixtureAsset {
    std::string path;
    AssetType type = AssetType::TextAsset;
    std::vector<std::byte> bytes;
};

// A bundle folder built in a test: real bundle files and a real manifest bundle "Android".
class BundleFolder {
public:
    explicit BundleFolder(std::filesystem::path folder);

    // Writes the bundle file now; the manifest lists it once WriteManifest runs.
    void Add(const std::string& name, std::vector<FixtureAsset> assets, std::vector<std::string> dependencies = {});
    // Declares a bundle in the manifest without writing its file.
    void Declare(const std::string& name, std::vector<std::string> dependencies = {});
    void WriteManifest() const;

    const std::filesystem::path& Path() const { return folder; }
    std::filesystem::path PathOf(const std::string& name) const { return folder / name; }

private:
    struct Declared {
        std::string name;
        std::vector<std::string> dependencies;
    };

    std::filesystem::path folder;
    std::vector<Declared> declared;
};

// A real PNG of the given size, every pixel of one colour.
std::vector<std::byte> PngBytes(int width, int height);
std::vector<std::byte> TextBytes(std::string_view text);
// Writes bytes to a file, creating its folders.
void WriteBytes(const std::filesystem::path& file, const std::vector<std::byte>& bytes);
