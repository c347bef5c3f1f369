#pragma once

#include <cstdint>
#include <string>

#include <google/protobuf/message.h>

#include "platform/core/Clocks.h"
#include "rooms/ChampionData.h"
#include "rooms/RawRoomPeer.h"
#include "rooms/RoomClientTest.h"
#include "rooms/RoomStateFeed.h"
#include "support/ScopedClock.h"

// The room state fed by a room client that talks to the stand-in's room service over loopback,
// with a second rider (OTHER_ID) on a bare socket. The UTC clock stands still, so deadlines read
// as whole seconds.
class RoomStateTest : public RoomClientTest {
public:
    using RoomClientTest::ROLE_ID;
    static constexpr std::int64_t OTHER_ID = 8;

protected:
    RoomStateTest() {
        FollowRoomState(
            feed, [this] { return &room; }, [] { return ROLE_ID; });
        Rooms().SetChampionSize(2);
        client->Run();
        StepSettled(std::chrono::seconds(2));
        EXPECT_TRUE(client->IsOnline());
        other.Beat(Rooms().Port(), OTHER_ID, "device-eight", "uuid-of-eight");
        ++peerSends;
        Settle();
    }

    // Both riders through matching, loading and the start, one step at a time.
    void Enter() {
        room.AskEntry(); // as the data hub's CreateRoomChampion does
        Messages::M0401_RoomEnterReq enter;
        enter.set_roleid(ROLE_ID);
        client->Send("0401", enter);
        StepSettled(std::chrono::milliseconds(100));
    }
    void OtherSends(const std::string& id, const google::protobuf::Message& message) {
        other.SendFrame(Rooms().Port(), id, message.SerializeAsString());
        ++peerSends;
        StepSettled(std::chrono::milliseconds(100));
    }
    void OtherEnters() {
        Messages::M0401_RoomEnterReq enter;
        enter.set_roleid(OTHER_ID);
        OtherSends("0401", enter);
    }
    void Ready(std::int64_t roleId) {
        Messages::M0408_RoleReadyReq ready;
        ready.set_roomid(room.roomId.empty() ? Rooms().ChampionRoomOf(ROLE_ID) : room.roomId);
        ready.set_roleid(roleId);
        if (roleId == ROLE_ID) {
            room.AskReady(); // as the room race's ride does
            client->Send("0408", ready);
            StepSettled(std::chrono::milliseconds(100));
        } else {
            OtherSends("0408", ready);
        }
    }
    void ToPlaying() {
        Enter();
        OtherEnters();
        Ready(ROLE_ID);
        Ready(OTHER_ID);
    }
    // One server message to this rider, then the frames that bring it in.
    void Push(const std::string& id, const google::protobuf::Message& message) {
        ASSERT_TRUE(Rooms().SendToRole(ROLE_ID, id, message.SerializeAsString()));
        StepSettled(std::chrono::milliseconds(100));
    }
    // Lets every held reply of a fault come due.
    void Drain() { StepSettled(std::chrono::seconds(2)); }

    ManualUtcClock utc{Clocks::UNIX_EPOCH_TICKS + 1'000'000'000};
    ScopedUtcClock utcTime{utc};
    ChampionData room;
    SubscriptionSet feed;
    RawRoomPeer other;
};
