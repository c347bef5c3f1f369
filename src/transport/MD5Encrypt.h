#pragma once

#include <cstddef>
#include <filesystem>
#include <istream>
#include <span>
#include <string>
#include <string_view>

// MD5 digests in lower-case hexadecimal (32 characters), as the bundle list and the cache
// checks compare them.
class MD5Encrypt {
public:
    static std::string Encrypt(std::span<const std::byte> bytes);
    static std::string Encrypt(std::string_view text); // the text's UTF-8 bytes
    // "" when the file does not exist or cannot be read.
    static std::string EncryptFile(const std::filesystem::path& path);
    // Reads the rest of the stream; "" for no stream or a stream that fails.
    static std::string Encrypt(std::istream* stream);
};
