#include <fstream>

#include <gtest/gtest.h>
#include <httplib.h>

#include "server/DataHubTest.h"
#include "standin/CareerRoutes.h"
#include "standin/RiderRecords.h"
#include "support/TempDir.h"

namespace {

// The stand-in's rider routes as the client's requests reach them, sent by a plain HTTP client.
class HubRoutesIdFormTest : public DataHubTest {
protected:
    nlohmann::json Post(const std::string& apiPath, const std::string& body, const char* contentType) {
        httplib::Client client = server.Client();
        const httplib::Headers headers = {{"Authorization", TOKEN}};
        httplib::Result reply = client.Post(GamePath(apiPath), headers, body, contentType);
        // A Result without a response is false. The null returned then is no JSON object, so the
        // caller's ASSERT ends the test there.
        if (!reply) {
            ADD_FAILURE() << "no reply from " << apiPath;
            return nullptr;
        }
        return ParseJson(reply->body);
    }
};

TEST_F(HubRoutesIdFormTest, IdsAreTakenAsJsonNumbersOrTextsAndAnythingElseIsRefused) {
    struct Case {
        const char* what;
        const char* path;
        const char* body;
        const char* contentType;
        bool isTaken;
    };
    // 10005 and 10006 are the applications stored in the loop below. 424242 has a valid form but
    // matches neither, so it is refused for what it names and not for how it is written.
    const Case CASES[] = {
        {"an application id as a text", "/friend/agreeOrRefuse", R"({"friendId": "10005", "operate": 2})",
         "application/json", true},
        {"an application id as a number", "/friend/agreeOrRefuse", R"({"friendId": 10005, "operate": 2})",
         "application/json", true},
        {"an application id of words", "/friend/agreeOrRefuse", R"({"friendId": "ten", "operate": 2})",
         "application/json", false},
        {"an id that names no application", "/friend/agreeOrRefuse", R"({"friendId": 424242, "operate": 2})",
         "application/json", false},
        {"batch ids of both forms", "/friend/batchAgreeOrRefuse", R"({"friendIds": [10005, "10006"], "operate": 2})",
         "application/json", true},
        {"batch ids that are no list", "/friend/batchAgreeOrRefuse", R"({"friendIds": "10005", "operate": 2})",
         "application/json", false},
        {"a form id", "/friendApply/appleFriend", "friendId=10004", "application/x-www-form-urlencoded", true},
        {"a form id of words", "/friendApply/appleFriend", "friendId=abc", "application/x-www-form-urlencoded", false},
        {"an application to oneself", "/friendApply/appleFriend", "friendId=10001", "application/x-www-form-urlencoded",
         false},
        {"a settle with text ids", "/datas/courseDataSettlement",
         R"({"path": "101", "roleId": "10001", "ticks": "638500000000000001", "comment": "B"})", "application/json",
         true},
        {"a settle of another role", "/datas/courseDataSettlement",
         R"({"path": 101, "roleId": 10002, "ticks": 638500000000000002, "comment": "B"})", "application/json", false},
        {"a settle without its ride end", "/datas/courseDataSettlement", R"({"path": 101, "roleId": 10001})",
         "application/json", false},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        // The list is stored afresh in each pass, so a case that answers an application can't take
        // it away from a later one.
        nlohmann::ordered_json applies = nlohmann::ordered_json::array();
        for (std::int64_t id : {10005, 10006})
            applies.push_back({{"id", id}, {"userId", id}});
        ASSERT_TRUE(standin::RiderRecords(server->Data()).Put("friendApplies", ROLE_ID, applies));
        const nlohmann::json reply = Post(c.path, c.body, c.contentType);
        ASSERT_TRUE(reply.is_object());
        // The default is the opposite of what the case expects, so a reply without a success
        // member fails either way.
        EXPECT_EQ(reply.value("success", !c.isTaken), c.isTaken) << reply.dump();
    }
}

TEST(CareerRoutesFixtureTest, AWrongLevelsFileFailsTheStartNamingTheFileAndTheEntry) {
    struct Case {
        const char* what;
        const char* levels;
        const char* message;
    };
    // Entry numbers start at zero: the object for role 1 is complete, the one for role 2 lacks its
    // level and is entry 1.
    const Case CASES[] = {{"no JSON", "[{", "is no JSON"},
                          {"not a list", "{}", "levels.json is no list"},
                          {"no level", R"([{"roleId": 1, "level": 3}, {"roleId": 2}])", "levels.json, entry 1"}};
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        TempDir folder;
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before Register reads it.
        std::ofstream(folder / "levels.json") << c.levels;
        Standin server;
        standin::Outcome<standin::Done> registered = standin::CareerRoutes::Register(*server, folder.Path());
        ASSERT_FALSE(registered);
        EXPECT_NE(registered.Error().find(c.message), std::string::npos) << registered.Error();
    }
}

} // namespace
