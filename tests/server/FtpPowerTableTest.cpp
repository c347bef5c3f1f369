/*
 * Covers the power tables that turn a cadence and a wattage into a load level. A table is parsed
 * from JSON into rows, one per cadence; a lookup first picks the nearest row, then the nearest
 * power in it, and the position of that power is the level. Further tests cover the file names and
 * addresses made from model names, and the shipped tables.
 */
#include <gtest/gtest.h>

#include "base/TextHelpers.h"
#include "server/ConfigTestSupport.h"
#include "server/FtpConfig.h"

using namespace Configs;

namespace {

std::vector<std::int32_t> Cadences(const FtpGroup& group) {
    std::vector<std::int32_t> cadences;
    for (const FtpConfig& row : group.Ftps())
        cadences.push_back(row.Cadence());
    return cadences;
}

TEST(FtpPowerTableTest, ParsesMembersInFileOrderIntoRows) {
    Result<FtpGroup> group = FtpGroup::Parse("WX-S1", R"({"70": [10, 20, 30, 40, 50], "60": [5, 6.5, 7]})");
    ASSERT_TRUE(group);
    EXPECT_EQ(group->bikeMode, "WX-S1");
    // 70 stays ahead of 60: rows keep the order of the text and are not sorted by cadence. That
    // order matters, because it settles ties between rows.
    EXPECT_EQ(Cadences(*group), (std::vector<std::int32_t>{70, 60}));
    EXPECT_EQ(group->Ftps()[0].watts, (std::vector<float>{10, 20, 30, 40, 50}));
    EXPECT_EQ(group->Ftps()[1].watts, (std::vector<float>{5, 6.5f, 7}));
    EXPECT_EQ(group->Ftps()[1].watt, "[5,6.5,7]");
    EXPECT_EQ(group->Ftps()[1].BikeMode(), "WX-S1");
}

TEST(FtpPowerTableTest, ReadsTokensAsTheTableFormatSays) {
    struct Case {
        const char* what;
        const char* text;
        std::vector<std::int32_t> cadences;
        std::vector<std::vector<float>> powers;
    };
    // In the second case 12.5 is read from a text and 7 from a number, while x, true and null are
    // dropped without failing the row. The name 60.5 is not cut to 60 but gives cadence 0.
    const Case CASES[] = {
        {"a member that is no integer has cadence 0", R"({"fast": [1, 2], "80": [3]})", {0, 80}, {{1, 2}, {3}}},
        {"texts that read as reals are powers", R"({"60": ["12.5", "x", 7, true, null]})", {60}, {{12.5f, 7}}},
        {"an empty row", R"({"60": []})", {60}, {{}}},
        {"an empty table", R"({})", {}, {}},
        {"a member name with a fraction", R"({"60.5": [1]})", {0}, {{1}}},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        Result<FtpGroup> group = FtpGroup::Parse("M", c.text);
        ASSERT_TRUE(group);
        EXPECT_EQ(Cadences(*group), c.cadences);
        ASSERT_EQ(group->Ftps().size(), c.powers.size());
        for (std::size_t i = 0; i < c.powers.size(); ++i)
            EXPECT_EQ(group->Ftps()[i].watts, c.powers[i]);
    }
}

TEST(FtpPowerTableTest, AFileThatIsCutShortOrNoObjectGivesNoTable) {
    // The second text holds a complete row for 60 before it breaks off; that row must not survive
    // as a partial table.
    const char* BAD[] = {
        "", "{\"60\": [1, 2, 3], \"70\": [4, 5", "not json", "[1, 2, 3]", "42", "{\"60\": [1]} x", "<html>404</html>"};
    for (const char* text : BAD) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(FtpGroup::Parse("M", text));
    }
}

TEST(FtpPowerTableTest, PicksTheNearestLevelWithTheLowerOneOnATie) {
    FtpConfig row("M", 60, {50, 70, 90, 110});
    struct Case {
        float watt;
        std::int32_t level;
    };
    // Levels count from 1. A power of 80 is 10 away from both 70 and 90 and takes level 2, the
    // lower one. Powers beyond the ends, such as 200 or -5, take the last or the first level.
    const Case CASES[] = {{80, 2}, {200, 4}, {10, 1}, {90, 3}, {100, 3}, {-5, 1}};
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.watt);
        EXPECT_EQ(row.GetLoadLevel(c.watt, 9), c.level);
    }
    EXPECT_EQ(FtpConfig("M", 60, {}).GetLoadLevel(80, 9), 9);
    // 52 is nearest to 50, which stands second, so the level is the position in the row and not
    // the rank by power.
    FtpConfig unsorted("M", 60, {90, 50, 70});
    EXPECT_EQ(unsorted.GetLoadLevel(52, 1), 2);
}

