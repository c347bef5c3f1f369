/*
 * Checks that a download ends as a failure when it grows past its byte cap, runs below the lowest
 * speed or outlasts its whole time, and that no file stays behind. Peers sending raw HTTP play the
 * server that never finishes, and completions land in `finished`, which is cleared before each
 * case. Both tests lower the client's limits before starting a request, so the bounds are reached
 * quickly.
 */
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "HttpUtilityTest.h"
#include "platform/core/Clocks.h"
#include "platform/net/RawHttpPeer.h"
#include "support/ScopedClock.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Without a Content-Length the body ends when the connection closes, so the client cannot tell
// from the head that the reply is too long.
const std::string ENDLESS_HEAD = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";
// Announces 1 GiB, far past the shortened caps, so the length alone shows that the reply will not
// fit.
const std::string LONG_HEAD = "HTTP/1.1 200 OK\r\nContent-Length: 1073741824\r\nConnection: close\r\n\r\n";
// 131072 bytes: two of the 64 KiB chunks sent below reach it exactly and a third goes past it.
constexpr std::uint64_t SHORT_CAP = 128 * 1024;

struct Finished {
    std::int64_t code = 0;
    bool success = false;
};

class HttpUtilityTransferBoundsTest : public HttpUtilityTest {
protected:
    // Files the downloads left anywhere in the data folder, finished or partial.
    std::vector<fs::path> FilesLeft() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(data.Path()))
            if (entry.is_regular_file())
                files.push_back(entry.path());
        return files;
    }

    // Starts from the current limits so that just the three byte caps change; the speed and time
    // bounds keep their values.
    void ShortenCaps() {
        HttpUtility::Limits limits = Client().GetLimits();
        limits.maxTextBytes = SHORT_CAP;
        limits.maxPictureBytes = SHORT_CAP;
        limits.maxFileBytes = SHORT_CAP;
        Client().SetLimits(limits);
    }

    std::vector<Finished> finished;
};

// Each kind of download has its own cap; a reply past it is a failed download of that request,
// whether the peer announces the length or sends without end.
TEST_F(HttpUtilityTransferBoundsTest, FailsADownloadPastItsCapAndLeavesNoFile) {
    ShortenCaps();
    // 1 MiB, well over the 558 bytes that the first case passes to DownloadFile.
    resources.Write("bundles/scene.bundle", std::string(1024 * 1024, 'b'));
    RawHttpPeer endless(ENDLESS_HEAD, {.chunk = std::string(64 * 1024, 'e')});
    RawHttpPeer announced(LONG_HEAD, {.chunk = std::string(64 * 1024, 'a')});
    const auto file = [this](std::int64_t code, const std::string&, const std::string&, bool success) {
        finished.push_back({code, success});
    };
    struct Case {
        const char* what;
        std::function<void()> start;
    };
    // The lambdas refer to the peers and `file` by reference, so those are declared first and
    // outlive the loop.
    const Case CASES[] = {
        {"a bundle longer than its declared size",
         [&] { Client().DownloadFile(server->ResourceRoot() + "/bundles/scene.bundle", false, "", file, {}, 558); }},
        {"an endless list",
         [&] {
             Client().DownloadText(endless.Url("/md5.json"), "md5.json",
                                   [this](std::int64_t code, const std::string&, const std::string&, bool success) {
                                       finished.push_back({code, success});
                                   });
         }},
        {"an endless picture",
         [&] {
             Client().DownloadTexture2D(
                 endless.Url("/head.png"), 64,
                 [this](std::int64_t code, const std::string&, std::shared_ptr<const Texture>, bool success) {
                     finished.push_back({code, success});
                 });
         }},
        {"a file of no declared size announced too long",
         [&] { Client().DownloadFile(announced.Url("/movie.mp4"), false, "", file); }},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        finished.clear();
        c.start();
        ASSERT_TRUE(PumpUntil([&] { return !finished.empty(); }, WAIT_BOUND));
        EXPECT_FALSE(finished[0].success);
        EXPECT_TRUE(FilesLeft().empty());
    }
}

TEST_F(HttpUtilityTransferBoundsTest, FailsADownloadBelowItsLowestSpeedOrPastItsWholeBound) {
    // The manual clock is in place before a request starts, so the client's time bounds advance
    // with the loop below and not with the machine.
    ManualRealClock clock;
    ScopedRealClock realTime(clock);
    HttpUtility::Limits limits = Client().GetLimits();
    limits.downloadLowestBytesPerSecond = 1000;
    limits.downloadSpeedWindow = 1s;
    limits.downloadTimeout = 3s;
    Client().SetLimits(limits);
    struct Case {
        const char* what;
        RawHttpPeer::Stream stream;
    };
    // The first stream gives 100 bytes a second, under the floor of 1000. The second gives about
    // 819200, well over it, but 1 GiB at that rate takes some 1300 seconds, so the 3 second bound
    // has to end it.
    const Case CASES[] = {
        {"one byte every 10 ms", {.chunk = "x", .gap = 10ms}},
        {"fast enough but without end", {.chunk = std::string(4096, 'x'), .gap = 5ms}},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        finished.clear();
        // A new peer for each case starts its request count from zero, which the count of four
        // below relies on.
        RawHttpPeer peer(LONG_HEAD, c.stream);
        Client().DownloadFile(peer.Url("/bundle"), false, "bundle",
                              [this](std::int64_t code, const std::string&, const std::string&, bool success) {
                                  finished.push_back({code, success});
                              });
        // At most 1000 frames of 100 ms, or 100 seconds on the manual clock. Four attempts of 3
        // seconds need 12, which leaves ample room for pauses between them, and a request that
        // never completes fails the test instead of hanging it.
        for (int frame = 0; frame < 1000 && finished.empty(); ++frame) {
            clock.Advance(100ms);
            Pump();
        }
        ASSERT_FALSE(finished.empty());
        EXPECT_FALSE(finished[0].success);
        EXPECT_EQ(peer.Requests().size(), 4u); // every attempt ended by the bound
        EXPECT_TRUE(FilesLeft().empty());
    }
}

} // namespace
