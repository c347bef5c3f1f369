/*
 * Checks how the hub's list of friends' team rooms follows fetches, messages from the room service
 * and the rider's own joining and leaving. A test signs in, fills the list through ListTwoRooms,
 * then delivers a message or calls the hub and compares the listed ids in order. ListTwoRooms
 * leaves listUpdates empty, so the counts that follow belong to the step under test. Deliver waits
 * until the hub's queue has drained, which lets a test read the hub straight afterwards.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "server/RoomHubTest.h"

namespace {

constexpr std::int64_t OTHER_FRIEND_ID = 10003; // also listed in the role's friends

class DataHandlerRoomListTest : public RoomHubTest {
protected:
    // Two friends' team rooms, fetched into the hub's list.
    void ListTwoRooms() {
        // Rooms are made only while fewer than two are known, so the first call creates both and a
        // later call in the same test just fetches the list again.
        for (std::int64_t owner : {FRIEND_ID, OTHER_FRIEND_ID}) {
            if (rooms.size() < 2)
                rooms.push_back(
                    Post(owner, "/gameFour/createRoom", {{"mapId", RACE_ID}, {"roleId", owner}, {"sn", ""}})["data"]
                        .get<std::string>());
        }
        ASSERT_TRUE(Fetch());
        // A room fetched again after it left the list comes back at the end.
        ASSERT_EQ(hub->RoomList().size(), 2u);
        // Ids are taken from the list, since its order can differ from the order of creation: with
        // A and B listed, a message that removes A makes the next fetch list B, A, and rooms[0]
        // then names B.
        rooms = Listed();
        listUpdates.Clear();
    }
    bool Fetch() {
        // Stays empty if the callback never runs, so a request without an answer counts as a
        // failed fetch. The callback takes done by copy because the outer lambda's parameter may
        // be gone by the time the answer comes.
        std::optional<bool> fetched;
        Answered([&](auto done) {
            hub->GetRoomList4v4([&, done](bool success) {
                fetched = success;
                done();
            });
        });
        return fetched.value_or(false);
    }
    std::vector<std::string> Listed() const {
        std::vector<std::string> ids;
        for (const TeamRoomData& room : hub->RoomList())
            ids.push_back(room.RoomID());
        return ids;
    }
    // One message from the room service to the hub's rider; true once the hub has handled it.
    bool Deliver(const std::string& id, const google::protobuf::Message& message) {
        return Deliver(id, message.SerializeAsString());
    }
    bool Deliver(const std::string& id, const std::string& bytes) {
        // Read before sending, or a datagram that arrived early would already be in the count and
        // the wait would look for one more. An empty queue is awaited as well because arrival
        // alone does not mean the hub has processed the message.
        const std::uint64_t before = client->ArrivedDatagrams();
        EXPECT_TRUE(server.Rooms().SendToRole(ROLE_ID, id, bytes));
        return Until([&] { return client->ArrivedDatagrams() > before && client->QueuedItems() == 0; });
    }

    std::vector<std::string> rooms; // the friends' room ids, in creation order
};

TEST_F(DataHandlerRoomListTest, RoomMessagesChangeTheListedRoomOfTheirIdOnly) {
    struct Case {
        const char* what;
        const char* id;
        // A function rather than ready bytes, because the id in rooms[0] changes between cases as
        // removed rooms return at the end of the list.
        std::string (*make)(const std::string& room); // the message's bytes
        bool isFirstListed;                           // the first room is still listed afterwards
        bool isListUpdate;                            // onRoomListUpdate was raised
        GameStatus firstState;                        // of the first room when still listed
    };
    const Case CASES[] = {
        {"snapshot without members", "0419",
         [](const std::string& room) {
             Messages::M0419_RoomInfoResp snapshot;
             snapshot.set_roomid(room);
             return snapshot.SerializeAsString();
         },
         false, true, GameStatus::None},
        {"cancelled", "0418",
         [](const std::string& room) {
             Messages::M0418_RoomCancelResp cancelled;
             cancelled.set_roomid(room);
             return cancelled.SerializeAsString();
         },
         false, true, GameStatus::None},
        {"invitation lapsed", "0411",
         [](const std::string& room) {
             Messages::M0411_AcceptPkTimeoutResp lapsed;
             lapsed.set_roomid(room);
             return lapsed.SerializeAsString();
         },
         false, true, GameStatus::None},
        {"over while the rider holds no room", "0404",
         [](const std::string& room) {
             Messages::M0404_RoomOverResp over;
             over.set_roomid(room);
             return over.SerializeAsString();
         },
         false, false, GameStatus::None},
        {"complete", "0407",
         [](const std::string& room) {
             Messages::M0407_RoomOkResp complete;
             complete.set_roomid(room);
             return complete.SerializeAsString();
         },
         true, false, GameStatus::NoReady},
        {"started", "0403",
         [](const std::string& room) {
             Messages::M0403_RoomStartResp start;
             start.set_roomid(room);
             return start.SerializeAsString();
         },
         true, false, GameStatus::Playing},
        {"snapshot of two members", "0419",
         [](const std::string& room) {
             Messages::M0419_RoomInfoResp snapshot;
             snapshot.set_roomid(room);
             snapshot.set_rolecount(2);
             snapshot.add_rolevos()->set_roleid(FRIEND_ID);
             snapshot.add_rolevos()->set_roleid(OTHER_FRIEND_ID);
             return snapshot.SerializeAsString();
         },
         true, true, GameStatus::Matching},
    };
    ASSERT_TRUE(Online());
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        ListTwoRooms();
        ASSERT_TRUE(Deliver(c.id, c.make(rooms[0])));
        const std::vector<std::string> expected = c.isFirstListed ? rooms : std::vector<std::string>{rooms[1]};
        EXPECT_EQ(Listed(), expected);
        EXPECT_EQ(listUpdates.Count() > 0, c.isListUpdate);
        if (c.isFirstListed) {
            EXPECT_EQ(hub->RoomList()[0].RoomStatus(), c.firstState);
        }
        // back() is the other room in both outcomes: the second of two entries, or the only one
        // left.
        EXPECT_EQ(hub->RoomList().back().RoomStatus(), GameStatus::Matching) << "the other room is untouched";
        EXPECT_EQ(hub->ChampionData().Status(), GameStatus::None) << "the rider holds no room";
    }
}

TEST_F(DataHandlerRoomListTest, ASnapshotOfAnUnlistedRoomIsAppendedAndTheNextFetchDropsWhatTheServerNoLongerHas) {
    ASSERT_TRUE(Online());
    ListTwoRooms();
    Messages::M0419_RoomInfoResp snapshot;
    snapshot.set_roomid("team-elsewhere");
    snapshot.add_rolevos()->set_roleid(OTHER_FRIEND_ID);
    ASSERT_TRUE(Deliver("0419", snapshot));
    EXPECT_EQ(Listed(), (std::vector<std::string>{rooms[0], rooms[1], "team-elsewhere"}));
    EXPECT_EQ(roomUpdates.Last(), "team-elsewhere");

    // The cancel goes to the server as the owner's own request. The fetch then drops both this
    // room and team-elsewhere, which was known only from the snapshot, and leaves rooms[1] alone.
    EXPECT_TRUE(Post(FRIEND_ID, "/gameFour/cancelRoom", {{"roomId", rooms[0]}, {"roleId", FRIEND_ID}})["success"]);
    ASSERT_TRUE(Fetch());
    EXPECT_EQ(Listed(), std::vector<std::string>{rooms[1]});
}

TEST_F(DataHandlerRoomListTest, AMemberWhoLeavesAListedRoomKeepsItListedAndTheListIsRedrawn) {
    ASSERT_TRUE(Online());
    ListTwoRooms();
    std::optional<bool> joined;
    Answered([&](auto done) {
        hub->JoinRoom4v4(rooms[0], [&, done](bool success, const std::string&) {
            joined = success;
            done();
        });
    });
    ASSERT_EQ(joined, true);
    // The room holds two roles once the rider has joined its owner. Waiting for that before
    // clearing keeps list updates caused by the join out of the count checked after the exit.
    ASSERT_TRUE(Until([&] { return hub->ChampionData().RoleCount() == 2; }));
    listUpdates.Clear();

    std::optional<bool> left;
    Answered([&](auto done) {
        hub->ExitNetGame([&, done](bool success) {
            left = success;
            done();
        });
    });
    EXPECT_EQ(left, true);
    EXPECT_EQ(hub->ChampionData().Status(), GameStatus::None);
    EXPECT_EQ(Listed(), rooms) << "only the owner's own exit takes the room off";
    EXPECT_GE(listUpdates.Count(), 1u);
    ASSERT_EQ(exits.Count(), 1u);
    EXPECT_TRUE(std::get<0>(exits.Last()));
}

TEST_F(DataHandlerRoomListTest, ForgettingTheAccountEmptiesTheListButKeepsItsStamp) {
    ASSERT_TRUE(Online());
    ListTwoRooms();
    const std::int64_t stamp = hub->RoomListTicks();
    // Guards the last check: a stamp of zero would equal a reset one and prove nothing.
    ASSERT_GT(stamp, 0);
    hub->Clear();
    EXPECT_TRUE(hub->RoomList().empty());
    EXPECT_EQ(hub->RoomListTicks(), stamp);
}

// A room service that lies sends the snapshot of some other room; the entry of the room the
// rider holds changes only with its own room's snapshot.
TEST_F(DataHandlerRoomListTest, AnotherRoomsSnapshotLeavesTheListedRoomTheRiderHoldsAsItIs) {
    ASSERT_TRUE(Online());
    ListTwoRooms();
    hub->AcceptRoom4v4(rooms[0]);
    ASSERT_EQ(hub->ChampionData().RoomID(), rooms[0]);
    const GameStatus listedStatus = hub->RoomList()[0].RoomStatus();

    Messages::M0409_RoleAddressResp foreign;
    // This id belongs to neither listed room, and roomstate -1 is the same value that ends the
    // held room below, so the id is the only difference between the two messages.
    foreign.set_roomid(rooms[1] + "-not-held");
    foreign.set_roomstate(-1);
    ASSERT_TRUE(Deliver("0409", foreign));
    EXPECT_EQ(Listed(), rooms) << "another room's end removes nothing";
    EXPECT_EQ(hub->RoomList()[0].RoomStatus(), listedStatus);
    EXPECT_EQ(listUpdates.Count(), 0u);

    Messages::M0409_RoleAddressResp own;
    own.set_roomid(rooms[0]);
    own.set_roomstate(-1);
    ASSERT_TRUE(Deliver("0409", own));
    EXPECT_EQ(Listed(), std::vector<std::string>{rooms[1]}) << "the held room's own end removes it";
    EXPECT_EQ(listUpdates.Count(), 1u);
}

} // namespace
