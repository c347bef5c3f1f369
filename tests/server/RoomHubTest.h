#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/net/NetEngineTest.h"
#include "rooms/EngineRoomClock.h"
#include "rooms/UDPClient.h"
#include "server/DataHandler.h"
#include "server/RoomPeer.h"
#include "support/EventRecorder.h"
#include "support/Standin.h"
#include "support/TempDir.h"

class HttpUtility;

// The data hub and the room client of the fixture role, signed in, against the stand-in's game
// API and room service with the team-room routes, on loopback. The room service runs on the
// engine's clock, so its windows pass with the frames a test pumps. Friends of the role play
// from raw sockets (RoomPeer) and plain HTTP requests (Post).
class RoomHubTest : public NetEngineTest {
protected:
    static constexpr std::int64_t ROLE_ID = 10001;
    static constexpr std::int64_t FRIEND_ID = 10002; // listed in the role's friends
    static constexpr std::int64_t RACE_ID = 501;
    static constexpr std::chrono::seconds WAIT_BOUND{30}; // virtual seconds; bounds only a broken test

    RoomHubTest();
    ~RoomHubTest() override;

    // Makes the hub, the room client and the services they call, as start-up does; a second
    // call is the start-up after an application restart.
    void StartApp();
    void Restart();
    // Pumps until the predicate holds, for WAIT_BOUND of game time and at least RoomPacedSteps::REAL_FLOOR of
    // real time: datagrams do not hold frames back as web transfers do.
    bool Until(const std::function<bool()>& predicate);
    // Pumps until the room service's clock reaches that time.
    void PumpServiceTo(std::chrono::steady_clock::time_point at);
    bool Online() {
        return Until([this] { return client && client->IsOnline(); });
    }
    // Pumps until the room state has that status.
    bool ReachesStatus(GameStatus status) {
        return Until([this, status] { return hub->ChampionData().Status() == status; });
    }
    // A game API request of a friend with its own session; the reply envelope as JSON.
    nlohmann::json Post(std::int64_t roleId, const std::string& apiPath, const nlohmann::json& body);
    // Runs one operation to its answer: start gets a done() to call from its completion.
    template<typename Start> void Answered(Start start) {
        bool isDone = false;
        start([&isDone] { isDone = true; });
        ASSERT_TRUE(PumpUntil([&] { return isDone; }, WAIT_BOUND));
    }
    // A team room the rider creates and owns, once its first snapshot set the room state; empty
    // when the server refused it.
    std::string HoldOwnTeamRoom();
    std::size_t SentTo(const std::string& apiPath) const;
    int RoomMessagesSent(const std::string& id) const;
    static std::string TokenOf(std::int64_t roleId) { return "standin-game-token-" + std::to_string(roleId); }

    EngineRoomClock clock{engine()};
    TempDir data;
    Standin server{{.dataRoutes = Standin::ShippedFixtures("data"),
                    .friendRoutes = Standin::ShippedFixtures("data"),
                    .clock = &clock,
                    .rooms = true,
                    .teamRoomRoutes = Standin::ShippedFixtures("data")}};
    HttpUtility* http = nullptr;
    DataHandler* hub = nullptr;
    UDPClient* client = nullptr;
    EventRecorder<const std::string&> roomUpdates{DataHandler::onRoomUpdate};
    EventRecorder<> listUpdates{DataHandler::onRoomListUpdate};
    EventRecorder<> beforeCreates{DataHandler::onBeforeRoomCreate};
    EventRecorder<bool, const std::string&> exits{DataHandler::onGameExit};
};
