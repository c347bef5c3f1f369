#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/Result.h"

// MD5 digests as lower-case hexadecimal text (32 characters), as the bundle lists and
// the download checks compare them. Stateless; safe to call from any thread.
class Md5 {
public:
    static std::string OfBytes(std::span<const std::byte> bytes);
    static std::string OfText(std::string_view text); // The text's bytes as they are (UTF-8).

    // Streams the file in chunks, so a large bundle is never held in memory whole.
    static Result<std::string> OfFile(const std::filesystem::path& path);
};
