/*
 * Checks how a list of rooms takes in a freshly fetched set, and how single entries are added and
 * removed. The merge tests seed a new list with one merge, apply a second and read the outcome
 * back through Rooms and Find. The last test works by room id alone, through FindOrAppend and
 * RemoveAll.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rooms/TeamRoomList.h"

namespace {

TeamRoomData Room(const std::string& id, std::int32_t roleCount) {
    TeamRoomData room(id);
    room.roleCount = roleCount;
    room.ownerName = "owner of " + id;
    return room;
}

std::vector<std::string> Ids(const TeamRoomList& list) {
    std::vector<std::string> ids;
    for (const TeamRoomData& room : list.Rooms())
        ids.push_back(room.RoomID());
    return ids;
}

TEST(TeamRoomListMergeTest, KeepsTheListedPlacesDropsTheMissingAndAppendsTheNewInFetchOrder) {
    struct Case {
        const char* what;
        std::vector<TeamRoomData> fetched;
        std::vector<std::string> ids;
        std::int32_t roleCountOfB; // -1: b is gone
    };
    // Each row is merged into a, b, c with role counts 1, 2 and 3. In the second row d, c, a turns
    // that into a, c, d: b is dropped, a and c keep their places, and d goes to the end.
    const Case CASES[] = {
        {"the same rooms in another order", {Room("c", 3), Room("b", 7), Room("a", 1)}, {"a", "b", "c"}, 7},
        {"one gone, one new", {Room("d", 2), Room("c", 3), Room("a", 1)}, {"a", "c", "d"}, -1},
        {"all new", {Room("e", 1), Room("d", 2)}, {"e", "d"}, -1},
        {"none", {}, {}, -1},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        TeamRoomList list;
        list.Merge({Room("a", 1), Room("b", 2), Room("c", 3)});
        list.Merge(c.fetched);
        EXPECT_EQ(Ids(list), c.ids);
        const TeamRoomData* b = list.Find("b");
        EXPECT_EQ(b ? b->RoleCount() : -1, c.roleCountOfB);
    }
}

TEST(TeamRoomListMergeTest, AnUpdateInPlaceTakesEveryFieldButTheRoomId) {
    TeamRoomList list;
    list.Merge({Room("a", 1)});
    TeamRoomData fetched = Room("a", 5);
    fetched.ownerId = 42;
    fetched.roomState = 3;
    list.Merge({fetched});
    ASSERT_EQ(list.Rooms().size(), 1u);
    EXPECT_EQ(list.Rooms()[0].RoomID(), "a");
    EXPECT_EQ(list.Rooms()[0].RoleCount(), 5);
    EXPECT_EQ(list.Rooms()[0].OwnerID(), 42);
    EXPECT_EQ(list.Rooms()[0].RoomStatus(), GameStatus::Playing);
}

TEST(TeamRoomListMergeTest, RemovesEveryEntryOfARoomIdAndAppendsOnlyUnknownIds) {
    TeamRoomList list;
    EXPECT_FALSE(list.RemoveAll("a"));
    list.FindOrAppend("a").roleCount = 2;
    // Returns the entry that the call before added, so the count is overwritten and the size stays
    // 1.
    list.FindOrAppend("a").roleCount = 4;
    ASSERT_EQ(list.Rooms().size(), 1u);
    EXPECT_EQ(list.Rooms()[0].RoleCount(), 4);
    EXPECT_TRUE(list.RemoveAll("a"));
    EXPECT_TRUE(list.Rooms().empty());
}

} // namespace