TEST(FtpPowerTableTest, PicksTheNearestRowWithTheEarlierOneOnATie) {
    FtpGroup group("M");
    group.AddRecord("M", 60, {10, 20});
    group.AddRecord("M", 80, {100, 200});
    group.AddRecord("OTHER", 70, {1000});
    ASSERT_EQ(group.Ftps().size(), 2u) << "rows of another model are ignored";
    group.AddRecord(FtpConfig("OTHER", 75, {5}));
    EXPECT_EQ(group.Ftps().size(), 2u);
    struct Case {
        std::int32_t cadence;
        float watt;
        std::int32_t level;
    };
    // Cadence 70 is 10 away from both rows. At 20 watts the earlier row, 60, gives level 2 where
    // row 80 would give 1, so the first case proves the tie rule.
    const Case CASES[] = {{70, 20, 2}, {70, 200, 2}, {79, 100, 1}, {120, 200, 2}, {0, 10, 1}};
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.cadence);
        EXPECT_EQ(group.GetLoadLevel(c.cadence, c.watt, 5), c.level);
    }
    EXPECT_EQ(FtpGroup("M").GetLoadLevel(60, 100, 5), 5);
}

TEST(FtpPowerTableTest, RowsRebuildTheirPowersFromTheirText) {
    FtpConfig row("M", 60, {1.5f, 2, 3});
    // With the numbers gone, the text in watt is the only source left for Calc. Text that it can't
    // parse empties the list.
    row.watts.clear();
    row.Calc();
    EXPECT_EQ(row.watts, (std::vector<float>{1.5f, 2, 3}));
    row.watt = "garbage";
    row.Calc();
    EXPECT_TRUE(row.watts.empty());
}

TEST(FtpPowerTableTest, ModelNamesBecomeSafeFileNamesAndEncodedAddresses) {
    struct Case {
        std::string model;
        std::string prefix;
        bool isHashed;
    };
    const Case CASES[] = {
        {"WX-S1", "FTP/WX-S1", false},
        {"WX-S2 Pro", "FTP/WX-S2_Pro-", true},
        {"../../etc/passwd", "FTP/______etc_passwd-", true},
        {"..", "FTP/__-", true},
        {"a/b\\c", "FTP/a_b_c-", true},
        {"", "FTP/-", true},
        {"动感单车", "FTP/", true},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.model);
        const std::string name = FtpFileName(c.model);
        EXPECT_EQ(name.rfind(c.prefix, 0), 0u) << name;
        EXPECT_EQ(name.substr(name.size() - 5), ".json");
        EXPECT_EQ(name.find(".."), std::string::npos);
        EXPECT_EQ(name.find('/', 4), std::string::npos);
        EXPECT_EQ(name.find('\\'), std::string::npos);
        // The .json ending has 5 characters. WX-S1 gives a prefix of 9 plus 5 and nothing more,
        // while an altered name carries an extra part between prefix and ending.
        EXPECT_EQ(name.size() == c.prefix.size() + 5, !c.isHashed) << name;
    }
    EXPECT_NE(FtpFileName("a/b"), FtpFileName("a_b")) << "reduced names never share a file";
    // The address keeps the whole model name in percent-encoded form, unlike the reduced file
    // name.
    EXPECT_EQ(FtpUrl("http://res", "WX-S2 Pro"), "http://res/ftp/WX-S2%20Pro.json");
    EXPECT_EQ(FtpUrl("http://res", "a/b?c#d&e"), "http://res/ftp/a%2Fb%3Fc%23d%26e.json");
    EXPECT_EQ(TextHelpers::PercentEncode("动"), "%E5%8A%A8");
}

TEST(FtpPowerTableTest, TheShippedTablesReadWhole) {
    for (const char* model : {"WX-S1", "WX-S2 Pro"}) {
        SCOPED_TRACE(model);
        Result<FtpGroup> group = FtpGroup::Parse(model, ReadConfigFixture(std::string("ftp/") + model + ".json"));
        ASSERT_TRUE(group);
        EXPECT_EQ(Cadences(*group), (std::vector<std::int32_t>{50, 60, 70, 80, 90, 100, 110, 120}));
        EXPECT_GE(group->Ftps()[0].watts.size(), 16u);
    }
}

} // namespace
