#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "RaceTest.h"
#include "devices/FitnessDevice.h"
#include "platform/core/Clocks.h"
#include "rooms/Messages.h"
#include "standin/RoomBots.h"
#include "support/HostileRoomService.h"
#include "support/ScopedClock.h"

namespace {

using namespace std::chrono_literals;
using standin::RoomBots;
using standin::RoomRace;

constexpr std::int64_t FIRST_BOT = 900001;

// Room messages that must not silence, restart or reward twice, and the room's own ways to end:
// each case races the user against bots of the stand-in's race engine over loopback.
class RaceRoomMessagesTest : public RaceTest {
protected:
    // The user's samples the room service has taken in so far.
    int SamplesReceived() {
        const std::vector<std::string> ids = rooms.Rooms().ReceivedIds();
        return static_cast<int>(std::count(ids.begin(), ids.end(), "0400"));
    }
    int Received(const std::string& id) {
        const std::vector<std::string> ids = rooms.Rooms().ReceivedIds();
        return static_cast<int>(std::count(ids.begin(), ids.end(), id));
    }
    std::string OpenAndRide(RoomRace::Kind kind, GameType type, std::int64_t map, std::vector<standin::RoomBot> bots,
                            std::vector<RoomRace::Human> others = {}) {
        GoHome();
        std::vector<RoomRace::Human> humans{{ROLE_ID, "rider", kind == RoomRace::Kind::Team ? 1 : 0}};
        humans.insert(humans.end(), others.begin(), others.end());
        const std::string roomId = raceEngine->Open(kind, humans, std::move(bots));
        EnterOpened(roomId, type);
        StartRide(type, map);
        return roomId;
    }
    GameRole* Rider(std::int64_t roleId) {
        for (const Ref<GameRole>& rider : Controller().Roles())
            if (rider && rider->roleId == roleId)
                return rider.Get();
        return nullptr;
    }

