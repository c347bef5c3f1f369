#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "rooms/RoomStateTest.h"
#include "standin/RoomBots.h"
#include "standin/RoomRace.h"

namespace {

using namespace std::chrono_literals;
using standin::RoomRace;

constexpr std::int64_t BOT = 900;
constexpr double METRES = 100;
constexpr double TIME_LIMIT = 30; // seconds after the standing start

// The stand-in's race engine on its own: the room client's rider (ROLE_ID) and a bare peer
// (OTHER_ID) in a room with one bot, the client's room state following every message.
class RoomRaceEngineTest : public RoomStateTest {
protected:
    RoomRaceEngineTest() {
        roomId = race->Open(RoomRace::Kind::Champion, {{ROLE_ID, "seven"}, {OTHER_ID, "eight"}},
                            {standin::RoomBots::Steady(BOT, 10)});
        room.Return(roomId, GameType::Champion);
        Messages::M0409_RoleAddressReq asked;
        asked.set_roomid(roomId);
        asked.set_roleid(ROLE_ID);
        client->Send("0409", asked);
        StepSettled(100ms);
    }
    ~RoomRaceEngineTest() override { race.reset(); }

    // Frames of the span, each settled once the race engine has seen its time.
    void Race(std::chrono::duration<double> span) {
        const int frames = static_cast<int>(span.count() / FRAME_SECONDS + 0.5);
        for (int i = 0; i < frames; ++i) {
            StepSettled(std::chrono::duration<double>(FRAME_SECONDS));
            const std::int64_t at =
                std::chrono::duration_cast<std::chrono::milliseconds>(clock.Now().time_since_epoch()).count();
            const auto giveUp = std::chrono::steady_clock::now() + 20s;
            while (race->Now() < at && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::yield();
            Settle();
        }
    }
    void ReadyBoth() {
        Messages::M0408_RoleReadyReq ready;
        ready.set_roomid(roomId);
        ready.set_roleid(ROLE_ID);
        room.AskReady();
        client->Send("0408", ready);
        StepSettled(100ms);
        ready.set_roleid(OTHER_ID);
        OtherSends("0408", ready);
    }
    double Distance(std::int64_t roleId) const { return room.FindRole(roleId)->distance(); }

    std::unique_ptr<RoomRace> race =
        RoomRace::Attach(Rooms(), {.distanceMetres = METRES, .timeLimitSeconds = TIME_LIMIT});
    std::string roomId;
};

TEST_F(RoomRaceEngineTest, StartsOnceEveryoneIsReadyStandsFiveSecondsRidesTheLastSampleAndPlacesEveryone) {
    EXPECT_EQ(room.Status(), GameStatus::NoReady);
    EXPECT_EQ(room.RoleCount(), 3u);
    ReadyBoth();
    ASSERT_EQ(room.Status(), GameStatus::Playing);
    EXPECT_TRUE(race->IsStarted(roomId));

    Messages::M0400_RoomCadenceReq sample;
    sample.set_roomid(roomId);
    sample.set_roleid(ROLE_ID);
    sample.set_speed(5);
    client->Send("0400", sample);
    Race(4s);
    EXPECT_EQ(Distance(ROLE_ID), 0) << "riders stand for the first five seconds";
    EXPECT_EQ(Distance(BOT), 0);

    Race(6s); // ten seconds after the start: five of riding
    EXPECT_NEAR(Distance(BOT), 50, 10 * 1.1);
    EXPECT_NEAR(Distance(ROLE_ID), 25, 5 * 1.1);
    EXPECT_EQ(Distance(OTHER_ID), 0); // no sample, no speed

    Race(6s); // the bot is through its 100 m
    EXPECT_EQ(room.FindRole(BOT)->isover(), 1);
    EXPECT_EQ(room.FindRole(BOT)->rankno(), 1);
    Race(2s);
    EXPECT_NEAR(room.FindRole(BOT)->costtime(), 10, 0.1) << "a finisher's race time stays the one it rode";
    EXPECT_EQ(room.Status(), GameStatus::Playing);

    Race(8s); // the user too, at 5 m/s
    EXPECT_EQ(room.FindRole(ROLE_ID)->rankno(), 2);
    EXPECT_FALSE(race->IsOver(roomId));

    Race(16s); // the time limit places the rider who never rode, by distance; the end is said again
    EXPECT_TRUE(race->IsOver(roomId));
    EXPECT_EQ(room.Status(), GameStatus::Finish);
    EXPECT_EQ(room.FindRole(OTHER_ID)->rankno(), 3);
    EXPECT_NEAR(room.FindRole(BOT)->costtime(), 10, 0.1); // the end's own times
    EXPECT_NEAR(room.FindRole(ROLE_ID)->costtime(), 20, 0.1);
    EXPECT_NEAR(room.FindRole(OTHER_ID)->costtime(), TIME_LIMIT, 0.1);
    EXPECT_EQ(race->Sent(roomId, "0417"), 2);
    EXPECT_EQ(race->Sent(roomId, "0404"), 1 + RoomRace::FINAL_REPEATS);
}

} // namespace
