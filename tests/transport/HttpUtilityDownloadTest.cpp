/*
 * Runs downloads, text downloads and size queries against a local test server and checks the
 * callbacks, the files left on disk and the number of transfers made. Files are written into the
 * server's resource folder, requested by URL, and expected in the data folder under a name made
 * from the URL or under the cache name given. Callbacks append to the fixture's lists while frames
 * are pumped, and the tests wait on the length of those lists. Stalls hold transfers open, so that
 * sharing, limits and timeouts can be seen before any of them ends.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "HttpUtilityTest.h"
#include "platform/core/Clocks.h"
#include "platform/store/DataFolder.h"
#include "support/ScopedClock.h"
#include "transport/MD5Encrypt.h"

namespace {

using namespace std::chrono_literals;
using standin::Fault;
using standin::FaultRepeat;
namespace fs = std::filesystem;

// Keeps the arguments of one completion callback, so a test can look at them after the frames have
// run.
struct Finished {
    std::int64_t code = 0;
    std::string message;
    std::string path;
    bool success = false;
};

struct ProgressReport {
    std::uint64_t bytes;
    float fraction;
};

class HttpUtilityDownloadTest : public HttpUtilityTest {
protected:
    std::string Url(const std::string& path) const { return server->ResourceRoot() + path; }
    // Where a URL's file lands when no cache name is given.
    fs::path CachedAt(const std::string& path) const {
        return data.Path() / ("127.0.0.1%3a" + std::to_string(server->Port())) / path.substr(1);
    }

    // The callback holds a pointer to the fixture and appends in order of completion, which need
    // not be the order of the calls.
    DownloadBody::Callback Recording() {
        return [this](std::int64_t code, const std::string& message, const std::string& path, bool success) {
            finished.push_back({code, message, path, success});
        };
    }
    // The count is a total since the start of the test, not the number of new results, so loops
    // pass the present size plus one.
    bool Finish(std::size_t count) {
        return PumpUntil([&] { return finished.size() >= count; }, WAIT_BOUND);
    }
    // Counts every attempt, so retries are included and a file taken from the cache adds nothing.
    std::size_t Fetched(const std::string& path) const { return server->Requests().CountForPath(path); }

    std::vector<Finished> finished;
    std::vector<ProgressReport> progress;
};

TEST_F(HttpUtilityDownloadTest, DownloadsIntoTheDataFolderAndNeverReportsTheFullSizeBeforeTheEnd) {
    // 4194321 bytes: large enough to arrive in many pieces, with 17 bytes left over after the last
    // round block.
    const std::string content(4 * 1024 * 1024 + 17, 'd');
    resources.Write("bundles/big.bin", content);
    Client().DownloadFile(Url("/bundles/big.bin"), false, "", Recording(), [&](std::uint64_t bytes, float fraction) {
        progress.push_back({bytes, fraction});
    });
    ASSERT_TRUE(Finish(1));
    EXPECT_EQ(finished[0].code, 0);
    EXPECT_EQ(finished[0].message, "success");
    EXPECT_TRUE(finished[0].success);
    EXPECT_EQ(fs::path(finished[0].path), CachedAt("/bundles/big.bin"));
    EXPECT_EQ(Files::ReadText(finished[0].path).value_or(""), content);
    ASSERT_FALSE(progress.empty());
    // The last report is left out: only that one may show the full size, so a listener can take a
    // fraction of 1 as the end. Writing i + 1 < size avoids the wrap that size - 1 would have on
    // an empty list.
    for (std::size_t i = 0; i + 1 < progress.size(); ++i) {
        EXPECT_LT(progress[i].bytes, content.size());
        EXPECT_LT(progress[i].fraction, 1.0f);
    }
    EXPECT_EQ(progress.back().bytes, content.size());
    EXPECT_EQ(progress.back().fraction, 1.0f);
}

TEST_F(HttpUtilityDownloadTest, ReusesACachedFileOnlyWhenAskedTo) {
    resources.Write("video/ride.mp4", "frames");
    // The first call may use the cache but finds nothing there and fetches; the second is answered
    // from the file; the third asks for a fresh copy. That makes two transfers for three answers.
    for (bool cached : {true, true, false}) {
        Client().DownloadFile(Url("/video/ride.mp4"), cached, "", Recording());
        // The size is read after the call, so this relies on the answer coming in a later frame,
        // even for a cached file, and not inside DownloadFile.
        ASSERT_TRUE(Finish(finished.size() + 1));
    }
    EXPECT_EQ(finished[1].message, "cached");
    EXPECT_EQ(finished[1].code, 0);
    EXPECT_EQ(finished[2].message, "success");
    EXPECT_EQ(Fetched("/video/ride.mp4"), 2u);
}

TEST_F(HttpUtilityDownloadTest, MakesFourAttemptsAndLeavesNoFileWhenEveryTransferFails) {
    resources.Write("bundles/cut.bin", std::string(200000, 'c'));
    struct Case {
        const char* what;
        std::string path;
        std::int64_t status;
    };
    // The truncated file exists but never arrives whole, which gives the client's own 400. The
    // other was never written to the resources, so the server's 404 is passed on.
    for (const Case& c : {Case{"truncated", "/bundles/cut.bin", 400}, Case{"refused", "/bundles/none.bin", 404}}) {
        SCOPED_TRACE(c.what);
        server->Faults().Set("/bundles/cut.bin", Fault::Truncate(), FaultRepeat::Always());
        // An older copy is not kept once a fresh download was asked for.
        ASSERT_TRUE(Files::WriteAtomically(CachedAt(c.path), "older copy"));
        Client().DownloadFile(Url(c.path), false, "", Recording(), [&](std::uint64_t bytes, float fraction) {
            progress.push_back({bytes, fraction});
        });
        ASSERT_TRUE(Finish(finished.size() + 1));
        EXPECT_EQ(finished.back().code, c.status);
        EXPECT_FALSE(finished.back().success);
        EXPECT_EQ(finished.back().path, "");
        // A download gets four attempts, one more than the three of an ordinary request, and a 404
        // is repeated like any other failure.
        EXPECT_EQ(Fetched(c.path), 4u);
        EXPECT_FALSE(fs::exists(CachedAt(c.path)));
        // Progress ends at 1 even on failure. It means that the download is over, not that the
        // file is there; only the success flag tells that.
        EXPECT_EQ(progress.back().fraction, 1.0f);
        // The folder has to be empty, which also rules out partial files under some other name,
        // beyond the one path checked above.
        for (const auto& entry : fs::directory_iterator(CachedAt(c.path).parent_path()))
            ADD_FAILURE() << "left behind: " << entry.path();
    }
}

TEST_F(HttpUtilityDownloadTest, AnswersAnEmptyOrRefusedAddressWithoutATransfer) {
    // An empty URL and a cache name that leaves the data folder are both settled before anything
    // is sent. They still answer through the callback, so a caller waits in the same way as for a
    // real download.
    Client().DownloadFile("", false, "", Recording());
    Client().DownloadFile(Url("/x.bin"), false, "../outside.bin", Recording());
    ASSERT_TRUE(Finish(2));
    EXPECT_EQ(finished[0].code, 404);
    EXPECT_EQ(finished[0].message, "Url Error");
    EXPECT_EQ(finished[1].code, 404);
    EXPECT_FALSE(finished[1].success);
    EXPECT_FALSE(fs::exists(data.Path().parent_path() / "outside.bin"));
    EXPECT_EQ(server->Requests().All().size(), 0u);
}

TEST_F(HttpUtilityDownloadTest, TwoDownloadsOfOnePathAtOnceShareOneTransfer) {
    resources.Write("bundles/shared.bin", std::string(50000, 's'));
    // The stall keeps the first transfer open while the second call for the same file is made;
    // otherwise the two might simply run one after the other.
    server->Faults().Set("/bundles/shared.bin", Fault::Stall(1s));
    // With several downloads allowed at once, a second transfer could start beside the first, so
    // the count of 1 below shows that they were joined and not just queued.
    Client().AccelerateDownload();
    Client().DownloadFile(Url("/bundles/shared.bin"), false, "AssetBundles/shared.bin", Recording());
    Client().DownloadFile(Url("/bundles/shared.bin"), false, "AssetBundles/shared.bin", Recording());
    ASSERT_TRUE(PumpUntil([&] { return server->Faults().StalledCount() == 1; }, WAIT_BOUND));
    serverClock.Advance(2s);
    ASSERT_TRUE(Finish(2));
    EXPECT_TRUE(finished[0].success);
    EXPECT_TRUE(finished[1].success);
    EXPECT_EQ(finished[0].path, (data.Path() / "AssetBundles/shared.bin").string());
    EXPECT_EQ(Fetched("/bundles/shared.bin"), 1u);
}

TEST_F(HttpUtilityDownloadTest, AccelerationRunsTenDownloadsAtOnce) {
    // Twelve stalled downloads are two more than may run at once, so the limit shows as a standing
    // count of 10.
    for (int i = 0; i < 12; ++i) {
        const std::string path = "/bundles/b" + std::to_string(i) + ".bin";
        resources.Write(path.substr(1), "bundle " + std::to_string(i));
        server->Faults().Set(path, Fault::Stall(10s));
        Client().DownloadFile(Url(path), false, "", Recording());
    }
    // Called after the downloads were queued, so it has to take effect on those already waiting.
    Client().AccelerateDownload();
    ASSERT_TRUE(PumpUntil([&] { return server->Faults().StalledCount() == 10; }, WAIT_BOUND));
    // Gives an eleventh download some frames in which to start, since reaching 10 does not yet
    // show that the count stops there.
    Pump(10);
    EXPECT_EQ(server->Faults().StalledCount(), 10);
    serverClock.Advance(11s);
    ASSERT_TRUE(Finish(10));
    // The last two were taken by workers that came free; their stalls began after the first advance.
    ASSERT_TRUE(PumpUntil([&] { return server->Faults().StalledCount() == 2; }, WAIT_BOUND));
    serverClock.Advance(11s);
    ASSERT_TRUE(Finish(12));
    for (const Finished& one : finished)
        EXPECT_TRUE(one.success) << one.path;
}

TEST_F(HttpUtilityDownloadTest, ADownloadThatReceivesNothingForTheBoundIsRetried) {
    ManualRealClock clock;
    ScopedRealClock realTime(clock);
    resources.Write("ftp/model.json", "{\"a\":1}");
    // The server's clock stands still in this test, so the first transfer gets no bytes until the
    // client gives up on it; the repeat is served normally.
    server->Faults().Set("/ftp/model.json", Fault::Stall(30s), FaultRepeat::Once());
    std::vector<std::string> texts;
    Client().DownloadText(Url("/ftp/model.json"), "ftp.json",
                          [&](std::int64_t, const std::string&, const std::string& text, bool success) {
                              texts.push_back(success ? text : "failed");
                          });
    ASSERT_TRUE(PumpUntil([&] { return server->Faults().StalledCount() == 1; }, WAIT_BOUND));
    // This is the only time the clock moves. The second attempt therefore needs no further real
    // time, unlike the repeats of ordinary requests, which wait a second.
    clock.Advance(Client().GetLimits().downloadIdleTimeout + 1s);
    ASSERT_TRUE(PumpUntil([&] { return !texts.empty(); }, WAIT_BOUND));
    // One entry holding the whole text shows that the timeout stayed inside the client and was not
    // reported as a result of its own.
    EXPECT_EQ(texts, std::vector<std::string>{"{\"a\":1}"});
    EXPECT_EQ(Fetched("/ftp/model.json"), 2u);
}

TEST_F(HttpUtilityDownloadTest, DownloadTextHandsOverNothingOnFailure) {
    std::vector<std::tuple<std::int64_t, std::string, bool>> texts;
    Client().DownloadText(Url("/ftp/none.json"), "none.json",
                          [&](std::int64_t code, const std::string&, const std::string& text, bool success) {
                              texts.emplace_back(code, text, success);
                          });
    ASSERT_TRUE(PumpUntil([&] { return !texts.empty(); }, WAIT_BOUND));
    // The code of the failed download is passed on, and the text is empty instead of holding the
    // body of the error reply.
    EXPECT_EQ(texts[0], std::make_tuple(std::int64_t{404}, std::string(), false));
}

TEST_F(HttpUtilityDownloadTest, FileInfoReportsTheCachedOrTheRemoteSize) {
    resources.Write("video/course.mp4", std::string(123456, 'v'));
    std::vector<std::tuple<std::int64_t, std::string, double, bool>> sizes;
    // Stores the plain number in place of the ByteSize, so that whole tuples can be compared.
    const auto record = [&](std::int64_t code, const std::string& message, ByteSize size, bool success) {
        sizes.emplace_back(code, message, size.Value(), success);
    };
    Client().FileInfo(Url("/video/course.mp4"), true, "", record);
    ASSERT_TRUE(PumpUntil([&] { return sizes.size() == 1; }, WAIT_BOUND));
    // Nothing is cached yet, so the size comes from the server even though the cache was allowed.
    // A HEAD request gets it without transferring the 123456 bytes, and the code is the HTTP
    // status, not the 0 of a finished download.
    EXPECT_EQ(sizes[0], std::make_tuple(std::int64_t{200}, std::string(), 123456.0, true));
    EXPECT_EQ(server->Requests().All().back().method, "HEAD");

    // The cached and the failing answers come at once, in the order asked.
    ASSERT_TRUE(Files::WriteAtomically(CachedAt("/video/course.mp4"), "short"));
    // The cached text is 5 bytes and the remote file 123456, so the size in the answer shows which
    // of them was asked.
    Client().FileInfo(Url("/video/course.mp4"), true, "", record);
    Client().FileInfo("", false, "", record);
    // No frame is pumped between the two calls and this check, so both callbacks must have run
    // inside FileInfo.
    ASSERT_EQ(sizes.size(), 3u);
    EXPECT_EQ(sizes[1], std::make_tuple(std::int64_t{0}, std::string("cached"), 5.0, true));
    EXPECT_EQ(sizes[2], std::make_tuple(std::int64_t{404}, std::string("Url Error"), 0.0, false));
    Client().FileInfo(Url("/video/none.mp4"), false, "", record);
    ASSERT_TRUE(PumpUntil([&] { return sizes.size() == 4; }, WAIT_BOUND));
    EXPECT_EQ(sizes[3], std::make_tuple(std::int64_t{404}, std::string("HTTP 404"), 0.0, false));
}

TEST_F(HttpUtilityDownloadTest, ChecksCachedFilesByDigestAndByWriteTime) {
    resources.Write("bundles/ui.bundle", "bundle bytes");
    Client().DownloadFile(Url("/bundles/ui.bundle"), false, "AssetBundles/ui.bundle", Recording());
    ASSERT_TRUE(Finish(1));
    const std::string url = Url("/bundles/ui.bundle");
    // Computed from the text itself and not from the downloaded file, so a file that was damaged
    // on the way could not agree with it.
    const std::string digest = MD5Encrypt::Encrypt(std::string_view("bundle bytes"));
    std::string upper = digest;
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char may hold.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    struct Case {
        const char* what;
        std::string cacheFile;
        std::string md5;
        bool expected;
    };
    for (const Case& c : {Case{"same", "AssetBundles/ui.bundle", digest, true},
                          Case{"upper case", "AssetBundles/ui.bundle", upper, true},
                          Case{"other", "AssetBundles/ui.bundle", MD5Encrypt::Encrypt(std::string_view("x")), false},
                          Case{"missing", "AssetBundles/none.bundle", digest, false}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(HttpUtility::CheckMD5(url, c.cacheFile, c.md5), c.expected);
    }

    const fs::path file = data.Path() / "AssetBundles/ui.bundle";
    // An hour back sets the time apart from the moment of the download, so a check against the
    // present time would not pass by chance.
    const auto written = fs::file_time_type::clock::now() - 3600s;
    fs::last_write_time(file, written);
    // The file clock may count from an epoch of its own, so the time is first moved to the system
    // clock. It is then cut to units of 1/10'000'000 s, which are 100 ns ticks, and shifted by the
    // ticks that lie before the Unix epoch.
    const std::int64_t ticks =
        std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>>(
            std::chrono::file_clock::to_sys(written).time_since_epoch())
            .count() +
        Clocks::UNIX_EPOCH_TICKS;
    EXPECT_TRUE(HttpUtility::CheckModify(url, "AssetBundles/ui.bundle", ticks));
    // One tick more is refused, so a newer and an older time both count as changed; a missing
    // file, below, never matches.
    EXPECT_FALSE(HttpUtility::CheckModify(url, "AssetBundles/ui.bundle", ticks + 1));
    EXPECT_FALSE(HttpUtility::CheckModify(url, "AssetBundles/none.bundle", ticks));
}

} // namespace
