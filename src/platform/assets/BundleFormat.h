#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/assets/AssetType.h"

// Layout constants of our bundle files (docs/bundle-format.md). All integers are little-endian.
namespace BundleFormat {

// The high first byte and the CR LF / Ctrl-Z pair catch files mangled by text-mode transfers.
constexpr std::array<std::byte, 8> MAGIC = {std::byte{0x89}, std::byte{'C'},  std::byte{'G'},  std::byte{'B'},
                                            std::byte{'\r'}, std::byte{'\n'}, std::byte{0x1A}, std::byte{'\n'}};
constexpr std::uint16_t VERSION = 1;

// Header fields and their offsets.
constexpr std::size_t MAGIC_OFFSET = 0;
constexpr std::size_t VERSION_OFFSET = 8;           // u16
constexpr std::size_t FLAGS_OFFSET = 10;            // u16, always 0 in version 1
constexpr std::size_t ENTRY_COUNT_OFFSET = 12;      // u32
constexpr std::size_t SCENE_COUNT_OFFSET = 16;      // u32
constexpr std::size_t DEPENDENCY_COUNT_OFFSET = 20; // u32
constexpr std::size_t DATA_OFFSET_OFFSET = 24;      // u64, absolute
constexpr std::size_t DATA_SIZE_OFFSET = 32;        // u64
constexpr std::size_t HEADER_SIZE = 40;             // the tables start here

// Table record sizes: a string is a u16 byte length followed by its UTF-8 bytes; an entry is
// the path string, a u8 type, a u64 offset into the data region and a u64 size.
constexpr std::size_t STRING_LENGTH_SIZE = 2;
constexpr std::size_t ENTRY_FIXED_SIZE = 1 + 8 + 8;

// Limits that keep a damaged count or length from turning into a huge allocation.
constexpr std::uint32_t MAX_ENTRIES = 65536;
constexpr std::uint32_t MAX_SCENES = 4096;
constexpr std::uint32_t MAX_DEPENDENCIES = 4096;
constexpr std::size_t MAX_STRING_LENGTH = 1024;
constexpr std::uint64_t MAX_FILE_SIZE = std::uint64_t{2} << 30; // 2 GiB

// The bundle folder holds the manifest bundle under this exact (not normalised) name,
// with one asset, the manifest, at MANIFEST_ASSET_PATH.
constexpr std::string_view MANIFEST_BUNDLE_NAME = "Android";
constexpr std::string_view MANIFEST_ASSET_PATH = "manifest.json";
constexpr std::uint32_t MANIFEST_FORMAT = 1;

// The digest list next to the bundles.
constexpr std::string_view DIGEST_LIST_NAME = "md5.json";

} // namespace BundleFormat

// One asset in a bundle's table of contents; offset is relative to the data region.
struct BundleEntry {
    std::string path;
    AssetType type = AssetType::TextAsset;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};
