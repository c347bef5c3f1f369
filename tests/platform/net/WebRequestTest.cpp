#include "platform/net/WebRequest.h"

#include <filesystem>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>

#include "NetEngineTest.h"
#include "RawHttpPeer.h"
#include "platform/core/Clocks.h"
#include "support/ScopedClock.h"
#include "support/Standin.h"
#include "support/TempDir.h"

namespace {

using namespace std::chrono_literals;
using Method = HttpRequest::Method;
namespace fs = std::filesystem;

constexpr std::chrono::seconds WAIT_BOUND{10}; // virtual seconds; bounds only a broken test

class WebRequestTest : public NetEngineTest {
protected:
    WebRequestTest() {
        // The echo answers with method, space and body, so one string shows both what was called
        // and what arrived. HEAD is left out, since its reply has no content to compare.
        for (const char* method : {"GET", "POST", "PUT", "PATCH", "DELETE"}) {
            server->GameApi().AddRaw(method, "/echo", [](const standin::ApiRequest& request) {
                return standin::HttpReply::Text(200, request.method + " " + request.body);
            });
        }
    }

    // Returns a copy, so the reply stays usable after Run has destroyed its handle. The wait is
    // checked with EXPECT because ASSERT can't be used in a function that returns a value.
    Result<HttpResponse> Finish(WebRequest& web) {
        EXPECT_TRUE(PumpUntil([&] { return web.IsDone(); }, WAIT_BOUND));
        return web.Completion().Value();
    }

    Result<HttpResponse> Run(HttpRequest request) {
        WebRequest web = WebRequest::Send(std::move(request));
        return Finish(web);
    }

    // The path has to start with a slash, since it is appended to the base address as it stands.
    HttpRequest To(const std::string& path, Method method = Method::Get) {
        HttpRequest request;
        request.method = method;
        request.url = server->BaseUrl() + path;
        return request;
    }

    // Files of the folder, to see that nothing half-written stays behind.
    static std::vector<std::string> FilesIn(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        return names;
    }

    // The order of these members matters. The server takes the resources folder and the clock when
    // it is built, so both come before it, and being last it is destroyed first, while they still
    // exist.
    TempDir resources;
    TempDir downloads;
    standin::ManualClock serverClock;
    Standin server{{.resourcesDir = resources.Path(), .clock = &serverClock}};
};

TEST_F(WebRequestTest, SendsEveryMethodWithItsBody) {
    struct Case {
        Method method;
        const char* body;
        const char* expected;
    };
    const Case CASES[] = {
        {Method::Get, "", "GET "},
        {Method::Post, "a=1", "POST a=1"},
        {Method::Put, "{\"x\":2}", "PUT {\"x\":2}"},
        {Method::Patch, "p", "PATCH p"},
        {Method::Delete, "[1,2]", "DELETE [1,2]"},
        {Method::Post, "", "POST "},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.expected);
        HttpRequest request = To("/api/echo", c.method);
        request.body = c.body;
        Result<HttpResponse> reply = Run(std::move(request));
        ASSERT_TRUE(reply) << reply.error().message;
        EXPECT_EQ(reply->status, 200);
        EXPECT_EQ(reply->body, c.expected);
    }
}

TEST_F(WebRequestTest, HeadReportsTheLengthWithoutTheContent) {
    resources.Write("video/a.mp4", std::string(12345, 'v'));
    Result<HttpResponse> reply = Run(To("/video/a.mp4", Method::Head));
    ASSERT_TRUE(reply) << reply.error().message;
    EXPECT_EQ(reply->status, 200);
    // The length is that of the 12345-byte file although no content follows, so the client must
    // not wait for those bytes or take their absence for a cut reply.
    EXPECT_EQ(reply->Header("content-length"), "12345");
    EXPECT_TRUE(reply->body.empty());
}

TEST_F(WebRequestTest, SendsHeadersInTheOrderGiven) {
    RawHttpPeer peer;
    HttpRequest request;
    request.method = Method::Post;
    request.url = peer.Url("/x");
    // The names are in no alphabetical order and differ in case, so sorting or folding them would
    // show. The empty value must still go out as a header line.
    request.headers = {{"Content-Type", "application/json"}, {"zeta", "1"}, {"Alpha", "2"}, {"mid", ""}};
    request.body = "{}";
    ASSERT_TRUE(Run(std::move(request)));
    ASSERT_EQ(peer.Requests().size(), 1u);
    std::vector<std::string> lines = RawHttpPeer::HeaderLines(peer.Requests()[0]);
    std::vector<std::string> ours;
    for (const std::string& line : lines) {
        // Keeps just the lines set by the test, since the client adds headers of its own, such as
        // Host. The rfind from position 0 is a test for a prefix.
        for (const char* name : {"Content-Type:", "zeta:", "Alpha:", "mid:"})
            if (line.rfind(name, 0) == 0)
                ours.push_back(line);
    }
    EXPECT_EQ(ours, (std::vector<std::string>{"Content-Type: application/json", "zeta: 1", "Alpha: 2", "mid:"}));
    EXPECT_TRUE(peer.Requests()[0].ends_with("\r\n\r\n{}"));
}

