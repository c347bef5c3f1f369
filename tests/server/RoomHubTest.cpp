#include "server/RoomHubTest.h"

#include <algorithm>

#include <gtest/gtest.h>
#include <httplib.h>

#include "base/HomeTask.h"
#include "base/MessageManager.h"
#include "base/RestartNotice.h"
#include "platform/store/DataFolder.h"
#include "platform/store/Settings.h"
#include "rooms/RoomPacedSteps.h"
#include "server/AccountManager.h"
#include "standin/DataRoutes.h"
#include "transport/HttpUtility.h"

RoomHubTest::RoomHubTest() {
    DataFolder::Set(data.Path());
    Settings::Reload();
    // Ids 10002 to 10004 get sessions under the same TokenOf text that Post sends, so a test that
    // posts as a further friend needs that id added here.
    for (std::int64_t peer : {FRIEND_ID, FRIEND_ID + 1, FRIEND_ID + 2})
        EXPECT_TRUE(standin::DataRoutes::AddSession(*server, TokenOf(peer), peer));
    StartApp();
}

RoomHubTest::~RoomHubTest() {
    RestartNotice().Raise();
    Step();
    Settings::Reload();
}

void RoomHubTest::StartApp() {
    http = &HttpUtility::Initialize();
    http->Select(server->GameApiUrl(), server->AccountApiUrl());
    MessageManager::Initialize();
    HomeTask::Initialize();
    AccountManager::Initialize();
    RoleInfo role;
    role.userId = ROLE_ID;
    role.token = TokenOf(ROLE_ID);
    role.userName = "rider-one";
    // The role is put in place directly, with no login request, and before the hub is made, so the
    // hub never runs without a current role.
    AccountManager::Instance()->current = role;
    hub = &DataHandler::Initialize();
    // The room client comes after the hub, as at start-up, so the hub hears every message first.
    client = &AddObjectWith<UDPClient>("UDPClient");
    client->SetIdentity([] { return RoomIdentity{ROLE_ID, "uuid-of-the-rider", "device-of-the-rider,0.5"}; });
    client->Select("127.0.0.1", server.RoomPort());
    client->Run();
}

void RoomHubTest::Restart() {
    RestartNotice().Raise();
    Step();
    ASSERT_EQ(DataHandler::Instance(), nullptr);
    ASSERT_EQ(UDPClient::Instance(), nullptr);
    StartApp();
}

nlohmann::json RoomHubTest::Post(std::int64_t roleId, const std::string& apiPath, const nlohmann::json& body) {
    const httplib::Headers headers = {{"Authorization", TokenOf(roleId)}};
    httplib::Result reply =
        server.Client().Post(standin::StandinServer::GamePath(apiPath), headers, body.dump(), "application/json");
    EXPECT_TRUE(reply) << "no reply to " << apiPath;
    // A missing reply is recorded as a failure but does not stop the test; the caller then gets a
    // null JSON value.
    return reply ? ParseJson(reply->body) : nlohmann::json();
}

bool RoomHubTest::Until(const std::function<bool()>& predicate) {
    return RoomPacedSteps::Until([this] { Pump(); }, predicate, WAIT_BOUND);
}

void RoomHubTest::PumpServiceTo(std::chrono::steady_clock::time_point at) {
    ASSERT_TRUE(Until([this, at] { return clock.Now() >= at; }));
}

std::string RoomHubTest::HoldOwnTeamRoom() {
    std::string roomId;
    Answered([&](auto done) {
        hub->CreateRoom4v4(RACE_ID, [&, done](const std::string& id, const std::string&) {
            roomId = id;
            done();
        });
    });
    // An empty id skips the wait, so a refused creation fails at once instead of after WAIT_BOUND.
    EXPECT_TRUE(!roomId.empty() && ReachesStatus(GameStatus::Matching));
    return roomId;
}

std::size_t RoomHubTest::SentTo(const std::string& apiPath) const {
    return server->Requests().CountForPath(standin::StandinServer::GamePath(apiPath));
}

int RoomHubTest::RoomMessagesSent(const std::string& id) const {
    const std::vector<std::string> ids = server.Rooms().ReceivedIds();
    return static_cast<int>(std::count(ids.begin(), ids.end(), id));
}
