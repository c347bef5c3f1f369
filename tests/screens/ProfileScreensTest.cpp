/*
 * Sets up a server with two riders and a client that talks to it, then gives the tests two views
 * of the same role. The constructor writes the fixture files, starts the server on them, points
 * the HTTP layer at it and only then creates the managers. SignIn obtains a token by a plain HTTP
 * request and hands it to AccountManager, which loads the role as the client would. StoredRole
 * reuses that token to read the server's record past the client, so it needs SignIn to have run.
 */
#include "ProfileScreensTest.h"

#include <httplib.h>

#include "../server/ConfigTestSupport.h"
#include "base/HomeTask.h"
#include "base/MessageManager.h"
#include "base/RestartNotice.h"
#include "server/ConfigManager.h"
#include "server/DataHandler.h"
#include "standin/LoginRoutes.h"
#include "transport/HttpUtility.h"

namespace {

// The id is worked into the uuid and the mobile number, so accounts with different ids differ
// there too.
nlohmann::json Account(const std::string& id, const std::string& name, const nlohmann::json& role) {
    nlohmann::json entry = {{"account",
                             {{"id", id},
                              {"uuid", "c3f1a7e2-" + id + "-4d6b-9a10-5e2f00010001"},
                              {"nickname", name},
                              {"portrait", ""},
                              {"cityName", "杭州"},
                              {"height", "175"},
                              {"weight", "70"},
                              {"sex", "男"},
                              {"mobile", "1380001" + id},
                              {"ftp", "0"}}}};
    // A null role leaves the key out altogether, which describes an account that has no role yet.
    if (!role.is_null())
        entry["role"] = role;
    return entry;
}

// Tests rely on these starting values: height 175 and sex 男 are what a failed save must leave
// behind, and the titles stand out of order so that the title editor has something to sort.
nlohmann::json Role(std::int64_t id, const std::string& name) {
    return {{"userId", id},
            {"userName", name},
            {"sex", "男"},
            {"height", "175"},
            {"weight", "70"},
            {"regionCity", 330100},
            {"title", 2},
            {"titles", {7, 2, 5}},
            {"level", 3},
            {"experience", 1200},
            {"surplusExp", 200},
            {"beforeNeedExp", 800},
            {"headIcon", ""},
            {"createdAt", "2026-01-05 08:00:00"},
            {"updatedAt", "2026-03-01 19:30:00"}};
}

} // namespace

ProfileScreensTest::ProfileScreensTest(const nlohmann::json& statistics) {
    const nlohmann::json accounts = nlohmann::json::array(
        {Account("10001", NAME, Role(ROLE_ID, NAME)), Account("10004", TAKEN_NAME, Role(10004, TAKEN_NAME))});
    // The files are written before the server is given their directories, so they are there
    // whenever it reads them.
    fixtures.Write("login/" + std::string(standin::LoginRoutes::FIXTURE_FILE), accounts.dump());
    fixtures.Write("data/roles.json",
                   nlohmann::json::array({{{"roleId", ROLE_ID}, {"statistics", statistics}}}).dump());
    server = std::make_unique<Standin>(
        Standin::Options{.dataRoutes = fixtures.Path() / "data", .loginRoutes = fixtures.Path() / "login"});
    HttpUtility::Initialize().Select((*server)->GameApiUrl(), (*server)->AccountApiUrl());
    MessageManager::Initialize();
    HomeTask::Initialize();
    ConfigManager& configs = ConfigManager::Initialize();
    configs.SetAssets(std::make_unique<TestAssets>(std::make_shared<TestAssets::Shared>()));
    StoreFixtureTables(configs);
    AccountManager::Initialize();
    DataHandler::Initialize();
}

// The notice is raised and one frame is run while the server and the simulated device still exist.
// Members die in reverse order of declaration, which would take the server first, so the device is
// released here by hand.
ProfileScreensTest::~ProfileScreensTest() {
    RestartNotice().Raise();
    Step();
    android.reset();
}

// The ASSERT checks leave only this function, but when it is called from SetUp, googletest then
// skips the test body.
void ProfileScreensTest::SignIn() {
    httplib::Client client = server->Client();
    const nlohmann::json body = {
        {"id", "10001"},  {"uuid", "u"},     {"nickname", NAME},     {"portrait", ""},
        {"cityName", ""}, {"height", "175"}, {"weight", "70"},       {"sex", "男"},
        {"mobile", ""},   {"ftp", "0"},      {"deviceNum", "sim-1"}, {"otherKey", standin::LoginRoutes::OTHER_KEY},
        {"uid", "10001"}};
    httplib::Result reply =
        client.Post(standin::StandinServer::GamePath("/role/quenLoLogin"), body.dump(), "application/json");
    ASSERT_TRUE(reply);
    const nlohmann::json login = ParseJson(reply->body);
    token = login["data"]["token"].get<std::string>();
    // Both callbacks set the flag, so an error ends the wait at once and is not reported as a
    // timeout of 20 seconds.
    bool isLoaded = false;
    AccountManager::Instance()->WexoLoadRole(
        login["data"]["uuid"].get<std::string>(), token,
        [&](const std::string&, const std::string&, std::int64_t code, const std::string&) {
            EXPECT_EQ(code, 0);
            isLoaded = true;
        },
        [&](const std::string& error) {
            ADD_FAILURE() << error;
            isLoaded = true;
        });
    ASSERT_TRUE(StepUntil([&] { return isLoaded; }, WAIT));
    ASSERT_NE(AccountManager::Instance()->Current(), nullptr);
}

void ProfileScreensTest::LoadStatistics() {
    bool isLoaded = false;
    // The bool handed to the first callback is ignored; only the error callback or a timeout fails
    // the test.
    DataHandler::Instance()->GetStatistic([&](bool) { isLoaded = true; },
                                          [&](const std::string& error) {
                                              ADD_FAILURE() << error;
                                              isLoaded = true;
                                          });
    ASSERT_TRUE(StepUntil([&] { return isLoaded; }, WAIT));
}

nlohmann::json ProfileScreensTest::StoredRole() {
    httplib::Client client = server->Client();
    httplib::Headers headers = {{"Authorization", token}};
    httplib::Result reply = client.Get(standin::StandinServer::GamePath("/role"), headers);
    EXPECT_TRUE(reply);
    // Without a reply the failure is recorded and a null value returned, so the caller's
    // comparisons fail instead of dereferencing an empty result.
    return reply ? ParseJson(reply->body)["data"] : nlohmann::json();
}

// The count covers the whole life of the server, so a test takes it before and after a step and
// compares the two.
std::size_t ProfileScreensTest::ProfileUpdates() const {
    return (*server)->Requests().CountForPath(standin::StandinServer::GamePath("/role/update"));
}
