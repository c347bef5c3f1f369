#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "base/HomeTask.h"
#include "base/MessageManager.h"
#include "ride/ShippedConfiguration.h"
#include "rooms/EngineRoomClock.h"
#include "rooms/UDPClient.h"
#include "server/AccountManager.h"
#include "server/DataHandler.h"
#include "standin/DataRoutes.h"
#include "standin/StandinServer.h"
#include "support/ScreenTest.h"
#include "support/Standin.h"
#include "transport/HttpUtility.h"

// The signed-in rider's data hub and room client against the stand-in's team rooms (game API and
// room service on loopback, on the engine's clock), online before the test begins. Friends act
// through plain requests of their own sessions.
class TeamRoomFixture : public ScreenTest {
protected:
    static constexpr std::int64_t ROLE_ID = 10001;
    static constexpr std::int64_t FRIEND_ID = 10002; // "晨风", listed in the rider's friends

    explicit TeamRoomFixture(const std::vector<std::filesystem::path>& extraAssets = {}) : ScreenTest(extraAssets) {
        for (std::int64_t peer : {FRIEND_ID, FRIEND_ID + 1})
            EXPECT_TRUE(standin::DataRoutes::AddSession(*server, TokenOf(peer), peer));
        StoreShippedConfiguration();
        HttpUtility& http = HttpUtility::Initialize();
        http.Select(server->GameApiUrl(), server->AccountApiUrl());
        MessageManager::Initialize();
        HomeTask::Initialize();
        AccountManager::Initialize();
        RoleInfo role;
        role.userId = ROLE_ID;
        role.token = TokenOf(ROLE_ID);
        AccountManager::Instance()->current = role;
        hub = &DataHandler::Initialize();
        client = &AddObjectWith<UDPClient>("UDPClient");
        client->SetIdentity([] { return RoomIdentity{ROLE_ID, "uuid-of-the-rider", "device-of-the-rider,0.5"}; });
        client->Select("127.0.0.1", server.RoomPort());
        client->Run();
        EXPECT_TRUE(Until([this] { return client->IsOnline(); }));
    }

    static std::string TokenOf(std::int64_t roleId) { return "standin-game-token-" + std::to_string(roleId); }

    // Steps until the predicate holds; each frame waits briefly for a datagram, so that game time
    // does not run ahead of the loopback traffic. Bounds only a broken test.
    bool Until(const std::function<bool()>& predicate) {
        for (int frame = 0; frame < 900; ++frame) {
            if (predicate())
                return true;
            Step();
            const auto bound = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
            while (client && client->QueuedItems() == 0 && std::chrono::steady_clock::now() < bound)
                std::this_thread::yield();
        }
        return predicate();
    }
    nlohmann::json Post(std::int64_t roleId, const std::string& apiPath, const nlohmann::json& body) {
        const httplib::Headers headers = {{"Authorization", TokenOf(roleId)}};
        httplib::Result reply =
            server.Client().Post(standin::StandinServer::GamePath(apiPath), headers, body.dump(), "application/json");
        EXPECT_TRUE(reply) << "no reply to " << apiPath;
        return reply ? nlohmann::json::parse(reply->body, nullptr, false) : nlohmann::json();
    }
    std::size_t SentTo(const std::string& apiPath) const {
        return server->Requests().CountForPath(standin::StandinServer::GamePath(apiPath));
    }

    EngineRoomClock clock{engine()};
    Standin server{{.dataRoutes = Standin::ShippedFixtures("data"),
                    .friendRoutes = Standin::ShippedFixtures("data"),
                    .clock = &clock,
                    .rooms = true,
                    .teamRoomRoutes = Standin::ShippedFixtures("data")}};
    DataHandler* hub = nullptr;
    UDPClient* client = nullptr;
};
