#include "RawHttp.h"

#include <algorithm>
#include <cctype>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

constexpr const char* HEAD_END = "\r\n\r\n";

} // namespace

std::string RawReply::Head() const { return bytes.substr(0, bytes.find(HEAD_END)); }

std::string RawReply::Body() const {
    const std::size_t end = bytes.find(HEAD_END);
    return end == std::string::npos ? std::string() : bytes.substr(end + 4);
}

std::optional<std::uint64_t> RawReply::ContentLength() const {
    std::string head = Head();
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
    const std::string key = "\r\ncontent-length:";
    const std::size_t at = head.find(key);
    if (at == std::string::npos)
        return std::nullopt;
    return std::stoull(head.substr(at + key.size()));
}

RawReply RawHttp::Get(std::uint16_t port, const std::string& path) {
    RawReply reply;
    const int socketFd = socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_GE(socketFd, 0);
    timeval timeout{10, 0}; // bounds only a broken test
    setsockopt(socketFd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ADD_FAILURE() << "cannot connect to port " << port;
        close(socketFd);
        return reply;
    }
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    EXPECT_EQ(send(socketFd, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
    char buffer[4096];
    for (;;) {
        const ssize_t received = recv(socketFd, buffer, sizeof buffer, 0);
        if (received <= 0)
            break;
        reply.bytes.append(buffer, static_cast<std::size_t>(received));
    }
    close(socketFd);
    return reply;
}
