#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/RestartNotice.h"
#include "ride/GameController.h"
#include "ride/GameRole.h"
#include "ride/NetGame.h"
#include "ride/ShippedConfiguration.h"
#include "ride/TeamPKGame.h"
#include "rooms/RoomClientTest.h"
#include "rooms/UDPClient.h"
#include "server/AccountManager.h"
#include "server/DataHandler.h"

namespace {

using namespace std::chrono_literals;

constexpr std::int64_t CHAMPION_MAP = 5001;
constexpr const char* ROOM = "champion-1";

// A race mode and its controller without a ride scene: the room state set by hand, the room
// client talking to the stand-in's room service over loopback (settled after every frame), so
// that what the mode sends is what the service takes in.
class RaceModeRulesTest : public RoomClientTest {
protected:
    static constexpr std::int64_t USER = ROLE_ID;
    static constexpr std::int64_t OTHER = 8;

    // The current role is set before the room client runs. The two settled seconds give the client
    // time to come online, which the tests rely on from their first line.
    RaceModeRulesTest() {
        StoreShippedConfiguration();
        AccountManager::Initialize();
        RoleInfo role;
        role.userId = USER;
        AccountManager::Instance()->current = role;
        DataHandler::Initialize();
        client->Run();
        StepSettled(2s);
        EXPECT_TRUE(client->IsOnline());
    }
    ~RaceModeRulesTest() override {
        RestartNotice().Raise();
        Step();
    }

    // A reference to the shared room data, so a status or type written through it reaches the
    // running mode.
    ChampionData& Room() { return DataHandler::Instance()->ChampionData(); }
    // A room of the user and one other rider in that status.
    void HoldRoom(GameStatus status) {
        ChampionData& room = Room();
        room.roomId = ROOM;
        room.gameType = GameType::Champion;
        room.status = status;
        // The user goes in first, so the other rider is the ride's second one, which the tests
        // address as Roles()[1].
        for (std::int64_t roleId : {USER, OTHER}) {
            Messages::SimpleRoomRoleInfo member;
            member.set_roleid(roleId);
            member.set_direction(1);
            room.SetRole(member);
        }
        // The service's answer to an address request reports the room as it is.
        Messages::M0409_RoleAddressResp snapshot;
        snapshot.set_roomid(ROOM);
        // NoReady and Ready both become state 1 and are told apart by the isready flag set below.
        snapshot.set_roomstate(status == GameStatus::Matching  ? 0
                               : status == GameStatus::Playing ? 3
                               : status == GameStatus::Finish  ? -1
                                                               : 1);
        snapshot.set_isready(status == GameStatus::Ready ? 1 : 0);
        for (const Messages::SimpleRoomRoleInfo& member : room.Roles())
            *snapshot.add_role() = member;
        Rooms().SetRoom(snapshot);
    }
    // A fresh controller with the race mode, its scene prepared.
    GameController& Race(GameType type = GameType::Champion) {
        // The old controller is destroyed and a frame stepped before a new one is added, so that
        // Instance() stands for the new ride.
        if (GameController* old = GameController::Instance()) {
            Object::Destroy(old->gameObject());
            Step();
        }
        // The hooks are renewed before InitGame, because a room without a status reports the ride
        // lost while joining. Subscribing later could miss it.
        hooks.Clear();
        lost = 0;
        quit = 0;
        hooks.Add(GameController::onLost.Subscribe([this] { ++lost; }));
        hooks.Add(GameController::onQuit.Subscribe([this] { ++quit; }));
        GameController& controller = AddObjectWith<GameController>("GameController");
        controller.InitGame(type, CHAMPION_MAP, 0);
        StepSettled(0.1s);
        return controller;
    }
    // Needs a controller with a networked mode, so Race must have run; the result of the cast is
    // used unchecked.
    static NetGame& Mode() { return *dynamic_cast<NetGame*>(GameController::Instance()->game()); }
    // Counts all frames of that id the service has recorded so far. Tests therefore take the count
    // first and compare against it.
    int Received(const std::string& id) {
        const std::vector<std::string> ids = Rooms().ReceivedIds();
        return static_cast<int>(std::count(ids.begin(), ids.end(), id));
    }
    // Steps until the service has taken in count frames of that id, or the span is over.
    bool ReceivedBy(const std::string& id, int count, std::chrono::duration<double> span) {
        // Counts 30 frames to the second, so a span of 2 s is at most 60 frames. It stops early
        // once enough frames have arrived, which lets a caller time its next wait from that
        // moment.
        for (int frame = 0; frame < static_cast<int>(span.count() * 30) && Received(id) < count; ++frame)
            StepSettled(std::chrono::duration<double>(FRAME_SECONDS));
        return Received(id) >= count;
    }

