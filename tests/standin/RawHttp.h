#pragma once

#include <cstdint>
#include <optional>
#include <string>

// One request written by hand on a fresh TCP connection, and every byte that comes back until
// the server closes it; for telling a dropped reply (no byte) from a cut one (some bytes).
struct RawReply {
    std::string bytes;
    std::string Head() const; // status line and headers
    std::string Body() const; // what follows them
    std::optional<std::uint64_t> ContentLength() const;
};

class RawHttp {
public:
    // "Connection: close" is added, so that a whole reply also ends in a close.
    static RawReply Get(std::uint16_t port, const std::string& path);
};
