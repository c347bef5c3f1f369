#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/AssetType.h"

using Bytes = std::vector<std::byte>;

Bytes BytesOf(std::string_view text);

// Writes the bytes as the whole file, for the reader to open from disk.
void WriteFile(const std::filesystem::path& path, const Bytes& bytes);

// The sample bundle the reader tests start from: three assets (one of them empty) and one
// dependency, no scenes.
struct SampleAsset {
    std::string path;
    AssetType type;
    Bytes content;
};

constexpr std::string_view SAMPLE_NAME = "prefabs/role";
constexpr std::string_view SAMPLE_DEPENDENCY = "avatar/material/male_01_body";
const std::vector<SampleAsset>& SampleAssets();
Bytes BuildSampleBundle();

// A bundle of the given assets and no dependencies; asserts that the writer accepts them.
Bytes BuildBundle(const std::string& name, const std::vector<SampleAsset>& assets);

// Where the fields of the sample bundle lie, worked out from the documented layout.
struct SampleLayout {
    struct Entry {
        std::size_t pathLength; // offset of the u16 path length
        std::size_t type;
        std::size_t offset;
        std::size_t size;
    };
    std::size_t nameLength = 0;
    std::vector<Entry> entries;
    std::size_t dependencyLength = 0;
    std::size_t dataStart = 0;
};
SampleLayout SampleBundleLayout();

// Little-endian overwrite of width bytes at the given offset.
void Poke(Bytes& bytes, std::size_t at, std::uint64_t value, std::size_t width);
