/*
 * Checks how ChampionData keeps its member list and what Drop leaves behind. Both tests work on a
 * record of their own, filled through SetRole and the public fields.
 */
#include "rooms/ChampionData.h"

#include <gtest/gtest.h>

#include "platform/core/Clocks.h"
#include "support/ScopedClock.h"

namespace {

Messages::SimpleRoomRoleInfo Member(std::int64_t roleId, const std::string& name) {
    Messages::SimpleRoomRoleInfo member;
    member.set_roleid(roleId);
    member.set_rolename(name);
    return member;
}

TEST(ChampionDataTest, MembersKeepTheOrderTheyEnteredAndReplaceInPlace) {
    ChampionData room;
    room.SetRole(Member(30, "c"));
    room.SetRole(Member(10, "a"));
    // Id 30 comes a second time, so its entry takes the new name and stays at index 0. The list is
    // not sorted by id, or 10 would come first.
    room.SetRole(Member(30, "c2"));
    std::vector<Messages::SimpleRoomRoleInfo> roles = room.Roles();
    ASSERT_EQ(roles.size(), 2u);
    EXPECT_EQ(roles[0].rolename(), "c2");
    EXPECT_EQ(roles[1].roleid(), 10);
}

TEST(ChampionDataTest, DropClearsTheRoomAndSetsTheDeadlineToNow) {
    // The offset makes "now" differ from the epoch itself, so a deadline merely reset to the epoch
    // would fail the check.
    ManualUtcClock clock(Clocks::UNIX_EPOCH_TICKS + 12345);
    ScopedUtcClock utcTime(clock);
    ChampionData room;
    // Each field set here gets a value other than the one expected after Drop, so a field that
    // Drop leaves out fails its own check.
    room.roomId = "r-1";
    room.mapId = 4;
    room.gameType = GameType::TeamPK;
    room.status = GameStatus::Playing;
    room.wind = 90;
    room.windLevel = 2;
    room.isGameOver = 1;
    room.startTime = 99;
    room.gameTime = 12;
    room.avgRedTime = 301;
    room.avgBlueTime = 299;
    room.SetRole(Member(1, "a"));
    room.Drop();

    EXPECT_TRUE(room.roomId.empty());
    EXPECT_EQ(room.matchingExpireTime, Clocks::UNIX_EPOCH_TICKS + 12345);
    EXPECT_EQ(room.mapId, 0);
    EXPECT_EQ(room.gameType, GameType::Unknown);
    EXPECT_EQ(room.status, GameStatus::None);
    EXPECT_EQ(room.wind, 0);
    EXPECT_EQ(room.windLevel, 0);
    EXPECT_EQ(room.isGameOver, 0);
    EXPECT_EQ(room.startTime, 0);
    EXPECT_EQ(room.gameTime, 0);
    EXPECT_EQ(room.avgRedTime, 0);
    EXPECT_EQ(room.avgBlueTime, 0);
    EXPECT_EQ(room.RoleCount(), 0u);
}

} // namespace