    SubscriptionSet hooks;
    int lost = 0;
    int quit = 0;
};

TEST_F(RaceModeRulesTest, APreparedSceneJoinsTheRoomByItsStatus) {
    struct Case {
        GameStatus status;
        const char* sent; // nullptr: nothing, the ride is lost
    };
    // A room still being gathered, or one that was lost, is joined with 0408. From Ready onwards
    // the mode asks for the riders' addresses with 0409 instead. With no status at all nothing is
    // sent.
    const Case CASES[] = {
        {GameStatus::None, nullptr},   {GameStatus::Lost, "0408"},  {GameStatus::Matching, "0408"},
        {GameStatus::NoReady, "0408"}, {GameStatus::Ready, "0409"}, {GameStatus::Playing, "0409"},
        {GameStatus::Finish, "0409"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(static_cast<int>(c.status));
        HoldRoom(c.status);
        const int ready = Received("0408");
        const int asked = Received("0409");
        Race();
        if (c.sent) {
            EXPECT_TRUE(ReceivedBy(c.sent, (std::string(c.sent) == "0408" ? ready : asked) + 1, 2s));
            EXPECT_EQ(lost, 0);
        } else {
            // A whole second is waited so that a frame sent by mistake would have arrived before
            // the count below.
            StepSettled(1s);
            EXPECT_EQ(lost, 1);
        }
        // Both ids are added up, so a join that sent the right frame and the other one as well
        // would fail.
        EXPECT_EQ(Received("0408") - ready + Received("0409") - asked, c.sent ? 1 : 0);
        // Armed in every case; the service's answer to an address request ends it at once.
        if (!c.sent || std::string(c.sent) == "0408") {
            EXPECT_TRUE(Mode().IsAddressRetrying());
        }
    }
}

TEST_F(RaceModeRulesTest, AnUnansweredJoinAsksForTheAddressAtSixtySecondsAndThenEveryTen) {
    HoldRoom(GameStatus::NoReady);
    // The handlers are replaced by empty ones. The frames are still counted, but no answer comes
    // to end the retrying.
    for (const char* id : {"0408", "0409"}) // a room that answers neither
        Rooms().On(id, [](standin::RoomService&, const standin::RoomService::Request&) {});
    Race();
    const int asked = Received("0409");
    // Checks from both sides: nothing new at 59 s, then one request within the next two. The 9 s
    // below run from that request, so the second one falls at about 70 s.
    StepSettled(59s);
    EXPECT_EQ(Received("0409"), asked);
    EXPECT_TRUE(ReceivedBy("0409", asked + 1, 2s));
    StepSettled(9s);
    EXPECT_EQ(Received("0409"), asked + 1);
    EXPECT_TRUE(ReceivedBy("0409", asked + 2, 2s));

    // The room's start ends the asking.
    Messages::M0403_RoomStartResp start;
    start.set_roomid(ROOM);
    start.set_timestamp(1);
    ASSERT_TRUE(Rooms().SendToRole(USER, "0403", start.SerializeAsString()));
    StepSettled(0.1s);
    EXPECT_FALSE(Mode().IsAddressRetrying());
    // At one request every ten seconds, 25 s would bring at least two more if the asking had not
    // ended.
    StepSettled(25s);
    EXPECT_EQ(Received("0409"), asked + 2);
}

TEST_F(RaceModeRulesTest, TheLoadTermFollowsTheUsersSlope) {
    HoldRoom(GameStatus::NoReady);
    GameController& controller = Race();
    ASSERT_NE(controller.User(), nullptr);
    // A slope of 0.034 is 3.4 % and gives 3. The gentle 0.5 % and the descent both give 1, and 20
    // % gives 10.
    const std::pair<float, int> CASES[] = {{0.034f, 3}, {0.005f, 1}, {-0.02f, 1}, {0.2f, 10}};
    for (const auto& [slope, obstacle] : CASES) {
        SCOPED_TRACE(slope);
        controller.User()->slope = slope;
        EXPECT_EQ(Mode().Obstacle(), obstacle);
    }
}

TEST_F(RaceModeRulesTest, TheSampleCarriesTheRoadTheFinishAndAClockThatStopsOnceTheUserIsOver) {
    HoldRoom(GameStatus::Playing);
    GameController& controller = Race();
    GameRole& user = *controller.User();
    struct Case {
        float slope;
        int roadType;
    };
    // The road type changes just above 0.05: the limit itself still gives 0, 0.0501 gives 1, and a
    // descent gives 0 however steep it is here.
    for (const Case c : {Case{0.05f, 0}, Case{0.0501f, 1}, Case{-0.1f, 0}}) {
        SCOPED_TRACE(c.slope);
        user.slope = c.slope;
        // The count is taken after the slope is set, so the wait ends on a sample that arrived
        // after the change.
        const int sent = Received("0400");
        ASSERT_TRUE(ReceivedBy("0400", sent + 1, 2s));
        EXPECT_EQ(Mode().Sample().roadtype(), c.roadType);
        EXPECT_EQ(Mode().Sample().roomid(), ROOM);
        EXPECT_EQ(Mode().Sample().roleid(), USER);
    }
    // At the ride's distance but not yet over: the finish flag goes out with the running clock.
    user.realDistance = Mode().Distance();
    int sent = Received("0400");
    ASSERT_TRUE(ReceivedBy("0400", sent + 1, 2s));
    EXPECT_EQ(Mode().Sample().isover(), 1);
    // With isOver set the cadence goes out as 0 and the cost time stops.
    user.isOver = 1;
    sent = Received("0400");
    ASSERT_TRUE(ReceivedBy("0400", sent + 1, 2s));
    const double frozen = Mode().Sample().costtime();
    EXPECT_EQ(Mode().Sample().cadence(), 0);
    sent = Received("0400");
    // Two further samples are awaited, so the equal cost time below shows a stopped clock and not
    // the same sample read twice.
    ASSERT_TRUE(ReceivedBy("0400", sent + 2, 3s));
    EXPECT_EQ(Mode().Sample().costtime(), frozen);

    // The room leaves racing: the loop ends without another sample.
    Room().status = GameStatus::Finish;
    // Lets a sample that was already due go out before counting. The following 3 s are long enough
    // for at least two more at the rate seen above.
    StepSettled(1.5s);
    sent = Received("0400");
    StepSettled(3s);
    EXPECT_EQ(Received("0400"), sent);
    EXPECT_FALSE(Mode().IsSampling());
}

// Needs no room or controller, since the rule is a static function of the angle between heading
// and wind, the shelter and the level. At level 3 a difference of 100 degrees gives 0, 140 gives 2
// and 170 the full 3. At level 2, 20 degrees gives -2 and 50 gives -1. Shelter takes one off the
// headwind (3 becomes 2) but leaves the tailwind's -2 alone. At 140 degrees levels 3 and 5 both
// give 2, which fits half the level rounded to the even number.
TEST(TeamPKGameWindTest, TheTeamWindRuleScalesByTheLevelAndARiderAheadShelters) {
    struct Case {
        float heading;
        float wind;
        bool isSheltered;
        int level;
        int obstacle;
    };
    const Case CASES[] = {
        {100, 0, false, 3, 0},  {140, 0, false, 3, 2}, {170, 0, false, 3, 3}, {170, 0, true, 3, 2},
        {350, 10, false, 3, 3}, {20, 0, false, 2, -2}, {50, 0, false, 2, -1}, {140, 0, false, 5, 2},
        {170, 0, false, 5, 5},  {20, 0, true, 2, -2},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(testing::Message() << c.heading << " against " << c.wind << ", level " << c.level);
        EXPECT_EQ(TeamPKGame::WindObstacleOf(std::fabs(c.heading - c.wind), c.isSheltered, c.level), c.obstacle);
    }
}

TEST_F(RaceModeRulesTest, ATeamRidersWindIsShelteredByARiderCloseAheadOnItsLane) {
    HoldRoom(GameStatus::Playing);
    // HoldRoom writes the champion type, so the team type has to replace it before Race builds the
    // mode.
    Room().gameType = GameType::TeamPK;
    GameController& controller = Race(GameType::TeamPK);
    ASSERT_TRUE(StepUntil([&] { return controller.isPlaying(); }, 10s));
    GameRole& user = *controller.User();
    GameRole& other = *controller.Roles()[1];
    const float heading = user.EulerAngles().y;
    // A difference of 170 degrees at level 3 gives the full load of 3, so a drop to 2 in the cases
    // can come from shelter alone.
    Mode().SetWind(heading + 170, 3); // a headwind
    struct Case {
        const char* what;
        double ahead; // metres
        float lane;   // the other rider's, beside the user's
        int obstacle;
    };
    // Shelter needs the other rider ahead, near and on the same lane. 5 m is near enough and 12 m
    // is not; 30 m behind or 1.5 to the side gives none.
    const Case CASES[] = {
        {"alone in the wind", -30, 0, 3},
        {"5 m behind a rider", 5, 0, 2},
        {"12 m behind a rider", 12, 0, 3},
        {"5 m behind a rider on the next lane but one", 5, 1.5f, 3},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        // The other rider is placed anew from the user's present position in each pass, then one
        // wind interval is stepped so that the load is worked out again.
        other.realDistance = user.realDistance + c.ahead;
        other.lane = user.lane + c.lane;
        StepSettled(std::chrono::duration<double>(AbstractGame::WIND_EVERY));
        EXPECT_EQ(Mode().WindObstacle(), c.obstacle);
    }
}

// Calls the controller's handlers directly, so their effects can be checked at once without
// stepping frames.
TEST_F(RaceModeRulesTest, TheRoomHooksRankFinishersCreateMissingRidersAndEndOnTheExitAnswer) {
    HoldRoom(GameStatus::Playing);
    GameController& controller = Race();
    ASSERT_EQ(controller.Roles().size(), 2u);

    // Finishers are ranked in the order they are reported; a repeat keeps the place.
    for (std::int64_t roleId : {OTHER, OTHER}) {
        Messages::M0417_RoleOverResp over;
        over.set_roomid(ROOM);
        over.set_roleid(roleId);
        controller.OnRoleOver(over);
    }
    EXPECT_EQ(controller.Roles()[1]->rankNo, 1);
    EXPECT_NE(controller.Roles()[1]->isOver, 0);

    // An address answer names a member the ride has no rider for: it gets one, announced first.
    std::vector<std::int64_t> announced;
    hooks.Add(GameController::onAddRole.Subscribe([&](GameRole& rider) { announced.push_back(rider.roleId); }));
    Messages::SimpleRoomRoleInfo late;
    late.set_roleid(10003);
    late.set_direction(1);
    // The late rider is put into the held room, as the answer below carries just the room's id.
    // The handler finds the missing rider by comparing the room's members with the ride's.
    Room().SetRole(late);
    Messages::M0409_RoleAddressResp answer;
    answer.set_roomid(ROOM);
    controller.OnRoleAddress(answer);
    ASSERT_EQ(controller.Roles().size(), 3u);
    EXPECT_EQ(controller.Roles()[2]->roleId, 10003);
    EXPECT_EQ(announced, std::vector<std::int64_t>{0}); // before its record was set

    // A refused exit keeps the rider racing; once the user is over it ends the ride.
    controller.OnGameExit(false, "");
    EXPECT_EQ(quit, 0);
    controller.User()->isOver = 1;
    controller.OnGameExit(false, "");
    EXPECT_EQ(quit, 1);
}

// Sends end frames of three kinds and checks that the ride ends just for those naming the held
// room. Frames for "champion-9" must leave the ride running and sampling, while the same kinds for
// "champion-1" finish it once.
TEST_F(RaceModeRulesTest, OnlyTheHeldRoomsEndEndsTheRide) {
    struct Case {
        const char* what;
        const char* id;
        std::string data;
        bool isEnd;
    };
    const auto roomOver = [](const char* room) {
        Messages::M0404_RoomOverResp over;
        over.set_roomid(room);
        return over.SerializeAsString();
    };
    // A run record counts as the last one through its message field, set to 1 here.
    const auto lastRun = [](const char* room) {
        Messages::M0400_RoomCadenceResp run;
        run.set_roomid(room);
        run.set_message(1);
        return run.SerializeAsString();
    };
    const auto pkOver = [](const char* room) {
        Messages::M0413_PkOverResp over;
        over.set_roomid(room);
        over.set_winnerid(OTHER);
        over.set_newlevel(3);
        return over.SerializeAsString();
    };
    const Case CASES[] = {
        {"room over of another room", "0404", roomOver("champion-9"), false},
        {"last run record of another room", "0400", lastRun("champion-9"), false},
        {"friend race over of another room", "0413", pkOver("champion-9"), false},
        {"last run record of the room", "0400", lastRun(ROOM), true},
        {"friend race over of the room, won by the other", "0413", pkOver(ROOM), true},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        // The room is set up again for each case, because an ending case leaves it in another
        // status.
        HoldRoom(GameStatus::Playing);
        Room().gameType = GameType::FriendPK;
        int finished = 0;
        Race(GameType::FriendPK);
        // The subscription lives for one pass, like the counter it refers to.
        Subscription finish = GameController::onFinish.Subscribe([&] { ++finished; });
        ASSERT_TRUE(Rooms().SendToRole(USER, c.id, c.data));
        StepSettled(0.5s);
        EXPECT_EQ(finished, c.isEnd ? 1 : 0);
        EXPECT_EQ(Mode().Rewards(), 0); // the winner's reward is the winner's
        // Sampling serves as a second sign of the ride's state: it goes on after a foreign frame
        // and stops with the ride's end.
        EXPECT_EQ(Mode().IsSampling(), !c.isEnd);
    }
}

} // namespace
