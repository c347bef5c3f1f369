/*
 * Drives a whole BundleCheck against a local test server whose list, bundles or answers are
 * damaged in turn, and checks how start-up copes. With bundles already present a bad list lets
 * start-up go on with them, while without them it ends in a retry dialog; a folder that takes no
 * file ends in a dialog that only quits. The usual path is to spoil something, begin a check, run
 * until a dialog opens or the bundles are installed, then put the server right and tap retry. The
 * recording view and the isInstalled flag carry the outcome, so both must be reset before a check
 * is begun again.
 */
#include <filesystem>
#include <fstream>
#include <optional>

#include <unistd.h>

#include "loading/BundleFolder.h"
#include "loading/BundleServerTest.h"
#include "loading/WriteProbe.h"
#include "platform/android/DeviceInfo.h"
#include "platform/codec/Md5.h"
#include "platform/store/DataFolder.h"
#include "support/ScopedValue.h"

namespace {

using standin::Fault;
using standin::FaultRepeat;
namespace fs = std::filesystem;

class BundleCheckFailureTest : public BundleServerTest {
protected:
    nlohmann::json& Entry(nlohmann::json& list, const std::string& file) {
        for (nlohmann::json& entry : list) {
            if (entry.at("file") == file)
                return entry;
        }
        throw std::runtime_error("no entry " + file);
    }
    // Ends the check that ran and begins a new one, as the next start does.
    void BeginAgain() {
        // The first call in a test may come before any check exists.
        if (check)
            Object::Destroy(check->gameObject());
        Step();
        // A fresh view keeps dialogs and progress of the earlier check out of the next assertions.
        view = std::make_shared<RecordingCheckView::Shared>();
        isInstalled = false;
        BeginCheck();
    }
};

// Installs a good set first, then changes the assets and serves a broken list in each case. The
// local files must still match the first list, which proves that nothing was downloaded on the
// strength of the broken one.
TEST_F(BundleCheckFailureTest, AMissingOrUnreadableListGoesOnAtOnceWithTheBundlesPresent) {
    struct Case {
        const char* what;
        std::function<void()> serve;
    };
    const Case CASES[] = {
        {"not found", [this] { fs::remove(RemoteFolder() / "md5.json"); }},
        {"garbage", [this] { WriteRemoteList(nlohmann::json("<html>oops</html>")); }},
        {"not JSON", [this] { std::ofstream(RemoteFolder() / "md5.json", std::ios::trunc) << "\x01\x02{["; }},
        {"elements that are no objects",
         [this] {
             WriteRemoteList({1, 2, 3});
         }},
        {"a size that is negative",
         [this] {
             nlohmann::json list = RemoteList();
             list[0]["size"] = -5;
             WriteRemoteList(list);
         }},
        {"empty", [this] { WriteRemoteList(nlohmann::json::array()); }},
    };
    BeginCheck();
    ASSERT_TRUE(RunUntilInstalled());
    // Taken before the assets change, since Publish replaces the remote list in every case below.
    const nlohmann::json installed = RemoteList();
    // Every bundle changes on the server, so a download of any of them would show locally.
    assets.Write("Prefabs/Role/Extra.prefab", "{}");
    assets.Write("Textures/Configs/Icons/extra.txt", "changed");
    assets.Write("Prefabs/LobbyUI/extra.txt", "changed");
    assets.Write("Avatar/material/female_01_body.mat", R"({"name": "changed"})");
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        // Publishing comes first because the case before has left the list broken or removed;
        // serve then spoils a good one.
        Publish();
        c.serve();
        BeginAgain();
        ASSERT_TRUE(RunUntilInstalled());
        EXPECT_TRUE(view->dialogs.empty());
        EXPECT_TRUE(LocalMatches(installed)) << "the bundles present stay as they were";
    }
    EXPECT_GE(log.CountContaining("CheckResources"), 5);
}

