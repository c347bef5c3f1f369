#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// One TCP connection to a loopback port, written and read by hand, closed on destruction. Every
// read is bounded by receiveBound, which only ends a broken test.
class RawConnection {
public:
    explicit RawConnection(std::uint16_t port, std::chrono::milliseconds receiveBound = std::chrono::seconds(10));
    ~RawConnection();
    RawConnection(RawConnection&& other) noexcept;
    RawConnection& operator=(RawConnection&&) = delete;
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool IsOpen() const { return descriptor >= 0; }
    int Descriptor() const { return descriptor; }
    bool Send(std::string_view bytes);
    // Reads until the peer closes (true) or the bound passes without a byte (false).
    bool ReadUntilClosed(std::string& into);
    // Reads until `into` holds `count` whole replies with Content-Length (true), or the peer closes
    // or the bound passes (false).
    bool ReadReplies(std::size_t count, std::string& into);
    // How many whole replies with Content-Length the bytes hold.
    static std::size_t WholeReplies(const std::string& bytes);

private:
    int descriptor = -1;
};
