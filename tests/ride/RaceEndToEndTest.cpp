#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "RaceTest.h"
#include "standin/RoomBots.h"

namespace {

using namespace std::chrono_literals;
using standin::RoomBots;
using standin::RoomRace;

struct RaceCase {
    const char* name;
    GameType type;
    std::int64_t map;
    RoomRace::Kind kind;
    int bots;
    bool isTeams;
};

const RaceCase CASES[] = {
    {"Champion", GameType::Champion, RaceTest::CHAMPION_MAP, RoomRace::Kind::Champion, 3, false},
    {"Friend", GameType::FriendPK, RaceTest::FRIEND_MAP, RoomRace::Kind::Friend, 1, false},
    {"Team", GameType::TeamPK, RaceTest::TEAM_MAP, RoomRace::Kind::Team, 7, true},
};

constexpr std::int64_t FIRST_BOT = 900001;

class RaceEndToEndTest : public RaceTest, public testing::WithParamInterface<RaceCase> {
protected:
    // The room of the case: champion through its matching, the others opened with their bots.
    std::string Enter(const RaceCase& raceCase, std::vector<standin::RoomBot> bots) {
        if (raceCase.kind == RoomRace::Kind::Champion) {
            raceEngine->SetChampionBots(std::move(bots));
            EnterChampion();
            return Room().roomId;
        }
        const std::string roomId = raceEngine->Open(raceCase.kind, {{ROLE_ID, "rider", raceCase.isTeams ? 1 : 0}}, bots);
        EnterOpened(roomId, raceCase.type);
        return roomId;
    }
    // The bots of the case: one faster than the rider's 8 m/s after its surge, the rest slower.
    static std::vector<standin::RoomBot> Bots(const RaceCase& raceCase) {
        if (raceCase.kind == RoomRace::Kind::Friend)
            return {RoomBots::Steady(FIRST_BOT, 7)};
        return RoomBots::Field(FIRST_BOT, raceCase.bots, 8.5 - 0.5 * raceCase.bots, 20, raceCase.isTeams);
    }
};

TEST_P(RaceEndToEndTest, RunsFromTheEntryToTheResultAndTheRewardWithEveryRiderMovedByTheRoom) {
    const RaceCase& raceCase = GetParam();
    GoHome();
    const std::string roomId = Enter(raceCase, Bots(raceCase));
    ASSERT_FALSE(roomId.empty());
    EXPECT_EQ(Room().GameType(), raceCase.type);
    int finished = 0;
    int quit = 0;
    SubscriptionSet hooks;
    hooks.Add(GameController::onFinish.Subscribe([&] { ++finished; }));
    hooks.Add(GameController::onQuit.Subscribe([&] { ++quit; }));

    StartRide(raceCase.type, raceCase.map);
    GameController& controller = Controller();
    NetGame& mode = Race();
    EXPECT_EQ(mode.Type(), raceCase.type);
    ASSERT_EQ(controller.Roles().size(), static_cast<std::size_t>(raceCase.bots + 1));
    ASSERT_NE(controller.User(), nullptr);
    EXPECT_EQ(controller.User()->roleId, ROLE_ID);

    // The ride readies on the room's start, not on its own.
    ASSERT_TRUE(RaceUntil([&] { return controller.isPlaying(); }, 20s));
    EXPECT_TRUE(raceEngine->IsStarted(roomId));
    EXPECT_EQ(Room().status, GameStatus::Playing);
    EXPECT_FALSE(mode.IsAddressRetrying());

    // Twenty seconds into the race every rider stands where the room last put it: the user too,
    // whose speed is the room's and never the bike's own.
    ASSERT_TRUE(RaceUntil([&] { return Room().gameTime > 25; }, 40s));
    const std::vector<RoomRace::Standing> standings = raceEngine->Standings(roomId);
    ASSERT_EQ(standings.size(), controller.Roles().size());
    for (const RoomRace::Standing& standing : standings) {
        SCOPED_TRACE(standing.roleId);
        const auto rider = std::find_if(controller.Roles().begin(), controller.Roles().end(),
                                        [&](const Ref<GameRole>& each) { return each->roleId == standing.roleId; });
        ASSERT_NE(rider, controller.Roles().end());
        EXPECT_GT((*rider)->realDistance, 100);
        EXPECT_NEAR((*rider)->realDistance, standing.distance, 2 * 9.5); // at most two broadcasts apart
    }
    EXPECT_TRUE(mode.IsSampling());

    ASSERT_TRUE(RaceUntil([&] { return finished > 0; }, 60s));
    RaceUntil([] { return false; }, 5s); // the room's repeats of its end come and change nothing
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(quit, 0);
    EXPECT_TRUE(raceEngine->IsOver(roomId));
    EXPECT_EQ(Room().status, GameStatus::Finish);
    for (const RoomRace::Standing& standing : raceEngine->Standings(roomId)) {
        SCOPED_TRACE(standing.roleId);
        const auto rider = std::find_if(controller.Roles().begin(), controller.Roles().end(),
                                        [&](const Ref<GameRole>& each) { return each->roleId == standing.roleId; });
        ASSERT_NE(rider, controller.Roles().end());
        EXPECT_NE((*rider)->isOver, 0);
        if (raceCase.kind != RoomRace::Kind::Friend) { // the friend race's end names the winner only
            EXPECT_EQ((*rider)->rankNo, standing.rankNo);
        }
        EXPECT_GT(standing.rankNo, 0);
    }
    EXPECT_EQ(mode.Rewards(), 1);
    EXPECT_FALSE(mode.IsSampling());
    EXPECT_FALSE(mode.IsAddressRetrying());
}

INSTANTIATE_TEST_SUITE_P(Races, RaceEndToEndTest, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<RaceCase>& each) { return std::string(each.param.name); });

} // namespace
