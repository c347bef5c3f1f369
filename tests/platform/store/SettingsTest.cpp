/*
 * Tests the settings kept by key in settings.json in the data folder. Settings and DataFolder are
 * used through static calls, so the fixture points them at its own temporary folder and calls
 * Reload to drop what was loaded before. Tests save through the setters or write the file by hand,
 * then reload and read back. A file that cannot be used gives the fallback values and is moved
 * aside under a damaged- name, with one log line that does not show its text.
 */
#include "platform/store/Settings.h"

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/store/DataFolder.h"
#include "support/DeepJson.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

class SettingsTest : public ::testing::Test {
protected:
    // The folder member is constructed before this body runs, so its path is ready to be set;
    // Reload has to come after Set to read from the new place.
    SettingsTest() {
        DataFolder::Set(folder.Path());
        Settings::Reload();
    }
    // Members are destroyed after this body, so the temporary folder still exists during the
    // reload.
    ~SettingsTest() override { Settings::Reload(); }

    // Matches by prefix, so the tests do not depend on the rest of the name. Directory order is
    // unspecified, which is why callers check that there is exactly one entry before they use the
    // first.
    std::vector<std::filesystem::path> SetAside() const {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            if (entry.path().filename().string().starts_with("settings.json.damaged-"))
                found.push_back(entry.path());
        return found;
    }

    TempDir folder;
};

TEST_F(SettingsTest, ValuesPersistAcrossReloads) {
    Settings::SetInt("first", 1);
    Settings::SetFloat("MUSIC_VOLUME", 0.25f);
    Settings::SetString("CandenceMac", "AA:BB");
    Settings::Reload();
    EXPECT_EQ(Settings::GetInt("first"), 1);
    EXPECT_FLOAT_EQ(Settings::GetFloat("MUSIC_VOLUME", 1), 0.25f);
    EXPECT_EQ(Settings::GetString("CandenceMac"), "AA:BB");
    Settings::DeleteKey("CandenceMac");
    Settings::Reload();
    EXPECT_FALSE(Settings::HasKey("CandenceMac"));
    EXPECT_EQ(Settings::GetString("CandenceMac", "none"), "none");
}

TEST_F(SettingsTest, ADamagedFileGivesDefaultsAndIsSetAsideWholeWithoutLoggingIt) {
    const char* CASES[] = {"", "{\"first\":", "[1]", "\"text\"", "\x01garbage"};
    for (const char* damaged : CASES) {
        SCOPED_TRACE(damaged);
        // What earlier rounds set aside is removed, so that the count of one below belongs to this
        // case alone.
        for (const std::filesystem::path& old : SetAside())
            std::filesystem::remove(old);
        folder.Write("settings.json", damaged);
        LogCapture log;
        Settings::Reload();
        EXPECT_EQ(Settings::GetInt("first", 7), 7);
        EXPECT_FALSE(Settings::HasKey("first"));
        EXPECT_FALSE(std::filesystem::exists(Settings::File()));
        const std::vector<std::filesystem::path> aside = SetAside();
        ASSERT_EQ(aside.size(), 1u);
        // The fallback "?" tells a file that cannot be read apart from the empty case, whose text
        // is "" as well.
        EXPECT_EQ(Files::ReadText(aside[0]).value_or("?"), damaged) << "set aside whole";
        ASSERT_EQ(log.Lines().size(), 1u);
        // Searching for an empty string matches at position 0, so the empty case would fail this
        // check.
        if (*damaged != '\0') {
            EXPECT_EQ(log.Lines()[0].find(damaged), std::string::npos) << log.Lines()[0];
        }
        EXPECT_EQ(log.Lines()[0].find("garbage"), std::string::npos) << log.Lines()[0];
    }
    Settings::SetInt("first", 1);
    Settings::Reload();
    EXPECT_EQ(Settings::GetInt("first"), 1);
}