TEST_F(BundleCheckFailureTest, ListEntriesThatWouldLeaveTheBundleFolderAreRefusedAndNothingOutsideIsTouched) {
    const fs::path outside = data.Path() / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "keep.txt") << "precious";
    fs::create_directories(LocalFolder());
    // A path through this link holds no "..", so looking at the text of the path alone would not
    // show that it leaves the folder.
    fs::create_symlink(outside, LocalFolder() / "linked");

    nlohmann::json list = RemoteList();
    // The bad entries copy a valid one and differ only in the path, so the path alone can be the
    // reason for refusing them.
    const nlohmann::json model = list[0];
    // In turn: a climb at the start, a second slash that leaves an absolute path once the first is
    // stripped, a climb from within a subfolder, a way out through the link, a missing leading
    // slash, and capitals in the path.
    for (const char* file : {"/../outside/keep.txt", "//etc/passwd", "/textures/../../outside/keep.txt",
                             "/linked/keep.txt", "textures/configs/icons", "/Textures/Configs/Icons"}) {
        nlohmann::json bad = model;
        bad["file"] = file;
        list.push_back(bad);
    }
    WriteRemoteList(list);
    BeginCheck();
    ASSERT_TRUE(RunUntilInstalled());
    EXPECT_EQ(log.CountContaining("refused"), 6);
    EXPECT_EQ(Files::ReadText(outside / "keep.txt").value_or(""), "precious");
    // Still one entry, so no new or partly written file was left beside keep.txt either.
    EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);
    // The local folder held no bundles, so every good entry counts as an update and only the six
    // refused ones are absent.
    EXPECT_EQ(check->Updates().size(), list.size() - 6) << "the good entries still count";
}

// The first check installs the bundles, then only the digests in the list change to capitals. A
// comparison that minds case would see every bundle as changed and fetch it again.
TEST_F(BundleCheckFailureTest, ADigestInCapitalsIsComparedWithCaseIgnored) {
    BeginCheck();
    ASSERT_TRUE(RunUntilInstalled());
    nlohmann::json list = RemoteList();
    for (nlohmann::json& entry : list) {
        std::string md5 = entry.at("md5");
        // The cast to unsigned char is needed because toupper is undefined for negative values
        // other than EOF.
        for (char& c : md5)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        entry["md5"] = md5;
    }
    WriteRemoteList(list);
    // The first check has fetched this file already, so the second is judged by whether the number
    // grows.
    const std::size_t before = Fetched(ICONS_FILE);
    view = std::make_shared<RecordingCheckView::Shared>();
    isInstalled = false;
    BeginCheck();
    ASSERT_TRUE(RunUntilInstalled());
    EXPECT_TRUE(check->Updates().empty());
    EXPECT_EQ(Fetched(ICONS_FILE), before);
    EXPECT_GE(log.CountContaining("in capitals"), 1);
}

TEST_F(BundleCheckFailureTest, ADamagedLocalBundleIsFetchedAgain) {
    BeginCheck();
    ASSERT_TRUE(RunUntilInstalled());
    // Cut to ten bytes, the file no longer has the listed size or digest, while the other bundles
    // stay valid. The one update below must therefore be this file.
    fs::resize_file(LocalFolder() / "textures/configs/icons", 10);
    view = std::make_shared<RecordingCheckView::Shared>();
    isInstalled = false;
    BeginCheck();
    ASSERT_TRUE(RunUntilInstalled());
    ASSERT_EQ(check->Updates().size(), 1u);
    EXPECT_EQ(check->Updates()[0].file, ICONS_FILE);
    EXPECT_TRUE(LocalMatchesRemote());
}

// Serves wrong bytes for one bundle on every transfer, so each round downloads it in full and then
// rejects it by its digest. The check must stop after MAX_DOWNLOAD_ROUNDS transfers, keep the
// progress below full all along, and finish normally once the file is right and the rider retries.
TEST_F(BundleCheckFailureTest, AFileThatNeverMatchesGivesUpAfterBoundedTransfersAndOffersRetry) {
    const fs::path served = RemoteFolder() / "textures/configs/icons";
    const std::string original = Files::ReadText(served).value();
    // Of the declared size, so that only the digest can tell it apart (a longer one fails at its cap).
    const std::size_t WRONG_SIZE = original.size();
    ASSERT_TRUE(Files::WriteAtomically(served, std::string(WRONG_SIZE, 'x')));
    BeginCheck();
    ASSERT_TRUE(RunUntil([&] { return view->HasOpenDialog(); }));
    EXPECT_EQ(view->dialogs.back().message, "您的网络异常，请检查您的网络");
    EXPECT_EQ(view->dialogs.back().left, "取消");
    EXPECT_EQ(view->dialogs.back().right, "重试");
    // One request per round: the transfers themselves succeed, so no retry inside a round adds to
    // the number.
    EXPECT_EQ(Fetched(ICONS_FILE), static_cast<std::size_t>(ResourceManager::MAX_DOWNLOAD_ROUNDS));
    EXPECT_FALSE(isInstalled);
    for (const auto& [count, total] : view->progress)
        EXPECT_LT(count, total) << "never 100 % while a file is not confirmed";

    // Before each new transfer the progress fell back by the bytes of the failed one.
    int fallbacks = 0;
    // A drop of nearly the whole file counts as a fallback. The one byte of slack is there because
    // the count is held below the total: with a total of 1000 and a file of 200, a finished
    // transfer can show 999 before falling to 800, a drop of 199.
    for (std::size_t i = 1; i < view->progress.size(); ++i) {
        if (view->progress[i - 1].first >= view->progress[i].first + WRONG_SIZE - 1)
            ++fallbacks;
    }
    // N rounds have N - 1 starts that follow a failed transfer.
    EXPECT_EQ(fallbacks, ResourceManager::MAX_DOWNLOAD_ROUNDS - 1);
    PumpFor(std::chrono::seconds(3));
    EXPECT_EQ(Fetched(ICONS_FILE), static_cast<std::size_t>(ResourceManager::MAX_DOWNLOAD_ROUNDS)) << "no endless loop";

    // The server's file is put right; the rider retries and start-up goes on.
    ASSERT_TRUE(Files::WriteAtomically(served, original));
    view->Tap("重试");
    ASSERT_TRUE(RunUntilInstalled());
    EXPECT_TRUE(LocalMatchesRemote());
    EXPECT_EQ(view->progress.back().first, view->progress.back().second);
}

