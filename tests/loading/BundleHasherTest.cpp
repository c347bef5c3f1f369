#include "loading/BundleHasher.h"

#include <gtest/gtest.h>

#include "loading/BundleFolder.h"
#include "platform/codec/Md5.h"
#include "platform/store/DataFolder.h"
#include "support/TempDir.h"

namespace {

using MD5Data = ResourceManager::MD5Data;

class BundleHasherTest : public ::testing::Test {
protected:
    BundleHasherTest() { DataFolder::Set(data.Path()); }

    // A local copy with the given content, listed with the digest of `listed`.
    MD5Data Local(const std::string& name, const std::string& content, const std::string& listed) {
        WriteBytes(data.Path() / "AssetBundles" / name, TextBytes(content));
        return {"/" + name, content.size(), Md5::OfText(listed), content.size()};
    }

    TempDir data;
};

TEST_F(BundleHasherTest, ValidCopiesCountTheirSizeAndTheOthersAreUpdatesInListOrder) {
    std::vector<MD5Data> list;
    list.push_back(Local("a/valid", "aaaa", "aaaa"));
    list.push_back({"/a/missing", 7, Md5::OfText("x"), 7});
    list.push_back(Local("a/different", "old", "new"));
    list.push_back(Local("a/second", "bbbbbbbb", "bbbbbbbb"));
    BundleHasher hasher(list);
    ASSERT_TRUE(hasher.WaitUntilDone(std::chrono::seconds(10)));
    BundleHasher::Snapshot done = hasher.Read();
    EXPECT_TRUE(done.isDone);
    EXPECT_EQ(done.checked, 4u);
    EXPECT_EQ(done.count, 12u);
    EXPECT_EQ(done.updates, (std::vector<std::size_t>{1, 2}));
}

TEST_F(BundleHasherTest, TheMainThreadReadsARisingCountWhileTheWorkerRuns) {
    std::vector<MD5Data> list;
    const std::string content(256 * 1024, 'z');
    for (int i = 0; i < 40; ++i)
        list.push_back(Local("big/" + std::to_string(i), content, content));
    BundleHasher hasher(list);
    std::uint64_t last = 0;
    std::size_t reads = 0;
    while (!hasher.Read().isDone) {
        BundleHasher::Snapshot now = hasher.Read();
        EXPECT_GE(now.count, last);
        last = now.count;
        ++reads;
        hasher.WaitUntilDone(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(hasher.Read().count, 40u * content.size());
    EXPECT_GE(reads, 1u) << "the caller was free while the hashing ran";
}

} // namespace
