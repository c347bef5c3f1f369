/*
 * Sends the client messages it did not ask for and checks that its room state holds. Entry,
 * invitation and ready answers count only after the matching request, and one answer uses that
 * request up or a reset clears it. Messages about a room count only for the room held and within
 * its member limit. HostileRoomService writes the frames, StepSettled lets them arrive, and the
 * log is checked for one line per kind of refusal.
 */
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "rooms/RoomStateTest.h"
#include "support/HostileRoomService.h"

namespace {

using namespace std::chrono_literals;

// The room state against a room service that sends what nobody asked for: only an answer to the
// rider's own request, or a message of the room the rider is in, may change it.
class RoomStateHostileTest : public RoomStateTest {
protected:
    HostileRoomService hostile{Rooms(), ROLE_ID};
};

TEST_F(RoomStateHostileTest, AnEntryReplyNobodyAskedForChangesNothingAndIsLoggedOnce) {
    ToPlaying();
    // Copied before the attack, so that the checks compare with the old id and not with whatever
    // the room holds afterwards.
    const std::string roomId = room.RoomID();
    const std::size_t members = room.RoleCount();
    ASSERT_EQ(room.Status(), GameStatus::Playing);
    // The own room's id is tried as well: naming the right room does not replace having asked.
    // Three refusals leave a single log line, so a flood of them cannot fill the log.
    for (const std::string& named : {std::string("champion-999"), roomId, std::string("champion-999")}) {
        SCOPED_TRACE(named);
        hostile.StrayEntry(named);
        StepSettled(100ms);
        EXPECT_EQ(room.Status(), GameStatus::Playing);
        EXPECT_EQ(room.RoomID(), roomId);
        EXPECT_EQ(room.RoleCount(), members);
        EXPECT_NE(room.startTime, 0) << "the race clock stays";
    }
    EXPECT_EQ(log.CountContaining("a 0401 was left out"), 1);
}

TEST_F(RoomStateHostileTest, TheAnswerToTheRidersOwnEntryIsTakenAndALaterCopyIsNot) {
    Enter();
    const std::string roomId = Rooms().ChampionRoomOf(ROLE_ID);
    ASSERT_EQ(room.RoomID(), roomId);
    EXPECT_EQ(room.Status(), GameStatus::Matching);
    // The answer has used up the request, which is why the copy below is refused; IsAskedFor stays
    // true as long as the room is held.
    EXPECT_FALSE(room.IsEntryAsked());
    EXPECT_TRUE(room.IsAskedFor());

    hostile.StrayEntry("champion-999");
    StepSettled(100ms);
    EXPECT_EQ(room.RoomID(), roomId);
}

TEST_F(RoomStateHostileTest, AReplayOfAFinishedRaceLeavesItOver) {
    ToPlaying();
    const std::string roomId = room.RoomID();
    Messages::M0404_RoomOverResp over;
    over.set_roomid(roomId);
    over.set_isgameover(1);
    Push("0404", over);
    ASSERT_EQ(room.Status(), GameStatus::Finish);

    // The replayed start differs from the real one by a millisecond, so it is not a plain copy of
    // the start already known. The snapshot pushed next tries to reopen the same room by another
    // path.
    hostile.ReplayRace(roomId, room.startTime + 1, 20);
    Messages::M0409_RoleAddressResp snapshot;
    snapshot.set_roomid(roomId);
    snapshot.set_roomstate(3);
    Push("0409", snapshot);
    StepSettled(200ms);
    EXPECT_EQ(room.Status(), GameStatus::Finish);
    EXPECT_EQ(room.RoomID(), roomId);
}

TEST_F(RoomStateHostileTest, AReplayWithNoRoomHeldBuildsNoRoom) {
    hostile.ReplayRace("champion-1", 5, 20);
    StepSettled(300ms);
    EXPECT_EQ(room.Status(), GameStatus::None);
    EXPECT_TRUE(room.RoomID().empty());
    EXPECT_EQ(room.RoleCount(), 0u);
    EXPECT_FALSE(room.IsAskedFor());
}

TEST_F(RoomStateHostileTest, AMemberFloodOfTheOwnRoomFillsNoMoreThanTheRoomHolds) {
    ToPlaying();
    hostile.MemberFlood(room.RoomID(), 200);
    StepSettled(1s);
    // 200 members are offered, and the list stops exactly at the limit instead of being emptied or
    // growing.
    EXPECT_EQ(room.RoleCount(), static_cast<std::size_t>(ChampionData::MAX_CHAMPION_MEMBERS));
    EXPECT_NE(room.FindRole(ROLE_ID), nullptr) << "the riders held are replaced in place, not pushed out";
    EXPECT_NE(room.FindRole(OTHER_ID), nullptr);
    EXPECT_EQ(log.CountContaining("a member was left out"), 1);
}

// The room type decides how many riders a message may list: only team rooms stop at eight.
TEST_F(RoomStateHostileTest, TheMemberCapIsTheRoomTypes) {
    struct Case {
        GameType type;
        int listed;
        bool isApplied;
    };
    const Case CASES[] = {
        {GameType::Champion, 12, true},
        {GameType::Champion, ChampionData::MAX_CHAMPION_MEMBERS + 1, false},
        {GameType::TeamPK, 8, true},
        {GameType::TeamPK, 9, false},
        {GameType::FriendPK, 2, true},
        {GameType::FriendPK, 3, false},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(ToString(c.type) + " listing " + std::to_string(c.listed));
        // Dropping first gives each case an empty room with map 0, so nothing from the case before
        // can pass for a result.
        room.Drop();
        room.Return("room-" + std::to_string(c.listed), c.type);
        Messages::M0409_RoleAddressResp snapshot;
        snapshot.set_roomid(room.RoomID());
        snapshot.set_roomstate(1);
        snapshot.set_mapid(44);
        for (int k = 0; k < c.listed; ++k)
            snapshot.add_role()->set_roleid(ROLE_ID + k);
        Push("0409", snapshot);
        // A list over the limit is refused whole, not cut short: nine riders for a team room leave
        // no members and map 0, where eight leave eight members and map 44.
        EXPECT_EQ(room.RoleCount(), c.isApplied ? static_cast<std::size_t>(c.listed) : 0u);
        EXPECT_EQ(room.MapID(), c.isApplied ? 44 : 0);
    }
}

TEST_F(RoomStateHostileTest, AnInvitationAnswerNobodyAskedForOpensNoFriendRace) {
    Messages::M0410_PkResp answer;
    // The same answer is sent three times below, and only the request made in between decides
    // whether it opens a room.
    answer.set_roomid("friend-999");
    hostile.Frame("0410", answer.SerializeAsString());
    StepSettled(100ms);
    EXPECT_EQ(room.Status(), GameStatus::None);
    EXPECT_EQ(room.GameType(), GameType::Unknown);
    EXPECT_TRUE(room.RoomID().empty());
    EXPECT_EQ(log.CountContaining("a 0410 was left out"), 1);

    room.AskInvite(); // as the data hub's InvitePK does
    hostile.Frame("0410", answer.SerializeAsString());
    StepSettled(100ms);
    EXPECT_EQ(room.Status(), GameStatus::Matching);
    EXPECT_EQ(room.GameType(), GameType::FriendPK);
    EXPECT_EQ(room.RoomID(), "friend-999");

    // The reset also takes back the request, so the copy that follows finds nothing open.
    room.ShortReset(); // the invitation ended; a late copy of its answer opens nothing
    hostile.Frame("0410", answer.SerializeAsString());
    StepSettled(100ms);
    EXPECT_EQ(room.Status(), GameStatus::None);
    EXPECT_TRUE(room.RoomID().empty());
}

TEST_F(RoomStateHostileTest, AReadyAnswerTheRidersRideDidNotAskForLeavesTheRoomWaitingForIt) {
    Enter();
    OtherEnters();
    ASSERT_EQ(room.Status(), GameStatus::NoReady);
    Messages::M0408_RoleReadyResp ready;
    // The answer reports success, yet without AskReady it must not move the room on; otherwise the
    // client would show a rider as ready who never said so.
    ready.set_success("1");
    hostile.Frame("0408", ready.SerializeAsString());
    StepSettled(100ms);
    EXPECT_EQ(room.Status(), GameStatus::NoReady);
    EXPECT_EQ(log.CountContaining("a 0408 was left out"), 1);

    Ready(ROLE_ID);
    EXPECT_EQ(room.Status(), GameStatus::Ready) << "the answer to the rider's own ready";
}

} // namespace
