/*
 * These tests write records as JSON files into a temporary data folder and read them back.
 * SaveData puts a record into a file named after its key, and LoadData returns either the stored
 * record or one with default values, so a caller gets a usable record even when the file is
 * missing or damaged. The data folder is set for the whole process, so it has to be set before the
 * first load or save of each test.
 */
#include "loading/SaveManager.h"

#include <gtest/gtest.h>

#include "platform/store/DataFolder.h"
#include "support/TempDir.h"

namespace {

// The defaults differ from an empty string and zero, so a test can tell a fallback to the defaults
// from fields that were merely cleared. The macro takes a member that is absent from the JSON from
// a default-constructed Sample.
struct Sample {
    std::string name = "nobody";
    int count = 3;
    std::vector<int> ids;
    bool operator==(const Sample&) const = default;
    NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(Sample, name, count, ids)
};

class SaveManagerTest : public ::testing::Test {
protected:
    // The folder member is constructed before this body runs, so its path already exists here.
    SaveManagerTest() { DataFolder::Set(folder.Path()); }
    TempDir folder;
};

TEST_F(SaveManagerTest, AMissingFileReadsAsDefaultsAndASavedRecordReadsBackEqual) {
    EXPECT_EQ(SaveManager::LoadData<Sample>("Sample"), Sample{});
    Sample saved{"rider", 9, {4, 5}};
    ASSERT_TRUE(SaveManager::SaveData(saved, "Sample"));
    EXPECT_EQ(SaveManager::LoadData<Sample>("Sample"), saved);
    EXPECT_NE(folder.Read("Sample.json").find("\n"), std::string::npos) << "pretty-printed";
}

TEST_F(SaveManagerTest, MissingMembersKeepTheirDefaults) {
    folder.Write("Sample.json", R"({"name":"half"})");
    Sample loaded = SaveManager::LoadData<Sample>("Sample");
    EXPECT_EQ(loaded.name, "half");
    EXPECT_EQ(loaded.count, 3);
}

TEST_F(SaveManagerTest, ADamagedFileReadsAsDefaultsAndIsLeftInPlace) {
    // The texts fail at different points: some do not parse, the array has the wrong shape, and
    // the text in "count" is only noticed when the member is converted. In each case the whole
    // record falls back to defaults.
    const char* CASES[] = {"", "{\"name\":", "[1,2]", "{\"count\":\"many\"}", "\xff\xfe"};
    for (const char* damaged : CASES) {
        SCOPED_TRACE(damaged);
        folder.Write("Sample.json", damaged);
        EXPECT_EQ(SaveManager::LoadData<Sample>("Sample"), Sample{});
        EXPECT_EQ(folder.Read("Sample.json"), damaged);
    }
}

// The second save replaces an existing file, a different path from creating it. One file at the
// end means that both saves went to the same name.
TEST_F(SaveManagerTest, SavingLeavesNoTemporaryFilesBehind) {
    ASSERT_TRUE(SaveManager::SaveData(Sample{}, "Sample"));
    ASSERT_TRUE(SaveManager::SaveData(Sample{"again", 1, {}}, "Sample"));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

} // namespace
