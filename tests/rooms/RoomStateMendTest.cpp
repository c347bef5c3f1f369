#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "rooms/RoomStateTest.h"

namespace {

// A server message built for the room the rider is in.
using Build = std::function<std::unique_ptr<google::protobuf::Message>(const std::string& roomId)>;

// Turns a typed filler into a Build, which hides the message type so that one table can hold them
// all. The filler is copied into the result, since the table outlives the call.
template<typename Message> Build With(std::function<void(Message&, const std::string&)> fill) {
    return [fill](const std::string& roomId) {
        auto message = std::make_unique<Message>();
        fill(*message, roomId);
        return message;
    };
}

Messages::SimpleRoomRoleInfo Member(std::int64_t roleId, int isOver = 0) {
    Messages::SimpleRoomRoleInfo member;
    member.set_roleid(roleId);
    member.set_isover(isOver);
    return member;
}

enum class Phase { Playing, Finish };

struct LateCase {
    const char* name;
    Phase phase;
    const char* id;
    Build message;
    GameStatus status; // after the message
    bool keepsRoom;    // room id, members and start stay as they were
};

// Only the lapsed invitation that names the room held may clear it; with another room's id, or
// none, it changes nothing. The others arrive too late for the phase and must not take the status
// back, for example from Playing to Ready.
const LateCase LATE_CASES[] = {
    {"LateReadyWhilePlaying", Phase::Playing, "0408",
     With<Messages::M0408_RoleReadyResp>([](auto& m, const std::string&) { m.set_success("1"); }), GameStatus::Playing,
     true},
    {"LateRoomCompleteWhilePlaying", Phase::Playing, "0407",
     With<Messages::M0407_RoomOkResp>([](auto& m, const std::string& room) {
         // Lists just one of the two riders, so a list wrongly taken over would show in the member
         // count.
         m.set_roomid(room);
         *m.add_role() = Member(RoomStateTest::ROLE_ID);
     }),
     GameStatus::Playing, true},
    {"LateFinishNoticeAfterTheEnd", Phase::Finish, "0417",
     With<Messages::M0417_RoleOverResp>([](auto& m, const std::string& room) {
         m.set_roomid(room);
         m.set_roleid(RoomStateTest::OTHER_ID);
     }),
     GameStatus::Finish, true},
    {"LateStartAfterTheEnd", Phase::Finish, "0403",
     With<Messages::M0403_RoomStartResp>([](auto& m, const std::string& room) {
         m.set_roomid(room);
         // Far from any real start time, so a start taken after the end would show at once.
         m.set_timestamp(1);
     }),
     GameStatus::Finish, true},
    {"LateWithdrawnInvitationWhilePlaying", Phase::Playing, "0416",
     With<Messages::M0416_CancelPkResp>([](auto&, const std::string&) {}), GameStatus::Playing, true},
    {"LapsedInvitationOfAnotherRoom", Phase::Playing, "0411",
     With<Messages::M0411_AcceptPkTimeoutResp>([](auto& m, const std::string&) { m.set_roomid("elsewhere"); }),
     GameStatus::Playing, true},
    {"LapsedInvitationWithoutRoom", Phase::Finish, "0411",
     With<Messages::M0411_AcceptPkTimeoutResp>([](auto&, const std::string&) {}), GameStatus::Finish, true},
    {"LapsedInvitationOfThisRoom", Phase::Playing, "0411",
     With<Messages::M0411_AcceptPkTimeoutResp>([](auto& m, const std::string& room) { m.set_roomid(room); }),
     GameStatus::None, false},
    {"RefusalWhilePlaying", Phase::Playing, "0412",
     With<Messages::M0412_RefusePkResp>([](auto& m, const std::string&) { m.set_pkroleid(RoomStateTest::OTHER_ID); }),
     GameStatus::Playing, true},
};

class RoomStateLateTest : public RoomStateTest, public ::testing::WithParamInterface<LateCase> {
protected:
    void ToPhase(Phase phase) {
        ToPlaying();
        if (phase != Phase::Finish)
            return;
        // Ends the race with both riders marked as over, so a finish notice that comes later has
        // nothing new to say about them.
        Messages::M0404_RoomOverResp over;
        over.set_roomid(room.roomId);
        *over.add_role() = Member(ROLE_ID, 1);
        *over.add_role() = Member(OTHER_ID, 1);
        Push("0404", over);
    }
};

TEST_P(RoomStateLateTest, ALateOrForeignMessageChangesOnlyTheRoomItNames) {
    const LateCase& c = GetParam();
    ToPhase(c.phase);
    const std::string roomId = Rooms().ChampionRoomOf(ROLE_ID);
    const std::int64_t start = room.startTime;
    // A copy, since the push may change the room's own list.
    const std::vector<Messages::SimpleRoomRoleInfo> before = room.Roles();
    ASSERT_EQ(room.RoomID(), roomId);
    ASSERT_EQ(before.size(), 2u);
    ASSERT_GT(start, 0);

    // The message is built only now, because the service gives out the room id during ToPhase.
    Push(c.id, *c.message(roomId));
    EXPECT_EQ(room.Status(), c.status);
    if (c.keepsRoom) {
        EXPECT_EQ(room.RoomID(), roomId);
        EXPECT_EQ(room.startTime, start);
        // The count comes first, as the loop below looks up only the old members and would miss an
        // added one. Comparing serialised bytes covers all the fields of a member.
        ASSERT_EQ(room.RoleCount(), before.size());
        for (const auto& member : before)
            EXPECT_EQ(room.FindRole(member.roleid())->SerializeAsString(), member.SerializeAsString());
    } else {
        // Id, members and type have to go together; a room that keeps one of them would be half
        // reset.
        EXPECT_TRUE(room.RoomID().empty());
        EXPECT_EQ(room.RoleCount(), 0u);
        EXPECT_EQ(room.GameType(), GameType::Unknown);
    }
}

INSTANTIATE_TEST_SUITE_P(Late, RoomStateLateTest, ::testing::ValuesIn(LATE_CASES),
                         [](const ::testing::TestParamInfo<LateCase>& param) { return std::string(param.param.name); });

struct BadCase {
    const char* name;
    const char* id;
    Build message;
    GameStatus status;
    // Shows whether a snapshot was applied: Snapshot carries map 44, and a room that refused it
    // still has 0.
    std::int64_t mapId; // after the message
};

// Lists only the rider, so a snapshot that is applied also shows that the other rider is not
// dropped for being absent from the list.
Messages::M0409_RoleAddressResp Snapshot(const std::string& room, int state) {
    Messages::M0409_RoleAddressResp snapshot;
    snapshot.set_roomid(room);
    snapshot.set_roomstate(state);
    snapshot.set_mapid(44);
    snapshot.set_starttimestamp(5);
    *snapshot.add_role() = Member(RoomStateTest::ROLE_ID);
    return snapshot;
}

// Apart from the first row, the messages are refused whole. The snapshot with state 7 is taken for
// its map, but the state it does not know leaves the status at NoReady.
const BadCase BAD_CASES[] = {
    {"SnapshotWithAnUnknownRoomState", "0409",
     With<Messages::M0409_RoleAddressResp>([](auto& m, const std::string& room) { m = Snapshot(room, 7); }),
     GameStatus::NoReady, 44},
    {"SnapshotOfAnotherRoom", "0409",
     With<Messages::M0409_RoleAddressResp>([](auto& m, const std::string&) { m = Snapshot("elsewhere", 3); }),
     GameStatus::NoReady, 0},
    {"SnapshotListingMoreThanTheRoomHolds", "0409",
     With<Messages::M0409_RoleAddressResp>([](auto& m, const std::string& room) {
         m = Snapshot(room, 3);
         // Snapshot already lists one rider, so adding MAX_CHAMPION_MEMBERS more goes exactly one
         // over the limit.
         for (std::int64_t id = 100; id < 100 + ChampionData::MAX_CHAMPION_MEMBERS; ++id)
             *m.add_role() = Member(id);
     }),
     GameStatus::NoReady, 0},
    {"RoomCompleteListingMoreThanTheRoomHolds", "0407",
     With<Messages::M0407_RoomOkResp>([](auto& m, const std::string& room) {
         m.set_roomid(room);
         // The inclusive bound makes it MAX_CHAMPION_MEMBERS + 1 members, as this message starts
         // with an empty list.
         for (std::int64_t id = 100; id <= 100 + ChampionData::MAX_CHAMPION_MEMBERS; ++id)
             *m.add_role() = Member(id);
     }),
     GameStatus::NoReady, 0},
    {"TeamSnapshotListingNineWithTheRiderAsOwner", "0419",
     With<Messages::M0419_RoomInfoResp>([](auto& m, const std::string&) {
         m.set_roomid("team-9");
         Messages::SimpleRoomRoleInfo own = Member(RoomStateTest::ROLE_ID);
         // Being listed as owner is not enough to move the rider into the team room when the list
         // is too long: this member and the eight below make nine.
         own.set_isowner(1);
         *m.add_rolevos() = own;
         for (std::int64_t id = 100; id < 108; ++id)
             *m.add_rolevos() = Member(id);
     }),
     GameStatus::NoReady, 0},
    {"TeamSnapshotWithoutMembersOfAnotherRoom", "0419",
     With<Messages::M0419_RoomInfoResp>([](auto& m, const std::string&) { m.set_roomid("elsewhere"); }),
     GameStatus::NoReady, 0},
    {"TeamSnapshotWithoutMembersOrRoom", "0419", With<Messages::M0419_RoomInfoResp>([](auto&, const std::string&) {}),
     GameStatus::NoReady, 0},
    {"RoomOverOfAnotherRoom", "0404", With<Messages::M0404_RoomOverResp>([](auto& m, const std::string&) {
         m.set_roomid("elsewhere");
         m.set_isgameover(1);
     }),
     GameStatus::NoReady, 0},
    {"CancelOfAnotherRoom", "0418",
     With<Messages::M0418_RoomCancelResp>([](auto& m, const std::string&) { m.set_roomid("elsewhere"); }),
     GameStatus::NoReady, 0},
};

class RoomStateBadInputTest : public RoomStateTest, public ::testing::WithParamInterface<BadCase> {};

// The room is complete (NoReady) with both riders when the bad message comes.
TEST_P(RoomStateBadInputTest, BadInputLeavesTheRoomWholeAndConsistent) {
    const BadCase& c = GetParam();
    Enter();
    OtherEnters();
    const std::string roomId = Rooms().ChampionRoomOf(ROLE_ID);
    ASSERT_EQ(room.Status(), GameStatus::NoReady);

    Push(c.id, *c.message(roomId));
    EXPECT_EQ(room.Status(), c.status);
    EXPECT_EQ(room.RoomID(), roomId);
    EXPECT_EQ(room.GameType(), GameType::Champion);
    EXPECT_EQ(room.MapID(), c.mapId);
    // The limit is asked for by the room's type, so the check still holds if the limits change.
    EXPECT_LE(room.RoleCount(), static_cast<std::size_t>(ChampionData::MaxMembers(room.GameType())));
    EXPECT_NE(room.FindRole(ROLE_ID), nullptr);
    EXPECT_NE(room.FindRole(OTHER_ID), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Bad, RoomStateBadInputTest, ::testing::ValuesIn(BAD_CASES),
                         [](const ::testing::TestParamInfo<BadCase>& param) { return std::string(param.param.name); });

// A finish notice counts whatever its room id says: servers need not fill a field nobody reads.
TEST_F(RoomStateTest, AFinishNoticeCountsWhateverItsRoomIdSays) {
    ToPlaying();
    const std::string roomId = Rooms().ChampionRoomOf(ROLE_ID);
    // The two costs differ, so the second notice cannot pass on the value left by the first.
    const struct {
        const char* named;
        double costTime;
    } CASES[] = {{"elsewhere", 11}, {"", 12}};
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.named);
        Messages::M0417_RoleOverResp over;
        over.set_roomid(c.named);
        over.set_roleid(OTHER_ID);
        over.set_costtime(c.costTime);
        Push("0417", over);
        ASSERT_NE(room.FindRole(OTHER_ID), nullptr);
        EXPECT_EQ(room.FindRole(OTHER_ID)->costtime(), c.costTime);
        EXPECT_EQ(room.Status(), GameStatus::Playing);
        EXPECT_EQ(room.RoomID(), roomId);
    }
}

// A team snapshot without members for the room held leaves no room behind: nothing half reset.
TEST_F(RoomStateTest, AnEmptyTeamSnapshotOfTheRoomHeldDropsItWhole) {
    Enter();
    OtherEnters();
    Messages::M0419_RoomInfoResp empty;
    // Naming the room held is what makes this message count; the same empty snapshot for another
    // room, or for none, leaves the room alone.
    empty.set_roomid(room.roomId);
    Push("0419", empty);
    EXPECT_EQ(room.Status(), GameStatus::None);
    EXPECT_TRUE(room.RoomID().empty());
    EXPECT_EQ(room.GameType(), GameType::Unknown);
    EXPECT_EQ(room.RoleCount(), 0u);
    // IsGameOver is true without a room as well, not only after a finished race.
    EXPECT_TRUE(room.IsGameOver());
}

} // namespace
