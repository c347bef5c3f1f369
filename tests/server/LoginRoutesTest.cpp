#include "standin/LoginRoutes.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "standin/Database.h"
#include "support/Standin.h"
#include "support/TempDir.h"

namespace {

using standin::LoginRoutes;

std::int64_t Count(standin::Database& database, const std::string& table) {
    auto rows = database.Query("SELECT COUNT(*) FROM " + table);
    // A failed query, an empty result or a value that is no integer gives -1, which no real count
    // can equal, so an expected 0 does prove an empty table.
    return rows && !rows->empty() ? standin::Database::Integer(rows->front()[0]).value_or(-1) : -1;
}

// The stand-in's partner sign-in routes on their own, asked over a real socket.
class LoginRoutesTest : public ::testing::Test {
protected:
    // Writes the file before registering, because Register is given only the folder and looks for
    // the fixture there.
    standin::Outcome<standin::Done> RegisterWith(const std::string& accounts) {
        fixtures.Write(LoginRoutes::FIXTURE_FILE, accounts);
        return LoginRoutes::Register(*server, fixtures.Path());
    }
    nlohmann::json PostLogin(const std::string& body) {
        httplib::Client client("127.0.0.1", server->Port());
        auto reply = client.Post(standin::StandinServer::GamePath("/role/quenLoLogin"), body, "application/json");
        EXPECT_TRUE(reply);
        // EXPECT_TRUE doesn't stop the function, so the reply is tested again before its body is
        // read. With exceptions switched off, a body that is no JSON gives a discarded value
        // instead of a throw.
        return reply ? nlohmann::json::parse(reply->body, nullptr, false) : nlohmann::json();
    }

    TempDir fixtures;
    Standin server;
};

TEST_F(LoginRoutesTest, AWrongFixtureNamesItsEntryAndSeedsNothing) {
    struct Case {
        const char* what;
        const char* accounts;
        const char* named; // in the failure text
    };
    // In the second case entry 0 is well formed and entry 1 has a number for its height. The table
    // counts of 0 below show that one bad entry keeps the good ones out as well.
    const Case CASES[] = {
        {"not an array", R"({"account": {}})", "not a JSON array"},
        {"a number where a text belongs", R"([{"account": {"id": "1"}}, {"account": {"id": "2", "height": 180}}])",
         "entry 1"},
        {"an account without id", R"([{"account": {"nickname": "x"}}])", "entry 0"},
        {"a role without a role id", R"([{"account": {"id": "1"}, "role": {"userName": "x"}}])", "entry 0"},
        {"a refusal that is no text", R"([{"account": {"id": "1"}, "refusal": 3}])", "entry 0"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        standin::Outcome<standin::Done> registered = RegisterWith(c.accounts);
        ASSERT_FALSE(registered);
        EXPECT_NE(registered.Error().find(c.named), std::string::npos) << registered.Error();
        EXPECT_EQ(Count(server->Data(), "partner_accounts"), 0);
        EXPECT_EQ(Count(server->Data(), "game_accounts"), 0);
    }
}

TEST_F(LoginRoutesTest, ALoginBodyThatIsNotTheCompletedRecordIsRefusedWithoutAToken) {
    ASSERT_TRUE(RegisterWith(R"([{"account": {"id": "1"}, "role": {"userId": 7}}])"));
    const nlohmann::json good = {{"id", "1"}, {"uid", "1"}, {"otherKey", "zumiro"}, {"deviceNum", "dev,42"}};
    struct Case {
        const char* what;
        std::string body;
    };
    // Apart from the first two, each body departs from the good one in a single respect that
    // matters. The ids of two accounts, for instance, pair id 2 with uid 1, so a check of uid
    // alone would let it through.
    const Case CASES[] = {
        {"not JSON", "{\"id\": "},
        {"an array", "[1, 2]"},
        {"an unknown account",
         nlohmann::json{{"id", "9"}, {"uid", "9"}, {"otherKey", "zumiro"}, {"deviceNum", "d"}}.dump()},
        {"ids of two accounts",
         nlohmann::json{{"id", "2"}, {"uid", "1"}, {"otherKey", "zumiro"}, {"deviceNum", "d"}}.dump()},
        {"another key", nlohmann::json{{"id", "1"}, {"uid", "1"}, {"otherKey", "x"}, {"deviceNum", "d"}}.dump()},
        {"no device number", nlohmann::json{{"id", "1"}, {"uid", "1"}, {"otherKey", "zumiro"}}.dump()},
        {"a number where a text belongs",
         nlohmann::json{{"id", "1"}, {"uid", "1"}, {"otherKey", "zumiro"}, {"deviceNum", "d"}, {"height", 180}}.dump()},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        const nlohmann::json reply = PostLogin(c.body);
        // The defaults here and below, true and 0, are the wrong answers, so a reply that lacks
        // either member fails.
        EXPECT_EQ(reply.value("success", true), false);
        EXPECT_EQ(reply.value("code", 0), -1);
        EXPECT_TRUE(LoginRoutes::TokenOf(server->Data(), "1").empty());
    }
    // The server still answers a good one.
    const nlohmann::json reply = PostLogin(good.dump());
    EXPECT_EQ(reply.value("code", -9), 0);
    const std::string token = LoginRoutes::TokenOf(server->Data(), "1");
    EXPECT_EQ(reply["data"].value("token", ""), token);
    // The token leads back to role 7, the userId that the fixture gives account 1.
    EXPECT_EQ(LoginRoutes::RoleOfToken(server->Data(), token), 7);
}

TEST_F(LoginRoutesTest, ASecondLoginReplacesTheTokenAndKeepsTheUuid) {
    ASSERT_TRUE(RegisterWith(R"([{"account": {"id": "1"}, "role": {"userId": 7}}])"));
    const std::string body =
        nlohmann::json{{"id", "1"}, {"uid", "1"}, {"otherKey", "zumiro"}, {"deviceNum", "dev,1"}}.dump();
    const nlohmann::json first = PostLogin(body);
    const nlohmann::json second = PostLogin(body);

    // If both replies lacked a token, both texts would be empty and the comparison for inequality
    // would fail.
    const std::string firstToken = first["data"].value("token", "");
    const std::string secondToken = second["data"].value("token", "");
    EXPECT_NE(firstToken, secondToken);
    // The defaults differ, so two replies without a uuid can't pass as equal.
    EXPECT_EQ(first["data"].value("uuid", "a"), second["data"].value("uuid", "b"));
    // The first token must stop naming a role once the second is issued: an account has one valid
    // token at a time.
    EXPECT_FALSE(LoginRoutes::RoleOfToken(server->Data(), firstToken));
    EXPECT_EQ(LoginRoutes::RoleOfToken(server->Data(), secondToken), 7);
}

} // namespace
