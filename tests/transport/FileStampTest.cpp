/*
 * Checks the two ways a cached copy is compared with what is expected of it: by its last write
 * time in ticks and by its MD5 digest. Each test makes real files in a temporary folder, so the
 * values pass through the file system. Anything but an exact match on a regular file has to answer
 * false.
 */
#include "transport/FileStamp.h"

#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/core/Clocks.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(FileStampTest, WriteTicksCountHundredNanosecondsSinceYearOneAndCutOffTheRest) {
    struct Case {
        const char* what;
        std::chrono::sys_time<std::chrono::nanoseconds> written;
        std::int64_t expected;
    };
    const auto noon = std::chrono::sys_days{std::chrono::year{2024} / 5 / 1} + 12h;
    // A tick is 100 ns, so 123'456'789 ns holds 1'234'567 whole ticks and the last 89 ns are
    // dropped.
    const Case CASES[] = {
        {"the Unix epoch", std::chrono::sys_time<std::chrono::nanoseconds>{}, Clocks::UNIX_EPOCH_TICKS},
        {"a whole second", noon, 638'501'616'000'000'000},
        {"a fraction of a tick", noon + 123'456'789ns, 638'501'616'001'234'567},
    };
    TempDir folder;
    folder.Write("copy", "bytes");
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        fs::last_write_time(folder / "copy", std::chrono::file_clock::from_sys(c.written));
        Result<std::int64_t> ticks = FileStamp::WriteTicks(folder / "copy");
        ASSERT_TRUE(ticks) << ticks.error().message;
        EXPECT_EQ(*ticks, c.expected);
        // The match is exact: a difference of one tick is already another version of the file.
        EXPECT_TRUE(FileStamp::MatchesWriteTicks(folder / "copy", c.expected, "copy"));
        EXPECT_FALSE(FileStamp::MatchesWriteTicks(folder / "copy", c.expected + 1, "copy"));
    }
}

TEST(FileStampTest, AMissingCopyOrAFolderNeverMatchesAndDigestsIgnoreCase) {
    TempDir folder;
    fs::create_directory(folder / "folder");
    // This is the digest of zero bytes, so a failed read that was mistaken for empty content would
    // show up as a match.
    const std::string EMPTY_DIGEST = "d41d8cd98f00b204e9800998ecf8427e";
    EXPECT_FALSE(FileStamp::WriteTicks(folder / "none"));
    EXPECT_FALSE(FileStamp::MatchesDigest(folder / "none", EMPTY_DIGEST, "none"));
    EXPECT_FALSE(FileStamp::MatchesDigest(folder / "folder", EMPTY_DIGEST, "folder"));
    // A folder does have a write time, and it is passed back unchanged here, so the refusal below
    // comes from its being a folder and not from differing ticks.
    Result<std::int64_t> folderTicks = FileStamp::WriteTicks(folder / "folder");
    ASSERT_TRUE(folderTicks);
    EXPECT_FALSE(FileStamp::MatchesWriteTicks(folder / "folder", *folderTicks, "folder"));
    folder.Write("empty", "");
    EXPECT_TRUE(FileStamp::MatchesDigest(folder / "empty", "D41D8CD98F00B204E9800998ECF8427E", "empty"));
}

} // namespace
