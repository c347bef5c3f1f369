/*
 * Runs a web request against a raw HTTP peer whose replies are too long, too slow or endless, and
 * checks which error ends the transfer and that no file stays behind. The peer sends a fixed head
 * and then repeats a chunk, so the test alone decides what the client can know in advance. The
 * tests of time bounds swap the real clock for a manual one, which has to move between frames for
 * any bound to run out. A last test checks that a quick transfer passes under the same bounds.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "NetEngineTest.h"
#include "RawHttpPeer.h"
#include "platform/core/Clocks.h"
#include "platform/net/WebRequest.h"
#include "support/ScopedClock.h"
#include "support/TempDir.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// 262144 bytes. The peer sends chunks of 65536, so four chunks reach the cap exactly and the fifth
// goes over it.
constexpr std::uint64_t CAP = 256 * 1024;
// With no Content-Length the body ends when the connection closes, so the client can't refuse it
// up front and has to count bytes.
const std::string ENDLESS_HEAD = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";
const std::string LONG_HEAD = "HTTP/1.1 200 OK\r\nContent-Length: 1073741824\r\nConnection: close\r\n\r\n";

class WebRequestBoundsTest : public NetEngineTest {
protected:
    // Steps frames while real time moves `perFrame` a frame, until the request is done.
    bool FinishWithRealTime(WebRequest& web, ManualRealClock& clock, std::chrono::milliseconds perFrame) {
        // At 100 ms a frame, 600 frames move the clock 60 s at most. The clock moves before the
        // pump, so each frame already sees the new time.
        for (int frame = 0; frame < 600 && !web.IsDone(); ++frame) {
            clock.Advance(perFrame);
            Pump();
        }
        return web.IsDone();
    }

    std::vector<fs::path> FilesLeft() const {
        std::vector<fs::path> files;
        // The walk is recursive and lists folders too, so an empty folder left behind also counts
        // as a leftover.
        for (const auto& entry : fs::recursive_directory_iterator(downloads.Path()))
            files.push_back(entry.path());
        return files;
    }

    TempDir downloads;
};

TEST_F(WebRequestBoundsTest, FailsAnEndlessOrOversizeReplyAtItsCapAndLeavesNoFile) {
    struct Case {
        const char* what;
        // A reference, so it has to name a string that outlives the case; both heads are constants
        // of the namespace.
        const std::string& head;
        bool isToFile;
    };
    const Case CASES[] = {
        {"endless, to memory", ENDLESS_HEAD, false},
        {"endless, to a file", ENDLESS_HEAD, true},
        {"announced too long, to a file", LONG_HEAD, true},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        RawHttpPeer peer(c.head, {.chunk = std::string(64 * 1024, 'e')});
        HttpRequest request;
        request.url = peer.Url("/md5.json");
        request.maxReplyBytes = CAP;
        if (c.isToFile)
            request.toFile = downloads.Path() / "md5.json";
        WebRequest web = WebRequest::Send(std::move(request));
        ASSERT_TRUE(PumpUntil([&] { return web.IsDone(); }, 10s));
        const Result<HttpResponse>& reply = web.Completion().Value();
        ASSERT_FALSE(reply);
        EXPECT_EQ(reply.error().kind, Error::Kind::BadReply);
        // The peer sends more than the cap, but the count must not pass it even on failure.
        EXPECT_LE(web.ReceivedBytes(), CAP);
        EXPECT_TRUE(FilesLeft().empty());
    }
}

TEST_F(WebRequestBoundsTest, FailsATransferBelowItsLowestSpeedOrPastItsWholeBound) {
    ManualRealClock clock;
    // Declared after the clock, so it is destroyed first and never outlives the clock it refers
    // to.
    ScopedRealClock realTime(clock);
    struct Case {
        const char* what;
        RawHttpPeer::Stream stream;
        std::chrono::milliseconds timeout;
        const char* says;
    };
    const Case CASES[] = {
        {"one byte every 10 ms", {.chunk = "x", .gap = 10ms}, 0ms, "slower than"},
        {"fast enough but without end", {.chunk = std::string(4096, 'x'), .gap = 5ms}, 3s, "no reply within"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        RawHttpPeer peer(LONG_HEAD, c.stream);
        HttpRequest request;
        request.url = peer.Url("/bundle");
        request.toFile = downloads.Path() / "bundle";
        // The head announces 1 GiB, yet the expected error is Timeout and not BadReply: zero sets
        // no cap here.
        request.maxReplyBytes = 0;
        request.lowSpeedBytesPerSecond = 1000;
        request.lowSpeedWindow = 1s;
        request.timeout = c.timeout;
        WebRequest web = WebRequest::Send(std::move(request));
        ASSERT_TRUE(FinishWithRealTime(web, clock, 100ms));
        const Result<HttpResponse>& reply = web.Completion().Value();
        ASSERT_FALSE(reply);
        EXPECT_EQ(reply.error().kind, Error::Kind::Timeout);
        EXPECT_NE(reply.error().message.find(c.says), std::string::npos) << reply.error().message;
        EXPECT_TRUE(FilesLeft().empty());
    }
}

TEST_F(WebRequestBoundsTest, KeepsATransferThatIsFastEnough) {
    ManualRealClock clock;
    ScopedRealClock realTime(clock);
    const std::string body(300 * 1024, 'b');
    RawHttpPeer peer("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                     "\r\nConnection: close\r\n\r\n" + body);
    HttpRequest request;
    request.url = peer.Url("/bundle");
    request.toFile = downloads.Path() / "bundle";
    // The cap equals the body's 307200 bytes, which shows that a reply of exactly the cap is still
    // accepted.
    request.maxReplyBytes = body.size();
    request.lowSpeedBytesPerSecond = 1000;
    request.lowSpeedWindow = 1s;
    request.timeout = 60s;
    WebRequest web = WebRequest::Send(std::move(request));
    ASSERT_TRUE(FinishWithRealTime(web, clock, 100ms));
    const Result<HttpResponse>& reply = web.Completion().Value();
    ASSERT_TRUE(reply) << reply.error().message;
    EXPECT_EQ(fs::file_size(downloads.Path() / "bundle"), body.size());
}

} // namespace
