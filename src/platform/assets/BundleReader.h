#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/AssetType.h"
#include "platform/assets/BundleFormat.h"
#include "platform/core/Result.h"

// One opened bundle file. Every count, length, offset and size is checked when it is opened, so
// a reader that exists can serve any entry it lists without further checks. A reader opened from
// a file keeps only its tables and the open file, and reads an asset's bytes when they are asked
// for, so that bytes already decoded are not held twice; one made from bytes keeps them. Owned by
// whoever opened it (the bundle loader); main thread only.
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

    // The view stays valid as long as the reader; a reader opened from a file keeps the bytes of
    // every entry viewed until it is closed.
    Result<std::span<const std::byte>> View(std::string_view path, AssetType type) const;
    Result<std::vector<std::byte>> Read(std::string_view path, AssetType type) const;
    Result<std::string> ReadText(std::string_view path, AssetType type) const;

    BundleReader(const BundleReader&) = delete;
    BundleReader& operator=(const BundleReader&) = delete;
    ~BundleReader();

private:
    BundleReader() = default;

    // Checks the header and tables at the start of a file of fileSize bytes; head holds at least
    // the header and, when the data region starts inside the file, everything before it.
    static Result<std::unique_ptr<BundleReader>> parse(std::span<const std::byte> head, std::uint64_t fileSize);
    Result<std::span<const std::byte>> dataOf(const BundleEntry& entry) const;
    Result<std::vector<std::byte>> readFromFile(const BundleEntry& entry) const;
    Error notFound(std::string_view path, AssetType type) const;

    std::vector<std::byte> bytes; // the whole file, for a reader made from bytes
    int file = -1;                // the open file, for a reader opened from one
    std::string filePath;
    mutable std::map<const BundleEntry*, std::vector<std::byte>> viewed; // read from the file by View
    std::size_t dataOffset = 0;
    std::string name;
    std::vector<BundleEntry> entries;
    std::vector<std::string> scenePaths;
    std::vector<std::string> dependencies;
};
