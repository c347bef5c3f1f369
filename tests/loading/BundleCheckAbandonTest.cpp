/*
 * Starts a BundleCheck over 48 files of 2 MiB each, destroys it while it is still hashing, and
 * checks that its worker threads are gone and that its view hears nothing more. Threads are
 * counted before Begin and again after the destruction. The view reports into a counter it shares
 * with the test, so the number can still be read once the check and its view are gone.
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

// Linux lists one entry per thread of the process in this folder, so the number of entries is the
// thread count.
std::size_t ThreadCount() {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator()));
}

// Counts what reaches the loading view; it may outlive the check that drove it.
class CountingView final : public BundleCheckView {
public:
    explicit CountingView(std::shared_ptr<int> shown) : reports(std::move(shown)) {}
    void KeepUntilFinished(std::function<void()>) override {}
    void CanQuit(bool) override {}
    void ShowProgress(std::uint64_t, std::uint64_t, const std::string&) override { ++*reports; }
    void Confirm(const std::string&, const std::string&, std::function<void()>, const std::string&,
                 std::function<void()>) override {
        ++*reports;
    }
    void Quit() override {}

private:
    std::shared_ptr<int> reports;
};

class BundleCheckAbandonTest : public EngineTest {
protected:
    BundleCheckAbandonTest() { DataFolder::Set(data.Path()); }

    TempDir data;
};

TEST_F(BundleCheckAbandonTest, DestroyingTheCheckMidHashEndsItsWorkersAndNothingReachesTheViewAfter) {
    std::vector<ResourceManager::MD5Data> list;
    // The files come to 96 MiB, which keeps the workers busy long enough for the check to be
    // destroyed mid-hash.
    const std::string content(2 * 1024 * 1024, 'k');
    for (int i = 0; i < 48; ++i) {
        const std::string name = "abandon/" + std::to_string(i);
        WriteBytes(data.Path() / "AssetBundles" / name, TextBytes(content));
        list.push_back({"/" + name, content.size(), Md5::OfText(content), content.size()});
    }
    const std::size_t before = ThreadCount();
    auto reports = std::make_shared<int>(0);
    bool isInstalled = false;
    BundleCheck& check = AddObjectWith<BundleCheck>("Main");
    check.Begin(std::make_unique<CountingView>(reports), list, [&] { isInstalled = true; });
    ASSERT_TRUE(check.IsHashing());
    Object::Destroy(check.gameObject());
    Step();
    EXPECT_EQ(ThreadCount(), before) << "every worker ended with the check";
    // Reports made before the destruction are allowed; only growth during the second that follows
    // fails the test.
    const int shown = *reports;
    StepFor(std::chrono::seconds(1));
    EXPECT_EQ(*reports, shown);
    EXPECT_FALSE(isInstalled);
}

} // namespace
