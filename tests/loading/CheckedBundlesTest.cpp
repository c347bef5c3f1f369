/*
 * Tests the record that lets a later check skip hashing copies that have not changed. The first
 * tests cover the record alone: what counts as unchanged after a save and load, and what happens
 * to a file that cannot be used. The last one runs two hashers in a row, handing the record of the
 * first to the second, and counts how many entries each had to hash. The record file and the
 * copies live in a temporary data folder, set before each test body runs.
 */
#include "loading/CheckedBundles.h"

#include <cctype>
#include <filesystem>

#include <gtest/gtest.h>

#include "loading/BundleFolder.h"
#include "loading/BundleHasher.h"
#include "platform/codec/Md5.h"
#include "platform/store/DataFolder.h"
#include "support/TempDir.h"

namespace {

using MD5Data = ResourceManager::MD5Data;
namespace fs = std::filesystem;

class CheckedBundlesTest : public ::testing::Test {
protected:
    CheckedBundlesTest() { DataFolder::Set(data.Path()); }

    // A local copy with the given content, listed with its own digest.
    MD5Data Local(const std::string& name, const std::string& content) {
        WriteBytes(LocalPath(name), TextBytes(content));
        return {"/" + name, content.size(), Md5::OfText(content), content.size()};
    }
    fs::path LocalPath(const std::string& name) const { return data.Path() / "AssetBundles" / name; }

    TempDir data;
};

TEST_F(CheckedBundlesTest, ACopyIsUnchangedOnlyWithTheSameSizeWriteTimeAndDigestAfterASaveAndLoad) {
    const MD5Data entry = Local("b/one", "twelve bytes");
    // Dereferenced without a check because the line above has just written the file.
    const CheckedBundles::Stamp stamp = *CheckedBundles::StampOf(LocalPath("b/one"));
    EXPECT_EQ(stamp.size, 12u);
    CheckedBundles record;
    record.Remember(entry.file, entry.md5, stamp);
    ASSERT_TRUE(record.Save());
    // Read back from disk, so the cases below also show that size, write time and digest survive
    // the file format to the last nanosecond.
    const CheckedBundles loaded = CheckedBundles::Load();
    ASSERT_EQ(loaded.Count(), 1u);

    struct Case {
        const char* what;
        std::string file;
        std::string md5;
        CheckedBundles::Stamp now;
        bool isUnchanged;
    };
    // Every case after the first changes exactly one thing, so a wrong answer points at the
    // comparison that failed.
    const Case CASES[] = {
        {"as confirmed", entry.file, entry.md5, stamp, true},
        {"another size", entry.file, entry.md5, {stamp.size + 1, stamp.writeNanoseconds}, false},
        {"written since", entry.file, entry.md5, {stamp.size, stamp.writeNanoseconds + 1}, false},
        {"another digest listed", entry.file, Md5::OfText("other"), stamp, false},
        {"another file", "/b/two", entry.md5, stamp, false},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(loaded.IsUnchanged(c.file, c.md5, c.now), c.isUnchanged);
    }
    std::string upper = entry.md5;
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF. Digits pass through unchanged.
    for (char& letter : upper)
        letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    EXPECT_TRUE(loaded.IsUnchanged(entry.file, upper, stamp)) << "digests compare with case ignored";
}

TEST_F(CheckedBundlesTest, ADamagedRecordIsSetAsideAndEveryCopyIsHashedAgain) {
    for (const char* text : {"{not json", "[1, 2]", R"({"version": 99, "files": {}})",
                             R"({"files": "text", "version": "text"})", R"({"version": null, "files": {}})",
                             R"({"version": 1.5, "files": {}})"}) {
        SCOPED_TRACE(text);
        // Written anew for each text, since loading a damaged record takes the file away from this
        // name.
        WriteBytes(data.Path() / CheckedBundles::FILE_NAME, TextBytes(text));
        EXPECT_EQ(CheckedBundles::Load().Count(), 0u);
        EXPECT_FALSE(fs::exists(data.Path() / CheckedBundles::FILE_NAME));
    }
    // The last load in the loop removed the file from its place, so this one starts with none.
    EXPECT_EQ(CheckedBundles::Load().Count(), 0u) << "no record is an empty one";
}

TEST_F(CheckedBundlesTest, TheNextCheckHashesOnlyWhatChangedSinceTheRecord) {
    std::vector<MD5Data> list;
    for (int i = 0; i < 6; ++i)
        list.push_back(Local("set/" + std::to_string(i), std::string(1000 + i, static_cast<char>('a' + i))));
    list.push_back({"/set/missing", 5, Md5::OfText("hello"), 5});

    BundleHasher first(list, CheckedBundles::Load(), 2);
    ASSERT_TRUE(first.WaitUntilDone(std::chrono::seconds(60)));
    // An empty record matches nothing, so all seven entries count as hashed, the missing one
    // included.
    EXPECT_EQ(first.HashedCount(), list.size());
    const CheckedBundles record = first.Checked();
    EXPECT_EQ(record.Count(), 6u) << "every valid copy, and no missing one";

    // One copy rewritten with other bytes of the same size, one removed.
    WriteBytes(LocalPath("set/2"), TextBytes(std::string(1002, 'z')));
    // Pushes the write time on by five seconds, so the stamp differs even where the file system's
    // clock is too coarse to tell the two writes apart. The size stays 1002 bytes and gives
    // nothing away.
    fs::last_write_time(LocalPath("set/2"), fs::last_write_time(LocalPath("set/2")) + std::chrono::seconds(5));
    fs::remove(LocalPath("set/4"));
    BundleHasher second(list, record, 2);
    ASSERT_TRUE(second.WaitUntilDone(std::chrono::seconds(60)));
    const BundleHasher::Snapshot done = second.Read();
    // Index 2 was rewritten, 4 removed, and 6 was never there.
    EXPECT_EQ(done.updates, (std::vector<std::size_t>{2, 4, 6}));
    EXPECT_EQ(second.HashedCount(), 3u) << "the rewritten copy and the two not there; the others matched";
    // Entries 0, 1, 3 and 5 carry over although they were not hashed this time, so the new record
    // can serve the check after this one.
    EXPECT_EQ(second.Checked().Count(), 4u);
}

} // namespace
