/*
 * Speaks HTTP over plain loopback sockets, so that tests see the exact bytes, including replies
 * that are cut, missing or malformed. RawHttp::Get opens a RawConnection, sends one request and
 * collects everything until the close; RawReply then splits those bytes on demand. WholeReplies
 * uses the same parsing to count the replies on a connection that is kept alive.
 */
#include "RawHttp.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <utility>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

constexpr const char* HEAD_END = "\r\n\r\n";

} // namespace

// Without a blank line find gives npos, and substr then returns all the bytes, so a cut head is
// still readable.
std::string RawReply::Head() const { return bytes.substr(0, bytes.find(HEAD_END)); }

std::string RawReply::Body() const {
    const std::size_t end = bytes.find(HEAD_END);
    return end == std::string::npos ? std::string() : bytes.substr(end + 4);
}

std::optional<std::uint64_t> RawReply::ContentLength() const {
    std::string head = Head();
    // Header names ignore case, so the head is lowered before the search. The leading line break
    // in the key keeps it from matching inside another header's name or value.
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
    const std::string key = "\r\ncontent-length:";
    const std::size_t at = head.find(key);
    if (at == std::string::npos)
        return std::nullopt;
    // stoull skips the space after the colon and stops at the line end, so "Content-Length: 12"
    // gives 12. It throws if no number follows.
    return std::stoull(head.substr(at + key.size()));
}

RawReply RawHttp::Get(std::uint16_t port, const std::string& path) {
    RawReply reply;
    RawConnection connection(port);
    if (!connection.IsOpen()) {
        ADD_FAILURE() << "cannot connect to port " << port;
        return reply;
    }
    EXPECT_TRUE(connection.Send("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"));
    connection.ReadUntilClosed(reply.bytes); // a time-out leaves what came so far
    return reply;
}

RawConnection::RawConnection(std::uint16_t port, std::chrono::milliseconds receiveBound)
    : descriptor(socket(AF_INET, SOCK_STREAM, 0)) {
    if (descriptor < 0)
        return;
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(receiveBound).count();
    // timeval wants whole seconds and the rest in microseconds: 1500 ms becomes 1 and 500000. The
    // bound applies to each recv, not to a whole read.
    timeval timeout{static_cast<time_t>(micros / 1'000'000), static_cast<suseconds_t>(micros % 1'000'000)};
    setsockopt(descriptor, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(descriptor);
        // Marks the connection as not open and keeps the destructor from closing the descriptor a
        // second time.
        descriptor = -1;
    }
}

RawConnection::~RawConnection() {
    if (descriptor >= 0)
        close(descriptor);
}

// The source is left with -1, so only the new object closes the descriptor.
RawConnection::RawConnection(RawConnection&& other) noexcept : descriptor(std::exchange(other.descriptor, -1)) {}

bool RawConnection::Send(std::string_view bytes) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that would
    // end the test program. A partial write counts as failure; sending nothing succeeds.
    return IsOpen() && send(descriptor, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

bool RawConnection::ReadUntilClosed(std::string& into) {
    char buffer[4096];
    while (IsOpen()) {
        const ssize_t received = recv(descriptor, buffer, sizeof buffer, 0);
        if (received == 0)
            return true;
        if (received < 0)
            return errno == ECONNRESET; // a reset closes too; a time-out does not
        into.append(buffer, static_cast<std::size_t>(received));
    }
    return false;
}

bool RawConnection::ReadReplies(std::size_t count, std::string& into) {
    char buffer[4096];
    // Bytes already in the string count too, so a caller that keeps one string across requests
    // asks for the running total.
    while (IsOpen() && WholeReplies(into) < count) {
        const ssize_t received = recv(descriptor, buffer, sizeof buffer, 0);
        if (received <= 0)
            return false;
        into.append(buffer, static_cast<std::size_t>(received));
    }
    return WholeReplies(into) >= count;
}

std::size_t RawConnection::WholeReplies(const std::string& bytes) {
    std::size_t count = 0;
    std::size_t at = 0;
    while (true) {
        const std::size_t headEnd = bytes.find(HEAD_END, at);
        if (headEnd == std::string::npos)
            return count;
        // Only this reply's head is passed on, so that a Content-Length from a later reply cannot
        // be taken for its own.
        RawReply reply{bytes.substr(at, headEnd + 4 - at)};
        const std::uint64_t length = reply.ContentLength().value_or(0);
        // A reply whose body is still incomplete is not counted. With a length of 12, at least 12
        // bytes must follow the blank line; without the header the length is taken as 0.
        if (bytes.size() < headEnd + 4 + length)
            return count;
        ++count;
        at = headEnd + 4 + length;
    }
}
