/*
 * These tests load a JSON manifest and read single entries by key and kind. The manifest is static
 * and shared by the process: Load replaces its content, the getters read it, and Clear empties it
 * after each test. A getter answers its default when the entry is absent or of another kind, so
 * only Load reports an error.
 */
#include <gtest/gtest.h>

#include "platform/android/Manifest.h"
#include "support/TempDir.h"

namespace {

class ManifestReadTest : public ::testing::Test {
protected:
    // Entries left behind would be visible to the next test, since the manifest does not belong to
    // the fixture.
    ~ManifestReadTest() override { android::Manifest::Clear(); }
    TempDir folder;
};

TEST_F(ManifestReadTest, ReadsEntriesByKeyAndKind) {
    folder.Write("manifest.json", R"({"isDebug": true, "ftp": false, "account_info": 12345, "channel": "store"})");
    ASSERT_TRUE(android::Manifest::Load(folder / "manifest.json"));
    EXPECT_TRUE(android::Manifest::GetBool("isDebug"));
    // The default is the opposite of the stored value, which shows that the false comes from the
    // file.
    EXPECT_FALSE(android::Manifest::GetBool("ftp", true));
    EXPECT_EQ(android::Manifest::GetInt("account_info"), 12345);
    EXPECT_EQ(android::Manifest::GetString("channel"), "store");
}

TEST_F(ManifestReadTest, AnswersTheDefaultForAbsentEntriesAndEntriesOfAnotherKind) {
    // No entry is converted to the kind asked for: "yes" and 1 are no bools, and 1.5 is not cut to
    // 1. The value 99999999999 is a whole number but larger than the 2147483647 a 32-bit int can
    // hold, so GetInt gives the default -3 and no wrapped number.
    folder.Write("manifest.json", R"({"isDebug": "yes", "ftp": 1, "account_info": 1.5, "big": 99999999999})");
    ASSERT_TRUE(android::Manifest::Load(folder / "manifest.json"));
    EXPECT_FALSE(android::Manifest::GetBool("isDebug"));
    EXPECT_TRUE(android::Manifest::GetBool("ftp", true));
    EXPECT_EQ(android::Manifest::GetInt("account_info", 7), 7);
    EXPECT_EQ(android::Manifest::GetInt("big", -3), -3);
    EXPECT_EQ(android::Manifest::GetString("missing", "none"), "none");
}

TEST_F(ManifestReadTest, ADamagedOrMissingFileIsReportedAndLeavesOnlyDefaults) {
    folder.Write("good.json", R"({"isDebug": true, "account_info": 5})");
    struct Case {
        const char* what;
        const char* content; // Null: the file is not there.
    };
    const Case CASES[] = {
        {"truncated", R"({"isDebug": tr)"},
        {"not an object", R"([1, 2, 3])"},
        {"empty", ""},
        {"missing", nullptr},
    };
    // Each round first loads a good file, so that there are entries to lose. After the failed load
    // isDebug must go from true to false and account_info from 5 to 0; old values must not shine
    // through.
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(android::Manifest::Load(folder / "good.json"));
        // The file from the round before is still in the folder, so the missing case has to delete
        // it first.
        if (c.content)
            folder.Write("bad.json", c.content);
        else
            std::filesystem::remove(folder / "bad.json");
        EXPECT_FALSE(android::Manifest::Load(folder / "bad.json"));
        EXPECT_FALSE(android::Manifest::GetBool("isDebug"));
        EXPECT_EQ(android::Manifest::GetInt("account_info"), 0);
    }
}

} // namespace
