#include <chrono>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "RaceTest.h"
#include "platform/core/Clocks.h"
#include "shell/SceneFlow.h"
#include "standin/StandinServer.h"
#include "support/ScopedClock.h"

namespace {

using namespace std::chrono_literals;
using standin::RoomRace;

constexpr const char* EXIT_PATH = "/game/exitGameForAsk";

// A room race that cannot start, seen by the rider: a dialog with a way out on the screen the race
// was started from, and the room's place given back with the exit request to the room's server.
class RoomRaceStartFailureTest : public RaceTest {
protected:
    std::size_t ExitsOfTheRider() {
        std::size_t exits = 0;
        for (const standin::RecordedRequest& request :
             server->Requests().ForPath(standin::StandinServer::GamePath(EXIT_PATH)))
            if (nlohmann::json::parse(request.body, nullptr, false).value("roleId", std::int64_t{0}) == ROLE_ID)
                ++exits;
        return exits;
    }
    // The dialog that ends the given-up ride says why, and its button closes it.
    void ExpectTheWayOut(const char* notice) {
        // The way home waits for the rider's statistics and role, with the client's real-time retries.
        ASSERT_TRUE(StepUntil([&] { return !root().loading() && Screen("ConfirmUI") && !Screen("LoadUI"); }, 60s));
        Step();
        EXPECT_EQ(TextOf("ConfirmUI", "panel/content/txt_message"), notice);
        EXPECT_EQ(GameController::Instance(), nullptr);
        EXPECT_FALSE(IsLoaded("Game"));
        ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_right"));
        EXPECT_TRUE(RaceUntil([&] { return !Screen("ConfirmUI"); }, 5s)) << "the dialog's button is the way out";
    }
};

TEST_F(RoomRaceStartFailureTest, ARaceWhoseRouteSceneIsMissingGivesTheRoomsPlaceBack) {
    // A name no bundle holds, whatever scenes the shipped data comes to hold.
    Route(ConfigManager::Instance()->getChampion(CHAMPION_MAP)->pathId).scene = "Bicycle_Nowhere";
    GoHome();
    EnterChampion();
    ASSERT_TRUE(root().StartGame(GameType::Champion, CHAMPION_MAP, 0));
    ASSERT_TRUE(RaceUntil([&] { return Traced("ride not started: Champion 5001"); }, 30s));
    ASSERT_TRUE(RaceUntil([&] { return ExitsOfTheRider() == 1; }, 10s)) << "the exit reached the room's server";
    ExpectTheWayOut(SceneFlow::RIDE_NOT_OPENED);
    EXPECT_EQ(ExitsOfTheRider(), 1u);
}

TEST_F(RoomRaceStartFailureTest, ARoomThatNeverStartsIsGivenUpAfterItsRealTimeBound) {
    // Real time moves only when told: engine time runs on alone, as under --fast.
    ManualRealClock real; // declared before its guard, which it outlives
    auto realTime = std::make_unique<ScopedRealClock>(real);
    // A second member who never readies keeps the room from starting.
    GoHome();
    const std::string roomId = raceEngine->Open(RoomRace::Kind::Friend, {{ROLE_ID, "rider", 0}, {77, "absent", 0}}, {});
    EnterOpened(roomId, GameType::FriendPK);
    StartRide(GameType::FriendPK, FRIEND_MAP);
    ASSERT_TRUE(RaceUntil([&] { return TextOf("LoadUI", "label") == "等待其他玩家"; }, 30s));
    RaceUntil([] { return false; }, std::chrono::duration<double>(2 * SceneFlow::ROOM_START_BOUND));
    EXPECT_NE(Screen("LoadUI"), nullptr) << "twice the bound in engine time, no real time";
    EXPECT_EQ(ExitsOfTheRider(), 0u);

    real.Advance(SceneFlow::ROOM_START_BOUND - 1s);
    RaceStep();
    EXPECT_NE(Screen("LoadUI"), nullptr);
    real.Advance(2s);
    ASSERT_TRUE(RaceUntil([&] { return Traced("ride not started: FriendPK 5002"); }, 5s));
    realTime.reset(); // the way home waits on the servers' answers and retries in real time again
    ASSERT_TRUE(RaceUntil([&] { return ExitsOfTheRider() == 1; }, 10s)) << "the exit reached the room's server";
    ExpectTheWayOut(SceneFlow::ROOM_NOT_STARTED);
    EXPECT_EQ(ExitsOfTheRider(), 1u);
}

} // namespace
