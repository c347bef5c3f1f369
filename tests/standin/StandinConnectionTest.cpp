/*
 * Checks how the server treats its connections: reuse, closing of silent ones, answering while
 * many are held open, the limit on request bodies and a burst of simultaneous connects. Each test
 * calls Start first, with the time bounds it needs, and then talks to the server's port.
 * RawConnection or bare sockets are used where the exact bytes or the moment of closing matter,
 * httplib where an ordinary client is enough.
 */
#include <functional>
#include <map>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "RawHttp.h"
#include "standin/StandinServer.h"
#include "support/TempDir.h"

namespace {

using namespace std::chrono_literals;
using standin::StandinServer;

const std::string FILE_PATH = "/bundles/a.txt";
const std::string FILE_TEXT = "twelve bytes";

// HTTP/1.1 keeps a connection open unless told otherwise, so leaving out the Connection header
// asks for reuse.
std::string KeptAliveGet(const std::string& path) { return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"; }

// A server on a free port with one resource file, started with the given connection bounds.
class StandinConnectionTest : public ::testing::Test {
protected:
    void Start(StandinServer::Options options) {
        resources.Write("bundles/a.txt", FILE_TEXT);
        // Replaces any resourcesDir the caller has set, so the tests choose only the other
        // options.
        options.resourcesDir = resources.Path();
        auto started = StandinServer::Start(std::move(options));
        ASSERT_TRUE(started) << started.Error();
        server = std::move(*started);
    }

    // Declared before the server, so the folder outlives it on destruction.
    TempDir resources;
    std::unique_ptr<StandinServer> server;
};

TEST_F(StandinConnectionTest, AnswersFurtherRequestsOnTheSameConnection) {
    Start({});
    RawConnection connection(server->Port());
    ASSERT_TRUE(connection.IsOpen());
    std::string received;
    for (std::size_t request = 1; request <= 3; ++request) {
        SCOPED_TRACE(request);
        ASSERT_TRUE(connection.Send(KeptAliveGet(FILE_PATH)));
        // The string keeps the earlier replies, so round 2 waits until it holds two whole replies,
        // not one.
        ASSERT_TRUE(connection.ReadReplies(request, received)) << received;
    }
    EXPECT_EQ(received.find("Connection: close"), std::string::npos);
}

TEST_F(StandinConnectionTest, ClosesAConnectionThatStaysSilentPastItsBound) {
    StandinServer::Options options;
    // Both bounds are short to keep the test quick, and they differ: one is for a connection
    // waiting for a request, the other for a request that has begun but does not go on.
    options.keepAliveIdle = 1s;
    options.readTimeout = 300ms;
    Start(options);
    struct Case {
        const char* what;
        std::string sent;
        std::string reply; // how what came back starts
    };
    // A connection that never sent anything is closed without a reply, a request cut off in its
    // head is answered with 400 before the close, and an answered one gets its 200 and is closed
    // after the idle time.
    const Case CASES[] = {
        {"no request at all", "", ""},
        {"half a request head", "GET / HTTP/1.1\r\nHo", "HTTP/1.1 400"},
        {"after an answered request", KeptAliveGet(FILE_PATH), "HTTP/1.1 200"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        RawConnection connection(server->Port(), 10s); // far past both bounds
        ASSERT_TRUE(connection.IsOpen());
        ASSERT_TRUE(connection.Send(c.sent));
        std::string received;
        // True means that the server closed the connection; if it stayed open, the client's own
        // bound would pass and give false.
        EXPECT_TRUE(connection.ReadUntilClosed(received));
        EXPECT_EQ(received.substr(0, c.reply.size()), c.reply);
        EXPECT_LE(RawConnection::WholeReplies(received), 1u);
    }
}

TEST_F(StandinConnectionTest, AnswersARequestWhileManyConnectionsIdleOrTrickle) {
    StandinServer::Options options;
    // Bounds far beyond the client's wait: only free workers can answer it in time.
    options.keepAliveIdle = 120s;
    options.readTimeout = 120s;
    Start(options);
    // The vector moves its connections as it grows, and the move constructor keeps each descriptor
    // open and owned once.
    std::vector<RawConnection> held;
    for (int i = 0; i < 200; ++i)
        held.emplace_back(server->Port());
    for (int i = 0; i < 60; ++i) {
        held.emplace_back(server->Port());
        // The head stops in the middle of a header, so the server has to go on waiting for the
        // rest. With the 200 silent ones, 260 connections are now held.
        ASSERT_TRUE(held.back().Send("GET " + FILE_PATH + " HTTP/1.1\r\nHo"));
    }
    for (const RawConnection& connection : held)
        ASSERT_TRUE(connection.IsOpen());

    httplib::Client client("127.0.0.1", server->Port());
    // The client gives up after 10 s, long before the 120 s bounds could free a worker held by one
    // of the other connections.
    client.set_connection_timeout(10s);
    client.set_read_timeout(10s);
    const httplib::Result reply = client.Get(FILE_PATH);
    ASSERT_TRUE(reply) << httplib::to_string(reply.error());
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->body, FILE_TEXT);
}

TEST_F(StandinConnectionTest, RefusesABodyPastItsCap) {
    Start({});
    httplib::Client client("127.0.0.1", server->Port());
    client.set_read_timeout(30s);
    client.set_write_timeout(30s);
    struct Case {
        std::size_t bytes;
        int status;
    };
    // 14 MiB is past the cap and gives 413. The 1024 bytes are accepted and get the ordinary 404
    // of a path without a handler, which shows that the 413 is due to the size and not to the
    // path.
    for (const Case& c : {Case{14 * 1024 * 1024, 413}, Case{1024, 404}}) {
        SCOPED_TRACE(c.bytes);
        const httplib::Result reply = client.Post("/api/nothing", std::string(c.bytes, 'x'), "application/json");
        ASSERT_TRUE(reply) << httplib::to_string(reply.error());
        EXPECT_EQ(reply->status, c.status);
    }
}

// Many connects at once, as the client's parallel downloads make them: none of them may be
// dropped by a full accept queue, which a connect only survives by sending its SYN again.
TEST_F(StandinConnectionTest, TakesABurstOfConnectsWithoutDroppingAny) {
    Start({});
    constexpr int BURST = 100; // within the smallest somaxconn (128) of older kernels
    std::vector<int> sockets;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(server->Port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int i = 0; i < BURST; ++i) {
        // A non-blocking connect returns at once, so all handshakes run at the same time; in
        // blocking mode each would wait for the one before and there would be no burst.
        const int descriptor = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ASSERT_GE(descriptor, 0);
        sockets.push_back(descriptor);
        // The result is not checked, as a connect in progress reports an error here. POLLOUT tells
        // later when the socket is connected.
        connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    // Every wait covers all of them at once, so that a broken server costs one bound, not one each.
    const auto giveUp = std::chrono::steady_clock::now() + 10s; // bounds only a broken test
    // Polls all sockets until onReady has returned true for each or the time is up, and returns
    // how many are done. While onReady returns false, the socket stays in the set and is asked
    // again.
    const auto waitAll = [&](short event, const std::function<bool(int)>& onReady) {
        std::vector<pollfd> waiting;
        for (int descriptor : sockets)
            waiting.push_back({descriptor, event, 0});
        std::size_t done = 0;
        while (done < waiting.size() && std::chrono::steady_clock::now() < giveUp) {
            // Waits at most 100 ms at a time, so that the loop gets back to checking giveUp even
            // when no socket is ready.
            poll(waiting.data(), waiting.size(), 100);
            for (pollfd& one : waiting) {
                // poll reports POLLHUP and POLLERR even when no events are asked for, so the test
                // for events != 0 keeps a finished socket from being counted twice.
                if (one.events != 0 && (one.revents & (event | POLLHUP | POLLERR)) && onReady(one.fd)) {
                    one.events = 0; // finished with; negative descriptors would be ignored too
                    ++done;
                }
            }
        }
        return done;
    };
    const std::string request = "GET " + FILE_PATH + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    const std::size_t sent = waitAll(POLLOUT, [&](int descriptor) {
        return send(descriptor, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size());
    });
    ASSERT_EQ(sent, sockets.size());
    std::map<int, std::string> received;
    waitAll(POLLIN, [&](int descriptor) {
        char buffer[4096];
        const ssize_t count = recv(descriptor, buffer, sizeof buffer, 0);
        if (count > 0)
            received[descriptor].append(buffer, static_cast<std::size_t>(count));
        return count <= 0; // closed: the reply is whole or never comes
    });
    std::uint32_t retransmitted = 0;
    int answered = 0;
    for (int descriptor : sockets) {
        // A socket that received nothing gets an empty string from the map and counts as
        // unanswered.
        answered += RawConnection::WholeReplies(received[descriptor]) == 1 ? 1 : 0;
        tcp_info info{};
        socklen_t length = sizeof info;
        ASSERT_EQ(getsockopt(descriptor, IPPROTO_TCP, TCP_INFO, &info, &length), 0);
        // The kernel counts resent segments per socket, a repeated SYN among them, so a connect
        // that was dropped and succeeded later still shows up here. The figure must be read before
        // the socket is closed.
        retransmitted += info.tcpi_total_retrans;
        close(descriptor);
    }
    EXPECT_EQ(answered, BURST);
    EXPECT_EQ(retransmitted, 0u);
}

} // namespace
