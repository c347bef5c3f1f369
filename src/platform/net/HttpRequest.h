#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// Header lines in the order they are sent (or were received).
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// What one web request sends: a value handed to WebRequest::Send.
struct HttpRequest {
    enum class Method { Get, Post, Put, Patch, Delete, Head };

    static constexpr std::uint64_t DEFAULT_MAX_REPLY_BYTES = 64ull * 1024 * 1024;

    Method method = Method::Get;
    std::string url;
    HttpHeaders headers;
    std::string body; // Bytes; sent only when not empty.

    // Empty: the reply is kept in memory. Otherwise it is streamed into a temporary file beside
    // this one, which is moved into place only when the transfer completes with a 2xx status.
    std::filesystem::path toFile;

    // Real-time bounds; zero means none. A transfer past either bound fails with Error::Timeout.
    std::chrono::milliseconds timeout{0};     // the whole transfer
    std::chrono::milliseconds idleTimeout{0}; // no reply byte for this long
    // Fewer than lowSpeedBytesPerSecond a second over a window of lowSpeedWindow (from the start,
    // then window after window) fails the transfer with Error::Timeout; zero in either means none.
    std::uint64_t lowSpeedBytesPerSecond = 0;
    std::chrono::milliseconds lowSpeedWindow{0};

    // A reply longer than this fails the transfer; zero means no bound (files only).
    std::uint64_t maxReplyBytes = DEFAULT_MAX_REPLY_BYTES;

    static const char* MethodName(Method method);
};