TEST_F(BundleCheckFailureTest, ATransferThatKeepsFailingEndsInTheRetryDialogAndRetryRecovers) {
    // The fault stays in force for every request until it is cleared, so no retry can succeed by
    // chance.
    server->Faults().Set(RemotePath(ICONS_FILE), Fault::Status(500), FaultRepeat::Always());
    BeginCheck();
    ASSERT_TRUE(RunUntil([&] { return view->HasOpenDialog(); }));
    const std::size_t attempts = Fetched(ICONS_FILE);
    // Each round makes one first attempt and up to RETRY_TIME more. With 3 rounds and 2 retries,
    // for example, the bound would be 3 * 3 = 9 requests.
    EXPECT_LE(attempts, static_cast<std::size_t>(ResourceManager::MAX_DOWNLOAD_ROUNDS * (HttpUtility::RETRY_TIME + 1)));
    PumpFor(std::chrono::seconds(3));
    EXPECT_EQ(Fetched(ICONS_FILE), attempts) << "nothing more until the rider answers";
    EXPECT_FALSE(isInstalled);

    // Cleared before the tap, or the retry would meet the same error and open the dialog again.
    server->Faults().Clear(RemotePath(ICONS_FILE));
    view->Tap("重试");
    ASSERT_TRUE(RunUntilInstalled());
    EXPECT_TRUE(LocalMatchesRemote());
}

// A disk that takes no file is told as such, with the quit a retry could not replace. The
// failure reaches the probe through its target, since the test's own disk has room and takes files.
TEST_F(BundleCheckFailureTest, ABundleFolderThatTakesNoFileShowsTheCauseAndQuits) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
        // The path the probe writes to in place of the real folder.
        std::optional<fs::path> probeTarget;
        const char* message;
    };
    // A failing download brings the check to the point where it asks whether the folder takes
    // files at all.
    const auto failIcons = [this] {
        server->Faults().Set(RemotePath(ICONS_FILE), Fault::Status(500), FaultRepeat::Always());
    };
    // Permissions do not bind root, whom these tests may run as (the read-only test below needs
    // another user); a file below a regular file cannot be created by anyone.
    const fs::path blocker = data.Path() / "not-a-folder";
    std::ofstream(blocker) << "a file";
    const Case CASES[] = {
        // Every write to /dev/full fails with ENOSPC, as on a full disk.
        {"a full disk", failIcons, fs::path("/dev/full"), BundleCheck::NO_SPACE_MESSAGE},
        {"a folder that takes no file", failIcons, blocker / "probe", BundleCheck::NOT_WRITABLE_MESSAGE},
        {"no list, no bundles and a folder that takes no file", [this] { fs::remove(RemoteFolder() / "md5.json"); },
         blocker / "probe", BundleCheck::NOT_WRITABLE_MESSAGE},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        // Without local bundles the check has to download, or, when the list is missing too, has
        // nothing to go on with.
        fs::remove_all(LocalFolder());
        // Restores the list and bundles on the server before the case spoils them.
        Publish();
        c.prepare();
        ScopedValue target(WriteProbe::Target(), c.probeTarget);
        BeginAgain();
        ASSERT_TRUE(RunUntil([&] { return view->HasOpenDialog(); }));
        EXPECT_EQ(view->dialogs.back().message, c.message);
        EXPECT_EQ(view->dialogs.back().right, "确定");
        EXPECT_TRUE(view->dialogs.back().left.empty()) << "no retry that cannot help";
        PumpFor(std::chrono::seconds(3));
        // Time passes with the dialog open, so a second dialog or a late install would show here.
        EXPECT_EQ(view->dialogs.size(), 1u) << "one dialog, and nothing installs behind it";
        EXPECT_FALSE(isInstalled);
        view->Tap("确定");
        EXPECT_TRUE(view->isQuit);
        // The fault would otherwise last into the next case, which sets up its own.
        server->Faults().Clear(RemotePath(ICONS_FILE));
        fs::remove_all(LocalFolder());
    }
    // One line at least for each of the three cases.
    EXPECT_GE(log.CountContaining("takes no file"), 3);
}

