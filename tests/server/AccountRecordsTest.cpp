/*
 * Checks the account records on their own, without a server or a store: the shortened nickname,
 * the sex test, the FTP estimate, copying a profile and decoding JSON. The first three are tables
 * run through one loop, so a new rule there needs only a new row.
 */
#include <gtest/gtest.h>

#include "platform/store/Json.h"
#include "server/RoleInfo.h"

namespace {

TEST(AccountRecordsTest, ShortensNicknamesLongerThanSixCharacters) {
    struct Case {
        const char* name;
        const char* shown;
    };
    // Length is counted in characters, not bytes, and only a seventh character brings the dots.
    // \xE9\xAA is one cut-off character, which makes six with abcde and no dots, while
    // \xED\xA0\x80 counts as three. The first bad-byte literal is split because \x80 would
    // otherwise swallow the hex digits b to f after it.
    const Case CASES[] = {
        {"abcdefg", "abcdef..."},
        {"abcdef", "abcdef"},
        {"", ""},
        {"骑行者小王子呀", "骑行者小王子..."},
        {"骑行者小王子", "骑行者小王子"},
        // Bad bytes count as the one character they are shown as, and are shown as U+FFFD.
        {"\xC0\x80\xC0\x80"
         "bcdefg",
         "\uFFFD\uFFFD\uFFFD\uFFFD"
         "bc..."},
        {"abcde\xE9\xAA", "abcde\uFFFD"},
        {"abcde\xE9\xAA\xED\xA0\x80", "abcde\uFFFD..."},
        {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        CharacterInfo info;
        info.userName = c.name;
        EXPECT_EQ(info.UserNameEllipsis(), c.shown);
    }
}

TEST(AccountRecordsTest, TellsMaleProfilesBySexText) {
    struct Case {
        const char* sex;
        bool isMale;
    };
    // Of these texts only 男 and 0 count as male; the empty one gives false like the female ones.
    const Case CASES[] = {{"男", true}, {"0", true}, {"女", false}, {"1", false}, {"", false}};
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.sex);
        CharacterInfo info;
        info.sex = c.sex;
        EXPECT_EQ(info.IsMale(), c.isMale);
    }
}

TEST(AccountRecordsTest, EstimatesTheFtpFromTheWeightUnlessItWasMeasured) {
    struct Case {
        const char* what;
        float ftp;
        const char* weight;
        const char* sex;
        float expected;
    };
    // The estimate is weight times 1.86 for male and 1.5 for female: 70 * 1.86 = 130.2 and 70 *
    // 1.5 = 105. An FTP of 0 or -1 counts as not measured, 65kg is read as 65, and no weight gives
    // 0.
    const Case CASES[] = {
        {"male, weight 70", 0, "70", "男", 130.2f},
        {"female, weight 70", 0, "70", "女", 105.0f},
        {"no weight", 0, "", "男", 0},
        {"weight with unit", -1, "65kg", "0", 65 * 1.86f},
        {"measured", 212.5f, "70", "男", 212.5f},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        RoleInfo role;
        role.ftp = c.ftp;
        role.weight = c.weight;
        role.sex = c.sex;
        EXPECT_NEAR(role.FTP(), c.expected, 1e-3);
    }
}

TEST(AccountRecordsTest, AProfileUpdateCopiesTheProfileButKeepsIdCredentialsAndFtp) {
    RoleInfo mine;
    mine.userId = 7;
    mine.token = "tok";
    mine.ftp = 180;
    mine.info = AuthData{"auth"};
    RoleInfo reply;
    reply.userId = 99;
    reply.userName = "Rider";
    reply.height = "181";
    reply.titles = {3, 1};
    reply.token = "other";
    reply.headIcon = "http://example/head.png";
    // The cast passes the reply as its CharacterInfo base. The reply carries id 99 and another
    // token, yet neither may replace the rider's own.
    mine.UpdateInfo(static_cast<const CharacterInfo&>(reply));
    EXPECT_EQ(mine.userId, 7);
    EXPECT_EQ(mine.userName, "Rider");
    EXPECT_EQ(mine.height, "181");
    EXPECT_EQ(mine.titles, std::vector<std::int32_t>({3, 1}));
    EXPECT_EQ(mine.token, "tok");
    EXPECT_EQ(mine.Authorization(), "auth");
    EXPECT_FLOAT_EQ(mine.ftp, 180);
    EXPECT_EQ(mine.headIcon, "http://example/head.png");
}

TEST(AccountRecordsTest, ReadsServerRecordsWithAbsentAndNullMembersAndRefusesWrongTypes) {
    // Unknown members are skipped, a null text becomes an empty string, and the whole number 3 is
    // read into a double. A member of the wrong type refuses the whole record.
    Result<RoleInfo> role = DecodeJson<RoleInfo>(std::string_view(
        R"({"userId": 12, "userName": "A", "headIcon": null, "money": 3, "titles": [1, 2], "unknown": true,
            "info": {"authorization": "x", "extra": 1}})"));
    ASSERT_TRUE(role) << role.error().message;
    EXPECT_EQ(role->RoleID(), 12);
    EXPECT_EQ(role->headIcon, "");
    EXPECT_DOUBLE_EQ(role->money, 3);
    EXPECT_EQ(role->Authorization(), "x");
    EXPECT_FALSE(DecodeJson<RoleInfo>(std::string_view(R"({"userId": "twelve"})")));
    EXPECT_FALSE(DecodeJson<RoleInfo>(std::string_view(R"({"titles": "1,2"})")));
}

} // namespace
