#include <algorithm>
#include <chrono>
#include <string>

#include "HomeHubTest.h"
#include "rooms/EngineRoomClock.h"
#include "rooms/RoomPacedSteps.h"
#include "rooms/UDPClient.h"
#include "screens/home/HomeUI.h"
#include "standin/RoomService.h"

namespace {

using namespace std::chrono_literals;

// The home screen with the room client aimed at the stand-in's room service (real UDP on
// loopback), for the pending room race the hub's start-up check queues.
class HomeResumeTest : public HomeHubTest {
protected:
    HomeResumeTest() {
        UDPClient& client = UDPClient::Initialize();
        client.SetIdentity([] { return RoomIdentity{ROLE_ID, "uuid-of-10001", "device,0.25"}; });
        client.Select("127.0.0.1", rooms.RoomPort());
        continued = HomeUI::onGameContinue.Subscribe([this] { ++continues; });
    }

    bool TracedStarting(const std::string& start) const {
        return std::any_of(TraceLines().begin(), TraceLines().end(),
                           [&](const std::string& line) { return line.starts_with(start); });
    }

    EngineRoomClock clock{engine()};
    Standin rooms{Standin::Options{.clock = &clock, .rooms = true}};
    int continues = 0;
    Subscription continued;
};

TEST_F(HomeResumeTest, AgreeingToResumeAsksTheRoomAndOpensTheScreenOfTheRoomsState) {
    ChampionData& room = DataHandler::Instance()->ChampionData();
    room.roomId = "room-9";
    room.gameType = GameType::TeamPK;
    Messages::M0409_RoleAddressResp matching;
    matching.set_roomid("room-9");
    matching.set_roomstate(0); // matching
    matching.set_mapid(12);
    rooms.Rooms().SetRoom(matching);
    HomeTask::Instance()->AddTask(HomeTask::Task::Game);

    ASSERT_NE(OpenHome(), nullptr);
    ASSERT_TRUE(StepUntil([&] { return TracedStarting(std::string("dialog: ") + HomeUI::GAME_TASK_MESSAGE); }, 5s));
    ASSERT_TRUE(StepUntil([&] { return CanTap("ConfirmUI", "panel/btn_right"); }, 2s));
    ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_right"));

    // The room client comes online, the re-join goes out and the answer finds the team room matching.
    ASSERT_TRUE(RoomPacedSteps::Until([this] { Step(); }, [&] { return Screen("FriendPkTrackUI") != nullptr; }, 20s))
        << "the home screen opens the team room's screen";
    EXPECT_EQ(continues, 1);
    EXPECT_EQ(room.Status(), GameStatus::Matching);
    EXPECT_EQ(room.MapID(), 12);
    EXPECT_TRUE(HomeTask::Instance()->Tasks().empty());
}

} // namespace