TEST_F(BundleCheckFailureTest, AReadOnlyBundleFolderShowsThatItCannotBeWritten) {
    fs::create_directories(LocalFolder());
    // Reading and entering stay allowed, so only creating files in the folder fails.
    fs::permissions(LocalFolder(), fs::perms::owner_read | fs::perms::owner_exec);
    if (::access(LocalFolder().c_str(), W_OK) == 0) {
        // Given back before the skip, so that the folder can be removed afterwards.
        fs::permissions(LocalFolder(), fs::perms::owner_all);
        GTEST_SKIP() << "permissions do not bind this user (root); the folder case above covers the cause";
    }
    BeginCheck();
    // The result is kept rather than asserted at once: a failed ASSERT returns from the test, and
    // the folder would stay read-only.
    const bool isShown = RunUntil([&] { return view->HasOpenDialog(); });
    fs::permissions(LocalFolder(), fs::perms::owner_all);
    ASSERT_TRUE(isShown);
    EXPECT_EQ(view->dialogs.back().message, BundleCheck::NOT_WRITABLE_MESSAGE);
    view->Tap("确定");
    EXPECT_TRUE(view->isQuit);
}

TEST_F(BundleCheckFailureTest, CancelInTheRetryDialogQuits) {
    // The connection is dropped on every request, so the check cannot finish and the dialog is
    // certain to be about the network.
    server->Faults().Set(RemotePath(ICONS_FILE), Fault::Drop(), FaultRepeat::Always());
    BeginCheck();
    ASSERT_TRUE(RunUntil([&] { return view->HasOpenDialog(); }));
    view->Tap("取消");
    EXPECT_TRUE(view->isQuit);
}

// The sizes add up to nothing, yet the bundles are still missing locally and must be fetched. The
// progress has to stay below full until the end without dividing by a total of zero.
TEST_F(BundleCheckFailureTest, AListWhoseSizesAreAllZeroStillCompletes) {
    nlohmann::json list = RemoteList();
    for (nlohmann::json& entry : list)
        entry["size"] = 0;
    WriteRemoteList(list);
    BeginCheck();
    ASSERT_TRUE(RunUntilInstalled());
    EXPECT_TRUE(LocalMatchesRemote());
    ASSERT_FALSE(view->progress.empty());
    // An empty total is shown as 1, so the last report is 1 of 1 and the earlier ones can only be
    // 0 of 1.
    EXPECT_EQ(view->progress.back(), std::make_pair(std::uint64_t{1}, std::uint64_t{1}));
    for (std::size_t i = 0; i + 1 < view->progress.size(); ++i)
        EXPECT_LT(view->progress[i].first, view->progress[i].second);
}

TEST_F(BundleCheckFailureTest, HugeSizesNeverReadAsFullBeforeEveryFileIsConfirmed) {
    nlohmann::json list = RemoteList();
    // Each entry claims 3 GiB, so two of them already sum to 6,442,450,944 bytes, more than 32
    // bits can hold. The real files are far smaller than their claims.
    for (nlohmann::json& entry : list)
        entry["size"] = std::uint64_t{3} << 30; // the list's sizes are what the progress counts
    WriteRemoteList(list);
    // One TiB of free space keeps the space guard from stopping the check because of the claimed
    // sizes.
    android::DeviceInfo::SetFreeStorageOverride(std::uint64_t{1} << 40);
    BeginCheck();
    ASSERT_TRUE(RunUntilInstalled());
    EXPECT_EQ(view->progress.back().first, view->progress.back().second);
}

