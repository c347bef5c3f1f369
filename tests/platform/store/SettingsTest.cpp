#include "platform/store/Settings.h"

#include <gtest/gtest.h>

#include "platform/store/DataFolder.h"
#include "support/DeepJson.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

class SettingsTest : public ::testing::Test {
protected:
    SettingsTest() {
        DataFolder::Set(folder.Path());
        Settings::Reload();
    }
    ~SettingsTest() override { Settings::Reload(); }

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

TEST_F(SettingsTest, ADamagedFileGivesDefaultsAndIsKeptUntilTheNextChange) {
    const char* CASES[] = {"", "{\"first\":", "[1]", "\"text\"", "\x01garbage"};
    for (const char* damaged : CASES) {
        SCOPED_TRACE(damaged);
        folder.Write("settings.json", damaged);
        Settings::Reload();
        EXPECT_EQ(Settings::GetInt("first", 7), 7);
        EXPECT_FALSE(Settings::HasKey("first"));
        EXPECT_EQ(folder.Read("settings.json"), damaged) << "reading never rewrites the file";
    }
    Settings::SetInt("first", 1);
    Settings::Reload();
    EXPECT_EQ(Settings::GetInt("first"), 1);
}

TEST_F(SettingsTest, AFileNestedTooDeepIsTreatedAsDamagedWithOneLine) {
    for (const DeepJsonCase& c : DeepJson::TooDeep(128)) {
        SCOPED_TRACE(c.what);
        const std::string text = R"({"first": 1, "CandenceMac": "AA:BB", "deep": )" + c.value + "}";
        folder.Write("settings.json", text);
        LogCapture log;
        Settings::Reload();
        EXPECT_EQ(Settings::GetInt("first", 7), 7);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find("are damaged"), std::string::npos) << log.Lines()[0];
        EXPECT_NE(log.Lines()[0].find("deeper than"), std::string::npos) << log.Lines()[0];
        EXPECT_EQ(folder.Read("settings.json"), text) << "reading never rewrites the file";
    }
}

TEST_F(SettingsTest, ADamagedFileIsLoggedWithoutItsText) {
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
    EXPECT_EQ(Settings::GetInt("HDR"), 1);
    EXPECT_EQ(Settings::GetString("name", "x"), "x");
}

} // namespace