    int finished = 0;
    int lost = 0;
    int warmed = 0;
    SubscriptionSet hooks = [this] {
        SubscriptionSet made;
        made.Add(GameController::onFinish.Subscribe([this] { ++finished; }));
        made.Add(GameController::onLost.Subscribe([this] { ++lost; }));
        made.Add(GameController::onWarm.Subscribe([this] { ++warmed; }));
        return made;
    }();
};

TEST_F(RaceRoomMessagesTest, AnotherRidersFinishInAChampionRaceLeavesTheUserSamplingUntilItsOwnFinish) {
    const std::string roomId =
        OpenAndRide(RoomRace::Kind::Champion, GameType::Champion, CHAMPION_MAP, {RoomBots::Steady(FIRST_BOT, 16)});
    NetGame& mode = Race();
    ASSERT_TRUE(RaceUntil([&] { return Rider(FIRST_BOT) && Rider(FIRST_BOT)->isOver != 0; }, 60s));
    EXPECT_EQ(Rider(FIRST_BOT)->rankNo, 1);
    const int before = SamplesReceived();
    RaceUntil([] { return false; }, 5s);
    EXPECT_TRUE(mode.IsSampling()) << "the bot's finish silenced the user";
    EXPECT_GE(SamplesReceived() - before, 4);
    EXPECT_EQ(Controller().User()->isOver, 0);

    ASSERT_TRUE(RaceUntil([&] { return Controller().User()->isOver != 0; }, 60s));
    RaceUntil([] { return false; }, 2s);
    EXPECT_FALSE(mode.IsSampling());
    EXPECT_EQ(Controller().User()->rankNo, 2);
    EXPECT_TRUE(raceEngine->IsOver(roomId));
}

TEST_F(RaceRoomMessagesTest, EachSecondsSampleCarriesTheBikesReadingsAndIdentity) {
    const std::string roomId =
        OpenAndRide(RoomRace::Kind::Champion, GameType::Champion, CHAMPION_MAP, {RoomBots::Steady(FIRST_BOT, 6)});
    Race();
    ASSERT_TRUE(RaceUntil([&] { return Controller().isPlaying(); }, 30s));
    const int before = SamplesReceived();
    ASSERT_TRUE(RaceUntil([&] { return SamplesReceived() >= before + 5; }, 15s)) << "samples of the race itself";
    Messages::M0400_RoomCadenceReq sample; // as the room service took it in
    ASSERT_TRUE(sample.ParseFromString(raceEngine->LastSample(roomId, ROLE_ID)));
    const FitnessDevice& bike = *FitnessDevice::Instance();
    ASSERT_FALSE(bike.ModelName().empty());
    EXPECT_EQ(sample.roomid(), roomId);
    EXPECT_EQ(sample.roleid(), ROLE_ID);
    EXPECT_EQ(sample.model(), bike.ModelName());
    EXPECT_EQ(sample.machinecode(), bike.MachineCode());
    EXPECT_EQ(sample.deviceunionid(), bike.DeviceUnionId());
    EXPECT_EQ(sample.heartrate(), bike.HeartRate());
    EXPECT_EQ(sample.drag(), bike.LoadLevel());
    EXPECT_GT(sample.speed(), 0) << "the rider pedals";
    EXPECT_NEAR(sample.speed(), bike.Speed(), 0.5);
    EXPECT_NEAR(sample.watt(), bike.Watt(), 15);
    EXPECT_GE(sample.calorie(), 0);
    EXPECT_LE(sample.calorie(), bike.Calorie()) << "the bike's count, read at most a second later";
    EXPECT_EQ(sample.cadence(), bike.RPM());
}

TEST_F(RaceRoomMessagesTest, AFinishedTeamRiderWatchesUntilTheFinalRoomOverAndAFasterFinisherSilencesNobody) {
    // Blue bot 1 outrides the user; the rest ride slower, so the user finishes second.
    std::vector<standin::RoomBot> bots = RoomBots::Field(FIRST_BOT + 1, 6, 5, 1000, true);
    bots.insert(bots.begin(), RoomBots::Steady(FIRST_BOT, 16, 2));
    const std::string roomId = OpenAndRide(RoomRace::Kind::Team, GameType::TeamPK, TEAM_MAP, bots);
    NetGame& mode = Race();
    ASSERT_TRUE(RaceUntil([&] { return Rider(FIRST_BOT)->isOver != 0; }, 60s));
    const int before = SamplesReceived();
    RaceUntil([] { return false; }, 3s);
    EXPECT_TRUE(mode.IsSampling()) << "the finisher's 0417 or 0404 silenced the user";
    EXPECT_GE(SamplesReceived() - before, 2);

    ASSERT_TRUE(RaceUntil([&] { return Controller().User()->isOver != 0; }, 60s));
    EXPECT_EQ(Controller().User()->rankNo, 2);
    RaceUntil([] { return false; }, 2s);
    EXPECT_FALSE(mode.IsSampling());
    EXPECT_EQ(finished, 0) << "the team race ended before its last rider";
    // Watching: the others still ride on the path by the room's messages.
    GameRole* last = Rider(FIRST_BOT + 1);
    const double watched = last->realDistance;
    RaceUntil([] { return false; }, 5s);
    EXPECT_GT(last->realDistance, watched + 20);
    EXPECT_EQ(finished, 0);

    ASSERT_TRUE(RaceUntil([&] { return finished > 0; }, 120s));
    RaceUntil([] { return false; }, 5s); // the repeated final room-over
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(mode.Rewards(), 1);
    EXPECT_TRUE(Room().IsGameOver());
    EXPECT_GT(Room().AvgRedTime(), 0);
    EXPECT_GT(Room().AvgBlueTime(), 0);
    EXPECT_TRUE(raceEngine->IsOver(roomId));
}

TEST_F(RaceRoomMessagesTest, ARepeatedStartOrEndChangesNothingAndTheRewardComesOnce) {
    // Every reply to the user comes three times: the start, every run record, every finish and the end.
    rooms.Rooms().SetFaults(ROLE_ID, {.duplicates = 2});
    const std::string roomId =
        OpenAndRide(RoomRace::Kind::Team, GameType::TeamPK, TEAM_MAP, RoomBots::Field(FIRST_BOT, 7, 6, 1000, true));
    GameController& controller = Controller();
    ASSERT_TRUE(RaceUntil([&] { return Room().gameTime > 15; }, 40s));
    EXPECT_EQ(warmed, 1);

    // A late copy of the start in the middle of the race: the clock and the riders go on.
    const float clockBefore = controller.GameTime();
    std::vector<std::pair<GameRole*, std::int64_t>> stamps;
    for (const Ref<GameRole>& rider : controller.Roles())
        stamps.emplace_back(rider.Get(), rider->packTime);
    Messages::M0403_RoomStartResp start;
    start.set_roomid(roomId);
    start.set_timestamp(Room().startTime);
    ASSERT_TRUE(rooms.Rooms().SendToRole(ROLE_ID, "0403", start.SerializeAsString()));
    RaceStep();
    RaceStep();
    EXPECT_GE(controller.GameTime(), clockBefore);
    for (const auto& [rider, stamp] : stamps)
        EXPECT_GE(rider->packTime, stamp);
    RaceUntil([] { return false; }, 3s);
    EXPECT_EQ(warmed, 1) << "the ride was readied again";
    EXPECT_GT(controller.GameTime(), clockBefore + 2.5f);

    ASSERT_TRUE(RaceUntil([&] { return finished > 0; }, 120s));
    RaceUntil([] { return false; }, 5s);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(Race().Rewards(), 1);
}

TEST_F(RaceRoomMessagesTest, ARoomThatNeverAnswersIsAskedEveryTenSecondsUntilTheRiderLeaves) {
    // Real time stands still, so that the room-start bound, which counts it, leaves the ride to the rider.
    ManualRealClock real; // declared before its guard, which it outlives
    ScopedRealClock realTime{real};
    // A second member who never readies keeps the room from starting; the service answers no "0409".
    OpenAndRide(RoomRace::Kind::Friend, GameType::FriendPK, FRIEND_MAP, {}, {{77, "absent"}});
    rooms.Rooms().On("0409", [](standin::RoomService&, const standin::RoomService::Request&) {});
    NetGame& mode = Race();
    const int asked = Received("0409");
    const float preparedAt = Time::time();
    // Past the cap that once ended the ride: 40 requests, each 10 s after the last.
    constexpr int RETRIES = 40;
    const float lastDue = NetGame::ADDRESS_RETRY_FIRST + (RETRIES - 1) * NetGame::ADDRESS_RETRY_EVERY;
    ASSERT_TRUE(
        RaceUntil([&] { return Received("0409") - asked >= RETRIES; }, std::chrono::duration<double>(lastDue + 5)));
    EXPECT_GE(Time::time() - preparedAt, lastDue - 1) << "the requests came faster than one each 10 s";
    RaceUntil([] { return false; }, 5s);
    EXPECT_EQ(Received("0409") - asked, RETRIES);
    EXPECT_TRUE(mode.IsAddressRetrying());
    EXPECT_EQ(lost, 0);

    // The rider can always leave; then nothing more is asked.
    int quit = 0;
    hooks.Add(GameController::onQuit.Subscribe([&] { ++quit; }));
    Controller().Quit();
    EXPECT_EQ(quit, 1);
    EXPECT_FALSE(mode.IsAddressRetrying());
    EXPECT_FALSE(mode.IsSampling());
    const int atQuit = Received("0409");
    RaceUntil([] { return false; }, 30s);
    EXPECT_EQ(Received("0409"), atQuit);
    EXPECT_EQ(lost, 0);
}

TEST_F(RaceRoomMessagesTest, ARoomThatAnswersAfterTheSamplesStoppedGetsTheRidersSamplesAgain) {
    // The absent member keeps the room from starting on its own; the room's snapshots come from the test.
    const std::string roomId =
        OpenAndRide(RoomRace::Kind::Friend, GameType::FriendPK, FRIEND_MAP, {}, {{77, "absent"}});
    int asked = 0;
    rooms.Rooms().On("0409", [&asked](standin::RoomService&, const standin::RoomService::Request&) { ++asked; });
    const auto snapshot = [&](int roomState) {
        Messages::M0409_RoleAddressResp room;
        room.set_success("1");
        room.set_roomid(roomId);
        room.set_roomstate(roomState);
        room.set_isready(1);
        for (const std::int64_t member : {ROLE_ID, std::int64_t{77}}) {
            Messages::SimpleRoomRoleInfo role;
            role.set_roleid(member);
            role.set_rolename("r" + std::to_string(member));
            *room.add_role() = role;
        }
        ASSERT_TRUE(rooms.Rooms().SendToRole(ROLE_ID, "0409", room.SerializeAsString()));
    };
    NetGame& mode = Race();
    ASSERT_TRUE(RaceUntil([&] { return asked > 0; }, std::chrono::duration<double>(NetGame::ADDRESS_RETRY_FIRST + 5)));

    snapshot(3); // racing
    ASSERT_TRUE(RaceUntil([&] { return mode.IsSampling(); }, 5s));
    int before = SamplesReceived();
    RaceUntil([] { return false; }, 5s);
    EXPECT_GE(SamplesReceived() - before, 4);

    snapshot(2); // formed and waiting again: the loop ends at its next test
    ASSERT_TRUE(RaceUntil([&] { return !mode.IsSampling(); }, 5s));
    RaceUntil([] { return false; }, 2s);
    before = SamplesReceived();
    RaceUntil([] { return false; }, 5s);
    EXPECT_EQ(SamplesReceived(), before) << "samples while the room waits";

    snapshot(3); // the room's late answer: racing after all
    ASSERT_TRUE(RaceUntil([&] { return mode.IsSampling(); }, 5s)) << "the samples did not start again";
    before = SamplesReceived();
    RaceUntil([] { return false; }, 5s);
    const int resumed = SamplesReceived() - before;
    EXPECT_GE(resumed, 4);
    EXPECT_LE(resumed, 6) << "more than one sample loop runs";
    EXPECT_EQ(lost, 0);
}

TEST_F(RaceRoomMessagesTest, AddressRequestsCountRealTimeWhenTheRoomClientDoes) {
    // The application's room client counts real time: game time racing ahead asks nothing more.
    ManualRealClock real; // declared before its guard, which it outlives
    ScopedRealClock realTime{real};
    client->CountRealTime(true);
    OpenAndRide(RoomRace::Kind::Friend, GameType::FriendPK, FRIEND_MAP, {}, {{77, "absent"}});
    rooms.Rooms().On("0409", [](standin::RoomService&, const standin::RoomService::Request&) {});
    const int asked = Received("0409");
    RaceUntil([] { return false; }, 3 * std::chrono::duration<double>(NetGame::ADDRESS_RETRY_FIRST));
    EXPECT_EQ(Received("0409"), asked) << "an address request in game time";
    const auto realSeconds = [](float seconds) {
        return std::chrono::milliseconds(static_cast<std::int64_t>(seconds * 1000));
    };
    real.Advance(realSeconds(NetGame::ADDRESS_RETRY_FIRST));
    RaceStep();
    RaceStep();
    EXPECT_EQ(Received("0409"), asked + 1);
    for (int retry = 2; retry <= 4; ++retry) {
        RaceUntil([] { return false; }, 60s);
        real.Advance(realSeconds(NetGame::ADDRESS_RETRY_EVERY));
        RaceStep();
        RaceStep();
        EXPECT_EQ(Received("0409"), asked + retry);
    }
    EXPECT_EQ(lost, 0);
}

TEST_F(RaceRoomMessagesTest, ARiderWhoLosesTheConnectionMidRaceReconnectsAndGoesOn) {
    int opened = 0;
    hooks.Add(UDPClient::onSocketOpen.Subscribe([&] { ++opened; }));
    GoHome();
    raceEngine->SetChampionBots(RoomBots::Field(FIRST_BOT, 3, 6.5, 1000, false));
    EnterChampion();
    const std::string roomId = Room().roomId;
    StartRide(GameType::Champion, CHAMPION_MAP);
    GameController& controller = Controller();
    ASSERT_TRUE(RaceUntil([&] { return Room().gameTime > 15; }, 40s));

    client->CloseSocket();
    const int samplesAtLoss = SamplesReceived();
    ASSERT_TRUE(RaceUntil([&] { return opened > 0 && client->IsOnline(); }, 10s));
    const double userAtReturn = controller.User()->realDistance;
    RaceUntil([] { return false; }, 5s);
    EXPECT_GT(SamplesReceived(), samplesAtLoss + 3) << "the user's samples did not reach the room again";
    EXPECT_GT(controller.User()->realDistance, userAtReturn + 20) << "the room did not move the user again";
    EXPECT_EQ(lost, 0);

    ASSERT_TRUE(RaceUntil([&] { return finished > 0; }, 60s));
    EXPECT_EQ(controller.User()->rankNo, 1);
    for (const RoomRace::Standing& standing : raceEngine->Standings(roomId))
        EXPECT_EQ(Rider(standing.roleId)->rankNo, standing.rankNo) << standing.roleId;
    EXPECT_EQ(Race().Rewards(), 1);
}

// What a broken or hostile room service sends mid-race: an entry reply nobody asked for (of
// another room and of the own one) and snapshots of the own room full of strangers. The race
// goes on to the room's own end.
TEST_F(RaceRoomMessagesTest, StrayEntriesAndAMemberFloodMidRaceLeaveTheRaceRunningToTheRoomsEnd) {
    GoHome();
    raceEngine->SetChampionBots(RoomBots::Field(FIRST_BOT, 3, 6.5, 1000, false));
    EnterChampion();
    const std::string roomId = Room().roomId;
    StartRide(GameType::Champion, CHAMPION_MAP);
    ASSERT_TRUE(RaceUntil([&] { return Room().gameTime > 10 && Race().IsSampling(); }, 40s));

    HostileRoomService hostile{rooms.Rooms(), ROLE_ID};
    hostile.StrayEntry("champion-999");
    hostile.StrayEntry(roomId);
    const int before = SamplesReceived();
    RaceUntil([] { return false; }, 5s);
    EXPECT_TRUE(Race().IsSampling()) << "a stray entry reply silenced the user";
    EXPECT_GE(SamplesReceived() - before, 4);
    EXPECT_EQ(Room().RoomID(), roomId);

    // In bursts that the loopback's socket buffer takes whole, one a frame.
    for (int burst = 0; burst < 20; ++burst) {
        hostile.MemberFlood(roomId, 100);
        RaceStep();
    }
    ASSERT_TRUE(RaceUntil([&] { return finished > 0; }, 120s));
    EXPECT_LE(Controller().Roles().size(), static_cast<std::size_t>(ChampionData::MAX_CHAMPION_MEMBERS));
    EXPECT_LE(Room().RoleCount(), static_cast<std::size_t>(ChampionData::MAX_CHAMPION_MEMBERS));
    EXPECT_EQ(lost, 0);
}

} // namespace
