/*
 * Turns bytes, text, a file or a stream into an MD5 digest through Md5; the file and stream forms
 * answer an empty string on failure.
 */
#include "transport/MD5Encrypt.h"

#include <iterator>
#include <system_error>

#include "platform/codec/Md5.h"
#include "platform/log/Log.h"

std::string MD5Encrypt::Encrypt(std::span<const std::byte> bytes) { return Md5::OfBytes(bytes); }

std::string MD5Encrypt::Encrypt(std::string_view text) { return Md5::OfText(text); }

std::string MD5Encrypt::EncryptFile(const std::filesystem::path& path) {
    // The error_code overload keeps a failed status query from throwing; a missing path or a
    // directory ends here without a log line.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return "";
    Result<std::string> digest = Md5::OfFile(path);
    if (!digest) {
        Log::Warn("MD5Encrypt: {}: {}", path.string(), digest.error().message);
        return "";
    }
    return *digest;
}

std::string MD5Encrypt::Encrypt(std::istream* stream) {
    if (!stream)
        return "";
    std::string content(std::istreambuf_iterator<char>(*stream), {});
    if (stream->bad())
        return "";
    return Md5::OfText(content);
}
