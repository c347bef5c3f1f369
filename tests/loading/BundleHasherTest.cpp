/*
 * Tests the background hashing of local bundle copies against a digest list. Each test writes
 * files below a temporary data folder, lists them with matching or differing digests, starts a
 * hasher and reads its snapshots while it runs or once it is done. Bytes of matching copies go
 * into the count, and list indices of the others go into the updates. The data folder has to be
 * set before a hasher starts, which the fixture's constructor does.
 */
#include "loading/BundleHasher.h"

#include <filesystem>
#include <numeric>

#include <gtest/gtest.h>

#include "loading/BundleFolder.h"
#include "platform/codec/Md5.h"
#include "platform/store/DataFolder.h"
#include "support/TempDir.h"

namespace {

using MD5Data = ResourceManager::MD5Data;
namespace fs = std::filesystem;

// Threads of this process, as the kernel lists them.
std::size_t ThreadCount() {
    // The kernel keeps one entry per thread in this folder, so the distance between the begin and
    // end iterators is the number of threads, the calling one included.
    return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator()));
}

class BundleHasherTest : public ::testing::Test {
protected:
    BundleHasherTest() { DataFolder::Set(data.Path()); }

    // A local copy with the given content, listed with the digest of `listed`.
    MD5Data Local(const std::string& name, const std::string& content, const std::string& listed) {
        // The listed size is the real one even when `listed` differs from `content`, so a mismatch
        // made here shows in the digest and not in the size.
        WriteBytes(data.Path() / "AssetBundles" / name, TextBytes(content));
        return {"/" + name, content.size(), Md5::OfText(listed), content.size()};
    }

