/*
 * Runs the sign-in on an account of its own and searches each captured log line for values that
 * must stay out of the log. The account file is written first and its folder handed to the login
 * fixture, then the host is pointed at that account. A test starts the capture before it adds the
 * login, pumps until the sign-in ends, and then reads the issued token back as a search text.
 */
#include <string>
#include <vector>

#include "server/AccountManager.h"
#include "shell/LoginTest.h"
#include "shell/WexoLogin.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

constexpr const char* PARTNER = "P-5E0C93A7";
constexpr const char* PARTNER_UUID = "5e0c93a7-77b1-4a9e-8c2d-0f1e2d3c4b5a";
constexpr const char* MOBILE = "13912345678";

// A login fixture whose partner id, partner uuid and phone number appear nowhere else (the role
// id 10001 does, in the data paths), so the log can be searched for them.
struct DistinctAccount {
    TempDir folder;
    DistinctAccount() {
        folder.Write("accounts.json", std::string(R"([{"account": {"id": ")") + PARTNER + R"(", "uuid": ")" +
                                          PARTNER_UUID + R"(", "nickname": "日志测试", "mobile": ")" + MOBILE +
                                          R"(", "sex": "男"}, "role": {"userId": 10001, "userName": "日志测试"}}])");
    }
};

// DistinctAccount stands first among the bases because bases are built in that order:
// accounts.json must exist before LoginTest is given its folder.
class WexoLoginLogTest : private DistinctAccount, public LoginTest {
protected:
    WexoLoginLogTest() : LoginTest(folder.Path()) { Host().accountId = PARTNER; }
};

TEST_F(WexoLoginLogTest, TokensAndThePartnersIdsNeverReachTheLog) {
    LogCapture log;
    AddLogin<WexoLogin>();
    ASSERT_TRUE(PumpUntilEnded());
    ASSERT_EQ(finished, 1);

    const std::string token = IssuedToken(PARTNER);
    const std::string gameUuid = AccountManager::Instance()->UUID();
    ASSERT_FALSE(token.empty());
    ASSERT_FALSE(gameUuid.empty());
    const std::vector<std::string> secrets = {token, gameUuid, PARTNER, PARTNER_UUID, MOBILE};
    // Without a least number of lines, an empty capture would pass the search below.
    EXPECT_GT(log.Lines().size(), 10u);
    for (const std::string& line : log.Lines()) {
        for (const std::string& secret : secrets) {
            SCOPED_TRACE(line);
            EXPECT_EQ(line.find(secret), std::string::npos) << secret;
        }
    }
}

TEST_F(WexoLoginLogTest, AFailedSignInLogsNoTokenEither) {
    ServeGame("GET", "/role", false, -1, "角色读取失败", nullptr);
    LogCapture log;
    AddLogin<WexoLogin>();
    ASSERT_TRUE(PumpUntilEnded());
    ASSERT_EQ(failures, std::vector<std::string>{"角色读取失败"});

    const std::string token = IssuedToken(PARTNER);
    // An empty token would be found in every line, since find("") gives 0.
    ASSERT_FALSE(token.empty());
    for (const std::string& line : log.Lines()) {
        SCOPED_TRACE(line);
        EXPECT_EQ(line.find(token), std::string::npos);
        EXPECT_EQ(line.find(PARTNER), std::string::npos);
    }
}

} // namespace
