#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/AssetType.h"
#include "platform/assets/BundleFormat.h"
#include "platform/core/Result.h"

// One opened bundle file, held in memory whole. Every count, length, offset and size is
// checked when it is opened, so a reader that exists can serve any entry it lists without
// further checks. Owned by whoever opened it (the bundle loader); main thread only.
class BundleReader {
public:
    static Result<std::unique_ptr<BundleReader>> Open(const std::filesystem::path& path);
    static Result<std::unique_ptr<BundleReader>> FromBytes(std::vector<std::byte> bytes);

    const std::string& Name() const { return name; }
    const std::vector<BundleEntry>& Entries() const { return entries; } // in file order
    const std::vector<std::string>& ScenePaths() const { return scenePaths; }
    const std::vector<std::string>& Dependencies() const { return dependencies; }
    bool IsSceneBundle() const { return !scenePaths.empty(); }

    // Exact path and type; the returned entry lives as long as the reader.
    const BundleEntry* Find(std::string_view path, AssetType type) const;
    bool Contains(std::string_view path, AssetType type) const { return Find(path, type) != nullptr; }

    // The view stays valid as long as the reader.
    Result<std::span<const std::byte>> View(std::string_view path, AssetType type) const;
    Result<std::vector<std::byte>> Read(std::string_view path, AssetType type) const;
    Result<std::string> ReadText(std::string_view path, AssetType type) const;

private:
    BundleReader() = default;

    std::span<const std::byte> dataOf(const BundleEntry& entry) const;

    std::vector<std::byte> bytes;
    std::size_t dataOffset = 0;
    std::string name;
    std::vector<BundleEntry> entries;
    std::vector<std::string> scenePaths;
    std::vector<std::string> dependencies;
};
