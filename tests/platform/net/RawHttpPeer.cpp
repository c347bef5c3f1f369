/*
 * Serves canned HTTP replies from one background thread over plain sockets. The constructor opens
 * the listener and starts the thread, which takes one connection at a time, reads a whole request,
 * records it, answers and closes. The test thread reads the recorded requests under a mutex, and
 * an atomic flag together with short polls lets the destructor end the thread.
 */
#include "RawHttpPeer.h"

#include <cstdlib>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Searches a lower-case copy, whose positions match the original, and reads the number from there;
// strtoull skips the space after the colon. The leading line break in the key keeps it from
// matching inside another header's name. Without the header the body counts as empty.
std::size_t ContentLength(const std::string& head) {
    const std::string key = "\r\ncontent-length:";
    std::string lower = head;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::size_t at = lower.find(key);
    if (at == std::string::npos)
        return 0;
    return static_cast<std::size_t>(std::strtoull(head.c_str() + at + key.size(), nullptr, 10));
}

} // namespace

RawHttpPeer::RawHttpPeer(std::string head, Stream endless) : RawHttpPeer(std::move(head)) {
    // Set before the first connection can be taken: Serve reads it only after an accept.
    std::lock_guard lock(mutex);
    stream = std::move(endless);
}

RawHttpPeer::RawHttpPeer(std::string fixedReply) : reply(std::move(fixedReply)) {
    listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname below reads back which one it was.
    address.sin_port = 0;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 16) != 0)
        throw std::runtime_error("the raw peer cannot listen");
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    // The thread starts last, since it uses the listener at once.
    server = std::thread([this] { Serve(); });
}

RawHttpPeer::~RawHttpPeer() {
    // The order matters: the flag ends the loops, the shutdown wakes a waiting poll, and the
    // listener is closed only after the join, so the thread never polls a descriptor number that
    // was reused.
    isStopping = true;
    ::shutdown(listener, SHUT_RDWR);
    server.join();
    ::close(listener);
}

std::string RawHttpPeer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

std::vector<std::string> RawHttpPeer::Requests() const {
    std::lock_guard lock(mutex);
    return requests;
}

std::vector<std::string> RawHttpPeer::HeaderLines(const std::string& request) {
    std::vector<std::string> lines;
    const std::size_t headEnd = request.find("\r\n\r\n");
    std::size_t start = request.find("\r\n");
    // Each round takes the text between two line breaks. For "GET / HTTP/1.1", "Host: a" and the
    // blank line, start goes from 14 to 23, which is headEnd, so the loop ends after the one
    // header.
    while (start != std::string::npos && start < headEnd) {
        const std::size_t end = request.find("\r\n", start + 2);
        lines.push_back(request.substr(start + 2, end - start - 2));
        start = end;
    }
    return lines;
}

void RawHttpPeer::Serve() {
    while (!isStopping) {
        pollfd waiting{listener, POLLIN, 0};
        // Waits at most 100 ms at a time, so the stop flag is seen even when no client comes.
        if (::poll(&waiting, 1, 100) <= 0)
            continue;
        const int connection = ::accept(listener, nullptr, nullptr);
        if (connection < 0)
            continue;
        std::string received;
        char buffer[4096];
        // One recv may bring part of a request, so reading goes on until the head, its 4-byte
        // blank line and the declared body are there. A client that closes early ends it too, and
        // what came so far is recorded.
        while (true) {
            const std::size_t headEnd = received.find("\r\n\r\n");
            if (headEnd != std::string::npos &&
                received.size() >= headEnd + 4 + ContentLength(received.substr(0, headEnd)))
                break;
            const ssize_t count = ::recv(connection, buffer, sizeof buffer, 0);
            if (count <= 0)
                break;
            received.append(buffer, static_cast<std::size_t>(count));
        }
        {
            // Recorded before the reply is sent, so a client that has its answer finds its request
            // in Requests().
            std::lock_guard lock(mutex);
            requests.push_back(received);
        }
        ::send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
        StreamTo(connection);
        ::close(connection);
    }
}

void RawHttpPeer::StreamTo(int connection) const {
    Stream endless;
    {
        // Works on a copy, so the mutex is not held during the sends and Requests() stays
        // available.
        std::lock_guard lock(mutex);
        endless = stream;
    }
    if (endless.chunk.empty())
        return;
    auto next = std::chrono::steady_clock::now();
    while (!isStopping) {
        std::this_thread::sleep_until(next);
        // The next time is counted from the planned one, not from the end of the send, so small
        // delays do not add up. The first chunk goes out at once.
        next += endless.gap;
        // Bounded waits, so that a client that stops reading cannot hold the peer's stop.
        pollfd writable{connection, POLLOUT, 0};
        if (::poll(&writable, 1, 100) <= 0)
            continue;
        // A client that has gone shows up here as an error or a failed send, which ends the
        // stream; MSG_NOSIGNAL keeps that send from killing the process with SIGPIPE.
        if ((writable.revents & (POLLERR | POLLHUP)) != 0 ||
            ::send(connection, endless.chunk.data(), endless.chunk.size(), MSG_NOSIGNAL) <= 0)
            return;
    }
}
