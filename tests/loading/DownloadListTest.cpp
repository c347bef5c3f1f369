/*
 * Drives DownloadList against a local resource server and records each progress report as a triple
 * of file name, byte count and value. A download starts with a report of 0 and 0.0 inside the
 * call, and the tests then step until the list no longer calls the file downloading. The last
 * report tells the outcome: 1.0 for a file that is there, -1.0 for one that is absent.
 */
#include "loading/DownloadList.h"

#include <filesystem>
#include <fstream>
#include <tuple>

#include "loading/BundleServerTest.h"
#include "support/EventRecorder.h"

namespace {

using Report = std::tuple<std::string, std::uint64_t, float>;

class DownloadListTest : public BundleServerTest {
protected:
    DownloadListTest() { resources.Write("video/ride.mp4", std::string(300 * 1024, 'v')); }

    DownloadList& list = DownloadList::Initialize();
    EventRecorder<const std::string&, std::uint64_t, float> reports{DownloadList::onProgress};
};

TEST_F(DownloadListTest, AVideoDownloadsOnceEvenWhenAskedTwice) {
    list.DownloadFile("ride.mp4", "");
    list.DownloadFile("ride.mp4", "");
    ASSERT_EQ(reports.Count(), 1u);
    EXPECT_EQ(reports.At(0), Report("ride.mp4", 0, 0.0f));
    ASSERT_TRUE(RunUntil([&] { return !list.IsDownloading("ride.mp4"); }));
    EXPECT_EQ(server->Requests().CountForPath("/video/ride.mp4"), 1u);
    EXPECT_EQ(reports.Last(), Report("ride.mp4", 300 * 1024, 1.0f));
    // Skips report 0 and the last one, which have their own checks above. Writing i + 1 < Count()
    // rather than i < Count() - 1 keeps the unsigned arithmetic from wrapping when there are no
    // reports.
    for (std::size_t i = 1; i + 1 < reports.Count(); ++i)
        EXPECT_LT(std::get<2>(reports.At(i)), 1.0f) << "a running download stays below 1";
    EXPECT_TRUE(manager->IsMovieReady("ride.mp4"));

    reports.Clear();
    list.CheckLoading("ride.mp4");
    EXPECT_EQ(reports.Last(), Report("ride.mp4", 0, 1.0f)) << "cached and not downloading";
}

TEST_F(DownloadListTest, CheckLoadingRepeatsTheLastProgressOfARunningDownload) {
    server->Faults().Set("/video/ride.mp4", standin::Fault::Stall(std::chrono::seconds(5)));
    list.DownloadFile("ride.mp4", "");
    ASSERT_TRUE(RunUntil([&] { return server->Faults().StalledCount() == 1; }));
    const Report last = reports.Last();
    list.CheckLoading("ride.mp4");
    EXPECT_EQ(reports.Last(), last);
    // One report from the start and one from CheckLoading, so the stalled transfer itself added
    // none.
    EXPECT_EQ(reports.Count(), 2u);
    // Six seconds outlast the five of the stall, so the transfer can go on.
    serverClock.Advance(std::chrono::seconds(6));
    ASSERT_TRUE(RunUntil([&] { return !list.IsDownloading("ride.mp4"); }));
    EXPECT_EQ(std::get<2>(reports.Last()), 1.0f);
}

TEST_F(DownloadListTest, AnAbsentVideoIsReportedAsAbsentAndAFailedOneMayStartAgain) {
    list.CheckLoading("none.mp4");
    EXPECT_EQ(reports.Last(), Report("none.mp4", 0, -1.0f));

    list.DownloadFile("none.mp4", "");
    ASSERT_TRUE(RunUntil([&] { return !list.IsDownloading("none.mp4"); }));
    EXPECT_EQ(reports.Last(), Report("none.mp4", 0, -1.0f));
    EXPECT_FALSE(manager->IsMovieReady("none.mp4"));
    // Nothing steps between this count and the check, so the one new report must come from inside
    // DownloadFile.
    const std::size_t before = reports.Count();
    list.DownloadFile("none.mp4", "");
    EXPECT_EQ(reports.Count(), before + 1) << "queued afresh";
}

} // namespace
