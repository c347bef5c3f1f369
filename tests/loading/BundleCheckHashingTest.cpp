/*
 * Runs BundleCheck over files written straight into the bundle folder, with no server, and looks
 * at the hashing phase alone. The tests wait in short slices and step the engine between them
 * until IsHashing turns false, then read the count and the updates. One run mixes valid, missing
 * and changed files, one is destroyed midway, and one is repeated to see what CheckedBundles keeps
 * between checks. The view is a plain recorder whose results live in the test, so they outlast the
 * check.
 */
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "loading/BundleCheck.h"
#include "loading/BundleFolder.h"
#include "platform/codec/Md5.h"
#include "platform/store/DataFolder.h"
#include "support/EngineTest.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::size_t ThreadCount() {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator()));
}

// Counts what reaches the loading view and keeps the progress it showed; it may outlive the
// check that drove it.
class CountingView final : public BundleCheckView {
public:
    explicit CountingView(std::shared_ptr<int> shown,
                          std::vector<std::pair<std::uint64_t, std::uint64_t>>* shownProgress = nullptr)
        : reports(std::move(shown)), progress(shownProgress) {}
    void KeepUntilFinished(std::function<void()>) override {}
    void CanQuit(bool) override {}
    void ShowProgress(std::uint64_t count, std::uint64_t total, const std::string&) override {
        ++*reports;
        // Tests that only count reports pass no list.
        if (progress)
            progress->emplace_back(count, total);
    }
    void Confirm(const std::string&, const std::string&, std::function<void()>, const std::string&,
                 std::function<void()>) override {
        ++*reports;
    }
    void Quit() override {}

private:
    std::shared_ptr<int> reports;
    // Not owned: the vector belongs to the test and must live for as long as reports can arrive.
    std::vector<std::pair<std::uint64_t, std::uint64_t>>* progress;
};

class BundleCheckHashingTest : public EngineTest {
protected:
    BundleCheckHashingTest() { DataFolder::Set(data.Path()); }

    TempDir data;
};

// Sizes from about 1 KB to over 512 KB let workers finish out of list order, which must show
// neither in the progress nor in the order of the updates.
TEST_F(BundleCheckHashingTest, WithManyFilesTheProgressOnlyRisesAndTheUpdatesComeInListOrder) {
    std::vector<ResourceManager::MD5Data> list;
    std::vector<std::string> expectedUpdates;
    std::uint64_t validBytes = 0;
    for (int i = 0; i < 150; ++i) {
        const std::string name = "many/" + std::to_string(i);
        const std::string content(i % 9 == 0 ? 512 * 1024 + i : 1000 + i, static_cast<char>('A' + i % 26));
        // Files 5, 18, 31 and so on are missing; files 2, 19, 36 and so on differ. File 70 is
        // both: it is not written at all and is expected once.
        const bool isMissing = i % 13 == 5;
        const bool isDifferent = i % 17 == 2;
        // The added "old" makes a changed file three bytes longer than listed, so file 19 has 1022
        // bytes instead of 1019.
        if (!isMissing)
            WriteBytes(data.Path() / "AssetBundles" / name, TextBytes(isDifferent ? content + "old" : content));
        list.push_back({"/" + name, content.size(), Md5::OfText(content), content.size()});
        if (isMissing || isDifferent)
            expectedUpdates.push_back(list.back().file);
        else
            validBytes += content.size();
    }
    auto reports = std::make_shared<int>(0);
    std::vector<std::pair<std::uint64_t, std::uint64_t>> progress;
    BundleCheck& check = AddObjectWith<BundleCheck>("Main");
    check.Begin(std::make_unique<CountingView>(reports, &progress), list, [] {});
    while (check.IsHashing()) {
        // Waits at most 5 ms at a time, so the steps in between can pass on partial progress.
        check.WaitForHashing(std::chrono::milliseconds(5));
        Step();
    }
    // With no reports the loop below would run zero times and prove nothing.
    ASSERT_FALSE(progress.empty());
    for (std::size_t i = 1; i < progress.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(progress[i].first, progress[i - 1].first);
        EXPECT_LT(progress[i].first, progress[i].second) << "not full while updates are missing";
    }
    // Missing and changed files add nothing, so what remains to the total is what must be
    // downloaded.
    EXPECT_EQ(check.Count(), validBytes);
    std::vector<std::string> updates;
    for (const ResourceManager::MD5Data& entry : check.Updates())
        updates.push_back(entry.file);
    EXPECT_EQ(updates, expectedUpdates);
}

