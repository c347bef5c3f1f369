#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "platform/core/Result.h"

// Whole-file reads and atomic writes for bundle files and the digest list.
class AssetFile {
public:
    // Fails with NotFound when there is no regular file, BadData when it is larger than maxSize.
    static Result<std::vector<std::byte>> Read(const std::filesystem::path& path, std::uint64_t maxSize);

    // Writes a temporary file beside the target and renames it over the target, creating the
    // folders on the way, so a reader sees the old file or the new one, never a part.
    [[nodiscard]] static Result<void> WriteAtomically(const std::filesystem::path& path,
                                                      std::span<const std::byte> bytes);
};
