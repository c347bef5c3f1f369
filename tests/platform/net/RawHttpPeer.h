#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A bare HTTP/1.1 peer on 127.0.0.1 and a free port that records every request byte for byte
// (headers in their order on the wire) and answers each with one fixed reply, then closes; or,
// given a stream, answers with the reply and then the chunk again and again, a gap apart, until
// the client goes (endless, oversize and trickling replies).
class RawHttpPeer {
public:
    struct Stream {
        std::string chunk;
        std::chrono::milliseconds gap{0};
    };

    explicit RawHttpPeer(std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
    RawHttpPeer(std::string head, Stream stream);
    ~RawHttpPeer();
    RawHttpPeer(const RawHttpPeer&) = delete;
    RawHttpPeer& operator=(const RawHttpPeer&) = delete;

    std::uint16_t Port() const { return port; }
    std::string Url(const std::string& path = "/") const;
    std::vector<std::string> Requests() const; // whole requests: head and body

    // The header lines of a request head in order, without the request line.
    static std::vector<std::string> HeaderLines(const std::string& request);

private:
    void Serve();
    void StreamTo(int connection) const;

    std::string reply;
    Stream stream;
    int listener = -1;
    std::uint16_t port = 0;
    std::atomic<bool> isStopping{false};
    mutable std::mutex mutex;
    std::vector<std::string> requests; // guarded by mutex; filled by the serving thread
    std::thread server;
};
