#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "../server/ConfigTestSupport.h"
#include "base/HomeTask.h"
#include "base/MessageManager.h"
#include "base/RestartNotice.h"
#include "platform/core/GameObject.h"
#include "rooms/EngineRoomClock.h"
#include "rooms/UDPClient.h"
#include "server/AccountManager.h"
#include "server/ConfigManager.h"
#include "server/DataHandler.h"
#include "sim/SimulatedAndroid.h"
#include "standin/RiderRecords.h"
#include "standin/StandinServer.h"
#include "support/ScreenTest.h"
#include "support/Standin.h"
#include "support/UiHarness.h"
#include "transport/HttpUtility.h"

// The friends screen as the rider meets it: the data hub signed in as the stand-in's fixture
// rider (friends, requests and moments over real sockets, state in the stand-in's SQLite), the
// shipped configuration tables, and - after ConnectRooms - a room client online with the
// stand-in's room service. Load() fills the hub's caches as start-up does.
class FriendScreensTest : public ScreenTest {
protected:
    static constexpr std::int64_t ROLE_ID = 10001;
    static constexpr const char* TOKEN = "standin-game-token-10001";
    static constexpr const char* FRIENDS = "FriendUI";
    static constexpr std::chrono::seconds WAIT{30};

    FriendScreensTest() {
        HttpUtility::Initialize().Select(server->GameApiUrl(), server->AccountApiUrl());
        MessageManager::Initialize();
        HomeTask::Initialize();
        ConfigManager& configs = ConfigManager::Initialize();
        configs.SetAssets(std::make_unique<TestAssets>(std::make_shared<TestAssets::Shared>()));
        StoreFixtureTables(configs);
        RoleInfo role;
        role.userId = ROLE_ID;
        role.token = TOKEN;
        role.userName = "骑手小王子很帅啊";
        role.level = 12;
        role.regionCity = 310000;
        AccountManager::Initialize().current = role;
        DataHandler::Initialize();
        Step();
    }

    ~FriendScreensTest() override {
        RestartNotice().Raise();
        Step();
        android.reset();
    }

    void Load() {
        bool isLoaded = false;
        DataHandler::Instance()->LoadData([&] { isLoaded = true; },
                                          [&](const std::string& error) {
                                              ADD_FAILURE() << error;
                                              isLoaded = true;
                                          });
        ASSERT_TRUE(StepUntil([&] { return isLoaded; }, WAIT));
    }

    // The room client of the rider, online with the stand-in's room service.
    void ConnectRooms() {
        UDPClient& client = AddObjectWith<UDPClient>("UDPClient");
        client.SetIdentity([] { return RoomIdentity{ROLE_ID, "uuid-of-the-rider", "device-of-the-rider,0.5"}; });
        client.Select("127.0.0.1", server.RoomPort());
        client.Run();
        ASSERT_TRUE(StepUntil([] { return UDPClient::Instance() && UDPClient::Instance()->IsOnline(); }, WAIT));
    }

    // Opens the friends screen and steps until the feed has its rows.
    void OpenFriends() {
        ASSERT_NE(Open("LobbyUI", FRIENDS), nullptr);
        Step(2); // the feed starts and asks for the moments
        ASSERT_TRUE(StepUntil([&] { return !IsShown(FRIENDS, "go_moment/loading"); }, WAIT));
        Step(2);
    }

    testing::AssertionResult ShowTab(const std::string& toggle) {
        testing::AssertionResult tapped = Tap(FRIENDS, "tabs/" + toggle);
        Step(2);
        return tapped;
    }

    // The rows of the list at the path under the screen, in the order they stand on the screen.
    template<typename Row> std::vector<Row*> Rows(const std::string& screen, const std::string& list) {
        GameObject* open = Screen(screen);
        GameObject* content = open ? open->FindChild(list + "/Viewport/Content") : nullptr;
        std::vector<Row*> rows;
        if (content)
            for (GameObject* child : content->Children())
                if (Row* row = child->GetComponent<Row>(); row && child->activeInHierarchy() && !child->IsDestroying())
                    rows.push_back(row);
        std::sort(rows.begin(), rows.end(), [](Row* a, Row* b) {
            return UiHarness::ScreenCenterOf(a->gameObject(), "").y >
                       UiHarness::ScreenCenterOf(b->gameObject(), "").y ||
                   (UiHarness::ScreenCenterOf(a->gameObject(), "").y ==
                        UiHarness::ScreenCenterOf(b->gameObject(), "").y &&
                    UiHarness::ScreenCenterOf(a->gameObject(), "").x <
                        UiHarness::ScreenCenterOf(b->gameObject(), "").x);
        });
        return rows;
    }
    // The label at the path of each row, top to bottom.
    template<typename Row> std::vector<std::string> RowTexts(const std::string& list, const std::string& label) {
        std::vector<std::string> texts;
        for (Row* row : Rows<Row>(FRIENDS, list))
            texts.push_back(UiHarness::TextOf(row->gameObject(), label));
        return texts;
    }
    template<typename Row> Row* RowWith(const std::string& list, const std::string& label, const std::string& text) {
        for (Row* row : Rows<Row>(FRIENDS, list))
            if (UiHarness::TextOf(row->gameObject(), label) == text)
                return row;
        return nullptr;
    }

    // The stand-in's stored record of that kind for the role, as JSON.
    nlohmann::ordered_json Stored(const std::string& kind, std::int64_t roleId = ROLE_ID) {
        standin::Outcome<nlohmann::ordered_json> list = standin::RiderRecords(server->Data()).List(kind, roleId);
        EXPECT_TRUE(list) << (list ? "" : list.Error());
        return list ? *list : nlohmann::ordered_json::array();
    }
    std::vector<std::string> StoredNames(const std::string& kind, std::int64_t roleId = ROLE_ID) {
        std::vector<std::string> names;
        for (const auto& row : Stored(kind, roleId))
            names.push_back(row.value("userName", std::string()));
        return names;
    }
    void Store(const std::string& kind, const nlohmann::ordered_json& record, std::int64_t roleId = ROLE_ID) {
        ASSERT_TRUE(standin::RiderRecords(server->Data()).Put(kind, roleId, record));
    }
    std::size_t Requests(const std::string& apiPath) const {
        return server->Requests().CountForPath(standin::StandinServer::GamePath(apiPath));
    }

    std::unique_ptr<sim::SimulatedAndroid> android = std::make_unique<sim::SimulatedAndroid>();
    EngineRoomClock clock{engine()};
    Standin server{{.dataRoutes = Standin::ShippedFixtures("data"),
                    .friendRoutes = Standin::ShippedFixtures("data"),
                    .momentRoutes = Standin::ShippedFixtures("friends"),
                    .clock = &clock,
                    .rooms = true}};
};