TEST_F(BundleCheckFailureTest, AListThatNeverComesGoesOnWithTheBundlesPresentWithinItsBound) {
    BeginCheck();
    ASSERT_TRUE(RunUntilInstalled());
    const nlohmann::json installed = RemoteList();
    // Only the wait for the list is shortened; bounds not named here take their default values.
    // The stall of ten minutes is far longer, so it is the bound that ends the wait.
    ScopedValue<BundleCheck::Bounds> bounds(BundleCheck::WaitBounds(), {.listWait = std::chrono::milliseconds(500)});
    server->Faults().Set(RemotePath("/md5.json"), Fault::Stall(std::chrono::minutes(10)), FaultRepeat::Always());
    BeginAgain();
    ASSERT_TRUE(RunUntilInstalled());
    EXPECT_TRUE(view->dialogs.empty());
    EXPECT_TRUE(LocalMatches(installed));
    EXPECT_GE(log.CountContaining("no bundle list within"), 1);
    server->Faults().ReleaseAll();
}

// With no bundles on the device and no usable list there is nothing to install from, so each case
// must offer a retry instead of going on. The retry has to fetch the list again, not just the
// bundles.
TEST_F(BundleCheckFailureTest, AFirstStartWithoutTheListEndsInTheRetryDialog) {
    ScopedValue<BundleCheck::Bounds> bounds(BundleCheck::WaitBounds(), {.listWait = std::chrono::milliseconds(500)});
    struct Case {
        const char* what;
        std::function<void()> serve;
    };
    const Case CASES[] = {
        {"not found", [this] { fs::remove(RemoteFolder() / "md5.json"); }},
        {"garbage", [this] { std::ofstream(RemoteFolder() / "md5.json", std::ios::trunc) << "<html>oops</html>"; }},
        {"entries of the wrong types",
         [this] {
             // A number for the file, a text for the size and a boolean for the digest: valid JSON
             // that no entry can be read from.
             WriteRemoteList({{{"file", 7}, {"size", "big"}, {"md5", false}}});
         }},
        {"stalled",
         [this] {
             server->Faults().Set(RemotePath("/md5.json"), Fault::Stall(std::chrono::minutes(10)),
                                  FaultRepeat::Always());
         }},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        c.serve();
        BeginAgain();
        // Waiting for either outcome lets a wrong install fail at the next line at once instead of
        // running into the time limit.
        ASSERT_TRUE(RunUntil([&] { return view->HasOpenDialog() || isInstalled; }));
        EXPECT_FALSE(isInstalled) << "nothing to go on with";
        ASSERT_TRUE(view->HasOpenDialog());
        EXPECT_EQ(view->dialogs.back().message, "您的网络异常，请检查您的网络");
        EXPECT_EQ(view->dialogs.back().right, "重试");

        // The server is put right; the retry fetches the list again and installs. Released stalls
        // stay released, so only the last case releases.
        server->Faults().ClearAll();
        // Compares addresses to find the last element of the table, which is the stalled case. It
        // has to stay last for this to hold.
        if (&c == &CASES[std::size(CASES) - 1])
            server->Faults().ReleaseAll();
        Publish();
        view->Tap("重试");
        ASSERT_TRUE(RunUntilInstalled());
        EXPECT_TRUE(LocalMatchesRemote());
        // Makes the next case a first start again, as the retry has just installed everything.
        fs::remove_all(LocalFolder());
    }
}

TEST_F(BundleCheckFailureTest, AStalledOrCutDownloadEndsInTheRetryDialogWithinItsBound) {
    // Shortens the wait for a download that makes no headway to one second, far below the ten
    // minutes the faults hold it.
    ScopedValue<BundleCheck::Bounds> bounds(BundleCheck::WaitBounds(),
                                            {.downloadStall = std::chrono::milliseconds(1000)});
    struct Case {
        const char* what;
        Fault fault;
    };
    const Case CASES[] = {
        {"stalled", Fault::Stall(std::chrono::minutes(10))},
        {"cut", Fault::Truncate()},
        {"part then silence", Fault::Silence(std::chrono::minutes(10))},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        // The icons bundle must be missing locally, or the check would not request it and the
        // fault would not be met.
        fs::remove_all(LocalFolder());
        server->Faults().Set(RemotePath(ICONS_FILE), c.fault, FaultRepeat::Always());
        BeginAgain();
        ASSERT_TRUE(RunUntil([&] { return view->HasOpenDialog(); }));
        EXPECT_EQ(view->dialogs.back().message, "您的网络异常，请检查您的网络");
        EXPECT_FALSE(isInstalled);

        server->Faults().ClearAll();
        // Lets go of the answers held so far. The silent case comes after the stalled one and must
        // still be able to hold its own answer.
        server->Faults().ReleaseHeld();
        view->Tap("重试");
        ASSERT_TRUE(RunUntilInstalled());
        EXPECT_TRUE(LocalMatchesRemote());
    }
}

} // namespace
