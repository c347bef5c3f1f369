/*
 * Checks the rules that ChampionData and TeamRoomData apply to a room: the countdown, the team
 * average, the shortened name, the status and the merging of a member snapshot. Most tests build a
 * fresh record and drive it through its fields or the server's messages. The lookup for race time
 * limits is shared by the whole class rather than held by a record, so the test that replaces it
 * has to put the old one back.
 */
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Clocks.h"
#include "rooms/ChampionData.h"
#include "rooms/TeamRoomData.h"
#include "support/ScopedClock.h"

namespace {

TEST(ChampionDataRulesTest, ExpireCountsWholeSecondsTowardZero) {
    // A fixed clock makes the seconds exact. It is declared before the scope object that installs
    // it and is therefore destroyed after it.
    ManualUtcClock clock(Clocks::UNIX_EPOCH_TICKS);
    ScopedUtcClock utcTime(clock);
    ChampionData room;
    EXPECT_LT(room.Expire(), -1'000'000) << "a new record's deadline lies in the distant past";
    // The fraction is dropped toward zero: -1.5 gives -1, where rounding down would give -2, and
    // 0.9 already gives 0.
    const struct {
        double secondsFromNow;
        std::int64_t expire;
    } cases[] = {{0.9, 0}, {-1.5, -1}, {3.0, 3}, {59.99, 59}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.secondsFromNow);
        // The product is cast, not the seconds, so 0.9 s stays nine tenths of a second in ticks
        // instead of becoming 0.
        room.matchingExpireTime =
            clock.NowTicks() + static_cast<std::int64_t>(c.secondsFromNow * Clocks::TICKS_PER_SECOND);
        EXPECT_EQ(room.Expire(), c.expire);
    }
}

TEST(ChampionDataRulesTest, ATeamAverageCountsNonFinishersAtTheTimeLimit) {
    // Only map 3 gets a limit, of 600 s. The call returns the lookup it replaces, which is kept
    // for the end of the test.
    auto previous = ChampionData::SetRaceTimeLimits([](std::int64_t mapId) { return mapId == 3 ? 600.0 : 0.0; });
    ChampionData room;
    room.roomId = "r";
    room.mapId = 3;
    room.status = GameStatus::Playing;
    for (auto [id, isOver, cost] : {std::tuple{1, 1, 300.0}, std::tuple{2, 0, 0.0}}) {
        Messages::SimpleRoomRoleInfo member;
        member.set_roleid(id);
        member.set_group(1);
        member.set_isover(isOver);
        member.set_costtime(cost);
        room.SetRole(member);
    }
    Messages::M0404_RoomOverResp stillRiding;
    stillRiding.set_roomid("r");
    // A message without the game-over flag must leave both the averages and the status alone.
    room.OnRoomOver(stillRiding);
    EXPECT_EQ(room.AvgRedTime(), 0);
    EXPECT_EQ(room.Status(), GameStatus::Playing);

    Messages::M0404_RoomOverResp over = stillRiding;
    over.set_isgameover(1);
    room.OnRoomOver(over);
    // Member 1 counts with his 300 s and member 2, who has not finished, with the limit: (300 +
    // 600) / 2 = 450.
    EXPECT_DOUBLE_EQ(room.AvgRedTime(), 450.0);
    EXPECT_EQ(room.Status(), GameStatus::Finish);
    ChampionData::SetRaceTimeLimits(std::move(previous));
}

TEST(ChampionDataRulesTest, NamesAreCutAfterSixCharacters) {
    // The limit counts characters, not bytes: six Chinese characters take 18 bytes in UTF-8 and
    // still stay whole. A seventh character is replaced by the dots.
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"", ""}, {"骑行者一二三", "骑行者一二三"}, {"骑行者一二三四", "骑行者一二三..."}, {"abcdefg", "abcdef..."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TeamRoomData team("t");
        team.ownerName = c.name;
        EXPECT_EQ(team.OwnerNameEllipsis(), c.shown);
        ChampionData room;
        Messages::SimpleRoomRoleInfo owner;
        owner.set_roleid(5);
        owner.set_rolename(c.name);
        owner.set_isowner(1);
        room.SetRole(owner);
        // A room has no name of its own here: both its name and its creator come from the member
        // marked as owner, and without one they are empty and 0.
        EXPECT_EQ(room.RoomNameEllipsis(), c.shown);
        EXPECT_EQ(room.Creator(), 5);
    }
    EXPECT_EQ(ChampionData().Creator(), 0);
    EXPECT_EQ(ChampionData().RoomNameEllipsis(), "");
}

TEST(ChampionDataRulesTest, ATeamRoomStateMapsToAStatus) {
    const struct {
        int roomState;
        GameStatus status;
    } cases[] = {{-1, GameStatus::Finish}, {0, GameStatus::Matching}, {1, GameStatus::NoReady},
                 {2, GameStatus::NoReady}, {3, GameStatus::Playing},  {5, GameStatus::None}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.roomState);
        TeamRoomData team("t");
        team.roomState = c.roomState;
        EXPECT_EQ(team.RoomStatus(), c.status);
    }
}

TEST(ChampionDataRulesTest, ASnapshotReplacesMembersInPlaceAndAppendsNewOnes) {
    ChampionData room;
    room.roomId = "r";
    for (std::int64_t id : {1, 2}) {
        Messages::SimpleRoomRoleInfo member;
        member.set_roleid(id);
        room.SetRole(member);
    }
    Messages::M0409_RoleAddressResp snapshot;
    snapshot.set_roomid("r");
    snapshot.set_roomstate(2);
    snapshot.set_isready(1);
    // The snapshot lists the members in another order on purpose. Known members keep their places,
    // and only 3 is added at the end.
    for (std::int64_t id : {2, 1, 3})
        snapshot.add_role()->set_roleid(id);
    room.OnRoleAddress(snapshot);
    std::vector<std::int64_t> order;
    for (const auto& member : room.Roles())
        order.push_back(member.roleid());
    EXPECT_EQ(order, (std::vector<std::int64_t>{1, 2, 3}));
    // For a team room, state 2 maps to NoReady; here the same state arrives with the ready flag
    // set and gives Ready.
    EXPECT_EQ(room.Status(), GameStatus::Ready);
}

} // namespace