TEST_F(BundleCheckHashingTest, DestroyingTheCheckMidHashEndsItsWorkersAndNothingReachesTheViewAfter) {
    std::vector<ResourceManager::MD5Data> list;
    // Large files, 48 in number, leave hashing unfinished when the check is destroyed right after
    // Begin.
    const std::string content(2 * 1024 * 1024, 'k');
    for (int i = 0; i < 48; ++i) {
        const std::string name = "abandon/" + std::to_string(i);
        WriteBytes(data.Path() / "AssetBundles" / name, TextBytes(content));
        list.push_back({"/" + name, content.size(), Md5::OfText(content), content.size()});
    }
    // Taken before Begin starts any worker, so threads the engine already runs do not count
    // against the check.
    const std::size_t before = ThreadCount();
    auto reports = std::make_shared<int>(0);
    bool isInstalled = false;
    BundleCheck& check = AddObjectWith<BundleCheck>("Main");
    check.Begin(std::make_unique<CountingView>(reports), list, [&] { isInstalled = true; });
    ASSERT_TRUE(check.IsHashing());
    Object::Destroy(check.gameObject());
    Step();
    EXPECT_EQ(ThreadCount(), before) << "every worker ended with the check";
    const int shown = *reports;
    StepFor(std::chrono::seconds(1));
    EXPECT_EQ(*reports, shown);
    EXPECT_FALSE(isInstalled);
}

// The check leaves the stamps of the copies it confirmed for the next start; a copy written since
// is hashed again and, when it differs, leaves the record.
TEST_F(BundleCheckHashingTest, AFinishedCheckRecordsWhatItConfirmedAndTheNextOneChecksWhatChanged) {
    std::vector<ResourceManager::MD5Data> list;
    for (int i = 0; i < 5; ++i) {
        const std::string name = "kept/" + std::to_string(i);
        const std::string content(2000 + i, static_cast<char>('a' + i));
        WriteBytes(data.Path() / "AssetBundles" / name, TextBytes(content));
        list.push_back({"/" + name, content.size(), Md5::OfText(content), content.size()});
    }
    // One start from beginning to end: hash everything, copy the names of the updates, then
    // destroy the check. The names are copied first because the list they come from belongs to the
    // check.
    const auto runCheck = [&] {
        auto reports = std::make_shared<int>(0);
        BundleCheck& check = AddObjectWith<BundleCheck>("Main");
        check.Begin(std::make_unique<CountingView>(reports), list, [] {});
        while (check.IsHashing()) {
            check.WaitForHashing(std::chrono::milliseconds(5));
            Step();
        }
        std::vector<std::string> updates;
        for (const ResourceManager::MD5Data& entry : check.Updates())
            updates.push_back(entry.file);
        Object::Destroy(check.gameObject());
        Step();
        return updates;
    };
    EXPECT_TRUE(runCheck().empty());
    EXPECT_EQ(CheckedBundles::Load().Count(), 5u);

    const fs::path changed = data.Path() / "AssetBundles" / "kept" / "3";
    // File 3 had 2000 + 3 bytes, and the new content has the same length, so the size cannot give
    // the change away.
    WriteBytes(changed, TextBytes(std::string(2003, 'z')));
    // Moves the time on by five seconds, as a rewrite this soon could otherwise carry the same
    // stamp on a coarse file clock.
    fs::last_write_time(changed, fs::last_write_time(changed) + std::chrono::seconds(5));
    EXPECT_EQ(runCheck(), (std::vector<std::string>{"/kept/3"}));
    // Five were confirmed before; the changed one has left the record and the other four remain.
    EXPECT_EQ(CheckedBundles::Load().Count(), 4u);
}

} // namespace