TEST_F(WebRequestTest, ARequestAfterAnotherKeepsNoneOfItsMethodBodyHeadersOrFile) {
    RawHttpPeer peer;
    // The first request sets every property that could leak into the next one; the second sets
    // only its address and relies on defaults.
    HttpRequest first;
    first.method = Method::Put;
    first.url = peer.Url("/first");
    first.headers = {{"zeta", "1"}};
    first.body = "{\"a\":1}";
    first.toFile = downloads / "first.bin";
    ASSERT_TRUE(Run(std::move(first)));
    EXPECT_EQ(downloads.Read("first.bin"), "ok");

    HttpRequest second;
    second.url = peer.Url("/second");
    Result<HttpResponse> reply = Run(std::move(second));
    ASSERT_TRUE(reply) << reply.error().message;
    EXPECT_EQ(reply->body, "ok") << "into memory, not into the first one's file";
    EXPECT_TRUE(reply->file.empty());
    // A copy of the list, so the reference taken from it below stays valid.
    const std::vector<std::string> requests = peer.Requests();
    ASSERT_EQ(requests.size(), 2u);
    const std::string& sent = requests[1];
    EXPECT_TRUE(sent.starts_with("GET /second HTTP/1.1\r\n")) << sent;
    // The blank line that closes the head has to be the last thing sent; anything after it would
    // be a body left over from the first request.
    EXPECT_TRUE(sent.ends_with("\r\n\r\n")) << "no body: " << sent;
    for (const std::string& line : RawHttpPeer::HeaderLines(sent)) {
        EXPECT_FALSE(line.starts_with("zeta:")) << sent;
        EXPECT_FALSE(line.starts_with("Content-Length:")) << sent;
    }
    EXPECT_EQ(FilesIn(downloads.Path()), std::vector<std::string>{"first.bin"});
}

TEST_F(WebRequestTest, StreamsAReplyIntoItsFileAndReportsProgress) {
    const std::string content(3 * 1024 * 1024, 'b');
    resources.Write("bundles/big.bin", content);
    HttpRequest request = To("/bundles/big.bin");
    request.toFile = downloads / "big.bin";
    // Sent by hand and not through Run, because the handle is still asked for its byte count and
    // progress after the end.
    WebRequest web = WebRequest::Send(std::move(request));
    Result<HttpResponse> reply = Finish(web);
    ASSERT_TRUE(reply) << reply.error().message;
    EXPECT_EQ(reply->file, downloads / "big.bin");
    EXPECT_EQ(web.ReceivedBytes(), content.size());
    EXPECT_EQ(web.DownloadProgress(), 1.0f);
    EXPECT_EQ(downloads.Read("big.bin"), content);
    // The target must be the only file in the folder, so any working file used during the 3 MiB
    // transfer has to be gone by now.
    EXPECT_EQ(FilesIn(downloads.Path()), std::vector<std::string>{"big.bin"});
}

TEST_F(WebRequestTest, LeavesNoFileForARefusedOrBrokenDownload) {
    resources.Write("bundles/cut.bin", std::string(100000, 'c'));
    server->Faults().Set("/bundles/cut.bin", standin::Fault::Truncate());
    struct Case {
        const char* what;
        const char* path;
        bool isTransferFailure;
    };
    // The two cases fail at different levels. The missing file gives a complete reply with status
    // 404, so the result holds a value; the truncated one breaks during the transfer and gives an
    // error. Neither may leave the target file.
    for (const Case& c : {Case{"missing", "/bundles/none.bin", false}, Case{"truncated", "/bundles/cut.bin", true}}) {
        SCOPED_TRACE(c.what);
        HttpRequest request = To(c.path);
        request.toFile = downloads / "target.bin";
        Result<HttpResponse> reply = Run(std::move(request));
        EXPECT_EQ(!reply, c.isTransferFailure);
        if (reply) {
            EXPECT_EQ(reply->status, 404);
        }
        EXPECT_TRUE(FilesIn(downloads.Path()).empty());
    }
}

