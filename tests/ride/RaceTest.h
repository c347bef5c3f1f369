#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "FreeRideTest.h"
#include "ride/NetGame.h"
#include "rooms/EngineRoomClock.h"
#include "rooms/UDPClient.h"
#include "server/GameConfigs.h"
#include "standin/RoomRace.h"

// A room race as the rider meets it: the free ride's scene flow, bike and stand-in, plus the room
// client talking over loopback to the stand-in's room service with its race engine, both on the
// engine's virtual clock. The three race maps ride their shipped routes over the shortened
// length, which is also the race engine's distance. Every frame waits until the room
// traffic of its time has arrived, so that what a test sees depends on game time alone.
class RaceTest : public FreeRideTest {
public:
    static constexpr std::int64_t CHAMPION_MAP = 5001;
    static constexpr std::int64_t FRIEND_MAP = 5002;
    static constexpr std::int64_t TEAM_MAP = 5003;
    static constexpr double TIME_LIMIT = 300; // seconds

protected:
    RaceTest() {
        // Each map rides its shipped scene and path; only the length is the race engine's shorter one.
        for (std::int64_t map : {CHAMPION_MAP, FRIEND_MAP, TEAM_MAP}) {
            Configs::PathConfig& route = Route(ConfigManager::Instance()->getChampion(map)->pathId);
            route.distance = ROUTE_METRES;
            route.clip = ShippedClip(route.pathData);
        }
        raceEngine =
            standin::RoomRace::Attach(rooms.Rooms(), {.distanceMetres = ROUTE_METRES, .timeLimitSeconds = TIME_LIMIT});
        client = &UDPClient::Initialize();
        client->SetIdentity([] { return RoomIdentity{ROLE_ID, "uuid-of-the-rider", "device-of-the-rider"}; });
        client->Select("127.0.0.1", rooms.RoomPort());
        client->Run();
        EXPECT_TRUE(RaceUntil([this] { return client->IsOnline(); }, std::chrono::seconds(5)));
    }
    ~RaceTest() override { raceEngine.reset(); }

    // One frame, then the wait until the race engine has seen its time and every datagram of it
    // has arrived on either side. Bounds only a broken test: loopback datagrams take microseconds.
    void RaceStep() {
        Step();
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        const std::int64_t frameMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(clock.Now().time_since_epoch()).count();
        const auto isSettled = [&] {
            if (raceEngine->Now() < frameMs || rooms.Rooms().Received() < client->SentFrames() ||
                rooms.Rooms().DueReplies() > 0)
                return false;
            const std::uint16_t local = client->LocalPort();
            return local == 0 ||
                   client->ArrivedDatagrams() >= rooms.Rooms().SentTo(standin::RoomService::PeerOf(local));
        };
        while (!isSettled()) {
            if (std::chrono::steady_clock::now() > giveUp) {
                ADD_FAILURE() << "the room traffic did not settle";
                return;
            }
            std::this_thread::yield();
        }
    }
    bool RaceUntil(const std::function<bool()>& predicate, std::chrono::duration<double> timeout) {
        const int frames = static_cast<int>(timeout.count() / FRAME_SECONDS + 0.5);
        for (int i = 0; i < frames && !predicate(); ++i)
            RaceStep();
        return predicate();
    }

    ChampionData& Room() { return DataHandler::Instance()->ChampionData(); }
    static NetGame& Race() { return *dynamic_cast<NetGame*>(Controller().game()); }

    // Into the champion room through the race engine's matching ("0401" and "0407").
    void EnterChampion() {
        Room().AskEntry(); // as the data hub's CreateRoomChampion does
        Messages::M0401_RoomEnterReq enter;
        enter.set_roleid(ROLE_ID);
        client->Send("0401", enter);
        ASSERT_TRUE(RaceUntil([this] { return Room().status == GameStatus::NoReady; }, std::chrono::seconds(5)));
    }
    // Into a room the race engine opened, as a rejoin does: the held room, then its "0409" answer.
    void EnterOpened(const std::string& roomId, GameType type) {
        Room().Return(roomId, type);
        Messages::M0409_RoleAddressReq asked;
        asked.set_roomid(roomId);
        asked.set_roleid(ROLE_ID);
        // Asked again as the match screen's retry does, for a network that loses answers.
        ASSERT_TRUE(RaceUntil(
            [&] {
                if (Room().status == GameStatus::Lost)
                    client->Send("0409", asked);
                return Room().status == GameStatus::NoReady;
            },
            std::chrono::seconds(10)));
    }
    // From the start of the scene flow to the home screen, closed, with the bike rolling.
    void GoHome() {
        ASSERT_TRUE(BikeRolls());
        EnterHome();
        Screen("HomeUI")->GetComponent<UIView>()->Close();
    }
    // Starts the race's ride and steps until the ride scene has its controller and mode.
    void StartRide(GameType type, std::int64_t map) {
        ASSERT_TRUE(root().StartGame(type, map, 0));
        ASSERT_TRUE(RaceUntil([] { return GameController::Instance() && GameController::Instance()->game(); },
                              std::chrono::seconds(20)));
    }

    EngineRoomClock clock{engine()};
    Standin rooms{Standin::Options{.clock = &clock, .rooms = true}};
    std::unique_ptr<standin::RoomRace> raceEngine;
    UDPClient* client = nullptr;
};
