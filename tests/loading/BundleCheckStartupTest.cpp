/*
 * Follows the bundle check through ordinary starts against a local test server: a cold one, a warm
 * one, one after a bundle changed, one on mobile data and some with too little space. Most warm
 * tests first call RunCheckToTheEnd, which installs everything and sets up a new start, and then
 * compare request counts before and after the second check. What the rider sees is read from the
 * recording view, and what was transferred from the server's counts.
 */
#include <algorithm>

#include "base/RestartNotice.h"
#include "loading/BundleFolder.h"
#include "loading/BundleServerTest.h"
#include "loading/ResourcesLoader.h"
#include "platform/android/DeviceInfo.h"

namespace {

using android::NetworkReachability;

class BundleCheckStartupTest : public BundleServerTest {
protected:
    // Gives 0 for a file the list does not hold.
    std::uint64_t RemoteSize(const std::string& file) const {
        for (const nlohmann::json& entry : RemoteList()) {
            if (entry.at("file") == file)
                return entry.at("size");
        }
        return 0;
    }
    std::uint64_t RemoteTotal() const {
        std::uint64_t sum = 0;
        for (const nlohmann::json& entry : RemoteList())
            sum += entry.at("size").get<std::uint64_t>();
        return sum;
    }
    // Sums the requests for the files in the current remote list; the list's own request is not
    // included. The server keeps counting across starts, so tests compare with an earlier value.
    std::size_t BundleRequests() const {
        std::size_t sum = 0;
        for (const nlohmann::json& entry : RemoteList())
            sum += Fetched(entry.at("file"));
        return sum;
    }
    // A finished check with the loader started as the start-up driver starts it next.
    void RunCheckToTheEnd() {
        BeginCheck();
        ASSERT_TRUE(RunUntilInstalled());
        RestartNotice().Raise(); // the next start-up is a fresh one
        Step();
        // Both pointers are taken anew after the restart, and the server is selected again on each
        // before the next check can use them.
        http = &HttpUtility::Initialize();
        http->Select(server->GameApiUrl(), server->AccountApiUrl());
        manager = &ResourceManager::Initialize();
        manager->Select(server->ResourceRoot(), "3.2.2");
        isInstalled = false;
        view = std::make_shared<RecordingCheckView::Shared>();
    }
};

// Nothing is on the device, so every listed bundle is an update. The test ends by loading an
// asset, which shows that the downloaded files are usable and not just equal in digest.
TEST_F(BundleCheckStartupTest, AColdStartDownloadsEveryBundleWithProgressAndGoesOn) {
    BeginCheck();
    ASSERT_TRUE(RunUntilInstalled());
    EXPECT_TRUE(LocalMatchesRemote());
    EXPECT_TRUE(view->dialogs.empty()) << "a local network asks nothing";
    EXPECT_EQ(view->canQuit, false) << "the quit button goes once the view has finished";

    ASSERT_FALSE(view->progress.empty());
    const std::uint64_t total = RemoteTotal();
    // The last report is the full sum of the listed sizes, on both sides.
    EXPECT_EQ(view->progress.back(), std::make_pair(total, total));
    for (std::size_t i = 0; i + 1 < view->progress.size(); ++i)
        EXPECT_LT(view->progress[i].first, view->progress[i].second) << "100 % only at the end";
    EXPECT_NE(std::find(view->formats.begin(), view->formats.end(), BundleCheck::DOWNLOAD_FORMAT), view->formats.end());
    EXPECT_EQ(check->Updates().size(), RemoteList().size());

    // The manifest bundle "/Android" became the file the loader opens.
    ResourcesLoader& loader = ResourcesLoader::Initialize();
    ASSERT_TRUE(loader.HasManifest());
    bool isLoaded = false;
    loader.LoadAsset<ViewTemplateAsset>(
        "Prefabs/Role", "Assets/Prefabs/Role/GameRole.prefab",
        [&](std::shared_ptr<const ViewTemplateAsset> asset, LoadTaskHandle) { isLoaded = static_cast<bool>(asset); },
        true);
    EXPECT_TRUE(RunUntil([&] { return isLoaded; }));
}

TEST_F(BundleCheckStartupTest, ASecondStartDownloadsNothing) {
    RunCheckToTheEnd();
    const std::size_t before = BundleRequests();
    BeginCheck();
    ASSERT_TRUE(RunUntilInstalled());
    EXPECT_EQ(BundleRequests(), before);
    EXPECT_TRUE(check->Updates().empty());
    EXPECT_TRUE(view->dialogs.empty());
    // The last text shown is still that of the checking phase, so no download phase followed.
    EXPECT_EQ(view->formats.back(), BundleCheck::CHECK_FORMAT);
    // Once for the helper's start and once for this one.
    EXPECT_EQ(Fetched("/md5.json"), 2u) << "the list itself is fetched afresh every time";
}

TEST_F(BundleCheckStartupTest, ABundleChangedOnTheServerIsFetchedAgainAndOnlyThatOne) {
    RunCheckToTheEnd();
    const std::vector<std::byte> extra = PngBytes(4, 4);
    // The length is passed along because PNG data contains zero bytes, at which a plain C string
    // would end.
    assets.Write("Textures/Configs/Icons/extra.png",
                 std::string(reinterpret_cast<const char*>(extra.data()), extra.size()));
    Publish();
    const std::size_t iconsBefore = Fetched(ICONS_FILE);
    // Counted after Publish, so that both readings walk the same list.
    const std::size_t allBefore = BundleRequests();
    BeginCheck();
    ASSERT_TRUE(RunUntilInstalled());
    EXPECT_TRUE(LocalMatchesRemote());
    EXPECT_EQ(Fetched(ICONS_FILE), iconsBefore + 1);
    ASSERT_EQ(check->Updates().size(), 1u);
    EXPECT_EQ(check->Updates()[0].file, ICONS_FILE);
    // The total grew by the same one request as the icons bundle, so no other bundle was fetched.
    EXPECT_EQ(BundleRequests(), allBefore + 1);
}

TEST_F(BundleCheckStartupTest, OnMobileDataTheRiderIsAskedWithTheSizeToDownload) {
    RunCheckToTheEnd();
    // With just this bundle missing, the amount in the question must be its size alone.
    std::filesystem::remove(LocalFolder() / "textures/configs/icons");
    android::DeviceInfo::SetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    struct Case {
        const char* tap;
        bool isDownloaded;
    };
    // Declining comes first: it leaves the bundle missing, so the second pass is asked the same
    // question.
    for (const Case& c : {Case{"稍后再说", false}, Case{"直接下载", true}}) {
        SCOPED_TRACE(c.tap);
        view = std::make_shared<RecordingCheckView::Shared>();
        isInstalled = false;
        BeginCheck();
        ASSERT_TRUE(RunUntil([&] { return view->HasOpenDialog(); }));
        const std::string expected = "您当前没有使用wifi下载,会耗费" +
                                     ByteSize(static_cast<double>(RemoteSize(ICONS_FILE))).ToString() +
                                     "流量,是否需要直接下载?";
        EXPECT_EQ(view->dialogs.back().message, expected);
        EXPECT_EQ(view->dialogs.back().left, "稍后再说");
        EXPECT_EQ(view->dialogs.back().right, "直接下载");
        view->Tap(c.tap);
        EXPECT_EQ(view->isQuit, !c.isDownloaded);
        // After a refusal this must come back false, which means waiting until its time limit.
        EXPECT_EQ(RunUntilInstalled(), c.isDownloaded);
        EXPECT_EQ(LocalMatchesRemote(), c.isDownloaded);
        Object::Destroy(check->gameObject());
        Step();
    }
}

TEST_F(BundleCheckStartupTest, TooLittleFreeSpaceOffersOnlyQuitAndDownloadsNothing) {
    // Exactly the limit is already too little, since more than this must remain after the
    // downloads.
    android::DeviceInfo::SetFreeStorageOverride(BundleCheck::MIN_FREE_SPACE);
    BeginCheck();
    ASSERT_TRUE(RunUntil([&] { return view->HasOpenDialog(); }));
    EXPECT_EQ(view->dialogs.back().message, "磁盘剩余空间不足，请前往清理空间。");
    EXPECT_EQ(view->dialogs.back().left, "");
    EXPECT_EQ(view->dialogs.back().right, "确定");
    EXPECT_EQ(BundleRequests(), 0u);
    view->Tap("确定");
    EXPECT_TRUE(view->isQuit);
    // Gives a check that went on behind the dialog time to install, which would then show.
    PumpFor(std::chrono::seconds(2));
    EXPECT_FALSE(isInstalled);
    // The limit is 10 MiB, which splits into 10 whole MB and nothing in the other units.
    EXPECT_TRUE(log.Contains("FreeSpace: 0GB, 10MB, 0KB, 0B"));
}

// The guard applies with no updates too: 10 MiB free less 0 missing leaves 10 MiB, which is not
// more than the limit.
TEST_F(BundleCheckStartupTest, TooLittleFreeSpaceStopsAWarmStartThatHasNothingToDownload) {
    RunCheckToTheEnd();
    const std::size_t downloaded = BundleRequests();
    android::DeviceInfo::SetFreeStorageOverride(BundleCheck::MIN_FREE_SPACE);
    BeginCheck();
    ASSERT_TRUE(RunUntil([&] { return view->HasOpenDialog(); }));
    EXPECT_EQ(view->dialogs.back().message, "磁盘剩余空间不足，请前往清理空间。");
    PumpFor(std::chrono::seconds(5));
    EXPECT_FALSE(isInstalled) << "the view's end behind the dialog starts nothing";
    EXPECT_EQ(BundleRequests(), downloaded);
    view->Tap("确定");
    EXPECT_TRUE(view->isQuit);
}

TEST_F(BundleCheckStartupTest, TheCheckLogsHowLongHashingTook) {
    RunCheckToTheEnd();
    BeginCheck();
    ASSERT_TRUE(RunUntilInstalled());
    // Two checks have run, one in the helper and one here, and each logs the line once.
    EXPECT_EQ(log.CountContaining(", 10000000"), 2);
}

} // namespace
