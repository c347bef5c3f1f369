#include <chrono>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "rooms/RoomStateTest.h"
#include "standin/RoomFaults.h"

namespace {

using std::chrono::milliseconds;

// Keeps the order in which the room lists its members, so the comparisons also check that the
// rider comes first.
std::vector<std::int64_t> RoleIds(const ChampionData& room) {
    std::vector<std::int64_t> ids;
    for (const auto& member : room.Roles())
        ids.push_back(member.roleid());
    return ids;
}

Messages::SimpleRoleRunInfo Sample(std::int64_t roleId, std::int64_t timestamp, double distance) {
    Messages::SimpleRoleRunInfo run;
    run.set_roleid(roleId);
    run.set_timestamp(timestamp);
    run.set_distance(distance);
    run.set_speed(9.5);
    // The other rider leads in every sample, which matches the final ranking pushed at the end of
    // the race.
    run.set_rankno(roleId == RoomStateTest::OTHER_ID ? 1 : 2);
    return run;
}

using RoomStateFlowTest = RoomStateTest;

TEST_F(RoomStateFlowTest, AChampionRaceIsFollowedFromMatchingToTheEnd) {
    Enter();
    const std::string roomId = Rooms().ChampionRoomOf(ROLE_ID);
    ASSERT_FALSE(roomId.empty());
    EXPECT_EQ(room.RoomID(), roomId);
    EXPECT_EQ(room.Status(), GameStatus::Matching);
    EXPECT_EQ(room.GameType(), GameType::Champion);
    EXPECT_EQ(room.Expire(), standin::RoomService::CHAMPION_MATCH_SECONDS);
    EXPECT_EQ(RoleIds(room), std::vector<std::int64_t>{ROLE_ID});

    OtherEnters();
    EXPECT_EQ(room.Status(), GameStatus::NoReady);
    EXPECT_EQ(room.Expire(), 3);
    EXPECT_EQ(RoleIds(room), (std::vector<std::int64_t>{ROLE_ID, OTHER_ID}));
    EXPECT_EQ(room.Wind(), 90.0f);
    EXPECT_EQ(room.WindLevel(), 2);

    Ready(ROLE_ID);
    EXPECT_EQ(room.Status(), GameStatus::Ready);
    // Being ready alone starts no clock; the start time stays 0 until both riders are ready and
    // the service sends the start.
    EXPECT_EQ(room.startTime, 0);

    Ready(OTHER_ID);
    const std::int64_t start = Rooms().ChampionStartOf(roomId);
    ASSERT_GT(start, 0);
    EXPECT_EQ(room.Status(), GameStatus::Playing);
    EXPECT_EQ(room.startTime, start);
    EXPECT_EQ(room.IsStart(), 1);
    EXPECT_TRUE(room.IsPlaying(ROLE_ID));

    Messages::M0400_RoomCadenceResp samples;
    samples.set_roomid(roomId);
    *samples.add_info() = Sample(OTHER_ID, start + 12'345, 120);
    *samples.add_info() = Sample(ROLE_ID, start + 12'000, 100);
    *samples.add_info() = Sample(99, start + 20'000, 50); // no member of the room
    Push("0400", samples);
    // The clock follows the latest sample of a member: 12'345 ms after the start gives 12.345 s.
    // The rider's own earlier sample does not turn it back to 12.0, and the stranger's does not
    // push it to 20.0.
    EXPECT_FLOAT_EQ(room.GameTime(), 12.345f);
    // Race time leaves out the first five seconds, so 12.345 becomes 7.345. The subtraction is
    // done in float and widened afterwards, because a double 7.345 would differ by more than
    // EXPECT_DOUBLE_EQ allows.
    EXPECT_DOUBLE_EQ(room.FindRole(OTHER_ID)->costtime(), static_cast<double>(12.345f - 5.0f));
    EXPECT_EQ(room.FindRole(OTHER_ID)->distance(), 120);
    EXPECT_EQ(room.FindRole(ROLE_ID)->rankno(), 2);
    EXPECT_EQ(room.RoleCount(), 2u);

    Messages::M0417_RoleOverResp finished;
    finished.set_roomid(roomId);
    finished.set_roleid(OTHER_ID);
    finished.set_costtime(301.5);
    Push("0417", finished);
    // One rider's finish puts the reported 301.5 in place of the running time but does not end the
    // race; that takes the 0404 below.
    EXPECT_EQ(room.Status(), GameStatus::Playing);
    EXPECT_EQ(room.FindRole(OTHER_ID)->costtime(), 301.5);

    Messages::M0404_RoomOverResp over;
    over.set_roomid(roomId);
    for (auto [roleId, rank, time] : {std::tuple{OTHER_ID, 1, 301.5}, std::tuple{ROLE_ID, 2, 320.0}}) {
        Messages::SimpleRoomRoleInfo* member = over.add_role();
        member->set_roleid(roleId);
        member->set_rankno(rank);
        member->set_costtime(time);
        member->set_isover(1);
    }
    Push("0404", over);
    EXPECT_EQ(room.Status(), GameStatus::Finish);
    EXPECT_TRUE(room.IsGameOver());
    EXPECT_EQ(room.IsStart(), -1);
    EXPECT_FALSE(room.IsPlaying(ROLE_ID));
    EXPECT_EQ(room.FindRole(ROLE_ID)->rankno(), 2);
    EXPECT_EQ(room.FindRole(ROLE_ID)->costtime(), 320.0);
}

struct FaultCase {
    const char* name;
    standin::RoomFaults faults;
};

const FaultCase FAULT_CASES[] = {
    {"None", {}},
    {"EachReplyTwice", {.duplicates = 1}},
    {"EachReplyThrice", {.duplicates = 2}},
    {"EverySecondReplyOvertaken", {.reorderDelay = milliseconds(700)}},
};

class RoomStateFaultTest : public RoomStateTest, public ::testing::WithParamInterface<FaultCase> {};

// Under repeats and reorders (the ready reply overtaken by the start) the race runs on the start
// the service sent.
TEST_P(RoomStateFaultTest, TheRaceRunsOnTheServiceStartWhateverTheOrderOfTheReplies) {
    Enter();
    OtherEnters();
    // Set after both entries, so the faults touch the replies to the ready requests and not the
    // matching.
    Rooms().SetFaults(ROLE_ID, GetParam().faults);
    Ready(ROLE_ID);
    Ready(OTHER_ID);
    Drain();
    const std::string roomId = Rooms().ChampionRoomOf(ROLE_ID);
    EXPECT_EQ(room.RoomID(), roomId);
    EXPECT_EQ(room.Status(), GameStatus::Playing);
    EXPECT_EQ(room.startTime, Rooms().ChampionStartOf(roomId));
    EXPECT_EQ(RoleIds(room), (std::vector<std::int64_t>{ROLE_ID, OTHER_ID}));

    Messages::M0400_RoomCadenceResp samples;
    samples.set_roomid(roomId);
    *samples.add_info() = Sample(ROLE_ID, room.startTime + 30'000, 200);
    Push("0400", samples);
    Messages::M0403_RoomStartResp again;
    again.set_roomid(roomId);
    // Were this later start taken, the sample at 30 s would count as only 5 s into the race.
    again.set_timestamp(room.startTime + 25'000);
    Push("0403", again);
    Drain();
    EXPECT_EQ(room.startTime, Rooms().ChampionStartOf(roomId)) << "a repeated start keeps the race clock";
    EXPECT_FLOAT_EQ(room.GameTime(), 30.0f);
    EXPECT_EQ(room.Status(), GameStatus::Playing);
}

INSTANTIATE_TEST_SUITE_P(Faults, RoomStateFaultTest, ::testing::ValuesIn(FAULT_CASES),
                         [](const ::testing::TestParamInfo<FaultCase>& param) {
                             // GoogleTest needs parameter names that are unique and made of
                             // letters, digits and underscores, so each case's name has to be too.
                             return std::string(param.param.name);
                         });

} // namespace
