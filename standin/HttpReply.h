#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace standin {

// What one request is answered with, before any fault is applied to it. The content is either
// `body` or, for the resource server, a file streamed from disk.
struct HttpReply {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::optional<std::filesystem::path> file;
    std::uint64_t fileSize = 0; // bytes of `file`
    std::vector<std::pair<std::string, std::string>> headers;

    std::uint64_t ContentLength() const { return file ? fileSize : body.size(); }
    static HttpReply Text(int status, std::string text) { return {status, "text/plain", std::move(text), {}, 0, {}}; }
};

} // namespace standin