    // The leading slash has to go: joining a path with an absolute one would drop the data folder
    // from the result.
    fs::path LocalPath(const MD5Data& entry) const { return data.Path() / "AssetBundles" / entry.file.substr(1); }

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
    // Only the valid copies add up: 4 bytes of a/valid and 8 of a/second. The 7 listed for the
    // missing file and the 3 of the differing one stay out.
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
    // Each pass takes a fresh snapshot for the count, so the worker may finish between the two
    // reads; the count still must not fall. The short wait keeps the loop from spinning.
    while (!hasher.Read().isDone) {
        BundleHasher::Snapshot now = hasher.Read();
        EXPECT_GE(now.count, last);
        last = now.count;
        ++reads;
        hasher.WaitUntilDone(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(hasher.Read().count, 40u * content.size());
    // Needs the hasher to be still busy at the first look, which is why the list holds 40 files of
    // 256 KiB, 10 MiB in all.
    EXPECT_GE(reads, 1u) << "the caller was free while the hashing ran";
}

// Every snapshot is a finished prefix of the list: the updates and the count are exactly those
// of the entries before `checked`, whatever order the workers finish in.
TEST_F(BundleHasherTest, ManyFilesOnManyWorkersArePublishedInListOrder) {
    std::vector<MD5Data> list;
    std::vector<bool> isValid;
    for (int i = 0; i < 90; ++i) {
        const std::string name = "many/" + std::to_string(i);
        // Big and small files mixed, so that later files often finish before earlier ones.
        const std::string content(i % 5 == 0 ? 1024 * 1024 + i : 100 + i, static_cast<char>('a' + i % 26));
        // The order of the branches decides overlaps. Entry 59 fits both this rule and the next
        // (59 % 7 is 3, 59 % 11 is 4) and ends up missing. Entries 50 and 60 fit neither, so they
        // reach their own branches.
        if (i % 7 == 3) {
            list.push_back({"/" + name, content.size(), Md5::OfText(content), content.size()}); // missing
        } else if (i % 11 == 4) {
            list.push_back(Local(name, content, content + "changed"));
        } else if (i == 50) {
            fs::create_directories(data.Path() / "AssetBundles" / name); // a folder where the file should be
            list.push_back({"/" + name, content.size(), Md5::OfText(content), content.size()});
        } else if (i == 60) {
            fs::create_directories(data.Path() / "AssetBundles" / "many");
            // The link's target does not exist, so the name is present in the folder but cannot be
            // opened as a file.
            fs::create_symlink(data.Path() / "nowhere", data.Path() / "AssetBundles" / name);
            list.push_back({"/" + name, content.size(), Md5::OfText(content), content.size()});
        } else {
            list.push_back(Local(name, content, content));
        }
        // Has to repeat the conditions of the branches above, because the expected snapshots are
        // worked out from these flags alone.
        isValid.push_back(i % 7 != 3 && i % 11 != 4 && i != 50 && i != 60);
    }
    // Works out in plain sequence what a snapshot should hold after the first `checked` entries.
    // For 5 it counts the sizes of entries 0, 1 and 2 and lists 3 (missing) and 4 (changed) as
    // updates.
    auto expectedAt = [&](std::size_t checked) {
        BundleHasher::Snapshot expected;
        for (std::size_t i = 0; i < checked; ++i) {
            if (isValid[i])
                expected.count += list[i].size;
            else
                expected.updates.push_back(i);
        }
        return expected;
    };
    // The runs leave the files as they are, so the same expectations hold for each number of
    // workers.
    for (std::size_t workers : {std::size_t{1}, std::size_t{3}, std::size_t{8}}) {
        SCOPED_TRACE(workers);
        BundleHasher hasher(list, workers);
        EXPECT_EQ(hasher.WorkerCount(), workers);
        std::size_t lastChecked = 0;
        BundleHasher::Snapshot now = hasher.Read();
        for (;;) {
            EXPECT_GE(now.checked, lastChecked);
            lastChecked = now.checked;
            const BundleHasher::Snapshot expected = expectedAt(now.checked);
            ASSERT_EQ(now.updates, expected.updates) << "after " << now.checked;
            ASSERT_EQ(now.count, expected.count) << "after " << now.checked;
            // Tested after the comparisons, so the final snapshot is checked like the ones before
            // it.
            if (now.isDone)
                break;
            hasher.WaitUntilDone(std::chrono::milliseconds(1));
            now = hasher.Read();
        }
        EXPECT_EQ(now.checked, list.size());
    }
}

TEST_F(BundleHasherTest, FilesThatGoAwayOrTurnUnreadableWhileHashingAreUpdates) {
    std::vector<MD5Data> list;
    // One worker works through these first, which leaves time to damage the files after them.
    const std::string big(4 * 1024 * 1024, 'q');
    for (int i = 0; i < 12; ++i)
        list.push_back(Local("slow/" + std::to_string(i), big, big));
    const MD5Data removed = Local("late/removed", "gone soon", "gone soon");
    const MD5Data replaced = Local("late/replaced", "a file now", "a file now");
    const MD5Data kept = Local("late/kept", "stays", "stays");
    list.push_back(removed);
    list.push_back(replaced);
    list.push_back(kept);

    // With a single worker the 48 MiB of slow files come first, so the changes below are made
    // after the hasher has started but are meant to land before it reaches the late files.
    BundleHasher hasher(list, 1);
    fs::remove(LocalPath(removed));
    fs::remove(LocalPath(replaced));
    // A folder now stands under the file's name, so the path exists but has no content to read.
    fs::create_directories(LocalPath(replaced));
    ASSERT_TRUE(hasher.WaitUntilDone(std::chrono::seconds(60)));
    const BundleHasher::Snapshot done = hasher.Read();
    // The slow files take indices 0 to 11, so the removed file is 12 and the replaced one 13. The
    // kept file at 14 shows that the worker carries on after failures.
    EXPECT_EQ(done.updates, (std::vector<std::size_t>{12, 13}));
    EXPECT_EQ(done.count, 12 * big.size() + kept.size);
    EXPECT_EQ(done.checked, list.size());
}

TEST_F(BundleHasherTest, NoWorkerOutlivesTheHasherEvenWhenItIsAbandonedEarly) {
    std::vector<MD5Data> list;
    const std::string content(1024 * 1024, 'w');
    for (int i = 0; i < 64; ++i)
        list.push_back(Local("abandoned/" + std::to_string(i), content, content));
    // Taken before any hasher exists, as the number that each round has to return to.
    const std::size_t before = ThreadCount();
    for (std::size_t workers : {std::size_t{1}, std::size_t{4}, BundleHasher::DefaultWorkerCount()}) {
        SCOPED_TRACE(workers);
        {
            BundleHasher hasher(list, workers);
            // The 64 MiB list is there to keep the workers busy at this point; the closing brace
            // then destroys the hasher in the middle of its work.
            EXPECT_FALSE(hasher.Read().isDone);
        }
        // Compared right after the destructor, with no waiting, so the workers must have been
        // joined by the time it returns.
        EXPECT_EQ(ThreadCount(), before);
    }
}

} // namespace
