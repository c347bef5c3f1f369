#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "RaceTest.h"
#include "standin/RoomBots.h"
#include "standin/RoomFaults.h"

namespace {

using namespace std::chrono_literals;
using standin::RoomBots;
using standin::RoomRace;

constexpr std::int64_t FIRST_BOT = 900001;
constexpr int RACES = 5;

// A full team room (the user and seven bots) raced while the room service drops a fifth of its
// datagrams, sends a tenth of them twice and holds every second one 200 ms, so that later ones
// overtake it. Each race differs in the bots' pace, which moves every message in time.
class RaceReliabilityTest : public RaceTest, public testing::WithParamInterface<int> {};

TEST_P(RaceReliabilityTest, AFullTeamRoomOnALossyNetworkEndsWithEveryPlaceOneExitAndOneReward) {
    const int round = GetParam();
    rooms.Rooms().SetFaults(0, {.dropRate = 0.2, .duplicateRate = 0.1, .reorderDelay = 200ms});
    GoHome();
    const std::string roomId = raceEngine->Open(RoomRace::Kind::Team, {{ROLE_ID, "rider", 1}},
                                                RoomBots::Field(FIRST_BOT, 7, 5.5 + 0.4 * round, 15 + 5 * round, true));
    EnterOpened(roomId, GameType::TeamPK);
    int finished = 0;
    int quit = 0;
    SubscriptionSet hooks;
    hooks.Add(GameController::onFinish.Subscribe([&] { ++finished; }));
    hooks.Add(GameController::onQuit.Subscribe([&] { ++quit; }));
    StartRide(GameType::TeamPK, TEAM_MAP);
    GameController& controller = Controller();

    // Nothing the room state or the riders hold goes back, whatever the network does.
    GameStatus lastStatus = Room().status;
    std::map<std::int64_t, double> lastDistance;
    std::map<std::int64_t, int> lastOver;
    int backwards = 0;
    const auto watch = [&] {
        const ChampionData& room = Room();
        if (room.status != GameStatus::Lost && static_cast<int>(room.status) < static_cast<int>(lastStatus))
            ++backwards;
        lastStatus = room.status;
        for (const Messages::SimpleRoomRoleInfo& member : room.Roles()) {
            if (member.distance() + 1e-9 < lastDistance[member.roleid()])
                ++backwards;
            lastDistance[member.roleid()] = member.distance();
        }
        for (const Ref<GameRole>& rider : controller.Roles()) {
            if (rider->isOver == 0 && lastOver[rider->roleId] != 0)
                ++backwards;
            lastOver[rider->roleId] = rider->isOver;
        }
        return finished > 0;
    };
    ASSERT_TRUE(RaceUntil(watch, 150s)) << "the race did not end";
    RaceUntil([&] { return watch() && false; }, 6s); // the room's repeats of its end, and late copies
    EXPECT_EQ(backwards, 0);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(quit, 0);
    EXPECT_EQ(Race().Rewards(), 1);
    EXPECT_EQ(Room().status, GameStatus::Finish);
    EXPECT_TRUE(raceEngine->IsOver(roomId));
    for (const RoomRace::Standing& standing : raceEngine->Standings(roomId)) {
        SCOPED_TRACE(standing.roleId);
        EXPECT_GT(standing.rankNo, 0);
        bool isFound = false;
        for (const Ref<GameRole>& rider : controller.Roles()) {
            if (rider->roleId != standing.roleId)
                continue;
            isFound = true;
            EXPECT_NE(rider->isOver, 0);
            EXPECT_EQ(rider->rankNo, standing.rankNo);
        }
        EXPECT_TRUE(isFound);
    }
}

INSTANTIATE_TEST_SUITE_P(LossyRooms, RaceReliabilityTest, testing::Range(0, RACES));

} // namespace