TEST_F(WebRequestTest, FailsAReplyLongerThanItsBound) {
    resources.Write("big.json", std::string(200000, 'x'));
    HttpRequest request = To("/big.json");
    // The 200000-byte file is far over the bound, and with no target file this covers the path
    // into memory.
    request.maxReplyBytes = 1000;
    Result<HttpResponse> reply = Run(std::move(request));
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error().kind, Error::Kind::BadReply);
}

TEST_F(WebRequestTest, TimesOutOnTheRealClockNotOnEngineTime) {
    ManualRealClock clock;
    ScopedRealClock realTime(clock);
    server->Faults().Set("/api/echo", standin::Fault::Stall(std::chrono::seconds(30)));
    // Each round sets one of the two bounds to 20 s and leaves the other at its default, so the
    // timeout can be put down to the one named in the trace.
    for (bool isIdleBound : {false, true}) {
        SCOPED_TRACE(isIdleBound ? "idle" : "whole");
        HttpRequest request = To("/api/echo");
        (isIdleBound ? request.idleTimeout : request.timeout) = 20s;
        WebRequest web = WebRequest::Send(std::move(request));
        Step(30 * 30); // thirty seconds of engine time alone never end it
        EXPECT_FALSE(web.IsDone());
        // One second past the 20 s bound. The server's own clock hasn't moved, so its 30 s stall
        // can't end first.
        clock.Advance(21s);
        Result<HttpResponse> reply = Finish(web);
        ASSERT_FALSE(reply);
        EXPECT_EQ(reply.error().kind, Error::Kind::Timeout);
        // Sets the stall again, so the request of the next round meets one too.
        server->Faults().Set("/api/echo", standin::Fault::Stall(std::chrono::seconds(30)));
    }
    // Moves the server's clock past the 30 s stall before the fixture is torn down.
    serverClock.Advance(60s);
}

TEST_F(WebRequestTest, DestroyingTheHandleCancelsTheTransfer) {
    server->Faults().Set("/api/echo", standin::Fault::Stall(std::chrono::seconds(30)));
    WebRequest::Operation operation;
    {
        WebRequest web = WebRequest::Send(To("/api/echo"));
        // The operation is kept outside the block to show that it outlives the handle and still
        // carries the result.
        operation = web.Completion();
        Pump(3);
    }
    // No frame is pumped after the block, so destroying the handle must complete the operation at
    // once.
    ASSERT_TRUE(operation.IsDone());
    ASSERT_FALSE(operation.Value());
    EXPECT_EQ(operation.Value().error().kind, Error::Kind::Cancelled);
    serverClock.Advance(60s);
}

TEST_F(WebRequestTest, RefusesAHeaderWithALineBreakInALaterFrame) {
    HttpRequest request = To("/api/echo");
    // The line break would end this header and turn the rest of the value into a header of its
    // own.
    request.headers = {{"x", "a\r\nInjected: 1"}};
    WebRequest web = WebRequest::Send(std::move(request));
    // Even a request that can't be sent is not done when Send returns. Callers can count on the
    // result coming in a later frame, whatever the reason for the failure.
    EXPECT_FALSE(web.IsDone());
    Result<HttpResponse> reply = Finish(web);
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error().kind, Error::Kind::BadData);
    EXPECT_EQ(server->Requests().All().size(), 0u);
}

TEST_F(WebRequestTest, ReportsAClosedPortAsANetworkFailure) {
    // Borrows a free port from a peer and closes it again by leaving the block, so nothing listens
    // there when the request connects.
    std::uint16_t closedPort = 0;
    {
        RawHttpPeer peer;
        closedPort = peer.Port();
    }
    HttpRequest request;
    request.url = "http://127.0.0.1:" + std::to_string(closedPort) + "/";
    Result<HttpResponse> reply = Run(std::move(request));
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error().kind, Error::Kind::Network);
}

TEST_F(WebRequestTest, CallsBackWithoutAHandle) {
    std::optional<Result<HttpResponse>> received;
    // The returned handle is dropped at once, and here this must not cancel the transfer, unlike
    // in the test that destroys a handle sent without a callback. The lambda writes to a local by
    // reference, so that local has to live until the callback has run.
    WebRequest::Send(To("/api/echo", Method::Post), [&](const Result<HttpResponse>& reply) { received = reply; });
    ASSERT_TRUE(PumpUntil([&] { return received.has_value(); }, WAIT_BOUND));
    ASSERT_TRUE(*received);
    EXPECT_EQ((*received)->body, "POST ");
}

} // namespace