TEST_F(SettingsTest, AFolderInPlaceOfTheFileIsSetAsideSoThatChangesAreSaved) {
    // A directory with content takes the file's own name, so it must be moved away whole before
    // SetInt can save a file there.
    std::filesystem::create_directories(folder / "settings.json" / "inside");
    Settings::Reload();
    EXPECT_EQ(Settings::GetInt("first", 7), 7);
    Settings::SetInt("first", 1);
    Settings::Reload();
    EXPECT_EQ(Settings::GetInt("first"), 1);
    ASSERT_EQ(SetAside().size(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(SetAside()[0] / "inside"));
}

TEST_F(SettingsTest, AFileNestedTooDeepIsTreatedAsDamagedWithOneLine) {
    for (const DeepJsonCase& c : DeepJson::TooDeep(128)) {
        SCOPED_TRACE(c.what);
        const std::string text = R"({"first": 1, "CandenceMac": "AA:BB", "deep": )" + c.value + "}";
        for (const std::filesystem::path& old : SetAside())
            std::filesystem::remove(old);
        folder.Write("settings.json", text);
        LogCapture log;
        Settings::Reload();
        // The key first stands before the deep part and is well formed, yet it is not salvaged:
        // the whole file counts as damaged.
        EXPECT_EQ(Settings::GetInt("first", 7), 7);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find("damaged"), std::string::npos) << log.Lines()[0];
        EXPECT_NE(log.Lines()[0].find("deeper than"), std::string::npos) << log.Lines()[0];
        const std::vector<std::filesystem::path> aside = SetAside();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(Files::ReadText(aside[0]).value_or("?"), text) << "set aside whole, never rewritten";
    }
}

TEST_F(SettingsTest, ADamagedFileIsLoggedWithoutItsText) {
    // The texts break at different points: in a string left open, at a bare word and after a
    // complete object. None may bring its value into the log line.
    const std::string CASES[] = {R"({"CandenceMac": "AA:BB-secret)", R"({"CandenceMac": AA:BB-secret})",
                                 R"({"CandenceMac": "AA:BB-secret"} AA:BB-secret)"};
    for (const std::string& damaged : CASES) {
        SCOPED_TRACE(damaged);
        folder.Write("settings.json", damaged);
        LogCapture log;
        Settings::Reload();
        EXPECT_FALSE(Settings::HasKey("CandenceMac"));
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].find("secret"), std::string::npos) << log.Lines()[0];
    }
}

TEST_F(SettingsTest, AValueOfAnotherTypeReadsAsTheFallback) {
    folder.Write("settings.json", R"({"first":"yes","HDR":1.5,"name":3})");
    Settings::Reload();
    EXPECT_EQ(Settings::GetInt("first", -1), -1);
    // A fraction is still a number, so it is cut to an int; only a value of another type gives the
    // fallback.
    EXPECT_EQ(Settings::GetInt("HDR"), 1);
    EXPECT_EQ(Settings::GetString("name", "x"), "x");
}

TEST_F(SettingsTest, AWholeNumberOfAnySizeReadsAsTheNearestInt) {
    constexpr int MAX = std::numeric_limits<int>::max();
    constexpr int MIN = std::numeric_limits<int>::min();
    struct Case {
        const char* stored;
        int read;
    };
    // Values outside the int range clamp to the nearer end and fractions are cut towards zero, so
    // -1.9 gives -1. 2147483648 is one above the largest int and must give 2147483647 rather than
    // wrap. The 23-digit number is past 64 bits, so the library holds it as a double, and casting
    // that to int without a clamp would be undefined.
    const Case CASES[] = {
        {"2147483647", MAX},
        {"2147483648", MAX},
        {"-2147483649", MIN},
        {"9223372036854775807", MAX},
        {"-9223372036854775808", MIN},
        {"18446744073709551615", MAX},
        {"1e300", MAX},
        {"-1e300", MIN},
        {"99999999999999999999999", MAX},
        {"1.9", 1},
        {"-1.9", -1},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.stored);
        folder.Write("settings.json", std::string(R"({"value": )") + c.stored + "}");
        Settings::Reload();
        EXPECT_EQ(Settings::GetInt("value", 7), c.read);
    }
}

TEST_F(SettingsTest, ANumberPastAFloatsRangeReadsAsTheNearestFloat) {
    constexpr float MAX = std::numeric_limits<float>::max();
    struct Case {
        const char* stored;
        float read;
    };
    // 1e300 fits a double but not a float, and must give the largest finite float instead of
    // infinity. Whole numbers are accepted too: 18446744073709551615 rounds to 2^64 as a float.
    const Case CASES[] = {{"1e300", MAX}, {"-1e300", -MAX}, {"18446744073709551615", 18446744073709551615.0f},
                          {"0.25", 0.25f}, {"-3", -3.0f}};
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.stored);
        folder.Write("settings.json", std::string(R"({"MUSIC_VOLUME": )") + c.stored + "}");
        Settings::Reload();
        EXPECT_FLOAT_EQ(Settings::GetFloat("MUSIC_VOLUME", 7), c.read);
    }
}

} // namespace
